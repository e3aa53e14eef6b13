// The rules of the reports hub and the report page without widgets: strip
// texts, region filing, ages, goal and mention wording, which sections show,
// what the assistant is told, and which server-given routes may be pushed.
#include "pages/reports/audit_rules.h"
#include "pages/reports/report_rules.h"
#include "theme/app_theme.h"

#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace reportrules;

namespace {

// The one "now" handed to the rules. It is in UTC, so ages and the captured time come out the same
// in whatever zone the tests run.
const QDateTime kNow(QDate(2026, 3, 28), QTime(12, 0), Qt::UTC);

// Builds a row whose name equals its id. The region is left unset when neither part is given,
// because a row without a region and a row with a half-filled one are filed differently.
SubjectReportRow subject(const char *id, std::optional<QString> state, std::optional<QString> district)
{
    SubjectReportRow row;
    row.subjectId = QString::fromLatin1(id);
    row.subjectName = row.subjectId;
    if (state || district)
        row.region = SubjectRegion { std::move(state), std::move(district) };
    return row;
}

} // namespace

TEST(ReportRules, EachKindHasItsOwnWords)
{
    // One row per kind with the exact texts and routes expected. The empty text is compared by its
    // beginning only, so the rest of the sentence may change freely.
    const struct
    {
        ReportsKind kind;
        const char *name;
        const char *route;
        const char *title;
        const char *introId;
        const char *emptyStart;
    } cases[] = {
        { ReportsKind::subjects, "subjects", "/reports/by-subject", "Subjects I'm Tracking", "reports.by-subject",
            "I'll have your first reports here" },
        { ReportsKind::goals, "goals", "/reports/by-goal", "Goals we are pursuing", "reports.by-goal",
            "I'll have your first reports here" },
        { ReportsKind::mentions, "mentions", "/reports/mentions", "Your digital Mentions", "reports.mentions",
            "No mentions dossiers yet." },
        { ReportsKind::socialMedia, "socialMedia", "/reports/social", "Your Social Media", "reports.social",
            "No audits yet." },
        // A value no kind has reads as the last kind.
        { static_cast<ReportsKind>(9), "socialMedia", "/reports/social", "Your Social Media", "reports.social",
            "No audits yet." },
    };
    for (const auto &each : cases) {
        // Names the kind in any failure inside the loop; without it the shared lines below would
        // not tell which row failed.
        SCOPED_TRACE(each.name);
        EXPECT_EQ(kindName(each.kind), each.name);
        EXPECT_EQ(routeOf(each.kind), each.route);
        EXPECT_EQ(titleOf(each.kind), each.title);
        EXPECT_EQ(introIdOf(each.kind), each.introId);
        EXPECT_TRUE(emptyText(each.kind).startsWith(QString::fromUtf8(each.emptyStart)));
        EXPECT_FALSE(introDescription(each.kind).isEmpty());
        EXPECT_FALSE(introExample(each.kind).isEmpty());
    }
    EXPECT_NE(introDescription(ReportsKind::subjects), introDescription(ReportsKind::goals));
    EXPECT_TRUE(introExample(ReportsKind::socialMedia).startsWith(QStringLiteral("Start of the month — ")));
}

