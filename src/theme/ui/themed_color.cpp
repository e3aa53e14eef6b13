#include "theme/ui/themed_color.h"

#include <QEvent>
#include <QList>
#include <QWidget>
#include <utility>

namespace {

// Lives as a child of the widget it keeps, so it goes with it, and applies
// what it keeps again on every change of the widget's palette or style.
class ThemeKeeper : public QObject
{
public:
    explicit ThemeKeeper(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
            apply();
        return QObject::eventFilter(watched, event);
    }
    virtual void apply() = 0;

    QWidget *m_widget;
};

class ThemedColorKeeper : public ThemeKeeper
{
public:
    using ThemeKeeper::ThemeKeeper;

    void set(QPalette::ColorRole role, std::function<QColor()> color)
    {
        for (auto &[kept, source] : m_roles) {
            if (kept == role) {
                source = std::move(color);
                apply();
                return;
            }
        }
        m_roles.append({ role, std::move(color) });
        apply();
    }

private:
    void apply() override
    {
        // Setting the palette sends a palette change of its own.
        if (m_applying)
            return;
        m_applying = true;
        QPalette palette = m_widget->palette();
        bool changed = false;
        for (const auto &[role, source] : std::as_const(m_roles)) {
            const QColor wanted = source();
            // The role is set even when it shows the colour already: an
            // inherited one would not stay when the parent's changes.
            if (palette.color(role) != wanted || !(palette.resolveMask() & (QPalette::ResolveMask(1) << role))) {
                palette.setColor(role, wanted);
                changed = true;
            }
        }
        if (changed)
            m_widget->setPalette(palette);
        m_applying = false;
    }

    QList<std::pair<QPalette::ColorRole, std::function<QColor()>>> m_roles;
    bool m_applying = false;
};

class ThemedStyleSheetKeeper : public ThemeKeeper
{
public:
    using ThemeKeeper::ThemeKeeper;

    void set(std::function<QString()> sheet)
    {
        m_sheet = std::move(sheet);
        apply();
    }

private:
    void apply() override
    {
        // Setting the sheet sends a style change of its own; the same sheet
        // is not set again.
        if (m_applying)
            return;
        const QString wanted = m_sheet();
        if (wanted == m_widget->styleSheet())
            return;
        m_applying = true;
        m_widget->setStyleSheet(wanted);
        m_applying = false;
    }

    std::function<QString()> m_sheet;
    bool m_applying = false;
};

template<typename Keeper> Keeper *keeperOf(QWidget *widget)
{
    for (QObject *child : widget->children()) {
        if (auto *found = dynamic_cast<Keeper *>(child))
            return found;
    }
    return new Keeper(widget);
}

} // namespace

namespace kit {

void followThemeColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor()> color)
{
    if (!widget || !color)
        return;
    keeperOf<ThemedColorKeeper>(widget)->set(role, std::move(color));
}

void followThemeStyleSheet(QWidget *widget, std::function<QString()> sheet)
{
    if (!widget || !sheet)
        return;
    keeperOf<ThemedStyleSheetKeeper>(widget)->set(std::move(sheet));
}

} // namespace kit

std::function<QColor()> kit::fixedColor(std::optional<QColor> color)
{
    if (!color)
        return {};
    return [fixed = *color] { return fixed; };
}
