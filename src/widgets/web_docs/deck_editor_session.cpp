/*
 * Watches a loaded deck page for edits and sends them to the service. A completed load reads the
 * page's raw text as the baseline and starts a timer; a tick that reads a different text marks the
 * session dirty, and a save sends the current text and makes it the new baseline. Everything here
 * waits on the page or the network, so the coroutines hold a guarded pointer to the session and
 * stop once it is gone. The dirty and saving flags keep polls and saves out of each other's way,
 * and changed() tells listeners to read them again.
 */
#include "widgets/web_docs/deck_editor_session.h"

#include "services/documents/artifact_io.h"
#include "services/documents/document_service.h"
#include "services/documents/editor_session_contract.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "widgets/web_docs/deck_artifact_view.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QTimer>

namespace {
constexpr int kPollMs = 2000;

// One interval for all sessions in the process, kept inside a function so that it is initialised
// on first use.
int &pollMs()
{
    static int ms = kPollMs;
    return ms;
}

// Puts the default back, so an interval set by one test need not leak into the next.
const ProcessWide::Registrar kPollReset("DeckEditorSession.pollInterval", [] { pollMs() = kPollMs; });
} // namespace

DeckEditorSession::DeckEditorSession(DeckArtifact *deck, EmbeddedWebView *view, DioClient &http, QObject *parent)
    : QObject(parent)
    , m_deck(deck)
    , m_view(view)
    , m_http(http)
    , m_poll(new QTimer(this))
{
    // Connected here but not started: ticks begin with onLoaded(), once there is a baseline to
    // compare with.
    connect(
        m_poll, &QTimer::timeout, this, [this] { detachTask(checkDirty(), this, "DeckEditorSession::checkDirty"); });
}

void DeckEditorSession::setPollIntervalForTesting(int ms)
{
    // A timer already running keeps its interval; the new value is picked up by the next
    // onLoaded().
    pollMs() = ms;
}

QCoro::Task<void> DeckEditorSession::onLoaded()
{
    // The session may be destroyed while the page is being read, so members are touched after the
    // wait only if this still points to it.
    QPointer<DeckEditorSession> self(this);
    QCoro::Task<std::optional<QString>> reading = WebViewJsonBridge::readRawText(m_view);
    std::optional<QString> text = co_await std::move(reading);
    if (!self)
        co_return;
    m_baseline = std::move(text);
    m_poll->start(pollMs());
}

QCoro::Task<void> DeckEditorSession::checkDirty()
{
    // Once dirty there is nothing more to find out, and during a save the baseline is about to
    // change.
    if (m_dirty || m_saving)
        co_return;
    QPointer<DeckEditorSession> self(this);
    QCoro::Task<std::optional<QString>> reading = WebViewJsonBridge::readRawText(m_view);
    const std::optional<QString> text = co_await std::move(reading);
    // An unreadable page is no evidence of an edit. The dirty flag is tested again because an
    // overlapping check may have set it during the wait, and changed() should go out once.
    if (!self || !text || text == m_baseline || m_dirty)
        co_return;
    m_dirty = true;
    emit changed();
}

QCoro::Task<DeckEditorSession::SaveOutcome> DeckEditorSession::save()
{
    // Leaves without a signal or a message. The saving flag makes a second call during a save a
    // no-op.
    if (!m_dirty || m_saving || !m_deck)
        co_return SaveOutcome::Ignored;
    QPointer<DeckEditorSession> self(this);
    m_saving = true;
    emit changed();
    SaveOutcome outcome = SaveOutcome::Failed;
    std::optional<QString> text;
    try {
        QCoro::Task<std::optional<QString>> reading = WebViewJsonBridge::readRawText(m_view);
        text = co_await std::move(reading);
        if (!self)
            co_return SaveOutcome::Failed;
        // Thrown to the handlers below, so that this failure also clears the saving flag and emits
        // changed().
        if (!text)
            throw DocumentIoException(QStringLiteral("Couldn't read this presentation's content. Try again."));
        QJsonObject document;
        try {
            document = WebViewJsonBridge::decodeDocument(*text);
        } catch (const DocumentIoException &) {
            throw DocumentIoException(QStringLiteral("Couldn't read this presentation's content. Try again."));
        }
        // A save names the version it was made over, so the service can
        // refuse it when a newer one is stored. A deck that came without
        // its hash has no such version: it is reloaded (which reads the
        // hash before the page) instead of overwriting whatever is there.
        const std::optional<QString> expected = m_deck->contentHash();
        // Raised before anything is sent, and handled like the service's own refusal: the text is
        // kept and the outcome is Stale.
        if (!expected || expected->isEmpty())
            throw StaleDocumentException(
                QStringLiteral("I can't tell which version of this presentation you opened, so saving could "
                               "overwrite a newer one. Reload to get the latest version, then save again."));
        QCoro::Task<DeckSaveResult> saving
            = ArtifactIO::saveDeck(&m_http, document, expected, m_deck->backendArtifactId());
        const DeckSaveResult result = co_await std::move(saving);
        // The service has stored the deck by now, so the answer is Saved even though no session is
        // left to record it.
        if (!self)
            co_return SaveOutcome::Saved;
        if (m_deck)
            m_deck->updateAfterSave(result.fingerprint, result.downloadUrl);
        // The baseline is the text that was sent, not the page as it is now. If the user typed
        // during the save, the next poll finds a difference and marks the deck dirty again.
        m_baseline = text;
        m_rejected.reset();
        m_dirty = false;
        m_message.clear();
        outcome = SaveOutcome::Saved;
    } catch (const StaleDocumentException &error) {
        if (!self)
            co_return SaveOutcome::Stale;
        // Kept whole: a reload drops the page's edits.
        m_rejected = text;
        m_message = error.message();
        outcome = SaveOutcome::Stale;
    } catch (const DocumentIoException &error) {
        if (!self)
            co_return SaveOutcome::Failed;
        // The dirty flag stays set on a failure, so save() can be called again.
        m_message = error.message();
    } catch (const std::exception &error) {
        if (!self)
            co_return SaveOutcome::Failed;
        m_message = QString::fromUtf8(error.what());
    }
    m_saving = false;
    emit changed();
    co_return outcome;
}

QCoro::Task<void> DeckEditorSession::reloadFromServer()
{
    QPointer<DeckEditorSession> self(this);
    m_dirty = false;
    // Without this a tick during the wait would compare the edited page with the old baseline and
    // mark the session dirty again. onLoaded() restarts the timer after the new page is in.
    m_poll->stop();
    emit changed();
    if (!m_deck)
        co_return;
    // The record is read before the page: a save landing in between shows
    // in the page, never as a hash newer than what the user sees.
    DocumentService documents(m_http);
    QCoro::Task<std::optional<Document>> reading = documents.getDocumentById(m_deck->backendArtifactId());
    const std::optional<Document> record = co_await std::move(reading);
    if (!self || !m_deck)
        co_return;
    // A record that is missing or has no hash leaves the deck's known hash in place.
    if (record && record->contentHash && !record->contentHash->isEmpty())
        m_deck->takeContentHash(*record->contentHash);
    m_view->load(DeckArtifactView::pageUrl(m_deck->url()));
}
