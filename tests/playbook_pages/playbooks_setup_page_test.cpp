// The playbooks page against the stand-in: sections by line of work, the
// search and category filter, the editor in place and the removal.
#include "page_test_helpers.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "playbook_pages_fixture.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>

using namespace testsupport;

namespace {

class PlaybooksSetupPageTest : public PlaybookPagesTest
{
protected:
    PlaybooksSetupPage *openLoaded()
    {
        auto *page = open(new PlaybooksSetupPage(context));
        EXPECT_TRUE(waitUntil([page] { return page->notes()->state() == ResourceState::Ready; }));
        return page;
    }

    bool showsChip(const QString &label) const
    {
        for (auto *chip : window.findChildren<ElegantToneChip *>())
            if (chip->label() == label && chip->isVisibleTo(&window))
                return true;
        return false;
    }

    static QStringList ids(const PlaybooksSetupPage::Entries &entries)
    {
        QStringList made;
        for (const PlaybookNoteEntry &entry : entries)
            made.append(entry.note.id);
        return made;
    }

    QJsonObject note(const QString &id, const QJsonArray &playbookTags) const
    {
        return QJsonObject { { "id", id }, { "title", id }, { "content", "Text of " + id }, { "isPlaybook", true },
            { "tags", QJsonArray {} }, { "createdAt", "2026-01-01T00:00:00Z" }, { "updatedAt", "2026-01-02T00:00:00Z" },
            { "playbookTags", playbookTags } };
    }

    void answerNotes(const QJsonArray &items)
    {
        service->route(fake::Host::Api, "GET", "/notes", [items](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" },
                { "data", QJsonObject { { "items", items }, { "pagination", QJsonObject {} } } } });
        });
    }
};

} // namespace

TEST_F(PlaybooksSetupPageTest, ListsByLineOfWorkNewestFirstAndOpensTheFirstSectionOnce)
{
    auto *page = openLoaded();
    const QList<fake::Request> reads = sent("GET", "/notes");
    ASSERT_EQ(reads.size(), 1);
    EXPECT_EQ(reads.at(0).query.queryItemValue("page"), "1");
    EXPECT_EQ(reads.at(0).query.queryItemValue("limit"), "200");
    EXPECT_EQ(page->frame()->shownKeys(),
        QStringList({ "section:growth", "section:restaurant", "section:retail", "section:__playbook:general__" }));
    EXPECT_EQ(ids(page->visibleEntries("growth")), QStringList({ "pb-spring", "pb-reviews" }));
    EXPECT_EQ(ids(page->visibleEntries("__playbook:general__")), QStringList({ "pb-meetings", "pb-email" }));
    EXPECT_EQ(page->expandedKeys(), QSet<QString>({ "growth" }));
    EXPECT_TRUE(page->filterHeader()->isVisibleTo(page));
    // The note that is no playbook is not listed.
    EXPECT_FALSE(page->notes()->value()->isEmpty());
    for (const PlaybookNoteEntry &entry : *page->notes()->value())
        EXPECT_NE(entry.note.id, "note-errand");
    // The open section shows the temporary entry's window and its subject.
    EXPECT_TRUE(shows("Valid from 1 Mar 2026 until 30 Apr 2026"));
    EXPECT_TRUE(showsChip("Harbour district"));

    page->toggleSection("restaurant");
    // "x" and "twitter" are one platform; a subject without a name says so.
    QWidget *voice = shown<QWidget>("playbookEntry:pb-voice");
    ASSERT_NE(voice, nullptr);
    int twitter = 0;
    for (auto *chip : voice->findChildren<ElegantToneChip *>())
        twitter += chip->label() == "Twitter";
    EXPECT_EQ(twitter, 1);
    EXPECT_TRUE(showsChip("Linked to a person or topic"));
    // Its text has chapters: they show, and a tap on them edits nothing.
    EXPECT_NE(voice->findChild<QWidget *>("playbookChapters"), nullptr);

    page->toggleSection("growth");
    page->toggleSection("restaurant");
    page->notes()->load();
    ASSERT_TRUE(waitUntil([page] { return page->notes()->state() == ResourceState::Ready; }));
    EXPECT_TRUE(page->expandedKeys().isEmpty()) << "a later load opens no section";
}

