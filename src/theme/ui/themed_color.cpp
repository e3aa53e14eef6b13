#include "theme/ui/themed_color.h"

#include <QEvent>
#include <QList>
#include <QWidget>
#include <utility>

namespace {

// Lives as a child of the widget it colours, so it goes with it.
class ThemedColorKeeper : public QObject
{
public:
    explicit ThemedColorKeeper(QWidget *widget)
        : QObject(widget)
        , m_widget(widget)
    {
        widget->installEventFilter(this);
    }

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

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget && (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange))
            apply();
        return QObject::eventFilter(watched, event);
    }

private:
    void apply()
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

    QWidget *m_widget;
    QList<std::pair<QPalette::ColorRole, std::function<QColor()>>> m_roles;
    bool m_applying = false;
};

} // namespace

namespace kit {

void followThemeColor(QWidget *widget, QPalette::ColorRole role, std::function<QColor()> color)
{
    if (!widget || !color)
        return;
    ThemedColorKeeper *keeper = nullptr;
    for (QObject *child : widget->children()) {
        if (auto *found = dynamic_cast<ThemedColorKeeper *>(child)) {
            keeper = found;
            break;
        }
    }
    if (!keeper)
        keeper = new ThemedColorKeeper(widget);
    keeper->set(role, std::move(color));
}

} // namespace kit
