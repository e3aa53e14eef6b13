// "What you run" against the stand-in: the groups, adding by name or from
// the constituency catalogue, renaming in place and removing.
#include "page_test_helpers.h"
#include "pages/playbooks/operates_dialogs.h"
#include "pages/playbooks/operates_subjects_page.h"
#include "playbook_pages_fixture.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "view_models/scope_context_view_model.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>

using namespace testsupport;

namespace {

Subject subject(const QString &id, const QString &name, const QString &category)
{
    Subject made;
    made.id = id;
    made.name = name;
    made.category = category;
    return made;
}

// The counter is a shared pointer taken by value, so the coroutine's own copy keeps it alive even
// if the test has already returned. It goes up only after loadAvailable has finished, which lets a
// test wait until several overlapping loads are all over.
QCoro::Task<void> countedLoad(ScopeContextViewModel *scope, std::shared_ptr<int> done)
{
    co_await scope->loadAvailable();
    ++*done;
}

class OperatesSubjectsTest : public PlaybookPagesTest
{
protected:
    // The first two checks run before the event loop turns again, while the first read is still
    // out. They have to stay ahead of waitUntil, because afterwards the placeholder is gone and
    // reload is enabled.
    OperatesSubjectsPage *openLoaded()
    {
        auto *page = open(new OperatesSubjectsPage(context, scope));
        EXPECT_FALSE(page->reloadAction()->isEnabled());
        EXPECT_EQ(page->frame()->shownKeys(), QStringList({ "subjects:state:loading" }))
            << "the placeholder until the first read through the holder answers";
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }

    // Starts the add flow without awaiting it, since the test has to work with the dialog while
    // the flow is still running. The dialog is then looked up by type inside the top modal. If it
    // does not turn up in time the result is null, so callers assert on it before use.
    template<typename Dialog> Dialog *openDialog(OperatesSubjectsPage *page, std::optional<QString> category)
    {
        detachTask(page->openAddFlow(std::move(category)), page, "adding in a test");
        Dialog *dialog = nullptr;
        waitUntil([&] {
            QWidget *top = ModalHost::instance().topModal();
            dialog = top ? top->findChild<Dialog *>() : nullptr;
            return dialog != nullptr;
        });
        return dialog;
    }

    // The picker's searches in the order they were recorded. Opening the picker already sends one,
    // so index 0 is that search and a test's own queries start at 1.
    QList<fake::Request> searches() const { return sent("GET", "/catalog/constituencies"); }

    ScopeContextViewModel scope { DioClient::instance() };
};

} // namespace

TEST(OperatesSubjectsGroups, SortedByNameThenGroupedByTheCategoryAsStored)
{
    // Sorting ignores case, giving Alpha, beta, delta, Epsilon, gamma. Groups then take the order
    // in which their category first turns up: REGION from Alpha, FARM from beta, farm from delta,
    // OTHER from Epsilon. Gamma comes last but joins the FARM group already there, so five
    // subjects make four groups. The category is compared as stored, which keeps FARM and farm
    // apart.
    const auto groups = OperatesSubjectsPage::groupByCategory(OperatesSubjectsPage::alphabetical({
        subject("1", "beta", "FARM"),
        subject("2", "Alpha", "REGION"),
        subject("3", "gamma", "FARM"),
        subject("4", "delta", "farm"),
        subject("5", "Epsilon", "OTHER"),
    }));
    ASSERT_EQ(groups.size(), 4);
    EXPECT_EQ(groups.at(0).first, "REGION");
    EXPECT_EQ(groups.at(1).first, "FARM");
    EXPECT_EQ(groups.at(1).second.size(), 2);
    EXPECT_EQ(groups.at(1).second.at(1).name, "gamma");
    EXPECT_EQ(groups.at(2).first, "farm");
    EXPECT_EQ(groups.at(3).first, "OTHER");

    // Unlike the grouping, the wording ignores case: "organization" and "farm" find their words in
    // lower case. OTHER and an empty category share the general word "place", while PLACE itself
    // reads "site".
    const QList<std::tuple<QString, QString, QString>> words {
        { "REGION", "constituency", "CONSTITUENCIES" },
        { "organization", "branch", "BRANCHES" },
        { "PLACE", "site", "SITES" },
        { "farm", "farm", "FARMS" },
        { "OTHER", "place", "PLACES" },
        { "", "place", "PLACES" },
    };
    for (const auto &[category, singular, label] : words) {
        EXPECT_EQ(OperatesSubjectsPage::categorySingular(category), singular) << category.toStdString();
        EXPECT_EQ(OperatesSubjectsPage::categoryGroupLabel(category), label) << category.toStdString();
    }
    EXPECT_EQ(DiscoveredAddDialog::singular("ORGANIZATION"), "branch");
    EXPECT_TRUE(OperatesSubjectsPage::isCanonicalCategory("region"));

    // The line joins state, district and level in that order and leaves out the empty ones
    // together with their separator. A state alone therefore has no trailing dot, and an entry
    // with nothing set gives an empty string.
    CanonicalConstituency entry;
    entry.state = "Tamil Nadu";
    EXPECT_EQ(ConstituencyPickerDialog::detailLine(entry), "Tamil Nadu");
    entry.district = "Chennai";
    entry.level = "AC";
    EXPECT_EQ(ConstituencyPickerDialog::detailLine(entry), "Tamil Nadu · Chennai · AC");
    EXPECT_EQ(ConstituencyPickerDialog::detailLine(CanonicalConstituency {}), "");
}

