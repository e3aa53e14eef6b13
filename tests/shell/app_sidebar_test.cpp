// The conversation sidebar over loopback: reload spacing with a fake clock
// and hand-fired ticks, the query it sends, replies that arrive late, delete
// with the confirm dialog, and screenshots.
#include "app/app_router.h"
#include "app/route_table.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "finished_replies.h"
#include "overlay_window.h"
#include "pages/fallback/not_found_page.h"
#include "recording_ui_seams.h"
#include "routes/chat_routes.h"
#include "screenshots.h"
#include "services/auth/auth_session.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "shell/app_sidebar.h"
#include "shell/app_sidebar_views.h"
#include "shell/desktop_shell.h"
#include "state/auth_state.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/kit_timer.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

using fake::Host;
using fake::Request;
using fake::Response;
using namespace std::chrono_literals;

namespace {

// Turns the fixture's millisecond clock into a time in UTC, so the spacing rules see plain elapsed
// time whatever the time zone of the machine.
QDateTime utc(qint64 ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

// One-shot timers fired by hand.
class ManualTimers
{
public:
    // Each timer enters itself in the owner's list when made and leaves it when destroyed, so the
    // owner must outlive its timers. Having a callback is what counts as armed: start() sets it,
    // stop() clears it, and start() on an armed timer replaces both interval and callback.
    class Timer : public KitTimer
    {
    public:
        explicit Timer(ManualTimers *owner)
            : m_owner(owner)
        {
            owner->m_live.append(this);
        }
        ~Timer() override { m_owner->m_live.removeAll(this); }
        void start(std::chrono::milliseconds interval, std::function<void()> onTimeout) override
        {
            m_interval = interval;
            m_callback = std::move(onTimeout);
        }
        void stop() override { m_callback = nullptr; }
        std::chrono::milliseconds m_interval { 0 };
        std::function<void()> m_callback;

    private:
        ManualTimers *m_owner;
    };

    // From here on, timers made through KitTimer are of the kind fired by hand. The factory
    // captures this, so the destructor has to clear it, or a later timer would be built with a
    // dead owner.
    ManualTimers()
    {
        KitTimer::setFactory([this] { return std::make_unique<Timer>(this); });
    }
    ~ManualTimers() { KitTimer::setFactory({}); }

    // Fires every armed timer of that interval once, then lets the next
    // links of their chains be made.
    int fire(std::chrono::milliseconds interval)
    {
        int fired = 0;
        // Works on a copy because a callback may create or destroy timers and so change m_live.
        // Timers created during the round are not in the copy, so a chain in which each tick makes
        // the next one moves forward by one link per call.
        const QList<Timer *> armed = m_live;
        for (Timer *t : armed) {
            // The contains check has to come first: an earlier callback may have destroyed this
            // timer, and only its address is then left in the copy.
            if (!m_live.contains(t) || !t->m_callback || t->m_interval != interval)
                continue;
            // The callback is moved out before it runs. The timer thus counts as fired, the
            // callback may arm it again with start(), and the function stays alive even if it
            // destroys its own timer.
            auto callback = std::exchange(t->m_callback, nullptr);
            callback();
            ++fired;
        }
        QCoreApplication::processEvents();
        return fired;
    }

private:
    QList<Timer *> m_live;
};

// Acts as a signed-in user with the id "me". Signing out finishes at once and a background refresh
// does nothing, so the session itself adds no requests to those the tests count.
class NoSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return QStringLiteral("me"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};

// Without last there is no messages key at all, which is the case where a row has an empty second
// line. updatedAt is the real current time, not the fixture's clock.
QJsonObject row(const QString &id, const QString &title, const QString &last = {})
{
    QJsonObject r { { "id", id }, { "title", title },
        { "updatedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
    if (!last.isEmpty())
        r.insert("messages", QJsonArray { QJsonObject { { "content", last } } });
    return r;
}

// The pagination block says page 1 whichever page was asked for. Tests that page tell the pages
// apart by their row ids.
QJsonObject page(const QJsonArray &items, bool hasMore)
{
    return QJsonObject { { "status", "success" },
        { "data",
            QJsonObject {
                { "items", items }, { "pagination", QJsonObject { { "page", 1 }, { "hasMore", hasMore } } } } } };
}

// Ids and titles count from 0: rows("c", 3) gives c0, c1 and c2, with titles "c title 0" to "c
// title 2". Tests that name rows directly rely on this.
QJsonArray rows(const QString &prefix, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(row(prefix + QString::number(i), prefix + " title " + QString::number(i)));
    return out;
}

QStringList idsOf(const QList<Conversation> &items)
{
    QStringList out;
    for (const Conversation &c : items)
        out.append(c.id);
    return out;
}

} // namespace

// Runs a real sidebar against the loopback service. Time moves only when a test adds to clock,
// ticks come only from timers.fire(), and navigation is recorded instead of carried out. The usual
// path is make(), then some input, then settle(), then checks on the sidebar's state and on the
// requests the service logged.
class AppSidebarTest : public FakeServiceTest
{
public:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, QStringLiteral("tok"));
        // The token expires one hour from now (3600000 ms), so it stays valid for the whole test.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
        SecureStore::setInstance(std::move(memory));
        AuthSession::install(&session);
        // Preferences go to a file in the temporary folder, so a test neither reads nor changes
        // the settings of the user running it.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        finished = std::make_unique<testsupport::FinishedReplies>(DioClient::instance().networkAccessManager());
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 800);
        clock = QDateTime::currentMSecsSinceEpoch();
        // The default list has three rows and no further page. A test that needs other replies
        // calls serveList again, and the newer handler then answers.
        serveList([](const Request &) { return Response::json(page(rows("c", 3), false)); });
    }

