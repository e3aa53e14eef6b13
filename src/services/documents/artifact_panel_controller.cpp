/*
 * Holds the one document the panel shows and carries it from a link, bytes or a review to display,
 * edit session, save and export. Every way in ends in open(), which replaces the record, drops the
 * old session and relays the artifact's changed(). Two counters guard work that awaits:
 * m_generation tells a download that a newer open or a close overtook it, and m_sessionSerial
 * tells a lease answer that its session has ended. An edit session starts after open(), and its
 * content hash moves on with each successful save or reload.
 */
#include "services/documents/artifact_panel_controller.h"

#include "services/conversation_service.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/deck_artifact.h"
#include "services/documents/editor_session_contract.h"
#include "services/documents/markdown_buffer.h"
#include "services/documents/saga_review_grid_artifact.h"
#include "services/documents/xlsx_buffer.h"
#include "services/http/dio_client.h"
#include "services/http/request_decorator.h"
#include "services/storage/preference_store.h"
#include "services/upload/file_upload_service.h"
#include "state/shell_chrome_state.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/path_segment.h"
#include "utils/process_wide.h"
#include "utils/scope_exit.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <QUuid>
#include <stdexcept>

namespace {

constexpr char kWidthKey[] = "document_panel_width";

QPointer<ArtifactPanelController> g_controller;
const ProcessWide::Registrar kControllerReset("ArtifactPanelController.current", [] { g_controller = nullptr; });

constexpr std::chrono::milliseconds kRenewInterval = std::chrono::seconds(3000);
constexpr std::chrono::milliseconds kRetryInterval = std::chrono::seconds(120);
// The intervals in use, 50 minutes and 2 minutes unless setLeaseTimingForTesting() replaces them.
// They are read when a timer is started, so a change leaves a running timer as it is.
std::chrono::milliseconds g_renewInterval = kRenewInterval;
std::chrono::milliseconds g_retryInterval = kRetryInterval;
const ProcessWide::Registrar kLeaseTimingReset("ArtifactPanelController.leaseTiming", [] {
    g_renewInterval = kRenewInterval;
    g_retryInterval = kRetryInterval;
});

// Exceptions that carry a sentence to show are recognised by their dynamic type and used as they
// are; others, such as the runtime_error openFromUrl() throws, go through friendlyErrorMessage().
QString failureText(const std::exception &error)
{
    if (const auto *stale = dynamic_cast<const StaleDocumentException *>(&error))
        return stale->message();
    if (const auto *io = dynamic_cast<const DocumentIoException *>(&error))
        return io->message();
    return friendlyErrorMessage(error);
}

QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// What one ask for the write lease came to: the lease; or the message
// naming who holds it; or, when the ask failed, why.
struct LeaseAnswer
{
    std::optional<WriteLease> lease;
    std::optional<QString> lockedBy;
    QString failure;
};

// Turns the outcomes of a request into one value, so that acquireLease() and renewLease() need no
// try block around their own awaits. The locked case must be caught first, since
// WriteLeaseLockedException is a std::exception too and would otherwise end up as a plain failure.
QCoro::Task<LeaseAnswer> askForLease(DioClient *client, QString artifactId)
{
    LeaseAnswer answer;
    try {
        QCoro::Task<WriteLease> acquiring = ArtifactIO::acquireWriteLease(client, artifactId);
        answer.lease = co_await std::move(acquiring);
    } catch (const WriteLeaseLockedException &error) {
        answer.lockedBy = error.message();
    } catch (const std::exception &error) {
        answer.failure = QString::fromUtf8(error.what());
    }
    co_return answer;
}

} // namespace

ArtifactPanelController::ArtifactPanelController(DioClient &http, QObject *parent)
    : QObject(parent)
    , m_http(http)
    , m_renewTimer(new QTimer(this))
    , m_retryTimer(new QTimer(this))
{
    // One renewal at a time: the next is due only once the last one has
    // answered, so none is still on its way when another editor's lock ends
    // them.
    m_renewTimer->setSingleShot(true);
    m_retryTimer->setSingleShot(true);
    // The serial is read when the timer fires, not when it is set up, so the renewal belongs to
    // the session then in force. Both timers run the same request and differ only in their delay.
    const auto renew = [this] { detachTask(renewLease(m_sessionSerial), this, "renew the write lease"); };
    connect(m_renewTimer, &QTimer::timeout, this, renew);
    connect(m_retryTimer, &QTimer::timeout, this, renew);
    if (const std::optional<qint64> stored = PreferenceStore::instance().getInt(QLatin1String(kWidthKey)))
        m_width = int(std::max<qint64>(*stored, kMinWidth));
}

