// The playbook library and the read page against the stand-in: the grid
// with its search and line-of-work filter, adding a playbook from a card or
// from its read page, and the read page's answer to the library.
#include "page_test_helpers.h"
#include "pages/playbooks/playbook_library_page.h"
#include "pages/playbooks/playbook_read_page.h"
#include "playbook_pages_fixture.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"

using namespace testsupport;

namespace {

class PlaybookLibraryTest : public PlaybookPagesTest
{
protected:
    // Returns once the library is Ready, so it does not suit a test whose first load fails. That
    // one opens the page itself.
    PlaybookLibraryPage *openLibrary()
    {
        auto *page = open(new PlaybookLibraryPage(context));
        EXPECT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
        return page;
    }

    static QStringList tags(const PlaybookLibraryPage::Entries &entries)
    {
        QStringList made;
        for (const PlaybookLibraryEntry &entry : entries)
            made.append(entry.tag);
        return made;
    }

    // Looks the card up on each call and gives null when none is shown. Tests call it again after
    // a change and do not keep the pointer, since cards may be rebuilt.
    QWidget *cardOf(const QString &tag) const { return shown<QWidget>("libraryCard:" + tag); }

    // Waits for the end of Loading and not for Ready, so that a page whose read failed is returned
    // as well and its error can be checked.
    PlaybookReadPage *openRead(const QString &tag, std::optional<PlaybookLibraryEntry> entry)
    {
        auto *page = open(new PlaybookReadPage(context, tag, std::move(entry)));
        EXPECT_TRUE(waitUntil([page] { return page->detail()->state() != ResourceState::Loading; }));
        return page;
    }
};

} // namespace

TEST_F(PlaybookLibraryTest, TheGridIsSearchedByTitleOrLineOfWorkAndFilteredByLineOfWork)
{
    auto *page = openLibrary();
    EXPECT_EQ(page->columns(), 2);
    EXPECT_TRUE(page->controls()->isVisibleTo(page));
    // The last item is the empty line of work of entries that have none. It appears as "Other" in
    // the labels below, where "All lines of work" is put in front, so six lines of work give seven
    // options.
    EXPECT_EQ(page->verticalOrder(), QStringList({ "restaurant", "retail", "growth", "real-estate", "poultry", "" }));
    QStringList labels;
    for (const ElegantPopupItem<QString> &option : page->filterOptions())
        labels.append(option.label);
    EXPECT_EQ(labels,
        QStringList({ "All lines of work", "Restaurant", "Retail", "Growth", "Real Estate", "Poultry", "Other" }));
    // An empty string is a real filter, meaning entries without a line of work. No filter at all
    // is nullopt, which the test sets before the searches; otherwise they would look through
    // general-inbox alone.
    page->setVerticalFilter(QString());
    EXPECT_EQ(page->verticalFilterLabel(), "Other");
    EXPECT_TRUE(page->filterOptions().last().selected);
    EXPECT_EQ(page->controls()->filterPills().at(0)->label(), "Other");
    EXPECT_EQ(tags(page->filteredEntries()), QStringList({ "general-inbox" }));

    struct Case
    {
        const char *query;
        QStringList tags;
    };
    const QList<Case> cases {
        { " ESTATE ", { "real-estate-viewings" } },
        // The raw word is searched: a space where it has a hyphen finds nothing.
        { "real estate", {} },
        { "restaurant", { "restaurant-reviews", "restaurant-footfall" } },
        { "egg", { "poultry-yield" } },
    };
    page->setVerticalFilter(std::nullopt);
    for (const Case &c : cases) {
        page->librarySearch()->setText(QString::fromUtf8(c.query));
        EXPECT_EQ(tags(page->filteredEntries()), c.tags) << c.query;
        // The frame shows either the grid or the no-match piece, never both, so one key is
        // expected each time.
        EXPECT_EQ(page->frame()->shownKeys(), QStringList({ c.tags.isEmpty() ? "noMatch" : "grid" })) << c.query;
    }
}

