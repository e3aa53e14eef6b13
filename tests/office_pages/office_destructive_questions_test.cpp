// The questions asked before a goal, a project or a check-in is removed:
// Cancel and Escape send nothing, checked once anything the answer sent has
// reached the stand-in.
#include "office_lists_fixture.h"
#include "page_test_helpers.h"
#include "pages/office/goals_page.h"
#include "pages/office/projects_page.h"
#include "pages/office/routines_page.h"
#include "routes/conversation_services_routes.h"
#include "routes/goals_routes.h"
#include "routes/work_routes.h"

#include <functional>
#include <memory>

using testsupport::changesSent;
using testsupport::Refusal;
using testsupport::waitUntil;

namespace {

// Opens each remove question twice, refusing it once with Cancel and once with Escape, and checks
// that no change to that record was sent. A table says how to open each page, which row and menu
// entry to tap, which question must appear and which path must stay untouched, so one loop serves
// goals, projects and check-ins. Every round works on a fresh page that is destroyed at its end.
class OfficeDestructiveQuestionsTest : public OfficeListsTest
{
protected:
    void SetUp() override
    {
        OfficeListsTest::SetUp();
        fake::installGoalsRoutes(*service);
        fake::installConversationServicesRoutes(*service);
        fake::installWorkRoutes(*service);
    }

    // The shown row of that kind that shows the name.
    QWidget *rowOf(const char *kind, const QString &name) const
    {
        // Searches the page last passed to show(), so a page must be open before this is called.
        for (QWidget *row : shown->findChildren<QWidget *>(QLatin1String(kind)))
            if (row->isVisibleTo(shown) && shows(row, name))
                return row;
        return nullptr;
    }
};

} // namespace

TEST_F(OfficeDestructiveQuestionsTest, CancelOrEscapeOnARemoveQuestionSendsNothing)
{
    using Opener = std::function<ListPageBase *()>;
    const struct
    {
        const char *question;
        // Each opener returns only after its page has waited for its items, so the row is there to
        // be found.
        Opener open;
        const char *row;
        QString name;
        const char *menuButton;
        QString menuRow;
        QString recordPath;
    } cases[] = {
        { "Delete this goal?",
            [this]() -> ListPageBase * {
                auto *page = show(new GoalsPage(context));
                EXPECT_TRUE(waitUntil([page] { return page->items().size() == 5; }));
                return page;
            },
            "goalRow", "Cut food waste", "goalActions", "Delete", "/goals/goal-waste" },
        { "Remove \"Spring menu launch\"?",
            [this]() -> ListPageBase * {
                auto *page = show(new ProjectsPage(context));
                EXPECT_TRUE(waitUntil([page] { return !page->items().isEmpty(); }));
                return page;
            },
            "projectRow", "Spring menu launch", "manageProject", "Remove", "/projects/proj-menu" },
        { "Remove \"Weekly stock check-in\"?",
            [this]() -> ListPageBase * {
                auto *page = show(new RoutinesPage(context));
                EXPECT_TRUE(waitUntil([page] { return page->items().size() == 2; }));
                return page;
            },
            "routineRow", "Weekly stock check-in", "manageRoutine", "Remove", "/routines/rout-stock" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        for (const Refusal how : { Refusal::cancel, Refusal::escape }) {
            SCOPED_TRACE(testsupport::refusalName(how));
            // Owns the page although the window is its parent. Deleting a child widget first takes
            // it out of its parent, so the window won't delete it again.
            std::unique_ptr<ListPageBase> page(c.open());
            ASSERT_TRUE(page);
            QWidget *row = rowOf(c.row, c.name);
            ASSERT_TRUE(row);
            tap(row->findChild<QWidget *>(QLatin1String(c.menuButton)));
            // The call also taps the entry, and it does so only if the label is in the menu; this
            // check therefore confirms that the tap was made.
            ASSERT_TRUE(pickFromMenu(c.menuRow).contains(c.menuRow));
            ASSERT_TRUE(waitUntil([&c] {
                ModalOverlay *top = ModalHost::instance().topModal();
                // There is no top dialog until the question opens, hence the null check.
                return top && shows(top, QString::fromUtf8(c.question));
            }));
            testsupport::refuseTopQuestion(how);
            ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
            // A request sent by mistake needs time to arrive; without this wait the check below
            // could pass too early.
            testsupport::afterTheAnswerLanded(*service);
            EXPECT_EQ(testsupport::requestLines(changesSent(*service, c.recordPath)), "");
            // The fixture's TearDown deletes whatever shown points to, and this page is destroyed
            // at the end of the round, so the pointer must not outlive it.
            shown = nullptr;
        }
    }
}
