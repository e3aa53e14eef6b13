// The address book pages over loopback against the stand-in: the contacts
// list searches after the pause and follows the user across its tabs; the
// contact page shows its sections, adds to lists and deletes; the form
// sends the special days as local calendar days, clears an emptied field on
// the server and counts a swapped special day as a change.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "live_objects.h"
#include "local_zone.h"
#include "manual_kit_timers.h"
#include "message_capture.h"
#include "page_test_helpers.h"
#include "pages/contacts/contact_detail_page.h"
#include "pages/contacts/contact_form_page.h"
#include "pages/contacts/contact_list_pages.h"
#include "pages/contacts/contact_rows.h"
#include "pages/contacts/contacts_page.h"
#include "recording_ui_seams.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "services/contacts/contact_list_service.h"
#include "services/contacts/contact_service.h"
#include "services/http/dio_client.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/pagination/pagination_footer.h"
#include "utils/detached_task.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPixmap>
#include <QPixmapCache>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Gives each test a fake service with the contacts routes, a shown window that also hosts the
// modals, and a context whose navigator and notices are recorders to be read afterwards. Two kinds
// of time are at work: the search pause and the long press are moved by hand with
// timers.advance(), while answers from the service arrive in real time and are polled for with
// waitUntil().
class ContactsPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // Must come before the routes are installed, since they go into the service made by the
        // base fixture.
        FakeServiceTest::SetUp();
        fake::installContactsRoutes(*service, 60);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
        // ModalHost is a shared instance, so each test points it at its own window before any
        // sheet can open.
        ModalHost::instance().setWindow(&window);
    }

    // Hands the page to the window, which deletes it at the end unless the test has deleted it
    // earlier. setParent() hides a widget, so show() is needed even though the window is already
    // visible. The same pointer comes back, so a page can be built and opened in one expression.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // The service records requests of any method under a path, so a PUT to a contact would
    // otherwise be counted with its reads. The list is a snapshot: a wait has to call this again
    // on each poll, and the tests read first() and last() as the oldest and newest read.
    QList<fake::Request> gets(const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == "GET")
                out.append(r);
        return out;
    }

    static void tap(QWidget *widget)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Sheets open from tasks that run on their own, so the widget is polled for, and the top modal
    // is looked up again on each try. Both the object name and the type W must match. On a timeout
    // the expectation fails and null comes back without ending the test, which is why callers that
    // go on to use the pointer often assert it first.
    template<typename W = KitButtonBase> static W *inModal(const QString &name)
    {
        W *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<W *>(name) : nullptr;
            return found != nullptr;
        })) << name.toStdString();
        return found;
    }

    // The text must match in full. isVisibleTo(root) leaves out labels that are hidden within the
    // root but still in the tree, and it doesn't need the root itself to be on screen.
    static bool shows(QWidget *root, const QString &text)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(root))
                return true;
        return false;
    }

    static QAction *action(QWidget *page, const char *name)
    {
        return page->findChild<QAction *>(QString::fromLatin1(name));
    }

    // The top bar's button of an action, as the user sees it.
    static QToolButton *topButton(QWidget *page, const char *action)
    {
        // Tool buttons without a default action are passed over before the action's name is read,
        // and a button hidden within the page doesn't count as one the user could press.
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action)
                && button->isVisibleTo(page))
                return button;
        return nullptr;
    }

    // A page without the table header gives an empty list, so a comparison fails with a readable
    // difference instead of a null access. The titles keep the order of the header's children.
    static QStringList columnTitles(QWidget *page)
    {
        QStringList titles;
        auto *header = page->findChild<QWidget *>("listTableHeader");
        if (header)
            for (ElegantLabel *title : header->findChildren<ElegantLabel *>("listColumnTitle"))
                titles.append(title->text());
        return titles;
    }

    // "l-1" with 24 more members: 26, two pages of 25.
    static QString listOfTwoPages()
    {
        // Adds c-g0 to c-g23 in one request. With the two members already there this makes 26, so
        // page 1 holds 25 and page 2 holds exactly one, which the paging tests rely on.
        QStringList more;
        for (int i = 0; i < 24; ++i)
            more.append(QStringLiteral("c-g%1").arg(i));
        ContactListService lists { DioClient::instance() };
        // Waiting for the answer means that a page opened afterwards already reads the longer
        // list.
        testsupport::await(lists.addContactsToListBulk("l-1", more));
        return QStringLiteral("l-1");
    }

    // Waits for the name field to exist, so callers can use the form's fields without checking for
    // null. The load is one read of the contact's own path, which a test that counts requests has
    // to allow for.
    ContactFormPage *loadedForm(const QString &id)
    {
        auto *page = open(new ContactFormPage(context, id));
        EXPECT_TRUE(waitUntil([page] { return page->form()->field("name") != nullptr; }));
        return page;
    }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Kept apart from the context, whose lambda calls this member each time it is asked. A test
    // can therefore replace the clock after the context has been made, as the New York test does.
    std::function<QDateTime()> clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); };
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [this] { return clock(); } };
    // Last: the pages go before the timers and seams they use.
    QWidget window;
};

} // namespace

// The proof lies in the number of reads: opening costs one per tab, typing that is taken back
// costs none, and a real search costs one more on each tab, including the one out of view.
TEST_F(ContactsPagesTest, TheListSearchesBothTabsAfterThePauseAndFiltersTheTabInView)
{
    auto *page = open(new ContactsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->people()->items().size() == ContactsPage::kPageSize; }));
    ASSERT_TRUE(waitUntil([page] { return !page->lists()->items().isEmpty(); }));
    EXPECT_EQ(gets("/contacts/combined").first().query.queryItemValue("limit"), "25");
    EXPECT_EQ(page->people()->items().first().name, "Mira Okafor");

    // Typed and taken back within the pause: nothing is asked.
    QLineEdit *search = page->people()->searchField()->lineEdit();
    QTest::keyClicks(search, "ta");
    timers.advance(200ms);
    search->clear();
    // 500 ms have now passed since the first key and the full pause since the clear. The field is
    // empty again, as it was at the last load, so there is nothing new to ask for.
    timers.advance(300ms);
    EXPECT_EQ(gets("/contacts/combined").size(), 1);

    // The spaces are there on purpose: the query is sent trimmed as "tara", while the other tab's
    // field mirrors the text exactly as it was typed.
    QTest::keyClicks(search, " tara ");
    timers.advance(300ms);
    ASSERT_TRUE(waitUntil([this] { return gets("/contacts/combined").size() == 2; }));
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("search"), "tara");
    // Tara Abara, Tara Brennan and Priya Natarajan.
    ASSERT_TRUE(waitUntil([page] { return page->people()->items().size() == 3; }));

    // The same search narrows the Lists tab at once, though it is not in view.
    ASSERT_TRUE(waitUntil([this] { return gets("/contact-lists/combined").size() == 2; }));
    EXPECT_EQ(gets("/contact-lists/combined").last().query.queryItemValue("search"), "tara");
    EXPECT_EQ(page->lists()->searchField()->lineEdit()->text(), " tara ");
    EXPECT_EQ(page->currentTab(), 0);

    // A row opens its contact.
    page->showTab(0);
    tap(page->people()->findChild<QWidget *>("listRow:c-g19"));
    // The row's object name carries the contact's id, and the route pushed has to end in the same
    // id.
    EXPECT_EQ(navigator.pushed, QStringList { "/contacts/c-g19" });
}

