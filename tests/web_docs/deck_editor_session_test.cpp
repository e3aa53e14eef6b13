// The deck editor's document work over loopback against the stand-in: the
// dirty poll against the baseline, the save with the expected hash, and a
// stale save that keeps the refused text.
#include "fake_web_view.h"
#include "routes/deck_routes.h"
#include "services/documents/artifact_io.h"
#include "services/documents/deck_artifact.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/async_wait.h"
#include "support/fake_service_fixture.h"
#include "utils/process_wide.h"
#include "widgets/web_docs/deck_editor_session.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Compact JSON text, the form in which the fake page hands its document to the session.
QString text(const QJsonObject &doc)
{
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// Runs a real session and real requests against the fake service, with only the web page faked.
// The session holds plain pointers to deck and view, so both are declared before it and outlive it
// when the members are destroyed in reverse order.
class DeckEditorTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        // Signs the client in with a token that runs out an hour from now (3600 * 1000 ms), so it
        // does not expire during a test.
        memory->set(SecureKeys::kAccessToken, "acc-deck");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        store = fake::installDeckRoutes(*service);
        // Must come before the session is made, so that edits are noticed within milliseconds
        // rather than at the normal interval.
        DeckEditorSession::setPollIntervalForTesting(10);
        const QString id = "deck-spring-pitch";
        deck = std::make_unique<DeckArtifact>(id, "Spring pitch", "/documents/deck/" + id + "/page", store->hashOf(id));
        original = store->decks.value(id).docJson;
        // The page's answer has to be in place before onLoaded(), because the text read there
        // becomes the baseline that later polls are compared with.
        view.answer = text(original);
        session = std::make_unique<DeckEditorSession>(deck.get(), &view, DioClient::instance());
        testsupport::await(session->onLoaded());
    }
    void TearDown() override
    {
        // The session goes first, so its poll and requests have ended before the base fixture
        // takes the service down.
        session.reset();
        FakeServiceTest::TearDown();
    }

    // The user edits a slide: the page's element now holds this document.
    QJsonObject edit(const QString &heading)
    {
        // QJsonObject and QJsonArray hand out copies, so the changed slide is put back into the
        // list and the list into the document. Each edit starts from the original again, so edits
        // do not pile up.
        QJsonObject doc = original;
        QJsonArray slides = doc.value("slides").toArray();
        QJsonObject first = slides.first().toObject();
        first.insert("heading", heading);
        slides.replace(0, first);
        doc.insert("slides", slides);
        view.answer = text(doc);
        return doc;
    }

    std::shared_ptr<fake::DeckStore> store;
    QJsonObject original; // the document as the page first loaded it
    FakeWebView view { nullptr };
    std::unique_ptr<DeckArtifact> deck;
    std::unique_ptr<DeckEditorSession> session;
};

// A test's quick poll does not reach the next test's sessions.
TEST(DeckEditorPoll, TheIntervalGoesBackAfterATest)
{
    DeckEditorSession::setPollIntervalForTesting(10);
    // Does what happens between tests: the interval of 10 set above must be gone for the session
    // made afterwards, which then polls at the default 2000 ms.
    ProcessWide::resetAll();
    FakeWebView view(nullptr);
    view.answer = QStringLiteral("{}");
    DeckEditorSession session(nullptr, &view, DioClient::instance());
    testsupport::await(session.onLoaded());
    const auto *poll = session.findChild<QTimer *>();
    ASSERT_NE(poll, nullptr);
    EXPECT_EQ(poll->interval(), 2000);
}

TEST_F(DeckEditorTest, AnEditIsFoundByThePollAndSavedWithTheHashItWasLoadedWith)
{
    EXPECT_FALSE(session->isDirty());
    const QJsonObject edited = edit("Why this spring");
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
    // Copied before the save, because a successful save replaces the hash in the deck.
    const QString before = *deck->contentHash();
    const qsizetype versionsBefore = store->decks.value("deck-spring-pitch").versions.size();

    EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Saved);
    EXPECT_FALSE(session->isDirty());
    EXPECT_EQ(store->decks.value("deck-spring-pitch").docJson, edited);
    // The deck must take over the hash of what was just stored. With the old one, its next save
    // would be refused as stale although nobody else had changed anything.
    EXPECT_EQ(deck->contentHash(), store->hashOf("deck-spring-pitch"));
    EXPECT_NE(deck->contentHash(), before);
    EXPECT_EQ(store->decks.value("deck-spring-pitch").versions.size(), versionsBefore + 1);
}