    void TearDown() override
    {
        // The sidebar goes first, since it may still have requests open to the service that the
        // base class is about to take down.
        sidebar.reset();
        FakeServiceTest::TearDown();
    }

    void serveList(fake::Handler handler) { service->route(Host::Api, "GET", "/conversations", std::move(handler)); }

    // Can be called several times in one test: the old sidebar is destroyed before the new one is
    // built, so two never share the timers or the window. It returns after the first load has been
    // applied, and tests take their counts from there.
    AppSidebar &make()
    {
        sidebar.reset();
        AppSidebar::Options options;
        options.lifecycle = &lifecycle;
        // The lambda reads clock each time it is called, so adding to the member moves the
        // sidebar's time without touching the sidebar.
        options.now = [this] { return utc(clock); };
        sidebar.reset(new AppSidebar(DioClient::instance(), &window, options));
        sidebar->setGeometry(0, 0, AppSidebar::kWidth, window.height());
        sidebar->show();
        window.show();
        settle();
        return *sidebar;
    }

    // Waits until every request sent so far has been answered and applied.
    void settle()
    {
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return allAnswered() && !sidebar->isLoading() && !sidebar->isLoadingMore(); }));
    }

    // Every request the service got has its answer sent, and the client has
    // read as many answers as were sent.
    bool allAnswered() const
    {
        return service->repliesSent() == service->requests().size()
            && finished->count() - finishedBefore >= service->repliesSent();
    }
    // The service's log starts again; answers read so far no longer count.
    void clearRequests()
    {
        service->clearRequests();
        finishedBefore = finished->count();
    }

    int listRequests() const { return service->count(Host::Api, "/conversations"); }
    QString lastQuery() const
    {
        const QList<Request> seen = service->requests(Host::Api, "/conversations");
        return seen.isEmpty() ? QString() : seen.last().query.toString(QUrl::FullyEncoded);
    }

    // Searches the whole window, not just the sidebar, because popups, menus and dialogs live
    // outside it. Hidden widgets with the same name are passed over, and the result is null if
    // none is showing, so tests also use it to check that something is absent.
    template<typename T> T *visible(const QString &name) const
    {
        for (T *w : window.findChildren<T *>(name))
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Takes null so that a lookup can be passed in directly: a missing widget then fails the test
    // here instead of crashing it.
    void click(QWidget *w)
    {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    }
    FilterItem *filterItem(const QString &label) const
    {
        for (FilterItem *item : window.findChildren<FilterItem *>())
            if (item->isVisible() && item->label() == label)
                return item;
        return nullptr;
    }
    // Gives the first visible row with that id, or null. An empty id is a valid argument and finds
    // the row whose id is empty.
    ConversationItem *rowFor(const QString &id) const
    {
        for (ConversationItem *item : window.findChildren<ConversationItem *>())
            if (item->conversation().id == id && item->isVisible())
                return item;
        return nullptr;
    }

    QTemporaryDir dir;
    NoSession session;
    testsupport::OverlayWindow window;
    AppLifecycle lifecycle;
    ManualTimers timers;
    RecordingNavigator navigator;
    // Milliseconds since the epoch. It starts at the real time in SetUp and after that tests only
    // move it forward.
    qint64 clock = 0;
    // The sidebar is also a child of the window. As it is declared later it is destroyed earlier
    // and takes itself off the window's children, so it isn't deleted twice.
    std::unique_ptr<AppSidebar> sidebar;
    std::unique_ptr<testsupport::FinishedReplies> finished;
    int finishedBefore = 0;
};

// Units are cut off, never rounded up: 6 days and 23 hours is still 6d, and 13 days is 1w. Weeks
// are the largest unit, so 365 days give 365 / 7 = 52w. A time in the future reads as now.
TEST(ConversationItemAge, WholeUnitsWithoutMonthsOrYears)
{
    const QDateTime now = QDateTime(QDate(2026, 3, 29), QTime(12, 0), Qt::UTC);
    struct Case
    {
        qint64 secondsAgo;
        const char *expected;
    } cases[] = {
        { 30, "now" }, { 59, "now" }, { 60, "1m" }, { 59 * 60, "59m" }, { 60 * 60, "1h" },
        { 23 * 3600 + 59 * 60, "23h" }, { 24 * 3600, "1d" }, { 6 * 86400 + 23 * 3600, "6d" }, { 7 * 86400, "1w" },
        { 13 * 86400, "1w" }, { 14 * 86400, "2w" }, { 365 * 86400, "52w" }, { -3600, "now" }, // a time in the future
    };
    for (const Case &c : cases)
        EXPECT_EQ(ConversationItem::relativeTime(now.addSecs(-c.secondsAgo), now), c.expected) << c.secondsAgo;
    // Across a daylight saving change in local time, 24 h is still one day.
    const QDateTime localNow(QDate(2026, 3, 29), QTime(12, 0));
    // addSecs counts elapsed seconds, so the distance is 86400 s in any time zone. Only where the
    // clocks change on that date does this differ from the one-day case in the table.
    EXPECT_EQ(ConversationItem::relativeTime(localNow.addSecs(-24 * 3600), localNow), "1d");
}

