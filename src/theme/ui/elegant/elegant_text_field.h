#pragma once

#include "theme/app_theme.h"

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QLineEdit;
class QPlainTextEdit;

// How a field is drawn. The kit's own look is the default; the sign-in pages
// pass theirs (a leading icon, a thicker focus ring). Colours are functions
// so a theme change needs nothing from the owner.
struct ElegantTextFieldLook
{
    struct Edge
    {
        std::function<QColor()> color;
        qreal width = 1;
    };

    qreal textPx = 16;
    int textWeight = 400;
    qreal textLetterSpacing = 0.2;
    qreal labelPx = 14;
    QMargins contentPadding { 16, 12, 16, 12 };
    qreal radius = 8;
    Qt::Alignment textAlignment = Qt::AlignLeft;
    std::function<QColor()> labelRestColor;
    std::function<QColor()> labelFloatingColor;
    Edge enabled;
    Edge focused;
    Edge error;
    Edge disabled;
    // A glyph of the icon font before the text, drawn at iconPx in iconColor.
    char32_t leadingGlyph = 0;
    qreal iconPx = 20;
    std::function<QColor()> iconColor;
    // Whether the label floats above the text once focused or filled; a
    // field whose label stays put shows it as its placeholder.
    bool floatingLabel = true;

    static ElegantTextFieldLook kit();
};

struct ElegantTextFieldOptions
{
    std::optional<QString> label;
    std::optional<QString> hint;
    std::optional<QString> helperText;
    int maxLines = 1;
    std::optional<int> minLines;
    // Counted in graphemes; input past it is refused where it is typed.
    std::optional<int> maxLength;
    // Shows how much of maxLength is used ("12/60") at the end of the line
    // under the field.
    bool showCounter = false;
    Qt::InputMethodHints inputHints = Qt::ImhNone;
    bool enabled = true;
    bool readOnly = false;
    // Takes the focus the first time the field is shown.
    bool autofocus = false;
    bool obscureText = false;
    // Gives an error text for a value that fails, nothing when it passes.
    std::function<std::optional<QString>(const QString &)> validator;
    // Told the text an edit would leave; false refuses the edit (digits
    // only, no spaces). Typed, pasted and dropped text alike.
    std::function<bool(const QString &)> inputFilter;
    // The characters the field takes: any other is dropped from what is
    // typed, pasted or dropped, and the rest of the edit lands.
    std::function<bool(QChar)> keepCharacter;
    std::function<void(const QString &)> onChanged;
    std::function<void(const QString &)> onSubmitted;
};

// The kit's form text field: filled, rounded, outlined, with a floating
// label, a hint, a helper line and on-demand validation. The owner reads and
// writes the text through it; the field keeps nothing beyond its editor.
class ElegantTextField : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantTextField(ElegantTextFieldOptions options = {}, QWidget *parent = nullptr,
        ElegantTextFieldLook look = ElegantTextFieldLook::kit());

    QString text() const;
    void setText(const QString &text);
    void clear() { setText({}); }
    void setEnabledField(bool enabled);
    bool isFieldEnabled() const { return m_options.enabled; }

    // Runs the validator: shows its message under the field and the error
    // outline until a later validation passes. True when the value passes.
    bool validate();
    void setValidator(std::function<std::optional<QString>(const QString &)> validator)
    {
        m_options.validator = std::move(validator);
    }
    void setOnSubmitted(std::function<void(const QString &)> onSubmitted)
    {
        m_options.onSubmitted = std::move(onSubmitted);
    }
    std::optional<QString> errorText() const { return m_error; }
    std::optional<QString> helperText() const { return m_options.helperText; }
    // "12/60" while the field shows its counter, else empty.
    QString counterText() const;
    void setErrorText(std::optional<QString> error);

    bool hasFieldFocus() const;
    void focusField();
    bool isLabelFloating() const;
    // What is drawn now, for tests of the look.
    QColor borderColor() const;
    qreal borderWidth() const;
    QColor labelColor() const;
    QColor textColor() const;

    QLineEdit *lineEdit() const { return m_line; }
    QPlainTextEdit *textEdit() const { return m_multi; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void textChanged(const QString &text);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void restyle();
    void applyEditorColors();
    void relayout();
    void edited();
    int lineHeightPx() const;
    int visibleLines() const;
    int labelBand() const;
    int boxHeight() const;
    QRectF boxRect() const;
    QWidget *editor() const;
    const ElegantTextFieldLook::Edge &edge() const;

    ElegantTextFieldOptions m_options;
    ElegantTextFieldLook m_look;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    std::optional<QString> m_error;
    // The text as last accepted, against which a new edit is measured.
    QString m_lastText;
};

// The form around a set of fields: validate() runs every field's check and
// answers whether all passed; errors stay shown until a passing check.
class ElegantForm
{
public:
    void add(ElegantTextField *field);
    bool validate();

private:
    QList<QPointer<ElegantTextField>> m_fields;
};
