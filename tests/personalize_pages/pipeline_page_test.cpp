// The pipeline against the stand-in: the sales subject's prospects with the
// overdue ones marked, dated follow-ups first, and the empty card without
// asking for observations when the user runs no sales subject; the
// follow-up's day reads the same as the day its overdue mark is decided by;
// a failed read is an error with a way to try again, never an empty page.
#include "local_zone.h"
#include "pages/plans/pipeline_page.h"
#include "personalize_pages_fixture.h"
#include "routes/auth_routes.h"
#include "routes/work_routes.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/page_frame.h"

#include <QJsonArray>

using testsupport::waitUntil;

TEST(PipelineTexts, TheFollowUpReadsOnTheDayItsOverdueMarkIsDecidedBy)
{
    testsupport::LocalZone zone("America/New_York");
    // Late in the evening, local time: already the next day in UTC.
    const QDateTime now(QDate(2026, 12, 18), QTime(23, 30));
    const struct
    {
        QJsonObject row;
        const char *facts;
    } cases[] = {
        { { { "name", "Mira" }, { "company", "Fresh Fields" }, { "next_follow_up_date", "2026-12-17" } },
            "Fresh Fields · Follow up was Yesterday" },
        { { { "name", "Tom" }, { "next_follow_up_date", "2026-12-18" } }, "Follow up Today" },
        // Its UTC day is the 18th, which the mark reads: due today, not overdue.
        { { { "name", "Ann" }, { "next_follow_up_date", "2026-12-18T02:00:00Z" } }, "Follow up Today" },
        { { { "name", "Priya" }, { "next_follow_up_date", "2026-12-25" } }, "Follow up 25 Dec" },
        { { { "name", "Quay Road" } }, "" },
    };
    for (const auto &c : cases) {
        const PipelineProspect prospect = PipelineProspect::fromRow(c.row);
        EXPECT_EQ(PipelinePage::factsOf(prospect, now), QString::fromUtf8(c.facts)) << prospect.name.toStdString();
    }
}

TEST_F(PersonalizePagesTest, ThePipelineMarksOverdueProspectsAndNeedsASalesSubject)
{
    fake::installAuthRoutes(*service);
    fake::installWorkRoutes(*service);
    auto *page = open(new PipelinePage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 6; }));
    const fake::Request observed = sent("GET", "/dashboard/widget-observations").first();
    EXPECT_EQ(observed.query.queryItemValue("subjectId"), "subject-sales");
    EXPECT_EQ(observed.query.queryItemValue("templateName"), "prospects");
    EXPECT_EQ(page->items().first().name, "Mira Okafor");
    EXPECT_FALSE(page->items().last().nextFollowUp);
    auto *overdue = shown<ElegantCard>(page, "prospect:Mira Okafor");
    ASSERT_TRUE(overdue);
    EXPECT_TRUE(overdue->findChild<ElegantToneChip *>("prospectOverdue"));
    auto *today = shown<ElegantCard>(page, "prospect:Tom Ferris");
    ASSERT_TRUE(today);
    EXPECT_FALSE(today->findChild<ElegantToneChip *>("prospectOverdue"));
    EXPECT_EQ(today->findChild<ElegantToneChip *>("prospectStage")->label(), "negotiation");
    delete page;

    service->clearRequests();
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/operates-subjects"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "data",
            QJsonArray { QJsonObject { { "id", "subject-1" }, { "name", "Harbour district" },
                { "metadata", QJsonObject { { "sector", "hospitality" } } } } } } });
    });
    auto *none = open(new PipelinePage(context));
    ASSERT_TRUE(waitUntil([none] { return shown<QWidget>(none, "pipelineEmpty") != nullptr; }));
    EXPECT_TRUE(sent("GET", "/dashboard/widget-observations").isEmpty());
}

// A read that fails, of either the subjects or the prospects, is the error
// card with a way to try again, never "No pipeline yet"; the one-shot switch
// is spent by then, so trying again reads the stand-in's pipeline.
TEST_F(PersonalizePagesTest, AFailedPipelineReadIsAnErrorThatTryAgainMends)
{
    fake::installAuthRoutes(*service);
    fake::installWorkRoutes(*service);
    for (const char *path : { "/user/operates-subjects", "/dashboard/widget-observations" }) {
        SCOPED_TRACE(path);
        service->fault(fake::Host::Api, "GET", QString::fromLatin1(path),
            fake::Fault { .status = 500, .body = R"({"status":"error","message":"The pipeline is resting."})" });
        auto *page = open(new PipelinePage(context));
        PageFrame *frame = page->frame();
        ASSERT_TRUE(waitUntil([frame] { return shows(frame, QStringLiteral("state:error")); }));
        EXPECT_FALSE(shown<QWidget>(page, "pipelineEmpty"));
        EXPECT_EQ(shown<ElegantLabel>(page, "friendlyErrorTitle")->text(), "I couldn't load your pipeline");
        // A server failure's own text is not for people: the card says it plainly.
        EXPECT_EQ(shown<ElegantLabel>(page, "friendlyErrorMessage")->text(),
            "Something went wrong on my end. Give it a moment and try again.");
        auto *retry = shown<PrimaryButton>(page, "friendlyErrorButton");
        ASSERT_TRUE(retry);
        EXPECT_EQ(retry->text(), "Try again");

        QTest::mouseClick(retry, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([page] { return page->items().size() == 6; }));
        EXPECT_TRUE(shown<ElegantCard>(page, "prospect:Mira Okafor"));
        EXPECT_FALSE(shows(frame, QStringLiteral("state:error")));
        delete page;
    }
}
