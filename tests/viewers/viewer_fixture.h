#pragma once

// The read-only views in a shown window, over loopback against the stand-in
// service, with toasts on that window and a save dialog that keeps the
// suggested name in a folder of the test.
#include "answering_save_dialog.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "services/external_url_opener.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

class RecordingUrlOpener : public ExternalUrlOpener
{
public:
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

class ViewerTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        ASSERT_TRUE(dir.isValid());
        ViewerSupport::setDownloadFolder(downloads());
        window.resize(720, 640);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        dropToasts();
        ModalHost::instance().setWindow(&window);
        ExternalUrlOpener::install(&opener);
        window.show();
    }
    void TearDown() override
    {
        ExternalUrlOpener::install(nullptr);
        FakeServiceTest::TearDown();
    }

    template<typename View> View *place(View *view)
    {
        column->addWidget(view);
        return view;
    }
    QString downloads() const { return dir.filePath("downloads"); }
    QStringList downloaded() const { return QDir(downloads()).entryList(QDir::Files, QDir::Name); }
    QString storageUrl(const QString &path) const { return service->baseUrl(fake::Host::Sm) + path; }
    // Title and message of each toast shown so far, oldest first.
    QStringList toasts() const
    {
        QStringList shown;
        for (AnimatedToast *toast : toastQueue->toasts())
            if (toast)
                shown.append(toast->toast().title + " | " + toast->toast().message.value_or(QString()));
        return shown;
    }
    // A fresh toast queue for the window: the shown ones go (a notice the
    // same as one on screen would only restart it).
    void dropToasts() { toastQueue = std::make_unique<ToastQueue>(&window); }
    int requestsTo(const QString &path) const
    {
        int count = 0;
        for (const fake::Request &request : service->requests())
            if (request.path == path)
                ++count;
        return count;
    }

    QTemporaryDir dir;
    QWidget window;
    // The window's own: its toasts go with the test.
    std::unique_ptr<ToastQueue> toastQueue;
    QVBoxLayout *column = nullptr;
    RecordingUrlOpener opener;
    // Every Download's save dialog keeps the name it offers.
    AnsweringSaveDialog saveDialog;
};