TEST_F(PlaybooksSetupPageTest, SearchAndCategoryFilterOpenTheSectionsThatMatch)
{
    struct Case
    {
        const char *query;
        std::optional<QString> category;
        QStringList keys;
        QStringList firstIds;
    };
    const QList<Case> cases {
        { "  BAKE ", std::nullopt, { "section:__playbook:general__" }, { "pb-meetings" } },
        { "review", std::nullopt, { "section:growth" }, { "pb-reviews" } },
        { "", QStringLiteral("retail"), { "section:retail" }, { "pb-suppliers" } },
        { "", QStringLiteral("politics"), { "noMatch" }, {} },
        { "nothing like this", std::nullopt, { "noMatch" }, {} },
    };
    auto *page = openLoaded();
    for (const Case &c : cases) {
        page->setCategoryFilter(c.category);
        page->searchField()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(page->frame()->shownKeys(), c.keys) << c.query;
        if (!c.firstIds.isEmpty()) {
            const QString key = c.keys.at(0).mid(QStringLiteral("section:").size());
            EXPECT_EQ(ids(page->visibleEntries(key)), c.firstIds) << c.query;
            EXPECT_TRUE(page->isSectionOpen(key)) << c.query;
        }
        EXPECT_TRUE(page->filterHeader()->isVisibleTo(page)) << c.query;
    }
    EXPECT_EQ(page->filterHeader()->filterPills().at(0)->label(), "All categories");
}

TEST_F(PlaybooksSetupPageTest, SaveSendsTheTrimmedTextAndKeepsTheEntryInPlace)
{
    auto *page = openLoaded();
    page->startEditing("pb-reviews");
    ASSERT_NE(shown<ElegantTextField>("playbookEditText"), nullptr);
    EXPECT_EQ(shown<ElegantTextField>("playbookEditText")->text(), page->editText());
    page->setEditText("  Answer every review the same day.\n");
    await(page->saveEdit("pb-reviews"));
    const QList<fake::Request> puts = sent("PUT", "/notes/pb-reviews");
    ASSERT_EQ(puts.size(), 1);
    const QJsonObject body = puts.at(0).json().toObject();
    EXPECT_EQ(body.value("content").toString(), "Answer every review the same day.");
    EXPECT_EQ(body.value("title").toString(), "Review replies");
    EXPECT_EQ(body.value("tags").toArray(), QJsonArray({ "playbook:reviews" }));
    EXPECT_FALSE(body.value("isPrivate").toBool(true));
    EXPECT_EQ(notices.titles(), QStringList({ "Playbook updated." }));
    EXPECT_FALSE(page->editingId());
    // Newer now than the first entry, yet it stays where it was.
    EXPECT_EQ(ids(page->visibleEntries("growth")), QStringList({ "pb-spring", "pb-reviews" }));
    EXPECT_TRUE(shows("Answer every review the same day."));
}

TEST_F(PlaybooksSetupPageTest, UnchangedOrEmptyTextClosesTheEditorWithoutARequest)
{
    auto *page = openLoaded();
    const QString content = "Answer every review within a day. Own the mistake first, then invite them back.";
    for (const QString &typed : { QString(), QStringLiteral("   \n"), "\n  " + content + "  \n" }) {
        page->startEditing("pb-reviews");
        page->setEditText(typed);
        await(page->saveEdit("pb-reviews"));
        EXPECT_FALSE(page->editingId()) << typed.toStdString();
    }
    EXPECT_TRUE(sent("PUT", "/notes/pb-reviews").isEmpty());
    EXPECT_TRUE(shows(content));
}

