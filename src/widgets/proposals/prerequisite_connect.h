#pragma once

#include "widgets/oauth/oauth_connect_launcher.h"

#include <QCoroTask>
#include <functional>
#include <optional>

class QWidget;

namespace prerequisites {

// What a prerequisite card's connect button runs. Inside an interrupt frame
// the frame's "Connect now" is the one flow, with the one in-flight guard:
// the card runs it rather than a sign-in of its own, and on success the
// frame answers the interrupt. Elsewhere it signs in to target in place
// through connector (a failure, not a cancel, shows a snack bar asking to
// try again), or, without a target, runs withoutTarget instead.
// setState(true, false) runs before the first suspension, so a second press
// finds the card connecting; setState(false, whether the sign-in in place
// connected) after it, only while the card is still alive.
QCoro::Task<void> runConnect(QWidget *card, OAuthConnector connector, std::optional<OAuthConnectTarget> target,
    std::function<void(bool connecting, bool connected)> setState, std::function<void()> withoutTarget);

} // namespace prerequisites
