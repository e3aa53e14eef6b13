/*
 * Keeps the caption buttons' size as a property on the window and derives from it the right margin
 * of a bar, which a KeepClear object renews as the bar changes.
 */
#include "theme/ui/chrome/caption_room.h"

#include <QEvent>
#include <QLayout>
#include <QRect>
#include <QVariant>
#include <QWidget>

namespace {

constexpr const char *kProperty = "captionRoom";

class KeepClear : public QObject
{
public:
    KeepClear(QWidget *bar, int baseRight)
        : QObject(bar)
        , m_bar(bar)
        , m_baseRight(baseRight)
    {
        bar->installEventFilter(this);
        apply();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_bar)
            return false;
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::ParentChange:
        case QEvent::Move:
        case QEvent::Resize:
            apply();
            break;
        default:
            break;
        }
        // Events are only observed; returning true would keep them from the bar.
        return false;
    }

private:
    void apply()
    {
        QLayout *layout = m_bar->layout();
        // Without a layout there is no margin to set; a later watched event tries again.
        if (!layout)
            return;
        QMargins margins = layout->contentsMargins();
        margins.setRight(m_baseRight + CaptionRoom::of(m_bar));
        if (margins != layout->contentsMargins())
            layout->setContentsMargins(margins);
    }

    QWidget *m_bar;
    int m_baseRight;
};

} // namespace

void CaptionRoom::setForWindow(QWidget *window, QSize buttons)
{
    if (window)
        window->setProperty(kProperty, buttons);
}

int CaptionRoom::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    if (!window || window == widget)
        return 0;
    const QSize buttons = window->property(kProperty).toSize();
    if (buttons.isEmpty())
        return 0;
    // In a window 800 wide with buttons of 138 by 32 the strip starts at 662: a full-width bar at
    // y 0 meets it, one at y 40 does not.
    const QRect strip(window->width() - buttons.width(), 0, buttons.width(), buttons.height());
    const QRect placed(widget->mapTo(window, QPoint(0, 0)), widget->size());
    return placed.intersects(strip) ? buttons.width() : 0;
}

void CaptionRoom::keepClear(QWidget *bar, int baseRight)
{
    if (bar)
        new KeepClear(bar, baseRight);
}
