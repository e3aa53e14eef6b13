// The direct-message inbox's state over scripted sources: which sources a
// load asks, the 60 s cache on a steady clock, the newest load alone
// changing the list, the account options and labels; then the page over
// loopback against the stand-in.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "messages_fixture.h"
#include "page_test_helpers.h"
#include "page_window.h"
#include "pages/messages/messaging_page.h"
#include "recording_ui_seams.h"
#include "routes/messaging_routes.h"
#include "routes/social_routes.h"
#include "services/auth/auth_service.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "services/messaging/direct_message_inbox.h"
#include "services/messaging/direct_message_services.h"
#include "services/social/sm_account_service.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"

#include <QJsonArray>
#include <QScrollArea>
#include <QTest>
#include <coroutine>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

// Calls wait here until the test releases them. The awaiter only points at
// the hold: the coroutine's promise may copy what it awaits.
struct Hold
{
    // Made fresh by each wait() call and holding nothing but the pointer, so a copy taken by a
    // promise still registers with the same hold. The Hold must outlive each coroutine that waits
    // on it.
    struct Wait
    {
        Hold *hold;
        // Answering false makes each co_await suspend, so a held call cannot slip through before
        // the test releases it.
        bool await_ready() const noexcept { return false; }
        // From here the test holds the way back into the coroutine: it stays suspended until
        // someone resumes this handle, since Hold never does so itself.
        void await_suspend(std::coroutine_handle<> h) { hold->waiting.push_back(h); }
        void await_resume() const noexcept { }
    };
    Wait wait() { return { this }; }
    // Handles in the order their coroutines suspended. Take the list out before resuming: a
    // resumed coroutine that waits again appends here, which would upset a loop running over the
    // same vector.
    std::vector<std::coroutine_handle<>> waiting;
};

// Empty metadata is not assigned, so the account keeps the field's default instead of carrying an
// empty object.
SMAccount account(const char *platform, const char *id, const char *name, QJsonObject metadata = {})
{
    SMAccount a;
    a.platform = QString::fromLatin1(platform);
    a.platformUserId = QString::fromLatin1(id);
    a.displayName = QString::fromLatin1(name);
    if (!metadata.isEmpty())
        a.metadata = metadata;
    return a;
}

// The time is passed on as raw text, which lets a test hand the inbox one that cannot be read;
// nullptr leaves the field at its default.
SocialConversation thread(const QString &id, const QString &platform, const QString &pageId, const char *updated)
{
    SocialConversation t;
    t.id = id;
    t.platform = platform;
    t.pageId = pageId;
    if (updated)
        t.updatedTime = QString::fromLatin1(updated);
    return t;
}

// Builds an inbox whose sources are lambdas over this object's own fields. They capture this, so
// the object must not move once make() has run. The account lists are read when a source is
// called, not when make() runs, so they can be filled at any point before load().
class ScriptedInbox
{
public:
    QList<SMAccount> social;
    QList<SMAccount> whatsAppAccounts;
    // One entry per thread source called, in call order: "facebook:fb-1" for a page,
    // "instagram:fb-9/ig-2" when an Instagram account goes with it, and plain "whatsapp". Account
    // reads are not recorded.
    QStringList asked;
    // The inbox's clock in milliseconds. It moves only when a test adds to it, so cache ages are
    // exact and no test has to sleep.
    qint64 now = 1'000'000;
    // Looked at anew in each social call; the WhatsApp source never waits.
    bool holdSocial = false;
    Hold hold;

