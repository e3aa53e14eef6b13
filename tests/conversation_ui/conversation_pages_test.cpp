// The conversation list at "/content", the conversation detail page's
// header and information panel, and the routes that open them, against the
// stand-in service.
#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "app/routes/conversation_routes.h"
#include "bare_shell.h"
#include "chat/chat_fixture.h"
#include "models/team_member_permissions.h"
#include "page_context_support.h"
#include "pages/conversation/content_page.h"
#include "pages/conversation/conversation_detail_page.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/clean_list_rows.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/glyph_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/skeletons.h"
#include "utils/default_route_access.h"
#include "view_models/team_context_view_model.h"

#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// Pages of `kPageItems` conversations, each page reporting `kReportedLimit`
// as its limit (a service that caps what it was asked for), five pages in all.
constexpr int kPageItems = 20;
// The value differs from the 20 asked for first, so the request log tells where a limit came from:
// "2/20" would mean the page kept its own number, "2/25" means it took the one in the reply.
constexpr int kReportedLimit = 25;
constexpr int kPages = 5;

// Builds the reply body for one page. The ids carry page and index, so a test can name the row it
// expects: "conv-3-0" is the first row of the third page. Pages 1 to 4 report more to come and
// page 5 does not; a number above 5 would still get 20 items, with hasMore false.
QJsonObject conversationPage(int page)
{
    QJsonArray items;
    for (int i = 0; i < kPageItems; ++i) {
        const QString id = QStringLiteral("conv-%1-%2").arg(page).arg(i);
        items.append(QJsonObject { { "id", id }, { "title", QStringLiteral("Conversation %1.%2").arg(page).arg(i) },
            { "source", "OTHERS" }, { "status", "ACTIVE" }, { "createdAt", "2026-01-05T10:00:00.000Z" },
            { "updatedAt", "2026-01-05T10:00:00.000Z" } });
    }
    // The counts follow the items really sent, not the reported limit: 5 pages of 20 make a total
    // of 100, although 100 divided by 25 would give 4 pages. A reader that worked out the page
    // count from total and limit would stop too early.
    return QJsonObject { { "status", "success" },
        { "data",
            QJsonObject { { "items", items },
                { "pagination",
                    QJsonObject { { "page", page }, { "limit", kReportedLimit }, { "total", kPages * kPageItems },
                        { "totalPages", kPages }, { "hasMore", page < kPages } } } } } };
}

// Base of the fixtures below. It serves the paged list, keeps the objects that pages point to, and
// holds the helpers that show a list, wait for it and scroll it. The members outlive the pages,
// since a test's local variables are destroyed before its fixture.
class ConversationPagesTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        // A request without a page number, or with one that is not a number, converts to 0 and is
        // raised to 1, so it gets the first page. A test that wants another answer registers the
        // same path again after this.
        service->route(fake::Host::Api, "GET", QStringLiteral("/conversations"), [](const fake::Request &request) {
            return fake::Response::json(conversationPage(qMax(1, request.query.queryItemValue("page").toInt())));
        });
    }
    void TearDown() override { ChatTest::TearDown(); }

    // The "page" and "limit" of every list request so far, as "page/limit".
    QStringList listRequests() const
    {
        // The order is that of the service's log. Requests answered by a fault count too, which is
        // how the tests tell a retry from a page that was asked for once.
        QStringList asked;
        for (const fake::Request &request : service->requests(fake::Host::Api, QStringLiteral("/conversations")))
            asked << request.query.queryItemValue("page") + u'/' + request.query.queryItemValue("limit");
        return asked;
    }

    // Shows a list page of the given size and hands it to the caller. The navigator is read here,
    // at each call, so a test that wants to record pushes must create its navigator before calling
    // this.
    std::unique_ptr<ContentPage> showList(QSize size = QSize(700, 600))
    {
        // The page pushes through the navigator the test installed, if any.
        context.navigator = Navigator::current();
        auto page = std::make_unique<ContentPage>(context);
        page->resize(size);
        page->show();
        return page;
    }
    static bool waitForItems(const ContentPage &page, int count)
    {
        // The state alone is not enough, because it stays Ready while a later page loads. The
        // count must match exactly: a list that holds 40 rows does not satisfy a wait for 20, so
        // the same helper can wait for a reload that shrinks the list.
        return testsupport::waitUntil([&] {
            return page.resource()->state() == ResourceState::Ready && !page.resource()->isLoadingMore()
                && page.items().size() == count;
        });
    }
    static void scrollToEnd(const ContentPage &page)
    {
        QScrollBar *bar = page.findChild<QScrollArea *>()->verticalScrollBar();
        // A scroll bar signals only a change of value. After a failed page the bar may already
        // stand at its maximum, and setting that again would say nothing; going to 0 first makes
        // the next line a real move to the end.
        bar->setValue(0);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
    }

    // Pages get a raw pointer to this through their Deps, so it has to live in the fixture and not
    // in the helper that opens the page.
    FloatingComposerSession composer;
    PageContext context = testPageContext();
};