ArtifactPanelController::~ArtifactPanelController()
{
    // The session ends first, while the timers are still there, so a held lease is given back.
    // detach() then stops the artifact, which others may still own through a shared pointer, from
    // signalling a panel that is going away.
    endEditSession();
    detach();
    if (g_controller == this)
        g_controller = nullptr;
}

ArtifactPanelController *ArtifactPanelController::current()
{
    return g_controller.data();
}

void ArtifactPanelController::install(ArtifactPanelController *controller)
{
    g_controller = controller;
}

bool ArtifactPanelController::isShown() const
{
    // An open document, a running load or an error gives the panel something to show; without one
    // of them m_visible alone has no effect.
    if (!m_open && !m_loading && !m_error)
        return false;
    return m_visible;
}

void ArtifactPanelController::setWidth(int width)
{
    const int clamped = std::max(width, kMinWidth);
    if (m_width == clamped)
        return;
    m_width = clamped;
    PreferenceStore::instance().setInt(QLatin1String(kWidthKey), clamped);
    emit changed();
}

void ArtifactPanelController::toggleVisibility()
{
    m_visible = !m_visible;
    emit changed();
}

void ArtifactPanelController::show(bool opened)
{
    // The panel takes the middle column's room: on every open, and when a
    // load starts while the panel is hidden.
    if (opened || !m_visible)
        ShellChromeState::instance().setMiddleColumnCollapsed(true);
    m_visible = true;
}

void ArtifactPanelController::close()
{
    if (!m_open && !m_loading && !m_error)
        return;
    // A download still running must not open the panel again.
    ++m_generation;
    endEditSession();
    detach();
    m_open.reset();
    m_conflict = false;
    m_recovered.reset();
    m_loading = false;
    m_loadingTitle.clear();
    m_error.reset();
    ShellChromeState::instance().setMiddleColumnCollapsed(false);
    emit changed();
}

void ArtifactPanelController::closeIfStillOnGeneration(quint64 generation)
{
    // Any open, load or close since the call was queued has raised m_generation, and then this
    // does nothing. Queued at 7, it closes at 7 but not at 8.
    if (generation == m_generation)
        close();
}

void ArtifactPanelController::setActiveConversation(std::optional<QString> conversationId)
{
    if (conversationId == m_activeConversation)
        return;
    const bool released = m_activeConversation && !conversationId;
    m_activeConversation = std::move(conversationId);
    if (released) {
        // The panel belonged to the conversation just left.
        const quint64 generation = m_generation;
        // Delayed to the event loop: a document opened right after the conversation was left
        // raises the generation first and is kept.
        QTimer::singleShot(0, this, [this, generation] { closeIfStillOnGeneration(generation); });
    }
    emit changed();
}

void ArtifactPanelController::beginLoading(const QString &title)
{
    // Raising the generation makes an earlier download stale as soon as a later one begins. m_open
    // is left alone, so the previous document stays open until open() replaces it.
    ++m_generation;
    m_loading = true;
    m_loadingTitle = title;
    m_error.reset();
    show(false);
    emit changed();
}

void ArtifactPanelController::cancelLoading(const QString &message)
{
    m_loading = false;
    m_error = message;
    emit changed();
}

QString ArtifactPanelController::titleFromUrl(const QString &url)
{
    const QUrl parsed(url.trimmed());
    // The path leaves out query and fragment, and empty parts are skipped: "/files/a%20b.pdf"
    // gives "a b.pdf" and "/files/" gives "files". An address with an empty path gives "Document".
    const QString last = parsed.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return last.isEmpty() ? QStringLiteral("Document") : last;
}

bool ArtifactPanelController::opensFromLink(DocumentFormat format)
{
    return DocumentFormatDetector::isMedia(format);
}

std::unique_ptr<EditableArtifact> ArtifactPanelController::buildBuffer(const QByteArray &bytes, DocumentFormat format)
{
    // Null stands for a format without an editing buffer. openFromUrl() reports it as an error,
    // and the other callers take it as a reason to change nothing.
    switch (format) {
    case DocumentFormat::Markdown:
        return MarkdownBuffer::fromBytes(bytes);
    case DocumentFormat::Csv:
        return CsvBuffer::fromBytes(bytes);
    case DocumentFormat::Xlsx:
        return XlsxBuffer::fromBytes(bytes);
    default:
        return nullptr;
    }
}

