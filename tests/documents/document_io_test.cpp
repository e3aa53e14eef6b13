// The open-document core over loopback against the stand-in's document
// routes: open, edit, save with the expected hash, conflicts, the write
// lease, versions and the unsaved-changes guard.
#include "routes/document_io_routes.h"
#include "services/documents/artifact_io.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/editor_session_contract.h"
#include "services/documents/manuscript_editor_session.h"
#include "services/documents/markdown_buffer.h"
#include "services/documents/unsaved_changes_guard.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "support/message_capture.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextCursor>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Lowercase hex of the raw bytes, the same form the store's hashes and the X-Expected-Hash header
// take. The comparisons are case-sensitive string matches, so upper-case output here would fail
// them even for equal content.
QString sha(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// Edits through a cursor on the QTextDocument, as an editor widget would, so the buffer learns of
// the change from its document and turns dirty. The text goes in at the very end: typing "a" and
// then "b" leaves the content ending in "ab".
void typeInto(MarkdownBuffer *buffer, const QString &text)
{
    QTextCursor cursor(buffer->textDocument());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(text);
}

// Gives each test a signed-in client, its own preferences file and a new document store. Tests
// drive the client through an ArtifactPanelController and check or change the server's side
// through `store`.
class DocumentIoTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        // The base runs first because the document routes are installed on its `service` at the
        // end of this method.
        FakeServiceTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        // The file is switched before clear(), so the clearing hits the temporary file and not
        // whatever file the shared instance pointed at before.
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        PreferenceStore::instance().clear();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-docs");
        // The expiry is stored as text in milliseconds since the epoch: 3600 * 1000 is 3,600,000
        // ms, one hour ahead, far longer than a test runs.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        // Ownership moves to SecureStore here and `memory` is null afterwards, so both values have
        // to be set before this line.
        SecureStore::setInstance(std::move(memory));
        store = fake::installDocumentIoRoutes(*service);
    }
    void TearDown() override
    {
        // The preference store is a shared instance that outlives the fixture, so it is moved off
        // this test's prefs.ini. `dir` is a member and is removed only after TearDown has
        // returned.
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    // What the chat's artifact event carries for a document it produced.
    static BoundArtifact produced(const QString &id, const QString &kind, const QString &name)
    {
        // No fingerprint is set here. A test that wants the document to arrive with a known hash
        // adds one itself, as openManuscript does; the others exercise the path where the client
        // has to work the hash out.
        return BoundArtifact::fromJson(QJsonObject { { "artifactId", id }, { "kind", kind }, { "fileName", name },
            { "role", "created" }, { "downloadUrl", "/documents/" + id + "/content" } });
    }

    // Opens the manuscript and waits for the lease.
    MarkdownBuffer *openManuscript(ArtifactPanelController &panel)
    {
        // Returns a pointer owned by the panel's open document, or null when nothing opened, so
        // callers assert on it before use. After a reload the buffer must be fetched again from
        // the panel.
        BoundArtifact artifact = produced("doc-q3-plan", "markdown", "q3-plan.md");
        artifact.fingerprint = store->hashOf("doc-q3-plan");
        testsupport::await(panel.openFromBoundArtifact(artifact, QStringLiteral("c-1")));
        // Finishing the open does not mean the lease has been answered, so it is awaited
        // separately. leaseSettled also turns true when the lease is refused, which lets the
        // locked-document test use this helper. EXPECT is used because ASSERT cannot appear in a
        // function that returns a value.
        EXPECT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
        return panel.openDocument() ? panel.openDocument()->buffer<MarkdownBuffer>() : nullptr;
    }

    // Opening a document reads the same path that saving writes, so the method filter keeps the
    // reads out of the count. The list can be empty: check its size before indexing unless a save
    // has just succeeded.
    QList<fake::Request> puts(const QString &id) const
    {
        QList<fake::Request> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/documents/" + id + "/content"))
            if (r.method == "PUT")
                out.append(r);
        return out;
    }

    QTemporaryDir dir;
    // The server's state, reachable without going through the client. Tests use it to read what
    // was really saved and to play another editor or an expired lease.
    std::shared_ptr<fake::DocumentStore> store;
};

