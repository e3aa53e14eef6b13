#pragma once

// The social account pages over loopback: the stand-in's social routes, the
// demo owner signed in, the messages and social route tables, a recording
// navigator and notices, and the lookups the tests share.
#include "app/routes/messages_routes.h"
#include "app/routes/social_routes.h"
#include "async_wait.h"
#include "config/routing/route_tree.h"
#include "fake_service_fixture.h"
#include "recording_ui_seams.h"
#include "routes/social_routes.h"
#include "services/auth/auth_service.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <QTest>
#include <gtest/gtest.h>

// The stand-in's demo owner as the signed-in user, so every social call
// names a user.
class SocialDemoOwner : public AuthSession
{
public:
    SocialDemoOwner() { AuthSession::install(this); }
    ~SocialDemoOwner() override { AuthSession::install(nullptr); }
    std::optional<QString> sessionUserId() const override { return QStringLiteral("user-demo"); }
    std::optional<QString> signedInUserId() const override { return QStringLiteral("user-demo"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};

class SocialPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installSocialRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
        addMessagesRoutes(tree, context);
        addSocialRoutes(tree, context);
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // The page the route table builds for a location (none: nothing opens).
    QWidget *route(const QString &location)
    {
        RouteState state;
        state.location = Location::parse(location);
        const std::optional<RouteMatch> match = tree.match(state.location.path);
        if (!match)
            return nullptr;
        state.params = match->params;
        QWidget *page = match->chain.back()->page(state);
        return page ? open(page) : nullptr;
    }

    template<typename W = KitButtonBase> static W *inModal(const QString &name)
    {
        W *found = nullptr;
        EXPECT_TRUE(testsupport::waitUntil([&] {
            ModalOverlay *top = ModalHost::instance().topModal();
            found = top ? top->findChild<W *>(name) : nullptr;
            return found != nullptr;
        })) << name.toStdString();
        return found;
    }

    template<typename W = QWidget> static W *shown(QWidget *root, const QString &name)
    {
        W *found = nullptr;
        EXPECT_TRUE(testsupport::waitUntil([&] { return (found = root->findChild<W *>(name)) != nullptr; }))
            << name.toStdString();
        return found;
    }

    static bool shows(QWidget *root, const QString &text)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(root))
                return true;
        return false;
    }

    QList<fake::Request> smSent(const QString &path) const { return service->requests(fake::Host::Sm, path); }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [this] { return clock(); } };
    // After the context: the auth service made for it installs itself as
    // the session when it is the first one made.
    SocialDemoOwner owner;
    RouteTree tree;
    QWidget window;
};