// A search's rows take the places of the rows shown before it, each then
// showing and opening its own contact, and a row filled again shows what a
// row built for its contact shows.
TEST_F(ContactsPagesTest, ASearchFillsTheRowsShownBeforeWithItsOwnContacts)
{
    auto *page = open(new ContactsPage(context));
    ListPage<Contact> *people = page->people();
    ASSERT_TRUE(waitUntil([people] { return people->items().size() == ContactsPage::kPageSize; }));
    // Keeps the widgets themselves, not their names. Comparing pointers after the search is what
    // tells a row that was filled again from a new one that looks the same.
    QList<QWidget *> before;
    for (const Contact &contact : people->items())
        before.append(people->findChild<QWidget *>("listRow:" + contact.id));
    // A missing row would put null in the list and make the later contains() check meaningless, so
    // it ends the test here.
    ASSERT_FALSE(before.contains(nullptr));
    QWidget *header = people->findChild<QWidget *>("listTableHeader");
    ASSERT_TRUE(header);

    QTest::keyClicks(people->searchField()->lineEdit(), "tara");
    timers.advance(300ms);
    ASSERT_TRUE(waitUntil([people] { return people->items().size() == 3; }));
    ASSERT_TRUE(waitUntil([people] { return people->findChild<QWidget *>("listRow:c-g43") != nullptr; }));
    EXPECT_EQ(people->findChild<QWidget *>("listTableHeader"), header) << "the table's header heads the new rows";
    EXPECT_TRUE(header->isVisibleTo(people));
    QStringList shownNames;
    for (const Contact &contact : people->items()) {
        QWidget *row = people->findChild<QWidget *>("listRow:" + contact.id);
        ASSERT_TRUE(row) << contact.id.toStdString();
        EXPECT_TRUE(row->isVisibleTo(people));
        EXPECT_TRUE(before.contains(row)) << "the row shown before is filled, not a new one built";
        EXPECT_TRUE(shows(row, contact.name)) << contact.name.toStdString();
        shownNames.append(contact.name);
    }
    // Priya Natarajan belongs here because "tara" also matches inside a word: Na-tara-jan.
    EXPECT_EQ(shownNames, (QStringList { "Priya Natarajan", "Tara Abara", "Tara Brennan" }));
    // The contacts the search dropped are gone from the page.
    EXPECT_FALSE(shows(people, "Mira Okafor"));
    // Filling a row has to rename it too. c-1 is not among the three results, so a widget still
    // carrying its name would be a leftover, and findChildren() reports hidden ones as well.
    for (QWidget *row : people->findChildren<QWidget *>())
        EXPECT_FALSE(row->objectName() == "listRow:c-1") << "no row is left under the old contact's name";

    // A click on a filled row opens the contact it shows now.
    QWidget *brennan = people->findChild<QWidget *>("listRow:c-g43");
    // This row showed another contact before the search or none of this name, so the click also
    // checks that its target was changed along with its words.
    QTest::mouseClick(brennan, Qt::LeftButton, {}, QPoint(20, brennan->height() / 2));
    EXPECT_EQ(navigator.pushed, QStringList { "/contacts/c-g43" });
}

// Reaches the same contact by two ways, a row built for `from` and then refilled with `to`, and a
// row built for `to` directly, and requires both to read alike. It needs no service and no window,
// so it is a plain test outside the fixture.
TEST(ContactRows, ARowFilledAgainShowsWhatARowBuiltForItsContactShows)
{
    const auto contact = [](const char *id, const QString &name, std::optional<QString> email,
                             std::optional<QString> phone, ContactType type) {
        Contact made;
        made.id = QString::fromLatin1(id);
        made.name = name;
        made.email = std::move(email);
        made.phone = std::move(phone);
        made.type = type;
        return made;
    };
    Contact full = contact("a", "Ann Lee", "ann@example.test", "7700 1", ContactType::PUBLIC);
    full.title = QStringLiteral("Chair");
    full.organization = QStringLiteral("Market Board");
    // The e-mail and phone are unset here, while the next contact has an e-mail that is set but
    // empty. Both forms of "no e-mail" are tried.
    const Contact bare = contact("b", "bo", std::nullopt, std::nullopt, ContactType::PRIVATE);
    const Contact marked = contact("c", "<b>Cy</b> & co", QString(), "7700 3", ContactType::PUBLIC);
    struct Case
    {
        const char *name;
        Contact from;
        Contact to;
    };
    // The first two cases go in opposite directions: emptying shows whether old values are
    // cleared, filling shows whether parts that the row did not need before appear.
    const Case cases[] = {
        { "a full row emptied", full, bare },
        { "an empty row filled", bare, full },
        { "markup in the name and an empty e-mail", full, marked },
        { "the same contact again", full, full },
    };
    // Every widget of the row as the user meets it: its words, its tooltip,
    // its colour and what it reads out.
    const auto look = [](QWidget *row) {
        // One line for each child widget, so the two lists also differ when a row has a widget too
        // many, or the same widgets in another order. Hidden widgets are listed too.
        QStringList seen;
        for (QWidget *widget : row->findChildren<QWidget *>()) {
            QString line = widget->objectName() + u'|' + widget->accessibleName() + u'|' + widget->toolTip();
            if (auto *label = qobject_cast<ElegantLabel *>(widget))
                line += u'|' + label->text() + u'|' + label->textColor().name(QColor::HexArgb);
            seen.append(line);
        }
        return seen;
    };
    for (const Case &c : cases) {
        const std::unique_ptr<QWidget> filled(contactrows::contactRow(c.from));
        // The result says whether the row could be taken over, so it is asserted before the looks
        // are compared.
        ASSERT_TRUE(contactrows::refillContactRow(filled.get(), c.to)) << c.name;
        const std::unique_ptr<QWidget> built(contactrows::contactRow(c.to));
        EXPECT_EQ(look(filled.get()), look(built.get())) << c.name;
    }
    ContactList list;
    list.name = QStringLiteral("Regulars");
    // A row built for a contact list has to be turned down with false, not filled with a contact's
    // values.
    const std::unique_ptr<QWidget> other(contactrows::listRow(list));
    EXPECT_FALSE(contactrows::refillContactRow(other.get(), full)) << "a list's row is not a contact's";
}

// The People tab shows one page at a time: a page number asks for that page
// and its rows replace the shown ones; a failed page is the error with Retry
// under a footer that still works; a search starts again at page 1.
TEST_F(ContactsPagesTest, ThePeopleAreShownAPageAtATimeAndASearchStartsAgainAtPageOne)
{
    auto *page = open(new ContactsPage(context));
    ListPage<Contact> *people = page->people();
    ASSERT_TRUE(waitUntil([people] { return people->items().size() == ContactsPage::kPageSize; }));
    const QString firstOfPage1 = people->items().first().id;
    ASSERT_TRUE(waitUntil([people] { return people->pageFooter() != nullptr; }));
    // Three pages of 25 mean that there are between 51 and 75 contacts, so the third page is the
    // last one.
    EXPECT_EQ(people->pageFooter()->labels(), (QStringList { "Prev", "1", "2", "3", "Next" }));
    EXPECT_TRUE(people->pageFooter()->isButtonSelected("1"));
    EXPECT_FALSE(people->pageFooter()->isButtonEnabled("Prev"));

    QTest::mouseClick(people->pageFooter()->button("2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return gets("/contacts/combined").size() == 2; }));
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("page"), "2");
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("limit"), "25");
    ASSERT_TRUE(waitUntil([people] { return people->items().size() == ContactsPage::kPageSize; }));
    EXPECT_NE(people->items().first().id, firstOfPage1) << "page 2 replaces the rows, never appends";
    EXPECT_TRUE(people->pageFooter()->isButtonSelected("2"));

    // The last page fails: the error with Retry, and the footer still there.
    service->fault(fake::Host::Api, "GET", "/contacts/combined",
        fake::Fault { 500, R"({"status":"error","message":"The address book is resting"})" });
    // The fault answers a single read. This click to page 3 uses it up, so Retry further down gets
    // a normal answer.
    QTest::mouseClick(people->pageFooter()->button("Next"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([people] { return people->findChild<FriendlyErrorView *>() != nullptr; }));
    ASSERT_TRUE(people->pageFooter());
    EXPECT_TRUE(people->pageFooter()->isVisibleTo(people));
    // Page 2 was the page shown before the failure; its button must work again so that the user
    // can go back instead of retrying.
    EXPECT_TRUE(people->pageFooter()->isButtonEnabled("2"));
    QTest::mouseClick(people->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([people] { return !people->items().isEmpty(); }));
    // Retry asks for the page that failed, 3, and neither for the first page nor for the one shown
    // before.
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("page"), "3");
    EXPECT_TRUE(people->pageFooter()->isButtonSelected("3"));
    EXPECT_FALSE(people->pageFooter()->isButtonEnabled("Next"));

    // A search goes back to page 1.
    const int before = int(gets("/contacts/combined").size());
    QTest::keyClicks(people->searchField()->lineEdit(), "tara");
    timers.advance(300ms);
    ASSERT_TRUE(waitUntil([this, before] { return gets("/contacts/combined").size() == before + 1; }));
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("page"), "1");
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("search"), "tara");
    ASSERT_TRUE(waitUntil([people] { return people->items().size() == 3; }));
    // Three results fit on one page of 25, so the footer is removed and the getter gives null.
    // Code that holds on to the footer across a search must expect this.
    EXPECT_EQ(people->pageFooter(), nullptr) << "one page shows no footer";
}

