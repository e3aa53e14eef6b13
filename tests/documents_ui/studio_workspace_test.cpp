#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "pages/studio/studio_workspace_page.h"
#include "recording_ui_seams.h"
#include "routes/document_io_routes.h"
#include "routes/entity_routes.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/markdown_buffer.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "widgets/studio/studio_scaffold.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTextCursor>
#include <gtest/gtest.h>

namespace {

// A router with a page to go back to.
class PoppingNavigator : public RecordingNavigator
{
public:
    bool canPop() const override { return true; }
    // Counts the call and removes nothing, so the page under test stays alive after it has asked
    // to go back.
    void pop() override { ++pops; }
    int pops = 0;
};

// Signs in with a token that is valid for an hour, keeps preferences in a temporary folder and
// serves documents from the fake store. No page is built here; the tests make their own, since the
// payload decides how it starts.
class StudioWorkspaceTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-studio");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installDocumentIoRoutes(*service);
        fake::installEntityRoutes(*service);
    }
    void TearDown() override
    {
        // The question is a static setting that outlives a test, and the guard test's version
        // refers to that test's local variables. It has to be cleared before another test can run.
        StudioWorkspacePage::setAskUnsavedForTesting({});
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    // The panel holds the library's CSV with an unsaved edit.
    CsvBuffer *openDirtyCsv(ArtifactPanelController &panel)
    {
        BoundArtifact artifact = BoundArtifact::fromJson(
            QJsonObject { { "artifactId", "doc-volunteers" }, { "kind", "csv" }, { "fileName", "volunteers.csv" },
                { "role", "created" }, { "downloadUrl", "/documents/doc-volunteers/content" } });
        artifact.fingerprint = store->hashOf("doc-volunteers");
        testsupport::await(panel.openFromBoundArtifact(artifact, QStringLiteral("c-1")));
        // The edit below waits until the session exists and its lease is settled.
        EXPECT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
        auto *csv = panel.openDocument() ? panel.openDocument()->buffer<CsvBuffer>() : nullptr;
        // Changes the first column of the first row, which makes the buffer dirty. The stored CSV
        // must have at least one row, as first() may not be called on an empty list.
        if (csv)
            csv->setCellById(csv->rows().first().id, 0, "edited");
        return csv;
    }

    // Settled means ready or failed, so a caller still has to check which of the two it got.
    static bool settled(const StudioWorkspacePage &page) { return page.state() != StudioWorkspacePage::State::Loading; }

    QTemporaryDir dir;
    std::shared_ptr<fake::DocumentStore> store;
};

