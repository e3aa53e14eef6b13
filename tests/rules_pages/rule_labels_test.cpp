// The phrases a standing rule is shown with, the first-letter capital they
// use and the due-date words of the task and plan lists, as tables.
#include "local_zone.h"
#include "pages/plans/pipeline_page.h"
#include "utils/decision_display_utils.h"
#include "utils/string_extension.h"
#include "utils/task_visuals.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

DecisionAction response(const char *prose)
{
    DecisionAction action;
    action.prose = QString::fromUtf8(prose);
    return action;
}

} // namespace

TEST(RuleLabels, WhereARuleLooks)
{
    const struct
    {
        QStringList tokens;
        const char *scope;
    } cases[] = {
        { {}, "All activity" },
        { { "twitter.layer2" }, "Twitter" },
        { { "news.layer3" }, "News" },
        { { "twitter.layer2", "twitter.layer3" }, "Twitter" },
        { { "content.layer3", "subject:x" }, "All content" },
        { { "kind:CLOCK", "subject:a", "subject:b" }, "On a schedule + 2 subjects" },
        { { "tag:vip", "tag:messaging", "vendor:x" }, "Inbox messages from important people + 1 connection" },
        { { "schema:supportTicket_v2" }, "Support Ticket V2" },
        { { "provider:google_ads" }, "Google Ads" },
        { { "pipeline:engagement" }, "Activity on your posts" },
        { { "pipeline:sales_leads" }, "Sales Leads" },
        { { "provider:x", "goal:g", "tag:press-kit", "vendor:v" }, "X + Goal-linked +2 more" },
        { { "meta_ads.layer1", "keyword:price" }, "Meta ads + \"price\" mentions" },
        { { "tag:Press-Kit" }, "press kit" },
        // Lower-case kind, a layer word past the digits and unknown forms are ignored.
        { { "kind:clock", "twitter.layer2x", "mood:happy" }, "All activity" },
        { { "provider:a", "provider:b", "provider:a", "goal:1", "goal:2", "subject:s" }, "A + B +2 more" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tokens.join(u',').toStdString());
        EXPECT_EQ(decisionScopeLabel(c.tokens), QString::fromUtf8(c.scope));
    }
}

TEST(RuleLabels, HowMuchARuleMattersAndWhatIllDo)
{
    const struct
    {
        QStringList tokens;
        DecisionPriority priority;
        qint64 score;
        std::optional<QString> importance;
    } importance[] = {
        { {}, DecisionPriority::HIGH, 5, QStringLiteral("Important") },
        { {}, DecisionPriority::LOW, 10, QStringLiteral("Routine") },
        { {}, DecisionPriority::MEDIUM, 10, QStringLiteral("Routine") },
        { {}, DecisionPriority::CRITICAL, 1, QStringLiteral("Critical") },
        { { "news.layer3" }, DecisionPriority::LOW, 9, QStringLiteral("Critical") },
        { { "news.layer3" }, DecisionPriority::CRITICAL, 8, QStringLiteral("Important") },
        { { "news.layer3" }, DecisionPriority::CRITICAL, 6, QStringLiteral("Routine") },
        { { "twitter.layer2", "twitter.layer3" }, DecisionPriority::CRITICAL, 10, std::nullopt },
    };
    for (const auto &c : importance) {
        SCOPED_TRACE(c.tokens.join(u',').toStdString() + " " + std::to_string(c.score));
        EXPECT_EQ(decisionImportanceLabel(c.tokens, c.priority, c.score), c.importance);
    }

    const struct
    {
        QList<DecisionAction> actions;
        QStringList tokens;
        const char *label;
    } actions[] = {
        { { response("draft a reply") }, { "twitter.layer2" }, "Filter these out quietly" },
        { {}, {}, "Watch quietly" },
        { { response("   "), response("later one") }, {}, "Watch quietly" },
        { { response(" SURFACE IMMEDIATELY ") }, {}, "Alert you right away" },
        { { response("Surface for intel review") }, {}, "Flag it for your review" },
        { { response("  draft a reply  ") }, {}, "Draft a reply" },
        { { response("éclair orders") }, {}, "Éclair orders" },
    };
    for (const auto &c : actions) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(decisionActionLabel(c.actions, c.tokens), QString::fromUtf8(c.label));
    }
}

