#pragma once

#include "async_wait.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "services/cache/data_cache.h"
#include "services/storage/preference_store.h"
#include "theme/ui/kit_motion.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QWidget>
#include <optional>

namespace updatestest {

// Keeps what the feed hands over with a push, which the plain recorder drops.
class HandingNavigator : public RecordingNavigator
{
public:
    void push(const QString &location, const QVariant &extra = {}) override
    {
        RecordingNavigator::push(location, extra);
        extras.append(extra);
    }
    QList<QVariant> extras;
};

// The feed over loopback with a reply cache of the test's own, so no page
// kept by another test is served here.
class UpdatesFixture : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        context.emplace(testPageContext(&navigator, &notices));
        window.resize(1280, 900);
    }
    void TearDown() override
    {
        delete page;
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    template<typename P> P *show(P *built)
    {
        delete page;
        page = built;
        built->setParent(&window);
        built->resize(window.size());
        window.show();
        return built;
    }

    QList<fake::Request> feedReads() const
    {
        QList<fake::Request> reads;
        for (const fake::Request &request : service->requests())
            if (request.path.startsWith(QStringLiteral("/content/")) && !request.path.startsWith("/content/post/"))
                reads.append(request);
        return reads;
    }

    QTemporaryDir dir;
    HandingNavigator navigator;
    RecordingNoticeSink notices;
    std::optional<PageContext> context;
    QWidget window;
    QPointer<QWidget> page;
};

} // namespace updatestest