TEST_F(OperatesSubjectsTest, ListsTheGroupsAndEnablesReloadOnceLoaded)
{
    auto *page = openLoaded();
    EXPECT_TRUE(page->reloadAction()->isEnabled());
    // Within a group the keys run label, rows, then that group's own add. REGION is last here but
    // first in the grouping test above, because the order follows the sorted names and is no fixed
    // ranking of categories.
    EXPECT_EQ(page->frame()->shownKeys(),
        QStringList(
            { "subjects:label:OTHER", "subjects:row:subject-sales", "subjects:add:OTHER", "subjects:label:ORGANIZATION",
                "subjects:row:subject-1", "subjects:row:subject-marina", "subjects:add:ORGANIZATION",
                "subjects:label:FARM", "subjects:row:subject-hill", "subjects:row:subject-orchard", "subjects:add:FARM",
                "subjects:label:REGION", "subjects:row:subject-ward", "subjects:add:REGION" }));
    EXPECT_TRUE(shows("BRANCHES"));
    EXPECT_TRUE(shows("CONSTITUENCIES"));

    // Opening the page has already read the list, so the count is taken just before the trigger
    // and compared as a difference of one.
    const qsizetype reads = sent("GET", "/user/operates-subjects").size();
    page->reloadAction()->trigger();
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/user/operates-subjects").size() == reads + 1; }))
        << "Reload reads the holder's list again";
    EXPECT_TRUE(shows("BRANCHES")) << "the list stays while it reads";
}

TEST_F(OperatesSubjectsTest, AddingByNameSendsTheCategoryAndSaysSo)
{
    auto *page = openLoaded();
    // With no category given, the flow opens the by-name dialog for a branch, and what it posts
    // below carries ORGANIZATION.
    auto *dialog = openDialog<DiscoveredAddDialog>(page, std::nullopt);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(shows("Add a branch"));
    await(dialog->submit());
    EXPECT_TRUE(sent("POST", "/user/operates-subjects").isEmpty()) << "a blank name sends nothing";

    // The fault is used up by one request. The first submit with a name gets the 500, and the
    // second one reaches the normal route without the fault having to be cleared.
    service->fault(fake::Host::Api, "POST", "/user/operates-subjects", { .status = 500 });
    dialog->nameField()->setText("  Old Town  ");
    await(dialog->submit());
    EXPECT_TRUE(notices.titles().contains("Could not add"));
    EXPECT_FALSE(dialog->isSubmitting());
    // A failed add leaves the typed text exactly as it was, outer spaces included, so the user can
    // submit again. Trimming happens on the way out: the body below has "Old Town".
    EXPECT_EQ(dialog->nameField()->text(), "  Old Town  ");

    await(dialog->submit());
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added \"Old Town\""); }));
    // The failed attempt is recorded too, so the two posts are the 500 at index 0 and the
    // successful one at index 1. The blank submit adds none.
    const QList<fake::Request> posts = sent("POST", "/user/operates-subjects");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts.at(1).json().toObject(), QJsonObject({ { "name", "Old Town" }, { "category", "ORGANIZATION" } }));
    // The notice and the refreshed list are separate results, so the new subject gets a wait of
    // its own on the scope.
    ASSERT_TRUE(waitUntil([this] {
        return std::any_of(
            scope.available().begin(), scope.available().end(), [](const Subject &s) { return s.name == "Old Town"; });
    }));
}

