#pragma once

#include "models/bound_artifact.h"
#include "utils/document_format_detector.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

// What the chat screen needs of the side panel that shows documents: which
// conversation it belongs to, the document open in it, and the ways to open
// one. The shell supplies the panel; a screen without one opens nothing.
class ChatScreenPanel
{
public:
    struct OpenDocument
    {
        std::optional<QString> backendArtifactId;
        std::optional<QString> format; // "markdown", "csv", "pdf", ...
        bool isDirty = false;
        std::optional<QString> fingerprint;
    };

    virtual ~ChatScreenPanel() = default;

    virtual std::optional<QString> activeConversationId() const = 0;
    virtual std::optional<OpenDocument> openDocument() const = 0;
    virtual void setActiveConversation(std::optional<QString> conversationId) = 0;
    virtual void hydrateBindings(const QString &conversationId, const QList<BoundArtifact> &artifacts) = 0;
    virtual void beginLoading(const QString &fileName) = 0;
    virtual void openFromBoundArtifact(const BoundArtifact &artifact, const QString &conversationId) = 0;
    virtual void bumpConversationArtifactsRefresh(const QString &conversationId) = 0;

    // Raised by every open that begins: a late failure of one open must not
    // end the loading state of a newer one.
    virtual int openGeneration() const = 0;
    virtual void bindToConversation(const QString &conversationId, const BoundArtifact &artifact) = 0;
    virtual void cancelLoading(const QString &message) = 0;
    // Begins loading at once (raising the generation), fetches and opens;
    // throws on failure after showing its own friendly message.
    virtual QCoro::Task<void> openFromUrl(QString url, std::optional<DocumentFormat> format, QString title,
        std::optional<QString> backendArtifactId, std::optional<QString> openedFromConversationId)
        = 0;
};
