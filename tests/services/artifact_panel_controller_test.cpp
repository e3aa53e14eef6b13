/*
 * Drives ArtifactPanelController against a loopback service and checks what the panel shows, what
 * it throws and which requests leave. An open goes from a link or a bound document through format
 * detection to an open document or an error, and a PDF link opens without a download. Overlapping
 * opens are told apart by their order, so a late result must not disturb a newer document or a
 * closed panel. The preference store and the shell chrome state are shared through instance(), so
 * the fixture gives the store a temporary file and clears it before each test.
 */
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/shell_chrome_state.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "support/message_capture.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Documents served over loopback: text, a zip that is a Word file, bytes
// the panel cannot read, a slow one and a failing one.
class ArtifactPanelTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        // The panel's width is read back from this store, so the test that expects no width on a
        // new panel needs it empty.
        PreferenceStore::instance().clear();
        service->route(fake::Host::Api, "GET", "/docs/:name", [](const fake::Request &request) {
            const QString name = request.params.value("name");
            // The reply begins with the zip signature but no archive follows, which is enough to
            // choose a format and then fail while reading the workbook.
            if (name == "word")
                return fake::Response::text(QByteArray("PK\x03\x04....word/document.xml", 26), 200, "application/zip");
            // The length is given because the third byte is zero: without it QByteArray would stop
            // there and hold two bytes instead of four.
            if (name == "binary")
                return fake::Response::text(QByteArray("\x01\x02\x00\xff", 4), 200, "application/octet-stream");
            if (name == "broken.md")
                return fake::Response::empty(500);
            // Names beginning with "slow" are answered after 150 ms, which leaves room for a later
            // open to finish first.
            fake::Response reply = fake::Response::text("# " + name.toUtf8() + "\n", 200, "text/markdown");
            if (name.startsWith("slow"))
                reply.delayMs = 150;
            return reply;
        });
        // The slow names under /docs succeed, so an older download that fails late needs its own
        // route.
        service->route(fake::Host::Api, "GET", "/slow-fail/:name", [](const fake::Request &) {
            fake::Response reply = fake::Response::empty(500);
            reply.delayMs = 150;
            return reply;
        });
    }
    void TearDown() override
    {
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    QString url(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }
    // Counts by path without the query: the link /docs/pitch?format=md is counted as /docs/pitch.
    int fetches(const QString &path) const { return int(service->requests(fake::Host::Api, path).size()); }

    static ArtifactOpenRequest request(const QString &url, std::optional<DocumentFormat> format = std::nullopt)
    {
        ArtifactOpenRequest r;
        r.url = url;
        r.format = format;
        return r;
    }

    QTemporaryDir dir;
};