// Follows the hash through two saves: the first expects the hash the document was opened with, the
// second expects the hash of what the first one stored. A session that held on to the opening hash
// would run into a conflict with its own earlier save.
TEST_F(DocumentIoTest, OpenEditSaveSendsTheLeaseAndTheExpectedHash)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(panel.editSession()->leaseToken, "lease-1");
    EXPECT_EQ(panel.openDocument()->saveUrl, "/documents/doc-q3-plan/content");
    EXPECT_EQ(panel.openDocument()->openedFromConversationId, "c-1");
    // Taken before the save, because afterwards hashOf would describe the new content and the
    // header check would compare against the wrong version.
    const QString openedHash = store->hashOf("doc-q3-plan");

    typeInto(buffer, "\n## Risks\nRain on Saturday.\n");
    ASSERT_TRUE(panel.openDocument()->isDirty());
    // Captured before saving so that one set of bytes serves as the reference for the stored
    // content, the session's new hash and the next expected hash.
    const QByteArray edited = buffer->serialize();
    testsupport::await(panel.saveToSource());

    EXPECT_EQ(store->documents.value("doc-q3-plan").content, edited);
    const QList<fake::Request> sent = puts("doc-q3-plan");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].header("X-Lease-Token"), "lease-1");
    EXPECT_EQ(sent[0].header("X-Expected-Hash"), openedHash.toUtf8());
    EXPECT_EQ(sent[0].header("Content-Type"), "text/markdown");
    EXPECT_FALSE(panel.openDocument()->isDirty());
    EXPECT_FALSE(panel.isSaving());
    // The next save expects the hash the server answered with.
    EXPECT_EQ(panel.editSession()->contentHash, sha(edited));
    typeInto(buffer, "More.");
    testsupport::await(panel.saveToSource());
    EXPECT_EQ(puts("doc-q3-plan").last().header("X-Expected-Hash"), sha(edited).toUtf8());

    panel.close();
    // The release of the lease reaches the server some time after close() returns, so the store is
    // polled and not read once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return store->documents.value("doc-q3-plan").leaseToken.isEmpty(); }));
}

// A document that arrives with no hash (a chat card without a fingerprint)
// is saved against the bytes it was opened with, so a newer version on the
// server is met with a conflict instead of being overwritten.
TEST_F(DocumentIoTest, OpenedWithoutAHashTheSaveExpectsTheBytesItReceived)
{
    ArtifactPanelController panel(DioClient::instance());
    const QByteArray received = store->documents.value("doc-q3-plan").content;
    // Opened without openManuscript on purpose: that helper fills in the fingerprint, and this
    // test needs the session to hash the bytes it received.
    testsupport::await(panel.openFromBoundArtifact(produced("doc-q3-plan", "markdown", "q3-plan.md"), QString("c-1")));
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
    EXPECT_EQ(panel.editSession()->contentHash, sha(received));
    auto *buffer = panel.openDocument()->buffer<MarkdownBuffer>();
    ASSERT_TRUE(buffer);

    typeInto(buffer, "Mine.");
    testsupport::await(panel.saveToSource());
    ASSERT_EQ(puts("doc-q3-plan").size(), 1);
    EXPECT_EQ(puts("doc-q3-plan").last().header("X-Expected-Hash"), sha(received).toUtf8());

    // The session now holds the hash of "Mine." as saved, while the server holds "# Theirs". The
    // next save expects the former, is refused, and the server's text must still be there
    // afterwards.
    store->changeBehindTheClient("doc-q3-plan", "# Theirs\n");
    typeInto(buffer, " More.");
    EXPECT_THROW(testsupport::await(panel.saveToSource()), StaleDocumentException);
    EXPECT_EQ(store->documents.value("doc-q3-plan").content, "# Theirs\n");
}

