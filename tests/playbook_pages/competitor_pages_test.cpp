// The competitor pages against the stand-in: the list with its search,
// removal and add dialog, and one competitor's detail with its activity.
#include "kit/recording_url_opener.h"
#include "page_test_helpers.h"
#include "pages/competitors/add_competitor_dialog.h"
#include "pages/competitors/competitor_detail_page.h"
#include "pages/competitors/competitor_pieces.h"
#include "pages/competitors/competitors_page.h"
#include "playbook_pages_fixture.h"
#include "services/http/dio_client.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/select_chip.h"
#include "theme/ui/tap_area.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QLineEdit>

using namespace testsupport;

namespace {

// Sets just the three fields given, so displayName and label keep their defaults. Tests that need
// those two fill them in on the returned copy.
CompetitorAccount account(const QString &id, const QString &platform, const QString &handle)
{
    CompetitorAccount made;
    made.id = id;
    made.platform = platform;
    made.platformHandle = handle;
    return made;
}

// The title keeps the platform exactly as spelled by the caller ("instagram" gives "instagram
// post"), so a filtered list can be checked by title even when two items differ only in the case
// of their platform.
CompetitorActivityItem item(const QString &platform)
{
    CompetitorActivityItem made;
    made.title = platform + " post";
    made.platform = platform;
    return made;
}

class CompetitorPagesTest : public PlaybookPagesTest
{
protected:
    // Opens the list inside the fixture's window and returns once the first read has ended,
    // whether it succeeded or failed; a caller that cares which must check hasFailed(). The width
    // is set before show() so that column counts can be checked against it. Replies to be faulted
    // or rerouted must be set up before this call.
    CompetitorsPage *openList(int width = 1280)
    {
        auto *page = new CompetitorsPage(context);
        page->setParent(&window);
        page->resize(width, 900);
        page->show();
        // EXPECT and not ASSERT, because a fatal gtest assertion returns without a value and
        // cannot be used in a function that returns a pointer.
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }

    // Like openList(), this returns after a failed read too: an id the service does not know
    // yields a page with error() set and no detail.
    CompetitorDetailPage *openDetail(const QString &id)
    {
        auto *page = open(new CompetitorDetailPage(context, id));
        EXPECT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        return page;
    }

    // Starts the page's own add flow and hands back the real dialog it puts on the modal host. The
    // result is null if the dialog does not appear in time, so callers assert on it before use.
    AddCompetitorDialog *openDialog(CompetitorsPage *page)
    {
        // add() is a coroutine that stays suspended until the dialog is answered. It is detached
        // here, since waiting for it would block before the test could touch the dialog.
        detachTask(page->add(), page, "adding in a test");
        AddCompetitorDialog *dialog = nullptr;
        // The result of the wait is dropped because dialog already tells it: each poll writes the
        // pointer again, and it stays null if no poll succeeded.
        waitUntil([&] {
            QWidget *top = ModalHost::instance().topModal();
            dialog = top ? top->findChild<AddCompetitorDialog *>() : nullptr;
            return dialog != nullptr;
        });
        return dialog;
    }

    // Reduces persons to their names in list order, so that one comparison covers who is there,
    // how often and in what order.
    static QStringList names(const QList<CompetitorPerson> &persons)
    {
        QStringList made;
        for (const CompetitorPerson &person : persons)
            made.append(person.name);
        return made;
    }

    // Finds the first label with this object name that is not hidden within root.
    // isVisibleTo(root) leaves aside whether root itself is on screen. No match gives a null
    // string, which Qt compares equal to "", so an expected empty text would not prove that the
    // label exists.
    static QString labelText(QWidget *root, const char *name)
    {
        for (auto *label : root->findChildren<ElegantLabel *>(QString::fromLatin1(name)))
            if (label->isVisibleTo(root))
                return label->text();
        return {};
    }

    // A member of the fixture, so it exists before the test body opens a page and outlives that
    // body. Tests read the addresses that a clicked account row asked to open from its opened
    // list.
    RecordingUrlOpener opener;
};

// Tables for the free functions shared by the competitor pages. No page is opened, so a failure
// here points at a rule and not at layout or loading.
TEST_F(CompetitorPagesTest, TheSharedWordsFollowTheirRules)
{
    using namespace competitorpieces;
    const struct
    {
        // The first and last words count and the middle ones are skipped: "  ana   de sousa "
        // splits into ana, de and sousa and gives "AS". A single word gives one letter, and a name
        // with no words gives "?".
        QString name, initials;
    } people[]
        = { { "Maya Ortiz Rival", "MR" }, { "maya", "M" }, { "", "?" }, { "   ", "?" }, { "  ana   de sousa ", "AS" } };
    for (const auto &c : people)
        EXPECT_EQ(initials(c.name), c.initials) << c.name.toStdString();

    const struct
    {
        // One leading "company/" or "in/" is dropped, not a chain of them: "in/company/x" loses
        // "in/" and keeps "company/x".
        QString handle, shown;
    } handles[] = { { "company/harbour-bakery", "harbour-bakery" }, { "in/maya-rival", "maya-rival" },
        { "in/company/x", "company/x" }, { "harbourbakes", "harbourbakes" } };
    for (const auto &c : handles)
        EXPECT_EQ(displayHandle(c.handle), c.shown) << c.handle.toStdString();

    EXPECT_EQ(channels(1), "1 channel");
    EXPECT_EQ(channels(3), "3 channels");

    // A fixed moment in UTC keeps the expected texts independent of the clock and time zone of the
    // machine running the test.
    const QDateTime now(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC);
    const struct
    {
        // Values sit on both sides of the unit changes: 59 seconds is still "just now" and 60 is
        // "1m ago"; 3599 seconds divides down to 59 minutes. 28 days is 28 / 7 = 4 weeks, while 35
        // days is already 35 / 30 = 1 month. A time slightly in the future also reads "just now".
        // Months go on counting without turning into years, so the epoch, 20517 days before now,
        // gives "683mo ago".
        QDateTime at;
        QString text;
    } times[] = { { now.addSecs(59), "just now" }, { now.addSecs(-59), "just now" }, { now.addSecs(-60), "1m ago" },
        { now.addSecs(-3599), "59m ago" }, { now.addSecs(-3600 * 23), "23h ago" }, { now.addDays(-6), "6d ago" },
        { now.addDays(-28), "4w ago" }, { now.addDays(-35), "1mo ago" },
        { QDateTime::fromMSecsSinceEpoch(0, Qt::UTC),
            QString::number(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC).daysTo(now) / 30) + "mo ago" } };
    for (const auto &c : times)
        EXPECT_EQ(relativeTime(c.at, now), c.text) << c.at.toString(Qt::ISODate).toStdString();

