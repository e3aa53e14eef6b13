#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "page_context_support.h"
#include "page_window.h"
#include "recording_ui_seams.h"
#include "routes/personalize_routes.h"
#include "routes/rules_routes.h"
#include "services/cache/data_cache.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"

#include <QJsonObject>
#include <QTest>
#include <gtest/gtest.h>

// The personalization and plan pages against the stand-in, in a window of
// their own, with a recording navigator and notice sink; the preference
// cache starts empty, so every test reads the stand-in afresh.
class PersonalizePagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        DataCache::clearAll();
        fake::installRulesRoutes(*service);
        fake::installPersonalizeRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        DataCache::clearAll();
        FakeServiceTest::TearDown();
    }

    template<typename Page> Page *open(Page *page) { return testsupport::showInWindow(window, page); }

    QList<fake::Request> sent(const QByteArray &method, const QString &path) const
    {
        return testsupport::sentTo(*service, method, path);
    }

    static bool shows(PageFrame *frame, const QString &key) { return frame->shownKeys().contains(key); }

    template<typename T> static T *shown(QWidget *root, const QString &name)
    {
        return testsupport::shownChild<T>(root, name);
    }

    static void clickModal(const char *name) { testsupport::clickInTopModal(name); }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context = testPageContext(&navigator, &notices);
    // Last: the pages go before the timers and seams they use.
    QWidget window;
};
