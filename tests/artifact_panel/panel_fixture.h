#pragma once

// The side panel in a shown window over loopback against the stand-in's
// document routes, with a signed-in token and its own preference file.
#include "answering_save_dialog.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "routes/document_io_routes.h"
#include "services/documents/markdown_buffer.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/artifact_panel_header.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTextCursor>
#include <gtest/gtest.h>

class PanelTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        PreferenceStore::instance().clear();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-panel");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installDocumentIoRoutes(*service);
        window.resize(1100, 760);
        auto *row = new QHBoxLayout(&window);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        view = new ArtifactPanel(&controller, &window);
        view->setDownloadFolder(dir.filePath("downloads"));
        row->addWidget(view);
        ModalHost::instance().setWindow(&window);
        window.show();
    }
    void TearDown() override
    {
        delete view;
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    // What the chat's artifact event carries for a document it produced.
    static BoundArtifact produced(const QString &id, const QString &kind, const QString &name)
    {
        return BoundArtifact::fromJson(QJsonObject { { "artifactId", id }, { "kind", kind }, { "fileName", name },
            { "role", "created" }, { "downloadUrl", "/documents/" + id + "/content" } });
    }

    // Opens the stored manuscript from its artifact event and waits for the
    // lease and the panel's redraw.
    MarkdownBuffer *openManuscript()
    {
        BoundArtifact artifact = produced("doc-q3-plan", "markdown", "q3-plan.md");
        artifact.fingerprint = store->hashOf("doc-q3-plan");
        testsupport::await(controller.openFromBoundArtifact(artifact, "c-1"));
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return controller.editSession() && controller.editSession()->leaseSettled; }));
        settle();
        return controller.openDocument() ? controller.openDocument()->buffer<MarkdownBuffer>() : nullptr;
    }

    // The panel redraws after the event in which the controller changed.
    void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    PanelIconButton *headerButton(const QString &name) const { return view->header()->button(name); }

    static void typeInto(MarkdownBuffer *buffer, const QString &text)
    {
        QTextCursor cursor(buffer->textDocument());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    QTemporaryDir dir;
    std::shared_ptr<fake::DocumentStore> store;
    InstalledArtifactPanel controller;
    // Every Download's save dialog keeps the name it offers.
    AnsweringSaveDialog saveDialog;
    QWidget window;
    ArtifactPanel *view = nullptr;
};
