// A first load of a rules list that fails says in the page's own words what
// could not be loaded, and its button reads the list again; a rule or a
// strategy the service does not know says so and leads back to its list.
#include "pages/rules/decision_detail_page.h"
#include "pages/rules/decisions_page.h"
#include "pages/rules/strategies_page.h"
#include "pages/rules/strategy_detail_page.h"
#include "rules_pages_fixture.h"
#include "theme/ui/elegant/friendly_error_view.h"

#include <functional>

using testsupport::waitUntil;

namespace {

// Gives the first error view that is not hidden within the page, or null. Looking for the view
// alone would not do, since a hidden one may exist. The tests poll it both ways: until a failure
// appears and, after a retry, until it is gone.
FriendlyErrorView *shownFailure(QWidget *page)
{
    for (FriendlyErrorView *view : page->findChildren<FriendlyErrorView *>())
        if (view->isVisibleTo(page))
            return view;
    return nullptr;
}

} // namespace

TEST_F(RulesPagesTest, AFailedListSaysWhatCouldNotBeLoadedAndReadsItAgain)
{
    const PageContext *pages = &context;
    const struct
    {
        const char *path;
        // A function and not a page, because the page must be built after the fault is in place.
        std::function<QWidget *()> page;
        const char *title;
        const char *button;
    } cases[] = {
        { "/decisions", [pages] { return new DecisionsPage(*pages); }, "I had trouble loading your decisions",
            "Try again" },
        { "/strategies", [pages] { return new StrategiesPage(*pages, std::nullopt); },
            "I had trouble loading your strategies", "Try again" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Set before the page opens, so that the first read meets it. Nothing below lifts it, so
        // the check of the retry relies on the fault being used up by then.
        service->fault(fake::Host::Api, "GET", QString::fromLatin1(c.path), fake::Fault { .status = 500 });
        QWidget *page = open(c.page());
        ASSERT_TRUE(waitUntil([page] { return shownFailure(page) != nullptr; }));
        const FriendlyErrorView *failed = shownFailure(page);
        EXPECT_EQ(failed->error().title, c.title);
        ASSERT_TRUE(failed->button());
        EXPECT_EQ(failed->button()->text(), c.button);
        // Counted before the click and compared exactly: after one read, the wait ends at two, and
        // a click that asks twice is not accepted.
        const qsizetype asked = sent("GET", QString::fromLatin1(c.path)).size();
        QTest::mouseClick(failed->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return sent("GET", QString::fromLatin1(c.path)).size() == asked + 1; }));
        // The request arrives before its answer is drawn, so the view's going needs a wait of its
        // own.
        ASSERT_TRUE(waitUntil([page] { return shownFailure(page) == nullptr; }));
        delete page;
    }
}

TEST_F(RulesPagesTest, ARecordTheServiceDoesNotKnowLeadsBackToItsList)
{
    const PageContext *pages = &context;
    const struct
    {
        const char *path;
        std::function<QWidget *()> page;
        const char *title;
        const char *message;
        const char *button;
        const char *list;
    } cases[] = {
        { "/decisions/no-such-rule", [pages] { return new DecisionDetailPage(*pages, "no-such-rule"); },
            "Decision not found", "The decision may have been deleted", "Back to Decisions", "/decisions" },
        { "/strategies/no-such-strategy", [pages] { return new StrategyDetailPage(*pages, "no-such-strategy"); },
            "This strategy isn't here anymore", "It may have been archived or replaced.", "Back to strategies",
            "/strategies" },
    };
    // No fault is set here: the ids are unknown to the routes, whose own answer brings up the
    // error view.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // The navigator is shared by both cases. Uncleared, the second would compare "/decisions",
        // "/strategies" with "/strategies" alone and fail.
        navigator.locations.clear();
        QWidget *page = open(c.page());
        ASSERT_TRUE(waitUntil([page] { return shownFailure(page) != nullptr; }));
        const FriendlyErrorView *gone = shownFailure(page);
        EXPECT_EQ(gone->error().title, c.title);
        EXPECT_EQ(gone->error().message, c.message);
        ASSERT_TRUE(gone->button());
        EXPECT_EQ(gone->button()->text(), c.button);
        const qsizetype asked = sent("GET", QString::fromLatin1(c.path)).size();
        QTest::mouseClick(gone->button(), Qt::LeftButton);
        // Compared without a wait, as the navigator records the location during the click.
        EXPECT_EQ(navigator.locations, QStringList { QString::fromLatin1(c.list) });
        EXPECT_EQ(sent("GET", QString::fromLatin1(c.path)).size(), asked) << "no retry of a record that is gone";
        delete page;
    }
}