// Reloads that nobody asked for (ticks, route changes, coming back to the app) depend on the time
// since an earlier event, while a new conversation, the refresh button and a filter change load
// even 1 s after the last load. The pairs 5 and 10 s, and 30 and 31 s, sit on either side of the
// limits: 10 s is enough for a route change, but a resume needs more than 30.
TEST_F(AppSidebarTest, UnrequestedReloadsAreSpacedRequestedOnesAreNot)
{
    struct Case
    {
        const char *name;
        std::optional<AppLifecycleState> stateAtStart;
        qint64 secondsAfterLoad;
        std::function<void(AppSidebarTest &)> trigger;
        bool loads;
    };
    // Expecting exactly 1 also checks that a single tick timer is armed, not one more for each
    // load.
    auto tick = [](AppSidebarTest &t) { EXPECT_EQ(t.timers.fire(std::chrono::milliseconds(AppSidebar::kTickMs)), 1); };
    // Leaves the conversation and comes back, which is two route changes at the same clock time.
    // Even when the first one loads, the second must not add another load.
    auto route = [](AppSidebarTest &t) {
        t.sidebar->setLocation("/chat");
        QCoreApplication::processEvents();
        t.sidebar->setLocation("/conversation/c1");
        QCoreApplication::processEvents();
    };
    auto resumed = [](AppSidebarTest &t) { t.lifecycle.setState(AppLifecycleState::resumed); };
    const Case cases[] = {
        { "tick while resumed", AppLifecycleState::resumed, 60, tick, true },
        { "tick before any lifecycle state", std::nullopt, 60, tick, true },
        { "tick in the background", AppLifecycleState::paused, 60, tick, false },
        { "tick 9 s after a load", AppLifecycleState::resumed, 9, tick, false },
        { "route change 5 s after a load", std::nullopt, 5, route, false },
        { "route change 10 s after a load", std::nullopt, 10, route, true },
        { "resumed 30 s after creation", std::nullopt, 30, resumed, false },
        { "resumed 31 s after creation", std::nullopt, 31, resumed, true },
        { "inactive records nothing", std::nullopt, 31,
            [](AppSidebarTest &t) {
                t.lifecycle.setState(AppLifecycleState::inactive);
                t.lifecycle.setState(AppLifecycleState::resumed);
            },
            true },
        { "paused resets the mark", std::nullopt, 31,
            [](AppSidebarTest &t) {
                t.lifecycle.setState(AppLifecycleState::paused);
                t.lifecycle.setState(AppLifecycleState::resumed);
            },
            false },
        { "new conversation", std::nullopt, 1,
            [](AppSidebarTest &) { ChatService::newConversationNotifier().setValue("new-1"); }, true },
        { "refresh button", std::nullopt, 1, [](AppSidebarTest &t) { t.click(t.visible<QWidget>("sidebarRefresh")); },
            true },
        { "filter change", std::nullopt, 1,
            [](AppSidebarTest &t) {
                t.click(t.visible<QWidget>("sidebarFilter"));
                t.click(t.filterItem("Twitter"));
            },
            true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both objects outlive the sidebar of a single case. They are reset before make() so that
        // the new sidebar doesn't start out with the state or the new conversation of the case
        // before.
        lifecycle.resetForTesting();
        ChatService::newConversationNotifier().resetForTesting();
        make();
        if (c.stateAtStart)
            lifecycle.setState(*c.stateAtStart);
        sidebar->setLocation("/conversation/c1");
        QCoreApplication::processEvents();
        // Taken after the first setLocation, so that a load caused by the setup would not be put
        // down to the trigger.
        const int before = sidebar->loadGeneration();
        clock += c.secondsAfterLoad * 1000;
        c.trigger(*this);
        // The generation goes up when a load starts, so this can be checked right after the
        // trigger, before any reply. settle() then lets that load finish so it can't run on into
        // the next case.
        EXPECT_EQ(sidebar->loadGeneration() - before, c.loads ? 1 : 0);
        settle();
        // Only the filter case leaves a popup open. Its parent is what gets closed, so nothing
        // lies over the sidebar of the next case.
        if (QWidget *popup = sidebar->filterPopup())
            popup->parentWidget()->close();
    }
}

// Each tick has to arm the next one. A result of 1 in every round means the chain neither stopped
// nor split in two. Once the sidebar is gone nothing may fire, since the callback would belong to
// a destroyed view.
TEST_F(AppSidebarTest, TickChainKeepsGoingAndEndsWithTheView)
{
    make();
    for (int i = 1; i <= 3; ++i) {
        clock += AppSidebar::kTickMs;
        const int before = sidebar->loadGeneration();
        ASSERT_EQ(timers.fire(std::chrono::milliseconds(AppSidebar::kTickMs)), 1) << i;
        EXPECT_EQ(sidebar->loadGeneration(), before + 1);
        settle();
    }
    sidebar.reset();
    EXPECT_EQ(timers.fire(std::chrono::milliseconds(AppSidebar::kTickMs)), 0);
}

// The filter popup is the topmost thing on screen: Esc closes it first, even
// while the focus is in a field that has an Esc of its own (the composer's
// menu); the next Esc is the field's.
TEST_F(AppSidebarTest, EscClosesTheFilterPopupBeforeTheFocusedFieldSeesIt)
{
    // Counts the Esc presses that reach the field's own key handler, which is where the composer
    // would react to them. A press that is taken on the way doesn't count.
    struct EscCounter : QPlainTextEdit
    {
        using QPlainTextEdit::QPlainTextEdit;
        int escapes = 0;
        void keyPressEvent(QKeyEvent *event) override
        {
            if (event->key() == Qt::Key_Escape)
                ++escapes;
            QPlainTextEdit::keyPressEvent(event);
        }
    };
    make();
    auto *field = new EscCounter(&window);
    field->setGeometry(AppSidebar::kWidth + 20, 600, 300, 80);
    field->show();
    click(visible<QWidget>("sidebarFilter"));
    ASSERT_NE(sidebar->filterPopup(), nullptr);
    // Moves the focus out of the popup on purpose. The key is then sent to the field, so the popup
    // closes only if it catches Esc before the focused widget gets it.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return sidebar->filterPopup() == nullptr; }));
    EXPECT_EQ(field->escapes, 0) << "the popup took the Esc";
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->escapes, 1);
    delete field;
}

