#pragma once

#include "models/chat_substrate_contract/chat_contract_kinds.h"
#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <nlohmann/json.hpp>
#include <optional>
#include <utility>
#include <vector>

// What the chat engine records on its own copy of an interrupt the moment it
// sends the answer, until the assistant's record of the resolution arrives.
struct ChatInterruptResolution
{
    ChatInterruptResolutionKind kind = ChatInterruptResolutionKind::approved;
    std::optional<QJsonObject> payload;

    bool operator==(const ChatInterruptResolution &) const = default;
};

// The user's answer to an interrupt, sent under "resumeEvent" in a resume
// turn. The assistant reads these by key order and number form, so toJson
// builds OrderedJson (see utils/ordered_json_writer.h), never a QJsonObject.
// Records are immutable; each subclass fixes its own kind.
class ChatResumeEvent
{
public:
    virtual ~ChatResumeEvent() = default;

    ChatResumeEventKind kind() const { return m_kind; }
    // The interrupt being answered: the message's interrupt id, or its id.
    // Written as held, even when empty.
    const QString &proposalId() const { return m_proposalId; }

    virtual OrderedJson toJson() const = 0;
    // The resolution recorded at once. payloadKind is the interrupt's own
    // kind, which decides between "approved" and "finalized" on a confirm.
    virtual ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const = 0;

protected:
    ChatResumeEvent(ChatResumeEventKind kind, QString proposalId);
    // "kind" then "proposalId", the head of every event.
    OrderedJson head() const;

private:
    ChatResumeEventKind m_kind;
    QString m_proposalId;
};

// A proposal (or a batch of them) confirmed. editedPayload holds one spec per
// proposal in payload order, as each spec's toJson wrote it; without it the
// proposals are confirmed as the assistant sent them. droppedIndices are the
// 0-based positions dropped from a batch.
class ConfirmProposalEventV1 final : public ChatResumeEvent
{
public:
    explicit ConfirmProposalEventV1(QString proposalId,
        std::optional<std::vector<OrderedJson>> editedPayload = std::nullopt, QList<qint64> droppedIndices = {});

    const std::optional<std::vector<OrderedJson>> &editedPayload() const { return m_editedPayload; }
    const QList<qint64> &droppedIndices() const { return m_droppedIndices; }

    OrderedJson toJson() const override;
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;

private:
    std::optional<std::vector<OrderedJson>> m_editedPayload;
    QList<qint64> m_droppedIndices;
};

// A proposal or a prerequisite turned down: the head alone, recorded at once
// as declined.
template<ChatResumeEventKind Kind> class CancelEventV1 final : public ChatResumeEvent
{
public:
    explicit CancelEventV1(QString proposalId)
        : ChatResumeEvent(Kind, std::move(proposalId))
    { }
    OrderedJson toJson() const override { return head(); }
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind>) const override
    {
        return { ChatInterruptResolutionKind::declined, std::nullopt };
    }
};

using CancelProposalEventV1 = CancelEventV1<ChatResumeEventKind::cancelProposalV1>;

// An answer that carries one text after the head, under its own key.
class TextResumeEvent : public ChatResumeEvent
{
public:
    OrderedJson toJson() const override;

protected:
    TextResumeEvent(ChatResumeEventKind kind, QString proposalId, const char *key, QString text);
    const QString &text() const { return m_text; }

private:
    const char *m_key;
    QString m_text;
};

class RefineProposalEventV1 final : public TextResumeEvent
{
public:
    RefineProposalEventV1(QString proposalId, QString instructions);
    const QString &instructions() const { return text(); }
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;
};

class ConfirmPrerequisiteEventV1 final : public ChatResumeEvent
{
public:
    explicit ConfirmPrerequisiteEventV1(QString proposalId, std::optional<OrderedJson> editedPayload = std::nullopt);
    const std::optional<OrderedJson> &editedPayload() const { return m_editedPayload; }
    OrderedJson toJson() const override;
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;

private:
    std::optional<OrderedJson> m_editedPayload;
};

using CancelPrerequisiteEventV1 = CancelEventV1<ChatResumeEventKind::cancelPrerequisiteV1>;

class AnswerQuestionEventV1 final : public ChatResumeEvent
{
public:
    explicit AnswerQuestionEventV1(QString proposalId, QStringList selectedValues = {},
        std::optional<QString> freeText = std::nullopt, std::optional<bool> confirmed = std::nullopt);

    const QStringList &selectedValues() const { return m_selectedValues; }
    const std::optional<QString> &freeText() const { return m_freeText; }
    std::optional<bool> confirmed() const { return m_confirmed; }

    // The answer object: "selectedValues" only when not empty, "freeText" and
    // "confirmed" whenever set (an empty freeText is still an answer).
    OrderedJson response() const;

    OrderedJson toJson() const override;
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;

private:
    QStringList m_selectedValues;
    std::optional<QString> m_freeText;
    std::optional<bool> m_confirmed;
};

// Releases the rest of a broadcast batch; the scope is always "remainder".
class ReleaseBroadcastEventV1 final : public TextResumeEvent
{
public:
    ReleaseBroadcastEventV1(QString proposalId, QString sagaId);
    const QString &sagaId() const { return text(); }
    static QString scope() { return QStringLiteral("remainder"); }
    OrderedJson toJson() const override;
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;
};

// Holds the rest of a broadcast batch.
class CancelBroadcastEventV1 final : public TextResumeEvent
{
public:
    CancelBroadcastEventV1(QString proposalId, QString sagaId);
    const QString &sagaId() const { return text(); }
    ChatInterruptResolution resolution(std::optional<ChatPayloadKind> payloadKind) const override;
};

// The resolution a resume turn records at once: the event's own when the turn
// carries one, else "approved" for APPROVE and "declined" for REJECT.
ChatInterruptResolution resolutionAtOnce(
    ChatResumeAction action, const ChatResumeEvent *event, std::optional<ChatPayloadKind> payloadKind);
