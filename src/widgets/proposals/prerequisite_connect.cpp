#include "widgets/proposals/prerequisite_connect.h"

#include "utils/context_utils.h"
#include "widgets/chat/hitl_interrupt_card.h"

#include <QPointer>

namespace prerequisites {

QCoro::Task<bool> connectThroughEnclosingFrame(QWidget *card, std::function<void(bool connecting)> setConnecting)
{
    HITLInterruptCard *frame = nullptr;
    for (QWidget *up = card->parentWidget(); up && !frame; up = up->parentWidget())
        frame = qobject_cast<HITLInterruptCard *>(up);
    if (!frame)
        co_return false;
    QPointer<QWidget> self(card);
    setConnecting(true);
    QCoro::Task<void> connecting = frame->handleConnectNow();
    co_await std::move(connecting);
    if (self)
        setConnecting(false);
    co_return true;
}

QCoro::Task<void> connectInPlace(QWidget *card, OAuthConnector connector, OAuthConnectTarget target,
    std::function<void(bool connecting, bool connected)> setState)
{
    QPointer<QWidget> self(card);
    setState(true, false);
    const InPlaceConnectResult result = co_await connector(card, std::move(target));
    if (!self)
        co_return;
    setState(false, result == InPlaceConnectResult::success);
    if (result == InPlaceConnectResult::failed)
        ContextUtils::safeShowSnackBar(self.data(), QStringLiteral("Couldn't connect. Try again."));
}

} // namespace prerequisites