std::optional<QString> ArtifactPanelController::idFromProductDocumentUrl(const QString &url)
{
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid())
        return std::nullopt;
    // Only the product's own hosts: a foreign host that merely contains the
    // brand word must not choose which document gets a lease.
    const QString host = parsed.host().toLower();
    // The suffixes begin with a dot, so a subdomain matches but a foreign name that merely ends in
    // the same letters does not; the bare domain needs its own comparison.
    const bool ours = host == QLatin1String("localhost") || RequestDecorator::isServiceOrigin(parsed)
        || host.endsWith(QLatin1String(".velmorin.app")) || host.endsWith(QLatin1String(".dunmir.app"))
        || host == QLatin1String("velmorin.app") || host == QLatin1String("dunmir.app");
    if (!ours)
        return std::nullopt;
    const QStringList segments = parsed.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // The first "documents" segment with another after it decides, and later ones are not tried.
    // "/v1/documents/abc/content" gives "abc", while "/documents" alone gives nothing.
    for (qsizetype i = 0; i + 1 < segments.size(); ++i) {
        if (segments[i] != QLatin1String("documents"))
            continue;
        if (segments[i + 1] == QLatin1String("available") || !ConversationService::isUsableId(segments[i + 1]))
            return std::nullopt;
        return segments[i + 1];
    }
    return std::nullopt;
}

