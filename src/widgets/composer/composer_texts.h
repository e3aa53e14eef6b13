#pragma once

#include "state/floating_composer_session.h"

#include <QString>
#include <optional>

// The composer's wording for a mode on a surface. No capabilities read as
// the assistant-only surface.
QString composerHint(ComposerMode mode, const ComposerCapabilities *caps, const QString &defaultHint);
// Empty when the status row replaces the input and no hint is shown.
QString composerDisclaimer(ComposerMode mode, const ComposerCapabilities *caps);

enum class AiStatusRowState { Idle, Drafting, Drafted };
QString aiStatusText(AiStatusRowState state);
// "<recipient> · <label>", or the label alone when there is no recipient.
QString aiStatusRecipientLine(const QString &recipientName, const QString &label);

// Space a narrow page leaves below its last item for the floating composer.
// expanded: the page is laid out 840 wide or more; composerShown: the route's
// policy is always; height: the composer's measured height (0 = not yet).
double composerClearance(bool expanded, bool composerShown, double height);