    const struct
    {
        // Hours are rounded to the nearest day, with halves going up: 36 / 24 = 1.5 gives 2 and 12
        // / 24 = 0.5 gives 1, while 11 hours falls to 0.
        qint64 hours, days;
    } windows[] = { { 720, 30 }, { 36, 2 }, { 24, 1 }, { 12, 1 }, { 11, 0 } };
    for (const auto &c : windows)
        EXPECT_EQ(windowDays(c.hours), c.days) << c.hours;

    const struct
    {
        // The lowercase "new_news" shows that case is ignored, and an empty source falls back to
        // the general word "Post".
        QString source, label;
    } sources[] = { { "NEW_TWEET", "Tweet" }, { "new_news", "News mention" }, { "NEW_YOUTUBE_VIDEO", "YouTube video" },
        { "NEW_POST", "Post" }, { "", "Post" } };
    for (const auto &c : sources)
        EXPECT_EQ(sourceLabel(c.source), c.label) << c.source.toStdString();

    const struct
    {
        // An empty url means that the account has no profile to open: a platform without profile
        // links here (FACEBOOK, NEWS), an empty handle, or a handle that is a path step such as
        // "..". The LinkedIn handle keeps its "company/" because that is part of the address.
        CompetitorAccount account;
        std::optional<QString> url;
    } profiles[] = {
        { account("a", "REDDIT", "fornoazul"), "https://www.reddit.com/user/fornoazul" },
        { account("b", "linkedin", "company/mercado-novo"), "https://www.linkedin.com/company/mercado-novo" },
        { account("c", "YOUTUBE", "tascatv"), "https://www.youtube.com/@tascatv" },
        { account("d", "FACEBOOK", "mercadonovo"), std::nullopt },
        { account("e", "NEWS", "paper"), std::nullopt },
        { account("f", "TWITTER", ""), std::nullopt },
        // A handle cannot add a query or leave its path.
        { account("g", "TWITTER", "a?b#c"), "https://x.com/a%3Fb%23c" },
        { account("h", "INSTAGRAM", ".."), std::nullopt },
    };
    for (const auto &c : profiles) {
        // Both sides are compared as optionals, so an address where none is expected fails just as
        // a wrong one does. FullyEncoded keeps the escapes in the text; without it the check on
        // "%3F" and "%23" would depend on how Qt chooses to display them.
        const std::optional<QUrl> url = profileUrl(c.account);
        EXPECT_EQ(url ? std::optional<QString>(url->toString(QUrl::FullyEncoded)) : std::nullopt, c.url)
            << c.account.platformHandle.toStdString();
    }
    // TWITTER is shown as "X", while Mastodon keeps its own name as label. The accent lookup
    // accepts lowercase "tiktok".
    EXPECT_EQ(platformLabel("TWITTER"), "X");
    EXPECT_EQ(platformLabel("Mastodon"), "Mastodon");
    EXPECT_EQ(platformAccent("tiktok"), QColor("#010101"));
    EXPECT_EQ(platformAccent("Mastodon"), QColor("#0078D4"));
}