TEST_F(DeckEditorTest, AStaleSaveKeepsTheEditsAndTheRefusedTextAndAReloadNeverSavesWithoutAHash)
{
    const QJsonObject theirs { { "title", "Someone else's" } };
    // Changes the stored document without telling the deck, which goes on holding the hash of the
    // version it loaded. That mismatch is what makes the save stale.
    store->changeBehindTheClient("deck-spring-pitch", theirs);
    const QJsonObject mine = edit("My heading");
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
    const std::optional<QString> knownHash = deck->contentHash();

    EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Stale);
    EXPECT_TRUE(session->isDirty());
    EXPECT_FALSE(session->isSaving());
    EXPECT_EQ(session->lastMessage(), "Someone saved a newer version of this presentation.");
    ASSERT_TRUE(session->rejectedText().has_value());
    EXPECT_EQ(QJsonDocument::fromJson(session->rejectedText()->toUtf8()).object(), mine);
    // A refused save must not teach the deck the newer hash. If it did, simply saving again would
    // overwrite the other person's version.
    EXPECT_EQ(deck->contentHash(), knownHash);
    EXPECT_EQ(store->decks.value("deck-spring-pitch").docJson.value("title"), "Someone else's");

    // The fake page loads nothing by itself, so after the reload request the test plays the page's
    // part: it shows the other document and reports the load, which sets a new baseline.
    const auto reloadShowingTheirs = [&] {
        testsupport::await(session->reloadFromServer());
        EXPECT_FALSE(session->isDirty());
        view.answer = text(theirs);
        testsupport::await(session->onLoaded());
    };
    // The newest PUT for this deck. With none sent it gives an empty request, so the header check
    // fails normally instead of last() being called on an empty list.
    const auto lastPut = [&] {
        QList<fake::Request> sent;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/documents/deck/deck-spring-pitch"))
            if (r.method == "PUT")
                sent.append(r);
        return sent.isEmpty() ? fake::Request() : sent.last();
    };

    // The record cannot be read: the deck keeps the hash it knew, and the
    // next save meets the conflict again instead of overwriting theirs.
    service->fault(fake::Host::Api, "GET", "/documents/:id", { .status = 500, .times = 1 });
    reloadShowingTheirs();
    // The page is loaded again even though reading the record failed. This is the first load the
    // view has seen, since SetUp reported a finished load without asking for one.
    EXPECT_EQ(view.loaded.size(), 1);
    EXPECT_EQ(deck->contentHash(), knownHash);
    edit("My heading, again");
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
    EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Stale);
    EXPECT_EQ(lastPut().header("X-Expected-Hash"), knownHash->toUtf8());
    EXPECT_EQ(store->decks.value("deck-spring-pitch").docJson, theirs);

    // The record names the version the page now shows; the save goes
    // against it.
    const QString theirsHash = store->hashOf("deck-spring-pitch");
    reloadShowingTheirs();
    EXPECT_EQ(view.loaded.size(), 2);
    EXPECT_EQ(deck->contentHash(), theirsHash);
    const QJsonObject merged = edit("Merged heading");
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
    EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Saved);
    EXPECT_EQ(lastPut().header("X-Expected-Hash"), theirsHash.toUtf8());
    EXPECT_EQ(store->decks.value("deck-spring-pitch").docJson, merged);
    EXPECT_FALSE(session->rejectedText().has_value());
}