TEST(ReportRules, StripTextsAndCategories)
{
    // An unset older count means a strip for a period, judged by its slot; a set count means the
    // archive strip, judged by the number.
    struct Case
    {
        const char *name;
        std::optional<ReportSlot> slot;
        std::optional<qint64> older;
        QString summary;
        bool content;
    };
    // Opening a strip depends on the report being there, not on its text: a slot with an empty
    // summary still has content. In the archive, 0 reads "None yet" and cannot be opened, 1 takes
    // the singular and 5 the plural.
    const Case cases[] = {
        { "no report of the period", std::nullopt, std::nullopt, "—", false },
        { "a report with an empty summary stays open", ReportSlot { "r1", "" }, std::nullopt, "", true },
        { "a report", ReportSlot { "r1", "Quiet week." }, std::nullopt, "Quiet week.", true },
        { "an empty archive", std::nullopt, 0, "None yet", false },
        { "one older report", std::nullopt, 1, "1 older report in the archive", true },
        { "five older reports", std::nullopt, 5, "5 older reports in the archive", true },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(stripSummary(c.slot, c.older), c.summary) << c.name;
        EXPECT_EQ(stripHasContent(c.slot, c.older), c.content) << c.name;
    }
    // Just "self" gets a word of its own here; other categories are passed through with their case
    // untouched, as "WORKFLOW" shows.
    EXPECT_EQ(humanCategory("self"), "You");
    EXPECT_EQ(humanCategory("Organization"), "Organization");
    EXPECT_EQ(humanCategory("WORKFLOW"), "WORKFLOW");
    EXPECT_EQ(subjectCount(1), "1 Subject");
    EXPECT_EQ(subjectCount(3), "3 Subjects");
    // The "Exception: " prefix is taken off before the text is shown. If nothing is left after it,
    // a general sentence takes its place, so the user does not see an empty message.
    EXPECT_EQ(dossierFailureText("Exception: Pick a week."), "Pick a week.");
    EXPECT_EQ(dossierFailureText("Exception: "), "I couldn't start your dossier just now. Please try again.");
}

TEST(ReportRules, SubjectsAreFiledByStateThenDistrictAndTheRestFollow)
{
    // The rows cover four shapes: both parts, no region, a state without a district, and a
    // district without a state. "a" and "e" share a place but are apart in the list, which tests
    // the grouping.
    const QList<SubjectReportRow> rows { subject("a", "Lisbon", "Baixa"), subject("b", std::nullopt, std::nullopt),
        subject("c", "Algarve", std::nullopt), subject("d", "Lisbon", "Alfama"), subject("e", "Lisbon", "Baixa"),
        subject("f", std::nullopt, "Sintra") };
    const SubjectsLayout layout = fileByRegion(rows);
    // Three groups: "c" makes Algarve, "a", "d" and "e" make Lisbon, and "f", which has a district
    // but no state, makes Other. Row "b" has no region and is not counted here.
    ASSERT_EQ(layout.regions.size(), 3);
    // Plain text order: "Other" has no special place.
    EXPECT_EQ(layout.regions[0].state, "Algarve");
    EXPECT_EQ(layout.regions[1].state, "Lisbon");
    EXPECT_EQ(layout.regions[2].state, "Other");
    // A state without a district still gets a district group, also called "Other", so the row is
    // not lost.
    EXPECT_EQ(layout.regions[0].districts[0].name, "Other");
    const RegionGroup &lisbon = layout.regions[1];
    // Counts rows over the group's districts: two in Baixa and one in Alfama.
    EXPECT_EQ(lisbon.rowCount(), 3);
    ASSERT_EQ(lisbon.districts.size(), 2);
    // The stored order and the drawn order differ: districts keep the order of the rows, and
    // sortedDistricts() gives the sorted view. An index into one must not be used on the other.
    EXPECT_EQ(lisbon.districts[0].name, "Baixa") << "in the order first seen";
    EXPECT_EQ(lisbon.sortedDistricts()[0].name, "Alfama") << "drawn in text order";
    // Within a district the rows keep the order in which they came, "a" before "e".
    EXPECT_EQ(lisbon.districts[0].rows[0].subjectId, "a");
    EXPECT_EQ(lisbon.districts[0].rows[1].subjectId, "e");
    ASSERT_EQ(layout.unregioned.size(), 1);
    EXPECT_EQ(layout.unregioned[0].subjectId, "b");
}

