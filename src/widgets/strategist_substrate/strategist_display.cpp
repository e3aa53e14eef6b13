/*
 * Turns raw onboarding proposal fields into the texts and callbacks of a ratification display, and
 * a number of minutes into a spoken cadence. Optional fields are settled here: what is missing or
 * blank is left out or replaced by a stock sentence, so the result has no optional parts of its
 * own. Both functions work on their arguments alone and keep no state.
 */
#include "widgets/strategist_substrate/strategist_display.h"

#include <cmath>

QString humanizeCadenceMinutes(qint64 minutes)
{
    // Each unit is rounded, not cut: 2160 minutes are 1.5 days and read as "every 2 days", while
    // 1440 give exactly 1 and read as "once a day".
    const auto rounded = [minutes](double unit) { return std::llround(double(minutes) / unit); };
    if (minutes <= 1)
        return QStringLiteral("I'll check in nearly real-time.");
    // Minutes are kept up to 90, so 60 reads "every 60 minutes"; 91 is 1.52 hours and already
    // reads "every 2 hours".
    if (minutes <= 90)
        return QStringLiteral("I'll check in every %1 minutes.").arg(minutes);
    if (minutes < 1440) {
        const long long n = rounded(60);
        return n > 1 ? QStringLiteral("I'll check in every %1 hours.").arg(n) : QStringLiteral("I'll check in hourly.");
    }
    if (minutes < 10080) {
        const long long n = rounded(1440);
        return n > 1 ? QStringLiteral("I'll check in every %1 days.").arg(n)
                     : QStringLiteral("I'll check in once a day.");
    }
    const long long n = rounded(10080);
    return n > 1 ? QStringLiteral("I'll check in every %1 weeks.").arg(n) : QStringLiteral("I'll check in weekly.");
}

StrategyRatificationDisplay onboardingProposalToRatification(const OnboardingStrategyProposalFields &fields)
{
    QStringList notes;
    if (fields.overlapAdvisory && !fields.overlapAdvisory->trimmed().isEmpty())
        notes << fields.overlapAdvisory->trimmed();
    for (const CompetitionWarning &warning : fields.competitionWarnings)
        if (!warning.reason.trimmed().isEmpty())
            notes << QStringLiteral("Heads-up: ") + warning.reason.trimmed();

    StrategyRatificationDisplay display;
    // A missing list and an empty one both add no group, and without a group the card drops its
    // tracking section.
    if (fields.subjectNames && !fields.subjectNames->isEmpty()) {
        RatificationAccountGroup group { QStringLiteral("WHAT I'LL WATCH"), {} };
        for (const QString &name : *fields.subjectNames)
            group.accounts << RatificationAccount { QStringLiteral("keyword"), name };
        display.accountGroups << group;
    }
    if (fields.routineDescriptions)
        for (const QString &text : *fields.routineDescriptions)
            display.actions << RatificationAction { text };
    // A window below 1 counts as not set, so zero never reaches the "nearly real-time" wording.
    display.cadenceText = !fields.aggregationWindowMinutes || *fields.aggregationWindowMinutes < 1
        ? QStringLiteral("I'll set the cadence once we lock this in. You can always retune it from the Strategy page.")
        : humanizeCadenceMinutes(*fields.aggregationWindowMinutes);
    display.headline = fields.name.isEmpty() ? QStringLiteral("Here's the plan I'd run for you.") : fields.name;
    display.summary = fields.narrative;
    // Notes take the place of the narrative here; the summary above still carries it.
    display.rationale = notes.isEmpty() ? fields.narrative : notes.join(QStringLiteral("\n\n"));
    display.onPrimary = fields.onAccept;
    display.onSecondary = fields.onRefine;
    return display;
}