    DirectMessageInbox *make()
    {
        DirectMessageInbox::Sources sources;
        sources.accounts = [this](QString category) -> QCoro::Task<QList<SMAccount>> {
            // Any category other than WHATSAPP gets the social list.
            co_return category == QLatin1String("WHATSAPP") ? whatsAppAccounts : social;
        };
        sources.social = [this](std::optional<QString> ig, QString pageId,
                             QString platform) -> QCoro::Task<QList<SocialConversation>> {
            // Noted before the hold, so a call that is still suspended already counts as asked.
            asked.append(platform + u':' + pageId + (ig ? u'/' + *ig : QString()));
            if (holdSocial)
                co_await hold.wait();
            // The id comes from the platform alone, giving "facebook-1" for a Facebook page; two
            // pages of one platform would bring threads with the same id.
            co_return QList<SocialConversation> { thread(
                platform + QStringLiteral("-1"), platform, pageId, "2026-03-05T10:00:00+0000") };
        };
        sources.whatsApp = [this]() -> QCoro::Task<QList<SocialConversation>> {
            asked.append(QStringLiteral("whatsapp"));
            // Given in the reverse of the order expected later, unreadable time first, so a list
            // that was merely passed through unsorted would fail the test.
            co_return QList<SocialConversation> { thread("wa-1", "whatsapp", "self", "not a time"),
                thread("wa-2", "whatsapp", "self", "2026-03-05T11:00:00Z") };
        };
        sources.steadyMs = [this] { return now; };
        inbox.reset(new DirectMessageInbox(std::move(sources)));
        return inbox.get();
    }

    // Runs loadAccounts() to its end and then lets queued work run. The end of that task does not
    // mean the threads have arrived: with a held source it finishes while the source still waits,
    // so tests that need threads wait for them separately.
    void load()
    {
        bool done = false;
        // The callback writes to a local of this function, which is why the next line has to wait
        // for it before returning.
        detachTask(inbox->loadAccounts(), inbox.get(), "loading the inbox", [&done] { done = true; });
        // A failed ASSERT leaves only this helper; the calling test carries on with its next line.
        ASSERT_TRUE(waitUntil([&done] { return done; }));
        QCoreApplication::processEvents();
    }

    // Declared last so that it is destroyed first, while the fields and the hold its sources reach
    // into still exist.
    std::unique_ptr<DirectMessageInbox> inbox;
};

QStringList ids(const QList<SocialConversation> &threads)
{
    QStringList out;
    for (const SocialConversation &t : threads)
        out.append(t.id);
    return out;
}

} // namespace

