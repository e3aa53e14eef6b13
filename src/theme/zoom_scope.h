#pragma once

#include <QEvent>
#include <QPointer>
#include <QWidget>
#include <functional>

class ZoomProvider;

// Zoom for one subtree. Widgets cannot transform a subtree, so the scope
// publishes its factor and the kit scales its own metrics and fonts through
// Theme::px; breakpoints inside the scope use the width divided by the zoom.
// Every descendant receives a zoomChangeEvent() when the factor changes.
class ZoomScope : public QWidget
{
    Q_OBJECT
public:
    explicit ZoomScope(QWidget *parent = nullptr);

    void setProvider(ZoomProvider *provider);
    // The one child, laid out over the whole scope.
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    qreal zoom() const { return m_zoom; }
    void setZoom(qreal zoom);
    // The box the content lays out in: the scope's size divided by the zoom.
    QSizeF logicalSize() const;

    // The nearest scope at or above the widget, or nullptr.
    static ZoomScope *of(const QWidget *widget);
    // The zoom in force for a widget: 1.0 outside any scope.
    static qreal zoomFor(const QWidget *widget);
    static QEvent::Type zoomChangeEvent();

signals:
    void zoomChanged(qreal zoom);

private:
    void announce();

    QPointer<ZoomProvider> m_provider;
    QPointer<QWidget> m_content;
    qreal m_zoom = 1.0;
};

namespace Theme {
// A logical size scaled by the zoom in force for the widget.
qreal px(qreal value, const QWidget *widget);
int ipx(qreal value, const QWidget *widget);
// For a stock widget whose sizes are fixed in pixels (a label's font, a
// layout's margins): `apply` runs with the zoom in force now, when the
// widget is shown and whenever the zoom changes, and again only when the
// factor differs from the one it last ran with. Kit widgets read the zoom
// themselves and need none of this.
void followZoom(QWidget *widget, std::function<void(qreal zoom)> apply);
} // namespace Theme
