#pragma once

#include "models/strategy.h"
#include "theme/ui/elegant/surfaces.h"

#include <QString>

// What a strategy's status reads as, and its tone, on the list and on the
// strategy's own page.
namespace strategylabels {

QString statusLabel(StrategyStatus status);
ElegantTone statusTone(StrategyStatus status);
// "(Untitled strategy)" for an empty name.
QString displayName(const Strategy &strategy);
// "<n> goal(s) · <n> subject(s)".
QString scopeLine(const Strategy &strategy);
// "Just now", "<n>m ago", "<n>h ago", "<n>d ago", else "5/3/2025" (UTC).
QString formatSince(const QDateTime &time, const QDateTime &now);

} // namespace strategylabels