// Both tabs are tables under their column titles; "Filter" opens "Filter
// Options", whose choice narrows only the tab in view; F5 reads both tabs
// again.
TEST_F(ContactsPagesTest, TheTabsAreTablesAndTheFilterSheetNarrowsTheTabInView)
{
    // Compact, so the top bar with its actions is the page's own.
    window.resize(700, 860);
    auto *page = open(new ContactsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->people()->items().size() == ContactsPage::kPageSize; }));
    ASSERT_TRUE(waitUntil([page] { return !page->lists()->items().isEmpty(); }));
    EXPECT_EQ(columnTitles(page->people()), QStringList({ "Name", "Title / Organization", "Email", "Phone" }));
    EXPECT_EQ(columnTitles(page->lists()), QStringList({ "Name", "Description", "Members" }));

    // A click on "Lists" in the bar the People tab shows.
    auto *bar = page->people()->findChild<ElegantSegmentedControlBase *>("contactsTabs");
    ASSERT_TRUE(bar && bar->isVisible());
    // segmentRect() is in the bar's own coordinates, and index 1 is Lists. Clicking its centre
    // goes through the control's own hit testing, which a call to showTab() would skip.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->segmentRect(1).center().toPoint());
    ASSERT_EQ(page->currentTab(), 1);
    ASSERT_TRUE(page->lists()->isVisible());
    EXPECT_FALSE(page->people()->isVisible());
    // Each tab has its own bar and its own actions, so the button is looked up within the Lists
    // tab. One found through the whole page could belong to the hidden tab.
    QToolButton *filter = topButton(page->lists(), "filterAction");
    ASSERT_TRUE(filter);
    QTest::mouseClick(filter, Qt::LeftButton);
    // The second click follows at once, without a wait for the first sheet, so the guard against a
    // second one has to hold while the first is still opening.
    QTest::mouseClick(filter, Qt::LeftButton);
    auto *publicOnly = inModal<ElegantCard>("filterPublic");
    ASSERT_TRUE(publicOnly);
    EXPECT_EQ(ModalHost::instance().openModals().size(), 1) << "one sheet at a time";
    EXPECT_TRUE(shows(ModalHost::instance().topModal(), "Filter Options"));
    QTest::mouseClick(publicOnly, Qt::LeftButton, {}, QPoint(10, 10));
    // The choice changes the path that is read, from /contact-lists/combined to
    // /contact-lists/public, and paging starts again at 1.
    ASSERT_TRUE(waitUntil([this] { return gets("/contact-lists/public").size() == 1; }));
    EXPECT_EQ(gets("/contact-lists/public").first().query.queryItemValue("page"), "1");
    // Filters are kept by tab index: 1 now holds PUBLIC, while 0 still holds the empty string,
    // which stands for no filter.
    EXPECT_EQ(page->filterOf(1), "PUBLIC");
    EXPECT_EQ(page->filterOf(0), "") << "the People tab keeps its filter";

    // F5 reads both tabs again, each with its own filter: the People tab
    // all contacts, as before. Left on the Lists tab's bar goes back.
    QTest::keyClick(page->lists()->findChild<ElegantSegmentedControlBase *>("contactsTabs"), Qt::Key_Left);
    ASSERT_EQ(page->currentTab(), 0);
    ASSERT_TRUE(page->people()->isVisible());
    // Taken just before the key press, so the wait below asks for exactly one more read.
    const qsizetype people = gets("/contacts/combined").size();
    QTest::keyClick(page->people()->frame()->scaffold()->findChild<QScrollArea *>(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return gets("/contacts/combined").size() == people + 1; }));
    ASSERT_TRUE(waitUntil([this] { return gets("/contact-lists/public").size() == 2; }));
    // Checked after both reads have arrived. If the Lists filter had leaked into the People tab,
    // its refresh would have gone to this path.
    EXPECT_TRUE(gets("/contacts/public").isEmpty());
}

TEST_F(ContactsPagesTest, AFailedListIsNoEmptyListAndTheCreateSheetOpensOnce)
{
    // Set before the page is opened, because opening it starts the load that has to fail.
    service->fault(fake::Host::Api, "GET", "/contacts/combined",
        fake::Fault { 500, R"({"status":"error","message":"The address book is resting"})" });
    auto *page = open(new ContactsPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->people()->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(page->people()->items().isEmpty());
    EXPECT_FALSE(shows(page->people(), "No contacts yet")) << "a failed load is never the empty state";
    QTest::mouseClick(page->people()->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->people()->items().size() == ContactsPage::kPageSize; }));

    // Two presses open one sheet; the phone import never reaches the server.
    detachTask(page->showCreateOptions(), page, "test");
    // Neither task is awaited: that would wait for an answer to the sheet, which the test gives
    // further down. detachTask() starts them and lets the test go on.
    detachTask(page->showCreateOptions(), page, "test");
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().size() == 1; }));
    // Counts requests on any path, so the check after the notice would show the import reaching
    // the service at whatever address.
    const int before = service->requests().size();
    auto *import = inModal<ElegantCard>("importFromPhone");
    ASSERT_TRUE(import);
    QTest::mouseClick(import, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Not available on desktop"); }));
    EXPECT_EQ(service->requests().size(), before);
    EXPECT_TRUE(navigator.pushed.isEmpty());
}

// A tab that fails to read writes its own line to the debug log; the other
// tab reads on as usual.
TEST_F(ContactsPagesTest, ATabThatFailsToReadWritesItsOwnDebugLine)
{
    // Each row names the path that fails, the line it must write and the line that must stay out
    // of the log. The two rows swap the roles of the tabs.
    const struct
    {
        const char *path;
        const char *line;
        const char *other;
    } cases[] = {
        { "/contacts/combined", "Error loading contacts: ", "Error loading contact lists: " },
        { "/contact-lists/combined", "Error loading contact lists: ", "Error loading contacts: " },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // Made anew in each round, so a line from the round before can't satisfy this one.
        testsupport::MessageCapture log;
        service->fault(fake::Host::Api, "GET", QString::fromLatin1(c.path), fake::Fault { .status = 500 });
        auto *page = open(new ContactsPage(context));
        ASSERT_TRUE(waitUntil([&] { return log.anyStartsWith(QString::fromLatin1(c.line)); }));
        // A tab has settled when it has rows or shows its error. The check that the other line is
        // missing means something only once both tabs have finished reading.
        const auto settled = [](const ListPageBase *tab, bool loaded) {
            return loaded || tab->findChild<FriendlyErrorView *>() != nullptr;
        };
        ASSERT_TRUE(waitUntil([&] {
            return settled(page->people(), !page->people()->items().isEmpty())
                && settled(page->lists(), !page->lists()->items().isEmpty());
        }));
        EXPECT_FALSE(log.anyStartsWith(QString::fromLatin1(c.other)));
        // The window would otherwise keep this page alive while the next round opens its own.
        delete page;
    }
}

