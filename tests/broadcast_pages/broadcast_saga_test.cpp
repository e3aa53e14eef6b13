// One broadcast reached through the app's own route table: the broadcast
// routes come before the redirect of every other "/broadcast/<x>", the
// route's conversation wins over the broadcast's own, and a bad id or a
// failed read is never shown as a broadcast.
#include "app/client_services.h"
#include "app/route_table.h"
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "pages/templates/channel_template_form.h"
#include "pages/templates/template_list_page.h"
#include "pages/templates/voice_template_form.h"
#include "pages/templates/whatsapp_template_form.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/tap_area.h"

#include <QTest>

using testsupport::showsLabel;
using testsupport::waitUntil;

namespace {

// Opens pages the way the app does, from an address through the route table, so the matching, the
// decoded parameters and the page's constructor arguments are tested together.
class BroadcastSagaTest : public BroadcastPagesTest
{
protected:
    // The base goes first, then the table is built from the production services with only the
    // pages' context replaced. It is handed over by address, so a test can still change the
    // context, as the assistant's test does, before it opens a page.
    void SetUp() override
    {
        BroadcastPagesTest::SetUp();
        ClientServices services = ClientServices::production();
        services.pages = &context;
        tree = buildRouteTable(services);
    }

    // The page the route table builds for the location, or none.
    QWidget *open(const QString &text)
    {
        // Only the path takes part in matching. The query stays in the location, which travels to
        // the page builder in the RouteState along with the matched parameters.
        const Location location = Location::parse(text);
        const std::optional<RouteMatch> match = tree.match(location.path);
        // The last entry of the chain is the most specific route. A redirect has no page builder,
        // so its address gives null here just like an address that matches nothing.
        if (!match || !match->chain.back()->page)
            return nullptr;
        RouteState state;
        state.location = location;
        state.params = match->params;
        state.fullPath = match->fullPath;
        QWidget *page = match->chain.back()->page(state);
        return page ? show(page) : nullptr;
    }

    // Error counts as settled too, so that a wait ends on a failed read as well and the test can
    // look at what is shown. The page must be a BroadcastSagaPage, since the cast gives null for
    // any other widget.
    static bool settled(QWidget *page)
    {
        auto *saga = qobject_cast<BroadcastSagaPage *>(page);
        const ResourceState state = saga->resource()->state();
        return state == ResourceState::Ready || state == ResourceState::Error;
    }

    RouteTree tree;
};

} // namespace

TEST_F(BroadcastSagaTest, TheBroadcastRoutesWinOverTheRedirectOfEveryOtherAddress)
{
    // A route has either a redirect or a page, so both are checked against the same flag. "b-77"
    // stands for the addresses that fall through to the redirect; if that were matched first, the
    // three above it would be redirected too.
    const struct
    {
        QString path;
        bool redirected;
    } cases[] = {
        { "/broadcast/activity", false },
        { "/broadcast/notifications", false },
        { "/broadcast/saga/s1", false },
        { "/broadcast/b-77", true },
    };
    for (const auto &c : cases) {
        const std::optional<RouteMatch> match = tree.match(c.path);
        ASSERT_TRUE(match) << c.path.toStdString();
        const RouteDef *route = match->chain.back();
        EXPECT_EQ(bool(route->redirect), c.redirected) << c.path.toStdString();
        EXPECT_EQ(bool(route->page), !c.redirected) << c.path.toStdString();
        if (!c.redirected)
            EXPECT_EQ(route->permissionFamily, "/broadcast") << c.path.toStdString();
    }
    EXPECT_TRUE(qobject_cast<BroadcastActivityPage *>(open("/broadcast/activity")));
    // Each template list is its own permission family, named by its full address, unlike the
    // broadcast pages, which share "/broadcast".
    for (const char *list : { "/configurations/whatsapp-templates", "/configurations/email-templates",
             "/configurations/sms-templates", "/configurations/voice-templates" }) {
        const std::optional<RouteMatch> match = tree.match(QString::fromLatin1(list));
        ASSERT_TRUE(match) << list;
        EXPECT_EQ(match->chain.back()->permissionFamily, QString::fromLatin1(list));
        EXPECT_TRUE(qobject_cast<TemplateListPage *>(open(QString::fromLatin1(list)))) << list;
    }
    EXPECT_TRUE(qobject_cast<WhatsAppTemplateForm *>(open("/configurations/whatsapp-templates/edit")));
    EXPECT_TRUE(qobject_cast<ChannelTemplateForm *>(open("/configurations/email-templates/edit")));
    EXPECT_TRUE(qobject_cast<ChannelTemplateForm *>(open("/configurations/sms-templates/edit")));
    EXPECT_TRUE(qobject_cast<VoiceTemplateForm *>(open("/configurations/voice-templates/edit")));
    EXPECT_TRUE(qobject_cast<BroadcastRequestsPage *>(open("/broadcast/notifications")));
}