// Checks normalizeHandle() directly, platform by platform, without opening the dialog.
TEST_F(CompetitorPagesTest, APastedAddressLeavesOnlyTheHandle)
{
    // Takes the platform from the dialog's own list, so the cases run with the rules that the
    // dialog really uses. It returns a copy, which stays valid after the loop over platforms() has
    // ended.
    const auto spec = [](const char *platform) {
        for (const AddCompetitorDialog::Platform &made : AddCompetitorDialog::platforms())
            if (made.platform == QLatin1String(platform))
                return made;
        return AddCompetitorDialog::Platform {};
    };
    const struct
    {
        // Scheme, host, query, fragment, a leading "@" and a trailing slash go, whatever the case
        // of the host, but the handle keeps its own case ("HarbourBakes"). LinkedIn handles keep
        // "in/" or "company/", since that tells a person from a company. "in/" becomes "in"
        // because just the closing slash is removed from it.
        const char *platform;
        QString text, handle;
    } cases[] = {
        { "TWITTER", "@", "" },
        { "TWITTER", "https://x.com/harbourbakes?s=20", "harbourbakes" },
        { "TWITTER", "HTTPS://WWW.TWITTER.COM/HarbourBakes/", "HarbourBakes" },
        { "TWITTER", "http://twitter.com/harbourbakes#top", "harbourbakes" },
        { "TWITTER", "  @harbourbakes  ", "harbourbakes" },
        { "YOUTUBE", "https://www.youtube.com/channel/UC123", "UC123" },
        { "YOUTUBE", "https://youtube.com/@harbourbakestv", "harbourbakestv" },
        { "YOUTUBE", "https://www.youtube.com/c/harbourbakes", "harbourbakes" },
        { "TIKTOK", "https://www.tiktok.com/@harbour.bakes?lang=en", "harbour.bakes" },
        { "LINKEDIN", "https://www.linkedin.com/in/maya-rival/", "in/maya-rival" },
        { "LINKEDIN", "linkedin.com/company/harbour-bakery", "company/harbour-bakery" },
        { "LINKEDIN", "in/", "in" },
        { "INSTAGRAM", "https://instagram.com/harbour.bakery/?hl=en", "harbour.bakery" },
        // Another platform's address is not this one's to strip.
        { "INSTAGRAM", "https://x.com/harbourbakes", "https://x.com/harbourbakes" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(AddCompetitorDialog::normalizeHandle(spec(c.platform), c.text), c.handle)
            << c.platform << " " << c.text.toStdString();
}

TEST_F(CompetitorPagesTest, TheSearchKeepsWhoMatchesAnyOfTheirWords)
{
    // The two persons are built so that a word can be found in one place alone: "brunch" is only
    // in an account's label, "food hall" only in an account's displayName, and "mercado-novo" only
    // in a handle.
    CompetitorPerson labelled;
    labelled.name = "Tasca";
    CompetitorAccount ig = account("1", "INSTAGRAM", "tascadocais");
    ig.label = "Same brunch crowd";
    labelled.accounts = { ig };
    CompetitorPerson named;
    named.name = "Mercado";
    CompetitorAccount li = account("2", "LINKEDIN", "company/mercado-novo");
    li.displayName = "Food Hall";
    named.accounts = { li };
    const QList<CompetitorPerson> persons { labelled, named };
    const struct
    {
        // The query is trimmed and compared without case, so " BRUNCH " finds "Same brunch crowd".
        // A blank query keeps everyone, and "a", which matches both, leaves them in their given
        // order.
        QString query;
        QStringList names;
    } cases[] = { { "", { "Tasca", "Mercado" } }, { "   ", { "Tasca", "Mercado" } }, { " BRUNCH ", { "Tasca" } },
        { "food hall", { "Mercado" } }, { "mercado-novo", { "Mercado" } }, { "a", { "Tasca", "Mercado" } },
        { "nobody", {} } };
    for (const auto &c : cases)
        EXPECT_EQ(names(CompetitorsPage::matching(persons, c.query)), c.names) << c.query.toStdString();

    // The same rule on the page: with no match, "noMatch" takes the place of the grid while the
    // toolbar stays, so the user can still change the text that emptied the list.
    CompetitorsPage *page = openList();
    EXPECT_EQ(names(page->persons()), QStringList({ "Tasca do Cais", "Mercado Novo Food Hall", "Forno Azul" }));
    EXPECT_EQ(page->frame()->shownKeys(), QStringList({ "toolbar", "grid" }));
    page->search()->setText("nobody at all");
    EXPECT_EQ(page->frame()->shownKeys(), QStringList({ "toolbar", "noMatch" }));
    EXPECT_TRUE(shows("Nothing matches your search."));
    EXPECT_NE(shown<QWidget>("competitorControls"), nullptr);
}

// Typed into the toolbar key by key, the search narrows the cards as it
// goes and keeps its field (and focus); a read after an added channel shows
// the spinner without the toolbar, then the toolbar again with the same text
// applied to the new list.
TEST_F(CompetitorPagesTest, TheSearchKeepsItsTextAcrossReads)
{
    CompetitorsPage *page = openList();
    PageSearchField *search = page->search();
    ASSERT_NE(search, nullptr);
    // Key events have to go to the inner QLineEdit, which is the widget that edits text; the
    // search field around it is only its container.
    auto *field = search->findChild<QLineEdit *>();
    ASSERT_NE(field, nullptr);
    field->setFocus();
    QTest::keyClicks(field, "forno");
    EXPECT_EQ(page->search(), search) << "the toolbar is not built again while typing";
    EXPECT_EQ(names(page->displayedPersons()), QStringList({ "Forno Azul" }));
    EXPECT_NE(shown<QWidget>("competitorCard:cu-forno"), nullptr);
    EXPECT_EQ(shown<QWidget>("competitorCard:cu-tasca"), nullptr);

    // Set after the opening read has finished, so it catches the next one. The reply is held back
    // until releaseHeld(), which leaves the loading state standing long enough to be checked.
    service->fault(fake::Host::Api, "GET", "/competitors", fake::Fault { .hold = true });
    // Stands in for the dialog and answers at once that a channel was added, which is the answer
    // that makes add() read the list again.
    page->setShowAddDialog([]() -> QCoro::Task<std::optional<bool>> { co_return true; });
    detachTask(page->add(), page, "adding in a test");
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    EXPECT_TRUE(page->isLoading());
    EXPECT_NE(shown<CircularLoader>(QString()), nullptr);
    EXPECT_EQ(shown<QWidget>("competitorControls"), nullptr);
    EXPECT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    // The toolbar was gone during the read, so the field is asked for again here. The search
    // pointer taken earlier must not be used after that point.
    ASSERT_NE(page->search(), nullptr);
    EXPECT_EQ(page->search()->text(), "forno");
    EXPECT_EQ(page->frame()->shownKeys(), QStringList({ "toolbar", "grid" }));
    EXPECT_NE(shown<QWidget>("competitorCard:cu-forno"), nullptr);
    EXPECT_EQ(shown<QWidget>("competitorCard:cu-tasca"), nullptr);
}

// No competitors: the empty state with its own Add button and no toolbar.
TEST_F(CompetitorPagesTest, NoCompetitorsShowTheEmptyStateWithoutTheToolbar)
{
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    service->route(fake::Host::Api, "GET", "/competitors", [](const fake::Request &) {
        // A successful reply with an empty list, as opposed to a failed read: hasFailed() has to
        // stay false. The route is in place before openList() because the page reads as it opens.
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray {} } } } });
    });
    CompetitorsPage *page = openList();
    EXPECT_FALSE(page->hasFailed());
    EXPECT_TRUE(shows("No competitors added yet"));
    EXPECT_EQ(shown<QWidget>("competitorControls"), nullptr);
    // search() is null while there is no toolbar, so code that uses it has to check first.
    EXPECT_EQ(page->search(), nullptr);
    auto *add = shown<PrimaryButton>("emptyAddCompetitor");
    ASSERT_NE(add, nullptr);
    // The counter is shared with the closure that the page keeps, so it stays valid however long
    // the page holds on to that closure.
    auto asked = std::make_shared<int>(0);
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    page->setShowAddDialog([asked]() -> QCoro::Task<std::optional<bool>> {
        ++*asked;
        // No value is the answer of a dialog closed without adding, so the flow ends here without
        // another read.
        co_return std::nullopt;
    });
    QTest::mouseClick(add, Qt::LeftButton);
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    EXPECT_TRUE(waitUntil([asked] { return *asked == 1; }));
}