// A buffer with no lease and no known hash, the way a page may hand one to
// the panel: its hash is taken from the bytes last loaded, and without any
// the save is refused before a request goes out.
TEST_F(DocumentIoTest, ASaveWithNoKnownHashIsNeverSentBare)
{
    // Overrides only kind() and serialize(), so the panel has bytes it could send but no loaded
    // bytes from which to derive an expected hash.
    class Unloaded : public EditableArtifact
    {
    public:
        QString kind() const override { return QStringLiteral("markdown"); }
        QByteArray serialize() const override { return "typed"; }
    };
    const QByteArray stored = store->documents.value("doc-q3-plan").content;
    struct Case
    {
        const char *name;
        std::function<std::shared_ptr<EditableArtifact>()> buffer;
        bool sent;
    };
    const QList<Case> cases {
        { "loaded bytes", [&] { return std::shared_ptr<EditableArtifact>(MarkdownBuffer::fromBytes(stored)); }, true },
        { "nothing loaded", [] { return std::make_shared<Unloaded>(); }, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArtifactPanelController panel(DioClient::instance());
        OpenArtifact open;
        open.id = QStringLiteral("p-1");
        open.title = QStringLiteral("q3-plan.md");
        open.url = QStringLiteral("/documents/doc-q3-plan/content");
        open.saveUrl = open.url;
        open.format = DocumentFormat::Markdown;
        open.artifact = c.buffer();
        // Handing over an OpenArtifact directly creates no edit session, as the assertion below
        // confirms, so neither a lease nor a session hash can supply what the save needs.
        panel.open(open);
        ASSERT_FALSE(panel.editSession());
        // Requests add up over the loop. The first case leaves one PUT behind, so the second must
        // be measured against 1 and not against 0.
        const qsizetype before = puts("doc-q3-plan").size();
        if (c.sent) {
            testsupport::await(panel.saveToSource());
            ASSERT_EQ(puts("doc-q3-plan").size(), before + 1);
            EXPECT_EQ(puts("doc-q3-plan").last().header("X-Expected-Hash"), sha(stored).toUtf8());
        } else {
            // The refusal reaches the caller as an exception and the user through panel.error();
            // the unchanged PUT count shows that it came before any request.
            EXPECT_THROW(testsupport::await(panel.saveToSource()), DocumentIoException);
            EXPECT_EQ(panel.error(), "Reload this document before saving: its version on the server is unknown.");
            EXPECT_EQ(puts("doc-q3-plan").size(), before);
        }
    }
}

// A save with nothing to send or nowhere to send it is refused, pointing
// to Save as…, and nothing goes out.
TEST_F(DocumentIoTest, ASaveThatCannotGoBackToItsSourceSaysWhy)
{
    // The cases isolate the two causes. The linked artifact has a save address but no editable
    // content; the Markdown buffer has content but no address. Both must end in the same refusal.
    struct Case
    {
        const char *name;
        std::function<std::shared_ptr<Artifact>()> artifact;
        std::optional<QString> saveUrl;
        const char *refusal;
    };
    const QString url = QStringLiteral("/documents/doc-q3-plan/content");
    const QList<Case> cases {
        { "shown from its link", [&] { return std::make_shared<LinkedArtifact>(DocumentFormat::Pdf, url); }, url,
            "No save destination. Use Save as… (exportAs) instead." },
        { "no save address", [] { return std::shared_ptr<Artifact>(MarkdownBuffer::fromBytes("# Plan\n")); },
            std::nullopt, "No save destination. Use Save as… (exportAs) instead." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ArtifactPanelController panel(DioClient::instance());
        OpenArtifact open;
        open.id = QStringLiteral("p-1");
        open.title = QStringLiteral("q3-plan.md");
        open.url = url;
        open.saveUrl = c.saveUrl;
        open.format = DocumentFormat::Markdown;
        open.artifact = c.artifact();
        panel.open(open);
        // Caught by hand because the message is checked too, which EXPECT_THROW does not allow.
        // ADD_FAILURE covers the case where the save returns normally.
        try {
            testsupport::await(panel.saveToSource());
            ADD_FAILURE() << "the save was not refused";
        } catch (const DocumentIoException &refused) {
            EXPECT_EQ(refused.message(), QString::fromUtf8(c.refusal));
        }
        // The saving flag has to be clear after a refusal as well, or the panel would go on
        // reporting a save that never started.
        EXPECT_FALSE(panel.isSaving());
        EXPECT_TRUE(puts("doc-q3-plan").isEmpty());
    }
}

// Takes a conflict through to its resolution: the refused save leaves buffer and server untouched,
// the reload swaps in the server's text while keeping the user's bytes aside, and the merged text
// can then be saved.
TEST_F(DocumentIoTest, ConflictKeepsTheUsersTextAndReloadKeepsItRecoverable)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    // Non-ASCII characters and a CRLF are included so that the byte comparisons below would reveal
    // a change of encoding or line ending in the kept text.
    typeInto(buffer, "\nMine: café ✓\r\n");
    const QByteArray mine = buffer->serialize();
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nTheirs.\n");
    const QString hashBefore = *panel.editSession()->contentHash;

    EXPECT_THROW(testsupport::await(panel.saveToSource()), StaleDocumentException);
    EXPECT_TRUE(panel.hasConflict());
    EXPECT_EQ(panel.error(), "Someone saved a newer version of this document.");
    EXPECT_FALSE(panel.isSaving());
    // Compares pointers, not content: an editor attached to this buffer must still be attached to
    // the panel's document after the conflict.
    EXPECT_EQ(panel.openDocument()->buffer<MarkdownBuffer>(), buffer);
    EXPECT_EQ(buffer->serialize(), mine);
    EXPECT_TRUE(buffer->isDirty());
    // The session must keep the old hash. Had it adopted the server's newer one, pressing save
    // again would pass the check and overwrite the other person's text.
    EXPECT_EQ(panel.editSession()->contentHash, hashBefore);
    EXPECT_EQ(store->documents.value("doc-q3-plan").content, "# Q3 plan\n\nTheirs.\n");

    testsupport::await(panel.reloadFromSource());
    EXPECT_FALSE(panel.hasConflict());
    ASSERT_TRUE(panel.recoveredBytes());
    EXPECT_EQ(*panel.recoveredBytes(), mine);
    // The reload put a new buffer in place, so it is fetched from the panel; the earlier `buffer`
    // pointer is not used from here on.
    auto *reloaded = panel.openDocument()->buffer<MarkdownBuffer>();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->rawMarkdown(), "# Q3 plan\n\nTheirs.\n");
    EXPECT_FALSE(reloaded->isDirty());
    // Saving over the newer version now goes through.
    typeInto(reloaded, "Merged.");
    testsupport::await(panel.saveToSource());
    EXPECT_EQ(store->documents.value("doc-q3-plan").content, "# Q3 plan\n\nTheirs.\nMerged.");
}

