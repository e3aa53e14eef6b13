#pragma once

#include "models/message.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// The reasoning timeline of the replies being streamed: reasoning text in
// rounds, the status and tool steps of each round, their progress sources
// and results.
//
// Reasoning tokens are appended in place to working text; the rounds are
// written into the message's "thinkingSegments" only when the message is
// about to be read (writePending), so a token costs the same at the end of a
// long reasoning as at its start.
class ReasoningTimeline
{
public:
    // Joins a reasoning chunk onto the text so far.
    static QString joinChunk(
        const QString &existing, const QString &chunk, bool directConcat, bool forceParagraphBreak = false);
    static void appendChunkTo(QString &text, const QString &chunk, bool directConcat, bool forceParagraphBreak);

    // A new turn: forgets rounds, round indexes and pending steps.
    void reset();
    // The stream ended: the working rounds are dropped (write them first).
    void dropWorkingRounds() { m_working.clear(); }
    void forget(const QString &messageId);

    // A reasoning chunk: "llm_token" that is not reply text (direct false),
    // or "reasoning_token" (direct true).
    void appendChunk(
        Message &message, const QJsonObject &event, const QString &chunk, bool directConcat, bool segmentBoundary);
    // A status, thinking or tool step.
    void addStep(Message &message, const QJsonObject &event, const QJsonObject &step);
    // Returns whether the message changed.
    bool addToolProgress(Message &message, const QJsonObject &metadata);
    bool mergeToolResult(Message &message, std::optional<qint64> durationMs, std::optional<QString> resultDigest,
        const QString &status, const QString &toolCallId);

    // Ids of messages whose rounds changed since they were last written.
    QSet<QString> pendingWrites() const { return m_dirty; }
    void writeInto(Message &message);

private:
    struct Round
    {
        QJsonObject stored; // keys other than the three below, as received
        int roundIndex = 0;
        QString reasoning;
        QJsonArray steps;
    };

    QList<Round> &rounds(const Message &message);
    Round &round(QList<Round> &rounds, int roundIndex);
    int resolveRoundIndex(const QString &messageId, const QJsonObject &event, bool isTextChunk, bool stepSinceLast);

    QHash<QString, QList<Round>> m_working;
    QSet<QString> m_dirty;
    QHash<QString, int> m_roundIndexByMessage;
    QSet<QString> m_stepSinceLastChunk;
};