TEST_F(PlaybookLibraryTest, AddOnACardImportsItOnceWhileTheOtherAddsWait)
{
    auto *page = openLibrary();
    // This entry is already added when the library loads, so its card has the mark from the start.
    EXPECT_NE(cardOf("retail-returns")->findChild<QWidget *>("playbookAdded"), nullptr);
    auto *add = cardOf("restaurant-reviews")->findChild<TapArea *>("libraryAdd");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton);
    // Checked straight after the click, before a reply can arrive: the tag is set and the loader
    // shown as soon as the import begins.
    EXPECT_EQ(page->importingTag(), std::optional<QString>("restaurant-reviews"));
    EXPECT_NE(cardOf("restaurant-reviews")->findChild<CircularLoader *>(), nullptr);
    auto *other = cardOf("growth-weekly")->findChild<TapArea *>("libraryAdd");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->isEnabled());
    // Calls the page directly, past the disabled button, to show that the page itself refuses a
    // second import while one is running. The absence of a growth-weekly POST below confirms it.
    detachTask(page->importEntry("growth-weekly"), page, "a second add in a test");

    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added to your playbooks."); }));
    EXPECT_EQ(sent("POST", "/notes/library/restaurant-reviews/import").size(), 1);
    EXPECT_TRUE(sent("POST", "/notes/library/growth-weekly/import").isEmpty());
    EXPECT_NE(cardOf("restaurant-reviews")->findChild<QWidget *>("playbookAdded"), nullptr);
    EXPECT_TRUE(navigator.pushed.isEmpty()) << "adding does not open the card";
    EXPECT_TRUE(cardOf("growth-weekly")->findChild<TapArea *>("libraryAdd")->isEnabled());
}

TEST_F(PlaybookLibraryTest, AFailedAddLeavesTheCardAsItWas)
{
    auto *page = openLibrary();
    service->fault(fake::Host::Api, "POST", "/notes/library/growth-weekly/import", { .status = 500 });
    // The import is awaited, so by the next line the tag must be cleared again. Were it to stay
    // set, the adds on the other cards would remain blocked.
    await(page->importEntry("growth-weekly"));
    EXPECT_TRUE(notices.titles().contains("Couldn't add this playbook. Please try again."));
    EXPECT_FALSE(page->importingTag());
    EXPECT_NE(cardOf("growth-weekly")->findChild<TapArea *>("libraryAdd"), nullptr);
}

TEST_F(PlaybookLibraryTest, TheReadPageOpensWithTheEntryAndAnAddThereReloadsTheLibrary)
{
    auto *page = openLibrary();
    detachTask(page->openReadView("restaurant-footfall"), page, "reading in a test");
    EXPECT_EQ(navigator.pushed, QStringList({ "/profile/playbooks/library/restaurant-footfall" }));
    // Answering false means nothing was added, so the library is not read again. The events are
    // processed so that this first flow can finish before the second one starts.
    navigator.popWith(false);
    QCoreApplication::processEvents();
    detachTask(page->openReadView("restaurant-footfall"), page, "reading in a test");
    navigator.popWith(true);
    // One read from opening the page and one after the answer true make two. A reload after false
    // as well would have made three.
    ASSERT_TRUE(waitUntil([this] { return sent("GET", "/notes/library").size() == 2; }));
    ASSERT_TRUE(waitUntil([page] { return !page->resource()->isRefreshing(); }));
    EXPECT_EQ(page->resource()->state(), ResourceState::Ready);
}

TEST_F(PlaybookLibraryTest, AFailedLoadShowsTheErrorAndAPullBringsTheGrid)
{
    service->fault(fake::Host::Api, "GET", "/notes/library", { .status = 500 });
    // Opened without openLibrary, which would wait for a Ready that does not come here. The fault
    // serves one request, so the reload further down succeeds.
    auto *page = open(new PlaybookLibraryPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Error; }));
    EXPECT_FALSE(page->controls()->isVisibleTo(page));
    EXPECT_TRUE(waitUntil([this] { return shows("Could not load the playbook library. Tap to retry."); }));
    page->resource()->reload();
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    EXPECT_TRUE(page->controls()->isVisibleTo(page));
}