bool ArtifactPanelController::isOpenableUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    // A path is accepted because fetchUrl() puts it on the API host; one starting with "//" would
    // name another host and is refused. Absolute links need a host and http or https, so a "file:"
    // link fails.
    if (trimmed.startsWith(QLatin1Char('/')))
        return !trimmed.startsWith(QLatin1String("//"));
    const QUrl parsed(trimmed, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

std::shared_ptr<Artifact> ArtifactPanelController::linkedArtifact(
    DocumentFormat format, const ArtifactOpenRequest &request, const QString &title)
{
    // A stored deck is a DeckArtifact: its id and hash are what its export,
    // history and editor need. A deck link without an id is only shown.
    if (format == DocumentFormat::Deck) {
        const std::optional<QString> id = request.backendArtifactId;
        if (id && ConversationService::isUsableId(*id))
            return std::make_shared<DeckArtifact>(*id, title, request.url, request.contentHash);
    }
    return std::make_shared<LinkedArtifact>(format, request.url);
}

QCoro::Task<void> ArtifactPanelController::openFromUrl(ArtifactOpenRequest request)
{
    QPointer<ArtifactPanelController> self(this);
    const QString title = request.title && !request.title->isEmpty() ? *request.title : titleFromUrl(request.url);
    beginLoading(title);
    const quint64 generation = m_generation;
    OpenArtifact open;
    open.title = title;
    open.url = request.url;
    open.saveUrl = request.saveUrl;
    open.summary = request.summary;
    open.backendArtifactId = request.backendArtifactId;
    open.fingerprint = request.contentHash;
    open.openedFromConversationId = request.openedFromConversationId;
    try {
        if (!isOpenableUrl(request.url))
            throw std::runtime_error(
                "Only web links open in the document panel: " + ArtifactIO::hostForMessage(request.url).toStdString());
        // The format is settled in steps: the caller's word, then the link, and only if neither
        // gives a linked format are the bytes fetched and examined.
        std::optional<DocumentFormat> format = request.format;
        if (!format)
            format = DocumentFormatDetector::fromUrl(request.url);
        if (format && opensFromLink(*format)) {
            // Shown from its link: no download and no edit session.
            open.id = newId();
            open.format = format;
            open.artifact = linkedArtifact(*format, request, title);
            this->open(std::move(open));
            co_return;
        }
        QCoro::Task<QByteArray> downloading = ArtifactIO::fetchUrl(&m_http, request.url, false, true);
        const QByteArray bytes = co_await std::move(downloading);
        // Overtaken by a newer open or a close: dropped without a word.
        if (!self || self->m_generation != generation)
            co_return;
        // Decided anew with the bytes at hand, so a guess from the link alone is not final; a
        // format given by the caller is kept.
        format = request.format ? request.format : DocumentFormatDetector::detect(request.url, bytes);
        if (!format)
            throw std::runtime_error(
                "Unsupported document format for " + ArtifactIO::hostForMessage(request.url).toStdString());
        open.id = newId();
        open.format = format;
        if (opensFromLink(*format)) {
            open.artifact = linkedArtifact(*format, request, title);
            this->open(std::move(open));
            co_return;
        }
        std::shared_ptr<EditableArtifact> buffer = buildBuffer(bytes, *format);
        if (!buffer)
            throw std::runtime_error(
                ("No buffer builder for format " + DocumentFormatDetector::textForm(*format)).toStdString());
        open.artifact = std::move(buffer);
        if (!open.backendArtifactId)
            open.backendArtifactId = idFromProductDocumentUrl(request.url);
        // Read now, because open is moved from in the next step. The edit session can start only
        // after this->open(), which ends whatever session it finds.
        const std::optional<QString> backendId = open.backendArtifactId;
        const bool editable = open.saveUrl.has_value();
        this->open(std::move(open));
        // Without a hash from whoever pointed here, the bytes just received
        // are the version a save must find still on the server.
        if (editable)
            startEditSession(request.contentHash ? request.contentHash : ArtifactIO::contentHashOf(bytes),
                backendId.value_or(QString()));
    } catch (const std::exception &error) {
        // An overtaken load must not put its error over the newer document, but its caller still
        // gets the exception.
        if (self && self->m_generation == generation)
            self->cancelLoading(failureText(error));
        throw;
    }
}

void ArtifactPanelController::openFromBytes(const QByteArray &bytes, const QString &title)
{
    OpenArtifact open;
    open.id = newId();
    open.title = title;
    open.format = DocumentFormat::Csv;
    open.artifact = std::shared_ptr<EditableArtifact>(CsvBuffer::fromBytes(bytes));
    this->open(std::move(open));
}

void ArtifactPanelController::open(OpenArtifact artifact)
{
    // Raised for direct opens too, so a download still running finds itself overtaken. The old
    // document's session and connection go before m_open is replaced, and the new artifact is
    // attached after, so just one artifact signals the panel at a time.
    ++m_generation;
    endEditSession();
    detach();
    // This only logs: asking the user about unsaved changes is up to the caller. The same artifact
    // opened again loses nothing and is not reported.
    if (m_open && m_open->isDirty() && m_open->artifact != artifact.artifact)
        qWarning().noquote() << "[ArtifactPanel] unsaved changes replaced without a guard:" << m_open->title;
    m_open = std::move(artifact);
    m_error.reset();
    m_loading = false;
    m_loadingTitle.clear();
    m_conflict = false;
    m_recovered.reset();
    show(true);
    attach(m_open->artifact);
    emit changed();
}

void ArtifactPanelController::attach(const std::shared_ptr<Artifact> &artifact)
{
    // Signal to signal: a change in the artifact goes out as the panel's own changed(). The
    // connection is kept so that detach() cuts exactly this one.
    if (artifact)
        m_artifactConnection = connect(artifact.get(), &Artifact::changed, this, &ArtifactPanelController::changed);
}

void ArtifactPanelController::detach()
{
    disconnect(m_artifactConnection);
    m_artifactConnection = {};
}

void ArtifactPanelController::setLeaseTimingForTesting(std::chrono::milliseconds renew, std::chrono::milliseconds retry)
{
    g_renewInterval = renew;
    g_retryInterval = retry;
}

void ArtifactPanelController::startEditSession(std::optional<QString> contentHash, const QString &backendArtifactId)
{
    // Ending the old session raises m_sessionSerial, so acquireLease() gets the number of the new
    // one. m_session is filled before the task starts, since the task takes the document id from
    // it.
    endEditSession();
    m_session = DocumentEditSession { backendArtifactId, std::move(contentHash), std::nullopt, std::nullopt, false };
    detachTask(acquireLease(m_sessionSerial), this, "take the write lease");
}

void ArtifactPanelController::endEditSession()
{
    m_renewTimer->stop();
    m_retryTimer->stop();
    // Raised even without a session, which turns away lease answers still on their way.
    ++m_sessionSerial;
    if (!m_session)
        return;
    const DocumentEditSession ended = *m_session;
    m_session.reset();
    // Not tied to this object: the release still goes out when the panel
    // itself is going away.
    if (ended.leaseToken)
        detachTask(ArtifactIO::releaseWriteLease(&m_http, ended.backendArtifactId, *ended.leaseToken), nullptr,
            "release the write lease");
}

QCoro::Task<void> ArtifactPanelController::acquireLease(quint64 session)
{
    QPointer<ArtifactPanelController> self(this);
    const QString id = m_session ? m_session->backendArtifactId : QString();
    QCoro::Task<LeaseAnswer> asking = askForLease(&m_http, id);
    const LeaseAnswer answer = co_await std::move(asking);
    // Three things may have happened meanwhile: the panel was destroyed, another session began or
    // this one ended. self is tested first, as the other tests read members.
    if (!self || self->m_sessionSerial != session || !self->m_session)
        co_return;
    m_session->leaseSettled = true;
    if (answer.lease) {
        m_session->leaseToken = answer.lease->leaseToken;
        m_session->lockedBy.reset();
        scheduleRenewal();
    } else if (answer.lockedBy) {
        m_session->lockedBy = answer.lockedBy;
    } else {
        qDebug().noquote() << "[ArtifactPanel] write-lease acquire failed:" << answer.failure;
    }
    emit changed();
}

void ArtifactPanelController::scheduleRenewal()
{
    m_renewTimer->stop();
    m_renewTimer->start(g_renewInterval);
}

QCoro::Task<void> ArtifactPanelController::renewLease(quint64 session)
{
    QPointer<ArtifactPanelController> self(this);
    if (!m_session || m_sessionSerial != session)
        co_return;
    const QString id = m_session->backendArtifactId;
    QCoro::Task<LeaseAnswer> asking = askForLease(&m_http, id);
    const LeaseAnswer answer = co_await std::move(asking);
    if (!self || self->m_sessionSerial != session || !self->m_session)
        co_return;
    // The same request takes and renews a lease, and the token may differ, so the new one replaces
    // the old for the next save.
    if (answer.lease) {
        m_session->leaseToken = answer.lease->leaseToken;
        scheduleRenewal();
    } else if (answer.lockedBy) {
        // The token is dropped, so later saves and the end of the session do not send it, and with
        // both timers stopped this session asks no more.
        m_session->lockedBy = answer.lockedBy;
        m_session->leaseToken.reset();
        m_renewTimer->stop();
        m_retryTimer->stop();
        emit changed();
    } else {
        qDebug().noquote() << "[ArtifactPanel] write-lease renewal failed:" << answer.failure;
        // A failed ask does not say that the lease is lost, so the token is kept and the retry
        // timer asks again after 2 minutes instead of 50.
        m_renewTimer->stop();
        m_retryTimer->stop();
        m_retryTimer->start(g_retryInterval);
    }
}

QCoro::Task<void> ArtifactPanelController::saveToSource()
{
    if (!m_open)
        co_return;
    // A document shown from its link has no bytes of its own, and one
    // without a save address has nowhere to go: either way only Save as…
    // can keep it.
    if (!m_open->canSaveToSource())
        throw DocumentIoException(QStringLiteral("No save destination. Use Save as… (exportAs) instead."));
    // m_saving is raised before the first await, so a second call during a running save ends here
    // instead of sending the document twice.
    if (m_saving)
        throw DocumentIoException(QStringLiteral("This document is already being saved."));
    QPointer<ArtifactPanelController> self(this);
    // The shared pointer keeps the buffer alive across the awaits, even if the panel opens another
    // document or is destroyed meanwhile; buffer is a plain pointer into it. The cast and *saveUrl
    // depend on canSaveToSource() having returned true.
    const std::shared_ptr<Artifact> artifact = m_open->artifact;
    auto *buffer = qobject_cast<EditableArtifact *>(artifact.get());
    const QString saveUrl = *m_open->saveUrl;
    const DocumentFormat format = m_open->format.value_or(DocumentFormat::Markdown);
    // Compared after the save, so the new hash is not written into the session of another
    // document.
    const quint64 session = m_sessionSerial;
    m_saving = true;
    m_error.reset();
    emit changed();
    try {
        QCoro::Task<void> flushing = buffer->flush();
        co_await std::move(flushing);
        // Exactly these bytes are sent and, once the server has them, count
        // as saved: typing that goes on meanwhile stays unsaved.
        const QByteArray bytes = buffer->serialize();
        if (!self)
            co_return;
        // The session's hash goes first because saves and reloads keep it current; the hash of the
        // original bytes stands in when there is none. For a document opened with bytes A, a first
        // save of B expects the hash of A, and the next save expects the hash of B.
        std::optional<QString> expected = m_session ? m_session->contentHash : std::optional<QString>();
        // A document from the server is never written without the version
        // it was based on: a bare save would replace whatever is there now.
        if (!expected && buffer->originalBytes())
            expected = ArtifactIO::contentHashOf(*buffer->originalBytes());
        if (!expected)
            throw DocumentIoException(
                QStringLiteral("Reload this document before saving: its version on the server is unknown."));
        // Read after the flush, so a renewal that finished meanwhile is taken into account.
        // Without a token the save still goes out, with the hash alone.
        const std::optional<QString> token = m_session ? m_session->leaseToken : std::optional<QString>();
        QCoro::Task<std::optional<QString>> saving
            = ArtifactIO::saveBytes(&m_http, saveUrl, bytes, format, expected, token);
        const std::optional<QString> hash = co_await std::move(saving);
        if (!self)
            co_return;
        // The server holds these bytes now; without its word on the hash,
        // theirs is the one the next save expects.
        if (m_session && m_sessionSerial == session)
            m_session->contentHash = hash ? hash : ArtifactIO::contentHashOf(bytes);
        buffer->markSaved(bytes);
        m_conflict = false;
    } catch (const std::exception &error) {
        if (self) {
            self->m_saving = false;
            self->m_error = failureText(error);
            // True only for StaleDocumentException, so any other failure also clears an earlier
            // conflict.
            self->m_conflict = dynamic_cast<const StaleDocumentException *>(&error) != nullptr;
            emit self->changed();
        }
        throw;
    }
    m_saving = false;
    emit changed();
}

void ArtifactPanelController::discardChanges()
{
    if (discardVideoEdits())
        return;
    if (!m_open || !m_open->editable() || !m_open->format)
        return;
    // Copied, as the buffer that owns the bytes is replaced below. A buffer that never had
    // original bytes has nothing to return to, so the panel closes.
    const std::optional<QByteArray> original = m_open->editable()->originalBytes();
    if (!original) {
        close();
        return;
    }
    std::shared_ptr<EditableArtifact> rebuilt;
    try {
        // Discarding builds a new buffer from the original bytes instead of undoing edits one by
        // one. If that fails, the edited buffer stays, so a failed discard costs no text.
        rebuilt = buildBuffer(*original, *m_open->format);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactPanel] discardChanges could not rebuild the buffer:" << error.what();
    }
    if (!rebuilt)
        return;
    // The record is kept and only its artifact changes, so the edit session and its lease go on.
    // The connection has to move to the new artifact.
    detach();
    m_open->artifact = std::move(rebuilt);
    m_conflict = false;
    attach(m_open->artifact);
    emit changed();
}

