// The connected accounts over loopback against the stand-in: every account
// of the demo owner as a card that opens its account's page, the platform
// chips narrowing the cards without asking again, a failed load an error
// with Retry rather than "No connected accounts", one bad account left out,
// and an id that cannot be one path segment opening nothing.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "messages_fixture.h"
#include "pages/messages/your_activity_page.h"
#include "recording_ui_seams.h"
#include "routes/social_routes.h"
#include "services/auth/auth_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "utils/resource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class YourActivityPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installSocialRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
    }

    YourActivityPage *open()
    {
        auto *page = new YourActivityPage(context, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static bool settled(YourActivityPage *page)
    {
        const ResourceState state = page->resource()->state();
        return state == ResourceState::Ready || state == ResourceState::Error;
    }

    void serveAccounts(const QJsonArray &accounts)
    {
        service->route(
            fake::Host::Api, "GET", QStringLiteral("/sm-accounts/:userId"), [accounts](const fake::Request &) {
                return fake::Response::json(
                    QJsonObject { { "status", "success" }, { "data", QJsonObject { { "accounts", accounts } } } });
            });
    }

    // The rows on screen, by account id (rows taken out may wait for their
    // deletion, hidden).
    static QStringList shown(YourActivityPage *page)
    {
        QStringList ids;
        for (QWidget *row : page->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QLatin1String("listRow:")) && row->isVisibleTo(page))
                ids.append(row->objectName().mid(8));
        }
        ids.sort();
        return ids;
    }

    void click(YourActivityPage *page, const QString &id)
    {
        auto *row = page->findChild<QWidget *>(QStringLiteral("listRow:") + id);
        ASSERT_TRUE(row) << id.toStdString();
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 20));
    }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(), &navigator,
        &notices, [] { return QDateTime::currentDateTimeUtc(); } };
    // After the context: the auth service made for it installs itself as
    // the session when it is the first one made.
    DemoOwner owner;
    QWidget window;
};

} // namespace

TEST_F(YourActivityPageTest, ShowsTheOwnersAccountsNarrowedByPlatformAndOpensOne)
{
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_EQ(page->items().size(), 3);
    const fake::Request read = service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).last();
    EXPECT_EQ(read.query.queryItemValue("category"), "SOCIAL");
    EXPECT_EQ(page->findChildren<QWidget *>(QStringLiteral("accountCard")).size(), 3);

    // The Facebook account's platform user id arrives under its other key.
    click(page, QStringLiteral("sm-fb-1"));
    ASSERT_EQ(navigator.pushed.size(), 1);
    EXPECT_EQ(navigator.pushed.last(), "/your-activity/facebook/fb-10442");

    const qsizetype reads = service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size();
    page->toggleFilter(QStringLiteral("INSTAGRAM"));
    page->toggleFilter(QStringLiteral("LINKEDIN"));
    ASSERT_TRUE(waitUntil([page] {
        return shown(page) == QStringList { "sm-ig-1", "sm-li-1" };
    })) << shown(page).join(',').toStdString();
    // A platform without accounts leaves the list empty, not "no accounts".
    page->toggleFilter(QStringLiteral("INSTAGRAM"));
    page->toggleFilter(QStringLiteral("LINKEDIN"));
    page->toggleFilter(QStringLiteral("YOUTUBE"));
    ASSERT_TRUE(waitUntil([page] { return shown(page).isEmpty(); })) << shown(page).join(',').toStdString();
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/sm-accounts/user-demo")).size(), reads);
}

TEST_F(YourActivityPageTest, AFailedLoadIsAnErrorWithRetryNeverNoAccounts)
{
    service->fault(fake::Host::Api, "GET", "/sm-accounts/:userId", fake::Fault { .status = 500 });
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->resource()->state(), ResourceState::Error);
    EXPECT_TRUE(page->findChildren<QWidget *>(QStringLiteral("accountCard")).isEmpty());

    page->reload();
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    EXPECT_EQ(page->items().size(), 3);
}

TEST_F(YourActivityPageTest, OneBadAccountIsLeftOutAndAnUnusableIdOpensNothing)
{
    serveAccounts(QJsonArray {
        QJsonObject { { "id", 7 }, { "platform", "FACEBOOK" } },
        "not an account",
        QJsonObject { { "id", "sm-a" }, { "platform", "Facebook" } },
        QJsonObject { { "id", "sm-b" }, { "platform", "INSTAGRAM" }, { "platformUserId", "ig/1?x" } },
        QJsonObject { { "id", "sm-c" }, { "platform", "INSTAGRAM" }, { "platformUserId", ".." } },
        QJsonObject { { "id", "." }, { "platform", "LINKEDIN" } },
        QJsonObject { { "id", "sm-d" }, { "platform", "" }, { "platformUserId", "x-1" } },
    });
    YourActivityPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return settled(page); }));
    ASSERT_EQ(page->resource()->state(), ResourceState::Ready);
    ASSERT_EQ(page->items().size(), 5);

    struct Case
    {
        const char *id;
        std::optional<QString> opens;
    };
    const Case cases[] = {
        // No platform user id: the id; the platform in lower case.
        { "sm-a", QStringLiteral("/your-activity/facebook/sm-a") },
        // A "/" or "?" stays inside its one segment.
        { "sm-b", QStringLiteral("/your-activity/instagram/ig%2F1%3Fx") },
        { "sm-c", std::nullopt },
        { ".", std::nullopt },
        { "sm-d", std::nullopt },
    };
    for (const Case &c : cases) {
        navigator.pushed.clear();
        click(page, QString::fromLatin1(c.id));
        if (c.opens)
            EXPECT_EQ(navigator.pushed, QStringList { *c.opens }) << c.id;
        else
            EXPECT_TRUE(navigator.pushed.isEmpty()) << c.id;
    }
}