// Only discarding lets the studio open here. Cancelling, dismissing the question and a save that
// fails all send the user back with the CSV and its edit untouched.
TEST_F(StudioWorkspaceTest, GuardBeforeReplacingADirtyPanelDocument)
{
    struct Case
    {
        const char *name;
        // No value stands for a question closed without a choice, and it must act like Cancel.
        std::optional<UnsavedChoice> answer;
        bool saveFails;
        bool studioOpens;
        QStringList toasts;
    };
    const Case cases[] = {
        { "cancel", UnsavedChoice::Cancel, false, false, {} },
        { "tap outside", std::nullopt, false, false, {} },
        { "discard", UnsavedChoice::Discard, false, true, {} },
        { "failing save", UnsavedChoice::Save, true, false, { "Could not save" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for every case, and before the page, so the page is destroyed first.
        InstalledArtifactPanel panel;
        PoppingNavigator navigator;
        RecordingNoticeSink notices;
        CsvBuffer *csv = openDirtyCsv(panel);
        ASSERT_NE(csv, nullptr);
        if (c.saveFails) {
            service->fault(
                fake::Host::Api, "PUT", QStringLiteral("/documents/doc-volunteers/content"), fake::Fault { 500 });
        }
        QString asked;
        // The lambda refers to the local message and the current case. Both outlive the page,
        // which is destroyed at the end of the same round, and the next round installs its own
        // lambda.
        StudioWorkspacePage::setAskUnsavedForTesting(
            [&](QWidget *, QString message) -> QCoro::Task<std::optional<UnsavedChoice>> {
                asked = message;
                co_return c.answer;
            });
        // With an empty payload the page must open "demo-ms" itself, and that would replace the
        // dirty CSV in the panel.
        auto page = std::make_unique<StudioWorkspacePage>(
            DioClient::instance(), QStringLiteral("demo-ms"), ManuscriptOpenPayload {});
        if (c.studioOpens) {
            ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
            EXPECT_EQ(page->state(), StudioWorkspacePage::State::Ready);
            EXPECT_EQ(page->title(), "Spring menu plan.md");
            EXPECT_TRUE(page->isColdStarted());
            ASSERT_TRUE(panel.openDocument().has_value());
            // The panel now holds Markdown, so the studio's document has taken the place of the
            // CSV.
            EXPECT_NE(panel.openDocument()->buffer<MarkdownBuffer>(), nullptr);
            EXPECT_EQ(navigator.pops, 0);
        } else {
            // Going back is the sign that the page gave up, so the wait is on the navigator and
            // not on the page's state.
            ASSERT_TRUE(testsupport::waitUntil([&] { return navigator.pops == 1; }));
            // The CSV stays open with its edit.
            ASSERT_TRUE(panel.openDocument().has_value());
            // The same buffer address shows that the CSV was never closed and opened again, which
            // would have lost the edit.
            EXPECT_EQ(panel.openDocument()->buffer<CsvBuffer>(), csv);
            EXPECT_TRUE(csv->isDirty());
        }
        EXPECT_EQ(
            asked, "You have unsaved changes to \"volunteers.csv\". Save them before opening this document in Studio?");
        // The network layer may toast the server error as well.
        EXPECT_EQ(notices.titles().contains("Could not save"), c.toasts.contains("Could not save"));
    }
}

// The panel's document is edited before the studio opens, so the page has to start dirty and the
// text has to outlast it.
TEST_F(StudioWorkspaceTest, ReusesThePanelDocumentAndLeavesItOpen)
{
    InstalledArtifactPanel panel;
    testsupport::await(panel.openFromUrl(ArtifactOpenRequest { QStringLiteral("/demo/documents/spring-menu.md"),
        DocumentFormat::Markdown, QStringLiteral("Menu"), QStringLiteral("demo-ms") }));
    ASSERT_TRUE(panel.openDocument().has_value());
    auto *buffer = panel.openDocument()->buffer<MarkdownBuffer>();
    buffer->markManuscript(true);
    // A new cursor stands at the start of the document, so this text goes in front; the last check
    // looks for it there.
    QTextCursor(buffer->textDocument()).insertText("Typed in the studio. ");
    ManuscriptOpenPayload payload;
    payload.openDocument = panel.openDocument();
    {
        // No events run between building the page and the state check, so Ready here means the
        // page didn't wait for anything to load.
        StudioWorkspacePage page(DioClient::instance(), QStringLiteral("demo-ms"), payload);
        ASSERT_EQ(page.state(), StudioWorkspacePage::State::Ready) << "shown at once, not opened again";
        EXPECT_FALSE(page.isColdStarted());
        EXPECT_TRUE(page.isManuscript());
        EXPECT_EQ(page.title(), "Menu");
        ASSERT_NE(page.session(), nullptr);
        EXPECT_TRUE(page.session()->isDirty());
        ASSERT_NE(page.scaffold(), nullptr);
        EXPECT_TRUE(page.scaffold()->isDirty());
        // Two changes of view bring the page back to editing.
        page.toggleViewMode();
        page.toggleViewMode();
        EXPECT_TRUE(page.isEditing());
    }
    // Leaving may put off its clean-up to the event loop. Running a round first means that a late
    // close of the panel's document would be caught.
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.openDocument().has_value());
    EXPECT_EQ(panel.openDocument()->buffer<MarkdownBuffer>(), buffer);
    EXPECT_TRUE(buffer->rawMarkdown().startsWith("Typed in the studio. "));
}

// The page may close just the document it opened. If the panel has moved on to another one,
// leaving the studio must not close that.
TEST_F(StudioWorkspaceTest, ColdStartClosesItsDocumentOnLeavingUnlessReplaced)
{
    for (const bool replaced : { false, true }) {
        SCOPED_TRACE(replaced ? "replaced meanwhile" : "still open");
        InstalledArtifactPanel panel;
        auto page = std::make_unique<StudioWorkspacePage>(
            DioClient::instance(), QStringLiteral("demo-ms"), ManuscriptOpenPayload {});
        ASSERT_TRUE(testsupport::waitUntil([&] { return settled(*page); }));
        ASSERT_EQ(page->state(), StudioWorkspacePage::State::Ready);
        // Opening another file in the panel takes the document away from the studio, which shows
        // an error instead of following the new one.
        if (replaced) {
            panel.openFromBytes("a,b\n1,2\n", QStringLiteral("other.csv"));
            ASSERT_TRUE(testsupport::waitUntil([&] { return page->state() == StudioWorkspacePage::State::Error; }));
            EXPECT_EQ(page->errorMessage(),
                "What you had open here isn't available anymore. Go back and reopen it if you still need it.");
        }
        page.reset();
        // When the document was replaced, this wait is met at once and proves little. The round of
        // events and the second check after it would catch a close that comes late.
        EXPECT_TRUE(testsupport::waitUntil([&] { return panel.openDocument().has_value() == replaced; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(panel.openDocument().has_value(), replaced);
    }
}

// An empty id leads to no document. The page and the panel must show the same sentence.
TEST_F(StudioWorkspaceTest, AMissingRecordShowsTheProcessingSentence)
{
    InstalledArtifactPanel panel;
    StudioWorkspacePage page(DioClient::instance(), QString(), ManuscriptOpenPayload {});
    ASSERT_TRUE(testsupport::waitUntil([&] { return settled(page); }));
    EXPECT_EQ(page.state(), StudioWorkspacePage::State::Error);
    EXPECT_EQ(page.errorMessage(), "This document is still processing. Try again in a moment.");
    EXPECT_EQ(panel.error(), std::optional<QString>("This document is still processing. Try again in a moment."));
}

} // namespace