// A plain server failure must not be taken for a conflict. The "message" field of the JSON body
// becomes the panel's error, the conflict flag stays off, and the text stays dirty so that the
// user can try again.
TEST_F(DocumentIoTest, FailedSaveChangesNothing)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    const QByteArray stored = store->documents.value("doc-q3-plan").content;
    typeInto(buffer, "lost?");
    service->fault(fake::Host::Api, "PUT", "/documents/:id/content",
        { .status = 500, .body = R"({"message":"Storage is down."})" });
    EXPECT_THROW(testsupport::await(panel.saveToSource()), DocumentIoException);
    EXPECT_EQ(panel.error(), "Storage is down.");
    EXPECT_FALSE(panel.hasConflict());
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_EQ(store->documents.value("doc-q3-plan").content, stored);
}

// Walks one session through three stages: renewals that bring new tokens, a renewal that fails and
// is repeated, and a lock by someone else that ends the renewals. The order matters, since nothing
// is renewed after the last stage.
TEST_F(DocumentIoTest, WriteLeaseIsRenewedAndALostLeaseStopsRenewing)
{
    // The timing is set on the class, not on a panel, so it is shortened before the panel opens
    // the document and asks for its lease.
    ArtifactPanelController::setLeaseTimingForTesting(50ms, 20ms);
    ArtifactPanelController panel(DioClient::instance());
    ASSERT_TRUE(openManuscript(panel));
    ASSERT_EQ(panel.editSession()->leaseToken, "lease-1");
    // A renewal answers with a new token, here "lease-2" after "lease-1", and the session has to
    // adopt it for later saves.
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession()->leaseToken == "lease-2"; }));

    // A failed renewal is retried.
    service->fault(fake::Host::Api, "POST", "/documents/:id/write-lease", { .status = 500 });
    // Two requests beyond this count show that renewal carried on past the 500. The wait after it
    // then needs a renewal that succeeded, since only that changes the token. It tests for "not
    // lease-2" because several renewals may pass between two polls.
    const int before = service->count(fake::Host::Api, "/documents/doc-q3-plan/write-lease");
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->count(fake::Host::Api, "/documents/doc-q3-plan/write-lease") >= before + 2; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession()->leaseToken != "lease-2"; }));

    // Another editor took the document: the token is dropped and renewal stops.
    store->documents["doc-q3-plan"].lockedBy = "Ann is editing this document.";
    // The lock is learned from the answer to the next renewal, so it shows up in the session only
    // after a delay.
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession()->lockedBy.has_value(); }));
    EXPECT_EQ(panel.editSession()->lockedBy, "Ann is editing this document.");
    EXPECT_FALSE(panel.editSession()->leaseToken);
    const int afterLock = service->count(fake::Host::Api, "/documents/doc-q3-plan/write-lease");
    // A later save goes out without a token and shows the server's answer.
    panel.openDocument()->buffer<MarkdownBuffer>()->textDocument()->setPlainText("changed");
    // With the lease gone on the server, a save that carries no token is accepted. A client that
    // still sends its lapsed token is refused instead, as the expired-lease test shows.
    store->expireLease("doc-q3-plan");
    testsupport::await(panel.saveToSource());
    EXPECT_FALSE(puts("doc-q3-plan").last().hasHeader("X-Lease-Token"));
    // The same count as right after the lock: neither the passing time nor the save has asked for
    // a lease again.
    EXPECT_EQ(service->count(fake::Host::Api, "/documents/doc-q3-plan/write-lease"), afterLock);
}

