/*
 * Looks for an interrupt frame above the card and awaits its connect flow, or else awaits the
 * given connector, reporting progress through setState.
 */
#include "widgets/proposals/prerequisite_connect.h"

#include "utils/context_utils.h"
#include "widgets/chat/hitl_interrupt_card.h"

#include <QPointer>

namespace prerequisites {

QCoro::Task<void> runConnect(QWidget *card, OAuthConnector connector, std::optional<OAuthConnectTarget> target,
    std::function<void(bool connecting, bool connected)> setState, std::function<void()> withoutTarget)
{
    // Stops at the nearest frame.
    HITLInterruptCard *frame = nullptr;
    for (QWidget *up = card->parentWidget(); up && !frame; up = up->parentWidget())
        frame = qobject_cast<HITLInterruptCard *>(up);
    if (!frame && !target) {
        withoutTarget();
        co_return;
    }
    // The card may be destroyed while the coroutine is suspended; this pointer then turns null and
    // neither setState nor the snack bar runs.
    QPointer<QWidget> self(card);
    setState(true, false);
    // Stays cancelled on the frame's path, so that path ends with setState(false, false) and no
    // snack bar.
    InPlaceConnectResult result = InPlaceConnectResult::cancelled;
    if (frame) {
        QCoro::Task<void> connecting = frame->handleConnectNow();
        co_await std::move(connecting);
    } else {
        QCoro::Task<InPlaceConnectResult> connecting = connector(card, std::move(*target));
        result = co_await std::move(connecting);
    }
    if (!self)
        co_return;
    setState(false, result == InPlaceConnectResult::success);
    if (result == InPlaceConnectResult::failed)
        ContextUtils::safeShowSnackBar(self.data(), QStringLiteral("Couldn't connect. Try again."));
}

} // namespace prerequisites