// Follows one sidebar through filters and search and checks the exact query after each step.
// Parameters that aren't set are left out, and several sources share one source parameter, joined
// by a comma that is encoded as %2C.
TEST_F(AppSidebarTest, QueryFollowsFilterOrderAndTrimmedSearch)
{
    make();
    EXPECT_EQ(lastQuery(), "page=1&limit=25");
    click(visible<QWidget>("sidebarFilter"));
    click(filterItem("Twitter"));
    settle();
    click(filterItem("Started by you"));
    settle();
    EXPECT_EQ(lastQuery(), "page=1&limit=25&source=NEW_TWEET%2CUSER_INITIATED");
    EXPECT_EQ(visible<QWidget>("filterBadge") != nullptr, true);

    // The popup stays open while items are clicked, so Clear all can still be reached here. It
    // empties the selection and reloads without a source parameter.
    click(visible<QWidget>("filterClearAll"));
    settle();
    EXPECT_EQ(lastQuery(), "page=1&limit=25");
    EXPECT_TRUE(sidebar->selectedSources().isEmpty());
    // The button toggles the popup.
    click(visible<QWidget>("sidebarFilter"));
    EXPECT_EQ(sidebar->filterPopup(), nullptr);

    click(visible<QWidget>("sidebarSearchToggle"));
    auto *field = visible<QLineEdit>("sidebarSearchField");
    ASSERT_NE(field, nullptr);
    field->setText("  c++ & co  ");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    // The outer spaces are trimmed and the rest is encoded. A bare & would start a new parameter,
    // and a bare + could be read as a space, so they go out as %26 and %2B.
    EXPECT_EQ(lastQuery(), "page=1&limit=25&search=c%2B%2B%20%26%20co");
    // After trimming, the new text equals the query already applied, so pressing Return must not
    // send another request.
    const int requests = listRequests();
    field->setText("c++ & co");
    QTest::keyClick(field, Qt::Key_Return);
    settle();
    EXPECT_EQ(listRequests(), requests) << "the same query twice is one request";

    // Closing the field keeps the applied query; the clear icon drops it.
    click(visible<QWidget>("sidebarSearchToggle"));
    EXPECT_EQ(sidebar->appliedQuery(), "c++ & co");
    click(visible<QWidget>("sidebarSearchToggle"));
    // The clear icon is an action inside the line edit, so it is triggered directly instead of
    // being clicked. It drops the query, reloads and closes the search field.
    visible<QLineEdit>("sidebarSearchField")->findChild<QAction *>("sidebarSearchClear")->trigger();
    settle();
    EXPECT_EQ(lastQuery(), "page=1&limit=25");
    EXPECT_FALSE(sidebar->isSearchOpen());
}

