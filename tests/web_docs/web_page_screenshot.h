#pragma once

// What the screenshots of web pages share: the real web engine, loaded from
// its plugin in the build tree, signed in against the stand-in, on the xcb
// platform of the Xvfb that scripts/on-xvfb starts (the engine paints
// nothing offscreen), and a wait for the page's first frames.
#include "platform/ui/embedded_web_view.h"
#include "platform/ui/web_engine_contexts.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "testing/build_tree_plugins.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPluginLoader>
#include <QSet>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

class WebPageScreenshot : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The engine paints nothing offscreen. Asked for a display (as
        // scripts/screenshots does, through scripts/on-xvfb), they need it;
        // the binary run on its own, offscreen, leaves them out.
        if (qEnvironmentVariableIsEmpty("CLIENT_TEST_PLATFORM")
            && QGuiApplication::platformName() == QLatin1String("offscreen"))
            GTEST_SKIP() << "the web engine paints nothing offscreen: scripts/screenshots "
                            "(ctest -L screenshots) runs these on an Xvfb";
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"))
            << "the web engine paints nothing offscreen: run these through scripts/screenshots "
               "(ctest -L screenshots), which puts them on an Xvfb";
        // The browser's own sandbox cannot start as root.
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu --disable-background-networking");
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-shots");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        static QPluginLoader *loader = nullptr;
        prepareWebEngineContexts();
        if (!loader)
            loader = new QPluginLoader(
                QDir(QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR)).filePath("libclient_web_engine_auth.so"), qApp);
        plugin = qobject_cast<EmbeddedWebViewPlugin *>(loader->instance());
        ASSERT_NE(plugin, nullptr) << loader->errorString().toStdString();
        EmbeddedWebViews::setFactory([this](QWidget *parent) { return plugin->createView(parent); });
    }

    void TearDown() override
    {
        // The retired pages go before the engine's profile does.
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        FakeServiceTest::TearDown();
    }

    // The engine paints on its own schedule after the load: until the view
    // shows more than a flat colour and two grabs in a row agree.
    static bool waitForPaintedPage(QWidget *view)
    {
        QImage last;
        return testsupport::waitUntil(
            [&] {
                const QImage now = view->grab().toImage();
                const bool settled = !isFlat(now) && now == last;
                last = now;
                return settled;
            },
            std::chrono::seconds(60));
    }

    // Asks the page again each time it has answered, until the script gives
    // true: for what the page draws after its load (an image decoded later).
    static bool waitForScript(EmbeddedWebView *view, const QString &script)
    {
        struct Asking
        {
            bool answered = true;
            bool yes = false;
        };
        const auto asking = std::make_shared<Asking>();
        return testsupport::waitUntil(
            [&] {
                if (asking->answered && !asking->yes) {
                    asking->answered = false;
                    view->runJavaScript(script, [asking](const QVariant &value) {
                        asking->yes = value.toBool();
                        asking->answered = true;
                    });
                }
                return asking->yes;
            },
            std::chrono::seconds(60));
    }

    EmbeddedWebViewPlugin *plugin = nullptr;

private:
    static bool isFlat(const QImage &image)
    {
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        return colours.size() < 3;
    }
};
