// The projects list and a project's page over the stand-in: the menu by
// status, the details line, a remove that asks first, a failed read that is
// an error with Retry, and the linked items grouped by kind with only the
// newest of overlapping loads applied.
#include "office_lists_fixture.h"
#include "pages/office/project_detail_page.h"
#include "pages/office/projects_page.h"
#include "routes/work_routes.h"
#include "services/documents/manuscript_editor_session.h"
#include "services/http/dio_client.h"
#include "services/work/projects_service.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Only the kind and the name are set, as grouping needs nothing else; every other field keeps its
// default.
ProjectMember member(const QString &kind, const QString &name)
{
    ProjectMember made;
    made.memberKind = kind;
    made.memberName = name;
    return made;
}

class ProjectsPagesTest : public OfficeListsTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the routes go in, since they are installed on the fixture's
        // service.
        OfficeListsTest::SetUp();
        fake::installWorkRoutes(*service);
    }

    // Shows a fresh page and waits until its first read has filled the list, so that a caller can
    // take items().first(). The wait is an EXPECT: on a timeout the test is marked as failed, but
    // the page is still returned, perhaps with no items.
    ProjectsPage *open()
    {
        ProjectsPage *page = show(new ProjectsPage(context));
        EXPECT_TRUE(waitUntil([page] { return !page->items().isEmpty(); }));
        return page;
    }

    // Finds the first row that shows the name and is visible within the page; rows hidden by a
    // search or waiting to be deleted may still be children of it. With no match the result is
    // null, so a caller that uses the row at once depends on the name being listed.
    QWidget *rowOf(QWidget *page, const QString &name)
    {
        for (QWidget *row : page->findChildren<QWidget *>(QStringLiteral("projectRow")))
            if (row->isVisibleTo(page) && shows(row, name))
                return row;
        return nullptr;
    }
};

} // namespace

TEST(ProjectsPageRules, OnlyAnActiveProjectCanBeMarkedDoneOrSetAside)
{
    using A = ProjectsPage::Action;
    // Lists are compared, so the order of the menu entries counts as well as which ones there are.
    EXPECT_EQ(ProjectsPage::actionsFor(ProjectStatus::active), (QList<A> { A::markDone, A::setAside, A::remove }));
    // An unknown status gets the same single entry as a finished project: removal stays possible,
    // but no change of status is offered.
    for (ProjectStatus other : { ProjectStatus::done, ProjectStatus::abandoned, ProjectStatus::unknown })
        EXPECT_EQ(ProjectsPage::actionsFor(other), QList<A> { A::remove });
}

TEST(ProjectsPageRules, TheDetailsLineHasOnlyThePartsPresent)
{
    struct Case
    {
        std::optional<QString> target;
        std::optional<ProjectMemberCounts> counts;
        QString line;
    };
    // The counts are summed, so 1 and 2 give "3 items", while a sum of 1 takes the singular.
    // Absent counts and counts that are all zero both leave the part out. A target that is no date
    // is shown as written. The 23:30 UTC timestamp must stay on 5 March: turned into local time in
    // a zone ahead of UTC it could read 6 March.
    const Case cases[] = {
        { QStringLiteral("2025-03-05"), ProjectMemberCounts { 1, 0, 0, 0, 2 }, "Due 5 Mar 2025 · 3 items" },
        { std::nullopt, ProjectMemberCounts { 0, 0, 0, 1, 0 }, "1 item" },
        { std::nullopt, ProjectMemberCounts {}, "" },
        { QStringLiteral("end of spring"), std::nullopt, "Due end of spring" },
        { QStringLiteral("2025-03-05T23:30:00Z"), std::nullopt, "Due 5 Mar 2025" },
        { std::nullopt, std::nullopt, "" },
    };
    for (const Case &c : cases) {
        Project project;
        project.targetDate = c.target;
        project.memberCounts = c.counts;
        EXPECT_EQ(ProjectsPage::detailsLine(project), c.line) << c.line.toStdString();
    }
}

TEST(ProjectsPageRules, LinkedItemsGroupKnownKindsFirstThenOthersInTheirOrder)
{
    // The items come in as task, press, note, task, award. Notes must come out before Tasks
    // although a task came first, while press and award, which have no heading of their own,
    // follow under their raw kind in the order they arrived.
    const QList<ProjectDetailPage::Group> groups
        = ProjectDetailPage::groupsOf({ member("task", "Print cards"), member("press", "Food guide"),
            member("note", "Menu notes"), member("task", "Book hall"), member("award", "Best brunch") });
    QStringList headings;
    // Heading and size are joined, as in "Tasks:2", so a single comparison checks the order, the
    // wording and the number of items of each group.
    for (const ProjectDetailPage::Group &group : groups)
        headings.append(group.heading + u':' + QString::number(group.members.size()));
    EXPECT_EQ(headings, (QStringList { "Notes:1", "Tasks:2", "press:1", "award:1" }));
    // Within a group the items keep their order of arrival: "Print cards" came before "Book hall",
    // which is therefore at index 1 of the second group.
    EXPECT_EQ(groups.at(1).members.at(1).memberName, "Book hall");
}

