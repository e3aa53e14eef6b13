// The report, audit, period activity and mentions records.
#include "models/memory_inventory.h"
#include "models/reports/audit_report.h"
#include "models/reports/mentions_report.h"
#include "models/reports/period_activity_report.h"
#include "models/reports/report_detail.h"
#include "models/reports/report_list.h"
#include "record_test_support.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Rows run through the readers' fromJson and compare debugName text, so enumerations of different
// types fit one table. Letter case does not matter for every word: "GOAL" reads as goal and
// "Completed" as completed, yet "Critical" gives the unknown tone.
TEST(ReportRecordsTest, EachEnumerationFollowsItsOwnCaseRule)
{
    struct Case
    {
        const char *json;
        // Hides the record and enumeration type behind one signature; the row decides which reader
        // parses the object.
        std::function<QString(const QJsonObject &)> read;
        const char *expected;
    };
    const auto detailKind
        = [](const QJsonObject &j) { return report_words::debugName(ReportDetail::fromJson(j).kind); };
    const auto detailPeriod
        = [](const QJsonObject &j) { return report_words::debugName(ReportDetail::fromJson(j).period); };
    const auto listPeriod
        = [](const QJsonObject &j) { return report_words::debugName(ReportListItem::fromJson(j).period); };
    const auto tone = [](const QJsonObject &j) { return report_words::debugName(NextWeekAction::fromJson(j).tone); };
    const auto framing
        = [](const QJsonObject &j) { return report_words::debugName(WhoElseMoved::fromJson(j).framing); };
    const auto source = [](const QJsonObject &j) { return report_words::debugName(WhatImSeeing::fromJson(j).source); };
    const auto special
        = [](const QJsonObject &j) { return special_report_status::debugName(SpecialReportItem::fromJson(j).status); };
    // Fallbacks differ by enumeration: an unreadable or missing kind becomes subject, while the
    // others fall to unknown. Two words are mapped and not just matched: "WHO-ELSE-MOVED" gives
    // whoElseMattered, and "running" gives processing.
    const Case cases[] = {
        { R"({"kind": "GOAL"})", detailKind, "ReportKind.goal" },
        { R"({"kind": "x"})", detailKind, "ReportKind.subject" },
        { R"({})", detailKind, "ReportKind.subject" },
        { R"({"period": "Weekly"})", detailPeriod, "ReportPeriod.weekly" },
        // The detail reader does not know "daily"; the list reader does.
        { R"({"period": "daily"})", detailPeriod, "ReportPeriod.unknown" },
        { R"({"period": 3})", detailPeriod, "ReportPeriod.unknown" },
        { R"({"period": "DAILY"})", listPeriod, "ReportPeriod.daily" },
        { R"({"period": "hourly"})", listPeriod, "ReportPeriod.unknown" },
        { R"({"tone": "Critical"})", tone, "NextWeekActionTone.unknown" },
        { R"({"tone": "warning"})", tone, "NextWeekActionTone.warning" },
        { R"({"framing": "WHO-ELSE-MOVED"})", framing, "WhoElseMovedFraming.whoElseMattered" },
        { R"({"framing": "what-your-dependencies-did"})", framing, "WhoElseMovedFraming.whatYourDependenciesDid" },
        { R"({"source": "subject-brief-monthly"})", source, "WhatImSeeingSource.subjectBriefMonthly" },
        { R"({"source": "Absent"})", source, "WhatImSeeingSource.unknown" },
        { R"({"status": "running"})", special, "SpecialReportStatus.processing" },
        { R"({"status": "Completed"})", special, "SpecialReportStatus.completed" },
        { R"({})", special, "SpecialReportStatus.unknown" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.read(jsonObject(c.json)), QLatin1String(c.expected)) << c.json;
}

TEST(ReportRecordsTest, AReportReadsItsHeaderAndFiveSections)
{
    // Good and bad values are mixed in one document, so the test also shows that a bad list entry
    // is dropped without losing its neighbours or the section that holds it.
    const ReportDetail detail = ReportDetail::fromJson(jsonObject(R"({
        "id": 42, "title": "Harbour, last week", "kind": "subject", "period": "weekly",
        "generatedAt": "2026-03-27T06:00:00Z",
        "report": {
            "whatImSeeing": {"source": "subject-brief-weekly", "headline": "Brunch", "bullets": ["a", 3, null, "b"]},
            "whereYouStand": {"goals": [{"goalId": "g1", "targetValue": "12.5", "daysToHorizon": 3.9},
                                         {"targetValue": "twelve", "daysToHorizon": -2.7, "status": 3}, "x"]},
            "whatMoved": {"notes": [{"id": 1, "title": "Call"}, "skip"], "tasksCompleted": "7"},
            "whoElseMoved": {"framing": "who-else-moved", "touchedSubjects": [{"subjectName": "Quay", "untracked": "true"}]},
            "whatIdDoNextWeek": {"actions": [{"title": "Reply", "tone": "success", "ties": ["g1"]}]}
        }})"));
    // The JSON holds the number 42; the id is kept as text, so numeric and text ids end up in one
    // form.
    EXPECT_EQ(detail.id, "42");
    EXPECT_EQ(detail.generatedAt, QDateTime(QDate(2026, 3, 27), QTime(6, 0), Qt::UTC));
    // ASSERT and not EXPECT before each dereference: a missing section must end the test here,
    // because the next line would read through an empty value.
    ASSERT_TRUE(detail.report);
    const SubjectReport &body = *detail.report;
    ASSERT_TRUE(body.whatImSeeing);
    // The number and the null between the two strings are dropped, not turned into text, and the
    // order of the rest is kept.
    EXPECT_EQ(body.whatImSeeing->bullets, (QStringList { "a", "b" }));
    ASSERT_TRUE(body.whereYouStand);
    // The array has three entries; the bare string "x" is not an object and is skipped, which
    // leaves two goals.
    ASSERT_EQ(body.whereYouStand->goals.size(), 2);
    const GoalProgressItem &first = body.whereYouStand->goals[0];
    const GoalProgressItem &second = body.whereYouStand->goals[1];
    // A target given as text is converted, so "12.5" equals 12.5. The second goal's "twelve"
    // cannot be converted and gives no value, not zero.
    EXPECT_EQ(first.targetValue, 12.5);
    // Fractions are cut toward zero, not rounded or floored: 3.9 becomes 3, and -2.7 below becomes
    // -2 where flooring would give -3.
    EXPECT_EQ(first.daysToHorizon, 3);
    // The first goal has no status key, so it takes the default "active". The second has the
    // number 3, which counts as present and is kept as the text "3".
    EXPECT_EQ(first.status, "active");
    EXPECT_EQ(second.targetValue, std::nullopt);
    EXPECT_EQ(second.daysToHorizon, -2);
    EXPECT_EQ(second.status, "3");
    ASSERT_TRUE(body.whatMoved);
    ASSERT_EQ(body.whatMoved->notes.size(), 1);
    EXPECT_EQ(body.whatMoved->notes[0].id, "1");
    // This count accepts numeric text, "7" giving 7. The olderCount of a list row does not: there
    // "4" gives 0.
    EXPECT_EQ(body.whatMoved->tasksCompleted, 7);
    ASSERT_TRUE(body.whoElseMoved);
    ASSERT_EQ(body.whoElseMoved->touchedSubjects.size(), 1);
    // Only a JSON boolean can set this flag; the text "true" neither sets it nor throws.
    EXPECT_FALSE(body.whoElseMoved->touchedSubjects[0].untracked);
    EXPECT_EQ(body.whoElseMoved->touchedSubjects[0].relationship, "UNKNOWN");
    ASSERT_TRUE(body.whatIdDoNextWeek);
    EXPECT_EQ(body.whatIdDoNextWeek->actions[0].tone, NextWeekActionTone::success);
}

// A section of the wrong type is treated as missing and does not fail the report. That differs
// from a text key of the wrong type inside a section, which throws.
TEST(ReportRecordsTest, SectionsThatAreNotObjectsAreAbsentAndLeaveTheOthers)
{
    const ReportDetail detail = ReportDetail::fromJson(
        jsonObject(R"({"report": {"whatMoved": [1], "whoElseMoved": "x", "whatImSeeing": {"headline": "kept"}}})"));
    ASSERT_TRUE(detail.report);
    EXPECT_FALSE(detail.report->whatMoved);
    EXPECT_FALSE(detail.report->whoElseMoved);
    ASSERT_TRUE(detail.report->whatImSeeing);
    EXPECT_EQ(detail.report->whatImSeeing->headline, "kept");
    // The same rule one level up: a missing report, an array or a string each leave the optional
    // body unset, so callers must test it before use.
    for (const char *text : { R"({})", R"({"report": []})", R"({"report": "soon"})" })
        EXPECT_FALSE(ReportDetail::fromJson(jsonObject(text)).report) << text;
}

TEST(ReportRecordsTest, AMissingOrUnreadableGenerationTimeIsTheTimeOfParsing)
{
    for (const char *text : { R"({})", R"({"generatedAt": ""})", R"({"generatedAt": "last week"})" }) {
        // Taken before parsing, so a fallback to the current time must lie between this value and
        // a second clock reading. Both limits allow equality, since the whole step can fit in one
        // clock tick.
        const QDateTime before = QDateTime::currentDateTime();
        const QDateTime at = ReportDetail::fromJson(jsonObject(text)).generatedAt;
        EXPECT_GE(at, before) << text;
        EXPECT_LE(at, QDateTime::currentDateTime()) << text;
        // Special report rows share the fallback to the current time, so a row without a readable
        // time looks freshly generated.
        const QDateTime special = SpecialReportItem::fromJson(jsonObject(text)).generatedAt;
        EXPECT_GE(special, before) << text;
    }
}

TEST(ReportRecordsTest, WhatMovedIsEmptyOnlyWithoutItemsAndCounts)
{
    EXPECT_TRUE(WhatMoved::fromJson(jsonObject(R"({})")).isEmpty());
    // A zero count and a null count both add nothing, so having the keys in the JSON does not make
    // the section non-empty.
    EXPECT_TRUE(WhatMoved::fromJson(jsonObject(R"({"tasksCompleted": 0, "pendingActionsResolved": null})")).isEmpty());
    EXPECT_FALSE(WhatMoved::fromJson(jsonObject(R"({"tasksCompleted": 1})")).isEmpty());
    EXPECT_FALSE(WhatMoved::fromJson(jsonObject(R"({"pendingActionsResolved": "2"})")).isEmpty());
    // An entry without any fields still counts as an item: emptiness looks at the list's size, not
    // at what its entries hold.
    EXPECT_FALSE(WhatMoved::fromJson(jsonObject(R"({"mentions": [{}]})")).isEmpty());
}

TEST(ReportRecordsTest, TheListReadsSlotsCountsAndGroups)
{
    // The subjects array ends with a bare 7, which is skipped. The slots of the first row cover an
    // object, a string and an array; only the object gives a report.
    const ReportsListResponse list = ReportsListResponse::fromJson(jsonObject(R"({
        "subjects": [{"subjectId": "s1", "region": {}, "yesterday": {"id": "r1", "summary": "ok"},
                      "lastWeek": "x", "lastMonth": [], "olderCount": 4.0},
                     {"subjectId": "s2", "olderCount": "4"}, 7],
        "goals": [{"goalId": "g1", "lastMonth": null, "olderCount": -1.5}],
        "groups": [{"subjectId": "s1", "reports": [{"id": "r1", "period": "WEEKLY"}, "x"]}]})"));
    ASSERT_EQ(list.subjects.size(), 2);
    const SubjectReportRow &row = list.subjects[0];
    // An empty region object is still a region, with both of its fields unset. Presence of the
    // region therefore does not promise a state or district.
    ASSERT_TRUE(row.region);
    EXPECT_EQ(row.region->state, std::nullopt);
    EXPECT_EQ(row.region->district, std::nullopt);
    ASSERT_TRUE(row.yesterday);
    EXPECT_EQ(row.yesterday->id, "r1");
    EXPECT_FALSE(row.lastWeek);
    EXPECT_FALSE(row.lastMonth);
    EXPECT_EQ(row.olderCount, 4);
    // The count is given as the text "4", which this key does not convert; it falls back to 0.
    EXPECT_EQ(list.subjects[1].olderCount, 0);
    EXPECT_EQ(list.goals[0].olderCount, -1);
    ASSERT_EQ(list.subjectGroups.size(), 1);
    // Compares addresses, not contents: groups() must return a reference to the stored list, and a
    // copy would fail here. The input used the key "groups", so this also shows that key filling
    // subjectGroups.
    EXPECT_EQ(&list.groups(), &list.subjectGroups);
    ASSERT_EQ(list.groups()[0].reports.size(), 1);
    EXPECT_EQ(list.groups()[0].reports[0].period, ReportPeriod::weekly);

    // The "groups" key is read only when "subjectGroups" is missing or null. An empty array is a
    // real answer and wins, so the s1 group is ignored; with null in its place below, the same
    // group is taken.
    const ReportsListResponse emptyFirst
        = ReportsListResponse::fromJson(jsonObject(R"({"subjectGroups": [], "groups": [{"subjectId": "s1"}]})"));
    EXPECT_TRUE(emptyFirst.subjectGroups.isEmpty());
    EXPECT_TRUE(emptyFirst.isEmpty());
    const ReportsListResponse nullFirst
        = ReportsListResponse::fromJson(jsonObject(R"({"subjectGroups": null, "groups": [{"subjectId": "s1"}]})"));
    EXPECT_EQ(nullFirst.subjectGroups.size(), 1);
    EXPECT_FALSE(nullFirst.isEmpty());
}

TEST(ReportRecordsTest, SpecialRowsDefaultTheirTextsAndSkipNonObjects)
{
    const SpecialReportsListResponse list = SpecialReportsListResponse::fromJson(
        jsonObject(R"({"rows": [{"id": null, "detailRoute": null, "status": "PENDING"}, "x"]})"));
    // The string "x" is skipped, leaving one row. Its null id and null detailRoute become empty
    // text, so null is accepted where a number or array would throw.
    ASSERT_EQ(list.rows.size(), 1);
    EXPECT_EQ(list.rows[0].id, "");
    EXPECT_EQ(list.rows[0].detailRoute, "");
    EXPECT_EQ(list.rows[0].status, SpecialReportStatus::pending);
    EXPECT_TRUE(SpecialReportsListResponse::fromJson(jsonObject(R"({})")).rows.isEmpty());
    EXPECT_TRUE(SpecialReportsListResponse::fromJson(jsonObject(R"({"rows": {"id": "a"}})")).rows.isEmpty());
}

// A wrong type deep in the tree is not contained by its section or row: the exception leaves the
// outermost fromJson and no partial record is returned. Callers must be ready to catch
// JsonShapeError around the whole parse.
TEST(ReportRecordsTest, ATextKeyHoldingAnotherTypeFailsTheWholeReader)
{
    struct Case
    {
        const char *json;
        std::function<void(const QJsonObject &)> parse;
    };
    const auto detail = [](const QJsonObject &j) { (void)ReportDetail::fromJson(j); };
    const auto list = [](const QJsonObject &j) { (void)ReportsListResponse::fromJson(j); };
    const auto special = [](const QJsonObject &j) { (void)SpecialReportsListResponse::fromJson(j); };
    const auto period = [](const QJsonObject &j) { (void)PeriodActivityReport::fromJson(j); };
    const auto dossierRow = [](const QJsonObject &j) { (void)MentionRowItem::fromReportJson(j); };
    // A wrong word and a wrong type are separate cases: kind "x" falls back to subject, but kind 1
    // throws. The boolean anchorPrimitiveAvailable is strict too, while the untracked flag of a
    // touched subject just reads false for text.
    const Case cases[] = {
        { R"({"anchorSubjectName": 5})", detail },
        { R"({"anchorSubjectId": true})", detail },
        { R"({"anchorPrimitiveAvailable": "yes"})", detail },
        { R"({"kind": 1})", detail },
        { R"({"report": {"whatImSeeing": {"headline": 3}}})", detail },
        { R"({"report": {"periodLabel": []}})", detail },
        { R"({"report": {"whatIdDoNextWeek": {"actions": [{"tone": {}}]}}})", detail },
        { R"({"subjects": [{"yesterday": {"periodLabel": 5}}]})", list },
        { R"({"subjects": [{"region": {"state": 1}}]})", list },
        { R"({"groups": [{"reports": [{"goalId": 9}]}]})", list },
        { R"({"rows": [{"capability": 2}]})", special },
        { R"({"rows": [{"title": ["t"]}]})", special },
        { R"({"content": 3})", period },
        { R"({"window": 1})", period },
        { R"({"author": 7})", dossierRow },
        { R"({"mentionCharacter": {"rationale": 1}})", dossierRow },
    };
    for (const Case &c : cases)
        EXPECT_THROW(c.parse(jsonObject(c.json)), JsonShapeError) << c.json;
}

TEST(AuditReportTest, StatusSummaryAndDefaults)
{
    // An audit without a status counts as processing, and a missing userCount is 1, not 0.
    const AuditReport pending = AuditReport::fromJson(jsonObject(R"({})"));
    EXPECT_TRUE(pending.isProcessing());
    EXPECT_FALSE(pending.isCompleted());
    EXPECT_FALSE(pending.isFailed());
    EXPECT_EQ(pending.userCount, 1);
    // Status words here are case-sensitive, and an unknown one matches none of the three checks.
    // Code that branches on them needs a path for "none of these"; !isCompleted() does not mean
    // processing or failed.
    const AuditReport lower = AuditReport::fromJson(jsonObject(R"({"status": "completed"})"));
    EXPECT_FALSE(lower.isProcessing() || lower.isCompleted() || lower.isFailed());

    struct Case
    {
        const char *json;
        std::optional<QString> summary;
    };
    // The teaser comes first, then the briefing. Empty text counts as missing, so "" with "Brief"
    // gives "Brief", and two empty texts give no summary instead of an empty one.
    const Case cases[] = {
        { R"({"dashboardTeaser": "", "executiveBriefing": "Brief"})", QStringLiteral("Brief") },
        { R"({"dashboardTeaser": "Teaser", "executiveBriefing": "Brief"})", QStringLiteral("Teaser") },
        { R"({"dashboardTeaser": "", "executiveBriefing": ""})", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AuditReport::fromJson(jsonObject(c.json)).displaySummary(), c.summary) << c.json;

    const AuditReport named = AuditReport::fromJson(jsonObject(
        R"({"startDate": "2025-03-05T00:00:00Z", "endDate": "2025-04-04T23:00:00Z",
            "auditedUsers": {"a": 7, "b": null, "c": "Casa"}})"));
    // The label uses the UTC days, without leading zeros. The times sit at both edges of a day:
    // converted to local time, a zone behind UTC would show 3/4 for the start, and one ahead would
    // show 4/5 for the end.
    EXPECT_EQ(named.dateRangeLabel(), "3/5/2025 - 4/4/2025");
    EXPECT_EQ(named.auditedUsers.value("a"), "7");
    // A null name is kept empty, never shown as the word "null".
    EXPECT_EQ(named.auditedUsers.value("b"), "");
    EXPECT_EQ(named.auditedUsers.value("c"), "Casa");
}

TEST(AuditReportTest, EveryKeyIsTypeChecked)
{
    // Each object breaks one key, so a failure names the key at fault. This reader is stricter
    // than the report readers: a fractional userCount throws instead of being cut, and an
    // unreadable date throws instead of falling back.
    const char *cases[] = {
        R"({"id": 3})",
        R"({"userCount": 2.5})",
        R"({"platforms": ["instagram", 4]})",
        R"({"includeCompetitors": "true"})",
        R"({"startDate": "March"})",
        R"({"completedAt": "soon"})",
        R"({"warnings": [1]})",
        R"({"aiAnalysis": []})",
        R"({"auditedUsers": ["a"]})",
        R"({"pdfFileName": 1})",
    };
    for (const char *text : cases)
        EXPECT_THROW((void)AuditReport::fromJson(jsonObject(text)), JsonShapeError) << text;
}

TEST(PeriodActivityReportTest, WordsAreExactAndBulletsNeedEveryLine)
{
    // Matching is exact, so "READY" is an unknown word and falls back to empty. An unknown scope
    // falls back to global in the same silent way.
    EXPECT_EQ(PeriodActivityReport::fromJson(jsonObject(R"({"status": "READY"})")).status, PeriodReportStatus::empty);
    EXPECT_EQ(PeriodActivityReport::fromJson(jsonObject(R"({"status": "ready"})")).status, PeriodReportStatus::ready);
    EXPECT_EQ(PeriodActivityReport::fromJson(jsonObject(R"({"scope": "Module"})")).scope, PeriodReportScope::global);
    EXPECT_EQ(PeriodActivityReport::fromJson(jsonObject(R"({"scope": "module"})")).scope, PeriodReportScope::module);
    // An unreadable time stays unset here, where ReportDetail would put in the time of parsing.
    EXPECT_EQ(PeriodActivityReport::fromJson(jsonObject(R"({"generatedAt": "x"})")).generatedAt, std::nullopt);
    const PeriodActivityReport empty = PeriodActivityReport::emptyForWindow();
    // The ready-made empty report has subject scope, which is not the global fallback used for an
    // unknown scope word.
    EXPECT_EQ(empty.scope, PeriodReportScope::subject);
    EXPECT_EQ(empty.status, PeriodReportStatus::empty);

    struct Case
    {
        QString content;
        QStringList bullets;
    };
    const QString dot = QString(QChar(0x2022));
    // Lines are trimmed and blank ones skipped, so the first row gives "a" and "b". One line
    // without the marker empties the whole result, as with "plain", and a marker with no space
    // after it does not count as a bullet.
    const Case cases[] = {
        { dot + " a\n\n  " + dot + " b  ", { "a", "b" } },
        { dot + "    x", { "x" } },
        { dot + " a\nplain", {} },
        { "   \n \n", {} },
        { dot + "a", {} },
    };
    for (const Case &c : cases) {
        PeriodActivityReport report;
        report.content = c.content;
        EXPECT_EQ(report.bulletLines(), c.bullets) << c.content.toStdString();
        // Ties the two methods together: content counts as bulleted exactly when bulletLines()
        // returns something, so blank content is not bulleted.
        EXPECT_EQ(report.isBulletedContent(), !c.bullets.isEmpty()) << c.content.toStdString();
    }
}

TEST(MentionsRecordsTest, SynthesisFallsBackAndCountersConvert)
{
    const MentionsSynthesis live = MentionsSynthesis::fromLiveSynthesis(jsonObject(R"({
        "executiveSummary": "", "composedAt": "2026-03-28T08:00:00Z",
        "aiAnalysis": {"executiveSummary": "Inside", "counters": {
            "byType": {"quoted": "3", "casual": 2.7, "featured": "x"}, "bySentiment": {"positive": 1}}}})"));
    EXPECT_EQ(live.executiveSummary, "Inside");
    ASSERT_TRUE(live.counters);
    // Text "3" converts and 2.7 is cut to 2, but "x" is left out of the map and not stored as 0. A
    // lookup that must tell "none" from "unreadable" cannot do so from this map.
    EXPECT_EQ(live.counters->byType, (QMap<QString, qint64> { { "quoted", 3 }, { "casual", 2 } }));
    EXPECT_EQ(live.counters->urgent, 0);
    EXPECT_TRUE(live.composedAt);
    // The reader takes any JSON value, and one that is not an object gives an empty synthesis
    // without throwing.
    EXPECT_TRUE(MentionsSynthesis::fromLiveSynthesis(QJsonValue("x")).isEmpty());
    const MentionsSynthesis stored = MentionsSynthesis::fromReportAiAnalysis(
        jsonObject(R"({"executiveSummary": "S", "composedAt": "2026-01-01"})"));
    EXPECT_EQ(stored.executiveSummary, "S");
    EXPECT_FALSE(stored.counters);
    // The stored form leaves composedAt unset although the JSON has the key; only the live form
    // above fills it.
    EXPECT_FALSE(stored.composedAt);
}

// The live synthesis reads its analysis as a dossier does: its own summary
// first, then the analysis's; counters only from inside the analysis.
TEST(MentionsRecordsTest, LiveSynthesisTakesItsOwnSummaryFirst)
{
    struct Case
    {
        const char *json;
        std::optional<QString> summary;
        bool counters;
    };
    // A number as the summary is passed over like empty text and does not throw. An empty counters
    // object inside the analysis still counts as counters, while counters beside the analysis are
    // ignored.
    const Case cases[] = {
        { R"({"executiveSummary":"Own","aiAnalysis":{"executiveSummary":"Inside","counters":{}}})", "Own", true },
        { R"({"executiveSummary":"","aiAnalysis":{"executiveSummary":"Inside"}})", "Inside", false },
        { R"({"executiveSummary":7,"aiAnalysis":{"executiveSummary":""}})", std::nullopt, false },
        { R"({"executiveSummary":"Own","aiAnalysis":"Inside"})", "Own", false },
        { R"({"counters":{"urgent":2}})", std::nullopt, false },
        { R"({"aiAnalysis":{"counters":{"urgent":2}}})", std::nullopt, true },
        { "{}", std::nullopt, false },
    };
    for (const Case &c : cases) {
        const MentionsSynthesis live = MentionsSynthesis::fromLiveSynthesis(jsonObject(c.json));
        EXPECT_EQ(live.executiveSummary, c.summary) << c.json;
        EXPECT_EQ(live.counters.has_value(), c.counters) << c.json;
        EXPECT_FALSE(live.composedAt) << c.json;
    }
}

TEST(MentionsRecordsTest, LiveAndDossierRowsTakeTheirOwnDefaults)
{
    // Blank text becomes "no value" for id and title, but a snippet with content keeps its outer
    // spaces. The sentiment is lower-cased, and a numeric sourceUrl is dropped without an
    // exception.
    const MentionRowItem live = MentionRowItem::fromLiveJson(
        jsonObject(R"({"id": "", "title": "   ", "snippet": " kept ", "sentiment": "POSITIVE", "sourceUrl": 5})"));
    EXPECT_EQ(live.platform, "");
    EXPECT_EQ(live.id, std::nullopt);
    EXPECT_EQ(live.title, std::nullopt);
    EXPECT_EQ(live.snippet, " kept ");
    EXPECT_EQ(live.sentiment, "positive");
    EXPECT_EQ(live.sourceUrl, std::nullopt);

    // A mentionCharacter that is not an object is treated as missing, so type and score stay
    // unset. Dossier rows fill in "news" and "Unknown", where a live row leaves the platform
    // empty.
    const MentionRowItem bare = MentionRowItem::fromReportJson(jsonObject(R"({"mentionCharacter": "x"})"));
    EXPECT_EQ(bare.platform, "news");
    EXPECT_EQ(bare.author, "Unknown");
    EXPECT_EQ(bare.content, "");
    EXPECT_EQ(bare.type, std::nullopt);
    EXPECT_EQ(bare.relevanceScore, std::nullopt);
    const MentionRowItem full = MentionRowItem::fromReportJson(jsonObject(
        R"({"url": "https://news.example/a", "mentionCharacter": {"type": "quoted", "relevanceScore": "8", "sentiment": "Negative"}})"));
    // The type, score and sentiment come from the nested mentionCharacter object, while the link
    // comes from the row's own "url" key. The text score "8" is converted to a number.
    EXPECT_EQ(full.type, "quoted");
    EXPECT_EQ(full.relevanceScore, 8);
    EXPECT_EQ(full.sentiment, "negative");
    EXPECT_EQ(full.sourceUrl, "https://news.example/a");
}

TEST(ReportRecordsTest, HugeAndNonFiniteNumbersGiveNoneRatherThanWrapping)
{
    // Converting an out-of-range double to an integer is undefined in C++, so the range must be
    // checked first. Qt's text conversion accepts "nan" and "inf" as numbers, so a successful
    // conversion alone does not prove a usable target.
    const GoalProgressItem item
        = GoalProgressItem::fromJson(jsonObject(R"({"daysToHorizon": 1e300, "targetValue": "nan"})"));
    EXPECT_EQ(item.daysToHorizon, std::nullopt);
    EXPECT_EQ(item.targetValue, std::nullopt);
    EXPECT_EQ(GoalProgressItem::fromJson(jsonObject(R"({"targetValue": "inf"})")).targetValue, std::nullopt);
    // A plain count has no unset state, so an out-of-range number becomes 0. The next case is just
    // past the edge: the largest qint64 is about 9.22e18, and 9.3e18 exceeds it.
    EXPECT_EQ(SubjectReportRow::fromJson(jsonObject(R"({"olderCount": -1e30})")).olderCount, 0);
    EXPECT_EQ(MentionsCounters::fromJson(jsonObject(R"({"urgent": 9.3e18})")).urgent, 0);
}

TEST(ReportRecordsTest, BadInputNeverCrashesAReader)
{
    // The inputs combine broken UTF-8, a number too large for a double, nested arrays in place of
    // rows, an impossible date, and counters beyond 64 bits both as a number and as text.
    const QByteArray inputs[] = {
        QByteArray("{\"title\": \"\xff\xfe\", \"report\": {\"whatMoved\": {\"notes\": [{\"id\": 1e400}]}}}"),
        QByteArray(R"({"subjects": [[[{}]]], "rows": [{"generatedAt": "2026-13-45T99:00:00Z"}], "report": {}})"),
        QByteArray(R"({"byType": {"a": -9.3e18, "b": "99999999999999999999"}, "auditedUsers": {"x": {"y": 1}}})"),
    };
    for (const QByteArray &input : inputs) {
        // Parsed directly and not through jsonObject(), whose expectations would fail the test on
        // a document Qt rejects. In that case object() is empty, and the readers are run on an
        // empty object.
        const QJsonObject json = QJsonDocument::fromJson(input).object();
        const std::function<void()> readers[] = {
            [&] { (void)ReportDetail::fromJson(json); },
            [&] { (void)ReportsListResponse::fromJson(json); },
            [&] { (void)SpecialReportsListResponse::fromJson(json); },
            [&] { (void)AuditReport::fromJson(json); },
            [&] { (void)PeriodActivityReport::fromJson(json); },
            [&] { (void)MentionsCounters::fromJson(json); },
            [&] { (void)MentionRowItem::fromReportJson(json); },
            [&] { (void)MentionRowItem::fromLiveJson(json); },
        };
        for (const auto &read : readers) {
            // JsonShapeError is an accepted outcome, since the readers may refuse a wrong shape.
            // Any other exception passes this handler and fails the test.
            try {
                read();
            } catch (const JsonShapeError &) { }
        }
    }
    SUCCEED();
}

TEST(MemoryInventoryTest, SectionsNotesAndTheirPlaceholders)
{
    // Three of the four sections have no usable items: one has only a total, one has text for its
    // items, and one is an array. The inventory still parses and keeps the single note of the
    // fourth.
    const MemoryInventory inventory = MemoryInventory::fromJson(jsonObject(R"({
        "playbook": {"total": 9}, "dailyBriefs": {"items": "x"}, "topicBriefs": [],
        "pendingReview": {"items": [{"id": null, "title": "  Keep  ", "content": "  as is "}, 3]}})"));
    ASSERT_EQ(inventory.pendingReview.items.size(), 1);
    // The title is trimmed but the content is kept exactly, including leading and trailing spaces.
    // The null id becomes empty text.
    EXPECT_EQ(inventory.pendingReview.items[0].title, "Keep");
    EXPECT_EQ(inventory.pendingReview.items[0].content, "  as is ");
    EXPECT_EQ(inventory.pendingReview.items[0].id, "");
    EXPECT_FALSE(inventory.isEmpty());
    EXPECT_TRUE(MemoryInventory::fromJson(jsonObject(R"({"topicBriefs": [], "playbook": {}})")).isEmpty());
    // A title of only spaces is empty after trimming and gets the placeholder, so a parsed note
    // has something to show.
    EXPECT_EQ(MemoryNote::fromJson(jsonObject(R"({"title": " "})")).title, "(Untitled)");
    // A note read on its own is strict about types: a number as its id throws, although null is
    // accepted and a report's numeric id is turned into text.
    for (const char *text : { R"({"tags": "x"})", R"({"id": 1})", R"({"updatedAt": 5})", R"({"playbookTags": {}})" })
        EXPECT_THROW((void)MemoryNote::fromJson(jsonObject(text)), JsonShapeError) << text;
}

} // namespace