TEST_F(OperatesSubjectsTest, RenamingSendsOnlyARealChangeAndRemovingAsksFirst)
{
    auto *page = openLoaded();
    // Built by hand with the stored id and name. The page compares the new name with the one in
    // this copy, and later takes the name in its question from it as well.
    const Subject harbour = subject("subject-1", "Harbour district", "ORGANIZATION");
    // Both calls are awaited to the end, so the empty PATCH list below means that nothing was sent
    // and not that a request is still on its way. The first input equals the current name once
    // trimmed, the second is blank once trimmed.
    await(page->renameSubject(harbour, "  Harbour district "));
    await(page->renameSubject(harbour, "   "));
    EXPECT_TRUE(sent("PATCH", "/user/operates-subjects/subject-1").isEmpty());
    await(page->renameSubject(harbour, " Harbour Street "));
    const QList<fake::Request> patches = sent("PATCH", "/user/operates-subjects/subject-1");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.at(0).json().toObject(), QJsonObject({ { "name", "Harbour Street" } }));
    EXPECT_TRUE(notices.titles().contains("Renamed"));
    // The row redraws when the scope hands back the renamed subject.
    EXPECT_TRUE(waitUntil([this] { return shows("Harbour Street"); }));

    // The flow is detached because it stays open until the question is answered. The question
    // shows the old name even after the rename, since harbour is the test's own copy and still
    // holds it.
    detachTask(page->removeSubject(harbour), page, "removing in a test");
    EXPECT_TRUE(shows("Stop tracking \"Harbour district\"?"));
    clickModal("dialogCancel");
    ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    // Checking that nothing was sent needs a pause first: a DELETE started as the dialog closed
    // would otherwise be recorded only after the check.
    afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/user/operates-subjects/subject-1").isEmpty()) << "Cancel removes nothing";
    // Cancel ended the first flow, so the question has to be asked afresh before it can be
    // confirmed.
    detachTask(page->removeSubject(harbour), page, "removing in a test");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Removed"); }));
    EXPECT_EQ(sent("DELETE", "/user/operates-subjects/subject-1").size(), 1);
}

TEST_F(OperatesSubjectsTest, ThePickerSearchesTheCatalogueAndAddsByItsId)
{
    auto *page = openLoaded();
    auto *picker = openDialog<ConstituencyPickerDialog>(page, QStringLiteral("REGION"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    ASSERT_EQ(searches().size(), 1);
    // The opening search has a default country and a limit. The state and q parameters are left
    // out altogether while they are empty, not sent blank.
    EXPECT_EQ(searches().at(0).query.toString(), "country=IN&limit=50");
    EXPECT_EQ(picker->results().size(), 5);

    // The three calls follow one another without waiting, and each sends its own search. With the
    // opening one that makes indexes 0 to 3. The last combines the trimmed state with the query
    // still in force, "Ch", and its single match is what the picker ends up holding.
    picker->setQuery("C");
    picker->setQuery("Ch");
    picker->applyState("  Tamil Nadu ");
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    EXPECT_EQ(searches().at(1).query.queryItemValue("q"), "C");
    EXPECT_EQ(searches().at(2).query.queryItemValue("q"), "Ch");
    EXPECT_EQ(searches().at(3).query.toString(), "country=IN&state=Tamil Nadu&q=Ch&limit=50");
    ASSERT_EQ(picker->results().size(), 1);
    EXPECT_EQ(picker->results().at(0).name, "Chennai South");

    // The text is put in the field so that the test can see it survive the country change. That
    // change drops the state from the search but carries the query over, as q=Ch shows.
    picker->stateField()->setText("Tamil Nadu");
    picker->setCountry("US");
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    EXPECT_EQ(searches().last().query.toString(), "country=US&q=Ch&limit=50")
        << "the state field keeps its text, the filter goes";
    EXPECT_EQ(picker->stateField()->text(), "Tamil Nadu");

    // Clearing the query widens the search to the whole of the chosen country. The check for a
    // non-empty list guards the at(0) that follows.
    picker->setQuery("");
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    ASSERT_FALSE(picker->results().isEmpty());
    await(picker->pick(picker->results().at(0)));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added \"California 12th\""); }));
    // A catalogue entry is posted by its canonical id alone, with no name or category. Adding by
    // name sends those two fields instead.
    EXPECT_EQ(sent("POST", "/user/operates-subjects").at(0).json().toObject(),
        QJsonObject({ { "canonicalId", "US-CA-CD-12" } }));
}