QCoro::Task<DocumentFile> ArtifactPanelController::exportFile(std::optional<DocumentFormat> format)
{
    if (!m_open || !m_open->editable() || !m_open->format)
        throw DocumentIoException(QStringLiteral("No document is open."));
    // The copied record shares the artifact, so the export can finish even if the panel closes or
    // opens something else during the flush.
    const OpenArtifact open = *m_open;
    QCoro::Task<void> flushing = open.editable()->flush();
    co_await std::move(flushing);
    const DocumentFormat target = format.value_or(*open.format);
    const auto *csv = open.buffer<CsvBuffer>();
    const QByteArray bytes
        = csv && target == DocumentFormat::Markdown ? csv->toMarkdownTable().toUtf8() : open.editable()->serialize();
    co_return DocumentFile { ArtifactIO::documentFilename(open.title, target),
        DocumentFormatDetector::extension(target), bytes };
}

QCoro::Task<DocumentFile> ArtifactPanelController::convertedMarkdownFile(QString target)
{
    if (!m_open || !m_open->buffer<MarkdownBuffer>())
        throw DocumentIoException(QStringLiteral("Only a markdown document can be converted."));
    if (m_exporting)
        throw DocumentIoException(QStringLiteral("A conversion is already running."));
    QPointer<ArtifactPanelController> self(this);
    const QString title = m_open->title;
    // The text as typed, unsaved edits included.
    const QString markdown = m_open->buffer<MarkdownBuffer>()->rawMarkdown();
    m_exporting = true;
    emit changed();
    // Runs however the coroutine ends, by return or by exception, so the flag cannot stay raised
    // after a failed conversion. It holds a QPointer because the panel may be gone by then.
    const ScopeExit lower([self] {
        if (self) {
            self->m_exporting = false;
            emit self->changed();
        }
    });
    const QString name = ArtifactIO::documentFilenameWithExtension(title, target);
    QCoro::Task<QByteArray> converting = ArtifactIO::convertMarkdown(&m_http, title, markdown, target);
    const QByteArray bytes = co_await std::move(converting);
    co_return DocumentFile { name, target, bytes };
}