TEST_F(ArtifactPanelTest, OpensMediaFromItsLinkAndDownloadsTheRest)
{
    struct Case
    {
        const char *name;
        QString url;
        std::optional<DocumentFormat> given;
        std::optional<DocumentFormat> opened;
        QString fetched; // the path downloaded, empty when none
        QString title;
    };
    // The title is the last path segment without the query, and a given format spares the guess:
    // /docs/table has no extension yet opens as CSV. Without an extension or a given format, the
    // downloaded bytes decide.
    const Case cases[] = {
        { "pdf by extension", url("/docs/r.pdf"), std::nullopt, DocumentFormat::Pdf, "", "r.pdf" },
        { "markdown by extension", url("/docs/notes.md"), std::nullopt, DocumentFormat::Markdown, "/docs/notes.md",
            "notes.md" },
        { "format given", url("/docs/table"), DocumentFormat::Csv, DocumentFormat::Csv, "/docs/table", "table" },
        { "from the bytes: text", url("/docs/plain"), std::nullopt, DocumentFormat::Markdown, "/docs/plain", "plain" },
        // Text of any kind reads as markdown, even bytes that are not UTF-8.
        { "from the bytes: not UTF-8", url("/docs/binary"), std::nullopt, DocumentFormat::Markdown, "/docs/binary",
            "binary" },
        // The service's own path, read from its host.
        { "service path", "/docs/pitch?format=md", std::nullopt, DocumentFormat::Markdown, "/docs/pitch", "pitch" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared per case, so the counts below belong to this link alone.
        service->clearRequests();
        ArtifactPanelController panel(DioClient::instance());
        testsupport::await(panel.openFromUrl(request(c.url, c.given)));
        ASSERT_TRUE(panel.openDocument());
        EXPECT_EQ(panel.openDocument()->format, c.opened);
        EXPECT_EQ(panel.openDocument()->title, c.title);
        EXPECT_TRUE(panel.isShown());
        EXPECT_FALSE(panel.isLoading());
        // A PDF is opened from its link, so no request may reach the service. The other formats
        // are fetched once and must arrive with bytes that can be edited.
        if (c.fetched.isEmpty()) {
            EXPECT_TRUE(service->requests().isEmpty());
        } else {
            EXPECT_EQ(fetches(c.fetched), 1);
            ASSERT_TRUE(panel.openDocument()->editable());
            EXPECT_FALSE(panel.openDocument()->bytes().isEmpty());
        }
    }
}

// A failure is thrown to the caller and shown in the panel; links that are
// not the web's or the service's are never fetched.
TEST_F(ArtifactPanelTest, FailuresShowInThePanelAndAreThrown)
{
    // Any zip is taken for a spreadsheet; this one is no real archive.
    const QString unreadable = url("/docs/word");
    // The first two links reach the service and fail on their content or status. The rest must be
    // refused beforehand. The one starting with // looks like a service path but names a foreign
    // host, so a check for a leading slash alone would let it through.
    const QString cases[] = { unreadable, url("/docs/broken.md"), "file:///C:/Users/me/secret.md",
        "javascript:alert(1).md", "//evil.example/share/a.md", "smb://host/a.md" };
    for (const QString &link : cases) {
        SCOPED_TRACE(link.toStdString());
        service->clearRequests();
        ArtifactPanelController panel(DioClient::instance());
        std::string thrown;
        try {
            testsupport::await(panel.openFromUrl(request(link)));
        } catch (const std::exception &error) {
            thrown = error.what();
        }
        // The failure must leave a complete state: an error to read, loading ended, no document,
        // and the panel still shown so that the error can be seen.
        EXPECT_FALSE(thrown.empty());
        ASSERT_TRUE(panel.error());
        EXPECT_FALSE(panel.error()->isEmpty());
        EXPECT_FALSE(panel.isLoading());
        EXPECT_FALSE(panel.openDocument());
        EXPECT_TRUE(panel.isShown());
        if (link == unreadable)
            EXPECT_EQ(thrown, "This file is not a spreadsheet workbook (it is not a zip archive).");
        // Of the links in the list, the two served over loopback start with http, so the others
        // must leave the request log empty.
        if (!link.startsWith("http"))
            EXPECT_TRUE(service->requests().isEmpty());
    }
}

TEST_F(ArtifactPanelTest, ANewerOpenOrACloseWinsOverAnOlderDownload)
{
    ArtifactPanelController panel(DioClient::instance());
    // An older download that arrives last is dropped without a word.
    auto older = panel.openFromUrl(request(url("/docs/slow-a.md")));
    // The PDF needs no download, so it is open while the older reply is still being held back for
    // its 150 ms.
    testsupport::await(panel.openFromUrl(request(url("/docs/r.pdf"))));
    // Awaiting the older task proves that it ends without an exception, and lets its late reply
    // arrive before the title is checked.
    testsupport::await(std::move(older));
    ASSERT_TRUE(panel.openDocument());
    EXPECT_EQ(panel.openDocument()->title, "r.pdf");

    // An older failure never replaces the newer document with its error.
    auto failing = panel.openFromUrl(request(url("/slow-fail/x.md")));
    testsupport::await(panel.openFromUrl(request(url("/docs/s.pdf"))));
    // Being overtaken silences the panel, not the caller: the older task still throws, while the
    // newer document stays and no error is set.
    EXPECT_THROW(testsupport::await(std::move(failing)), std::exception);
    EXPECT_EQ(panel.openDocument()->title, "s.pdf");
    EXPECT_FALSE(panel.error());

    // Closed while downloading: it stays closed.
    auto closed = panel.openFromUrl(request(url("/docs/slow-b.md")));
    // The task runs up to its first wait as soon as it is called, so loading is already visible
    // here, before anything is awaited.
    EXPECT_TRUE(panel.isLoading());
    panel.close();
    testsupport::await(std::move(closed));
    EXPECT_FALSE(panel.openDocument());
    EXPECT_FALSE(panel.isShown());
}

TEST_F(ArtifactPanelTest, ShownStateWidthAndTheMiddleColumn)
{
    {
        // The inner scope destroys this panel before the next one is built, so the width read at
        // the end has to come from the preference store.
        ArtifactPanelController panel(DioClient::instance());
        EXPECT_FALSE(panel.isShown());
        EXPECT_FALSE(panel.width());
        // Loading can be announced before there is a link to open. That alone shows the panel and
        // collapses the middle column.
        panel.beginLoading("Plan");
        EXPECT_TRUE(panel.isShown());
        EXPECT_TRUE(ShellChromeState::instance().middleColumnCollapsed());
        panel.cancelLoading("This document is still processing. Try again in a moment.");
        EXPECT_TRUE(panel.isShown()) << "the error shows in the panel";
        // The first toggle hides the panel and the second shows it again, so close() below starts
        // from a shown panel with an error and has to clear both.
        panel.toggleVisibility();
        EXPECT_FALSE(panel.isShown());
        panel.toggleVisibility();
        panel.close();
        EXPECT_FALSE(panel.isShown());
        EXPECT_FALSE(panel.error());
        EXPECT_FALSE(ShellChromeState::instance().middleColumnCollapsed());
        // A width under the minimum is raised to kMinWidth, whereas 612 is kept as given and read
        // back by the next controller.
        panel.setWidth(300);
        EXPECT_EQ(panel.width(), ArtifactPanelController::kMinWidth);
        panel.setWidth(612);
    }
    ArtifactPanelController next(DioClient::instance());
    EXPECT_EQ(next.width(), 612);
}

TEST_F(ArtifactPanelTest, LeavingTheConversationClosesThePanelAfterTheFrame)
{
    ArtifactPanelController panel(DioClient::instance());
    panel.setActiveConversation(QStringLiteral("c-1"));
    testsupport::await(panel.openFromUrl(request(url("/docs/a.pdf"))));
    // Leaving the conversation schedules the close on the event loop instead of closing at once,
    // so the panel is still shown until processEvents() runs.
    panel.setActiveConversation(std::nullopt);
    EXPECT_TRUE(panel.isShown()) << "not before the frame";
    QCoreApplication::processEvents();
    EXPECT_FALSE(panel.isShown());

    // Another open in the same frame keeps the panel.
    panel.setActiveConversation(QStringLiteral("c-2"));
    testsupport::await(panel.openFromUrl(request(url("/docs/b.pdf"))));
    panel.setActiveConversation(std::nullopt);
    // This open comes after the close was scheduled but before the explicit processEvents() call,
    // and the scheduled close must then leave c.pdf alone.
    testsupport::await(panel.openFromUrl(request(url("/docs/c.pdf"))));
    QCoreApplication::processEvents();
    ASSERT_TRUE(panel.openDocument());
    EXPECT_EQ(panel.openDocument()->title, "c.pdf");
}

TEST_F(ArtifactPanelTest, BoundDocumentsOpenWithTheirSaveAddress)
{
    ArtifactPanelController panel(DioClient::instance());
    BoundArtifact created;
    // The slash shows where the id is encoded: the save address holds a%2Fb as one path segment,
    // while backendArtifactId keeps a/b.
    created.artifactId = "a/b";
    created.kind = "markdown";
    created.fileName = "Plan.md";
    created.role = BoundArtifactRole::created;
    created.downloadUrl = url("/docs/plan");
    created.fingerprint = "f00d";
    created.summary = "The plan";
    testsupport::await(panel.openFromBoundArtifact(created, QStringLiteral("c-1")));
    ASSERT_TRUE(panel.openDocument());
    const OpenArtifact &open = *panel.openDocument();
    EXPECT_EQ(open.saveUrl, "/documents/a%2Fb/content");
    EXPECT_EQ(open.format, DocumentFormat::Markdown);
    EXPECT_EQ(open.title, "Plan.md");
    EXPECT_EQ(open.backendArtifactId, "a/b");
    EXPECT_EQ(open.fingerprint, "f00d");
    EXPECT_EQ(open.openedFromConversationId, "c-1");

    // Same document, other role: a referenced document opens without a save address, so the role
    // decides whether it can be saved back.
    BoundArtifact referenced = created;
    referenced.role = BoundArtifactRole::referenced;
    testsupport::await(panel.openFromBoundArtifact(referenced, QStringLiteral("c-1")));
    EXPECT_FALSE(panel.openDocument()->saveUrl);

    testsupport::MessageCapture capture;
    BoundArtifact linkless = created;
    linkless.downloadUrl.reset();
    // An unchanged generation shows that a document without a link does not count as an open, so
    // it cannot overtake one that is under way.
    const quint64 before = panel.openGeneration();
    testsupport::await(panel.openFromBoundArtifact(linkless, QStringLiteral("c-1")));
    EXPECT_EQ(panel.openGeneration(), before);
    EXPECT_TRUE(capture.contains("[ArtifactPanel] openFromBoundArtifact: no downloadUrl on a/b (Plan.md)"));
}

TEST_F(ArtifactPanelTest, UnbindingDropsTheDocumentAtOnceAndTellsTheService)
{
    int deletes = 0;
    service->route(fake::Host::Api, "DELETE", "/conversations/:id/artifacts/:artifactId", [&](const fake::Request &) {
        ++deletes;
        // The service refuses the removal, so the test sees the failure logged while the local
        // binding is dropped regardless.
        return fake::Response::empty(500);
    });
    ArtifactPanelController panel(DioClient::instance());
    BoundArtifact one;
    one.artifactId = "x/1";
    BoundArtifact two;
    two.artifactId = "x2";
    panel.hydrateBindings("c 1", { one, two });
    panel.hydrateBindings("c 1", {}); // an empty list keeps what is there
    ASSERT_EQ(panel.boundFor("c 1").size(), 2);

    testsupport::MessageCapture capture;
    panel.unbindFromConversation("c 1", "x/1");
    // Checked before the test waits for the reply, so the binding must go without the service's
    // answer.
    EXPECT_EQ(panel.boundFor("c 1").size(), 1);
    // An unknown document and a conversation without that binding are both ignored. A request for
    // either would raise the count of deletes above one.
    panel.unbindFromConversation("c 1", "missing");
    panel.unbindFromConversation("other", "x2");
    // The unbind call returns no task to await, so the log line of the failed request marks its
    // end. The counts are read after it.
    ASSERT_TRUE(testsupport::waitUntil([&] { return capture.anyStartsWith("[ArtifactIO] unbindArtifact failed"); }));
    EXPECT_EQ(deletes, 1);
    EXPECT_EQ(service->requests(fake::Host::Api, "/conversations/c%201/artifacts/x%2F1").size(), 1)
        << "both ids as one segment each";
}

} // namespace