TEST_F(ConversationPagesTest, AFailedFirstPageShowsTheKitErrorAndItsRetryLoadsTheList)
{
    // The fault hits a single request. The first load fails, and the retry then reaches the route
    // from SetUp and gets page 1.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/conversations"), fake::Fault { 500, {}, 0, false, 1 });
    auto page = showList();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->resource()->state() == ResourceState::Error; }));
    auto *error = page->findChild<FriendlyErrorView *>();
    ASSERT_NE(error, nullptr) << "the kit's error view, not a line of text";
    auto *retry = error->findChild<PrimaryButton *>();
    ASSERT_NE(retry, nullptr);
    retry->press();
    ASSERT_TRUE(waitForItems(*page, kPageItems));
    EXPECT_TRUE(page->frame()->shownKeys().first().startsWith("row:"));
    // The failed reply reported no limit, so the retry asks with the page's own 20 again.
    EXPECT_EQ(listRequests(), QStringList({ "1/20", "1/20" }));
}

TEST_F(ConversationPagesTest, LaterPagesAskPagePlusOneWithTheReportedLimitAndAFailedOneIsAskedAgain)
{
    auto page = showList();
    ASSERT_TRUE(waitForItems(*page, kPageItems));
    scrollToEnd(*page);
    ASSERT_TRUE(waitForItems(*page, 2 * kPageItems));

    // Set after page 2 has arrived, so that the one failure falls on page 3 and not on a page the
    // test needs.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/conversations"), fake::Fault { 500, {}, 0, false, 1 });
    scrollToEnd(*page);
    // Both halves are needed. Before the request goes out nothing is loading, so the flag alone
    // would pass at once; as soon as it is out there are three requests, so the count alone would
    // pass before the failure has come back.
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return listRequests().size() == 3 && !page->resource()->isLoadingMore(); }));
    EXPECT_EQ(page->items().size(), 2 * kPageItems) << "the loaded rows stay";
    EXPECT_EQ(page->resource()->state(), ResourceState::Ready) << "a later page fails quietly";

    // One failed page does not end the paging: the next scroll asks for it again.
    scrollToEnd(*page);
    ASSERT_TRUE(waitForItems(*page, 3 * kPageItems));
    // The second "3/25" is the repeat: the failure neither moved the page number on nor lost the
    // limit learned from the earlier replies.
    EXPECT_EQ(listRequests(), QStringList({ "1/20", "2/25", "3/25", "3/25" }));
    // Index 40 is the first place after two pages of 20. Finding "conv-3-0" there shows that the
    // failed request left no gap and no doubled rows.
    EXPECT_EQ(page->items().at(2 * kPageItems).id, "conv-3-0");
}