QCoro::Task<Attachment> ArtifactPanelController::uploadCopy(QString fileName, QString tempPrefix)
{
    if (!m_open)
        throw DocumentIoException(QStringLiteral("No document is open."));
    if (!m_open->editable() || !m_open->format)
        throw DocumentIoException(QStringLiteral("This artifact has no editable content to copy."));
    const OpenArtifact open = *m_open;
    QCoro::Task<void> flushing = open.editable()->flush();
    co_await std::move(flushing);
    const QByteArray bytes = open.editable()->serialize();
    // The prefix and the time keep the file inside the temporary folder
    // whatever the title holds.
    QString safeName = fileName;
    for (const QChar bad : QStringLiteral("\\/:*?\"<>|"))
        safeName.replace(bad, QLatin1Char('_'));
    // With the name "a/b.md", the prefix "snapshot_" and the time 1700000000000 the file is
    // "snapshot_1700000000000_a_b.md". The attachment's fileName keeps the name as it was given.
    const QString path = QDir::tempPath() + QLatin1Char('/') + tempPrefix
        + QString::number(QDateTime::currentMSecsSinceEpoch()) + QLatin1Char('_') + safeName;
    ArtifactIO::writeFileAtomically(path, bytes);
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
    const ScopeExit remove([path] { QFile::remove(path); });
    // The temporary file lives until the coroutine ends, which is after the awaited upload, and is
    // removed on failure as well.
    Attachment attachment;
    attachment.id = QStringLiteral("pending");
    attachment.fileName = fileName;
    attachment.mimeType = QString::fromLatin1(DocumentFormatDetector::mimeType(*open.format));
    attachment.fileType = attachmentFileTypeFromMimeType(attachment.mimeType);
    attachment.size = bytes.size();
    attachment.localPath = path;
    attachment.uploadStatus = UploadStatus::uploading;
    attachment.uploadProgress = 0;
    QCoro::Task<Attachment> uploading = FileUploadService::instance().uploadFile(attachment);
    const Attachment uploaded = co_await std::move(uploading);
    if (uploaded.uploadStatus == UploadStatus::error)
        throw DocumentIoException(uploaded.errorMessage.value_or(QStringLiteral("Upload failed.")));
    co_return uploaded;
}