// WhatsApp does not depend on a connected account: with both account lists empty its source is
// still asked, and its one option falls back to the plain name "WhatsApp".
TEST(DirectMessageInbox, WithNoAccountOnlyWhatsAppIsAskedAndOffered)
{
    ScriptedInbox s;
    DirectMessageInbox *inbox = s.make();
    s.load();
    // Comparing the whole list also proves that the source was asked once and not twice.
    EXPECT_EQ(s.asked, QStringList { "whatsapp" });
    EXPECT_EQ(inbox->accountOptions(),
        (QList<DirectMessageInbox::AccountOption> { { "whatsapp:user", "WhatsApp", "WHATSAPP" } }));
    EXPECT_EQ(ids(inbox->conversations()), (QStringList { "wa-2", "wa-1" })) << "an unreadable time sorts last";

    // Only an unsupported platform: nothing is asked, coming soon.
    s.asked.clear();
    // With no platform picked the inbox shows what it can read; picking TWITTER alone narrows it
    // to a platform without a source, so the WhatsApp threads already listed must go too.
    inbox->togglePlatform(QStringLiteral("TWITTER"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(inbox->isUnsupportedSelected());
    EXPECT_TRUE(s.asked.isEmpty());
    EXPECT_TRUE(inbox->conversations().isEmpty());
    EXPECT_EQ(inbox->platformFilterLabel(), "Twitter");
}

// Six accounts go in, each standing for one rule: an Instagram account with no linked page, one
// linked to fb-9, a plain Facebook page, a Facebook account that has pages of its own, a LinkedIn
// account, and a WhatsApp account with two numbers.
TEST(DirectMessageInbox, AccountsAreKeptFilteredAndLabelled)
{
    ScriptedInbox s;
    s.social = { account("INSTAGRAM", "ig-1", "Harbour IG"),
        account("INSTAGRAM", "ig-2", "Linked IG", { { "linkedFacebookPageId", "fb-9" } }),
        account("FACEBOOK", "fb-1", "Harbour Page"),
        account("FACEBOOK", "fb-2", "Business manager", { { "pages", QJsonArray { "p" } } }),
        account("LINKEDIN", "li-1", "Group") };
    s.whatsAppAccounts = { account("WHATSAPP", "wa-acc", "Bookings",
        { { "phoneNumbers",
            QJsonArray { QJsonObject { { "displayPhoneNumber", "+44 20 7946 0000" } },
                QJsonObject { { "displayPhoneNumber", "+44 20 7946 0001" } } } } }) };
    DirectMessageInbox *inbox = s.make();
    s.load();
    // Kept are ig-1, ig-2, fb-1 and wa-acc. Being kept is not the same as being asked: ig-1 stays
    // in this list though its threads cannot be requested without a page.
    EXPECT_EQ(inbox->accounts().size(), 4) << "LinkedIn and the account with pages are dropped";
    // The Instagram account without its page is skipped; the others asked.
    EXPECT_EQ(QSet<QString>(s.asked.begin(), s.asked.end()),
        (QSet<QString> { "instagram:fb-9/ig-2", "facebook:fb-1", "whatsapp" }));
    const QList<DirectMessageInbox::AccountOption> options = inbox->accountOptions();
    ASSERT_EQ(options.size(), 4);
    // The key is the fixed "whatsapp:user" and not the account's id wa-acc, and the label is the
    // first of the two phone numbers and not the name "Bookings".
    EXPECT_EQ(options.last(), (DirectMessageInbox::AccountOption { "whatsapp:user", "+44 20 7946 0000", "WHATSAPP" }));

    // Both platforms are picked before their accounts, because unpicking a platform is what prunes
    // account keys below.
    inbox->togglePlatform(QStringLiteral("INSTAGRAM"));
    inbox->togglePlatform(QStringLiteral("FACEBOOK"));
    inbox->toggleAccount(QStringLiteral("instagram:ig-2"));
    inbox->toggleAccount(QStringLiteral("facebook:fb-1"));
    EXPECT_EQ(inbox->accountFilterLabel(), "2 accounts");
    // Unpicking Instagram takes ig-2 with it, since its platform is no longer among those picked.
    // One key is left, so the label changes from a count to that account's name.
    inbox->togglePlatform(QStringLiteral("INSTAGRAM"));
    EXPECT_EQ(inbox->selectedAccountKeys(), QStringList { "facebook:fb-1" });
    EXPECT_EQ(inbox->accountFilterLabel(), "Harbour Page");
    // No platform picked means no platform filter, not that nothing matches, so there is no reason
    // to drop the Facebook key.
    inbox->togglePlatform(QStringLiteral("FACEBOOK"));
    EXPECT_EQ(inbox->selectedAccountKeys(), QStringList { "facebook:fb-1" }) << "no platform left: keys stay";
}

TEST(DirectMessageInbox, SourcesAreCachedForSixtySecondsOnTheSteadyClock)
{
    ScriptedInbox s;
    s.social = { account("FACEBOOK", "fb-1", "Harbour Page") };
    DirectMessageInbox *inbox = s.make();
    s.load();
    // Three threads are facebook-1, wa-1 and wa-2. Waiting for all of them makes sure both sources
    // have answered and are cached before the clock moves.
    ASSERT_TRUE(waitUntil([&] { return inbox->conversations().size() == 3; }));
    s.asked.clear();
    s.now += 59'999;
    // Picked and unpicked again: two loads with different selections, neither of which may reach a
    // source, and the selection ends as it began.
    inbox->togglePlatform(QStringLiteral("FACEBOOK"));
    inbox->togglePlatform(QStringLiteral("FACEBOOK"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(s.asked.isEmpty()) << "fresh for 59.999 s";
    // The clock goes from 1,059,999 to 1,060,000, exactly 60,000 ms after the load at 1,000,000,
    // so the limit itself already counts as stale.
    s.now += 1;
    // This third toggle leaves Facebook picked, so WhatsApp is not asked although its entry is
    // just as old.
    inbox->togglePlatform(QStringLiteral("FACEBOOK"));
    QCoreApplication::processEvents();
    EXPECT_EQ(s.asked, QStringList { "facebook:fb-1" }) << "stale at 60 s";
}

// Two loads overlap on purpose: the first is stopped inside its Facebook source, a second one
// finishes, and then the first is let go to deliver its late answer.
TEST(DirectMessageInbox, OnlyTheNewestLoadChangesTheList)
{
    ScriptedInbox s;
    s.social = { account("FACEBOOK", "fb-1", "Harbour Page") };
    s.holdSocial = true;
    DirectMessageInbox *inbox = s.make();
    s.load();
    // The second load must not start before the first is truly suspended in its source, or there
    // would be no older answer to arrive late.
    ASSERT_TRUE(waitUntil([&s] { return s.hold.waiting.size() == 1u; }));
    // A platform change while the first load's Messenger source waits.
    inbox->togglePlatform(QStringLiteral("WHATSAPP"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(waitUntil([&] { return ids(inbox->conversations()) == QStringList { "wa-2", "wa-1" }; }));
    // Emptying the hold first lets the loop run over its own copy. Each resume() continues the
    // coroutine right here, on the test's thread.
    for (const std::coroutine_handle<> h : std::exchange(s.hold.waiting, {}))
        h.resume();
    QCoreApplication::processEvents();
    // Had the older load been allowed to write, facebook-1 would be in the list, or would have
    // replaced it.
    EXPECT_EQ(ids(inbox->conversations()), (QStringList { "wa-2", "wa-1" })) << "the older load's threads never show";
}

TEST(DirectMessageInbox, RelativeTimesAndThreadLocations)
{
    // A fixed moment passed in as "now", so the results do not depend on the day the test runs.
    const QDateTime now(QDate(2026, 3, 13), QTime(12, 0), Qt::UTC);
    const struct
    {
        // A negative value is a time ahead of now: -30 stands for 30 seconds in the future, which
        // still reads "Just now".
        qint64 secondsAgo;
        const char *text;
    } times[] = { { -30, "Just now" }, { 59, "Just now" }, { 60, "1m ago" }, { 90 * 60, "1h ago" },
        { 23 * 3600 + 3599, "23h ago" }, { 6 * 86400, "6d ago" }, { 8 * 86400, "05 Mar" } };
    // The rows sit on the edges. 59 s and 60 s part "Just now" from minutes, 90 minutes round down
    // to 1h, and 86,399 s is one second short of a day. Eight days before 13 March is 5 March, by
    // then shown as a date.
    for (const auto &t : times)
        EXPECT_EQ(MessagingPage::relativeTime(now.addSecs(-t.secondsAgo), now), QString::fromLatin1(t.text))
            << t.secondsAgo;

    // The slash in the id must become %2F to stay within one path segment. Without participants
    // there is no recipientId, and the name falls back to Unknown.
    SocialConversation none = thread("t/1", "instagram", "fb-9", nullptr);
    none.sourceIgAccountId = QStringLiteral("ig-2");
    EXPECT_EQ(MessagingPage::threadLocation(none),
        "/messaging/t%2F1?platform=instagram&pageId=fb-9&igAccountId=ig-2&name=Unknown");
    SocialConversation named = thread("t-2", "facebook", "fb-1", nullptr);
    // The participant whose id equals the page's own, fb-1, is passed over, so the other one gives
    // both recipientId and name. A bare & would end the name's value and a bare # would start a
    // fragment, hence %26 and %23.
    named.participants = { { "fb-1", "Harbour Page" }, { "cust-9", "Ana & Co #1" } };
    EXPECT_EQ(MessagingPage::threadLocation(named),
        "/messaging/t-2?platform=facebook&pageId=fb-1&recipientId=cust-9&name=Ana%20%26%20Co%20%231");
}

namespace {

class MessagingPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installMessagingRoutes(*service);
        fake::installSocialRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        // Wide by default; a test that wants the compact layout resizes the window before open(),
        // which copies the size to the page.
        window.resize(1280, 860);
        window.show();
    }

    // The window owns the page, so tests never delete it. Faults, the screen context and the
    // current route are to be set before this call, as the page may start loading as soon as it is
    // made.
    MessagingPage *open()
    {
        auto *page = new MessagingPage(context, DirectMessageInbox::overServices(context.http), &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // What the list's empty card says (nothing without one).
    static QString emptyWords(MessagingPage *page)
    {
        // Looks for a card that is showing, so one that exists but is hidden counts as no card.
        auto *state = testsupport::shownChild<ElegantEmptyState>(page, QStringLiteral("pageFrameEmpty"));
        QStringList texts;
        if (state)
            for (const ElegantLabel *label : state->findChildren<ElegantLabel *>())
                texts.append(label->text());
        // With the bar between labels, a comparison with a single sentence also proves that the
        // card says nothing else.
        return texts.join(u'|');
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Holds pointers to the navigator and the notice sink, which are declared above it and
    // therefore outlive it.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    // After the context: the session service, made for the context in a
    // test process's first test, installs itself as the session.
    DemoOwner owner;
    // Last on purpose: its children are destroyed with it, while everything they point to is still
    // alive.
    QWidget window;
};

} // namespace

TEST_F(MessagingPageTest, ShowsEveryAccountsThreadsAndOpensOne)
{
    MessagingPage *page = open();
    // Instagram, Messenger and WhatsApp each bring their three threads.
    ASSERT_TRUE(waitUntil(
        [page] { return page->inbox()->conversations().size() == 9 && !page->inbox()->isLoadingConversations(); }));
    // Tiles are found by object name, "thread:" followed by the thread's id.
    auto *tile = testsupport::shownChild<QWidget>(page, QStringLiteral("thread:t-mira"));
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    ASSERT_EQ(navigator.pushed.size(), 1);
    // Only the start is compared, then the name further down; the ids in between are left to the
    // tests of threadLocation().
    EXPECT_TRUE(navigator.pushed.first().startsWith("/messaging/t-mira?platform="));
    EXPECT_TRUE(navigator.pushed.first().contains("&name=Mira%20Okafor"));
}

TEST_F(MessagingPageTest, AFailedAccountLoadOffersRetry)
{
    // Has to be in place before open(), or the page's first read could succeed and no error would
    // show.
    service->fault(fake::Host::Api, "GET", "/sm-accounts/:userId", fake::Fault { .status = 500 });
    MessagingPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->inbox()->error().has_value(); }));
    EXPECT_EQ(*page->inbox()->error(), "Failed to load accounts");
    // The inbox's error and the view that shows it are waited for separately, as the page may take
    // another turn of the event loop to catch up.
    ASSERT_TRUE(waitUntil([page] { return testsupport::shownChild<FriendlyErrorView>(page, "friendlyErrorView"); }));
    auto *failure = testsupport::shownChild<FriendlyErrorView>(page, "friendlyErrorView");
    EXPECT_EQ(failure->error().title, "Failed to load accounts");
    ASSERT_TRUE(failure->button());
    EXPECT_EQ(failure->button()->text(), "Retry");
    QTest::mouseClick(failure->button(), Qt::LeftButton);
    // Nothing lifts the fault by hand, so the test counts on it being spent by the first load.
    // Success means both that the error is cleared and that threads arrived.
    ASSERT_TRUE(waitUntil([page] { return !page->inbox()->error() && !page->inbox()->conversations().isEmpty(); }));
}

// Picking only platforms the inbox cannot read yet says they are coming
// soon, by their labels in the order picked; each further pick says it
// again, and a pick that can be read shows its threads.
TEST_F(MessagingPageTest, UnsupportedPlatformsAreComingSoonInTheOrderPicked)
{
    MessagingPage *page = open();
    ASSERT_TRUE(waitUntil(
        [page] { return page->inbox()->conversations().size() == 9 && !page->inbox()->isLoadingConversations(); }));
    const auto says = [page] { return emptyWords(page); };
    struct Step
    {
        const char *toggle;
        const char *says;
    };
    // The steps build on each other: the third toggles TELEGRAM a second time, which removes it
    // and leaves Twitter alone.
    for (const Step &step : { Step { "TELEGRAM", "Telegram messaging coming soon" },
             Step { "TWITTER", "Telegram and Twitter messaging coming soon" },
             Step { "TELEGRAM", "Twitter messaging coming soon" } }) {
        SCOPED_TRACE(step.toggle);
        page->inbox()->togglePlatform(QString::fromLatin1(step.toggle));
        ASSERT_TRUE(waitUntil([&] { return says() == QLatin1String(step.says); })) << says().toStdString();
    }
    // This empties the selection, so that WhatsApp is then the only platform picked and its three
    // threads are all the page lists.
    page->inbox()->togglePlatform(QStringLiteral("TWITTER"));
    page->inbox()->togglePlatform(QStringLiteral("WHATSAPP"));
    ASSERT_TRUE(waitUntil([page] { return !page->inbox()->isLoadingConversations(); }));
    EXPECT_TRUE(says().isEmpty());
    EXPECT_EQ(page->items().size(), 3) << "WhatsApp's threads";
}

// The assistant is told the threads the filters show, on the inbox's own
// route; F5 and Ctrl+R in the list ask for the accounts and threads again,
// and on a compact window the last thread keeps room for the composer.
TEST_F(MessagingPageTest, TellsTheAssistantTheShownThreadsAndReloadsOnF5)
{
    ActiveScreenContext holder;
    // Set before the page is made, so that the page finds somewhere to report its snapshot.
    context.screenContext = &holder;
    navigator.current = QStringLiteral("/messaging");
    window.resize(500, 860);
    MessagingPage *page = open();
    const auto loaded = [page] {
        return page->inbox()->conversations().size() == 9 && !page->inbox()->isLoadingAccounts()
            && !page->inbox()->isLoadingConversations();
    };
    ASSERT_TRUE(waitUntil(loaded));
    ASSERT_TRUE(waitUntil([&holder] { return holder.snapshotForRoute(QStringLiteral("/messaging")).has_value(); }));
    // The snapshot belongs to the inbox's exact route; an open thread's route must not be answered
    // with the list.
    EXPECT_FALSE(holder.snapshotForRoute(QStringLiteral("/messaging/t-mira")));
    ScreenSnapshotModule module = holder.snapshotForRoute(QStringLiteral("/messaging"))->modules.value(0);
    EXPECT_EQ(module.moduleId, "messaging.list");
    EXPECT_EQ(module.title, "Messages");
    EXPECT_EQ(module.itemCount, 9);
    qint64 unread = 0;
    for (const SocialConversation &thread : page->inbox()->filteredConversations())
        unread += thread.unreadCount;
    // The summary leaves the unread part out at zero, so the text expected next only holds when
    // something is unread.
    ASSERT_GT(unread, 0);
    EXPECT_EQ(module.summary, QStringLiteral("9 conversations, %1 unread").arg(unread));
    // Stays empty if no entry has the id, and then the check on "with" fails instead of passing by
    // accident.
    QJsonObject mira;
    for (const QJsonValue &entry : module.envelope.value("conversations").toArray())
        if (entry.toObject().value("id") == QLatin1String("t-mira"))
            mira = entry.toObject();
    EXPECT_TRUE(mira.value("with").toArray().contains(QJsonValue("Mira Okafor")));

    // One platform picked: the assistant is told only its threads.
    page->inbox()->togglePlatform(QStringLiteral("INSTAGRAM"));
    // Read straight after the toggle without waiting: the snapshot has to follow the filter at
    // once.
    module = holder.snapshotForRoute(QStringLiteral("/messaging"))->modules.value(0);
    EXPECT_EQ(module.itemCount, 3);
    for (const QJsonValue &entry : module.envelope.value("conversations").toArray())
        EXPECT_EQ(entry.toObject().value("platform").toString().toUpper(), "INSTAGRAM");

    auto *room = testsupport::shownChild<QWidget>(page, QStringLiteral("listComposerRoom"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->height(), 160) << "the room kept before the composer is measured";
    EXPECT_EQ(page->frame()->shownKeys().last(), "end:composerRoom");

    // Counts by path, so it covers each account read of a load, whichever category it was for.
    const auto accountReads = [this] {
        qsizetype reads = 0;
        for (const fake::Request &request : service->requests())
            reads += request.path.startsWith(QLatin1String("/sm-accounts/"));
        return reads;
    };
    // One load may read accounts more than once, so the checks use multiples of the first count:
    // if that were 2, F5 would bring it to 4 and Ctrl+R to 6.
    const qsizetype first = accountReads();
    ASSERT_GT(first, 0);
    // Where the pull sits: the frame's scroll area.
    auto *list = page->frame()->scaffold()->findChild<QScrollArea *>();
    ASSERT_TRUE(list);
    // The reloads keep the platform picked: Instagram's threads come again.
    const auto reloaded = [page] {
        return page->inbox()->conversations().size() == 3 && !page->inbox()->isLoadingAccounts()
            && !page->inbox()->isLoadingConversations();
    };
    QTest::keyClick(list, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return accountReads() == 2 * first; })) << "F5 asks for the accounts again";
    // The first reload must be over before the second key, or the two would overlap and the second
    // wait could be met by the first one's state.
    ASSERT_TRUE(waitUntil(reloaded));
    QTest::keyClick(list, Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return accountReads() == 3 * first; })) << "and so does Ctrl+R";
    ASSERT_TRUE(waitUntil(reloaded));
}

TEST(DirectMessageInbox, WhatTheAssistantIsToldOfAThread)
{
    SocialConversation thread;
    thread.id = QStringLiteral("t-1");
    thread.platform = QStringLiteral("instagram");
    // Two spaces, not an empty string: a snippet of nothing but blanks counts as no message. The
    // unread count is written even when it is 0.
    thread.snippet = QStringLiteral("  ");
    EXPECT_EQ(MessagingPage::serialize(thread),
        (QJsonObject { { "id", "t-1" }, { "platform", "instagram" }, { "unread", 0 } }))
        << "no participants and a blank message are left out";
    thread.participants = { SocialParticipant { QStringLiteral("p1"), QStringLiteral("Ada") },
        SocialParticipant { QStringLiteral("p2"), QStringLiteral("Ben") } };
    thread.snippet = QStringLiteral("See you at 7");
    thread.unreadCount = 3;
    EXPECT_EQ(MessagingPage::serialize(thread),
        (QJsonObject { { "id", "t-1" }, { "platform", "instagram" }, { "with", QJsonArray { "Ada", "Ben" } },
            { "lastMessage", "See you at 7" }, { "unread", 3 } }));

    SocialConversation read = thread;
    read.unreadCount = 0;
    EXPECT_EQ(MessagingPage::snapshotSummary({ read, read }), "2 conversations");
    // The thread already read adds nothing and the other two add 3 each, hence 6; with a sum of 0
    // the unread part is dropped, as in the line above.
    EXPECT_EQ(MessagingPage::snapshotSummary({ read, thread, thread }), "3 conversations, 6 unread");
}
