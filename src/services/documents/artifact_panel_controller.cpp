#include "services/documents/artifact_panel_controller.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/shell_chrome_state.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QPointer>
#include <QStringDecoder>
#include <QTimer>
#include <QUuid>
#include <stdexcept>

namespace {

constexpr char kWidthKey[] = "document_panel_width";

QPointer<ArtifactPanelController> g_controller;
const ProcessWide::Registrar kControllerReset("ArtifactPanelController.current", [] { g_controller = nullptr; });

// A service path ("/demo/x") is read from the service's host.
QString resolvedUrl(const QString &url)
{
    QString trimmed = url.trimmed();
    if (trimmed.startsWith(QLatin1Char('/')) && !trimmed.startsWith(QLatin1String("//")))
        return DioClient::url(trimmed);
    return trimmed;
}

QCoro::Task<QByteArray> download(QString url)
{
    RequestOptions options;
    options.suppressErrorToast = true;
    QCoro::Task<HttpResponse> fetching = DioClient::instance().get(resolvedUrl(url), QUrlQuery(), options);
    const HttpResponse response = co_await std::move(fetching);
    co_return response.body;
}

QCoro::Task<void> bind(QString conversationId, QJsonObject artifact)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString path = QStringLiteral("/conversations/") + ConversationService::segment(conversationId)
            + QStringLiteral("/artifacts");
        QCoro::Task<HttpResponse> posting
            = DioClient::instance().post(DioClient::url(path), RequestBody::json(artifact), options);
        co_await std::move(posting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactIO] bindArtifact failed (non-fatal):" << error.what();
    }
}

QCoro::Task<void> unbind(QString conversationId, QString artifactId)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString path = QStringLiteral("/conversations/") + ConversationService::segment(conversationId)
            + QStringLiteral("/artifacts/") + ConversationService::segment(artifactId);
        QCoro::Task<HttpResponse> deleting = DioClient::instance().del(DioClient::url(path), {}, options);
        co_await std::move(deleting);
    } catch (const std::exception &error) {
        qDebug().noquote() << "[ArtifactIO] unbindArtifact failed (non-fatal):" << error.what();
    }
}

bool isText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return false;
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The conversion runs the decoder.
    const QString text = decoder.decode(bytes);
    Q_UNUSED(text);
    return !decoder.hasError();
}

} // namespace

ArtifactPanelController::ArtifactPanelController(QObject *parent)
    : QObject(parent)
{
    if (const std::optional<qint64> stored = PreferenceStore::instance().getInt(QLatin1String(kWidthKey)))
        m_width = int(std::max<qint64>(*stored, kMinWidth));
}

ArtifactPanelController::~ArtifactPanelController()
{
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
    m_open.reset();
    m_loading = false;
    m_loadingTitle.clear();
    m_error.reset();
    ShellChromeState::instance().setMiddleColumnCollapsed(false);
    emit changed();
}

void ArtifactPanelController::closeIfStillOnGeneration(quint64 generation)
{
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
        QTimer::singleShot(0, this, [this, generation] { closeIfStillOnGeneration(generation); });
    }
    emit changed();
}

void ArtifactPanelController::beginLoading(const QString &title)
{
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
    const QString last = parsed.path(QUrl::FullyDecoded).section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
    return last.isEmpty() ? QStringLiteral("Document") : last;
}

bool ArtifactPanelController::opensFromLink(DocumentFormat format)
{
    switch (format) {
    case DocumentFormat::Image:
    case DocumentFormat::Video:
    case DocumentFormat::Audio:
    case DocumentFormat::Pdf:
    case DocumentFormat::Docx:
    case DocumentFormat::Pptx:
    case DocumentFormat::Deck:
        return true;
    case DocumentFormat::Markdown:
    case DocumentFormat::Csv:
    case DocumentFormat::Xlsx:
        return false;
    }
    return false;
}

