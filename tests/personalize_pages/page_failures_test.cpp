// A first load that fails shows each page's own words over the failure and
// a way to try again, never an empty page. (The pipeline's own failures are
// in its test: either of its two reads can fail.)
#include "pages/personalize/profile_page.h"
#include "pages/plans/follow_up_plan_detail_page.h"
#include "pages/plans/follow_up_plans_page.h"
#include "pages/plans/memory_page.h"
#include "personalize_pages_fixture.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_frame.h"

#include <functional>

using testsupport::waitUntil;

// Puts four pages through one scenario: their GET answers with a 500, the page is opened, and its
// frame must reach the error state with the page's own title and a button. Each row holds the
// route to break, a function that builds the page, and one that reaches its frame. The fault is
// set before the page is built, because the first read is the one that has to fail.
TEST_F(PersonalizePagesTest, AFailedFirstLoadSaysWhatCouldNotBeLoaded)
{
    const PageContext *pages = &context;
    const struct
    {
        const char *path;
        std::function<QWidget *()> page;
        // The rows share only QWidget, so each one casts back to the type its own builder created;
        // a builder and a cast from different rows must not be mixed.
        std::function<PageFrame *(QWidget *)> frame;
        const char *title;
    } cases[] = {
        { "/sequences", [pages] { return new FollowUpPlansPage(*pages); },
            [](QWidget *page) { return static_cast<FollowUpPlansPage *>(page)->frame(); },
            "I couldn't load your follow-up plans" },
        { "/sequences/:id", [pages] { return new FollowUpPlanDetailPage(*pages, QStringLiteral("plan-catering")); },
            [](QWidget *page) { return static_cast<FollowUpPlanDetailPage *>(page)->frame(); },
            "I couldn't load this plan" },
        { "/notes/memory", [pages] { return new MemoryPage(*pages); },
            [](QWidget *page) { return static_cast<MemoryPage *>(page)->frame(); },
            "I could not load your memory just now." },
        { "/user/profile", [pages] { return new ProfilePage(*pages, {}); },
            [](QWidget *page) { return static_cast<ProfilePage *>(page)->frame(); }, "Failed to load profile data" },
    };
    for (const auto &c : cases) {
        // All rows fail on the same source lines, so the path is added to the message to tell them
        // apart.
        SCOPED_TRACE(c.path);
        service->fault(fake::Host::Api, "GET", QString::fromLatin1(c.path), fake::Fault { .status = 500 });
        QWidget *page = open(c.page());
        PageFrame *frame = c.frame(page);
        ASSERT_TRUE(waitUntil([frame] { return shows(frame, QStringLiteral("state:error")); }));
        auto *title = shown<ElegantLabel>(page, QStringLiteral("friendlyErrorTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->text(), c.title);
        EXPECT_TRUE(shown<QWidget>(page, QStringLiteral("friendlyErrorButton"))) << "a way to try again";
        // Deleted before the next row, so one failed page is never left standing beside the next.
        delete page;
    }
}
