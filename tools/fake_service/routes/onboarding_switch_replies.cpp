/*
 * Turns the failure switch set for a route pattern into the reply that replaces or slows the
 * route's own answer.
 */
#include "routes/onboarding_switch_replies.h"

namespace fake {

SwitchLookup onboardingSwitchLookup(std::shared_ptr<const OnboardingSwitches> switches, OnboardingReplies replies)
{
    return [switches = std::move(switches), replies = std::move(replies)](const QString &pattern) {
        // A pattern without an entry counts as None, so the route answers normally.
        switch (switches->failures.value(pattern, OnboardingFailure::None)) {
        case OnboardingFailure::NotFound:
            return SwitchedReply::replace(errorReply(404, QStringLiteral("Not found")));
        case OnboardingFailure::Conflict:
            return SwitchedReply::replace(errorReply(409, replies.conflictMessage));
        case OnboardingFailure::ServerError:
            return SwitchedReply::replace(errorReply(500, QStringLiteral("Internal error")));
        case OnboardingFailure::Malformed:
            // Sent with status 200 and a JSON content type, so the failure shows only when the
            // client reads the body.
            return SwitchedReply::replace(Response::text(replies.malformedBody, 200, "application/json"));
        case OnboardingFailure::Slow:
            return SwitchedReply::slow(switches->slowMs);
        case OnboardingFailure::None:
            break;
        }
        return SwitchedReply::none();
    };
}

} // namespace fake