TEST_F(ContactsPagesTest, TheContactPageShowsItsSectionsAndAddsOnlyTheNewLists)
{
    auto *page = open(new ContactDetailPage(context, "c-1"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("contactHeader") != nullptr; }));
    EXPECT_EQ(page->findChild<QWidget *>("contactInitials")->accessibleName(), "MO");
    EXPECT_TRUE(shows(page, "Buyer at Fresh Fields Co-op"));
    EXPECT_TRUE(shows(page, "+44 7700 900123")) << "the WhatsApp number with its country code";
    EXPECT_TRUE(shows(page, "June 14"));
    // The remove control for l-1 shows that the contact is already in that list, which the picker
    // below depends on.
    ASSERT_TRUE(page->findChild<QWidget *>("removeFromList:l-1"));

    // Already in "Suppliers": ticking another list adds the contact to it alone.
    detachTask(page->addToLists(), page, "test");
    auto *already = inModal<ElegantCheckBox>("pickList:l-1");
    ASSERT_TRUE(already);
    EXPECT_TRUE(already->isChecked());
    auto *confirm = inModal<PrimaryButton>("addToListsConfirm");
    // The tick on l-1 is not counted, since the contact is in that list already. With no new list
    // picked the number is left off, but the label keeps its trailing space.
    EXPECT_EQ(confirm->text(), "Add ");
    auto *partners = inModal<ElegantCheckBox>("pickList:l-2");
    partners->press();
    EXPECT_EQ(confirm->text(), "Add (1)");
    // This unticks l-1. The sheet only adds, so the count stays at 1 and the list keeps the
    // contact.
    already->press();
    EXPECT_EQ(confirm->text(), "Add (1)") << "unticking an added list removes nothing";
    confirm->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added to 1 list"); }));
    const QList<fake::Request> added = service->requests(fake::Host::Api, "/contact-lists/l-2/members");
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().json().toObject().value("contactId").toString(), "c-1");
    // Sending l-1 again would add a contact to a list that it never left, so the request must name
    // the newly ticked list alone.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contact-lists/l-1/members").isEmpty());
    // The page reloads by itself after the add; the new remove control is the sign that it did.
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("removeFromList:l-2") != nullptr; }));

    // F5 reads the contact again.
    const qsizetype reads = gets("/contacts/c-1").size();
    QTest::keyClick(page->frame()->scaffold()->findChild<QScrollArea *>(), Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return gets("/contacts/c-1").size() == reads + 1; }));

    // A social profile labelled LinkedIn shows the platform's own icon.
    auto *social = open(new ContactDetailPage(context, "c-g6"));
    ASSERT_TRUE(waitUntil([social] { return social->findChild<QWidget *>("contactWebSocial") != nullptr; }));
    auto *icon = social->findChild<QWidget *>("contactWebSocial")->findChild<QWidget *>("providerIcon");
    ASSERT_TRUE(icon);
    // The accessible name holds the asset's path, so the test can tell which icon was chosen
    // without comparing pixels.
    EXPECT_EQ(icon->accessibleName(), "assets/icons/linkedin.svg");
}

TEST_F(ContactsPagesTest, AContactPageLeavesNothingBehindOnceItIsGone)
{
    // One full life of a page: opened, loaded and deleted, with pending clean-up settled. An
    // assertion that fails in here leaves the lambda, not the test.
    const auto visit = [this] {
        auto *page = open(new ContactDetailPage(context, "c-1"));
        ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("contactInfo") != nullptr; }));
        delete page;
        testsupport::LiveObjects::settle();
    };
    // The first visit makes what the process keeps for every page after it;
    // Qt's pixmap cache, made on first use, may come with a later paint.
    QPixmap unused;
    QPixmapCache::find(QStringLiteral("any"), &unused);
    visit();
    // Starts counting after the first visit, so what is made once and kept on purpose is not taken
    // for a leak. From here on, the second visit has to bring the count back to zero.
    testsupport::LiveObjects live;
    visit();
    // Settling is part of the poll because some objects may go a little later than the page. If
    // the count never reaches zero, the message names the classes that remain.
    ASSERT_TRUE(waitUntil([&live] {
        testsupport::LiveObjects::settle();
        return live.count() == 0;
    })) << live.classes().join(QStringLiteral(", ")).toStdString();
}

TEST_F(ContactsPagesTest, AContactThatFailedToLoadOffersRetryAndADeleteIsAskedFirst)
{
    service->fault(fake::Host::Api, "GET", "/contacts/c-2", fake::Fault { 500, R"({"message":"Try later"})" });
    auto *page = open(new ContactDetailPage(context, "c-2"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "Failed to load contact");
    // A failed load must not leave a header without data next to the error.
    EXPECT_FALSE(page->findChild<QWidget *>("contactHeader"));
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("contactHeader") != nullptr; }));

    // One entry is enough to show whether the page went back: a successful delete empties the
    // stack, a failed one leaves it at size 1.
    navigator.stack = { "/contacts" };
    // This fault also answers once. The first confirmed delete gets 409, and the second, further
    // down, goes through.
    service->fault(fake::Host::Api, "DELETE", "/contacts/c-2", fake::Fault { 409, R"({"message":"In use"})" });
    detachTask(page->confirmDelete(), page, "test");
    auto *agree = inModal("dialogConfirm");
    ASSERT_TRUE(agree);
    agree->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to delete"); }));
    EXPECT_EQ(navigator.stack.size(), 1) << "a failed delete keeps the page";

    detachTask(page->confirmDelete(), page, "test");
    // inModal() waits for the dialog of this second question, as the first one was closed by its
    // answer.
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Contact deleted"); }));
    EXPECT_TRUE(navigator.stack.isEmpty());
}

TEST_F(ContactsPagesTest, ANewContactSendsItsSpecialDayAsTheLocalCalendarDay)
{
    // New York is five hours behind UTC on this date, so 23:30 on 5 March is 04:30 on 6 March in
    // UTC. A date that took a detour through UTC would be sent as 2026-03-06.
    testsupport::LocalZone zone("America/New_York");
    // Half past eleven at night in New York is already the next day in UTC.
    clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(23, 30)); };
    auto *page = open(new ContactFormPage(context, std::nullopt));
    ASSERT_TRUE(waitUntil([page] { return page->form()->field("name") != nullptr; }));
    page->form()->field("name")->setText("Rosa Quintero");
    page->form()->field("description")->setText("Ward 4 chair");
    detachTask(page->addSpecialDay(), page, "test");
    auto *date = inModal<ElegantLabel>("specialDayDate");
    ASSERT_TRUE(date);
    EXPECT_EQ(date->text(), "March 5, 2026");
    // Confirmed without touching the sheet, so its starting values are used: the label Birthday
    // and today's date by the test's clock.
    inModal("confirmSpecialDay")->press();
    ASSERT_TRUE(waitUntil([page] { return page->specialDays().size() == 1; }));
    EXPECT_FALSE(page->form()->canLeave()) << "a special day alone is worth asking about";

    page->findChild<PrimaryButton *>("saveContactButton")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Contact created"); }));
    const QList<fake::Request> posts = service->requests(fake::Host::Api, "/contacts");
    ASSERT_EQ(posts.size(), 1);
    const QJsonObject body = posts.first().json().toObject();
    // Matched against the raw body, which pins the date as a plain day with no time or zone after
    // it.
    EXPECT_TRUE(posts.first().body.contains(R"("specialDays":[{"label":"Birthday","date":"2026-03-05"}])"))
        << posts.first().body.toStdString();
    // A new contact leaves out an e-mail that was never filled in. An edit differs: there an
    // emptied e-mail is sent as an empty string.
    EXPECT_FALSE(body.contains("email"));
    EXPECT_EQ(body.value("type").toString(), "PUBLIC");
    ASSERT_TRUE(waitUntil([this] { return navigator.locations == QStringList { "/contacts" }; }));
}