QCoro::Task<QString> ArtifactPanelController::saveAsNewDocument()
{
    if (!m_open)
        throw DocumentIoException(QStringLiteral("No document is open."));
    if (!m_open->editable() || !m_open->format)
        throw DocumentIoException(QStringLiteral("This artifact has no editable content to copy."));
    // The open document, its save address and its session are untouched; only a copy, such as
    // "plan (copy).md", is uploaded.
    const QString name = ArtifactIO::documentFilename(m_open->title, *m_open->format, QStringLiteral(" (copy)"));
    QCoro::Task<Attachment> uploading = uploadCopy(name, QStringLiteral("saveasnew_"));
    co_await std::move(uploading);
    co_return name;
}

QCoro::Task<QString> ArtifactPanelController::uploadSnapshot()
{
    const QString title = m_open ? m_open->title : QString();
    QCoro::Task<Attachment> uploading = uploadCopy(title, QStringLiteral("snapshot_"));
    const Attachment uploaded = co_await std::move(uploading);
    // "pending" is the placeholder uploadCopy() put in before the upload. Getting it back means
    // that no real id was assigned, and callers must not receive it as one.
    if (uploaded.id.isEmpty() || uploaded.id == QLatin1String("pending"))
        throw DocumentIoException(QStringLiteral("Upload failed."));
    co_return uploaded.id;
}

QCoro::Task<void> ArtifactPanelController::reloadFromSource()
{
    if (!m_open || m_open->url.isEmpty() || !m_open->format || !m_open->editable())
        co_return;
    QPointer<ArtifactPanelController> self(this);
    // The record's id is new with each open, so comparing it after the download tells this
    // document from another one opened from the same link.
    const QString recordId = m_open->id;
    const QString url = m_open->url;
    const DocumentFormat format = *m_open->format;
    QCoro::Task<QByteArray> downloading = ArtifactIO::fetchUrl(&m_http, url, false, true);
    const QByteArray bytes = co_await std::move(downloading);
    if (!self || !m_open || m_open->id != recordId || !m_open->editable())
        co_return;
    std::shared_ptr<EditableArtifact> rebuilt = buildBuffer(bytes, format);
    if (!rebuilt)
        co_return;
    // The user's text stays within reach after the newer version replaces it.
    if (m_open->isDirty())
        m_recovered = m_open->bytes();
    detach();
    m_open->artifact = std::move(rebuilt);
    // The next save now expects the version just fetched. With the older hash, a save after a
    // conflict would be refused again.
    if (m_session)
        m_session->contentHash = ArtifactIO::contentHashOf(bytes);
    m_conflict = false;
    m_error.reset();
    attach(m_open->artifact);
    emit changed();
}

void ArtifactPanelController::dropRecoveredBytes()
{
    if (!m_recovered)
        return;
    m_recovered.reset();
    emit changed();
}