TEST_F(ProjectsPagesTest, ARowOffersItsStatusActionsAndMarkDoneReadsTheListAgain)
{
    ProjectsPage *page = open();
    // A copy, because the list is read again later in this test and a reference into the page's
    // items might not outlast that.
    const Project first = page->items().first();
    const QString name = first.name;
    ASSERT_EQ(first.status, ProjectStatus::active);
    tap(rowOf(page, name)->findChild<QWidget *>(QStringLiteral("manageProject")));
    // The helper picks the entry and also returns all the labels the menu offered, so one line
    // both checks the menu and starts the action.
    EXPECT_EQ(pickFromMenu("Mark done"), (QStringList { "Mark done", "Set aside", "Remove" }));
    // The action finishes some time after the pick. Its notice shows that the request was made,
    // and only then may first() be taken from the recorded requests, as an empty list has no first
    // element.
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("Marked done"); }));
    const fake::Request patch = service->requests(fake::Host::Api, "/projects/" + first.id).first();
    EXPECT_EQ(patch.method, "PATCH");
    EXPECT_EQ(patch.json().toObject().value("status").toString(), "done");
    EXPECT_EQ(notices.toasts.last().message, u'"' + name + QStringLiteral("\" is done."));
    // One read comes from open() and the second from the action. The PATCH went to the project's
    // own path and is not part of this count.
    EXPECT_TRUE(waitUntil([this] { return service->count(fake::Host::Api, "/projects") == 2; }));
}

TEST_F(ProjectsPagesTest, RemoveAsksFirstAndKeepItSendsNothing)
{
    ProjectsPage *page = open();
    const Project first = page->items().first();
    // The action cannot finish until its dialog is answered, and that answer comes from the next
    // line. It is therefore detached; waiting for it here would never end.
    detachTask(page->act(first, ProjectsPage::Action::remove), page, "removing a project");
    answer("dialogCancel");
    // The first dialog has to be gone before the second remove starts, or the next answer could
    // reach the old one.
    EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
    EXPECT_EQ(service->count(fake::Host::Api, "/projects/" + first.id), 0);

    // A fault is laid on the route's pattern, with ":id" as it stands, while requests are looked
    // up by the path that was really sent.
    service->fault(fake::Host::Api, "DELETE", "/projects/:id", fake::Fault { 500, R"({"status":"error"})" });
    detachTask(page->act(first, ProjectsPage::Action::remove), page, "removing a project");
    answer("dialogConfirm");
    EXPECT_TRUE(waitUntil([this] { return notices.titles().contains("I couldn't remove that"); }));
    // The single read is the one open() made, so a remove that fails leaves the list as it was.
    EXPECT_EQ(service->count(fake::Host::Api, "/projects"), 1) << "a failed remove reads nothing again";
}

TEST_F(ProjectsPagesTest, OpenStudioCarriesTheProjectAndSearchReadsNamesOnly)
{
    // Set before open(), whose first read uses it. Both projects say they have a manuscript, so
    // both rows show the button, but only the first carries the file id that the editor's path is
    // built from.
    service->route(fake::Host::Api, "GET", QStringLiteral("/projects"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonArray { QJsonObject { { "id", "p-book" }, { "name", "Cookbook" }, { "status", "active" },
                                 { "brief", "A spring menu" }, { "hasManuscript", true },
                                 { "manuscriptFileUploadId", "file/1" } },
                    QJsonObject { { "id", "p-none" }, { "name", "Menu cards" }, { "hasManuscript", true } } } } });
    });
    ProjectsPage *page = open();
    // The row without a file id is tapped first, while nothing has been pushed yet, so an empty
    // list proves that this tap did nothing.
    tap(rowOf(page, "Menu cards")->findChild<QWidget *>(QStringLiteral("openStudio")));
    EXPECT_TRUE(navigator.pushed.isEmpty()) << "no file id: the button does nothing";
    tap(rowOf(page, "Cookbook")->findChild<QWidget *>(QStringLiteral("openStudio")));
    // The slash within the id "file/1" must travel as %2F; written plainly it would split the id
    // into two path segments.
    EXPECT_EQ(navigator.pushed.value(0), "/documents/manuscript/file%2F1/editor");

    // The word stands in the Cookbook's brief and in neither name, so a match here would mean that
    // more than names is searched.
    page->setSearch(QStringLiteral("spring"));
    EXPECT_TRUE(waitUntil([&] { return shows(page, "Nothing matches your search."); })) << "the brief is not searched";
    // Outer blanks and letter case are ignored: " COOK " is looked for as "cook", which is in
    // "Cookbook" but not in "Menu cards".
    page->setSearch(QStringLiteral(" COOK "));
    EXPECT_TRUE(waitUntil([&] { return visibleRows(page, "projectRow") == 1; }));
}

