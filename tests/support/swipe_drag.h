#pragma once

// A left-button drag over a widget through points at given milliseconds,
// with the event times set, so a swipe's speed is exact on any machine.
#include <QCoreApplication>
#include <QMouseEvent>
#include <QWidget>

namespace testsupport {

struct DragPoint
{
    QPointF at; // in the widget's coordinates
    qint64 ms = 0;
};

inline void dragThrough(QWidget *widget, const QList<DragPoint> &points)
{
    for (qsizetype i = 0; i < points.size(); ++i) {
        const bool first = i == 0;
        const bool last = i == points.size() - 1;
        const QEvent::Type type
            = first ? QEvent::MouseButtonPress : (last ? QEvent::MouseButtonRelease : QEvent::MouseMove);
        const QPointF local = points.at(i).at;
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, last ? Qt::NoButton : Qt::LeftButton,
            Qt::NoModifier);
        event.setTimestamp(quint64(points.at(i).ms));
        QCoreApplication::sendEvent(widget, &event);
    }
}

} // namespace testsupport
