/*
 * Stands in for the side panel in tests: what a card asks for is written down as joined text, and
 * what a card reads back comes from plain fields the test sets. The test fills those fields, lets
 * the card act, then compares the recorded lists. Nothing is opened or fetched, so an open request
 * changes neither the shown state nor the generation count.
 */
#pragma once

#include "widgets/chat/cards/chat_document_panel.h"

#include <QHash>
#include <QStringList>

// A side panel that remembers what the cards asked of it.
class RecordingPanel : public ChatDocumentPanel
{
public:
    // Construction installs the panel and destruction installs nullptr, whichever panel came last.
    // Keep one alive at a time, for as long as its cards may use it.
    RecordingPanel() { install(this); }
    ~RecordingPanel() override { install(nullptr); }
    bool isShown() const override { return shown; }
    QString openBackendArtifactId() const override { return openId; }
    std::optional<QString> activeConversationId() const override { return active; }
    void openSagaReview(
        const QString &conversationId, const QString &proposalId, const QString &sagaId, const QString &title) override
    {
        // Gives one string per call, such as "c-1|p1|s1|Title".
        reviews.append(QStringList { conversationId, proposalId, sagaId, title }.join('|'));
    }
    void openFromBoundArtifact(const BoundArtifact &artifact, const std::optional<QString> &conversationId) override
    {
        opened.append(artifact.artifactId + QLatin1Char('|') + conversationId.value_or("-"));
    }
    QCoro::Task<std::optional<QString>> openFromUrl(UrlOpen open) override
    {
        // Logged before the outcome is chosen, so failed opens are recorded too. Absent values
        // read "-" and an absent format reads "none".
        log.append(QStringLiteral("open ") + open.url + QLatin1Char('|')
            + (open.format ? QStringLiteral("format") : QStringLiteral("none")) + QLatin1Char('|') + open.title
            + QLatin1Char('|') + open.backendArtifactId.value_or("-") + QLatin1Char('|')
            + open.openedFromConversation.value_or("-"));
        // An empty openFailure gives nullopt; other text is handed back as the failure.
        if (openFailure.isEmpty())
            co_return std::nullopt;
        co_return openFailure;
    }
    QList<BoundArtifact> boundFor(const QString &conversationId) const override { return bound.value(conversationId); }
    void unbindFromConversation(const QString &conversationId, const QString &artifactId) override
    {
        log.append(QStringLiteral("unbind ") + artifactId);
        // The subscript adds an empty list for an unknown conversation, and changed is emitted
        // even when nothing was removed.
        QList<BoundArtifact> &list = bound[conversationId];
        list.removeIf([&](const BoundArtifact &a) { return a.artifactId == artifactId; });
        emit changed();
    }
    void beginLoading(const QString &title) override
    {
        ++generation;
        log.append(QStringLiteral("begin ") + title);
    }
    void cancelLoading(const QString &message) override { log.append(QStringLiteral("cancel ") + message); }
    quint64 openGeneration() const override { return generation; }
    void show(const QString &id, bool visible)
    {
        // Both fields are set before the signal, so a slot that reads the panel sees the new
        // state.
        openId = id;
        shown = visible;
        emit changed();
    }

    bool shown = false;
    QString openId;
    std::optional<QString> active;
    QStringList reviews;
    QStringList opened;
    QStringList log;
    QString openFailure;
    QHash<QString, QList<BoundArtifact>> bound;
    quint64 generation = 0;
};