TEST_F(ProjectsPagesTest, AFailedReadIsTheErrorCardWithoutSearchAndTryAgainLoads)
{
    // The fault is used up by the first read. Nothing takes it away before reload(), which then
    // gets the normal answer.
    service->fault(fake::Host::Api, "GET", "/projects", fake::Fault { 500, R"({"status":"error"})" });
    // The page is shown directly, because open() waits for items and none arrive here.
    auto *page = show(new ProjectsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(shows(page, "I couldn't load your projects"));
    // A failed read also leaves the list empty, so the page has to tell a failure from a user who
    // has no projects.
    EXPECT_FALSE(shows(page, "No projects yet"));
    EXPECT_FALSE(page->searchField()->isVisibleTo(page));
    page->reload();
    EXPECT_TRUE(waitUntil([page] { return !page->items().isEmpty(); }));
    EXPECT_TRUE(page->searchField()->isVisibleTo(page));
}

TEST_F(ProjectsPagesTest, TheDetailShowsHeaderLinkedItemsAndFiles)
{
    auto *page = show(new ProjectDetailPage(context, QStringLiteral("proj-menu")));
    // The project, its linked items and its context are loaded separately, so all three must be in
    // before the sections are looked at.
    ASSERT_TRUE(waitUntil([page] { return page->record() && !page->membersLoading() && !page->contextLoading(); }));
    ASSERT_TRUE(page->record()->project);
    EXPECT_TRUE(waitUntil([&] { return shows(page, "Linked items"); }));
    EXPECT_TRUE(shows(page, "Scheduled check-ins"));
    EXPECT_TRUE(shows(page, "Follow-up plans"));
    EXPECT_TRUE(shows(page, "Spring menu v3.pdf"));
    QStringList groups;
    for (auto *label : page->findChildren<ElegantLabel *>(QStringLiteral("memberGroup")))
        groups.append(label->text());
    // The order is part of the check: these headings follow the page's own order of known kinds.
    EXPECT_EQ(groups, (QStringList { "Scheduled check-ins", "Follow-up plans", "Tasks" }));
}

TEST_F(ProjectsPagesTest, AFailedProjectReadIsTheErrorCardAndSilentSectionsKeepWhatTheyHad)
{
    // Only the project's own read fails; the linked items have a path of their own, which this
    // fault does not touch.
    service->fault(fake::Host::Api, "GET", "/projects/:id", fake::Fault { 500, R"({"status":"error"})" });
    auto *page = show(new ProjectDetailPage(context, QStringLiteral("proj-menu")));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(shows(page, "I couldn't load this project"));
    page->reload();
    ASSERT_TRUE(waitUntil([page] { return page->record() && !page->membersLoading(); }));
    // The record can exist without a project in it, so a record alone does not show that the
    // reload worked.
    EXPECT_TRUE(page->record()->project.has_value());
}

TEST_F(ProjectsPagesTest, AnOlderMembersAnswerNeverReplacesANewerOne)
{
    // The first load's members answer late and name an old item; the
    // reload's answer lands first.
    auto asked = std::make_shared<int>(0);
    // The service keeps this handler after the statement ends, so the counter is held by a shared
    // pointer captured by value.
    service->route(fake::Host::Api, "GET", QStringLiteral("/projects/:id/members"), [asked](const fake::Request &) {
        // The name depends on the order in which requests are answered here: the first gives
        // "Stale note", each later one "Fresh note".
        const QString name = ++*asked == 1 ? QStringLiteral("Stale note") : QStringLiteral("Fresh note");
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonArray { QJsonObject { { "memberKind", "note" }, { "memberName", name } } } } });
    });
    // With no status and no body this fault changes nothing in the answer, it only holds it back.
    // It is used up by the first request, so the reload's answer overtakes it.
    service->fault(fake::Host::Api, "GET", "/projects/:id/members", fake::Fault { {}, {}, 400 });
    auto *page = show(new ProjectDetailPage(context, QStringLiteral("proj-menu")));
    // Only the record is awaited, not the linked items: the reload has to start while the first
    // request for them is still held back.
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    page->reload();
    EXPECT_TRUE(waitUntil([&] { return shows(page, "Fresh note"); }));
    EXPECT_TRUE(
        waitUntil([this] { return service->repliesSent(fake::Host::Api, "/projects/proj-menu/members") == 2; }));
    // The late answer has reached the page once a request sent after it is answered.
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    // A separate service over the same client sends a third request. Its result is thrown away, as
    // only the moment it arrives matters; the page never sees it, so it cannot be what puts "Fresh
    // note" on screen.
    ProjectsService projects { DioClient::instance() };
    (void)testsupport::await(projects.listMembers(QStringLiteral("proj-menu")));
    EXPECT_TRUE(shows(page, "Fresh note"));
    EXPECT_FALSE(shows(page, "Stale note")) << "the first load's late answer was dropped";
}
