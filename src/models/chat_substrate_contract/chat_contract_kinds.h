#pragma once

#include <QString>
#include <optional>

// The vocabulary of an interrupt and its answer. Wire texts are compared
// exactly (case-sensitively) and none of these enumerations has a fallback
// value: an unknown kind is left to the cards' generic handling.

// Keys under which an interrupt message's metadata carries the contract.
namespace chat_metadata_keys {
inline constexpr char payloadKind[] = "payloadKind";
inline constexpr char payload[] = "payload";
inline constexpr char resolutionKind[] = "resolutionKind";
inline constexpr char resolutionPayload[] = "resolutionPayload";
} // namespace chat_metadata_keys

// Declaration order is the order fromWire compares in.
enum class ChatPayloadKind {
    goalProposalV1,
    mandateProposalV1,
    inputStreamProposalV1,
    widgetProposalV1,
    subjectProposalV1,
    playbookProposalV1,
    subjectCreatePrerequisiteV1,
    sourceAdapterPrerequisiteV1,
    connectionPrerequisiteV1,
    questionCardV1,
    strategyDraftV1,
    routineProposalV1,
    sequenceProposalV1,
    strategyDraftV2,
    projectProposalV1,
    presentationProposalV1,
    presentationEditProposalV1,
    broadcastBatchApprovalV1,
    storyProjectProposalV1,
    manuscriptEditProposalV1,
};

// How a resolved interrupt ended; the wire text is the value's own name.
enum class ChatInterruptResolutionKind {
    answered,
    skipped,
    approved,
    declined,
    refined,
    finalized,
    refining,
    expired,
    superseded,
    blocked,
};

enum class ChatResumeEventKind {
    confirmProposalV1,
    cancelProposalV1,
    refineProposalV1,
    confirmPrerequisiteV1,
    cancelPrerequisiteV1,
    answerQuestionV1,
    releaseBroadcastV1,
    cancelBroadcastV1,
};

// The action a resume turn carries beside its event.
enum class ChatResumeAction {
    approve,
    reject,
};

QString toWire(ChatPayloadKind kind);
QString toWire(ChatInterruptResolutionKind kind);
QString toWire(ChatResumeEventKind kind);
QString toWire(ChatResumeAction action); // "APPROVE" / "REJECT"

std::optional<ChatPayloadKind> chatPayloadKindFromWire(const std::optional<QString> &text);
std::optional<ChatInterruptResolutionKind> chatInterruptResolutionKindFromWire(const std::optional<QString> &text);

// Debug text form: the enumeration's name, a point and the value's name
// ("ChatPayloadKind.goalProposalV1"). Only for logs, never for the wire.
QString debugName(ChatPayloadKind kind);
QString debugName(ChatInterruptResolutionKind kind);
QString debugName(ChatResumeEventKind kind);

// Strategy drafts end "finalized" rather than "approved" when confirmed.
bool isStrategyDraft(ChatPayloadKind kind);
