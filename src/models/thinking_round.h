#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// One step inside a round of the assistant's reasoning: a status line or a
// tool call.
struct ThinkingStep
{
    QString message;
    std::optional<QString> toolName;
    std::optional<QString> icon;
    std::optional<QString> toolCallId; // ties progress events to this step
    std::optional<QString> argsDigest;
    std::optional<QString> resultDigest;
    std::optional<qint64> durationMs;
    std::optional<QString> status;
    QList<QJsonObject> progressSources; // "key", "label", "state", maybe "url", "title", "reason"

    // Lenient: a field of the wrong kind is left unset, never an error,
    // because steps are read by the message's pure views.
    static ThinkingStep fromJson(const QJsonObject &json);

    bool operator==(const ThinkingStep &) const = default;
};

// One round of reasoning with its steps; reasoning is kept as received.
struct ThinkingRound
{
    qint64 roundIndex = 0;
    std::optional<QString> reasoning;
    QList<ThinkingStep> steps;

    bool operator==(const ThinkingRound &) const = default;
};