TEST_F(ContactsPagesTest, TheSpecialDaySheetShowsEveryControlInsideItselfAtAnyWindowWidth)
{
    // The window's default width and a narrow one: at either, the user
    // reaches every kind and the date button with the mouse.
    for (const QSize size : { QSize(1280, 860), QSize(480, 700) }) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        auto *page = open(new ContactFormPage(context, std::nullopt));
        ASSERT_TRUE(waitUntil([page] { return page->form()->field("name") != nullptr; }));
        // The sheet is opened by clicking the button, not by calling addSpecialDay(), since the
        // test is about what can be reached with the mouse.
        auto *add = page->findChild<TextActionButton *>("addSpecialDayButton");
        ASSERT_TRUE(add);
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        auto *types = inModal<QWidget>("specialDayType");
        ASSERT_TRUE(types);
        ModalOverlay *overlay = ModalHost::instance().topModal();
        QWidget *sheet = overlay->findChild<QWidget *>("addSpecialDaySheet");
        ASSERT_TRUE(sheet);
        // A widget can exist before it is laid out. Without a width its position would say nothing
        // about where the user sees it.
        ASSERT_TRUE(waitUntil([types] { return types->width() > 0; }));
        // What the sheet can show: its panel, within the window.
        const QRect panel = overlay->panelGeometry().intersected(QRect(QPoint(0, 0), overlay->size()));
        // Turns the control's corner into overlay coordinates and requires the whole rectangle to
        // lie in the visible panel. In the window 480 wide, a control running from x = 400 to 500
        // fails although most of it can be seen.
        const auto inside = [&](QWidget *control) {
            const QRect shown(control->mapTo(overlay, QPoint(0, 0)), control->size());
            return panel.contains(shown);
        };
        EXPECT_TRUE(inside(types)) << types->width() << " wide in a sheet of " << panel.width();
        const QList<proposal_fields::ChoiceChip *> chips = types->findChildren<proposal_fields::ChoiceChip *>();
        // The number is asserted first, because the loop below would pass without checking
        // anything if no chip were found.
        ASSERT_EQ(chips.size(), 4);
        for (proposal_fields::ChoiceChip *chip : chips)
            EXPECT_TRUE(inside(chip)) << chip->label().toStdString();
        EXPECT_TRUE(inside(inModal("pickSpecialDayDate")));
        EXPECT_TRUE(inside(inModal("confirmSpecialDay")));

        // "Other" is a click away and brings its name field, inside too.
        proposal_fields::ChoiceChip *other = chips.last();
        ASSERT_EQ(other->label(), "Other");
        QTest::mouseClick(other, Qt::LeftButton, {}, other->rect().center());
        auto *custom = inModal<QWidget>("customDayName");
        // The field appears as a result of the click, so it is measured only once it is visible
        // and has a width.
        ASSERT_TRUE(waitUntil([custom] { return custom->isVisible() && custom->width() > 0; }));
        EXPECT_TRUE(inside(custom));
        ModalHost::instance().topModal()->requestClose();
        // The sheet must be gone before the next round, or inModal() could find the old sheet's
        // controls instead of the new ones.
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
        delete page;
    }
}

TEST_F(ContactsPagesTest, AnEditClearsWhatTheUserEmptiedAndRefusesBadInputWithoutSending)
{
    auto *page = loadedForm("c-3");
    FormPage *form = page->form();
    EXPECT_TRUE(form->canLeave());
    // The address has no dot after the @, and the name on the next line is blank. Both are wrong
    // at once, so this shows that the form refuses to send, not which field stopped it.
    form->field("email")->setText("anya@northgate");
    form->field("name")->setText("   ");
    page->findChild<PrimaryButton *>("saveContactButton")->press();
    EXPECT_FALSE(form->isSubmitting());
    // Counts any method on this path. One request is the read that filled the form, so no PUT has
    // gone out.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contacts/c-3").size() == 1) << "only the load";

    navigator.stack = { "/contacts/c-3" };
    form->field("name")->setText("Anya Petrova");
    form->field("email")->clear();
    // Splitting at the commas gives " vip ", "" and " caterer ". Trimming them and dropping the
    // empty part leaves "vip" and "caterer", in the order typed.
    form->field("tags")->setText(" vip ,, caterer ");
    page->findChild<PrimaryButton *>("saveContactButton")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Contact updated"); }));
    // The load is recorded under the same path, so the update is the last request there, and its
    // method is checked before its body is read.
    const fake::Request put = service->requests(fake::Host::Api, "/contacts/c-3").last();
    ASSERT_EQ(put.method, "PUT");
    const QJsonObject body = put.json().toObject();
    ASSERT_TRUE(body.contains("email")) << "left out, the server would keep the old address";
    EXPECT_EQ(body.value("email").toString(), "");
    EXPECT_EQ(body.value("tags").toArray(), (QJsonArray { "vip", "caterer" }));
    ASSERT_TRUE(waitUntil([this] { return navigator.popResults.size() == 1; }));
    // The form closes with true as its result, so the page beneath can tell a saved edit from one
    // that was given up.
    EXPECT_EQ(navigator.popResults.first(), QVariant(true));

    // The server now holds the empty address.
    ContactService contacts { DioClient::instance() };
    const Contact stored = testsupport::await(contacts.getContact("c-3"));
    // An unset e-mail would read "gone" here, so the check tells an address stored as empty from
    // one that is missing.
    EXPECT_EQ(stored.email.value_or("gone"), "");
}

TEST_F(ContactsPagesTest, ASwappedSpecialDayIsAChangeAndAFailedUpdateKeepsTheForm)
{
    auto *page = loadedForm("c-4");
    ASSERT_EQ(page->specialDays().size(), 1);
    // Takes away the one day that the contact came with. The form now differs from what was
    // loaded, so leaving has to be asked about.
    page->removeSpecialDay(0);
    EXPECT_FALSE(page->form()->canLeave());
    detachTask(page->addSpecialDay(), page, "test");
    // Adds the day the sheet starts with, so there is one special day before and after. A form
    // that compared only the numbers, 1 and 1, would let the user leave and lose the swap.
    inModal("confirmSpecialDay")->press();
    ASSERT_TRUE(waitUntil([page] { return page->specialDays().size() == 1; }));
    EXPECT_FALSE(page->form()->canLeave()) << "the same count of special days, but not the same days";

    service->fault(fake::Host::Api, "PUT", "/contacts/c-4",
        fake::Fault { 409, R"({"status":"error","message":"Someone else changed this contact"})" });
    page->findChild<PrimaryButton *>("saveContactButton")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to update contact"); }));
    // The toast carries the message from the server's body, not a sentence of the page's own.
    EXPECT_EQ(notices.toasts.last().message.value_or(""), "Someone else changed this contact");
    EXPECT_FALSE(notices.titles().contains("Contact updated"));
    // The sheet's date is a local day, so the expected one is converted as well; the check then
    // holds in whatever zone the tests run.
    EXPECT_EQ(page->specialDays().first().date, clock().toLocalTime().date());
    EXPECT_FALSE(page->form()->canLeave());
    // The form must not close after a failed update, since the user's changes exist nowhere else.
    EXPECT_TRUE(navigator.popResults.isEmpty());
}

