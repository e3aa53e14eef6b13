/*
 * Switches the stack to the new page at once and covers the switch with an overlay that plays two
 * grabbed pixmaps. showPage grabs the old page before the switch and the new one after it, then
 * hands both to the overlay, whose animation repaints it at each step. At the end the overlay
 * hides, drops the pixmaps and leaves the live page in view.
 */
#include "theme/ui/chrome/page_host.h"

#include "theme/ui/chrome/page_transitions.h"

#include <QPainter>
#include <QResizeEvent>

// A plain child of the host, not a page added to the stack, so indexOf and currentWidget leave it
// out.
class PageHost::Overlay : public QWidget
{
public:
    explicit Overlay(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
        m_animation.setStartValue(0.0);
        m_animation.setEndValue(1.0);
        QObject::connect(&m_animation, &QVariantAnimation::valueChanged, this, [this] { update(); });
        QObject::connect(&m_animation, &QVariantAnimation::finished, this, [this] {
            hide();
            m_under = m_moving = QPixmap();
        });
    }

    void run(QPixmap under, QPixmap moving, PageTransition transition, bool reverse)
    {
        m_under = std::move(under);
        m_moving = std::move(moving);
        m_transition = transition;
        m_reverse = reverse;
        // A run may start while another plays. stop() does not emit finished, so the pixmaps just
        // stored are not cleared by that handler.
        m_animation.stop();
        m_animation.setDuration(
            int((reverse ? PageTransitions::reverseDuration(transition) : PageTransitions::forwardDuration(transition))
                    .count()));
        setGeometry(parentWidget()->rect());
        show();
        raise();
        m_animation.start();
    }

    bool running() const { return m_animation.state() == QAbstractAnimation::Running; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_under);
        const double progress = m_animation.currentValue().toDouble();
        // Leaving plays the entering frames backwards: a quarter of the way through, progress 0.25
        // paints the frame for 0.75.
        const TransitionFrame frame = PageTransitions::frameAt(m_transition, m_reverse ? 1.0 - progress : progress);
        painter.setOpacity(frame.opacity);
        painter.translate(frame.offsetX * width(), 0);
        if (frame.scale != 1.0) {
            // QPainter scales about its origin, so the origin goes to the centre for the scaling
            // and back afterwards.
            painter.translate(width() / 2.0, height() / 2.0);
            painter.scale(frame.scale, frame.scale);
            painter.translate(-width() / 2.0, -height() / 2.0);
        }
        painter.drawPixmap(0, 0, m_moving);
    }

private:
    QVariantAnimation m_animation;
    QPixmap m_under;
    QPixmap m_moving;
    PageTransition m_transition = PageTransition::Fade;
    bool m_reverse = false;
};

PageHost::PageHost(QWidget *parent)
    : QStackedWidget(parent)
    , m_overlay(new Overlay(this))
{ }

bool PageHost::isAnimating() const
{
    return m_overlay->running();
}

void PageHost::showPage(QWidget *page, PageTransition transition, bool reverse)
{
    if (!page)
        return;
    if (indexOf(page) < 0)
        addWidget(page);
    QWidget *old = currentWidget();
    if (old == page)
        return;
    // With no earlier page, or a host that is hidden or has no width, the switch happens without
    // animation.
    const bool animate = PageTransitions::animationsEnabled() && old && isVisible() && width() > 0;
    QPixmap oldShot;
    if (animate)
        oldShot = old->grab();
    setCurrentWidget(page);
    if (!animate)
        return;
    // A page just added may not have the host's size yet; without this the grab could catch it at
    // another size and jump at the end.
    page->resize(size());
    const QPixmap newShot = page->grab();
    // Entering: the new page moves over the old one; leaving: the old page
    // moves away over the revealed one.
    if (reverse)
        m_overlay->run(newShot, oldShot, transition, true);
    else
        m_overlay->run(oldShot, newShot, transition, false);
}

void PageHost::removePage(QWidget *page)
{
    if (!page || indexOf(page) < 0)
        return;
    // removeWidget only takes the page out of the stack. deleteLater then frees it from the event
    // loop, so a page may ask for its own removal from one of its handlers.
    removeWidget(page);
    page->deleteLater();
}
