/*
 * Holds the fixed notes of the demonstration sheds and the rules that turn their counts into
 * tones. A caller takes one record from shedConfigFor by shed id and passes it, or counts from it,
 * to the small functions below: a count gives a tone word, and toneColor gives that word its
 * colour. Nothing here keeps state, so the functions may be called in whatever order suits. Tone
 * words are plain strings matched by exact spelling, so a word misspelled in a record ends in the
 * fallback colour without an error.
 */
#include "pages/demo_floors/farm_shed_rules.h"

namespace farmshed {

// Each branch fills ShedConfig by position, in the order its fields are declared, so a field
// inserted or moved in the struct changes what the values here mean. Ids are compared exactly,
// case included.
ShedConfig shedConfigFor(const QString &shedId)
{
    const QString demo1 = QStringLiteral("demo1");
    const QString demo2 = QStringLiteral("demo2");
    if (shedId == QLatin1String("site-1-shed-a"))
        return { QStringLiteral("Shed A — Site 1"), QStringLiteral("Site 1"), QStringLiteral("Shed A · Layer batch 4"),
            demo1, 8, 0, 0, {}, QStringLiteral("Feeding underway. 8 staff on shed floor — typical AM feeding window."),
            QStringLiteral("success"),
            { QStringLiteral("All metrics within baseline — feeding window staffing matches plan."),
                QStringLiteral(
                    "Layer collection trending +2% vs plan; consistent with feed-mix change made 14d ago.") },
            { { QStringLiteral("Today"), QStringLiteral("No intervention needed. Maintain SOP."),
                  QStringLiteral("success") },
                { QStringLiteral("This week"), QStringLiteral("Apply same feed-mix to Shed 2 next batch."),
                    QStringLiteral("info") } } };
    // The three numbers after the stream are people, mortality24h and alertCount, here 3, 1 and 1.
    // alertCount is written by hand, not taken from the length of activeAlerts; the two agree in
    // every record, so an added alert needs the number raised as well.
    if (shedId == QLatin1String("site-1-shed-b"))
        return { QStringLiteral("Shed B — Site 1"), QStringLiteral("Site 1"),
            QStringLiteral("Shed B · Broiler batch 7"), demo1, 3, 1, 1,
            { QStringLiteral("Water-flow rate Tank 2 below threshold (review by EOD)") },
            QStringLiteral("Water-flow check in progress. 3 staff on routine round."), QStringLiteral("info"),
            { QStringLiteral("Tank 2 flow rate dropped 18% over the last 6 hours — early warning, not crisis."),
                QStringLiteral("If sustained 24h, dehydration risk rises and mortality alert will fire.") },
            { { QStringLiteral("EOD"), QStringLiteral("Physical inspection of Tank 2 valve + lines."),
                  QStringLiteral("warning") },
                { QStringLiteral("Tomorrow"), QStringLiteral("Replace gasket if flow rate has not recovered."),
                    QStringLiteral("info") } } };
    // Zero people with two alerts makes this the one record for which peopleTone answers
    // "warning".
    if (shedId == QLatin1String("site-1-shed-c"))
        return { QStringLiteral("Shed C — Site 1"), QStringLiteral("Site 1"),
            QStringLiteral("Shed C · Broiler batch 7"), demo1, 0, 0, 2,
            { QStringLiteral("No human presence for 2h 14m during expected supervised window"),
                QStringLiteral("Litter-condition flag from CV — recommend visual check") },
            QStringLiteral("Idle. Last human presence 2h 14m ago (manager rounds)."), QStringLiteral("warning"),
            { QStringLiteral("Coverage gap during scheduled supervised window — pattern matches missed-roster days."),
                QStringLiteral(
                    "CV-flagged litter condition + zero presence amplifies escalation risk for next 4 hours.") },
            { { QStringLiteral("Now (1h)"), QStringLiteral("Assign supervisor for visual + litter check."),
                  QStringLiteral("critical") },
                { QStringLiteral("Today"), QStringLiteral("Review supervisor roster — 3rd coverage gap this month."),
                    QStringLiteral("warning") } } };
    // Mortality 6 and 3 alerts both reach the top step of their scales, "critical". The activity
    // text repeats the people field, 4 here, so the two have to be changed together.
    if (shedId == QLatin1String("site-2-shed-d"))
        return { QStringLiteral("Shed D — Site 2"), QStringLiteral("Site 2"), QStringLiteral("Shed D · Layer batch 4"),
            demo2, 4, 6, 3,
            { QStringLiteral("Heat stress: ambient >42°C, +50% vs 7-day mortality baseline"),
                QStringLiteral("Cooling pads not yet deployed (pattern match w/ May heatwave)"),
                QStringLiteral("NDV booster overdue 87 days — risk compounds with heat stress") },
            QStringLiteral("Vaccination round — 80% complete. 4 staff on floor."), QStringLiteral("critical"),
            { QStringLiteral("Heat stress is the primary driver — ambient >42°C, mortality +50% over 7-day baseline."),
                QStringLiteral("Pattern matches May heatwave (peaked at 8/day). Projected mortality cost ~₹18K over "
                               "next 48h if untreated."),
                QStringLiteral("Overdue NDV booster compounds heat risk — overlap window is where last May's damage "
                               "happened.") },
            { { QStringLiteral("Now (4h)"), QStringLiteral("Deploy cooling pads + cycle ventilation fans full duty."),
                  QStringLiteral("critical") },
                { QStringLiteral("Today"), QStringLiteral("Order NDV vials for Friday booster (last viable window)."),
                    QStringLiteral("critical") },
                { QStringLiteral("Tomorrow"), QStringLiteral("Vet consult on shed-wide intervention plan."),
                    QStringLiteral("warning") } } };
    if (shedId == QLatin1String("site-2-shed-e"))
        return { QStringLiteral("Shed E — Site 2"), QStringLiteral("Site 2"), QStringLiteral("Shed E · Layer batch 4"),
            demo2, 1, 0, 0, {}, QStringLiteral("Manager round in progress (1 presence — expected)."),
            QStringLiteral("success"),
            { QStringLiteral("Operating normally. Manager round on schedule."),
                QStringLiteral("Steady mortality + presence pattern across 14 days.") },
            { { QStringLiteral("Today"), QStringLiteral("No action needed."), QStringLiteral("success") } } };
    // mortality24h is nullopt here: there is no such figure for this place, where a 0 would claim
    // that one was taken.
    if (shedId == QLatin1String("storage"))
        return { QStringLiteral("Storage / Packing"), QStringLiteral("Storage"), QStringLiteral("Crate packing area"),
            demo1, 1, std::nullopt, 0, {}, QStringLiteral("Packing crate batch for buyer dispatch. 1 staff (manager)."),
            QStringLiteral("neutral"), { QStringLiteral("On dispatch schedule — buyer pickup at 4 PM.") },
            { { QStringLiteral("Today"), QStringLiteral("Continue as planned."), QStringLiteral("neutral") } } };
    // An unknown id still gives a complete record, stream included, so callers need no test for a
    // missing shed. Its list of actions is empty, which whoever shows it has to allow for.
    return { QStringLiteral("Unknown shed"), QStringLiteral("—"), QStringLiteral("—"), demo1, 0, std::nullopt, 0, {},
        QStringLiteral("No data for this shed."), QStringLiteral("neutral"),
        { QStringLiteral("No data available for this shed.") }, {} };
}

// The colours are written as 0xAARRGGBB; the leading FF makes each of them opaque.
QColor toneColor(const QString &tone)
{
    if (tone == QLatin1String("critical"))
        return QColor::fromRgba(0xFFFF5A5A);
    if (tone == QLatin1String("success"))
        return QColor::fromRgba(0xFF2D8B3D);
    if (tone == QLatin1String("info"))
        return QColor::fromRgba(0xFF0078D4);
    // "warning" and "neutral" have no test of their own and land here, together with an empty or
    // unfamiliar word.
    return QColor::fromRgba(0xFFD97548);
}

QString cameraTitle(const ShedConfig &config)
{
    return config.site + QStringLiteral(" · ") + config.batch;
}

// Both conditions are needed: an empty shed without alerts, such as the unknown one with 0 and 0,
// stays "neutral".
QString peopleTone(const ShedConfig &config)
{
    return config.people == 0 && config.alertCount > 0 ? QStringLiteral("warning") : QStringLiteral("neutral");
}

// The steps are tested from the highest down, since 6 would also pass the test for 3. So 6 is
// "critical", 3 and 4 are "warning", and 1 is "success". A missing figure fails both tests and
// reads as "success" too.
QString mortalityTone(std::optional<int> mortality)
{
    if (mortality && *mortality >= 5)
        return QStringLiteral("critical");
    if (mortality && *mortality >= 3)
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

// 3 alerts are "critical", 1 or 2 are "warning" and 0 is "success". The live floor pages use a
// scale of their own that turns critical at 2.
QString alertTone(int alerts)
{
    if (alerts >= 3)
        return QStringLiteral("critical");
    if (alerts >= 1)
        return QStringLiteral("warning");
    return QStringLiteral("success");
}

} // namespace farmshed