TEST_F(PlaybooksSetupPageTest, OneEntrysSaveNeverWipesAnotherEntrysEdit)
{
    auto *page = openLoaded();
    page->startEditing("pb-reviews");
    page->setEditText("Reply within the hour.");
    detachTask(page->saveEdit("pb-reviews"), page, "saving in a test");
    // While that save is on its way the user opens another entry.
    page->startEditing("pb-spring");
    page->setEditText("Mention the spring menu until May.");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Playbook updated."); }));
    EXPECT_EQ(page->editingId(), std::optional<QString>("pb-spring"));
    EXPECT_EQ(page->editText(), "Mention the spring menu until May.");
    auto *field = shown<ElegantTextField>("playbookEditText");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Mention the spring menu until May.");
    EXPECT_TRUE(shows("Reply within the hour."));
}

TEST_F(PlaybooksSetupPageTest, AFailedSaveKeepsTheEditorWithTheTypedText)
{
    auto *page = openLoaded();
    service->fault(fake::Host::Api, "PUT", "/notes/pb-reviews", { .status = 500 });
    page->startEditing("pb-reviews");
    page->setEditText("Reply within the hour.");
    await(page->saveEdit("pb-reviews"));
    EXPECT_TRUE(notices.titles().contains("Could not save the playbook. Try again."))
        << notices.titles().join('|').toStdString();
    EXPECT_EQ(page->editingId(), std::optional<QString>("pb-reviews"));
    auto *field = shown<ElegantTextField>("playbookEditText");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "Reply within the hour.");
}

TEST_F(PlaybooksSetupPageTest, RemovingAsksFirstAndTheLastOneLeavesTheEmptyState)
{
    answerNotes({ note("pb-one", { "retail" }) });
    auto *page = openLoaded();
    page->startEditing("pb-one");

    detachTask(page->deleteEntry("pb-one"), page, "removing in a test");
    clickModal("dialogCancel");
    ASSERT_TRUE(waitUntil([] { return !ModalHost::instance().topModal(); }));
    afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/notes/pb-one").isEmpty());

    service->route(fake::Host::Api, "DELETE", "/notes/pb-one", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" } });
    });
    detachTask(page->deleteEntry("pb-one"), page, "removing in a test");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Playbook removed."); }));
    EXPECT_EQ(sent("DELETE", "/notes/pb-one").size(), 1);
    EXPECT_FALSE(page->editingId()) << "the removed entry's editor closes";
    EXPECT_EQ(page->notes()->state(), ResourceState::Empty);
    EXPECT_FALSE(page->filterHeader()->isVisibleTo(page));
    EXPECT_TRUE(shows("I haven't learned any playbooks yet"));

    auto *add = shown<KitButtonBase>("emptyPrimary");
    ASSERT_NE(add, nullptr);
    composer.setDraft("something else");
    add->press();
    EXPECT_EQ(composer.draft(), PlaybooksSetupPage::composerSeed());
    shown<KitButtonBase>("emptySecondary")->press();
    EXPECT_EQ(navigator.pushed, QStringList({ "/profile/playbooks/library" }));
}

TEST_F(PlaybooksSetupPageTest, AFailedRemovalKeepsTheEntry)
{
    auto *page = openLoaded();
    service->fault(fake::Host::Api, "DELETE", "/notes/pb-suppliers", { .status = 500 });
    detachTask(page->deleteEntry("pb-suppliers"), page, "removing in a test");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Could not remove the playbook. Try again."); }));
    EXPECT_EQ(ids(page->visibleEntries("retail")), QStringList({ "pb-suppliers" }));
}