TEST_F(ContactsPagesTest, AListShowsEachMemberOnceAndAddsAndRemovesMembers)
{
    // A page that names Mira twice.
    service->route(fake::Host::Api, "GET", "/contact-lists/l-1/members", [](const fake::Request &r) {
        if (!r.query.queryItemValue("search").isEmpty())
            return fake::Response::pass();
        // Builds one membership, which has an id of its own besides the contact's. m1 and m3
        // differ as memberships but name the same contact, so duplicates have to be found by
        // contact id: three items become two members.
        auto member = [](const char *id, const char *contact, const char *name) {
            return QJsonObject { { "id", id }, { "contactListId", "l-1" }, { "contactId", contact },
                { "contact",
                    QJsonObject {
                        { "id", contact }, { "name", name }, { "description", "d" }, { "type", "PUBLIC" } } } };
        };
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items",
                                  QJsonArray { member("m1", "c-1", "Mira Okafor"),
                                      member("m2", "c-5", "Priya Natarajan"), member("m3", "c-1", "Mira Okafor") } },
                    { "pagination", QJsonObject { { "page", 1 }, { "totalPages", 1 }, { "hasNext", false } } } } } });
    });
    auto *page = open(new ContactListDetailPage(context, "l-1"));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 2; }));
    ASSERT_TRUE(page->list());
    EXPECT_EQ(page->list()->name, "Suppliers");
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("listName") != nullptr; }));
    EXPECT_EQ(page->findChild<ElegantLabel *>("listName")->text(), "Suppliers");

    // Two contacts picked in the sheet are sent together.
    detachTask(page->addMembers(), page, "test");
    auto *confirm = inModal<PrimaryButton>("addMembersConfirm");
    ASSERT_TRUE(confirm);
    EXPECT_FALSE(confirm->isEnabled()) << "nothing to add before a tick";
    // The sheet fills in after it opens, so each box is waited for by its contact's id. The ids
    // are sent in the order in which they were ticked.
    inModal<ElegantCheckBox>("pickContact:c-2")->press();
    inModal<ElegantCheckBox>("pickContact:c-g3")->press();
    EXPECT_EQ(confirm->text(), "Add (2)");
    confirm->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added 2 members"); }));
    // Several contacts go in one request to the bulk path, not in one request for each.
    const QList<fake::Request> bulk = service->requests(fake::Host::Api, "/contact-lists/l-1/members/bulk");
    ASSERT_EQ(bulk.size(), 1);
    EXPECT_EQ(bulk.first().json().toObject().value("contactIds").toArray(), (QJsonArray { "c-2", "c-g3" }));

    // One member off at once, without asking, on the rows drawn by the
    // reload after the add (the rows before it are retired as it lands).
    ASSERT_TRUE(waitUntil([&] {
        // The first read came with the opening, the second with the reload after the add. The
        // route gives the same answer each time, so two items alone would not show that the reload
        // has landed; the number of reads does.
        return service->requests(fake::Host::Api, "/contact-lists/l-1/members").size() == 2
            && page->items().size() == 2;
    }));
    // Delivers what the reload has posted, so the button looked up next belongs to the new rows.
    QCoreApplication::sendPostedEvents();
    TextActionButton *remove = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (remove = page->findChild<TextActionButton *>("removeMember:c-5")) != nullptr; }));
    remove->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Removed"); }));
    // The path ends in the contact's id, c-5, and not in the membership's id, m2.
    EXPECT_EQ(service->requests(fake::Host::Api, "/contact-lists/l-1/members/c-5").size(), 1);
}

// The add-members sheet shows the answer of its newest load: the address
// book read when it opened answers after the search typed since.
TEST_F(ContactsPagesTest, TheAddMembersSheetKeepsTheNewestLoadWhenTheOlderAnswersLast)
{
    auto *page = open(new ContactListDetailPage(context, "l-1"));
    ASSERT_TRUE(waitUntil([page] { return page->list().has_value(); }));
    // Only the sheet's first read is held back; the search after it is not.
    service->fault(fake::Host::Api, "GET", "/contacts/combined", fake::Fault { .delayMs = 1000 });
    // The sheet's first read, now delayed by a second, starts here. The search typed below
    // overtakes it, which sets up the late answer.
    detachTask(page->addMembers(), page, "test");
    auto *sheet = inModal<QWidget>("addMembersSheet");
    ASSERT_TRUE(sheet);
    // The first read must have reached the service before the search is typed, or the search could
    // be the one that takes the delay.
    ASSERT_TRUE(waitUntil([this] { return gets("/contacts/combined").size() == 1; }));
    auto *search = sheet->findChild<PageSearchField *>();
    ASSERT_TRUE(search);
    QTest::keyClicks(search->lineEdit(), "tara");
    timers.advance(300ms);
    // Reads the boxes now in the sheet. Retired ones are deleted first so they don't count, and
    // the names are sorted so that only the choice of contacts matters, not their order.
    const auto picked = [sheet] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList names;
        for (ElegantCheckBox *box : sheet->findChildren<ElegantCheckBox *>())
            names.append(box->objectName());
        names.sort();
        return names;
    };
    ASSERT_TRUE(waitUntil([&] { return !picked().isEmpty(); }));
    // The answer to the search, kept before the older one arrives.
    const QStringList found = picked();
    EXPECT_EQ(gets("/contacts/combined").last().query.queryItemValue("search"), "tara");
    // Two replies sent means that the delayed one has left the service too. Comparing earlier
    // would prove nothing.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/contacts/combined") == 2; }));
    // A read the test sends after that answer went out comes back after the
    // sheet has had it.
    testsupport::await(
        ContactService(DioClient::instance()).getCombinedContacts(PaginationParams { 1, 25 }, QStringLiteral("tara")));
    // The same names as before show that the late answer for the whole address book was dropped.
    EXPECT_EQ(picked().join(u',').toStdString(), found.join(u',').toStdString());
    // Unfiltered, the first page would fill the sheet with far more names, so a small number
    // confirms that the search result is the one on show.
    EXPECT_LT(found.size(), 10) << found.join(u',').toStdString();
}

// Members come 25 a page under page numbers; removing the only member of
// the last page shows the page before it, with the new member count.
TEST_F(ContactsPagesTest, MembersComeAPageAtATimeAndAnEmptiedLastPageShowsThePageBefore)
{
    auto *page = open(new ContactListDetailPage(context, listOfTwoPages()));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == ContactsPage::kPageSize; }));
    ASSERT_TRUE(waitUntil([page] { return page->pageFooter() != nullptr; }));
    EXPECT_EQ(page->pageFooter()->labels(), (QStringList { "Prev", "1", "2", "Next" }));

    QTest::mouseClick(page->pageFooter()->button("2"), Qt::LeftButton);
    // 26 members less the 25 on page 1 leave one here.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    const QString last = page->items().first().contactId;
    EXPECT_EQ(
        service->requests(fake::Host::Api, "/contact-lists/l-1/members").last().query.queryItemValue("page"), "2");

    TextActionButton *remove = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (remove = page->findChild<TextActionButton *>("removeMember:" + last)) != nullptr; }));
    // Removing this member leaves 25, exactly one page, so page 2 no longer exists. The page has
    // to step back and read page 1 instead of showing an empty table.
    remove->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Removed"); }));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == ContactsPage::kPageSize; }));
    EXPECT_EQ(
        service->requests(fake::Host::Api, "/contact-lists/l-1/members").last().query.queryItemValue("page"), "1");
    EXPECT_EQ(page->pageFooter(), nullptr) << "one page left";
    ASSERT_TRUE(page->list());
    // The number in the list's own record has to follow the removal too, from 26 to 25.
    EXPECT_EQ(page->list()->memberCount, 25);
}