// A renewal goes out only once the last one has answered, however short the
// interval: one still on its way when another editor's lock ends the
// renewals would reach the service after that lock.
TEST_F(DocumentIoTest, WriteLeaseRenewalsGoOneAtATime)
{
    // With a 20 ms timing and answers held back for 300 ms, about 15 renewals would fall due
    // during a single answer. If they were allowed to overlap, the count below would climb well
    // past one.
    ArtifactPanelController::setLeaseTimingForTesting(20ms, 20ms);
    ArtifactPanelController panel(DioClient::instance());
    ASSERT_TRUE(openManuscript(panel));
    const QString lease = "/documents/doc-q3-plan/write-lease";
    // Each renewal answered long after the next one would be due.
    service->fault(fake::Host::Api, "POST", "/documents/:id/write-lease", { .delayMs = 300, .times = -1 });
    const int answeredBefore = service->repliesSent(fake::Host::Api, lease);
    // Sampled on each poll as requests received minus replies sent. Lease requests answered before
    // the delay was set appear in both totals and cancel out.
    int mostOnTheirWay = 0;
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const int answered = service->repliesSent(fake::Host::Api, lease);
        mostOnTheirWay = std::max(mostOnTheirWay, service->count(fake::Host::Api, lease) - answered);
        // Three more answers give several chances for an overlap to show; at 300 ms each, one
        // after another, that takes roughly 900 ms.
        return answered >= answeredBefore + 3;
    }));
    EXPECT_LE(mostOnTheirWay, 1) << "renewals on their way to the service at once";
}

// The client still holds its token here and learns that the lease has lapsed only from the answer
// to the save. The exception type is the one a newer version raises, so the message is what tells
// the user which of the two happened.
TEST_F(DocumentIoTest, ExpiredLeaseRefusesTheSaveAndKeepsTheText)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    store->expireLease("doc-q3-plan");
    typeInto(buffer, "after the lease lapsed");
    const QByteArray mine = buffer->serialize();
    EXPECT_THROW(testsupport::await(panel.saveToSource()), StaleDocumentException);
    EXPECT_EQ(panel.error(), "Your editing lease has lapsed. Reload to edit again.");
    EXPECT_EQ(buffer->serialize(), mine);
}

TEST_F(DocumentIoTest, LockedDocumentOpensWithoutAToken)
{
    // Who holds the document is taken from "message" if that is a string, then from "error", then
    // from a fixed sentence. For {"message":7,"error":"Held"} the number is passed over and "Held"
    // is shown; with the 7 alone, the fixed sentence appears.
    struct Case
    {
        const char *name;
        std::optional<QByteArray> body;
        QString shown;
    };
    const Case cases[] = {
        { "no body", std::nullopt, "This document is being edited by someone else." },
        { "message", R"({"message":"Locked by Ann"})", "Locked by Ann" },
        { "only error", R"({"error":"Held by Ben"})", "Held by Ben" },
        { "message a number", R"({"message":7,"error":"Held"})", "Held" },
        { "nothing usable", R"({"message":7})", "This document is being edited by someone else." },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the panel opens the document, because the lease is requested as part of
        // opening. The 409 refuses only the lease: the content still loads and openManuscript
        // still returns a buffer.
        service->fault(fake::Host::Api, "POST", "/documents/:id/write-lease",
            { .status = 409, .body = c.body.value_or(QByteArray()) });
        ArtifactPanelController panel(DioClient::instance());
        ASSERT_TRUE(openManuscript(panel));
        EXPECT_EQ(panel.editSession()->lockedBy, c.shown);
        EXPECT_FALSE(panel.editSession()->leaseToken);
    }
}