TEST_F(CompetitorPagesTest, CardsCountTheirChannelsAndSitInTwoColumnsFrom720)
{
    // The columns depend on the width left for the cards, which is 32 less than the page's: 752
    // leaves 720 and gives two columns, while 751 further down leaves 719 and gives one.
    CompetitorsPage *page = openList(720 + 32);
    EXPECT_EQ(page->columns(), 2);
    QWidget *forno = shown<QWidget>("competitorCard:cu-forno");
    ASSERT_NE(forno, nullptr);
    EXPECT_EQ(labelText(forno, "competitorChannels"), "1 channel tracked");
    QWidget *tasca = shown<QWidget>("competitorCard:cu-tasca");
    ASSERT_NE(tasca, nullptr);
    EXPECT_EQ(labelText(tasca, "competitorChannels"), "3 channels tracked");
    EXPECT_EQ(labelText(tasca, "competitorLabel"), "Same brunch crowd");
    QWidget *mercado = shown<QWidget>("competitorCard:cu-mercado");
    ASSERT_NE(mercado, nullptr);
    // The chips show the handle as displayHandle() gives it, behind an "@": the LinkedIn handle
    // "company/mercado-novo" appears as "@mercado-novo".
    QStringList handles;
    for (auto *label : mercado->findChildren<ElegantLabel *>("chipHandle"))
        handles.append(label->text());
    EXPECT_EQ(handles, QStringList({ "@mercado-novo", "@mercado.novo", "@mercadonovo" }));
    // columns() is read straight after the resize without a wait, so the count must follow the new
    // width at once.
    page->resize(720 + 31, 900);
    EXPECT_EQ(page->columns(), 1);

    // The point is in the card's own coordinates, near its top left corner. The route ends in the
    // competitor's id, not in the id of one of its accounts.
    QTest::mouseClick(tasca, Qt::LeftButton, {}, QPoint(60, 12));
    EXPECT_EQ(navigator.pushed, QStringList({ "/profile/competitors/cu-tasca" }));
}

TEST_F(CompetitorPagesTest, RemovingAPersonAsksThenRemovesEveryChannel)
{
    CompetitorsPage *page = openList();
    // remove() is suspended while its question is open, so it runs detached and the test answers
    // through the modal. Index 2 is Forno Azul, whose single channel also checks the singular in
    // the question.
    detachTask(page->remove(page->persons().at(2)), page, "removing in a test");
    ASSERT_TRUE(waitUntil([this] { return shows("Stop tracking Forno Azul across all 1 channel?"); }));
    clickModal("dialogCancel");
    EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
    // Checking that something was not sent needs time to pass first; straight after the cancel, a
    // request still on its way would go unnoticed.
    afterTheAnswerLanded(*service);
    EXPECT_TRUE(sent("DELETE", "/competitors/acct-forno-rd").isEmpty());

    detachTask(page->remove(page->persons().at(0)), page, "removing in a test");
    ASSERT_TRUE(waitUntil([this] { return shows("Stop tracking Tasca do Cais across all 3 channels?"); }));
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Removed Tasca do Cais"); }));
    // A person has no removal request of their own here: one DELETE goes out for each account,
    // addressed by the account's id.
    for (const char *id : { "acct-tasca-ig", "acct-tasca-x", "acct-tasca-yt" })
        EXPECT_EQ(sent("DELETE", QStringLiteral("/competitors/") + id).size(), 1) << id;
    EXPECT_EQ(names(page->persons()), QStringList({ "Mercado Novo Food Hall", "Forno Azul" }));
    // The one GET is the read that opened the page. After a removal that succeeds, the page takes
    // the person out of its own list and does not read again.
    EXPECT_EQ(sent("GET", "/competitors").size(), 1);
}

