#pragma once

#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"

#include <QDate>
#include <QFrame>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class FlowLayout;
class QLineEdit;
class QPlainTextEdit;
class QVBoxLayout;

// The field parts every proposal card is made of. One implementation each;
// what differs between cards (hints, line counts, nouns) are arguments, kept
// in the card that passes them.
namespace proposal_fields {

// "Edit" / "Done editing" at the end of a card's heading row; always enabled.
class EditModeToggle : public KitButtonBase
{
    Q_OBJECT
public:
    explicit EditModeToggle(std::function<void()> onToggle, QWidget *parent = nullptr);
    void setEditing(bool editing);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont labelFont() const;

    QString m_text = QStringLiteral("Edit");
};

// One line of notice: a small round mark in a tone colour and a sentence in
// the secondary text colour.
class NoticeLine : public QWidget
{
    Q_OBJECT
public:
    NoticeLine(const QColor &markColor, const QString &text, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

private:
    ElegantLabel *m_text;
};

// The sentence of the update notice: the trimmed existing name when there is
// one, else the kind of record. The verb is "update" except for widgets.
QString updateBadgeText(
    const std::optional<QString> &existingName, const QString &noun, const QString &verb = "update");

class UpdateBadge : public NoticeLine
{
    Q_OBJECT
public:
    UpdateBadge(const std::optional<QString> &existingName, const QString &noun, const QString &verb = "update",
        QWidget *parent = nullptr);
};

// What a text field accepts: the desktop form of a keyboard kind.
enum class TextInput { Text, Integer, Decimal, Digits };

struct TextFieldOptions
{
    QString hint;
    int lines = 1;
    TextInput input = TextInput::Text;
};

// A boxed text field (card background, thin neutral border, rounded corners)
// that its card creates once and keeps, so focus, cursor and undo survive
// every rebuild. One line is a QLineEdit; more lines a QPlainTextEdit where
// Enter inserts a line break and never reaches a send shortcut.
class ProposalTextField : public QFrame
{
    Q_OBJECT
public:
    explicit ProposalTextField(const QString &text, const TextFieldOptions &options = {}, QWidget *parent = nullptr);

    QString text() const;
    void setText(const QString &text);
    QWidget *editor() const;
    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *plainTextEdit() const { return m_plain; }

signals:
    void textEdited();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_plain = nullptr;
};

// How a read-only value lays out a text of several lines.
enum class ReadOnlyForm {
    SingleText, // the whole trimmed text, line breaks kept
    MultiLine, // first line in the body style, further non-blank lines smaller
};

// The lines a read-only value shows: empty means the dash.
QStringList readOnlyLines(const QString &text, ReadOnlyForm form);

class ReadOnlyValue : public QWidget
{
    Q_OBJECT
public:
    explicit ReadOnlyValue(ReadOnlyForm form = ReadOnlyForm::SingleText, QWidget *parent = nullptr);
    void setText(const QString &text);
    // What is painted, line by line ("—" when the text is blank).
    QStringList shownLines() const;

private:
    ReadOnlyForm m_form;
    QString m_text;
    QVBoxLayout *m_column;
    QList<ElegantLabel *> m_labels;
};

// A secondary-coloured value; dashWhenEmpty shows "—" for a blank text.
class SupportingValue : public QWidget
{
    Q_OBJECT
public:
    explicit SupportingValue(bool dashWhenEmpty = false, QWidget *parent = nullptr);
    void setText(const QString &text);
    QString shownText() const;

private:
    bool m_dashWhenEmpty;
    ElegantLabel *m_label;
};

// "I'd like to clarify" and one bullet per question.
class ClarifyBlock : public QWidget
{
    Q_OBJECT
public:
    explicit ClarifyBlock(const QStringList &questions, QWidget *parent = nullptr);
};

// A tappable neutral chip: painted like the kit's tone chip, filled while
// chosen, with hover, pointer cursor and keyboard focus.
class ChoiceChip : public KitButtonBase
{
    Q_OBJECT
public:
    ChoiceChip(const QString &label, std::function<void()> onPressed, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    void setChosen(bool chosen);
    bool isChosen() const { return m_chosen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont chipFont() const;

    QString m_label;
    bool m_chosen = false;
};

// A wrapping row of choice chips, one chosen. The owner keeps the choice;
// the row only reports taps and shows what it is told.
class ChoiceChips : public QWidget
{
    Q_OBJECT
public:
    ChoiceChips(const QStringList &labels, std::function<void(int)> onChoose, QWidget *parent = nullptr);
    void setChosen(int index);
    int chosen() const { return m_chosen; }
    ChoiceChip *chip(int index) const { return m_chips.value(index); }

private:
    QList<ChoiceChip *> m_chips;
    int m_chosen = -1;
};

// A wrapping row of painted tone chips whose labels follow the card's state,
// or a placeholder in the tertiary colour ("Anywhere", "—") when there are
// none. Chips are made again only when what they say changes.
struct ToneChipSpec
{
    QString label;
    ElegantTone tone = ElegantTone::Neutral;
    bool operator==(const ToneChipSpec &) const = default;
};

class ToneChipStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ToneChipStrip(QString placeholder = QString(), QWidget *parent = nullptr);
    void setChips(const QList<ToneChipSpec> &chips);
    void setChip(const QString &label, ElegantTone tone = ElegantTone::Neutral) { setChips({ { label, tone } }); }
    // The chips' labels, or the placeholder alone when there are none.
    QStringList shownLabels() const;

private:
    QString m_placeholder;
    QList<ToneChipSpec> m_specs;
    QList<QWidget *> m_items;
    bool m_built = false;
};

// "5 Mar 2026": the date's own fields and a fixed English month table, so the
// text never depends on the machine's locale.
QString formatDayMonYear(const QDate &date);

// A proposal text read as a whole number: a number, or a text holding one.
std::optional<double> parseFiniteDecimal(const QString &text);

} // namespace proposal_fields