TEST(RuleLabels, CapitalizeChangesOnlyTheFirstCharacter)
{
    const struct
    {
        QString text;
        QString capitalized;
    } cases[] = {
        { "", "" },
        { "writing", "Writing" },
        { "wRITING tools", "WRITING tools" },
        { "9 lives", "9 lives" },
        // One character outside the basic plane: both halves stay together.
        { QString::fromUtf8("𐐨x"), QString::fromUtf8("𐐀x") },
    };
    for (const auto &c : cases)
        EXPECT_EQ(StringExtension::capitalize(c.text), c.capitalized) << c.text.toStdString();
}

TEST(RuleLabels, DueDatesByCalendarDay)
{
    const QDate today(2026, 3, 5);
    const QTimeZone local = QTimeZone::systemTimeZone();
    const auto at = [&](int y, int m, int d, int h, int min) {
        return std::optional(QDateTime(QDate(y, m, d), QTime(h, min), local));
    };
    const struct
    {
        std::optional<QDateTime> due;
        std::optional<QString> words;
    } cases[] = {
        { std::nullopt, std::nullopt },
        { QDateTime(), std::nullopt },
        { at(2026, 3, 5, 0, 0), QStringLiteral("Today") },
        { at(2026, 3, 5, 23, 59), QStringLiteral("Today") },
        // Calendar days, not 24-hour spans: late tonight to early tomorrow is one day.
        { at(2026, 3, 6, 0, 30), QStringLiteral("Tomorrow") },
        { at(2026, 3, 4, 23, 30), QStringLiteral("Yesterday") },
        { at(2026, 3, 7, 9, 0), QStringLiteral("7 Mar") },
        { at(2026, 3, 3, 9, 0), QStringLiteral("3 Mar") },
        { at(2025, 12, 25, 9, 0), QStringLiteral("25 Dec") },
        { at(2027, 1, 1, 9, 0), QStringLiteral("1 Jan") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.due ? c.due->toString(Qt::ISODate).toStdString() : "none");
        EXPECT_EQ(taskrules::formatTaskDueDate(c.due, today), c.words);
    }
}

// The plan pages and the task lists say a day with one rule: the date the
// value carries. A follow-up sent as a UTC day (midnight or noon "Z") is that
// day in every zone; east of +12 h a local reading would move it a day on,
// west of UTC a day back.
TEST(RuleLabels, AFollowUpDaySentInUtcIsThatDayInEveryZone)
{
    for (const char *zone : { "America/New_York", "Pacific/Kiritimati", "UTC" }) {
        testsupport::LocalZone tz(zone);
        const QDate today(2026, 3, 5);
        const struct
        {
            QDateTime due;
            const char *words;
        } cases[] = {
            { QDateTime(QDate(2026, 3, 6), QTime(0, 0), Qt::UTC), "Tomorrow" },
            { QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC), "Today" },
            { QDateTime(QDate(2026, 3, 4), QTime(23, 30), Qt::UTC), "Yesterday" },
            { QDateTime(QDate(2026, 3, 9), QTime(0, 0), Qt::UTC), "9 Mar" },
            // A date without a zone reads as local and keeps its day too.
            { QDateTime(QDate(2026, 3, 6), QTime(0, 0)), "Tomorrow" },
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(zone) + " " + c.due.toString(Qt::ISODate).toStdString());
            EXPECT_EQ(taskrules::formatTaskDueDate(c.due, today), QString::fromLatin1(c.words));
            PipelineProspect prospect;
            prospect.nextFollowUp = c.due;
            EXPECT_EQ(PipelinePage::followUpText(prospect, today), QString::fromLatin1(c.words));
        }
    }
}