TEST(ReportRules, AgesCountWholeUnits)
{
    struct Case
    {
        qint64 secondsAgo;
        QString text;
    };
    // Parts of a unit are dropped, not rounded: 23 hours 59 minutes is still "23 hours ago" and 29
    // days are 4 weeks. The month figures fit 30-day months, 45 / 30 giving 1 and 364 / 30 giving
    // 12. A time 30 seconds in the future reads "just now" instead of a negative age.
    const Case cases[] = {
        { -30, "just now" },
        { 59, "just now" },
        { 61, "1 minute ago" },
        { 90 * 60, "1 hour ago" },
        { 23 * 3600 + 59 * 60, "23 hours ago" },
        { 7 * 86400, "1 week ago" },
        { 29 * 86400, "4 weeks ago" },
        { 45 * 86400, "1 month ago" },
        { 364 * 86400, "12 months ago" },
        { 400 * 86400, "1 year ago" },
    };
    // Subtracting the seconds from the fixed now gives the moment to describe; the negative case
    // therefore lies ahead of it.
    for (const Case &c : cases)
        EXPECT_EQ(timeAgo(kNow.addSecs(-c.secondsAgo), kNow), c.text) << c.secondsAgo;
}

TEST(ReportRules, GoalRowsReadTheirHorizonAndTarget)
{
    // The same goal is changed step by step, so each check also depends on the values set above
    // it.
    GoalProgressItem goal;
    goal.daysToHorizon = 0;
    EXPECT_EQ(horizonLabel(goal, kNow), "today");
    goal.daysToHorizon = -3;
    EXPECT_EQ(horizonLabel(goal, kNow), "overdue 3d");
    goal.daysToHorizon = 12;
    EXPECT_EQ(horizonLabel(goal, kNow), "12d to go");
    // With the day count gone the label falls back to the end date. 36 hours ahead hold one whole
    // day, hence "1d to go".
    goal.daysToHorizon.reset();
    goal.horizonEnd = kNow.addSecs(36 * 3600).toString(Qt::ISODate);
    EXPECT_EQ(horizonLabel(goal, kNow), "1d to go");
    // An end date that can't be read gives no label at all, rather than a wrong count or an error.
    goal.horizonEnd = "not a date";
    EXPECT_EQ(horizonLabel(goal, kNow), std::nullopt);

    goal.metricName = "Revenue";
    // A whole number is written without decimals and a fractional one with two, so 5000 stays
    // "5000" and 12.5 becomes "12.50". The blanks around the unit are trimmed.
    goal.targetValue = 5000;
    goal.metricUnit = "  INR ";
    EXPECT_EQ(metricLine(goal), "Revenue  ·  Target: 5000 INR");
    goal.targetValue = 12.5;
    EXPECT_EQ(metricLine(goal), "Revenue  ·  Target: 12.50 INR");
    // Without a number the description takes its place, trimmed. The unit is still set from before
    // but is not added to it.
    goal.targetValue.reset();
    goal.targetDescription = " Two senior hires ";
    EXPECT_EQ(metricLine(goal), "Revenue  ·  Target: Two senior hires");

    // The status is matched without regard to case, as the upper-case and lower-case words show;
    // "paused" gets the neutral tone.
    EXPECT_EQ(goalStatusTone("ON_PACE"), ElegantTone::Success);
    EXPECT_EQ(goalStatusTone("off_pace"), ElegantTone::Warning);
    EXPECT_EQ(goalStatusTone("active"), ElegantTone::Info);
    EXPECT_EQ(goalStatusTone("paused"), ElegantTone::Neutral);
}

