#pragma once

#include "models/attachment.h"
#include "models/bound_artifact.h"
#include "services/documents/artifact.h"
#include "services/documents/artifact_io.h"
#include "utils/document_format_detector.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <chrono>
#include <memory>
#include <optional>

class DioClient;
class QTimer;

// The document shown in the side panel. Copies share one artifact: the
// buffer is the only copy of the document's content, whichever view shows it.
struct OpenArtifact
{
    enum class Kind { Document, SagaReview };

    Kind kind = Kind::Document;
    QString id; // the panel's own id, fresh per open
    QString title;
    // The address it was loaded from; empty for a document that has no
    // backing file (bytes opened locally, a campaign review).
    QString url;
    // Where a save writes back; none: it can only be saved as a copy.
    std::optional<QString> saveUrl;
    std::optional<DocumentFormat> format;
    std::shared_ptr<Artifact> artifact;
    std::optional<QString> backendArtifactId;
    // The content hash known when it was opened.
    std::optional<QString> fingerprint;
    std::optional<QString> openedFromConversationId;
    std::optional<QString> summary;
    // A campaign review only.
    QString sagaId;
    QString interruptMessageId;

    // The editing buffer, or null for what is shown from its link.
    EditableArtifact *editable() const { return qobject_cast<EditableArtifact *>(artifact.get()); }
    template<typename Buffer> Buffer *buffer() const { return qobject_cast<Buffer *>(artifact.get()); }
    bool isDirty() const { return editable() && editable()->isDirty(); }
    bool canSaveToSource() const { return editable() && !url.isEmpty() && saveUrl.has_value(); }
    // The buffer's bytes as a save would send them; empty for media.
    QByteArray bytes() const { return editable() ? editable()->serialize() : QByteArray(); }
};

// A document about to be written to disk: the name it is offered under,
// its extension and its bytes.
struct DocumentFile
{
    QString fileName;
    QString extension;
    QByteArray bytes;
};

// What an open asks for; the title defaults to the link's last segment.
struct ArtifactOpenRequest
{
    QString url;
    std::optional<DocumentFormat> format;
    std::optional<QString> title;
    std::optional<QString> backendArtifactId;
    std::optional<QString> contentHash;
    std::optional<QString> openedFromConversationId;
    std::optional<QString> saveUrl;
    std::optional<QString> summary;
};