TEST_F(AppSidebarTest, RepliesToOlderRequestsAreDropped)
{
    // Filtered by Twitter the reply is slow; unfiltered it is quick.
    serveList([](const Request &r) {
        if (r.query.hasQueryItem("source")) {
            Response slow = Response::json(page(QJsonArray { row("old-filter", "Old filter") }, false));
            // The 300 ms make the reply to the older request arrive after the reply to the newer
            // one, which is the order this test is about.
            slow.delayMs = 300;
            return slow;
        }
        if (r.query.queryItemValue("page") == "2") {
            Response slow = Response::json(page(rows("p2-", 25), false));
            slow.delayMs = 300;
            return slow;
        }
        return Response::json(page(rows("c", 25), true));
    });
    make();
    click(visible<QWidget>("sidebarFilter"));
    click(filterItem("Twitter"));
    // The second click takes the filter off again, so two loads are under way: the slow filtered
    // one and the quick unfiltered one. Only the reply to the second may fill the list.
    click(filterItem("Twitter"));
    // First the quick reply is applied, then the wait below lets the slow one arrive. Without that
    // second wait, the checks would run before the old reply had a chance to do damage.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->isLoading(); }));
    // The slow reply arrives after the quick one.
    ASSERT_TRUE(testsupport::waitUntil([&] { return allAnswered(); }));
    EXPECT_EQ(sidebar->conversations().size(), 25);
    EXPECT_FALSE(idsOf(sidebar->conversations()).contains("old-filter"));
    visible<QWidget>("filterBarrier")->close();

    // A next page that answers after a reload belongs to the old list.
    QScrollBar *bar = sidebar->scrollArea()->verticalScrollBar();
    // If the rows didn't overflow the list, setting the bar to its maximum would move nothing and
    // no next page would be asked for.
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    ASSERT_TRUE(sidebar->isLoadingMore());
    bar->setValue(bar->maximum()); // scrolling on while it loads starts nothing more
    // The reload starts while page 2 is still on its way. Had the late page been applied, the list
    // would hold 50 rows and page() would be 2.
    click(visible<QWidget>("sidebarRefresh"));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return allAnswered() && !sidebar->isLoadingMore() && !sidebar->isRefreshing(); }));
    for (const QString &id : idsOf(sidebar->conversations()))
        EXPECT_FALSE(id.startsWith("p2-")) << id.toStdString();
    EXPECT_EQ(sidebar->conversations().size(), 25);
    EXPECT_EQ(sidebar->page(), 1);
    // Counts what the service really received: the second scroll to the end, made while page 2 was
    // loading, must not have sent a second request for it.
    int pageTwoRequests = 0;
    for (const Request &r : service->requests(Host::Api, "/conversations"))
        pageTwoRequests += r.query.queryItemValue("page") == "2" ? 1 : 0;
    EXPECT_EQ(pageTwoRequests, 1);
}

// Page 1 says there is more, and page 2 comes without a pagination block, which counts as the end.
// Three scrolls to the bottom therefore give two requests in all and 25 + 25 = 50 rows.
TEST_F(AppSidebarTest, PagingAppendsUntilTheServerSaysNoMore)
{
    serveList([](const Request &r) {
        const int n = r.query.queryItemValue("page").toInt();
        const bool withBlock = n < 2;
        QJsonObject body = page(rows(QStringLiteral("p%1-").arg(n), 25), true);
        if (!withBlock) {
            QJsonObject data = body["data"].toObject();
            data.remove("pagination"); // no block: paging stops here
            body["data"] = data;
        }
        return Response::json(body);
    });
    make();
    QScrollBar *bar = sidebar->scrollArea()->verticalScrollBar();
    for (int i = 0; i < 3; ++i) {
        // Lets the layout take in the rows just added, so that the bar's maximum covers them
        // before the test scrolls to it.
        QCoreApplication::processEvents();
        bar->setValue(bar->maximum());
        settle();
    }
    EXPECT_EQ(sidebar->conversations().size(), 50);
    EXPECT_EQ(sidebar->page(), 2);
    EXPECT_FALSE(sidebar->hasMore());
    EXPECT_EQ(listRequests(), 2);
}

// The next page is asked for once the list is scrolled four fifths of the
// way down, before the user reaches its end, and not a step earlier.
TEST_F(AppSidebarTest, TheNextPageIsAskedForAtFourFifthsOfTheScroll)
{
    serveList([](const Request &r) {
        // Only page 1 reports more, so reaching the threshold can lead to one further request and
        // no third.
        const bool first = r.query.queryItemValue("page") == "1";
        return Response::json(page(rows(first ? "p1-" : "p2-", 25), first));
    });
    make();
    QCoreApplication::processEvents();
    QScrollBar *bar = sidebar->scrollArea()->verticalScrollBar();
    ASSERT_GE(bar->maximum(), 20) << "25 rows overflow the list";
    // Rounding up gives the first whole position at or past four fifths, so the one before it is
    // short of it. With a maximum of 1001, four fifths is 800.8: position 801 loads and 800
    // doesn't.
    const int threshold = int(std::ceil(0.8 * bar->maximum()));
    bar->setValue(threshold - 1);
    settle();
    EXPECT_EQ(listRequests(), 1) << "short of four fifths, nothing more is asked for";
    bar->setValue(threshold);
    settle();
    ASSERT_EQ(listRequests(), 2);
    EXPECT_EQ(lastQuery(), "page=2&limit=25");
    EXPECT_EQ(sidebar->conversations().size(), 50);
}