// A further page of members that fails says so in a toast with the
// friendly sentence; a list whose first read fails shows its failure card
// and no such toast.
TEST_F(ContactsPagesTest, AFailedFurtherPageOfMembersIsToldInAToast)
{
    auto *page = open(new ContactListDetailPage(context, listOfTwoPages()));
    ASSERT_TRUE(waitUntil([page] { return page->pageFooter() != nullptr; }));
    // Set after the first page has loaded, so the failure meets the read of page 2.
    service->fault(fake::Host::Api, "GET", "/contact-lists/l-1/members",
        fake::Fault { 500, R"({"status":"error","message":"The members are resting"})" });
    QTest::mouseClick(page->pageFooter()->button("2"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to load members"); }));
    EXPECT_EQ(notices.toasts.last().variant, ToastVariant::Error);
    // The friendly sentence, never the raw failure.
    const std::optional<QString> message = notices.toasts.last().message;
    ASSERT_TRUE(message.has_value());
    EXPECT_FALSE(message->isEmpty());
    EXPECT_FALSE(message->contains("HTTP 500"));
    // Deleted before the second half, so that the page opened next is the one the remaining checks
    // are about.
    delete page;

    // The recorder keeps the toasts of the first half, and the last check would find the old title
    // without this.
    notices.toasts.clear();
    service->fault(fake::Host::Api, "GET", "/contact-lists/l-1/members", fake::Fault { 500, {} });
    page = open(new ContactListDetailPage(context, QStringLiteral("l-1")));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    // Checked once the error card is up: a first read that fails is told in the page, so a toast
    // would tell it twice.
    EXPECT_FALSE(notices.titles().contains("Failed to load members"));
}

// Selecting members: "Select all" picks the page shown, the picks stay
// when another page shows, and "Remove selected" sends every pick; the
// members table has its column titles.
TEST_F(ContactsPagesTest, ASelectionOfMembersKeepsItsPicksAcrossPages)
{
    // Narrow, as in the filter test, so the selection's buttons are in the page's own top bar,
    // where topButton() looks for them.
    window.resize(700, 860);
    auto *page = open(new ContactListDetailPage(context, listOfTwoPages()));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == ContactsPage::kPageSize; }));
    EXPECT_EQ(columnTitles(page), QStringList({ "Name", "Title / Organization", "Email", "Phone" }));
    ASSERT_TRUE(waitUntil([page] { return page->pageFooter() != nullptr; }));

    // A long press through the window starts selecting.
    const QString first = ContactListDetailPage::memberContactId(page->items().first());
    auto *row = page->findChild<QWidget *>("listRow:" + first);
    ASSERT_TRUE(row);
    // The timer is moved between press and release: held for 500 ms, the press starts selecting.
    // tap(), which doesn't move the timer, stays a plain click.
    QTest::mousePress(row, Qt::LeftButton, {}, QPoint(10, 10));
    timers.advance(500ms);
    QTest::mouseRelease(row, Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_TRUE(page->isSelecting());
    for (TextActionButton *remove : page->findChildren<TextActionButton *>())
        EXPECT_FALSE(remove->objectName().startsWith("removeMember:") && remove->isVisibleTo(page))
            << "no row offers its own removal while selecting";
    ASSERT_TRUE(topButton(page, "listSelectAll"));
    QTest::mouseClick(topButton(page, "listSelectAll"), Qt::LeftButton);
    // Counts the 25 members of the page in view, not the 26 of the whole list.
    EXPECT_EQ(page->selectedIds().size(), ContactsPage::kPageSize);

    QTest::mouseClick(page->pageFooter()->button("2"), Qt::LeftButton);
    // Items and rows are waited for separately here, as the new page's items may be in place
    // before the row that shows them.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    EXPECT_EQ(page->selectedIds().size(), ContactsPage::kPageSize) << "the picks of page 1 stay";
    const QString last = ContactListDetailPage::memberContactId(page->items().first());
    QWidget *lastRow = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (lastRow = page->findChild<QWidget *>("listRow:" + last)) != nullptr; }));
    // While selecting, a tap picks the row. Together with the picks from page 1 this makes 26, so
    // the selection has to be kept by id and not by the rows on screen.
    tap(lastRow);
    ASSERT_EQ(page->selectedIds().size(), ContactsPage::kPageSize + 1);

    // Clearing ends the selecting mode and drops the picks from both pages, including those out of
    // view.
    QTest::mouseClick(topButton(page, "listClearSelection"), Qt::LeftButton);
    EXPECT_FALSE(page->isSelecting());
    EXPECT_TRUE(page->selectedIds().isEmpty());
}

// The add-members sheet: its spinner while the address book loads, "No
// matching people" for a search that finds no one, its own words.
TEST_F(ContactsPagesTest, TheAddMembersSheetShowsItsLoadingAndWhenNoOneMatches)
{
    auto *page = open(new ContactListDetailPage(context, "l-1"));
    ASSERT_TRUE(waitUntil([page] { return page->list().has_value(); }));
    // The read is held open until the test releases it, so the spinner can be seen without relying
    // on a short delay.
    service->fault(fake::Host::Api, "GET", "/contacts/combined", fake::Fault { .hold = true });
    detachTask(page->addMembers(), page, "test");
    auto *sheet = inModal<QWidget>("addMembersSheet");
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(shows(ModalHost::instance().topModal(), "Add members"));
    ASSERT_TRUE(waitUntil([sheet] { return sheet->findChild<QWidget *>("pickerLoading") != nullptr; }));
    auto *search = sheet->findChild<PageSearchField *>();
    ASSERT_TRUE(search);
    EXPECT_EQ(search->lineEdit()->placeholderText(), "Search people…");
    // Releasing too early would find nothing to let go, and the read would then be held for good.
    // The test waits until it has reached the service.
    ASSERT_TRUE(waitUntil([this] { return gets("/contacts/combined").size() == 1; }));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([sheet] { return !sheet->findChildren<ElegantCheckBox *>().isEmpty(); }));

    // Letters that match none of the contacts, to get an answer that is empty but not failed.
    QTest::keyClicks(search->lineEdit(), "zzqx");
    timers.advance(300ms);
    // Shown once the layout has taken it in.
    ASSERT_TRUE(waitUntil([sheet] { return shows(sheet, "No matching people"); }));
    // A spinner may stay in the tree after loading, so what is checked is that none can be seen,
    // not that none exists.
    for (QWidget *spinner : sheet->findChildren<QWidget *>("pickerLoading"))
        EXPECT_FALSE(spinner->isVisibleTo(sheet)) << "the spinner gives way to the answer";
}

TEST_F(ContactsPagesTest, AListThatCannotBeReadIsNoEmptyListAndADeletionIsAskedFirst)
{
    service->fault(fake::Host::Api, "GET", "/contact-lists/l-2", fake::Fault { 404, R"({"message":"Not found"})" });
    auto *page = open(new ContactListDetailPage(context, "l-2"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "Failed to load list");
    EXPECT_FALSE(shows(page, "No members yet"));
    // The list itself is read first, and a failure there stops the page before it asks for
    // members.
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contact-lists/l-2/members").isEmpty());
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));

    navigator.stack = { "/contacts" };
    detachTask(page->deleteList(), page, "test");
    inModal("dialogCancel")->press();
    // The cancelled dialog has to be gone before the question is asked again; otherwise the next
    // lookup could press a button in the old one.
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
    detachTask(page->deleteList(), page, "test");
    inModal("dialogConfirm")->press();
    ASSERT_TRUE(waitUntil([this] { return navigator.stack.isEmpty(); }));
    // Reads of the list are recorded under the same path, so the deletes are picked out by method.
    // One in all shows that Cancel sent nothing and that Confirm sent a single request.
    int deletes = 0;
    for (const fake::Request &r : service->requests(fake::Host::Api, "/contact-lists/l-2"))
        deletes += r.method == "DELETE";
    EXPECT_EQ(deletes, 1);
}

