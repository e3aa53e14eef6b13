#pragma once

#include "models/bound_artifact.h"
#include "utils/document_format_detector.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// What the chat cards ask of the app-wide document side panel: open a
// campaign's review grid, open a bound document, and tell which document is
// open so a card can mark itself. The window installs the real panel; tests
// install a recording one; with none installed the cards' taps do nothing.
class ChatDocumentPanel : public QObject
{
    Q_OBJECT
public:
    static ChatDocumentPanel *current();
    static void install(ChatDocumentPanel *panel);

    virtual bool isShown() const = 0;
    // The backend id of the document open in the panel; empty when none.
    virtual QString openBackendArtifactId() const = 0;
    // The conversation the panel last worked for.
    virtual std::optional<QString> activeConversationId() const = 0;

    virtual void openSagaReview(
        const QString &conversationId, const QString &proposalId, const QString &sagaId, const QString &title)
        = 0;
    // Started and not awaited: the panel shows its own loading and errors.
    virtual void openFromBoundArtifact(const BoundArtifact &artifact, const std::optional<QString> &conversationId) = 0;

    struct UrlOpen
    {
        QString url;
        std::optional<DocumentFormat> format; // none: the panel decides from the bytes
        QString title;
        std::optional<QString> backendArtifactId;
        std::optional<QString> openedFromConversation;
    };
    // Downloads and shows a document; the failure's text when that failed
    // (the panel then shows its own error), else none.
    virtual QCoro::Task<std::optional<QString>> openFromUrl(UrlOpen open) = 0;

    // The documents bound to a conversation, in the panel's order.
    virtual QList<BoundArtifact> boundFor(const QString &conversationId) const = 0;
    // Drops the document from the conversation at once; the service is told
    // in the background.
    virtual void unbindFromConversation(const QString &conversationId, const QString &artifactId) = 0;
    virtual void beginLoading(const QString &title) = 0;
    virtual void cancelLoading(const QString &message) = 0;
    // Counts opens, so a late failure can tell it was superseded.
    virtual quint64 openGeneration() const = 0;
    // Raised (with changed()) when a conversation's document list should be
    // read again; the conversation it was raised for, none for every one.
    virtual int conversationArtifactsRefreshTick() const { return 0; }
    virtual std::optional<QString> conversationArtifactsRefreshedFor() const { return std::nullopt; }

signals:
    // Visibility or the open document changed.
    void changed();
};