// A failed reload must leave the list as it was: the three rows stay and the empty state is not
// shown. An answer that merely has nothing to list, in the second half of the test, does empty it.
TEST_F(AppSidebarTest, FailedOrMalformedRepliesKeepTheRows)
{
    make();
    ASSERT_EQ(sidebar->conversations().size(), 3);
    struct Case
    {
        const char *name;
        QByteArray body;
        int status;
    } cases[] = {
        { "data without items", R"({"status":"success","data":{}})", 200 },
        { "data not a map", R"({"status":"success","data":"nope"})", 200 },
        { "server error", R"({})", 500 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The handler captures copies, as it can be called at any time until the next serveList
        // replaces it.
        const QByteArray body = c.body;
        const int status = c.status;
        serveList([body, status](const Request &) { return Response::text(body, status, "application/json"); });
        click(visible<QWidget>("sidebarRefresh"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->isRefreshing(); }));
        EXPECT_EQ(sidebar->conversations().size(), 3);
        EXPECT_EQ(visible<QWidget>("sidebarEmpty"), nullptr);
    }
    // One bad row among good ones: the good ones show.
    serveList([](const Request &) {
        // Two entries are bad: the 7 is not an object, and in row b the messages are a string
        // instead of an array. Each is dropped by itself, which leaves a and c in their order.
        return Response::json(page(QJsonArray { row("a", "A"), 7, QJsonObject { { "id", "b" }, { "messages", "x" } },
                                       row("c", "C", "last words") },
            false));
    });
    click(visible<QWidget>("sidebarRefresh"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->isRefreshing(); }));
    EXPECT_EQ(idsOf(sidebar->conversations()), (QStringList { "a", "c" }));
    ASSERT_NE(rowFor("c"), nullptr);
    EXPECT_EQ(rowFor("c")->secondLine(), "last words");
    EXPECT_EQ(rowFor("a")->secondLine(), "");

    // A reply with nothing to list is an empty page, not a failure.
    const QByteArray emptyPage = QJsonDocument(page({}, false)).toJson(QJsonDocument::Compact);
    // The second body reports an error with status 200 and has no data at all. It counts as an
    // empty page, unlike the replies above whose data is there but can't be used.
    for (const QByteArray &body : { emptyPage, QByteArray(R"({"status":"error","message":"down"})") }) {
        SCOPED_TRACE(body.toStdString());
        serveList([body](const Request &) { return Response::text(body, 200, "application/json"); });
        click(visible<QWidget>("sidebarRefresh"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return visible<QWidget>("sidebarEmpty") != nullptr; }));
        // Fills the list again so that the empty state goes away. Otherwise the wait in the next
        // round would be satisfied by the empty state left from this one.
        serveList([](const Request &) { return Response::json(page(QJsonArray { row("a", "A") }, false)); });
        click(visible<QWidget>("sidebarRefresh"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->conversations().isEmpty(); }));
    }
}

// Takes a delete from the context menu through the dialog to the answer. A row goes away only
// after the server accepts, and the user is sent to the dashboard only if the deleted conversation
// was the open one. A refusal keeps the row and shows a toast, and a cancel changes nothing.
TEST_F(AppSidebarTest, DeleteAsksFirstAndReportsFailure)
{
    struct Case
    {
        const char *name;
        QString location;
        int status;
        bool confirm;
        QStringList rowsAfter;
        QStringList navigations;
        bool toast;
    } cases[] = {
        { "the open conversation", "/conversation/c1", 200, true, { "c0", "c2" }, { "/dashboard" }, false },
        { "another conversation", "/conversation/c2", 200, true, { "c0", "c2" }, {}, false },
        { "server refuses", "/conversation/c1", 500, true, { "c0", "c1", "c2" }, {}, true },
        { "cancelled", "/conversation/c1", 200, false, { "c0", "c1", "c2" }, {}, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const int status = c.status;
        service->route(Host::Api, "DELETE", "/conversations/:id",
            [status](const Request &) { return Response::text("{}", status, "application/json"); });
        // The fake service keeps no state, so the new sidebar lists c0, c1 and c2 again even
        // though the case before removed c1.
        make();
        sidebar->setLocation(c.location);
        QCoreApplication::processEvents();
        // Starts the records again after the sidebar has settled. Navigations, toasts and requests
        // from the setup or an earlier case would otherwise be counted with this one.
        navigator.locations.clear();
        window.renewOverlays();
        clearRequests();
        const int generation = sidebar->loadGeneration();

        ConversationItem *target = rowFor("c1");
        ASSERT_NE(target, nullptr);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
        // The event is sent straight to the row, with the position given both in the row's
        // coordinates and on the screen.
        QCoreApplication::sendEvent(target, &menuEvent);
        auto *menu = visible<ElegantPopupMenu>("elegantPopupMenu");
        ASSERT_NE(menu, nullptr);
        // The menu paints its rows itself, so the click has to aim at the rectangle of row 0
        // instead of at a child widget.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(0).center());
        ASSERT_TRUE(testsupport::waitUntil([&] { return visible<QWidget>("dialogBody") != nullptr; }));
        click(visible<QWidget>(c.confirm ? "dialogConfirm" : "dialogCancel"));
        // The answer settles the row; a cancel sends nothing, which a reload
        // asked for after the dialog closed proves: it is the only request.
        ASSERT_TRUE(testsupport::waitUntil([&] { return visible<QWidget>("dialogBody") == nullptr; }));
        // The wait is for the answer to this one delete and for the client to have read it, as the
        // row may go only then.
        if (c.confirm) {
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return service->repliesSent(Host::Api, "/conversations/c1") == 1 && allAnswered(); }));
        } else {
            click(visible<QWidget>("sidebarRefresh"));
            ASSERT_TRUE(testsupport::waitUntil([&] { return listRequests() == 1; }));
            ASSERT_TRUE(testsupport::waitUntil([&] { return allAnswered() && !sidebar->isRefreshing(); }));
        }
        EXPECT_EQ(service->count(Host::Api, "/conversations/c1"), c.confirm ? 1 : 0);
        EXPECT_EQ(idsOf(sidebar->conversations()), c.rowsAfter);
        EXPECT_EQ(navigator.locations, c.navigations);
        // All titles are collected and compared as a list, so an unexpected extra toast fails the
        // case too.
        QStringList titles;
        for (AnimatedToast *toast : window.toasts().toasts())
            titles.append(toast->toast().title);
        EXPECT_EQ(titles, c.toast ? QStringList { "Failed to delete conversation" } : QStringList {});
        // The spaced reload right after the first load does not run (the
        // cancel's own reload aside).
        EXPECT_EQ(sidebar->loadGeneration(), generation + (c.confirm ? 0 : 1));
    }
}

