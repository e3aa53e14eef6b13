#pragma once

#include "models/goals/decision.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The three phrases a standing rule is shown with instead of its raw scope
// tokens, priority and responses: where it looks, how much it matters and
// what I'll do. Pure; called on every redraw of a rule.

// "Filter these out quietly", "Watch quietly", "Alert you right away",
// "Flag it for your review", or the first response capitalised.
QString decisionActionLabel(const QList<DecisionAction> &actions, const QStringList &tokens);
// None for a filter-out rule, which has no importance to show.
std::optional<QString> decisionImportanceLabel(
    const QStringList &tokens, DecisionPriority priority, qint64 relevanceScore);
// "Active", "Paused", "Completed" or "Archived".
QString decisionStatusLabel(DecisionStatus status);
// "Low", "Medium", "High" or "Critical".
QString decisionPriorityLabel(DecisionPriority priority);
// "All activity", "All content", or up to two labels and "+<n> more".
QString decisionScopeLabel(const QStringList &tokens);