QCoro::Task<void> ArtifactPanelController::openFromBoundArtifact(
    BoundArtifact artifact, std::optional<QString> conversationId)
{
    if (!artifact.downloadUrl) {
        qDebug().noquote() << QStringLiteral("[ArtifactPanel] openFromBoundArtifact: no downloadUrl on %1 (%2)")
                                  .arg(artifact.artifactId, artifact.fileName);
        co_return;
    }
    ArtifactOpenRequest request;
    request.url = *artifact.downloadUrl;
    // The stored kind is asked first, and the link only when the kind names no format. A format
    // still missing is left to openFromUrl(), which looks at the bytes.
    request.format = DocumentFormatDetector::fromKind(artifact.kind);
    if (!request.format)
        request.format = DocumentFormatDetector::fromUrl(*artifact.downloadUrl);
    // Only created or derived documents in Markdown or CSV get a save address. Others, an XLSX
    // table among them, open without one, and so without an edit session and lease.
    const bool edited = artifact.role == BoundArtifactRole::created || artifact.role == BoundArtifactRole::derived;
    if (edited && (request.format == DocumentFormat::Markdown || request.format == DocumentFormat::Csv))
        request.saveUrl
            = pathsegment::location(QStringLiteral("/documents"), artifact.artifactId, QStringLiteral("/content"));
    request.title = artifact.fileName;
    request.summary = artifact.summary;
    request.backendArtifactId = artifact.artifactId;
    // The fingerprint recorded with the binding becomes the hash the first save expects, so a
    // server copy that has changed since then shows up as a conflict.
    request.contentHash = artifact.fingerprint;
    request.openedFromConversationId = std::move(conversationId);
    QCoro::Task<void> opening = openFromUrl(std::move(request));
    co_await std::move(opening);
}

void ArtifactPanelController::openSagaReview(
    const QString &conversationId, const QString &interruptMessageId, const QString &sagaId, const QString &title)
{
    OpenArtifact open;
    open.kind = OpenArtifact::Kind::SagaReview;
    open.id = newId();
    open.title = title;
    open.openedFromConversationId = conversationId;
    open.sagaId = sagaId;
    open.interruptMessageId = interruptMessageId;
    open.artifact = std::make_shared<SagaReviewGridArtifact>(interruptMessageId, sagaId, SagaReviewApi(m_http));
    this->open(std::move(open));
}

QList<BoundArtifact> ArtifactPanelController::boundFor(const QString &conversationId) const
{
    return m_bound.value(conversationId);
}

bool ArtifactPanelController::currentIsBoundToActiveConversation() const
{
    if (!m_activeConversation || !m_open || !m_open->backendArtifactId)
        return false;
    const QList<BoundArtifact> bound = m_bound.value(*m_activeConversation);
    return std::any_of(bound.cbegin(), bound.cend(),
        [this](const BoundArtifact &artifact) { return artifact.artifactId == *m_open->backendArtifactId; });
}

void ArtifactPanelController::hydrateBindings(const QString &conversationId, const QList<BoundArtifact> &artifacts)
{
    // An empty list is ignored, so bindings already held here survive it; any other list replaces
    // the whole entry.
    if (artifacts.isEmpty())
        return;
    m_bound.insert(conversationId, artifacts);
    emit changed();
}

void ArtifactPanelController::bindToConversation(const QString &conversationId, const BoundArtifact &artifact)
{
    QList<BoundArtifact> &bound = m_bound[conversationId];
    const bool known = std::any_of(bound.cbegin(), bound.cend(),
        [&artifact](const BoundArtifact &entry) { return entry.artifactId == artifact.artifactId; });
    if (known)
        return;
    // The local list changes before the service is asked and is not taken back if the request
    // fails, which bindArtifact() only logs. bound is a reference into m_bound and is not used
    // after the signal, whose listeners may change the map.
    bound.append(artifact);
    emit changed();
    detachTask(ArtifactIO::bindArtifact(&m_http, conversationId, artifact), this, "bind artifact");
}

void ArtifactPanelController::unbindFromConversation(const QString &conversationId, const QString &artifactId)
{
    const auto it = m_bound.find(conversationId);
    if (it == m_bound.end())
        return;
    const qsizetype removed
        = it->removeIf([&artifactId](const BoundArtifact &artifact) { return artifact.artifactId == artifactId; });
    if (removed == 0)
        return;
    emit changed();
    detachTask(ArtifactIO::unbindArtifact(&m_http, conversationId, artifactId), this, "unbind artifact");
}

void ArtifactPanelController::bumpConversationArtifactsRefresh(const QString &conversationId)
{
    m_refreshConversation = conversationId;
    // The counter lets a listener notice a second refresh of the same conversation, where the id
    // alone would not change.
    ++m_refreshTick;
    emit changed();
}