// A deck opened without its hash has no version to save over: the save is
// refused before anything is sent, the edits stay, and the reload learns
// the hash, so the next save goes against the version the page shows.
TEST_F(DeckEditorTest, ADeckWithoutItsHashIsNeverSavedUntilAReloadNamesTheVersion)
{
    const QString id = "deck-spring-pitch";
    const QJsonObject theirs { { "title", "Someone else's" } };
    // The two ways a hash can be missing: no value at all, and a value that is an empty string.
    // The trace label asks only whether a value is present, so the second one is called an empty
    // hash.
    for (const std::optional<QString> &missing : { std::optional<QString>(), std::optional<QString>(QString()) }) {
        SCOPED_TRACE(missing ? "an empty hash" : "no hash");
        // The old session points at the old deck, so it has to be gone before the next line
        // replaces that deck.
        session.reset();
        deck = std::make_unique<DeckArtifact>(id, "Spring pitch", "/documents/deck/" + id + "/page", missing);
        // The round before left its edit on the page. Without putting the original back, that edit
        // would become the baseline and the same edit below would never count as dirty.
        view.answer = text(original);
        session = std::make_unique<DeckEditorSession>(deck.get(), &view, DioClient::instance());
        testsupport::await(session->onLoaded());
        // A newer version is stored meanwhile; a save without a hash would overwrite it.
        store->changeBehindTheClient(id, theirs);
        const QJsonObject mine = edit("My heading");
        ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
        // Read after the change behind the client, so the comparison below covers just the
        // session's own save.
        const int saves = store->saves;

        EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Stale);
        EXPECT_EQ(store->saves, saves) << "nothing was sent";
        EXPECT_EQ(store->decks.value(id).docJson, theirs);
        EXPECT_TRUE(session->isDirty());
        EXPECT_FALSE(session->isSaving());
        ASSERT_TRUE(session->rejectedText().has_value());
        EXPECT_EQ(QJsonDocument::fromJson(session->rejectedText()->toUtf8()).object(), mine);
        EXPECT_TRUE(session->lastMessage().contains("Reload"));
    }

    // Goes on with the deck and session of the last round, the one with the empty hash.
    testsupport::await(session->reloadFromServer());
    view.answer = text(theirs);
    testsupport::await(session->onLoaded());
    EXPECT_EQ(deck->contentHash(), store->hashOf(id));
    const QJsonObject merged = edit("Merged heading");
    ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
    EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Saved);
    EXPECT_EQ(store->decks.value(id).docJson, merged);
}

TEST_F(DeckEditorTest, APageThatGivesNoDocumentIsNotSaved)
{
    struct Case
    {
        const char *name;
        QVariant page;
    };
    // Three ways the page's answer can be useless: nothing came back, the text does not parse, or
    // it parses to a list where an object is needed.
    const QList<Case> cases { { "no element", QVariant() }, { "not JSON", QStringLiteral("{slides") },
        { "a list", QStringLiteral("[1,2]") } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        edit(QString::fromUtf8(c.name));
        ASSERT_TRUE(testsupport::waitUntil([&] { return session->isDirty(); }));
        // Swapped only once the session is dirty, so the save has something to do and has to read
        // the page itself. The unreadable answer must neither be sent nor clear the dirty state.
        view.answer = c.page;
        const int saves = store->saves;
        EXPECT_EQ(testsupport::await(session->save()), DeckEditorSession::SaveOutcome::Failed);
        EXPECT_EQ(session->lastMessage(), "Couldn't read this presentation's content. Try again.");
        EXPECT_TRUE(session->isDirty());
        EXPECT_EQ(store->saves, saves);
    }
}

TEST(DeckRecord, FingerprintAndTheMissingId)
{
    // The fingerprint is put together as deck:id:hash, so d1 with abc gives deck:d1:abc. Once the
    // hash is forgotten, the word unknown takes its place.
    DeckArtifact known("d1", "T", "https://x/d1", QString("abc"));
    EXPECT_EQ(known.fingerprint(), "deck:d1:abc");
    known.forgetFingerprint();
    EXPECT_EQ(known.fingerprint(), "deck:d1:unknown");
    // Caught by hand because the message is checked too; the ADD_FAILURE line is reached only if
    // the constructor accepts the empty id.
    try {
        DeckArtifact none("", "T", "https://x", std::nullopt);
        ADD_FAILURE() << "built";
    } catch (const DocumentIoException &error) {
        EXPECT_EQ(error.message(), "Deck artifacts require a backend id to open.");
    }
}

} // namespace
