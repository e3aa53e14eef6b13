#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>
#include <optional>

// One event of the chat stream. Nearly every event of a turn is a text token
// ({"type": "progress", "text": ..., "metadata": {"type": "llm_token" or
// "reasoning_token", ...}}); those are read straight into the fields the
// chat uses, and every other event is kept as the JSON object it was.
struct StreamEvent
{
    enum class Token : quint8 { None, Llm, Reasoning };

    Token token = Token::None;
    QString text; // a token's "text"
    std::optional<bool> synthesis; // a token's metadata "isSynthesis", when sent
    std::optional<bool> segmentBoundary; // a token's metadata "segmentBoundary", when sent
    QJsonObject object; // Token::None: the whole event

    bool isToken() const { return token != Token::None; }
    // The event as the JSON object it was sent as.
    QJsonObject toObject() const;

    friend bool operator==(const StreamEvent &, const StreamEvent &) = default;
};
