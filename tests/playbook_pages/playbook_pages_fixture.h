#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_interactions.h"
#include "recording_ui_seams.h"
#include "routes/playbook_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <QTest>
#include <gtest/gtest.h>

// The personal setup pages against the stand-in, in a window of their own,
// with a recording navigator and notice sink and the test's composer.
class PlaybookPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installPlaybookRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }

    template<typename Page> Page *open(Page *page)
    {
        // The window takes ownership of the page. Changing the parent hides a widget, so show has
        // to come after this.
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        // The service filters by path and this loop by method. The recorded order is kept, so an
        // index counts the calls in time.
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    // The shared helper takes a plain pointer, while window is const inside a const method.
    bool shows(const QString &text) const { return testsupport::showsLabel(const_cast<QWidget *>(&window), text); }

    // The shown one of that name: a rebuilt row's old widgets are only
    // deleted later.
    template<typename T> T *shown(const QString &name) const
    {
        for (T *found : window.findChildren<T *>(name))
            if (found->isVisibleTo(&window))
                return found;
        return nullptr;
    }

    // A failed ASSERT leaves this function alone, not the test that called it.
    static void clickModal(const char *name) { ASSERT_TRUE(testsupport::clickInTopModal(QString::fromLatin1(name))); }
    QStringList pickFromMenu(const QString &pick) { return testsupport::pickFromOpenMenu(&window, pick); }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    FloatingComposerSession composer;
    ActiveScreenContext screen;
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance(),
        .navigator = &navigator,
        .notices = &notices,
        .clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); },
        .composer = &composer,
        .screenContext = &screen };
    // Last: the pages go before the seams they use.
    QWidget window;
};
