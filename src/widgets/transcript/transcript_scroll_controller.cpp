/*
 * Passes a host's scroll reads and moves on to the attached view, turning real positions into
 * whole pixels; the view is held weakly, so once destroyed it counts as detached.
 */
#include "widgets/transcript/transcript_scroll_controller.h"

#include "widgets/transcript/transcript_list_view.h"

bool TranscriptScrollController::isAttached() const
{
    return !m_view.isNull();
}

qreal TranscriptScrollController::position() const
{
    return m_view ? qreal(m_view->position()) : 0;
}

qreal TranscriptScrollController::maxScrollExtent() const
{
    return m_view ? qreal(m_view->maxPosition()) : 0;
}

qreal TranscriptScrollController::viewportExtent() const
{
    return m_view ? qreal(m_view->viewportHeight()) : 0;
}

void TranscriptScrollController::jumpTo(qreal position)
{
    if (m_view)
        m_view->jumpTo(qRound64(position));
}

void TranscriptScrollController::animateTo(qreal position, int durationMs, QEasingCurve curve)
{
    if (m_view)
        m_view->animateTo(qRound64(position), durationMs, curve);
}

void TranscriptScrollController::animateToEnd(int durationMs, QEasingCurve curve)
{
    if (m_view)
        m_view->animateToEnd(durationMs, curve);
}

void TranscriptScrollController::attach(TranscriptListView *view)
{
    if (m_view == view)
        return;
    // The old view has to be told before the pointer is overwritten, as nothing else here
    // remembers it.
    if (m_view)
        m_view->setScrollController(nullptr);
    m_view = view;
}

void TranscriptScrollController::detach(TranscriptListView *view)
{
    // A late call from a view that was already replaced must not cut off its successor.
    if (m_view == view)
        m_view = nullptr;
}