TEST_F(CompetitorPagesTest, AFailedChannelComesBackAloneWithTheError)
{
    // One of the person's channels fails while the others are removed, which is the mixed outcome
    // that the page has to put right in its list.
    service->fault(fake::Host::Api, "DELETE", "/competitors/acct-mercado-tt", { .status = 500 });
    CompetitorsPage *page = openList();
    detachTask(page->remove(page->persons().at(1)), page, "removing in a test");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to remove competitor"); }));
    // The person returns to the middle, where they were, and is not added at the end.
    EXPECT_EQ(names(page->persons()), QStringList({ "Tasca do Cais", "Mercado Novo Food Hall", "Forno Azul" }));
    // Only the channel the service still has is offered again.
    ASSERT_EQ(page->persons().at(1).accounts.size(), 1);
    EXPECT_EQ(page->persons().at(1).accounts.first().id, "acct-mercado-tt");
    // The card must be built from the reduced account list as well; checking persons() alone would
    // miss a card that still shows the old count.
    QWidget *card = shown<QWidget>("competitorCard:cu-mercado");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(labelText(card, "competitorChannels"), "1 channel tracked");
}

TEST_F(CompetitorPagesTest, AFailedReadSaysSoWithRetryAndAFailedReloadKeepsTheCards)
{
    // A 500 and a refusing reply are both failures, never "no competitors".
    for (const fake::Fault &failure :
        { fake::Fault { .status = 500 }, fake::Fault { .status = 200, .body = R"({"status":"error"})" } }) {
        // The fault serves a single request, so the Retry below succeeds without anything having
        // to be reset, and the reload later in the loop needs a fault of its own.
        service->fault(fake::Host::Api, "GET", "/competitors", failure);
        CompetitorsPage *page = openList();
        EXPECT_TRUE(page->hasFailed());
        EXPECT_TRUE(page->persons().isEmpty());
        // The error state replaces the toolbar too, as there is no list to search.
        EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:error" });
        EXPECT_EQ(shown<QWidget>("competitorsEmpty"), nullptr);
        EXPECT_TRUE(shows("I couldn't load your competitors."));
        auto *failed = shown<FriendlyErrorView>(QString());
        ASSERT_NE(failed, nullptr);
        ASSERT_NE(failed->button(), nullptr);
        EXPECT_EQ(failed->button()->text(), "Retry");
        QTest::mouseClick(failed->button(), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && !page->hasFailed(); }));
        EXPECT_EQ(names(page->persons()), QStringList({ "Tasca do Cais", "Mercado Novo Food Hall", "Forno Azul" }));
        EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "toolbar", "grid" }));

        // A reload that fails keeps what the user already sees.
        service->fault(fake::Host::Api, "GET", "/competitors", failure);
        page->setShowAddDialog([]() -> QCoro::Task<std::optional<bool>> { co_return true; });
        // Counted before add() so that the wait below proves that a new read has gone out. Waiting
        // on isLoading() alone could pass before the reload had begun, and the checks would then
        // look at the old state.
        const int before = service->count(fake::Host::Api, "/competitors");
        detachTask(page->add(), page, "adding in a test");
        ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Api, "/competitors") > before; }));
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        EXPECT_FALSE(page->hasFailed());
        EXPECT_EQ(page->persons().size(), 3);
        EXPECT_EQ(page->frame()->shownKeys(), (QStringList { "toolbar", "grid" }));
        // Both rounds use the same window. The page is deleted so that lookups in the next round
        // cannot find the widgets of this one.
        delete page;
    }
}

TEST_F(CompetitorPagesTest, OnlyAnAddedChannelReadsTheListAgain)
{
    CompetitorsPage *page = openList();
    const struct
    {
        // reads includes the one made on opening the page. clearRequests() has dropped that one,
        // so the check expects reads - 1: no GET for no answer or false, and one for true.
        std::optional<bool> answer;
        qsizetype reads;
    } cases[] = { { std::nullopt, 1 }, { false, 1 }, { true, 2 } };
    for (const auto &c : cases) {
        service->clearRequests();
        // The answer is copied into the closure because the page keeps the closure, and c refers
        // to an entry of this loop.
        page->setShowAddDialog([answer = c.answer]() -> QCoro::Task<std::optional<bool>> { co_return answer; });
        detachTask(page->add(), page, "adding in a test");
        waitUntil([page] { return !page->isLoading(); });
        EXPECT_EQ(sent("GET", "/competitors").size(), c.reads - 1) << c.answer.value_or(false);
    }
}

