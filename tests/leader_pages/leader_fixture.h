#pragma once

// The personal settings pages over loopback against the stand-in, with a
// recording navigator, toasts and clipboard and the kit's timers fired by
// hand.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "granted_access.h"
#include "manual_kit_timers.h"
#include "recording_ui_seams.h"
#include "routes/personal_settings_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/menu_counts_bus.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

// Answers at once: one grey picture for the known address, a failure otherwise.
class InstantImages : public ImageLoader
{
public:
    QCoro::Task<QImage> load(QUrl url, QSize target) override
    {
        asked.append(url.toString());
        if (url.toString() != QLatin1String("https://cdn.example.test/leaders/ada.png"))
            throw std::runtime_error("404");
        QImage image(target.isEmpty() ? QSize(48, 48) : target, QImage::Format_ARGB32);
        image.fill(Qt::gray);
        co_return image;
    }
    QCoro::Task<QByteArray> fetch(QUrl) override { throw std::runtime_error("not here"); }
    QStringList asked;
};

class LeaderPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
        fake::installPersonalSettingsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        // A count fetch still running would come back to a bus that is gone.
        EXPECT_TRUE(testsupport::waitUntil([this] { return !counts.loading(); }));
        FakeServiceTest::TearDown();
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Makes the pages' user a team member holding exactly these permissions
    // (or, without a list, the workspace's own user). The fixture keeps the
    // member, so a page still answering a reply while the test tears down
    // reads one that is alive.
    void grant(std::optional<QStringList> grants)
    {
        access.emplace(std::move(grants));
        context.access = &*access;
    }

    QString logText() const
    {
        QFile file(FileLogger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QList<fake::Request> sent(const QByteArray &method, const QString &path, fake::Host host = fake::Host::Api) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(host, path))
            if (r.method == method)
                out.append(r);
        return out;
    }

    // The shown child of that name: a redrawn row leaves its old widgets
    // until the event loop deletes them.
    template<typename W = QWidget> static W *shown(QWidget *root, const QString &name)
    {
        for (W *child : root->findChildren<W *>(name))
            if (child->isVisibleTo(root))
                return child;
        return nullptr;
    }

    // A kit control acts as a click would; two quick clicks in one spot
    // would be read as a double click, which a toggle does not take.
    static void press(QWidget *button)
    {
        ASSERT_TRUE(button);
        auto *kit = qobject_cast<KitButtonBase *>(button);
        ASSERT_TRUE(kit);
        kit->press();
    }

    QTemporaryDir dir;
    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    RecordingClipboard clipboard;
    PageContext context { .session = AuthService::instance(),
        .modals = ModalHost::instance(),
        .refreshBus = EntityRefreshBus::instance(),
        .http = DioClient::instance(),
        .navigator = &navigator,
        .notices = &notices,
        .clock = [] { return QDateTime(QDate(2026, 3, 5), QTime(7, 30)); },
        .clipboard = &clipboard };
    // The menu counts the pages are handed, so none is left in the
    // process-wide bus.
    MenuCountsBus counts;
    std::optional<testsupport::GrantedAccess> access;
    // Last: the pages go before the seams they use.
    QWidget window;
};