// Cancel and Escape on the address book's destructive questions send
// nothing, checked once anything the answer sent has reached the stand-in.
TEST_F(ContactsPagesTest, CancelOrEscapeOnADestructiveQuestionSendsNothing)
{
    using Opener = std::function<QWidget *()>;
    // Each opener waits for the control that its question needs. It uses EXPECT because ASSERT
    // contains a bare return, which a lambda with a return value doesn't allow.
    const Opener contact = [this]() -> QWidget * {
        auto *page = open(new ContactDetailPage(context, "c-1"));
        EXPECT_TRUE(waitUntil([page] { return page->findChild<QWidget *>("removeFromList:l-1") != nullptr; }));
        return page;
    };
    const Opener list = [this]() -> QWidget * {
        auto *page = open(new ContactListDetailPage(context, "l-1"));
        EXPECT_TRUE(waitUntil([page] { return page->list().has_value() && !page->items().isEmpty(); }));
        return page;
    };
    // Each row holds the question's title, how to open its page, how to ask, and the path on which
    // no change may be sent.
    const struct
    {
        const char *question;
        Opener open;
        std::function<void(QWidget *)> ask;
        QString path;
    } cases[] = {
        { "Delete Contact?", contact, [](QWidget *page) { action(page, "deleteContactAction")->trigger(); },
            "/contacts/c-1" },
        { "Remove from List", contact,
            [](QWidget *page) {
                auto *remove = page->findChild<QWidget *>("removeFromList:l-1");
                QTest::mouseClick(remove, Qt::LeftButton, {}, remove->rect().center());
            },
            "/contact-lists/l-1" },
        { "Delete List?", list, [](QWidget *page) { action(page, "deleteListAction")->trigger(); },
            "/contact-lists/l-1" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.question);
        // Each question is asked twice, on a new page each time, so Escape is not tried on a page
        // that has already been refused once.
        for (const testsupport::Refusal how : { testsupport::Refusal::cancel, testsupport::Refusal::escape }) {
            SCOPED_TRACE(testsupport::refusalName(how));
            // Deletes the page at the end of each round. The window is its parent, but a child
            // that is destroyed first removes itself from it, so it isn't deleted twice.
            const std::unique_ptr<QWidget> page(c.open());
            c.ask(page.get());
            // Waits for this question by its title, so that the refusal goes to the right dialog.
            ASSERT_TRUE(waitUntil([&c] {
                ModalOverlay *top = ModalHost::instance().topModal();
                return top && shows(top, QString::fromUtf8(c.question));
            }));
            testsupport::refuseTopQuestion(how);
            ASSERT_TRUE(waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
            // A request sent by mistake could still be on its way when the dialog closes. Nothing
            // sent can be claimed only after this wait.
            testsupport::afterTheAnswerLanded(*service);
            // Compared as text, so a failure prints the requests that went out.
            EXPECT_EQ(testsupport::requestLines(testsupport::changesSent(*service, c.path)), "");
        }
    }
}

TEST_F(ContactsPagesTest, ANewListSendsTrimmedTagsAsPrivateAndABlankNameNothing)
{
    auto *page = open(new NewContactListPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->form()->field("name") != nullptr; }));
    // Three spaces count as no name, so the form is not sent.
    page->form()->field("name")->setText("   ");
    page->findChild<PrimaryButton *>("saveListButton")->press();
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contact-lists").isEmpty());

    service->fault(fake::Host::Api, "POST", "/contact-lists",
        fake::Fault { 500, R"({"status":"error","message":"Lists are read-only today"})" });
    page->form()->field("name")->setText(" Ward 4 ");
    page->form()->field("description")->setText("   ");
    page->form()->field("tags")->setText(" ward , ,north,");
    // Each field, once in use, hints at what goes in it.
    for (const auto &[key, hint] :
        { std::pair { "name", "Enter list name" }, std::pair { "description", "What is this list for?" },
            std::pair { "tags", "supporter, region, segment" } }) {
        ElegantTextField *field = page->form()->field(QLatin1String(key));
        // A field has either a one-line or a multi-line editor, so the hint is read from whichever
        // it has.
        EXPECT_EQ(field->lineEdit() ? field->lineEdit()->placeholderText() : field->textEdit()->placeholderText(),
            QLatin1String(hint))
            << key;
    }
    page->findChild<PrimaryButton *>("saveListButton")->press();
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to create list"); }));
    // The text comes back with its spaces: trimming is done for the request and doesn't change
    // what the user sees in the field.
    EXPECT_EQ(page->form()->field("name")->text(), " Ward 4 ") << "the form keeps what was typed";

    // The same form is sent again without typing anything, and the fault has been used up, so this
    // one succeeds.
    page->findChild<PrimaryButton *>("saveListButton")->press();
    ASSERT_TRUE(waitUntil([this] { return navigator.locations == QStringList { "/contacts" }; }));
    const QList<fake::Request> posts = service->requests(fake::Host::Api, "/contact-lists");
    // The first request is the failed one and the second the retry, which is why the body is read
    // from the last.
    ASSERT_EQ(posts.size(), 2);
    const QJsonObject body = posts.last().json().toObject();
    EXPECT_EQ(body.value("type").toString(), "PRIVATE");
    EXPECT_EQ(body.value("name").toString(), "Ward 4");
    // The description held only spaces, so after trimming nothing is left and the key is not sent
    // at all.
    EXPECT_FALSE(body.contains("description"));
    // " ward , ,north," splits into four parts, of which the second and the last are empty once
    // trimmed; "ward" and "north" remain.
    EXPECT_EQ(body.value("tags").toArray(), (QJsonArray { "ward", "north" }));
}

TEST_F(ContactsPagesTest, TheContactAndTheListTellTheAssistantWhatTheyShowOnTheirOwnRoutes)
{
    ActiveScreenContext holder;
    // Put into the context before the page is built from it, so that the page has a holder to
    // register with.
    context.screenContext = &holder;
    auto *page = open(new ContactDetailPage(context, "c-1"));
    // The record must be loaded and the page's builder registered before a snapshot can be asked
    // for.
    ASSERT_TRUE(waitUntil([&holder, page] { return page->record() != nullptr && holder.hasBuilder(); }));
    EXPECT_FALSE(holder.snapshotForRoute("/contacts/c-2")) << "only on the contact's own route";
    const std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/contacts/c-1");
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "contacts.detail");
    EXPECT_EQ(snapshot->targetEntityId, "c-1");
    EXPECT_EQ(snapshot->modules[0].title, "This contact");
    const QJsonObject envelope = snapshot->modules[0].envelope;
    EXPECT_EQ(envelope.value("name"), "Mira Okafor");
    EXPECT_EQ(envelope.value("type"), "PRIVATE");
    EXPECT_EQ(envelope.value("organization"), "Fresh Fields Co-op");
    EXPECT_EQ(envelope.value("tags"), QJsonArray { "supplier" });

    // Blank channels and no tags are left out.
    Contact bare;
    // The e-mail is two spaces and the phone is set but empty; neither may appear. No type is
    // given, so PUBLIC in the expected object is the default of a new contact.
    bare.id = "c-9";
    bare.name = "Ines";
    bare.email = "  ";
    bare.phone = QString();
    EXPECT_EQ(ContactDetailPage::serialize(bare),
        (QJsonObject { { "id", "c-9" }, { "name", "Ines" }, { "type", "PUBLIC" } }));

    auto *list = open(new ContactListDetailPage(context, "l-1"));
    // The contact page is still open, so the test waits until the list page owns the holder and
    // not merely until some builder is there.
    ASSERT_TRUE(waitUntil([&holder, list] { return list->list().has_value() && holder.isOwner(list); }));
    const std::optional<ScreenSnapshot> listSnapshot = holder.snapshotForRoute("/contact-lists/l-1");
    ASSERT_TRUE(listSnapshot);
    EXPECT_EQ(listSnapshot->source, "contact_lists.detail");
    EXPECT_EQ(listSnapshot->modules[0].title, "This contact list");
    // The whole object is compared, so a key added to or dropped from the list's description for
    // the assistant fails here.
    EXPECT_EQ(listSnapshot->modules[0].envelope,
        (QJsonObject { { "id", "l-1" }, { "name", "Suppliers" }, { "type", "PRIVATE" }, { "memberCount", 2 },
            { "description", "Everyone we buy from" }, { "tags", QJsonArray { "ops" } } }));
    ContactList blank;
    blank.id = "l-3";
    blank.name = "Empty";
    // A description of one space is treated like none, and the empty tag list is left out rather
    // than sent as an empty array.
    blank.description = " ";
    EXPECT_FALSE(ContactListDetailPage::serialize(blank).contains("description"));
    EXPECT_FALSE(ContactListDetailPage::serialize(blank).contains("tags"));
}