TEST_F(DocumentIoTest, VersionsListTheEarlierContents)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    // Read before the first save, as it becomes the oldest version. Two saves make three contents,
    // of which the two earlier ones are listed, newest first: index 0 is the original plus "one",
    // index 1 the original itself.
    const QByteArray original = store->documents.value("doc-q3-plan").content;
    typeInto(buffer, "one");
    testsupport::await(panel.saveToSource());
    typeInto(buffer, "two");
    testsupport::await(panel.saveToSource());
    const QList<BoundArtifact> versions
        = testsupport::await(ArtifactIO::fetchVersions(&DioClient::instance(), "doc-q3-plan"));
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0].artifactId, "doc-q3-plan-v2");
    EXPECT_EQ(versions[1].fingerprint, sha(original));
    EXPECT_EQ(versions[1].role, BoundArtifactRole::derived);

    service->fault(fake::Host::Api, "GET", "/documents/:id/versions", { .status = 500 });
    // In place before the call so that it sees the warning. A failed listing returns an empty list
    // and does not throw, so the log line is what separates it from a document with no versions.
    testsupport::MessageCapture capture;
    EXPECT_TRUE(testsupport::await(ArtifactIO::fetchVersions(&DioClient::instance(), "doc-q3-plan")).isEmpty());
    EXPECT_TRUE(capture.anyStartsWith("[ArtifactIO] fetchVersions(doc-q3-plan) failed: "));
    // An id that is no single path segment is never sent.
    service->clearRequests();
    EXPECT_TRUE(testsupport::await(ArtifactIO::fetchVersions(&DioClient::instance(), "..")).isEmpty());
    EXPECT_TRUE(service->requests().isEmpty());
}