// The app-wide holder of the document side panel: the open document, an
// open in progress or its error, the visibility and width, the conversation
// the panel works for and the documents bound to each conversation. Chat
// cards, document links and the chat screen all go through it; the panel
// view only draws it. Every change emits changed().
//
// Each open raises a counter; a download that a newer open (or a close)
// overtook is dropped, and its failure never replaces the newer state.
class ArtifactPanelController : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMinWidth = 430;
    static constexpr int kDefaultWidth = 480;

    // Reads the stored panel width. What the panel reads of the service
    // goes through `http`, which outlives the controller.
    explicit ArtifactPanelController(DioClient &http, QObject *parent = nullptr);
    ~ArtifactPanelController() override;

    DioClient &http() const { return m_http; }

    // The window installs the one instance; without one, taps that would
    // open the panel open nothing (documents links go to the browser).
    static ArtifactPanelController *current();
    static void install(ArtifactPanelController *controller);

    const std::optional<OpenArtifact> &openDocument() const { return m_open; }
    bool isLoading() const { return m_loading; }
    QString loadingTitle() const { return m_loadingTitle; }
    std::optional<QString> error() const { return m_error; }
    // False with nothing open, loading or failed; else the visibility flag.
    bool isShown() const;
    bool isVisible() const { return m_visible; }
    std::optional<int> width() const { return m_width; }
    quint64 openGeneration() const { return m_generation; }
    std::optional<QString> activeConversationId() const { return m_activeConversation; }
    // Raised when a conversation's document list should be read again.
    int conversationArtifactsRefreshTick() const { return m_refreshTick; }
    std::optional<QString> conversationArtifactsRefreshedFor() const { return m_refreshConversation; }

    // Clamped to the minimum; stored for the next start.
    void setWidth(int width);
    void toggleVisibility();
    // Closes whatever the panel shows; an open still downloading is dropped.
    void close();
    void closeIfStillOnGeneration(quint64 generation);
    // Going from a conversation to none closes the panel after the frame,
    // unless another open began meanwhile.
    void setActiveConversation(std::optional<QString> conversationId);

    void beginLoading(const QString &title);
    void cancelLoading(const QString &message);

    // A CSV table from local bytes, with no backing file and no edit session.
    void openFromBytes(const QByteArray &bytes, const QString &title);
    // Makes a prepared record the open document, ending the previous one's
    // edit session. Callers guard a dirty document first (UnsavedChangesGuard).
    void open(OpenArtifact artifact);

    // The open document's edit session; none without a save address.
    const std::optional<DocumentEditSession> &editSession() const { return m_session; }
    bool isSaving() const { return m_saving; }
    // A conversion on the server runs for a download (convertedMarkdownFile).
    bool isExporting() const { return m_exporting; }
    // The last save met a newer version on the server: the buffer keeps the
    // user's text as it was, and reloadFromSource() is the way on.
    bool hasConflict() const { return m_conflict; }
    // The user's text from before the last reload over a conflict, so
    // nothing typed is lost; none when no reload replaced unsaved text, and
    // gone with the document it was typed into.
    const std::optional<QByteArray> &recoveredBytes() const { return m_recovered; }
    // The user has taken the kept text (or let it go).
    void dropRecoveredBytes();

    // Sends exactly the bytes the buffer holds when it is called, with the
    // lease token and the expected hash; on success the buffer is clean
    // unless it was edited meanwhile. A second save while one runs is
    // refused, and so is a save whose expected hash is not known (nor can be
    // taken from the bytes last loaded or saved). Throws
    // StaleDocumentException on a conflict, and whatever else failed;
    // error() then says what went wrong.
    QCoro::Task<void> saveToSource();
    // The open buffer as a file to save: its name and bytes. The format only
    // names the file, except that a CSV asked for markdown gives its
    // markdown table. Throws.
    QCoro::Task<DocumentFile> exportFile(std::optional<DocumentFormat> format = std::nullopt);
    // The open markdown converted on the server ("pdf" or "docx"); the
    // exporting flag is up meanwhile, and a second conversion while one
    // runs is refused. Throws.
    QCoro::Task<DocumentFile> convertedMarkdownFile(QString target);
    // Uploads the current content, unsaved edits included (a video is built
    // first), as a new library document named after the title with " (copy)"
    // before its extension; answers that name.
    // Throws DocumentIoException with a sentence to show.
    QCoro::Task<QString> saveAsNewDocument();
    // Uploads the current content under the title so a document without a
    // library id can be referenced; answers the new id. Throws.
    QCoro::Task<QString> uploadSnapshot();

    // Back to the last loaded or saved bytes; without any, the panel closes.
    void discardChanges();
    // A video opened from its link switches to a local working copy that the
    // video editor changes, and back. Failures end in error(); an entry that
    // a newer open overtook ends quietly, and no working copy outlives it.
    QCoro::Task<void> enterVideoEditMode();
    void exitVideoEditMode();
    bool isEnteringVideoEdit() const { return m_enteringVideoEdit; }

    // Downloads the document again over the open one, keeping the edit
    // session; the unsaved text goes to recoveredBytes() first.
    QCoro::Task<void> reloadFromSource();

    // The lease is renewed by taking it again every 3000 s; a failed renewal
    // is retried after 120 s. Tests shorten both.
    static void setLeaseTimingForTesting(std::chrono::milliseconds renew, std::chrono::milliseconds retry);

    // Completes once the document is shown. Throws what went wrong; the panel
    // then shows a friendly message in its place, unless a newer open began.
    // Only web links and the service's own paths ("/demo/x") are opened.
    QCoro::Task<void> openFromUrl(ArtifactOpenRequest request);
    // A bound document by its link; without one it only logs.
    QCoro::Task<void> openFromBoundArtifact(BoundArtifact artifact, std::optional<QString> conversationId);
    void openSagaReview(
        const QString &conversationId, const QString &interruptMessageId, const QString &sagaId, const QString &title);

    QList<BoundArtifact> boundFor(const QString &conversationId) const;
    // The open document is among the active conversation's documents (the
    // header offers "Add to conversation" only when it is not).
    bool currentIsBoundToActiveConversation() const;
    // Replaces the conversation's list with a non-empty one.
    void hydrateBindings(const QString &conversationId, const QList<BoundArtifact> &artifacts);
    // Adds the document to the conversation's list unless it is there, and
    // tells the service in the background; a failure there is only logged.
    void bindToConversation(const QString &conversationId, const BoundArtifact &artifact);
    // Drops the document at once and tells the service in the background;
    // a failure there is only logged.
    void unbindFromConversation(const QString &conversationId, const QString &artifactId);
    void bumpConversationArtifactsRefresh(const QString &conversationId);
    // An edited image saved as a new version: the conversation lists it
    // (the save has told the service already), and a panel still showing
    // the image it came from shows the version instead, read-only.
    void applyImageDerivedVersion(
        const BoundArtifact &version, const std::optional<QString> &conversationId, const QString &sourceBackendId);

    // The title an open gets without one: the link's last path segment.
    static QString titleFromUrl(const QString &url);
    // Media opens from its link; everything else is downloaded first.
    static bool opensFromLink(DocumentFormat format);
    // The editing buffer for downloaded bytes: markdown, csv or xlsx.
    // Throws when the bytes cannot be read as that format.
    static std::unique_ptr<EditableArtifact> buildBuffer(const QByteArray &bytes, DocumentFormat format);
    // What a document shown from its link is drawn from (a stored deck: its DeckArtifact).
    static std::shared_ptr<Artifact> linkedArtifact(
        DocumentFormat format, const ArtifactOpenRequest &request, const QString &title);
    // The id in a link to one of the product's own document pages.
    static std::optional<QString> idFromProductDocumentUrl(const QString &url);
    // http(s), or one of the service's own paths.
    static bool isOpenableUrl(const QString &url);

