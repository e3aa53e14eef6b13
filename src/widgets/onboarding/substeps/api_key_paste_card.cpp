/*
 * Takes an API key in a masked field and hands the trimmed text to the substep's answer. Typing
 * and pasting both change the field, whose textChanged signal runs refresh, and that gives Save
 * its action only while there is something to save. The Return key and the Save button end in the
 * same save(), which checks the text again. Revealing changes only how the field displays its
 * text.
 */
#include "widgets/onboarding/substeps/api_key_paste_card.h"

#include "services/clipboard.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/ordered_json_writer.h"
#include "widgets/onboarding/substeps/substep_card_parts.h"
#include "widgets/onboarding/substeps/substep_config.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Copy and cut out of a hidden field would put the key on the clipboard.
class KeyField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    // The refusal holds while the key is revealed too. The event is accepted so that it does not
    // travel on to a parent widget.
    void keyPressEvent(QKeyEvent *event) override
    {
        if (event == QKeySequence::Copy || event == QKeySequence::Cut) {
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }
};

} // namespace

ApiKeyPasteCard::ApiKeyPasteCard(SubstepDescriptor descriptor, SubstepOnCommit onCommit, QWidget *parent)
    : ElegantCard(parent)
    , SubstepAnswerer(std::move(descriptor), std::move(onCommit))
{
    setObjectName(QStringLiteral("apiKeyPasteCard"));
    // The local name hides the method of the same name, hence the explicit this.
    const QJsonObject &config = this->config();
    m_heading = substepconfig::question(config);
    // The question wins; the provider label is only a fallback, so a label "X" without a question
    // gives "Connect X". With neither, the heading stays empty.
    if (m_heading.isEmpty()) {
        if (const std::optional<QString> label = substepconfig::text(config, QStringLiteral("providerLabel")))
            m_heading = QStringLiteral("Connect ") + *label;
    }
    QVBoxLayout *column = contentLayout();
    column->setSpacing(10);
    substepparts::addHeading(column, m_heading, substepconfig::rationale(config));

    auto *row = new QWidget;
    row->setObjectName(QStringLiteral("apiKeyRow"));
    // The selector names the row, so the border does not spread to the widgets inside it. HexArgb
    // keeps the colour's transparency, which the plain name would drop.
    row->setStyleSheet(QStringLiteral("#apiKeyRow { border: 1px solid %1; border-radius: 10px; }")
                           .arg(AppTheme::bdrMedium().name(QColor::HexArgb)));
    auto *line = kit::rowLayout(row, { 12, 6, 6, 6 }, 6);
    m_field = new KeyField;
    m_field->setObjectName(QStringLiteral("api-key-field"));
    m_field->setFrame(false);
    m_field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_field->setPlaceholderText(
        substepconfig::text(config, QStringLiteral("placeholder")).value_or(QStringLiteral("Paste your API key")));
    m_field->setEchoMode(QLineEdit::Password);
    // Besides hiding the text, these stop an input method from predicting words or capitalising
    // letters, which would alter a key.
    m_field->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase
        | Qt::ImhHiddenText | Qt::ImhPreferLatin);
    // The standard menu offers Copy and Cut, which would bypass the check in keyPressEvent.
    m_field->setContextMenuPolicy(Qt::NoContextMenu);
    m_field->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; lineedit-password-character: 8226; }"));
    // Fires for setText as well as for typing, so paste() needs no refresh of its own.
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { save(); });
    line->addWidget(m_field, 1);
    m_reveal = new QToolButton;
    m_reveal->setObjectName(QStringLiteral("api-key-reveal-toggle"));
    m_reveal->setAutoRaise(true);
    m_reveal->setCursor(Qt::PointingHandCursor);
    connect(m_reveal, &QToolButton::clicked, this, [this] { toggleReveal(); });
    line->addWidget(m_reveal);
    m_paste = new QToolButton;
    m_paste->setObjectName(QStringLiteral("api-key-paste"));
    m_paste->setText(QStringLiteral("Paste"));
    m_paste->setAutoRaise(true);
    m_paste->setCursor(Qt::PointingHandCursor);
    connect(m_paste, &QToolButton::clicked, this, [this] { paste(); });
    m_paste->setToolTip(QStringLiteral("Paste from clipboard"));
    line->addWidget(m_paste);
    column->addWidget(row);

    m_save = new PrimaryButton(QStringLiteral("Save"), [this] { save(); });
    m_save->setObjectName(QStringLiteral("api-key-save"));
    substepparts::addTrailing(column, m_save);
    // Sets the toggle's first text and leaves Save without an action. It uses m_reveal and m_save,
    // so it must come after both exist.
    refresh();
}

QString ApiKeyPasteCard::heading() const
{
    return m_heading;
}

void ApiKeyPasteCard::toggleReveal()
{
    // The flag and the echo mode change together; refresh then takes the button's words from the
    // flag.
    m_revealed = !m_revealed;
    m_field->setEchoMode(m_revealed ? QLineEdit::Normal : QLineEdit::Password);
    refresh();
}

void ApiKeyPasteCard::paste()
{
    const Clipboard *clipboard = Clipboard::current();
    if (!clipboard)
        return;
    std::optional<QString> text;
    try {
        text = clipboard->text();
    } catch (...) {
        return;
    }
    // A missing clipboard, a failed read or blank text leaves the field as it was, without a
    // message.
    if (!text || text->trimmed().isEmpty())
        return;
    // Replaces the whole field instead of inserting at the cursor. Trimming drops the line break
    // often copied along: " abc\n" becomes "abc".
    m_field->setText(text->trimmed());
    m_field->setCursorPosition(int(m_field->text().size()));
}

void ApiKeyPasteCard::save()
{
    // Checked here as well because Return calls this even while the Save button has no action.
    const QString key = m_field->text().trimmed();
    if (key.isEmpty())
        return;
    OrderedJson outputs = OrderedJson::object();
    outputs["apiKey"] = key.toStdString();
    answer(std::move(outputs));
}

void ApiKeyPasteCard::refresh()
{
    m_reveal->setToolTip(m_revealed ? QStringLiteral("Hide") : QStringLiteral("Reveal"));
    m_reveal->setText(m_revealed ? QStringLiteral("Hide") : QStringLiteral("Show"));
    // Uses the same trimmed test as save(), so a field of spaces alone does not arm the button.
    const bool ready = !m_field->text().trimmed().isEmpty();
    m_save->setOnPressed(ready ? std::function<void()>([this] { save(); }) : std::function<void()>());
}