TEST_F(PlaybookLibraryTest, ReadingAnAddedEntryShowsAddedAndBackAnswersTrue)
{
    // The closing true marks the entry as already added. The page takes that from the entry it is
    // given, which is why the mark is there with no import in this test.
    PlaybookLibraryEntry entry { "retail-returns", "Returns and exchanges", "", "retail", true };
    // Gives the page a place to go back to, so back pops and hands its answer to the library. With
    // an empty stack it goes to the library's location instead, as the next test shows.
    navigator.stack.append("/profile/playbooks/library");
    auto *page = openRead("retail-returns", entry);
    EXPECT_EQ(page->detail()->state(), ResourceState::Ready);
    EXPECT_EQ(page->title(), "Returns and exchanges");
    EXPECT_EQ(page->verticalLabel(), "Retail");
    EXPECT_NE(shown<QWidget>("playbookAdded"), nullptr);
    EXPECT_EQ(shown<QWidget>("readAdd"), nullptr);
    // The content has chapters: the first one is open.
    EXPECT_NE(shown<QWidget>("playbookChapters"), nullptr);
    page->back();
    EXPECT_EQ(navigator.popResults, QVariantList { QVariant(true) });
}

TEST_F(PlaybookLibraryTest, ReadByItsPathAloneItAddsOnItsTagAndLeavesForTheLibrary)
{
    // Opened directly so that the title can be checked while the detail is still loading. Without
    // an entry the page has a general title until the answer brings the real one.
    auto *page = open(new PlaybookReadPage(context, "restaurant-footfall", std::nullopt));
    EXPECT_EQ(page->title(), "Playbook");
    ASSERT_TRUE(waitUntil([page] { return page->detail()->state() == ResourceState::Ready; }));
    EXPECT_EQ(page->title(), "Restaurant footfall");
    // The line of work comes with the library entry. Opened by tag alone the page has none, so it
    // reads "Other" although the library lists this playbook under a restaurant search.
    EXPECT_EQ(page->verticalLabel(), "Other");
    auto *add = shown<KitButtonBase>("readAdd");
    ASSERT_NE(add, nullptr);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    EXPECT_TRUE(page->isImporting());
    ASSERT_TRUE(waitUntil([page] { return page->isImported(); }));
    EXPECT_EQ(sent("POST", "/notes/library/restaurant-footfall/import").size(), 1);
    EXPECT_TRUE(notices.titles().contains("Added to your playbooks."));
    EXPECT_NE(shown<QWidget>("playbookAdded"), nullptr);
    page->back();
    EXPECT_EQ(navigator.locations, QStringList({ "/profile/playbooks/library" }));
}

TEST_F(PlaybookLibraryTest, AnUnknownPlaybookOffersRetryAndAFailedAddKeepsTheButton)
{
    auto *missing = openRead("no-such-playbook", std::nullopt);
    EXPECT_EQ(missing->detail()->state(), ResourceState::Error);
    EXPECT_EQ(
        shownLabelTexts(missing, "friendlyErrorTitle"), QStringList { "Couldn't load this playbook. Try again." });
    EXPECT_TRUE(shownLabelTexts(missing, "friendlyErrorMessage").isEmpty()) << "the one line alone";
    EXPECT_EQ(missing->title(), "Playbook");
    // Both pages would otherwise be children of the same window, and shown looks through all of
    // it.
    delete missing;

    service->fault(fake::Host::Api, "POST", "/notes/library/growth-weekly/import", { .status = 500 });
    auto *page = openRead("growth-weekly", std::nullopt);
    await(page->importPlaybook());
    EXPECT_FALSE(page->isImported());
    EXPECT_TRUE(notices.titles().contains("Couldn't add this playbook. Please try again."));
    EXPECT_NE(shown<KitButtonBase>("readAdd"), nullptr);
}