// Two reads overlap and the older answers last: the newer list stays.
TEST_F(CompetitorPagesTest, AnOlderReadAnsweringLastNeverReplacesTheNewerList)
{
    // One competitor in the shape of the service's reply, with a single account whose id is
    // derived from the person's: "cu-old" gets "acct-cu-old".
    const auto person = [](const char *id, const char *name) {
        return QJsonObject { { "competitorUserId", id }, { "name", name },
            { "accounts",
                QJsonArray { QJsonObject { { "id", QStringLiteral("acct-") + id }, { "platform", "TWITTER" },
                    { "platformHandle", name } } } } };
    };
    // The route captures this by reference, so it counts requests across calls and each reply
    // shows which read it belongs to.
    int reads = 0;
    // A closure beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    service->route(fake::Host::Api, "GET", "/competitors", [&](const fake::Request &) {
        // The first request gets one person and later ones get two. The held request is counted
        // when it arrives, so its late reply still carries the shorter list, and a page that
        // accepted it would visibly lose "New Rival".
        const QJsonArray items = ++reads == 1
            ? QJsonArray { person("cu-old", "Old Rival") }
            : QJsonArray { person("cu-old", "Old Rival"), person("cu-new", "New Rival") };
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", items } } } });
    });
    // The first read is held; the second, started by an added channel, answers at once.
    service->fault(fake::Host::Api, "GET", "/competitors", fake::Fault { .hold = true });
    // Built by hand because openList() waits for loading to end, and that cannot happen while the
    // first read is held.
    auto *page = new CompetitorsPage(context);
    page->setParent(&window);
    page->resize(1280, 900);
    page->show();
    // The second read may start only once the first is known to be held; otherwise the two could
    // swap places and the test would prove nothing.
    ASSERT_TRUE(waitUntil([this] { return service->heldReplies() == 1; }));
    page->setShowAddDialog([]() -> QCoro::Task<std::optional<bool>> { co_return true; });
    detachTask(page->add(), page, "adding in a test");
    // Loading ends with the newer read although the older one is still open, so the older read
    // must not keep the spinner up.
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(names(page->persons()), (QStringList { "Old Rival", "New Rival" }));

    ASSERT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/competitors") == 2; }));
    // One more round trip after the late answer went out: the client has
    // read that answer by the time this one is back.
    CompetitorService reader(DioClient::instance());
    // Two persons here as well, because this third request gets the longer list. Its reply goes to
    // a separate CompetitorService and does not touch the page.
    EXPECT_EQ(await(reader.listCompetitorPersons()).size(), 2);
    EXPECT_EQ(names(page->persons()), (QStringList { "Old Rival", "New Rival" }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_FALSE(page->hasFailed());
}

TEST_F(CompetitorPagesTest, TheDialogAddsEachFilledChannelAndSaysHowManyWent)
{
    // TikTok is refused through the status in the body, so the dialog has to look into the reply
    // to count a channel as failed.
    service->route(fake::Host::Api, "POST", "/competitors", [](const fake::Request &r) {
        const bool refused = r.json().toObject().value("platform").toString() == "TIKTOK";
        return fake::Response::json(QJsonObject { { "status", refused ? "error" : "success" } });
    });
    CompetitorsPage *page = openList();
    AddCompetitorDialog *dialog = openDialog(page);
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->addButton()->isInert());
    // A lone "@" normalizes to an empty handle. The field clears itself and the channel does not
    // count as filled, so the button stays inert.
    QTest::keyClicks(dialog->channelField("TWITTER"), "@");
    EXPECT_EQ(dialog->channelField("TWITTER")->text(), "");
    dialog->labelField()->setText("Main rival");
    // A label by itself is not enough; at least one channel must have a handle.
    EXPECT_TRUE(dialog->addButton()->isInert());

    // Every request failing: the dialog stays, filled in, to try again.
    dialog->channelField("TIKTOK")->setText("https://www.tiktok.com/@harbour.bakes");
    EXPECT_FALSE(dialog->addButton()->isInert());
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to add competitor"); }));
    EXPECT_FALSE(dialog->isSubmitting());
    EXPECT_FALSE(dialog->addButton()->isInert());
    // The field holds the handle and not the pasted address, since the text is normalized when it
    // is set, and the failed attempt leaves it there.
    EXPECT_EQ(dialog->channelField("TIKTOK")->text(), "harbour.bakes");

    // Drops the failed POST and the page's opening GET, so that the counts below belong to the
    // second attempt alone.
    service->clearRequests();
    dialog->labelField()->setText("  Main rival  ");
    dialog->channelField("INSTAGRAM")->setText("https://instagram.com/harbour.bakery/");
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    // TikTok is still filled in from the first attempt, so this click sends two channels:
    // Instagram is accepted and TikTok refused again.
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added 1, 1 failed"); }));
    EXPECT_EQ(notices.toasts.last().variant, ToastVariant::Warning);
    const QList<fake::Request> posts = sent("POST", "/competitors");
    ASSERT_EQ(posts.size(), 2);
    // Requests go out in the dialog's own order of platforms: Instagram comes first although
    // TikTok was filled in earlier. Comparing the whole object also checks that the label was
    // trimmed and that no other key is sent.
    EXPECT_EQ(posts.at(0).json().toObject(),
        QJsonObject({ { "platform", "INSTAGRAM" }, { "handle", "harbour.bakery" }, { "label", "Main rival" } }));
    EXPECT_EQ(posts.at(1).json().toObject().value("platform"), "TIKTOK");
    // Both conditions are needed: isLoading() is also false before the reload starts, and the
    // recorded GET can only be that reload, since the requests were cleared.
    ASSERT_TRUE(waitUntil([page, this] { return !page->isLoading() && !sent("GET", "/competitors").isEmpty(); }));
    // One channel added is enough to close the dialog, even though another failed.
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
}

TEST_F(CompetitorPagesTest, ABlankLabelIsNotSentAndOneAddedChannelIsCounted)
{
    CompetitorsPage *page = openList();
    AddCompetitorDialog *dialog = openDialog(page);
    ASSERT_NE(dialog, nullptr);
    dialog->labelField()->setText("   ");
    dialog->channelField("YOUTUBE")->setText("https://www.youtube.com/@harbourbakestv");
    QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Added 1 channel"); }));
    const QList<fake::Request> posts = sent("POST", "/competitors");
    ASSERT_EQ(posts.size(), 1);
    // The whole object is compared, so a "label" key with an empty value would fail here; a blank
    // label has to be left out altogether.
    EXPECT_EQ(
        posts.first().json().toObject(), QJsonObject({ { "platform", "YOUTUBE" }, { "handle", "harbourbakestv" } }));
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && page->persons().size() == 4; }));
}

