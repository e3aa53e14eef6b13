#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>

class TranscriptListView;

// The host's handle on a transcript's scroll position: it reads where the
// transcript is and moves it, whichever view currently shows it. Attached to
// one view at a time; reads give 0 while detached.
class TranscriptScrollController : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isAttached() const;
    qreal position() const;
    qreal maxScrollExtent() const;
    qreal viewportExtent() const;

    void jumpTo(qreal position);
    void animateTo(qreal position, int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);
    // Follows the end while it moves (a streamed reply); calls made while an
    // animation runs retarget it instead of starting over.
    void animateToEnd(int durationMs, QEasingCurve curve = QEasingCurve::OutCubic);

signals:
    void positionChanged();

private:
    friend class TranscriptListView;
    void attach(TranscriptListView *view);
    void detach(TranscriptListView *view);

    QPointer<TranscriptListView> m_view;
};