// An id may hold characters that have a meaning in a route. Unencoded, the / would split the path
// and the ? would start a query, so a/b?c has to travel as a%2Fb%3Fc.
TEST_F(AppSidebarTest, RowsOpenByEncodedIdAndEmptyIdsDoNothing)
{
    serveList([](const Request &) {
        return Response::json(page(QJsonArray { row("a/b?c", "Odd id"), row("", "No id") }, false));
    });
    make();
    click(rowFor("a/b?c"));
    EXPECT_EQ(navigator.locations, QStringList { "/conversation/a%2Fb%3Fc" });
    // Feeds the recorded route back in, as a router would. The row is marked current only if the
    // id is decoded to the very text that was encoded.
    sidebar->setLocation(navigator.locations.last());
    EXPECT_TRUE(rowFor("a/b?c")->isCurrent());

    navigator.locations.clear();
    // A row without an id has nothing to open or delete, so neither a click nor a context menu may
    // have any effect.
    click(rowFor(""));
    EXPECT_TRUE(navigator.locations.isEmpty());
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QCoreApplication::sendEvent(rowFor(""), &menuEvent);
    EXPECT_EQ(visible<ElegantPopupMenu>("elegantPopupMenu"), nullptr);
}

// A conversationId in the query wins over the one in the path, so c2 is the result when both are
// given. Ids are decoded, and a path that goes on after the id, such as /files, doesn't count as a
// conversation.
TEST(AppSidebarLocation, CurrentConversationFromQueryOrPath)
{
    struct Case
    {
        const char *location;
        std::optional<QString> expected;
    } cases[] = {
        { "/conversation/c1", QString("c1") },
        { "/conversation/a%2Fb", QString("a/b") },
        { "/unified-home?conversationId=c9&from=x", QString("c9") },
        { "/conversation/c1?conversationId=c2", QString("c2") },
        { "/unified-home", std::nullopt },
        { "/conversation/c1/files", std::nullopt },
        { "", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(AppSidebar::conversationIdOf(c.location), c.expected) << c.location;
}

TEST_F(AppSidebarTest, FilterPopupStaysInsideSmallWindows)
{
    struct Case
    {
        int windowHeight;
    } cases[] = { { 800 }, { 420 }, { 300 } };
    for (const Case &c : cases) {
        window.resize(900, c.windowHeight);
        // Built after the resize, because the sidebar takes its height from the window when it is
        // made.
        make();
        click(visible<QWidget>("sidebarFilter"));
        QWidget *dropdown = sidebar->filterPopup();
        ASSERT_NE(dropdown, nullptr);
        const QMargins room = FilterDropdown::shadowRoom();
        // The popup widget is larger than the card it shows, as it leaves room for a shadow. The
        // margins are taken off so that the checks apply to the visible card.
        const QPoint card = dropdown->mapTo(&window, QPoint(room.left(), room.top()));
        EXPECT_GE(card.x(), 8) << c.windowHeight;
        EXPECT_GE(card.y(), 0) << c.windowHeight;
        // The limit for the card's top shrinks with the window: 460 at a height of 800, 80 at 420,
        // and 60 at 300, where the difference would be negative and is held at 0.
        EXPECT_LE(card.y(), qMax(0, c.windowHeight - 400) + 60) << c.windowHeight;
        EXPECT_EQ(dropdown->width() - room.left() - room.right(), FilterDropdown::kWidth);
        // A tap outside closes it.
        QTest::mouseClick(visible<QWidget>("filterBarrier"), Qt::LeftButton, {}, QPoint(850, 5));
        ASSERT_TRUE(testsupport::waitUntil([&] { return sidebar->filterPopup() == nullptr; }));
    }
}

// Checks that the pictures can be written, not what they show. It uses the demo chat routes in
// place of the three plain rows, so the list has the conversation that is marked as open.
TEST_F(AppSidebarTest, ScreenshotsLightAndDark)
{
    fake::installChatRoutes(*service);
    PageTransitions::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (bool dark : { false, true }) {
        controller.apply(dark);
        window.resize(1180, 760);
        auto *pane = new QWidget(&window);
        pane->setObjectName("paneStandIn");
        pane->setAutoFillBackground(true);
        QPalette palette = pane->palette();
        palette.setColor(QPalette::Window, AppTheme::bg());
        pane->setPalette(palette);
        pane->setGeometry(AppSidebar::kWidth, 0, window.width() - AppSidebar::kWidth, window.height());
        make();
        sidebar->setLocation("/conversation/conv-demo-r0-1");
        QCoreApplication::processEvents();
        const QString suffix = dark ? "dark" : "light";
        EXPECT_TRUE(window.grab().save(testsupport::screenshotsFolder() + "/sidebar_list_" + suffix + ".png"));

        click(visible<QWidget>("sidebarFilter"));
        click(filterItem("Twitter"));
        settle();
        click(visible<QWidget>("sidebarSearchToggle"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(window.grab().save(testsupport::screenshotsFolder() + "/sidebar_filter_" + suffix + ".png"));
        visible<QWidget>("filterBarrier")->close();
        delete pane;
    }
    // The loop ends on the dark theme, so the light one is put back for whatever runs next.
    controller.apply(false);
}

// A reload keeps the row widgets of the conversations it still lists and
// updates them in place; a delete takes only its own row.
TEST_F(AppSidebarTest, RowWidgetsFollowTheModelInPlace)
{
    make();
    // A QPointer turns null when its widget is destroyed. That lets the test tell a row that was
    // really deleted from one that is only hidden, without touching a dead pointer.
    const QPointer<ConversationItem> kept = rowFor("c0");
    const QPointer<ConversationItem> gone = rowFor("c1");
    ASSERT_TRUE(kept && gone);
    // The new reply covers the three changes at once: n is added at the top, c0 gets a new title
    // and text, and c1 is missing.
    serveList([](const Request &) {
        return Response::json(page(
            QJsonArray { row("n", "New one"), row("c0", "Renamed", "fresh words"), row("c2", "c title 2") }, false));
    });
    click(visible<QWidget>("sidebarRefresh"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->isRefreshing(); }));
    EXPECT_EQ(rowFor("c0"), kept.data()) << "a row still listed keeps its widget";
    EXPECT_EQ(kept->conversation().title, "Renamed");
    EXPECT_EQ(kept->secondLine(), "fresh words");
    // Waits instead of checking at once, since the removed row's widget may be deleted a little
    // after the reload has finished.
    EXPECT_TRUE(testsupport::waitUntil([&] { return gone.isNull(); }));
    // The widgets stand in the model's order, top to bottom.
    QStringList shown;
    for (int r = 0; r < sidebar->model()->rowCount(); ++r) {
        ConversationItem *item = sidebar->rowWidget(r);
        ASSERT_NE(item, nullptr);
        shown.append(item->conversation().id);
        // Comparing the y positions catches a new row that has the right index in the model but
        // was placed at the bottom of the layout.
        if (r > 0)
            EXPECT_GT(item->y(), sidebar->rowWidget(r - 1)->y()) << r;
    }
    EXPECT_EQ(shown, (QStringList { "n", "c0", "c2" }));

    // Marking another row current repaints those two, nothing is rebuilt.
    sidebar->setLocation("/conversation/c2");
    EXPECT_TRUE(rowFor("c2")->isCurrent());
    sidebar->setLocation("/conversation/c0");
    EXPECT_FALSE(rowFor("c2")->isCurrent());
    EXPECT_TRUE(kept->isCurrent());
    EXPECT_EQ(rowFor("c0"), kept.data());
}

TEST_F(AppSidebarTest, RowsWorkFromTheKeyboard)
{
    make();
    // A field made after the sidebar, as the main pane is; then a reload
    // brings a row made after it.
    auto *pane = new QLineEdit(&window);
    // Qt adds a new widget at the end of the focus order. The row n is made after this field and
    // would therefore come after it, unless the sidebar puts its rows in their place.
    pane->setGeometry(AppSidebar::kWidth + 20, 20, 200, 30);
    pane->show();
    serveList([](const Request &) {
        return Response::json(
            page(QJsonArray { row("n", "New"), row("c0", "c title 0"), row("c1", "c title 1") }, false));
    });
    click(visible<QWidget>("sidebarRefresh"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sidebar->isRefreshing() && rowFor("n") != nullptr; }));
    window.activateWindow();
    // Keyboard focus needs an active window; without one, focusWidget() could be null in the steps
    // below.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Tab goes from the last header button straight to the first row.
    QWidget *refresh = visible<QWidget>("sidebarRefresh");
    ASSERT_NE(refresh, nullptr);
    refresh->setFocus(Qt::TabFocusReason);
    QTest::keyClick(refresh, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), rowFor("n"));
    // Each step goes on from the focus left by the one before. Up on the first row and Down on the
    // last stay where they are instead of wrapping round or leaving the list.
    struct Step
    {
        Qt::Key key;
        const char *focusAfter;
    } steps[] = {
        { Qt::Key_Up, "n" }, // the top row stays
        { Qt::Key_Down, "c0" },
        { Qt::Key_Down, "c1" },
        { Qt::Key_Down, "c1" }, // so does the last
        { Qt::Key_Up, "c0" },
    };
    for (const Step &step : steps) {
        QTest::keyClick(QApplication::focusWidget(), step.key);
        auto *focused = qobject_cast<ConversationItem *>(QApplication::focusWidget());
        ASSERT_NE(focused, nullptr) << step.focusAfter;
        EXPECT_EQ(focused->conversation().id, step.focusAfter);
    }
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
        QTest::keyClick(QApplication::focusWidget(), key);
    // The steps end on c0, and Return, Enter and Space each open it once, which makes three equal
    // entries. The focus stays on the row in between because the navigator only records.
    EXPECT_EQ(navigator.locations, QStringList(3, "/conversation/c0"));
    delete pane;
}