std::optional<DocumentFormat> ArtifactPanelController::sniffFormat(const QByteArray &bytes)
{
    if (bytes.startsWith("%PDF"))
        return DocumentFormat::Pdf;
    if (bytes.startsWith("\x89PNG") || bytes.startsWith("\xFF\xD8\xFF") || bytes.startsWith("GIF8")
        || (bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP"))
        return DocumentFormat::Image;
    if (bytes.startsWith("PK\x03\x04")) {
        // An office file is a zip whose entry names say which one.
        if (bytes.contains("word/"))
            return DocumentFormat::Docx;
        if (bytes.contains("ppt/"))
            return DocumentFormat::Pptx;
        if (bytes.contains("xl/"))
            return DocumentFormat::Xlsx;
        return std::nullopt;
    }
    if (!bytes.isEmpty() && isText(bytes))
        return DocumentFormat::Markdown;
    return std::nullopt;
}

bool ArtifactPanelController::isOpenableUrl(const QString &url)
{
    const QString trimmed = url.trimmed();
    if (trimmed.startsWith(QLatin1Char('/')))
        return !trimmed.startsWith(QLatin1String("//"));
    const QUrl parsed(trimmed, QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    return parsed.isValid() && !parsed.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QCoro::Task<void> ArtifactPanelController::openFromUrl(ArtifactOpenRequest request)
{
    QPointer<ArtifactPanelController> self(this);
    const QString title = request.title && !request.title->isEmpty() ? *request.title : titleFromUrl(request.url);
    beginLoading(title);
    const quint64 generation = m_generation;
    try {
        if (!isOpenableUrl(request.url))
            throw std::runtime_error("Only web links open in the document panel: " + request.url.toStdString());
        std::optional<DocumentFormat> format = request.format;
        if (!format)
            format = DocumentFormatDetector::fromUrl(request.url);
        QByteArray content;
        if (!format || !opensFromLink(*format)) {
            QCoro::Task<QByteArray> downloading = download(request.url);
            QByteArray bytes = co_await std::move(downloading);
            content = std::move(bytes);
            // Overtaken by a newer open or a close: dropped without a word.
            if (!self || self->m_generation != generation)
                co_return;
            if (!format)
                format = sniffFormat(content);
            if (!format)
                throw std::runtime_error("Unsupported document format for " + request.url.toStdString());
        }
        OpenArtifact open;
        open.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        open.title = title;
        open.url = request.url;
        open.format = format;
        open.content = std::move(content);
        open.backendArtifactId = request.backendArtifactId;
        open.fingerprint = request.contentHash;
        open.openedFromConversationId = request.openedFromConversationId;
        open.saveUrl = request.saveUrl;
        open.summary = request.summary;
        m_open = std::move(open);
        m_loading = false;
        m_loadingTitle.clear();
        m_error.reset();
        show(true);
        emit changed();
    } catch (const std::exception &error) {
        if (self && self->m_generation == generation)
            self->cancelLoading(friendlyErrorMessage(error));
        throw;
    }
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
    request.format = DocumentFormatDetector::fromKind(artifact.kind);
    if (!request.format)
        request.format = DocumentFormatDetector::fromUrl(*artifact.downloadUrl);
    const bool edited = artifact.role == BoundArtifactRole::created || artifact.role == BoundArtifactRole::derived;
    if (edited && (request.format == DocumentFormat::Markdown || request.format == DocumentFormat::Csv))
        request.saveUrl = QStringLiteral("/documents/") + ConversationService::segment(artifact.artifactId)
            + QStringLiteral("/content");
    request.title = artifact.fileName;
    request.summary = artifact.summary;
    request.backendArtifactId = artifact.artifactId;
    request.contentHash = artifact.fingerprint;
    request.openedFromConversationId = std::move(conversationId);
    QCoro::Task<void> opening = openFromUrl(std::move(request));
    co_await std::move(opening);
}

void ArtifactPanelController::openSagaReview(
    const QString &conversationId, const QString &interruptMessageId, const QString &sagaId, const QString &title)
{
    ++m_generation;
    OpenArtifact open;
    open.kind = OpenArtifact::Kind::SagaReview;
    open.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    open.title = title;
    open.openedFromConversationId = conversationId;
    open.sagaId = sagaId;
    open.interruptMessageId = interruptMessageId;
    m_open = std::move(open);
    m_loading = false;
    m_loadingTitle.clear();
    m_error.reset();
    show(true);
    emit changed();
}

QList<BoundArtifact> ArtifactPanelController::boundFor(const QString &conversationId) const
{
    return m_bound.value(conversationId);
}

void ArtifactPanelController::hydrateBindings(const QString &conversationId, const QList<BoundArtifact> &artifacts)
{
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
    bound.append(artifact);
    emit changed();
    detachTask(bind(conversationId, artifact.toJson()), this, "bind artifact");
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
    detachTask(unbind(conversationId, artifactId), this, "unbind artifact");
}

void ArtifactPanelController::bumpConversationArtifactsRefresh(const QString &conversationId)
{
    m_refreshConversation = conversationId;
    ++m_refreshTick;
    emit changed();
}
