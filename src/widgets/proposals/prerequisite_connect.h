#pragma once

#include "widgets/oauth/oauth_connect_launcher.h"

#include <QCoroTask>
#include <functional>

class QWidget;

namespace prerequisites {

// How the prerequisite cards run their connect button. Both helpers report
// through a callback and call it after a suspension only while the card is
// still alive, so a card closed mid-flow is never touched again.

// Inside an interrupt frame the frame's "Connect now" is the one flow, with
// the one in-flight guard: the card runs it rather than a sign-in of its own,
// and on success the frame answers the interrupt. setConnecting(true) runs
// before, setConnecting(false) after. False, having run nothing, for a card
// that sits in no frame.
QCoro::Task<bool> connectThroughEnclosingFrame(QWidget *card, std::function<void(bool connecting)> setConnecting);

// Signs in to target in place through connector. setState(true, false) runs
// before the first suspension, so a second press finds the card connecting;
// then setState(false, whether it connected). A failure (not a cancel) shows
// a snack bar asking to try again.
QCoro::Task<void> connectInPlace(QWidget *card, OAuthConnector connector, OAuthConnectTarget target,
    std::function<void(bool connecting, bool connected)> setState);

} // namespace prerequisites