// Both hosts serve the same path with the same body, so a fetch succeeds in every case and the
// authorization header is the one thing that differs.
TEST_F(DocumentIoTest, BearerGoesOnlyToTheServiceHost)
{
    service->route(fake::Host::Api, "GET", "/files/:name",
        [](const fake::Request &) { return fake::Response::text("x", 200, "text/plain"); });
    service->route(fake::Host::Sm, "GET", "/files/:name",
        [](const fake::Request &) { return fake::Response::text("x", 200, "text/plain"); });
    struct Case
    {
        const char *name;
        QString url;
        bool skipAuth;
        fake::Host host;
        bool withToken;
    };
    const Case cases[] = {
        { "service path", "/files/a", false, fake::Host::Api, true },
        { "absolute on the API origin", service->baseUrl(fake::Host::Api) + "/files/b", false, fake::Host::Api, true },
        { "asked to skip", "/files/c", true, fake::Host::Api, false },
        { "another origin", service->baseUrl(fake::Host::Sm) + "/files/d", false, fake::Host::Sm, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        EXPECT_EQ(testsupport::await(ArtifactIO::fetchUrl(&DioClient::instance(), c.url, c.skipAuth)), "x");
        const QList<fake::Request> seen = service->requests();
        ASSERT_EQ(seen.size(), 1);
        EXPECT_EQ(seen[0].hasHeader("authorization"), c.withToken);
    }
    // A scheme-relative address starts with a slash like a service path but names another host.
    // Judging by the first character alone would send the token there.
    EXPECT_FALSE(ArtifactIO::isSameHost("//elsewhere.test/x"));
}

// The path and query of a URL can carry a signature, here "sig=abc", and error messages end up on
// screen and in logs. The message is therefore built from the status, the host without its port,
// and the response body.
TEST_F(DocumentIoTest, FetchFailuresNameTheHostOnly)
{
    service->fault(fake::Host::Api, "GET", "/files/:name", { .status = 503, .body = "busy" });
    try {
        testsupport::await(
            ArtifactIO::fetchUrl(&DioClient::instance(), service->baseUrl(fake::Host::Api) + "/files/secret?sig=abc"));
        ADD_FAILURE() << "no error";
    } catch (const DocumentIoException &error) {
        EXPECT_EQ(error.message(), "Fetch failed (HTTP 503) for 127.0.0.1: busy");
    }
}

// Calls the layer below the panel. Refusing a save with no known hash is the panel's rule;
// saveBytes itself sends the request and leaves the absent headers out instead of sending them
// empty. It returns the hash of what was stored.
TEST_F(DocumentIoTest, SaveWithoutLeaseOrHashSendsNeitherHeader)
{
    const auto hash = testsupport::await(ArtifactIO::saveBytes(&DioClient::instance(),
        "/documents/doc-volunteers/content", "a,b", DocumentFormat::Csv, std::nullopt, std::nullopt));
    EXPECT_EQ(hash, sha("a,b"));
    const fake::Request sent = puts("doc-volunteers").last();
    EXPECT_FALSE(sent.hasHeader("X-Lease-Token"));
    EXPECT_FALSE(sent.hasHeader("X-Expected-Hash"));
    EXPECT_EQ(sent.header("Content-Type"), "text/csv");
}

TEST_F(DocumentIoTest, CsvOpenedFromTheChatSavesItsRowsBack)
{
    ArtifactPanelController panel(DioClient::instance());
    testsupport::await(
        panel.openFromBoundArtifact(produced("doc-volunteers", "csv", "volunteers.csv"), QString("c-2")));
    ASSERT_TRUE(panel.openDocument());
    auto *csv = panel.openDocument()->buffer<CsvBuffer>();
    ASSERT_TRUE(csv);
    EXPECT_EQ(csv->headers(), QStringList({ "name", "shift", "phone" }));
    // The comma inside the quoted field belongs to the cell, so the third row still has three
    // cells.
    EXPECT_EQ(csv->rows()[2].cells[0], "Cruz, Dee");
    // Row 1 is Ben and column 1 is "shift", both counted from zero with the header row left out.
    csv->setCellById(1, 1, "Monday");
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
    testsupport::await(panel.saveToSource());
    // Rows are joined by CRLF with none after the last one, and quotes go only around the cell
    // that contains a comma.
    EXPECT_EQ(store->documents.value("doc-volunteers").content,
        "name,shift,phone\r\nAnn,Saturday,555-0101\r\nBen,Monday,555-0102\r\n\"Cruz, Dee\",Saturday,555-0103");
}

// A dirty table, then the user opens a manuscript: what each answer does.
TEST_F(DocumentIoTest, GuardBeforeSwitchingDocuments)
{
    // `proceeds` is what the guard returns; the other two outcomes describe the table and the
    // server afterwards. A failing save has to end like a cancel, with the edit still there, or
    // switching documents would lose it.
    struct Case
    {
        const char *name;
        UnsavedChoice choice;
        bool failSave;
        bool proceeds;
        bool stillDirty;
        bool serverChanged;
    };
    const Case cases[] = {
        { "cancel", UnsavedChoice::Cancel, false, false, true, false },
        { "discard", UnsavedChoice::Discard, false, true, false, false },
        { "save", UnsavedChoice::Save, false, true, false, true },
        { "failing save", UnsavedChoice::Save, true, false, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that the "Anna" written by the save case does not become
        // the starting content of the next one.
        store = fake::installDocumentIoRoutes(*service);
        ArtifactPanelController panel(DioClient::instance());
        testsupport::await(
            panel.openFromBoundArtifact(produced("doc-volunteers", "csv", "volunteers.csv"), QString("c-2")));
        ASSERT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
        panel.openDocument()->buffer<CsvBuffer>()->setCellById(0, 0, "Anna");
        const QByteArray stored = store->documents.value("doc-volunteers").content;
        if (c.failSave)
            service->fault(fake::Host::Api, "PUT", "/documents/:id/content", { .status = 500 });
        QStringList asked;
        // The callback stands in for the dialog. It records each title it is asked about, so the
        // check below also proves that the question came exactly once.
        const UnsavedChangesGuard guard([&](const QString &title) {
            asked.append(title);
            return c.choice;
        });
        const bool proceeds = testsupport::await(guard.confirm(&panel));
        EXPECT_EQ(proceeds, c.proceeds);
        EXPECT_EQ(asked, QStringList({ "volunteers.csv" }));
        // The guard answers but does not close or switch anything. Even after a discard the table
        // is still open, only no longer dirty; opening the next document is left to the caller.
        ASSERT_TRUE(panel.openDocument());
        EXPECT_EQ(panel.openDocument()->isDirty(), c.stillDirty);
        EXPECT_EQ(store->documents.value("doc-volunteers").content != stored, c.serverChanged);
        if (c.failSave)
            EXPECT_TRUE(panel.error());
        if (proceeds)
            ASSERT_TRUE(openManuscript(panel));
        EXPECT_EQ(panel.openDocument()->title, proceeds ? "q3-plan.md" : "volunteers.csv");
    }
    // Nothing unsaved: no question at all.
    ArtifactPanelController panel(DioClient::instance());
    ASSERT_TRUE(openManuscript(panel));
    bool asked = false;
    // Answers Cancel deliberately: if the question were asked after all, confirm() would return
    // false and both expectations would fail.
    const UnsavedChangesGuard guard([&](const QString &) {
        asked = true;
        return UnsavedChoice::Cancel;
    });
    EXPECT_TRUE(testsupport::await(guard.confirm(&panel)));
    EXPECT_FALSE(asked);
}

TEST_F(DocumentIoTest, ManuscriptSessionReportsAndSavesThroughThePanel)
{
    ArtifactPanelController panel(DioClient::instance());
    MarkdownBuffer *buffer = openManuscript(panel);
    ASSERT_TRUE(buffer);
    {
        // Kept in its own block so that the session is destroyed before the buffer is used again
        // below. A session that deleted its buffer would leave the panel with a dangling one.
        ManuscriptEditorSession session(buffer, &panel);
        QSignalSpy dirty(&session, &EditorSessionContract::dirtyChanged);
        typeInto(buffer, "a");
        typeInto(buffer, "b");
        // Each edit emits, even though the buffer was already dirty after the first, so a listener
        // must cope with repeated true values.
        ASSERT_EQ(dirty.size(), 2);
        EXPECT_TRUE(dirty[1][0].toBool());
        EXPECT_TRUE(session.isDirty());
        store->changeBehindTheClient("doc-q3-plan", "theirs");
        EXPECT_THROW(testsupport::await(session.save()), StaleDocumentException);
    }
    // The buffer belongs to the panel, not to the session.
    EXPECT_EQ(panel.openDocument()->buffer<MarkdownBuffer>(), buffer);
    EXPECT_TRUE(buffer->rawMarkdown().endsWith("ab"));

    // A variant holding some other type yields an empty payload, so callers check openDocument
    // before using it.
    EXPECT_FALSE(ManuscriptOpenPayload::fromVariant(QVariant(QStringLiteral("x"))).openDocument);
    ManuscriptOpenPayload payload { panel.openDocument(), QStringLiteral("p-1") };
    const ManuscriptOpenPayload back = ManuscriptOpenPayload::fromVariant(QVariant::fromValue(payload));
    EXPECT_EQ(back.projectId, "p-1");
    // The slash in the id is percent-encoded, which keeps the id a single segment of the route.
    EXPECT_EQ(ManuscriptEditorSession::routeFor("doc/1"), "/documents/manuscript/doc%2F1/editor");
}

// Having been opened from a conversation is not enough: the answer stays false until that
// conversation's bindings contain the document. The match does not depend on the file name, as the
// binding says "q3.md" while the open title is "q3-plan.md".
TEST_F(DocumentIoTest, OpenDocumentKnowsWhetherTheActiveConversationHoldsIt)
{
    ArtifactPanelController panel(DioClient::instance());
    ASSERT_TRUE(openManuscript(panel));
    EXPECT_FALSE(panel.currentIsBoundToActiveConversation()); // no conversation on screen
    panel.setActiveConversation(QStringLiteral("c-1"));
    EXPECT_FALSE(panel.currentIsBoundToActiveConversation());
    panel.hydrateBindings("c-1", { produced("other", "csv", "x.csv") });
    EXPECT_FALSE(panel.currentIsBoundToActiveConversation());
    panel.hydrateBindings("c-1", { produced("other", "csv", "x.csv"), produced("doc-q3-plan", "markdown", "q3.md") });
    EXPECT_TRUE(panel.currentIsBoundToActiveConversation());
}

TEST(DocumentFileTest, FileNamesAndDownloads)
{
    // An existing last extension is replaced, so "notes.final" becomes "notes.md", but the leading
    // dot of ".env" does not count as one. Each character unfit for a file name turns into one
    // underscore: "Q3: plan" gives "Q3_ plan". The suffix goes before the extension.
    struct Case
    {
        QString name;
        QString extension;
        QString suffix;
        QString result;
    };
    const Case cases[] = {
        { "Report.MD", "md", "", "Report.md" },
        { "Q3/plan", "csv", "", "Q3_plan.csv" },
        { ".env", "md", "", ".env.md" },
        { "notes.final", "md", "", "notes.md" },
        { "Report.md", "md", " (copy)", "Report (copy).md" },
        { "Q3: plan", "md", " (copy)", "Q3_ plan (copy).md" },
        { "a<b>|c?*\"", "csv", "", "a_b__c___.csv" },
        { "Pitch", "zidaz.html", "", "Pitch.zidaz.html" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ArtifactIO::documentFilenameWithExtension(c.name, c.extension, c.suffix), c.result)
            << c.name.toStdString();

    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // The "../../" in the suggested name must not lead out of the chosen folder. The second
    // download asks for the same plain name and has to get a different path, leaving the first
    // file's "one" intact.
    const QString first = ArtifactIO::saveDownload(folder.path(), "../../plan.csv", "one");
    const QString second = ArtifactIO::saveDownload(folder.path(), "plan.csv", "two");
    EXPECT_EQ(QFileInfo(first).dir(), QDir(folder.path()));
    EXPECT_NE(first, second);
    QFile a(first);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), "one");
    // A write that cannot finish leaves nothing behind.
    EXPECT_THROW(ArtifactIO::writeFileAtomically(folder.filePath("missing/x.csv"), "x"), DocumentIoException);
    // Still just the two downloads: the failed write left no partial file in the folder.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

} // namespace
