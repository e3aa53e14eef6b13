/*
 * Holds a zoom factor for a widget subtree and tells the widgets below when it changes. A
 * provider's signal or a direct call reaches setZoom, which stores the factor and has announce
 * scale the font and send the event. Widgets find the factor by walking up to the nearest scope,
 * so nested scopes do not multiply.
 */
#include "theme/zoom_scope.h"

#include "theme/ui/laid_box.h"
#include "theme/zoom_provider.h"

#include <QApplication>
#include <QEvent>
#include <QVBoxLayout>
#include <optional>

namespace {

// Runs a widget's zoom rule on the events that can change the zoom in force.
class ZoomFollower : public QObject
{
public:
    // The follower is the widget's child and dies with it, so no one else has to delete it. The
    // rule first runs here, before any event.
    ZoomFollower(QWidget *widget, std::function<void(qreal)> apply)
        : QObject(widget)
        , m_widget(widget)
        , m_apply(std::move(apply))
    {
        widget->installEventFilter(this);
        run();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_widget
            && (event->type() == QEvent::Show || event->type() == QEvent::ParentChange
                || event->type() == ZoomScope::zoomChangeEvent()))
            run();
        // Events are just observed; the widget still handles them.
        return false;
    }

private:
    void run()
    {
        const qreal zoom = ZoomScope::zoomFor(m_widget);
        if (m_applied && qFuzzyCompare(*m_applied, zoom))
            return;
        // Recorded before the call, so an event raised inside apply at the same zoom does not run
        // it again.
        m_applied = zoom;
        m_apply(zoom);
    }

    QWidget *m_widget;
    std::function<void(qreal)> m_apply;
    std::optional<qreal> m_applied;
};

} // namespace

ZoomScope::ZoomScope(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("zoomScope"));
    kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
}

void ZoomScope::setProvider(ZoomProvider *provider)
{
    // A replaced provider must no longer move this scope. Passing null keeps the last zoom.
    if (m_provider)
        disconnect(m_provider, nullptr, this, nullptr);
    m_provider = provider;
    if (!provider)
        return;
    connect(provider, &ZoomProvider::changed, this, [this] { setZoom(m_provider->zoom()); });
    setZoom(provider->zoom());
}

void ZoomScope::setContent(QWidget *content)
{
    if (m_content == content)
        return;
    if (m_content)
        layout()->removeWidget(m_content);
    m_content = content;
    if (content) {
        layout()->addWidget(content);
        // The new content may have missed earlier changes, so it is told the current factor.
        announce();
    }
}

void ZoomScope::setZoom(qreal zoom)
{
    if (qFuzzyCompare(zoom, m_zoom))
        return;
    // Must be stored before announcing, because descendants read it back while handling the event.
    m_zoom = zoom;
    announce();
    emit zoomChanged(zoom);
}

QSizeF ZoomScope::logicalSize() const
{
    return QSizeF(width() / m_zoom, height() / m_zoom);
}

void ZoomScope::announce()
{
    // Stock widgets follow the scaled font; kit widgets rescale their own
    // metrics on the event.
    QFont scaled = QWidget::font();
    // Scaling starts from the application font, so it does not build up: at 10 px, zoom 1.5 and
    // then 2.0 give 15 and then 20.
    const QFont base = QApplication::font();
    if (base.pixelSize() > 0)
        scaled.setPixelSize(qMax(1, qRound(base.pixelSize() * m_zoom)));
    else
        scaled.setPointSizeF(base.pointSizeF() * m_zoom);
    setFont(scaled);
    QEvent event(zoomChangeEvent());
    const QList<QWidget *> descendants = findChildren<QWidget *>();
    for (QWidget *w : descendants) {
        // sendEvent returns after delivery, so one event on the stack serves every descendant.
        QCoreApplication::sendEvent(w, &event);
        w->updateGeometry();
        w->update();
    }
}

ZoomScope *ZoomScope::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *scope = qobject_cast<ZoomScope *>(const_cast<QWidget *>(w)))
            return scope;
    }
    return nullptr;
}

qreal ZoomScope::zoomFor(const QWidget *widget)
{
    const ZoomScope *scope = of(widget);
    return scope ? scope->zoom() : 1.0;
}

QEvent::Type ZoomScope::zoomChangeEvent()
{
    // Each registration returns a new number, so it is done once and kept.
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

qreal Theme::px(qreal value, const QWidget *widget)
{
    return value * ZoomScope::zoomFor(widget);
}

int Theme::ipx(qreal value, const QWidget *widget)
{
    // Rounded after scaling: 5 at zoom 1.5 is 7.5, which gives 8.
    return qRound(px(value, widget));
}

void Theme::followZoom(QWidget *widget, std::function<void(qreal zoom)> apply)
{
    if (widget && apply)
        new ZoomFollower(widget, std::move(apply));
}