signals:
    void changed();

private:
    DioClient &m_http;

    void show(bool opened);
    void attach(const std::shared_ptr<Artifact> &artifact);
    void detach();
    void startEditSession(std::optional<QString> contentHash, const QString &backendArtifactId);
    void endEditSession();
    QCoro::Task<void> acquireLease(quint64 session);
    QCoro::Task<void> renewLease(quint64 session);
    void scheduleRenewal();
    // Swaps the open document's artifact, keeping the record around it.
    void replaceOpenArtifact(std::shared_ptr<Artifact> artifact);
    // Flushes the open buffer, writes it to a temporary file and uploads it
    // once; the file is gone afterwards whatever happened.
    QCoro::Task<Attachment> uploadCopy(QString fileName, QString tempPrefix);
    // Discarding an edited video resets its edits in place.
    bool discardVideoEdits();

    std::optional<OpenArtifact> m_open;
    bool m_loading = false;
    QString m_loadingTitle;
    std::optional<QString> m_error;
    bool m_visible = false;
    std::optional<int> m_width;
    quint64 m_generation = 0;
    std::optional<QString> m_activeConversation;
    QHash<QString, QList<BoundArtifact>> m_bound;
    int m_refreshTick = 0;
    std::optional<QString> m_refreshConversation;
    std::optional<DocumentEditSession> m_session;
    // Tells one edit session from the next across a lease request's wait.
    quint64 m_sessionSerial = 0;
    QTimer *m_renewTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    bool m_saving = false;
    bool m_exporting = false;
    bool m_conflict = false;
    std::optional<QByteArray> m_recovered;
    QMetaObject::Connection m_artifactConnection;
    bool m_enteringVideoEdit = false;
};
