#include "theme/ui/chrome/caption_room.h"

#include <QEvent>
#include <QLayout>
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
        if (watched == m_bar && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange))
            apply();
        return false;
    }

private:
    void apply()
    {
        QLayout *layout = m_bar->layout();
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

void CaptionRoom::setForWindow(QWidget *window, int width)
{
    if (window)
        window->setProperty(kProperty, width);
}

int CaptionRoom::of(const QWidget *widget)
{
    const QWidget *window = widget ? widget->window() : nullptr;
    return window ? window->property(kProperty).toInt() : 0;
}

void CaptionRoom::keepClear(QWidget *bar, int baseRight)
{
    if (bar)
        new KeepClear(bar, baseRight);
}
