#pragma once

#include "models/bound_artifact.h"
#include "utils/document_format_detector.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <optional>

// The document shown in the side panel.
struct OpenArtifact
{
    enum class Kind { Document, SagaReview };

    Kind kind = Kind::Document;
    QString id; // the panel's own id, fresh per open
    QString title;
    QString url; // as given; empty for a campaign review
    std::optional<DocumentFormat> format;
    // The downloaded bytes of a document that is not opened from its link
    // (markdown, csv, xlsx, a format found from the bytes).
    QByteArray content;
    std::optional<QString> backendArtifactId;
    std::optional<QString> fingerprint;
    std::optional<QString> openedFromConversationId;
    std::optional<QString> saveUrl;
    std::optional<QString> summary;
    bool isDirty = false;
    // A campaign review only.
    QString sagaId;
    QString interruptMessageId;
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

    // Reads the stored panel width.
    explicit ArtifactPanelController(QObject *parent = nullptr);
    ~ArtifactPanelController() override;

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

    // Completes once the document is shown. Throws what went wrong; the panel
    // then shows a friendly message in its place, unless a newer open began.
    // Only web links and the service's own paths ("/demo/x") are opened.
    QCoro::Task<void> openFromUrl(ArtifactOpenRequest request);
    // A bound document by its link; without one it only logs.
    QCoro::Task<void> openFromBoundArtifact(BoundArtifact artifact, std::optional<QString> conversationId);
    void openSagaReview(
        const QString &conversationId, const QString &interruptMessageId, const QString &sagaId, const QString &title);

    QList<BoundArtifact> boundFor(const QString &conversationId) const;
    // Replaces the conversation's list with a non-empty one.
    void hydrateBindings(const QString &conversationId, const QList<BoundArtifact> &artifacts);
    // Adds the document to the conversation's list unless it is there, and
    // tells the service in the background; a failure there is only logged.
    void bindToConversation(const QString &conversationId, const BoundArtifact &artifact);
    // Drops the document at once and tells the service in the background;
    // a failure there is only logged.
    void unbindFromConversation(const QString &conversationId, const QString &artifactId);
    void bumpConversationArtifactsRefresh(const QString &conversationId);

    // The title an open gets without one: the link's last path segment.
    static QString titleFromUrl(const QString &url);
    // Media opens from its link; everything else is downloaded first.
    static bool opensFromLink(DocumentFormat format);
    // The format the bytes show, for a link that names none.
    static std::optional<DocumentFormat> sniffFormat(const QByteArray &bytes);
    // http(s), or one of the service's own paths.
    static bool isOpenableUrl(const QString &url);

signals:
    void changed();

private:
    void show(bool opened);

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
};