TEST_F(BroadcastSagaTest, TheRouteConversationWinsAndTheHeaderAndPostsShow)
{
    QWidget *page = open("/broadcast/saga/s1?conversationId=c2");
    ASSERT_TRUE(qobject_cast<BroadcastSagaPage *>(page));
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_EQ(gets("/broadcast/saga/s1").size(), 1);
    // The conversation id in the address is for the page's link only and is not passed on to the
    // service.
    EXPECT_TRUE(gets("/broadcast/saga/s1").first().query.isEmpty());
    EXPECT_TRUE(showsLabel(page, "Rally invite — Friday at Harbour Square"));
    EXPECT_TRUE(showsLabel(page, "POSTS (4)"));
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("postCard")).size(), 4);
    EXPECT_TRUE(showsLabel(page, "The X account's access expired. Reconnect it and try again."));
    // Of the four posts only one shows a media box and two have a live link, so these parts are
    // built per post and not once for each card.
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("postMediaBox")).size(), 1) << "the video's grey box";
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("postLiveLink")).size(), 2);

    auto *link = page->findChild<TapArea *>(QStringLiteral("sagaConversationLink"));
    ASSERT_TRUE(link);
    // The link can exist before it is laid out and shown, so the click waits until it is visible.
    ASSERT_TRUE(waitUntil([link] { return link->isVisible(); }));
    QTest::mouseClick(link, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, QStringList { "/conversation/c2?from=broadcast" });
    delete page; // the next page takes the same place in the window

    // The same broadcast without the query falls back to its own conversation, c9. The navigator
    // keeps its earlier entry, so the expected list has both pushes in order.
    QWidget *own = open("/broadcast/saga/s1");
    ASSERT_TRUE(waitUntil([own] { return settled(own); }));
    auto *ownLink = own->findChild<TapArea *>(QStringLiteral("sagaConversationLink"));
    ASSERT_TRUE(ownLink);
    ASSERT_TRUE(waitUntil([ownLink] { return ownLink->isVisible(); }));
    QTest::mouseClick(ownLink, Qt::LeftButton);
    EXPECT_EQ(navigator.pushed, (QStringList { "/conversation/c2?from=broadcast", "/conversation/c9?from=broadcast" }));

    // With the parameter present but empty the link is not built at all, which is why its absence
    // is checked and not its visibility.
    QWidget *none = open("/broadcast/saga/s1?conversationId=");
    ASSERT_TRUE(waitUntil([none] { return settled(none); }));
    EXPECT_EQ(none->findChild<TapArea *>(QStringLiteral("sagaConversationLink")), nullptr);
}

TEST_F(BroadcastSagaTest, NoDataAFailureAndABadIdAreNeverABroadcast)
{
    // A successful answer without data is told apart from a failure: this page shows a plain line,
    // while the next one must hold the error view with its message.
    QWidget *empty = open("/broadcast/saga/s-empty");
    ASSERT_TRUE(waitUntil([empty] { return settled(empty); }));
    EXPECT_TRUE(showsLabel(empty, "No data available"));

    QWidget *missing = open("/broadcast/saga/s-gone");
    ASSERT_TRUE(waitUntil([missing] { return settled(missing); }));
    ASSERT_TRUE(missing->findChild<FriendlyErrorView *>());
    EXPECT_TRUE(showsLabel(missing, "Failed to load broadcast details"));

    // An encoded ".." would climb out of the path: refused before any request.
    const qsizetype before = service->requests().size();
    // The page still settles, in its error state, so the wait does not hang although no request
    // goes out. The unchanged request count below is what proves the refusal came first.
    QWidget *climbing = open("/broadcast/saga/%2E%2E");
    ASSERT_TRUE(waitUntil([climbing] { return settled(climbing); }));
    EXPECT_TRUE(showsLabel(climbing, "Failed to load broadcast details"));
    EXPECT_EQ(service->requests().size(), before);

    // An id with a slash goes out as one segment.
    QWidget *slashed = open("/broadcast/saga/a%2Fb");
    // The route hands the page the decoded id "a/b", and the page has to encode it again, or the
    // service would see two segments.
    ASSERT_TRUE(waitUntil([slashed] { return settled(slashed); }));
    EXPECT_EQ(service->requests().last().path, "/broadcast/saga/a%2Fb");
}

TEST_F(BroadcastSagaTest, TheAssistantIsToldTheLoadedBroadcastOnly)
{
    ActiveScreenContext screen;
    context.screenContext = &screen;
    QWidget *page = open("/broadcast/saga/s2");
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    const QString route = QStringLiteral("/broadcast/saga/s2");
    // The snapshot is waited for separately, because a settled page need not have reported to the
    // screen context yet.
    ASSERT_TRUE(waitUntil([&] { return screen.snapshotForRoute(route).has_value(); }));
    const ScreenSnapshot snapshot = *screen.snapshotForRoute(route);
    EXPECT_EQ(snapshot.source, "broadcasts.detail");
    ASSERT_EQ(snapshot.modules.size(), 1);
    EXPECT_EQ(snapshot.modules.first().title, "This broadcast");
    // The whole envelope is compared, so any further field given to the assistant would fail here.
    EXPECT_EQ(snapshot.modules.first().envelope, (QJsonObject { { "id", "s2" }, { "status", "IN_PROGRESS" } }));
    EXPECT_EQ(snapshot.targetEntityId, "s2");
}