TEST_F(OperatesSubjectsTest, ACustomConstituencyIsAddedByNameAsARegion)
{
    auto *page = openLoaded();
    auto *picker = openDialog<ConstituencyPickerDialog>(page, QStringLiteral("REGION"));
    ASSERT_NE(picker, nullptr);
    picker->setCustomMode(true);
    EXPECT_TRUE(shows("Add a constituency"));
    // A name of spaces counts as empty and sends nothing, so the single post counted further down
    // comes from the second submit. That one is trimmed to "Ward 7".
    picker->customName()->setText("   ");
    await(picker->submitCustom());
    EXPECT_TRUE(sent("POST", "/user/operates-subjects").isEmpty());
    picker->customName()->setText(" Ward 7 ");
    await(picker->submitCustom());
    ASSERT_EQ(sent("POST", "/user/operates-subjects").size(), 1);
    EXPECT_EQ(sent("POST", "/user/operates-subjects").at(0).json().toObject(),
        QJsonObject({ { "name", "Ward 7" }, { "category", "REGION" } }));
}

TEST_F(OperatesSubjectsTest, OnlyTheNewestOfOverlappingListReadsApplies)
{
    auto reads = std::make_shared<int>(0);
    // Replaces the installed route with one that tells the reads apart by a shared counter. The
    // first request gets "old" after 1500 ms, the later one gets "new" at once, so the answers
    // arrive in the reverse order of the reads.
    service->route(fake::Host::Api, "GET", "/user/operates-subjects", [reads](const fake::Request &) {
        const bool first = ++*reads == 1;
        fake::Response reply = fake::Response::json(QJsonObject { { "data",
            QJsonArray { QJsonObject { { "id", first ? "old" : "new" }, { "name", first ? "Old" : "New" } } } } });
        // The first answer comes last.
        reply.delayMs = first ? 1500 : 0;
        return reply;
    });
    auto done = std::make_shared<int>(0);
    detachTask(countedLoad(&scope, done), &scope, "a first read in a test");
    detachTask(countedLoad(&scope, done), &scope, "a second read in a test");
    // Both loads must be over before the list is checked. Stopping at the first would look at the
    // list before the late "old" answer had its chance to overwrite "new".
    ASSERT_TRUE(waitUntil([done] { return *done == 2; }));
    ASSERT_EQ(scope.available().size(), 1);
    EXPECT_EQ(scope.available().at(0).id, "new");
}