TEST_F(ConversationPagesTest, PullingDownPastTheTopReloadsTheFirstPage)
{
    auto page = showList();
    ASSERT_TRUE(waitForItems(*page, kPageItems));
    scrollToEnd(*page);
    ASSERT_TRUE(waitForItems(*page, 2 * kPageItems));
    // The bar must stand at the top first. With room left above, an upward wheel step would just
    // scroll the list.
    page->findChild<QScrollArea *>()->verticalScrollBar()->setValue(0);
    QWidget *viewport = page->findChild<QScrollArea *>()->viewport();
    // Each event is one upward notch, an angle delta of 120 with no scroll phase, as a plain mouse
    // wheel sends it. The two notches together lead to one reload: the log below gains a single
    // entry.
    for (int i = 0; i < 2; ++i) {
        QWheelEvent wheel(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, 120),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    }
    ASSERT_TRUE(waitForItems(*page, kPageItems)) << "page 1 replaces what was loaded";
    // The reload starts from scratch, so it asks with the limit 20 and not with the 25 that page 2
    // used.
    EXPECT_EQ(listRequests(), QStringList({ "1/20", "2/25", "1/20" }));
}

TEST_F(ConversationPagesTest, NoConversationsShowTheEmptyTextsWithoutPlaceholders)
{
    // Replaces the route from SetUp, and must do so before the page is shown, because showing it
    // starts the first request.
    service->route(fake::Host::Api, "GET", QStringLiteral("/conversations"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "items", QJsonArray() },
                    { "pagination",
                        QJsonObject { { "page", 1 }, { "limit", 20 }, { "total", 0 }, { "totalPages", 0 },
                            { "hasMore", false } } } } } });
    });
    auto page = showList();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->resource()->state() == ResourceState::Empty; }));
    QWidget *shown = page->findChild<QWidget *>(QStringLiteral("pageFrameEmpty"));
    ASSERT_NE(shown, nullptr);
    // Placeholder widgets may still exist after loading, so the test asks whether they are shown
    // and not whether they can be found.
    for (const ShimmerListItem *placeholder : page->findChildren<ShimmerListItem *>())
        EXPECT_FALSE(placeholder->isVisibleTo(page.get()));
    QStringList texts;
    for (const QLabel *label : shown->findChildren<QLabel *>())
        texts << label->text();
    EXPECT_TRUE(texts.contains("No conversations yet"));
    EXPECT_TRUE(texts.contains("Start a new conversation to see it here"));
}

TEST_F(ConversationPagesTest, ATapOpensTheConversationAboveTheList)
{
    // Created before showList, which picks up the current navigator; the other way round the page
    // would push somewhere else and nothing would be recorded.
    RecordingNavigator navigator;
    auto page = showList();
    ASSERT_TRUE(waitForItems(*page, kPageItems));
    QCoreApplication::processEvents();
    QWidget *row = page->findChild<QWidget *>(QStringLiteral("listRow:conv-1-1"))->findChild<CleanChatListItem *>();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    EXPECT_EQ(navigator.pushed, QStringList({ "/conversation/conv-1-1" }));
    EXPECT_TRUE(navigator.locations.isEmpty()) << "pushed, so back returns to the list";
}

TEST_F(ConversationPagesTest, OnAWideWindowTheRowsStandInACentredColumn)
{
    struct Case
    {
        int width;
        bool column;
    };
    // At 1280 the row may be at most 1280 - 192 = 1088 wide and has to be centred. At 700 it fills
    // the viewport except for 32 pixels.
    for (const Case c : { Case { 1280, true }, Case { 700, false } }) {
        SCOPED_TRACE(c.width);
        auto page = showList(QSize(c.width, 600));
        ASSERT_TRUE(waitForItems(*page, kPageItems));
        QCoreApplication::processEvents();
        const QWidget *row = page->findChild<QWidget *>(QStringLiteral("listRow:conv-1-0"));
        ASSERT_NE(row, nullptr);
        const QWidget *viewport = page->findChild<QScrollArea *>()->viewport();
        // The row's own position is relative to its parent, so it is mapped to the viewport before
        // its centre is compared. The tolerance of 1 pixel below allows for the integer rounding
        // of a rectangle's centre.
        const QRect inView(row->mapTo(viewport, QPoint(0, 0)), row->size());
        if (c.column) {
            EXPECT_LE(inView.width(), c.width - 192);
            EXPECT_NEAR(inView.center().x(), viewport->rect().center().x(), 1);
        } else {
            EXPECT_EQ(inView.width(), viewport->width() - 32) << "compact rows take the width inside the padding";
        }
    }
}

