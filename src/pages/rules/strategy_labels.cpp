/*
 * Turns a strategy's status, name, scope and dates into the words and tone shown for it. The
 * functions keep no state and read only their arguments, so the current time has to be handed in.
 */
#include "pages/rules/strategy_labels.h"

#include "utils/format_utils.h"

namespace strategylabels {

QString statusLabel(StrategyStatus status)
{
    switch (status) {
    case StrategyStatus::pending:
        return QStringLiteral("Draft");
    case StrategyStatus::active:
        return QStringLiteral("Running");
    case StrategyStatus::paused:
        return QStringLiteral("Paused");
    case StrategyStatus::achieved:
        return QStringLiteral("Reached the goal");
    case StrategyStatus::abandoned:
        return QStringLiteral("Stopped");
    case StrategyStatus::superseded:
        return QStringLiteral("Replaced");
    }
    // Reached only by a value outside the enum. The switch has no default, so a compiler can warn
    // when a new status is left out.
    return QStringLiteral("Draft");
}

ElegantTone statusTone(StrategyStatus status)
{
    switch (status) {
    case StrategyStatus::pending:
        return ElegantTone::Info;
    case StrategyStatus::active:
    case StrategyStatus::achieved:
        return ElegantTone::Success;
    case StrategyStatus::paused:
        return ElegantTone::Warning;
    case StrategyStatus::abandoned:
        return ElegantTone::Critical;
    case StrategyStatus::superseded:
        return ElegantTone::Neutral;
    }
    return ElegantTone::Neutral;
}

QString displayName(const Strategy &strategy)
{
    return strategy.name.isEmpty() ? QStringLiteral("(Untitled strategy)") : strategy.name;
}

QString scopeLine(const Strategy &strategy)
{
    // One goal and no subjects read "1 goal · 0 subjects".
    const auto counted = [](qsizetype n, const char *one, const char *many) {
        return QString::number(n) + u' ' + QString::fromLatin1(n == 1 ? one : many);
    };
    return counted(strategy.goalIds.size(), "goal", "goals") + QStringLiteral(" · ")
        + counted(strategy.subjectIds.size(), "subject", "subjects");
}

QString formatSince(const QDateTime &time, const QDateTime &now)
{
    if (const std::optional<QString> ago = agoWithinAWeek(time.secsTo(now)))
        return *ago;
    // The day is taken after the move to UTC: 23:30 on 4 March at UTC-5 gives 5/3, not 4/3.
    const QDate date = time.toUTC().date();
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace strategylabels