TEST_F(CompetitorPagesTest, TheDetailShowsTheAccountsAndFiltersTheActivity)
{
    CompetitorDetailPage *page = openDetail("cu-tasca");
    ASSERT_TRUE(page->detail());
    EXPECT_EQ(page->title(), "Tasca do Cais");
    EXPECT_EQ(labelText(page, "competitorSummary"), "3 channels tracked across 3 platforms");
    // The window arrives as 720 hours and is shown as 720 / 24 = 30 days.
    EXPECT_EQ(labelText(page, "activityWindow"), "· last 30 days");
    // The chips come from the activity and not from the accounts: "News" is among them although
    // the tracked platforms are Instagram, Twitter and YouTube.
    QStringList chips;
    for (auto *chip : page->findChildren<SelectChip *>())
        if (chip->isVisibleTo(page))
            chips.append(chip->label());
    EXPECT_EQ(chips, QStringList({ "All", "INSTAGRAM", "News", "X", "YouTube" }));

    // The row of an account without a display name shows its user name.
    QWidget *x = shown<QWidget>("accountRow:acct-tasca-x");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(labelText(x, "accountName"), "Tasca do Cais");
    EXPECT_EQ(labelText(x, "accountHandle"), "X · @tascadocais");
    QTest::mouseClick(x, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_EQ(opener.opened, QList<QUrl>({ QUrl("https://x.com/tascadocais") }));

    // The snapshot further down needs a registered builder, which may come a little after loading
    // has ended.
    ASSERT_TRUE(waitUntil([this] { return screen.hasBuilder(); }));
    page->setFilter("INSTAGRAM");
    QStringList titles;
    for (auto *label : page->findChildren<ElegantLabel *>("activityTitle"))
        if (label->isVisibleTo(page))
            titles.append(label->text());
    // findChildren() returns hidden labels too, so the visibility check in the loop is what limits
    // the titles to the filtered rows.
    EXPECT_EQ(titles, QStringList({ "New weekend brunch menu with bottomless coffee" }));
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute("/profile/competitors/cu-tasca");
    ASSERT_TRUE(told);
    EXPECT_EQ(told->targetEntityId, "cu-tasca");
    ASSERT_EQ(told->modules.size(), 1);
    EXPECT_EQ(told->modules.first().moduleId, "competitors.detail");
    EXPECT_EQ(told->modules.first().title, "This competitor");
    // The envelope describes the competitor and not the current view: recentActivityCount is 4
    // although the filter leaves one row. Platforms keep the service's names, so it says TWITTER
    // where the page shows "X".
    EXPECT_EQ(told->modules.first().envelope,
        QJsonObject({ { "id", "cu-tasca" }, { "name", "Tasca do Cais" },
            { "platforms", QJsonArray { "INSTAGRAM", "TWITTER", "YOUTUBE" } }, { "trackedAccountCount", 3 },
            { "recentActivityCount", 4 }, { "activityWindowHours", 720 } }));
}

TEST_F(CompetitorPagesTest, AccountsWithoutAProfileOpenNothing)
{
    // This competitor has one account without a profile address and one with it, so the same click
    // can be compared on both rows.
    CompetitorDetailPage *page = openDetail("cu-mercado");
    QWidget *facebook = shown<QWidget>("accountRow:acct-mercado-fb");
    ASSERT_NE(facebook, nullptr);
    EXPECT_EQ(facebook->findChild<QWidget *>("openLink"), nullptr);
    QTest::mouseClick(facebook, Qt::LeftButton, {}, QPoint(40, 10));
    EXPECT_TRUE(opener.opened.isEmpty());
    QWidget *linkedin = shown<QWidget>("accountRow:acct-mercado-li");
    ASSERT_NE(linkedin, nullptr);
    // The row shows the shortened handle, while the address opened below still needs the
    // "company/" that was left out here.
    EXPECT_EQ(labelText(linkedin, "accountHandle"), "LinkedIn · @mercado-novo");
    QTest::mouseClick(linkedin, Qt::LeftButton, {}, QPoint(40, 10));
    // The list holds exactly one address, which also confirms that the earlier click on the
    // Facebook row did not add one late.
    EXPECT_EQ(opener.opened, QList<QUrl>({ QUrl("https://www.linkedin.com/company/mercado-novo") }));
    // No activity: no chips, and the window in days.
    EXPECT_EQ(shown<QWidget>("activityFilters"), nullptr);
    EXPECT_EQ(labelText(page, "emptyActivityText"), "No activity from this competitor in the last 30 days.");
}

TEST_F(CompetitorPagesTest, TheActivityListFollowsTheChosenPlatform)
{
    // The platforms are spelled in mixed case on purpose, with Instagram in two spellings.
    const QList<CompetitorActivityItem> activity { item("instagram"), item("NEWS"), item("Instagram"), item("x") };
    // Names are uppercased before repeats are dropped, so "instagram" and "Instagram" make one
    // entry. "ALL" leads the list and is there even without activity.
    EXPECT_EQ(CompetitorDetailPage::availablePlatforms(activity), QStringList({ "ALL", "INSTAGRAM", "NEWS", "X" }));
    EXPECT_EQ(CompetitorDetailPage::availablePlatforms({}), QStringList({ "ALL" }));
    const struct
    {
        // Items are matched without case and keep their order and original titles. The filter
        // "TWITTER" finds nothing because the item says "x": the two names are not treated as one
        // platform here.
        QString filter;
        QStringList titles;
    } cases[] = { { "ALL", { "instagram post", "NEWS post", "Instagram post", "x post" } },
        { "INSTAGRAM", { "instagram post", "Instagram post" } }, { "NEWS", { "NEWS post" } }, { "TWITTER", {} } };
    for (const auto &c : cases) {
        QStringList titles;
        for (const CompetitorActivityItem &kept : CompetitorDetailPage::filtered(activity, c.filter))
            titles.append(kept.title);
        EXPECT_EQ(titles, c.titles) << c.filter.toStdString();
    }
    const struct
    {
        // chipLabel() changes the values that have a wording of their own; INSTAGRAM comes back as
        // it is.
        QString value, label;
    } labels[] = { { "ALL", "All" }, { "TWITTER", "X" }, { "YOUTUBE", "YouTube" }, { "NEWS", "News" },
        { "INSTAGRAM", "INSTAGRAM" } };
    for (const auto &c : labels)
        EXPECT_EQ(CompetitorDetailPage::chipLabel(c.value), c.label);
}

TEST_F(CompetitorPagesTest, AnUnknownCompetitorOffersToTryAgain)
{
    // The failed read still ends loading, so openDetail() returns normally and the error can be
    // checked.
    CompetitorDetailPage *page = openDetail("cu-nobody");
    EXPECT_EQ(page->error(), "Could not load competitor");
    EXPECT_EQ(labelText(page, "friendlyErrorMessage"), "Could not load competitor");
    // With no detail loaded there is no name to show, so the title falls back to the general word.
    EXPECT_EQ(page->title(), "Competitor");
    // Waiting for the builder gives the next check its meaning: the missing snapshot is then the
    // builder's answer and not a sign that none was registered yet.
    ASSERT_TRUE(waitUntil([this] { return screen.hasBuilder(); }));
    EXPECT_FALSE(screen.snapshotForRoute("/profile/competitors/cu-nobody"));
    auto *failure = shown<FriendlyErrorView>(QString());
    ASSERT_NE(failure, nullptr);
    ASSERT_NE(failure->button(), nullptr);
    EXPECT_EQ(failure->button()->text(), "Try again");
    // Leaves the retry as the only request that the count below can find.
    service->clearRequests();
    QTest::mouseClick(failure->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
    EXPECT_EQ(sent("GET", "/competitors/person/cu-nobody").size(), 1);
    EXPECT_EQ(page->error(), "Could not load competitor");
}

// A retry that fails keeps the competitor loaded before: the title still
// names it and the assistant is still told of it; the filter stays chosen.
TEST_F(CompetitorPagesTest, AFailedRetryKeepsTheCompetitorItHad)
{
    // A good read comes first, since the test is about what is kept when later reads fail.
    CompetitorDetailPage *page = openDetail("cu-tasca");
    ASSERT_TRUE(page->detail());
    page->setFilter("INSTAGRAM");
    const struct
    {
        // Three ways to fail: an HTTP error, a refusal in the body, and a success whose data is a
        // list where one competitor's object is expected. The last has to be an error and not an
        // empty competitor.
        fake::Fault failure;
    } cases[] = { { { .status = 500 } }, { { .status = 200, .body = R"({"status":"error"})" } },
        { { .status = 200, .body = R"({"status":"success","data":[]})" } } };
    for (const auto &c : cases) {
        service->fault(fake::Host::Api, "GET", "/competitors/person/cu-tasca", c.failure);
        // Called on the resource because in the first round the page still shows the competitor
        // and has no retry button to click.
        page->view()->resource()->retry();
        ASSERT_TRUE(waitUntil([page] { return !page->isLoading(); }));
        EXPECT_EQ(page->error(), "Could not load competitor")
            << c.failure.status.value_or(0) << c.failure.body.toStdString();
        EXPECT_EQ(page->title(), "Tasca do Cais");
        // The header leaves the screen while the title above keeps the name: the error takes over
        // the view, but the loaded detail is not thrown away.
        EXPECT_EQ(shown<QWidget>("competitorHeader"), nullptr);
        ASSERT_TRUE(waitUntil([this] { return screen.hasBuilder(); }));
        const std::optional<ScreenSnapshot> told = screen.snapshotForRoute("/profile/competitors/cu-tasca");
        ASSERT_TRUE(told);
        EXPECT_EQ(told->targetEntityId, "cu-tasca");
    }
    // Asked again with the service answering: the same filter is applied.
    auto *failure = shown<FriendlyErrorView>(QString());
    ASSERT_NE(failure, nullptr);
    // The last fault was used up inside the loop, so this read succeeds.
    QTest::mouseClick(failure->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return !page->isLoading() && !page->error(); }));
    // Checked on the page and again through the visible titles below: a filter that was remembered
    // but not applied to the new list would pass here and fail there.
    EXPECT_EQ(page->filter(), "INSTAGRAM");
    QStringList titles;
    for (auto *label : page->findChildren<ElegantLabel *>("activityTitle"))
        if (label->isVisibleTo(page))
            titles.append(label->text());
    EXPECT_EQ(titles, QStringList({ "New weekend brunch menu with bottomless coffee" }));
}

} // namespace