// The detail page on a compact window, for a conversation with a long title.
class ConversationDetailTest : public ConversationPagesTest
{
protected:
    // The title has exactly 30 characters, long enough for the header to shorten it while the
    // panel shows it whole. The base SetUp runs first because it prepares the service that this
    // adds a conversation to.
    void SetUp() override
    {
        ConversationPagesTest::SetUp();
        serveConversation(QJsonObject { { "id", "c-1" }, { "title", "Thirty characters in this one!" },
            { "messages", QJsonArray { messageJson("m1", "INBOUND", "Hello") } } });
    }
    // Opens the page for a stored conversation, or for a new chat when the id is empty (nullopt).
    // It returns before the conversation has loaded, so callers with an id wait until the title is
    // no longer "Chat".
    std::unique_ptr<ConversationDetailPage> open(std::optional<QString> id)
    {
        ConversationDetailPage::Params params;
        params.conversationId = std::move(id);
        ChatWidget::Deps deps;
        deps.composer = &composer;
        auto page = std::make_unique<ConversationDetailPage>(params, deps, DioClient::instance());
        page->resize(700, 700);
        page->show();
        return page;
    }
    static QWidget *panel(const ConversationDetailPage &page)
    {
        return page.findChild<QWidget *>(QStringLiteral("conversationInfo"));
    }
    // Looks the chevron up at each call, so it reads what is drawn now. The chevron must exist, as
    // the result of the search is used unchecked.
    static char32_t chevronGlyph(const ConversationDetailPage &page)
    {
        return page.findChild<GlyphView *>(QStringLiteral("conversationChevron"))->glyph();
    }
};