TEST(ReportRules, MovementsChipsAndTitles)
{
    // With nothing counted there is no line at all, so the caller can leave the row out. Counters
    // at zero are skipped, and resolved actions come before completed tasks whichever was set
    // first.
    WhatMoved moved;
    EXPECT_EQ(countersLine(moved), std::nullopt);
    moved.tasksCompleted = 1;
    EXPECT_EQ(countersLine(moved), "1 task completed");
    moved.pendingActionsResolved = 3;
    EXPECT_EQ(countersLine(moved), "3 pending actions resolved  ·  1 task completed");

    // Sentiment words are read regardless of case, unlike the tones of the next actions below.
    EXPECT_EQ(sentimentTone("Hostile"), ElegantTone::Critical);
    EXPECT_EQ(sentimentTone("neutral"), ElegantTone::Info);
    EXPECT_EQ(sentimentTone("concerned"), ElegantTone::Warning);
    EXPECT_EQ(relationshipLabel("vendor"), "Vendor");
    // An unknown relationship gives no label, so no chip with the word "Unknown" is drawn.
    EXPECT_EQ(relationshipLabel("UNKNOWN"), std::nullopt);
    EXPECT_EQ(relationshipTone("rival"), ElegantTone::Warning);
    // Tones are read exactly: "Critical" is an unknown word.
    EXPECT_EQ(nextActionChip(report_words::tone(QStringLiteral("Critical"))).label, "Note");
    EXPECT_EQ(nextActionChip(NextWeekActionTone::success).label, "Lean in");
    EXPECT_EQ(nextActionsTitle(ReportPeriod::monthly), "What I'd do next month");
    // A lifetime report has no natural next span, so its title uses the general word "period".
    EXPECT_EQ(nextActionsTitle(ReportPeriod::lifetime), "What I'd do next period");
    EXPECT_EQ(whoElseMovedTitle(WhoElseMovedFraming::whatYourDependenciesDid), "What your dependencies did");
}

TEST(ReportRules, OnlySectionsWithContentShow)
{
    // For this section its presence is enough, with no actions in it. The sections in the next
    // block also need something to say.
    SubjectReport onlyNext;
    onlyNext.whatIdDoNextWeek = WhatIdDoNext {};
    EXPECT_EQ(sectionsOf(onlyNext), QList<Section> { Section::whatIdDoNext }) << "an empty action list still shows";

    // Four sections are present but hold nothing: the text is two blanks, the lists are empty and
    // the counters are zero. A check for presence alone would show four empty cards.
    SubjectReport quiet;
    quiet.whatImSeeing = WhatImSeeing { WhatImSeeingSource::absent, QStringLiteral("  "), {} };
    quiet.whereYouStand = WhereYouStand {};
    quiet.whatMoved = WhatMoved {};
    quiet.whoElseMoved = WhoElseMoved {};
    EXPECT_TRUE(sectionsOf(quiet).isEmpty());

    // One bullet is enough to show the first section even though its text is still blank, and one
    // counter shows the second. The list gives them in display order.
    quiet.whatImSeeing->bullets = { "One thing." };
    quiet.whatMoved->tasksCompleted = 2;
    EXPECT_EQ(sectionsOf(quiet), (QList<Section> { Section::whatImSeeing, Section::whatMoved }));
}

TEST(ReportRules, WhatTheAssistantIsTold)
{
    // The title is never set and the label is blank, to show the difference: the title is sent as
    // an empty string, while the blank label's key is missing altogether.
    ReportDetail report;
    report.id = "rep-1";
    report.period = ReportPeriod::weekly;
    report.periodLabel = "   ";
    report.anchorSubjectName = "Harbour";
    report.generatedAt = kNow;
    const QJsonObject entity = serializeReport(report);
    EXPECT_EQ(entity.value("title"), "");
    EXPECT_EQ(entity.value("period"), "weekly");
    EXPECT_EQ(entity.value("kind"), "subject");
    EXPECT_FALSE(entity.contains("periodLabel")) << "a blank label is left out";
    EXPECT_EQ(entity.value("anchorSubjectName"), "Harbour");

    ReportsListResponse data;
    GoalReportRow goal;
    goal.goalId = "g1";
    // The last-week slot becomes a plain flag in the snapshot, true because the slot is there.
    goal.lastWeek = ReportSlot { "r", "s" };
    data.goals = { goal };
    // Goals are taken from the list response, and the special reports argument stays empty. For
    // mentions further down it is the other way round.
    const ScreenSnapshot goals = hubSnapshot(ReportsKind::goals, data, {}, kNow);
    EXPECT_EQ(goals.source, "reports.goals");
    ASSERT_EQ(goals.modules.size(), 1);
    EXPECT_EQ(goals.modules[0].summary, "1 goals tracked") << "always the plural word";
    EXPECT_EQ(goals.modules[0].envelope.value("goals").toArray()[0].toObject().value("hasLastWeek"), true);
    // The captured time is the given now in UTC with milliseconds, so the snapshot does not read
    // the system clock for it.
    EXPECT_EQ(goals.capturedAt, "2026-03-28T12:00:00.000Z");

    SpecialReportItem item;
    item.id = "d1";
    item.status = SpecialReportStatus::processing;
    const ScreenSnapshot special = hubSnapshot(ReportsKind::mentions, {}, { item }, kNow);
    // This summary does bend its noun, "1 report", unlike the goals line above.
    EXPECT_EQ(special.modules[0].summary, "1 report");
    EXPECT_EQ(special.modules[0].envelope.value("reports").toArray()[0].toObject().value("status"), "processing");
    // With nothing loaded a module still exists and says so, and the wording depends on the kind.
    EXPECT_EQ(hubSnapshot(ReportsKind::socialMedia, {}, {}, kNow).modules[0].summary, "No reports yet.");
    EXPECT_EQ(hubSnapshot(ReportsKind::subjects, {}, {}, kNow).modules[0].summary, "Nothing reported yet.");
}