TEST_F(PlaybooksSetupPageTest, AFailedLoadOffersRetryAndAnUnreadableNoteIsLeftOut)
{
    service->fault(fake::Host::Api, "GET", "/notes", { .status = 500 });
    auto *page = open(new PlaybooksSetupPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->notes()->state() == ResourceState::Error; }));
    EXPECT_FALSE(page->filterHeader()->isVisibleTo(page));
    EXPECT_TRUE(waitUntil([this] { return shows("Failed to load. Pull to retry."); }));

    QJsonObject broken = note("pb-broken", { "growth" });
    broken.remove("updatedAt");
    answerNotes({ broken, note("pb-good", { "growth" }) });
    page->notes()->retry();
    ASSERT_TRUE(waitUntil([page] { return page->notes()->state() == ResourceState::Ready; }));
    EXPECT_EQ(ids(page->visibleEntries("growth")), QStringList({ "pb-good" }));
}

TEST_F(PlaybooksSetupPageTest, AGoalsChangeReloadsWithoutPlaceholdersAndASubjectsChangeDoesNot)
{
    auto *page = openLoaded();
    EntityRefreshBus::instance().notifySubjectsChanged();
    EntityRefreshBus::instance().notifyGoalsChanged();
    EXPECT_TRUE(page->notes()->isRefreshing());
    EXPECT_EQ(page->notes()->state(), ResourceState::Ready);
    ASSERT_TRUE(waitUntil([page] { return !page->notes()->isRefreshing(); }));
    EXPECT_EQ(sent("GET", "/notes").size(), 2);

    page->searchField()->setText("x");
    auto *newPlaybook = shown<KitButtonBase>("newPlaybook");
    ASSERT_NE(newPlaybook, nullptr);
    newPlaybook->press();
    EXPECT_EQ(composer.draft(), PlaybooksSetupPage::composerSeed());
}

// As a user does it: a click on a closed section's header opens it, keys
// typed in the search narrow the sections, and F5 reads the list afresh
// with the placeholders shown until it answers, after a failure as well.
TEST_F(PlaybooksSetupPageTest, AClickOpensASectionTypingSearchesAndF5ReadsAfreshWithPlaceholders)
{
    auto *page = openLoaded();
    EXPECT_EQ(shown<QWidget>("playbookEntry:pb-voice"), nullptr);
    QWidget *restaurant = shown<QWidget>("playbookSection:restaurant");
    ASSERT_NE(restaurant, nullptr);
    QTest::mouseClick(restaurant->findChild<QWidget *>("sectionHeader"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return shown<QWidget>("playbookEntry:pb-voice") != nullptr; }));

    QTest::keyClicks(page->searchField()->lineEdit(), "review");
    EXPECT_EQ(page->frame()->shownKeys(), QStringList({ "section:growth" }));
    page->searchField()->lineEdit()->clear();

    const struct
    {
        const char *name;
        bool fails;
    } cases[] = { { "after the list", false }, { "after a failure", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype before = sent("GET", "/notes").size();
        if (c.fails) {
            service->fault(fake::Host::Api, "GET", "/notes", { .status = 500 });
            EntityRefreshBus::instance().notifyGoalsChanged();
            ASSERT_TRUE(waitUntil([this] { return shows("Failed to load. Pull to retry."); }))
                << "a failed quiet reload shows the failure";
            EXPECT_FALSE(page->filterHeader()->isVisibleTo(page));
            EXPECT_EQ(sent("GET", "/notes").size(), before + 1);
            service->clearFaults();
        }
        const qsizetype asked = sent("GET", "/notes").size();
        auto *area = page->frame()->findChild<QScrollArea *>();
        ASSERT_NE(area, nullptr);
        area->setFocus();
        QTest::keyClick(area, Qt::Key_F5);
        EXPECT_EQ(page->notes()->state(), ResourceState::Loading) << "the placeholders stand in meanwhile";
        ASSERT_TRUE(waitUntil([page] { return page->notes()->state() == ResourceState::Ready; }));
        EXPECT_EQ(sent("GET", "/notes").size(), asked + 1);
        EXPECT_TRUE(page->filterHeader()->isVisibleTo(page));
    }
}