TEST_F(ConversationDetailTest, TheHeaderDrawsTheBackGlyphAndAChevronThatTurnsWithThePanel)
{
    auto page = open(QStringLiteral("c-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->title() != "Chat"; }));
    auto *back = page->findChild<ChromeIconButton *>(QStringLiteral("conversationBack"));
    ASSERT_NE(back, nullptr) << "an icon button, not a text arrow";
    EXPECT_EQ(back->glyph(), ShellLook::Glyph::Back);
    QWidget *chevron = page->findChild<QWidget *>(QStringLiteral("conversationChevron"));
    ASSERT_NE(chevron, nullptr);
    EXPECT_EQ(chevron->size(), QSize(20, 20));
    EXPECT_TRUE(chevron->isVisible());
    EXPECT_EQ(chevronGlyph(*page), 0xE06Du) << "closed: points down";
    // A click anywhere on the title row, the chevron too, opens and closes the panel.
    QTest::mouseClick(chevron, Qt::LeftButton);
    EXPECT_EQ(chevronGlyph(*page), 0xE070u) << "open: points up";
    // The title label is a different child from the chevron, yet a click on it closes the panel
    // that the chevron opened: both act on the same state.
    QTest::mouseClick(page->findChild<QLabel *>(QStringLiteral("conversationTitle")), Qt::LeftButton);
    EXPECT_EQ(chevronGlyph(*page), 0xE06Du);
    QTest::mouseClick(chevron, Qt::RightButton);
    EXPECT_EQ(chevronGlyph(*page), 0xE06Du) << "a right click leaves it";
}

TEST_F(ConversationDetailTest, ThePanelGrowsOver300msAndShrinksBackFromWhereItIs)
{
    auto page = open(QStringLiteral("c-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->title() != "Chat"; }));
    QWidget *info = panel(*page);
    ASSERT_NE(info, nullptr);
    EXPECT_FALSE(info->isVisible());

    QVariantAnimation *expand = page->expandAnimation();
    page->toggleInfo();
    EXPECT_EQ(expand->duration(), 300);
    EXPECT_EQ(expand->state(), QAbstractAnimation::Running);
    // The full height can be measured only once the animation has stopped; before that the panel
    // is still growing.
    ASSERT_TRUE(testsupport::waitUntil([&] { return expand->state() == QAbstractAnimation::Stopped; }));
    const int full = info->height();
    EXPECT_GT(full, 60) << "title, source row and date row with their padding";
    EXPECT_TRUE(info->isVisible());

    // Half-way through closing the panel is half as tall (the curve is symmetric).
    page->toggleInfo();
    // Paused, the animation no longer follows the clock, so the time set next stays put while the
    // heights are compared. Of 300 ms, 150 is the middle in either direction, which is why one
    // expected height serves for opening and closing.
    expand->pause();
    expand->setCurrentTime(150);
    EXPECT_NEAR(info->height(), full / 2.0, 2);
    // Opened again mid-way, it turns around instead of starting over.
    page->toggleInfo();
    // The toggle changes the direction and leaves the time at 150. Starting over would put the
    // time back to an end and make the panel jump.
    EXPECT_EQ(expand->direction(), QAbstractAnimation::Forward);
    EXPECT_EQ(expand->currentTime(), 150);
    EXPECT_NEAR(info->height(), full / 2.0, 2);
    page->toggleInfo();
    EXPECT_EQ(expand->direction(), QAbstractAnimation::Backward);
    // Runs the remaining 150 ms backwards. At time 0 the panel has no height and is hidden as
    // well.
    expand->resume();
    ASSERT_TRUE(testsupport::waitUntil([&] { return expand->state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(info->height(), 0);
    EXPECT_FALSE(info->isVisible());
}

TEST_F(ConversationDetailTest, ThePanelIsACardWithGlyphRowsAndAHairlineUnderIt)
{
    // With animations off the panel takes its full height within toggleInfo, so the checks below
    // need no wait. They are switched on again right after, because the switch is static and not
    // part of this page.
    KitMotion::setAnimationsEnabled(false);
    auto page = open(QStringLiteral("c-1"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->title() != "Chat"; }));
    page->toggleInfo();
    KitMotion::setAnimationsEnabled(true);
    QWidget *info = panel(*page);
    ASSERT_TRUE(info->isVisible());
    EXPECT_EQ(page->findChild<ElegantLabel *>(QStringLiteral("conversationInfoTitle"))->text(),
        "Thirty characters in this one!")
        << "whole in the panel";
    // The header keeps the first 25 characters and adds three dots, while the panel's title above
    // has all 30.
    EXPECT_EQ(page->findChild<QLabel *>(QStringLiteral("conversationTitle"))->text(), "Thirty characters in this...");
    EXPECT_EQ(page->findChild<ElegantLabel *>(QStringLiteral("conversationSource"))->text(), "Source: OTHERS");
    EXPECT_TRUE(page->findChild<ElegantLabel *>(QStringLiteral("conversationCreated"))
                    ->text()
                    .startsWith("Created: Today at "));
    for (const char *name : { "conversationSourceGlyph", "conversationCreatedGlyph" }) {
        auto *glyph = page->findChild<GlyphView *>(QString::fromLatin1(name));
        ASSERT_NE(glyph, nullptr) << name;
        EXPECT_EQ(glyph->size(), QSize(16, 16)) << name;
        EXPECT_NE(glyph->glyph(), 0u) << name;
    }
    // Colours are read from a rendered image: a point near the top left corner lies in the fill,
    // and the last pixel row has to differ from it because the line is drawn there.
    const QImage image = info->grab().toImage();
    EXPECT_EQ(image.pixelColor(4, 4), AppTheme::bgCard()) << "the card fill";
    EXPECT_NE(image.pixelColor(4, image.height() - 1), AppTheme::bgCard()) << "the bottom line";
}

TEST_F(ConversationDetailTest, ANewChatHasNoChevronAndItsTitleRowDoesNothing)
{
    auto page = open(std::nullopt);
    EXPECT_EQ(page->title(), "New Chat");
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("conversationChevron"))->isVisible());
    // Called directly, not through a click, so this shows that the toggle itself refuses when
    // there is no conversation to tell about.
    page->toggleInfo();
    EXPECT_FALSE(page->isExpanded());
    EXPECT_FALSE(panel(*page)->isVisible());
}

// The route table as the application has it, behind the application's
// access rules, for a team member with or without a permission.
class ConversationRoutesTest : public ConversationPagesTest
{
protected:
    void SetUp() override
    {
        ConversationPagesTest::SetUp();
        AuthState::instance().setAuthenticated(true);
        setConversationRouteComposer(&composer, DioClient::instance());
    }
    // The composer was handed to a free function, which knows nothing of this fixture's lifetime.
    // It is taken back before the fixture and its composer are destroyed, so that no route keeps a
    // pointer to them.
    void TearDown() override
    {
        setConversationRouteComposer(nullptr, DioClient::instance());
        ConversationPagesTest::TearDown();
    }
    // Points the access rules at the given team and builds a router behind them. The team must
    // outlive the router, so tests declare it first.
    std::unique_ptr<AppRouter> routerFor(TeamContextViewModel &team)
    {
        teamContext = &team;
        return bareShellRouter(context, host, access);
    }
    // A membership in which only the content permission varies, so a difference between two runs
    // can come from nothing else.
    static SessionTeamMembership member(bool mayManageContent)
    {
        SessionTeamMembership m;
        m.leaderId = QStringLiteral("L1");
        m.operatorId = QStringLiteral("L1");
        m.leaderName = QStringLiteral("Lena");
        m.permissions.contentManagement = mayManageContent;
        return m;
    }

    PageHost host;
    TeamContextViewModel *teamContext = nullptr;
    // The team is read through the fixture each time the rules ask, so a test can change it
    // without building new rules. The width is a fixed 1280, whatever the size of the host.
    DefaultRouteAccess access { [this] { return teamContext; }, [] { return 1280; } };
};

TEST_F(ConversationRoutesTest, TheListIsForMembersWhoMayManageContent)
{
    for (const bool allowed : { false, true }) {
        SCOPED_TRACE(allowed);
        // New for each pass, so the toast of the refused pass is not counted in the allowed one.
        RecordingNoticeSink notices;
        TeamContextViewModel team { AuthService::instance() };
        // The membership has to be in place before the router goes anywhere, since the access
        // rules read it while they decide on the route.
        testsupport::await(team.setCurrentTeam(QStringLiteral("L1"), member(allowed)));
        auto router = routerFor(team);
        host.resize(700, 600);
        host.show();
        router->go(QStringLiteral("/content"));
        QCoreApplication::processEvents();
        if (!allowed) {
            EXPECT_EQ(router->currentLocation(), "/dashboard");
            EXPECT_EQ(dynamic_cast<ContentPage *>(router->currentPage()), nullptr);
            ASSERT_EQ(notices.toasts.size(), 1);
            EXPECT_EQ(notices.toasts.first().title, "Access denied");
            continue;
        }
        EXPECT_EQ(router->currentLocation(), "/content");
        EXPECT_TRUE(notices.toasts.isEmpty());
        auto *list = dynamic_cast<ContentPage *>(router->currentPage());
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(waitForItems(*list, kPageItems));
    }
}

TEST_F(ConversationRoutesTest, ChatOpensANewConversationForAnyMember)
{
    RecordingNoticeSink notices;
    TeamContextViewModel team { AuthService::instance() };
    // The same membership that is turned away from "/content" above, which shows that "/chat" does
    // not depend on that permission.
    testsupport::await(team.setCurrentTeam(QStringLiteral("L1"), member(false)));
    auto router = routerFor(team);
    // The match is examined without navigating. The last entry of its chain is the innermost
    // route, the one that decides the transition and the navigator checked here.
    const std::optional<RouteMatch> match = router->routes().match(QStringLiteral("/chat"));
    ASSERT_TRUE(match.has_value());
    EXPECT_EQ(match->chain.back()->transition, PageTransition::Platform);
    EXPECT_EQ(match->chain.back()->navigator, NavigatorId::Shell);
    router->go(QStringLiteral("/chat"));
    QCoreApplication::processEvents();
    EXPECT_EQ(router->currentLocation(), "/chat");
    auto *page = dynamic_cast<ConversationDetailPage *>(router->currentPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), "New Chat");
    EXPECT_FALSE(page->chatWidget()->chatService()->conversationId().has_value());
    EXPECT_TRUE(notices.toasts.isEmpty());
}

} // namespace
