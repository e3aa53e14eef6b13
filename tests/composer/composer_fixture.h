#pragma once

// The floating composer in a 1280 px window over a chat service that talks
// real loopback HTTP to the stand-in service, with scripted thread calls
// whose answers the test releases.
#include "chat/chat_fixture.h"
#include "message_capture.h"
#include "recording_ui_seams.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/messaging/pending_actions_for_thread_service.h"
#include "state/attachment_staging_controller.h"
#include "state/floating_composer_metrics.h"
#include "state/floating_composer_session.h"
#include "state/modal_presence.h"
#include "widgets/composer/composer.h"
#include "widgets/composer/composer_field.h"
#include "widgets/composer/file_picker.h"
#include "widgets/composer/floating_composer_host.h"
#include "widgets/composer/photo_taker.h"

#include <QTest>
#include <QWidget>
#include <coroutine>
#include <stdexcept>
#include <utility>
#include <vector>

// A gate scripted calls wait at until the test opens it. Opening resumes
// every waiting call before open() returns, as a reply that has arrived
// would: a signal awaiter resumes later, from a posted event, and a second
// open() before that event runs would resume a call that already finished.
class Gate
{
public:
    struct Wait
    {
        Gate *gate;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { gate->m_waiting.push_back(waiter); }
        void await_resume() const noexcept { }
    };

    Wait wait() { return Wait { this }; }
    void open(bool succeed)
    {
        m_succeed = succeed;
        // A call resumed here may wait again; it waits for the next open().
        for (const std::coroutine_handle<> waiter : std::exchange(m_waiting, {}))
            waiter.resume();
    }
    bool succeed() const { return m_succeed; }

private:
    bool m_succeed = true;
    std::vector<std::coroutine_handle<>> m_waiting;
};

class ScriptedThreads : public ComposerThreadApi
{
public:
    QCoro::Task<void> sendLiteral(LiteralSendBinding, QString text) override
    {
        literalSends.append(text);
        co_await gate.wait();
        if (!gate.succeed())
            throw std::runtime_error("send refused");
    }
    QCoro::Task<PendingActionSnapshot> draftForThread(
        QString threadId, QString, std::optional<QString>, std::optional<QString> guidance) override
    {
        drafts.append(threadId + QLatin1Char('|') + guidance.value_or(QStringLiteral("-")));
        co_await gate.wait();
        if (!gate.succeed())
            throw std::runtime_error("draft failed");
        if (coldStart)
            throw ColdStartNoSeedError(std::nullopt);
        PendingActionSnapshot snapshot;
        snapshot.id = QStringLiteral("pa-new");
        co_return snapshot;
    }
    QCoro::Task<PendingActionSnapshot> regenerateDraft(QString draftId, std::optional<QString> guidance) override
    {
        drafts.append(QStringLiteral("redraft ") + draftId + QLatin1Char('|') + guidance.value_or(QStringLiteral("-")));
        co_await gate.wait();
        PendingActionSnapshot snapshot;
        snapshot.id = draftId;
        co_return snapshot;
    }

    Gate gate;
    bool coldStart = false;
    QStringList literalSends;
    QStringList drafts;
};

// Records what the composer asks of a thread's drafts.
class RecordingPendingActions : public PendingActionsForThreadService
{
public:
    using PendingActionsForThreadService::PendingActionsForThreadService;
    QCoro::Task<void> refresh() override
    {
        ++refreshes;
        co_return;
    }
    QCoro::Task<void> decline(QString id, std::optional<QString> reason) override
    {
        declines.append(id + QLatin1Char('|') + reason.value_or(QString()));
        co_return;
    }
    int refreshes = 0;
    QStringList declines;
};

class ComposerTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        FilePicker::install(&picker);
        PhotoTaker::install(&camera);
        prepare();
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        FloatingComposerHost::Services services;
        services.session = &session;
        services.threads = &threads;
        services.dictation = dictation;
        services.modals = &ModalPresence::instance();
        services.metrics = &metrics;
        services.panel = &panel;
        services.onSubmit = [this](const QString &text, const std::optional<QList<Attachment>> &attachments) {
            submitted.append(text + QLatin1Char('|') + QString::number(attachments ? attachments->size() : 0));
            return true;
        };
        host = new FloatingComposerHost(std::move(services), window.get());
        host->setPath(QStringLiteral("/dashboard"));
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        host->place(window->rect());
        serveUpload();
    }

    // Runs before the host is built, with the stand-in service up.
    virtual void prepare() { }

    void TearDown() override
    {
        window.reset();
        ChatTest::TearDown();
    }

    void serveUpload()
    {
        service->route(fake::Host::Api, "POST", QStringLiteral("/upload/multiple"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject {
                { "data", QJsonArray { QJsonObject { { "id", "up-1" }, { "url", "https://files.test/up-1" } } } } });
        });
    }

    ComposerField *field() const { return host->field(); }
    InputBar *bar() const { return host->composer()->bar(); }
    QList<Attachment> staged() const { return host->staging()->attachments(); }

    void type(const QString &text) { QTest::keyClicks(field(), text); }
    void pressEnter() { QTest::keyClick(field(), Qt::Key_Return); }

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }

    // An uploaded file, as if its upload had already finished.
    void stageUploaded(const QString &name)
    {
        Attachment a = Attachment::fromLocalFile({ name, "id-" + name, dir.filePath(name), "text/plain", 10 });
        host->staging()->add(a.copyWith({ .uploadStatus = UploadStatus::success, .url = QStringLiteral("u") }));
    }

    FloatingComposerSession session;
    ScriptedThreads threads;
    ScriptedPicker picker;
    ScriptedPhotoTaker camera;
    FloatingComposerMetrics metrics;
    ArtifactPanelController panel { DioClient::instance() };
    std::unique_ptr<QWidget> window;
    FloatingComposerHost *host = nullptr;
    DictationEngine *dictation = nullptr;
    QStringList submitted;
};
