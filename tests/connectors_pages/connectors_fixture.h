#pragma once

// The accounts page, its set-up wizards and the watch settings over
// loopback against the stand-in's connection and settings routes, with a
// recording navigator, toasts and a request log in a scratch folder.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "recording_ui_seams.h"
#include "routes/connections_routes.h"
#include "routes/settings_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

class ConnectorsPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        FileLogger::setDocumentsFolderForTesting(dir.filePath("Documents"));
        fake::installConnectionsRoutes(*service);
        fake::installSettingsRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
        ModalHost::instance().setWindow(&window);
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    QString logText() const
    {
        QFile file(FileLogger::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    QList<fake::Request> posts(fake::Host host, const QString &path) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(host, path))
            if (r.method == "POST" || r.method == "PATCH")
                out.append(r);
        return out;
    }

    template<typename W = QWidget> W *find(QWidget *root, const QString &name) const
    {
        return root->findChild<W *>(name);
    }

    // The shown child of that name: a row drawn again leaves its old
    // widgets until the event loop deletes them.
    template<typename W = QWidget> static W *shown(QWidget *root, const QString &name)
    {
        for (W *child : root->findChildren<W *>(name))
            if (child->isVisibleTo(root))
                return child;
        return nullptr;
    }

    // How many pixels of the widget, as it paints itself, are of the ink:
    // none when a mark draws nothing.
    static int inkedPixels(QWidget *widget, const QColor &ink)
    {
        if (!widget)
            return -1;
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200
                    && qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) < 40)
                    ++count;
            }
        return count;
    }

    static void press(QWidget *button)
    {
        ASSERT_TRUE(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    static void clickModal(const char *name)
    {
        ASSERT_TRUE(testsupport::waitUntil([name] {
            return ModalHost::instance().topModal()
                && ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name));
        }));
        QTest::mouseClick(
            ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    QTemporaryDir dir;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices,
        [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); } };
    // Last: the pages go before the seams they use.
    QWidget window;
};
