#pragma once

// The supporter pages' tests over loopback: the stand-in's contact and
// supporter routes, the contacts route table, a recording navigator,
// notices and clipboard, and the lookups the tests share.
#include "app/routes/contacts_routes.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "recording_ui_seams.h"
#include "routes/contacts_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QLabel>
#include <gtest/gtest.h>

class SupporterPagesFixture : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installContactsRoutes(*service, 20);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1100, 860);
        window.show();
        ModalHost::instance().setWindow(&window);
        addContactsRoutes(tree, context);
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // The page the route table builds for a location.
    QWidget *route(const QString &location)
    {
        RouteState state;
        state.location = Location::parse(location);
        const std::optional<RouteMatch> match = tree.match(state.location.path);
        EXPECT_TRUE(match.has_value()) << location.toStdString();
        if (!match)
            return nullptr;
        state.params = match->params;
        return open(match->chain.back()->page(state));
    }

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

    // The widget of that name, the one the user sees when there are several:
    // a part the page has replaced may linger hidden until it is deleted.
    template<typename W = QWidget> static W *shown(QWidget *page, const QString &name)
    {
        W *found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            const QList<W *> all = page->findChildren<W *>(name);
            found = all.isEmpty() ? nullptr : all.first();
            for (W *widget : all)
                if (widget->isVisibleTo(page))
                    found = widget;
            return found != nullptr;
        })) << name.toStdString();
        return found;
    }

    static bool shows(QWidget *root, const QString &text)
    {
        for (ElegantLabel *label : root->findChildren<ElegantLabel *>())
            if (label->text() == text && label->isVisibleTo(root))
                return true;
        return false;
    }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    RecordingClipboard clipboard;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, {}, &clipboard };
    RouteTree tree;
    QWidget window;
};