// As a user does it: the pencil opens the name in place, typed keys and
// Return rename it, and the bin asks first, Escape keeping the subject.
TEST_F(OperatesSubjectsTest, AUserRenamesByTypingAndEscapeOnTheQuestionKeepsTheSubject)
{
    openLoaded();
    auto *row = shown<QWidget>("subjectRow:subject-1");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->findChild<QWidget *>("subjectRename"), Qt::LeftButton);
    ElegantTextField *field = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (field = shown<ElegantTextField>("renameField")) != nullptr; }));
    // Selecting the whole name makes the first typed key replace it. Without this the keys would
    // be added to the text already in the field.
    field->lineEdit()->selectAll();
    QTest::keyClicks(field->lineEdit(), "Harbour Street");
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Renamed"); }));
    const QList<fake::Request> patches = sent("PATCH", "/user/operates-subjects/subject-1");
    ASSERT_EQ(patches.size(), 1);
    EXPECT_EQ(patches.at(0).json().toObject(), QJsonObject({ { "name", "Harbour Street" } }));
    ASSERT_TRUE(waitUntil([this] { return shows("Harbour Street"); })) << "the holder's new list shows";

    // The list was redrawn after the rename, so the row is looked up again. The earlier pointer
    // may belong to a widget that is waiting to be deleted.
    row = shown<QWidget>("subjectRow:subject-1");
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->findChild<QWidget *>("subjectRemove"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    // Here the question comes from the row, so it has the new name.
    EXPECT_TRUE(shows("Stop tracking \"Harbour Street\"?"));
    QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/user/operates-subjects/subject-1").isEmpty());
    EXPECT_TRUE(shows("Harbour Street"));
}

// Nothing to show, whether the service has nothing or its read failed
// (the holder then answers an empty list): the empty words, never an error,
// and its Add asks for a branch.
TEST_F(OperatesSubjectsTest, NothingOrAFailedReadShowsTheEmptyStateWhoseAddAsksForABranch)
{
    // The answer is arranged before the page is opened, because opening is what starts the read. A
    // failed read has to end in the same words as an empty list, with no error view in the page.
    for (const bool fails : { false, true }) {
        SCOPED_TRACE(fails ? "a failed read" : "nothing there");
        if (fails)
            service->fault(fake::Host::Api, "GET", "/user/operates-subjects", { .status = 500 });
        else
            service->route(fake::Host::Api, "GET", "/user/operates-subjects", [](const fake::Request &) {
                return fake::Response::json(QJsonObject { { "data", QJsonArray {} } });
            });
        auto *page = openLoaded();
        ASSERT_TRUE(waitUntil([this] { return shows("Tell me what you run and I'll watch each one for you."); }));
        EXPECT_EQ(page->findChild<FriendlyErrorView *>(), nullptr);
        auto *add = shown<KitButtonBase>("operatesAdd");
        ASSERT_NE(add, nullptr);
        QTest::mouseClick(add, Qt::LeftButton);
        ASSERT_TRUE(waitUntil([this] { return shows("Add a branch"); }));
        QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
        // The page is a child of the fixture's window, which both passes share. Left in place, its
        // add button could be the one that shown finds in the second pass.
        delete page;
    }
}

// A search that answers after a newer one is never shown over it.
TEST_F(OperatesSubjectsTest, AnOlderSearchAnsweringLastLeavesTheNewerResults)
{
    auto *page = openLoaded();
    auto *picker = openDialog<ConstituencyPickerDialog>(page, QStringLiteral("REGION"));
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    ASSERT_EQ(picker->results().size(), 5);

    // Holds back the answer to one request, which is the next search. The query after it is
    // answered as usual.
    service->fault(fake::Host::Api, "GET", "/catalog/constituencies", fake::Fault { .hold = true });
    picker->setQuery("no such place");
    // Waits until the service has the first query before sending the second. Otherwise the hold
    // might catch the wrong one.
    ASSERT_TRUE(waitUntil([this] { return searches().size() == 2; }));
    picker->setQuery("");
    // The picker stops searching while the older request is still unanswered, so this state
    // follows the newest search alone.
    ASSERT_TRUE(waitUntil([picker] { return !picker->isSearching(); }));
    ASSERT_EQ(picker->results().size(), 5);

    // The count is taken before the release, so a rise proves that the held answer has gone out.
    // The further wait below gives the picker time to receive it. Without both, the result could
    // be checked before the late answer had any effect.
    const int answered = service->repliesSent(fake::Host::Api, QStringLiteral("/catalog/constituencies"));
    ASSERT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([this, answered] {
        return service->repliesSent(fake::Host::Api, QStringLiteral("/catalog/constituencies")) > answered;
    }));
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_EQ(picker->results().size(), 5) << "the older search's empty answer came last";
    EXPECT_FALSE(picker->isSearching());
}
