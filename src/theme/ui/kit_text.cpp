/*
 * Makes the kit's text labels and tooltip strings. Both label makers take an optional colour
 * function and fall back to the primary text colour; text() hands it to an ElegantLabel, while
 * selectableText() uses a local QLabel subclass that copies the colour into its own palette. The
 * tooltip helpers turn plain text into escaped markup before a widget gets it.
 */
#include "theme/ui/kit_text.h"

#include "theme/ui/elegant_label.h"

#include <QEvent>
#include <QLabel>
#include <QTextDocument>
#include <QWidget>

namespace kit {

ElegantLabel *text(TextRole role, const QString &value, std::function<QColor()> color, int weight)
{
    auto *label = new ElegantLabel(value);
    TextStyle style = AppTheme::textStyle(role);
    // Zero or a negative weight keeps the role's own.
    if (weight > 0)
        style = style.withWeight(weight);
    label->setStyle(style);
    label->setColorFunction(color ? std::move(color) : [] { return AppTheme::txtPrimary(); });
    return label;
}

namespace {

// Paints in the colour its function gives now, so a theme switch reaches it.
class SelectableLabel : public QLabel
{
public:
    SelectableLabel(const QString &text, std::function<QColor()> color)
        : QLabel(text)
        , m_color(std::move(color))
    {
        applyColor();
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
            applyColor();
        QLabel::changeEvent(event);
    }
    void paintEvent(QPaintEvent *event) override
    {
        if (palette().color(QPalette::WindowText) != m_color())
            applyColor();
        QLabel::paintEvent(event);
    }

private:
    // setPalette() sends a PaletteChange, so changeEvent() calls in here again; that nested call
    // sets an equal palette, which Qt ignores, and the recursion ends there.
    void applyColor()
    {
        QPalette colors = palette();
        colors.setColor(QPalette::WindowText, m_color());
        colors.setColor(QPalette::Text, m_color());
        setPalette(colors);
    }

    std::function<QColor()> m_color;
};

} // namespace

QLabel *selectableText(TextRole role, const QString &value, std::function<QColor()> color)
{
    auto *label = new SelectableLabel(
        value, color ? std::move(color) : [] { return AppTheme::txtPrimary(); });
    // QLabel guesses the format by default; fixing it keeps a value such as "<b>x</b>" shown with
    // its tags.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setFont(AppTheme::textStyle(role).font());
    return label;
}

QString plainToolTip(const QString &text)
{
    // Escaped and wrapped in a paragraph, so it is markup Qt reads as such
    // and shows as the escaped characters.
    return text.isEmpty() ? QString() : Qt::convertFromPlainText(text, Qt::WhiteSpaceNormal);
}

void setPlainToolTip(QWidget *widget, const QString &text)
{
    widget->setToolTip(plainToolTip(text));
}

} // namespace kit