TEST(ReportRules, AServerGivenRouteIsPushedOnlyWhenTheAppKnowsIt)
{
    // Plays the app's route table and accepts whatever begins with "/audit/". It is deliberately
    // loose, so that the stricter refusals below have to come from inAppLocation().
    const auto knows = [](const QString &path) { return path.startsWith(QLatin1String("/audit/")); };
    struct Case
    {
        const char *route;
        std::optional<QString> pushed;
    };
    // An accepted route is returned exactly as written, with "%2F" left encoded, so an id
    // containing a slash stays one segment. "/audit/..", its encoded form and the bare "/audit/"
    // begin as the table wants, yet are refused. The rest fail for a scheme, a host, a missing
    // leading slash, a backslash or an unknown path.
    const Case cases[] = {
        { "/audit/audit-3", QStringLiteral("/audit/audit-3") },
        { "/audit/audit%2F3", QStringLiteral("/audit/audit%2F3") },
        { "/intelligence/audits/audit-3", std::nullopt },
        { "https://evil.example/audit/1", std::nullopt },
        { "//evil.example/audit/1", std::nullopt },
        { "javascript:alert(1)", std::nullopt },
        { "/audit/..", std::nullopt },
        { "/audit/%2E%2E", std::nullopt },
        { "/audit/", std::nullopt },
        { "audit/1", std::nullopt },
        { "/audit\\1", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(inAppLocation(QString::fromLatin1(c.route), knows), c.pushed) << c.route;
    // The same path shape was accepted above; with no table to ask, nothing counts as known.
    EXPECT_EQ(inAppLocation("/audit/1", {}), std::nullopt) << "no route table, nothing pushed";
}

TEST(AuditRules, TheStartRequestCarriesCompetitorsOnlyWhenIncluded)
{
    // Three accounts but two people: the first two rows share the person id "p-harbour" on
    // different platforms.
    Competitor harbourIg { "a1", "p-harbour", "INSTAGRAM", "harbour", "Harbour" };
    Competitor harbourX { "a2", "p-harbour", "X", "@harbour", "Harbour" };
    Competitor corner { "a3", "p-corner", "TIKTOK", "corner", "Corner" };
    const QList<Competitor> rows { harbourIg, harbourX, corner };
    auditrules::AuditChoices choices;
    // Times close to midnight at both ends show that the request carries the calendar dates as
    // chosen, with no shift to a neighbouring day.
    choices.start = QDateTime(QDate(2026, 3, 1), QTime(23, 30));
    choices.end = QDateTime(QDate(2026, 3, 28), QTime(0, 5));
    // The selection holds person ids rather than account ids, so three rows give two entries, and
    // allSelected() has to compare people as well.
    choices.selected = auditrules::everyone(rows);
    EXPECT_EQ(choices.selected.size(), 2);
    EXPECT_TRUE(auditrules::allSelected(rows, choices.selected));

    // The ids follow the order of the rows, with "p-harbour" first, although its second account
    // would name it again.
    AuditTriggerRequest request = auditrules::triggerRequest("me", choices, rows);
    EXPECT_EQ(request.userIds, QStringList { "me" });
    EXPECT_EQ(request.startDate, "2026-03-01");
    EXPECT_EQ(request.endDate, "2026-03-28");
    EXPECT_EQ(request.competitorUserIds, (QStringList { "p-harbour", "p-corner" })) << "each person once";

    // Three outcomes to keep apart: nobody chosen sends an empty list, no rows loaded sends no
    // list, and switching competitors off sends no list either, even though the rows are there.
    choices.selected.clear();
    EXPECT_EQ(auditrules::triggerRequest("me", choices, rows).competitorUserIds, QStringList {})
        << "an empty choice is sent as an empty list";
    EXPECT_EQ(auditrules::triggerRequest("me", choices, {}).competitorUserIds, std::nullopt) << "no rows loaded";
    choices.includeCompetitors = false;
    EXPECT_EQ(auditrules::triggerRequest("me", choices, rows).competitorUserIds, std::nullopt);

    const QDateTime now(QDate(2026, 3, 28), QTime(12, 0));
    // A known preset counts back from the given now. "custom" has no range of its own and "90d" is
    // not a known preset; both give nothing, so the caller must handle the empty result.
    EXPECT_EQ(auditrules::presetRange("14d", now)->first, now.addDays(-14));
    EXPECT_EQ(auditrules::presetRange("custom", now), std::nullopt);
    EXPECT_EQ(auditrules::presetRange("90d", now), std::nullopt);
}

TEST(AuditRules, CardsTabsAndSnapshot)
{
    AuditReport report;
    report.id = "audit-9";
    report.status = "COMPLETED";
    report.startDate = QDateTime(QDate(2025, 3, 1), QTime(0, 0));
    report.endDate = QDateTime(QDate(2025, 3, 31), QTime(0, 0));
    // The year is written once, after the end date.
    EXPECT_EQ(auditrules::cardPeriod(report), "Mar 1 — Mar 31, 2025");
    EXPECT_EQ(auditrules::cardStatus("RUNNING"), "Processing");
    EXPECT_EQ(auditrules::cardStatus("FAILED"), "Failed");

    // Tabs need both an analysis and more than one audited user. This block meets the conditions
    // one at a time.
    report.auditedUserIds = { "me", "rival-1", "rival-2" };
    EXPECT_TRUE(auditrules::tabLabels(report).isEmpty()) << "no analysis, no tabs";
    // An empty object is enough: what counts is that the analysis is there, not what it holds.
    report.aiAnalysis = QJsonObject {};
    // Just the second rival has a name. The first user reads "You", "rival-1" falls back to its
    // position as "Competitor 1", and "rival-2" shows its name.
    report.auditedUsers = { { "rival-2", "Corner Bistro" } };
    EXPECT_EQ(auditrules::tabLabels(report), (QStringList { "Overview", "You", "Competitor 1", "Corner Bistro" }));
    report.auditedUserIds = { "me" };
    EXPECT_TRUE(auditrules::tabLabels(report).isEmpty()) << "one user: one scroll";

    // An empty platform list leaves the key out, so the assistant is not told of a list with
    // nothing in it.
    EXPECT_FALSE(auditrules::serializeAudit(report).contains("platforms"));
    report.platforms = { "instagram" };
    EXPECT_EQ(auditrules::serializeAudit(report).value("platforms").toArray().size(), 1);

    auditrules::AuditChoices choices;
    choices.start = report.startDate;
    choices.end = report.endDate;
    // The total of 3 is passed in, while the chosen number comes from the selection, which is
    // empty here: "0/3".
    const ScreenSnapshot one = auditrules::auditSnapshot(choices, 3, { report }, kNow);
    ASSERT_EQ(one.modules.size(), 2);
    EXPECT_EQ(one.modules[0].summary, "Range 30d · 0/3 competitors selected");
    EXPECT_EQ(one.modules[1].summary, "1 report");
    EXPECT_EQ(auditrules::auditSnapshot(choices, 0, { report, report }, kNow).modules[1].summary, "2 reports");
    EXPECT_EQ(auditrules::auditSnapshot(choices, 0, {}, kNow).modules[1].summary, "No audits yet.");
}

TEST(AuditRules, SectionTexts)
{
    // The limit is 100 characters: 100 pass unchanged, and 101 are cut to 100 with three dots
    // after them.
    EXPECT_EQ(auditrules::postText(QString(100, u'a')), QString(100, u'a'));
    EXPECT_EQ(auditrules::postText(QString(101, u'a')), QString(100, u'a') + "...");
    // Shares are taken of the sum: 3 + 1 + 0 = 4, so 75, 25 and 0.
    const std::optional<auditrules::SentimentSplit> split
        = auditrules::sentimentSplit(QJsonObject { { "positive", 3 }, { "neutral", 1 }, { "negative", 0 } });
    ASSERT_TRUE(split);
    EXPECT_EQ(split->positive, 75);
    EXPECT_EQ(split->neutral, 25);
    EXPECT_EQ(split->negative, 0);
    EXPECT_EQ(split->positiveLabel, "Positive 3%") << "the legend shows the values as sent";
    // With a sum of zero there is nothing to divide by, so no split is returned.
    EXPECT_EQ(auditrules::sentimentSplit(QJsonObject { { "positive", 0 } }), std::nullopt);
    EXPECT_EQ(auditrules::sentimentSplit(QJsonObject { { "positive", "lots" } }), std::nullopt)
        << "a value of another type counts as absent";
    // A count below 0 counts as none, so every share stays within 0 to 100;
    // a count past what an int holds shows as the largest.
    const std::optional<auditrules::SentimentSplit> negative
        = auditrules::sentimentSplit(QJsonObject { { "positive", 3 }, { "neutral", 1.5 }, { "negative", -2 } });
    ASSERT_TRUE(negative);
    // The fraction counts in full and the -2 as 0: the sum is 4.5, 3 / 4.5 rounds to 67 and 1.5 /
    // 4.5 to 33. Cutting 1.5 down to 1 would have given 75 and 25.
    EXPECT_EQ(negative->positive, 67);
    EXPECT_EQ(negative->neutral, 33);
    EXPECT_EQ(negative->negative, 0);
    EXPECT_EQ(negative->negativeLabel, "Negative 0%");
    // The single count is below zero and so counts as none, which leaves a sum of zero and no
    // split.
    EXPECT_EQ(auditrules::sentimentSplit(QJsonObject { { "positive", -5 } }), std::nullopt);
    const std::optional<auditrules::SentimentSplit> huge
        = auditrules::sentimentSplit(QJsonObject { { "positive", 1e300 }, { "negative", 1e300 } });
    ASSERT_TRUE(huge);
    // The shares are worked out before any narrowing to int, so two equal huge counts still give
    // 50 each; the largest int appears in the label alone.
    EXPECT_EQ(huge->positive, 50);
    EXPECT_EQ(huge->positiveLabel, "Positive 2147483647%");
    // The reason wins over the suggested action when both are sent. A topic alone gives an empty
    // text, as it is not used as the detail.
    EXPECT_EQ(auditrules::opportunityDetail(QJsonObject { { "reason", "r" }, { "suggestedAction", "s" } }), "r");
    EXPECT_EQ(auditrules::opportunityDetail(QJsonObject { { "topic", "t" } }), "");
    // A word that does not match exactly gets the secondary text colour, so the capital letter
    // alone loses the red.
    EXPECT_EQ(auditrules::priorityColour("Critical"), AppTheme::txtSecondary()) << "compared exactly";
    EXPECT_EQ(auditrules::priorityColour("critical"), QColor::fromRgba(0xFFE53E3E));
}
