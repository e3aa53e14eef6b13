// The task page over loopback against the stand-in's task board: it shows a
// task with its links, steps and notes, removes a link by the link's own id,
// edits in place, hands the task back when left, and offers Retry for a task
// it could not load.
#include "app/routes/office_routes.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/office/task_detail_page.h"
#include "recording_ui_seams.h"
#include "routes/task_routes.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class TaskDetailPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        DataCache::resetForTesting();
        fake::installTaskRoutes(*service);
        service->route(fake::Host::Api, "GET", QStringLiteral("/teams/members"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray() } });
        });
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
        // The list pushed this page and waits for its result.
        navigator.stack.append(QStringLiteral("/tasks"));
        navigator.current = QStringLiteral("/tasks/x");
    }
    void TearDown() override
    {
        delete page;
        ModalHost::instance().resetForTesting();
        DataCache::resetForTesting();
        FakeServiceTest::TearDown();
    }

    TaskDetailPage *open(const QString &id)
    {
        page = new TaskDetailPage(context, id, nullptr, &window);
        page->resize(window.size());
        page->show();
        EXPECT_TRUE(waitUntil([this] { return page->task() || page->findChild<FriendlyErrorView *>(); }));
        return page;
    }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    QTemporaryDir dir;
    QWidget window;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(), &navigator,
        &notices, {} };
    TaskDetailPage *page = nullptr;
};

} // namespace

TEST_F(TaskDetailPageTest, RemovingALinkSendsTheLinksOwnIdAndShowsTheServersTask)
{
    open("task-2");
    ASSERT_TRUE(page->findChild<QWidget *>("taskWaitingOn"));
    auto *remove = page->findChild<CleanButton *>("removeDependency:dep-1");
    ASSERT_TRUE(remove);
    remove->press();
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->dependsOn.isEmpty(); }));
    EXPECT_EQ(sent("DELETE", "/tasks/task-2/dependencies/dep-1").size(), 1) << "the link's id, not task-1";
    EXPECT_TRUE(sent("DELETE", "/tasks/task-2/dependencies/task-1").isEmpty());
    EXPECT_TRUE(waitUntil([&] { return !page->findChild<QWidget *>("taskWaitingOn"); }));
    EXPECT_TRUE(notices.titles().isEmpty());
}

TEST_F(TaskDetailPageTest, MarkingDoneGoesToTheServerAndLeavingHandsTheTaskBack)
{
    open("task-1");
    EXPECT_TRUE(page->findChild<QWidget *>("step:task-1a")) << "the steps come with the task";
    EXPECT_TRUE(page->findChild<QWidget *>("taskBlocking"));
    EXPECT_FALSE(page->findChild<QWidget *>("removeDependency:dep-1")) << "blocking rows cannot be removed";

    detachTask(page->toggleDone(), page, "test");
    ASSERT_TRUE(waitUntil([&] { return page->task() && page->task()->status == "COMPLETED"; }));
    const QList<fake::Request> puts = sent("PUT", "/tasks/task-1/status");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(), (QJsonObject { { "status", "COMPLETED" } }));

    page->popWithResult();
    ASSERT_EQ(navigator.popResults.size(), 1);
    EXPECT_EQ(navigator.popResults[0].value<Task>().status, "COMPLETED");
}

TEST_F(TaskDetailPageTest, TitlesAndDescriptionsAreEditedInPlace)
{
    open("task-3");
    page->editTitle();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QPlainTextEdit *>("taskTitleEditor") != nullptr; }));
    page->commitTitle("   ");
    EXPECT_FALSE(page->isEditingTitle());
    page->editTitle();
    page->commitTitle("Plan the\nvolunteer rota for May ");
    ASSERT_TRUE(waitUntil([&] { return page->task()->title == "Plan the volunteer rota for May"; }));
    const QList<fake::Request> puts = sent("PUT", "/tasks/task-3");
    ASSERT_EQ(puts.size(), 1) << "the blank title sent nothing";
    EXPECT_EQ(QJsonDocument::fromJson(puts[0].body).object(),
        (QJsonObject { { "title", "Plan the volunteer rota for May" } }));

    page->editDescription();
    ASSERT_TRUE(waitUntil([&] { return page->findChild<QPlainTextEdit *>("taskDescriptionEditor") != nullptr; }));
    QTest::keyClick(page->findChild<QPlainTextEdit *>("taskDescriptionEditor"), Qt::Key_Escape);
    EXPECT_FALSE(page->isEditingDescription());
    EXPECT_EQ(sent("PUT", "/tasks/task-3").size(), 1) << "Escape drops the edit";

    const QJsonObject map = TaskDetailPage::serialize(*page->task());
    EXPECT_EQ(map.keys(), (QStringList { "dueDate", "id", "status", "title" })) << "no blank description";
}

TEST_F(TaskDetailPageTest, ATaskThatDidNotLoadOffersRetryAndBackReturnsNothing)
{
    open("missing");
    auto *error = page->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->button());
    EXPECT_FALSE(page->task());
    page->popWithResult();
    ASSERT_EQ(navigator.popResults.size(), 1);
    EXPECT_FALSE(navigator.popResults[0].isValid());
}

TEST_F(TaskDetailPageTest, TheYourselfLabelCoversNoAssigneeAndTheSignedInUser)
{
    Task task;
    const QList<User> members { User { "u1", "ben@x.org", QStringLiteral("Ben") } };
    EXPECT_EQ(TaskDetailPage::assigneeLabel(task, QStringLiteral("me"), members), "Yourself");
    task.assignedTo = QStringLiteral(" me ");
    EXPECT_EQ(TaskDetailPage::assigneeLabel(task, QStringLiteral("me"), members), "Yourself");
    task.assignedTo = QStringLiteral("u1");
    EXPECT_EQ(TaskDetailPage::assigneeLabel(task, QStringLiteral("me"), members), "Ben");
}

TEST_F(TaskDetailPageTest, TheTaskRoutesStandBehindTheTasksFamilyAndTakeOneSegment)
{
    RouteTree tree;
    addOfficeRoutes(tree, context);
    struct Case
    {
        const char *path;
        const char *id; // nullptr: no page
    };
    const Case cases[] = {
        { "/tasks/task-1", "task-1" },
        { "/tasks/a%2Fb", "a/b" },
        { "/tasks/..", nullptr },
        { "/tasks/%2E", nullptr },
    };
    for (const Case &c : cases) {
        const std::optional<RouteMatch> match = tree.match(QString::fromLatin1(c.path));
        ASSERT_TRUE(match.has_value()) << c.path;
        const RouteDef *route = match->chain.back();
        EXPECT_EQ(route->permissionFamily, "/tasks") << c.path;
        EXPECT_EQ(route->transition, PageTransition::Fade) << c.path;
        RouteState state;
        state.params = match->params;
        std::unique_ptr<QWidget> built(route->page(state));
        if (!c.id) {
            EXPECT_FALSE(built) << c.path;
            continue;
        }
        auto *detail = dynamic_cast<TaskDetailPage *>(built.get());
        ASSERT_TRUE(detail) << c.path;
        EXPECT_TRUE(waitUntil([&] { return detail->task() || detail->findChild<FriendlyErrorView *>(); }));
        if (detail->task())
            EXPECT_EQ(detail->task()->id, QString::fromLatin1(c.id)) << c.path;
        else
            EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/tasks/a%2Fb")), 1) << "one encoded segment";
    }
    const std::optional<RouteMatch> list = tree.match(QStringLiteral("/tasks"));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->chain.back()->permissionFamily, "/tasks");
}
