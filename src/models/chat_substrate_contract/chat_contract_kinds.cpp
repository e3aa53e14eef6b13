/*
 * Translates the interrupt enumerations to and from their wire words and debug names by way of
 * constant tables. Each toWire, fromWire and debugName function only picks the table for its
 * enumeration and hands it to the shared wire helpers, so the tables are the single place where a
 * word is set. Payload and resolution kinds can be both written and read here; resume event kinds
 * and actions are only written. The tables are constexpr and nothing is changed at run time.
 */
#include "models/chat_substrate_contract/chat_contract_kinds.h"

#include "utils/wire_words.h"

#include <array>

namespace {

// Each kind's wire word beside its own name, one row per value.
#define CHAT_PAYLOAD_KINDS(X)                                                                                          \
    X(goalProposalV1, "goal-proposal-v1")                                                                              \
    X(mandateProposalV1, "mandate-proposal-v1")                                                                        \
    X(inputStreamProposalV1, "input-stream-proposal-v1")                                                               \
    X(widgetProposalV1, "widget-proposal-v1")                                                                          \
    X(subjectProposalV1, "subject-proposal-v1")                                                                        \
    X(playbookProposalV1, "playbook-proposal-v1")                                                                      \
    X(subjectCreatePrerequisiteV1, "subject-create-prerequisite-v1")                                                   \
    X(sourceAdapterPrerequisiteV1, "source-adapter-prerequisite-v1")                                                   \
    X(connectionPrerequisiteV1, "connection-prerequisite-v1")                                                          \
    X(questionCardV1, "question-card-v1")                                                                              \
    X(strategyDraftV1, "strategy-draft-v1")                                                                            \
    X(routineProposalV1, "routine-proposal-v1")                                                                        \
    X(sequenceProposalV1, "sequence-proposal-v1")                                                                      \
    X(strategyDraftV2, "strategy-draft-v2")                                                                            \
    X(projectProposalV1, "project-proposal-v1")                                                                        \
    X(presentationProposalV1, "presentation-proposal-v1")                                                              \
    X(presentationEditProposalV1, "presentation-edit-proposal-v1")                                                     \
    X(broadcastBatchApprovalV1, "broadcast-batch-approval-v1")                                                         \
    X(storyProjectProposalV1, "story-project-proposal-v1")                                                             \
    X(manuscriptEditProposalV1, "manuscript-edit-proposal-v1")

// Same row form as the payload list: the enumerator first, then its word. A new
// ChatResumeEventKind value needs a row here, since nothing ties the number of rows to the
// enumeration and a forgotten one still compiles.
#define CHAT_RESUME_EVENT_KINDS(X)                                                                                     \
    X(confirmProposalV1, "confirm-proposal-v1")                                                                        \
    X(cancelProposalV1, "cancel-proposal-v1")                                                                          \
    X(refineProposalV1, "refine-proposal-v1")                                                                          \
    X(confirmPrerequisiteV1, "confirm-prerequisite-v1")                                                                \
    X(cancelPrerequisiteV1, "cancel-prerequisite-v1")                                                                  \
    X(answerQuestionV1, "answer-question-v1")                                                                          \
    X(releaseBroadcastV1, "release-broadcast-v1")                                                                      \
    X(cancelBroadcastV1, "cancel-broadcast-v1")

// Turns one list row into one table entry, with #v spelling the enumerator as text for the debug
// name. X(goalProposalV1, "goal-proposal-v1") becomes WireWord { ChatPayloadKind::goalProposalV1,
// "goal-proposal-v1", "goalProposalV1" }. The comma that ends the macro separates the entries, and
// the one left after the last row is allowed in a braced list.
#define PAYLOAD_WORD(v, w) WireWord { ChatPayloadKind::v, w, #v },
#define RESUME_WORD(v, w) WireWord { ChatResumeEventKind::v, w, #v },
// The array length is deduced from the rows, so adding a row needs no count to be updated. Every
// entry must have the same WireWord type for that deduction to work, so one table cannot mix
// enumerations.
constexpr std::array kPayloadKindWords { CHAT_PAYLOAD_KINDS(PAYLOAD_WORD) };
constexpr std::array kResumeEventKindWords { CHAT_RESUME_EVENT_KINDS(RESUME_WORD) };
#undef PAYLOAD_WORD
#undef RESUME_WORD
#undef CHAT_PAYLOAD_KINDS
#undef CHAT_RESUME_EVENT_KINDS

// Written by hand with two fields per row, because the wire word and the enumerator's name are the
// same text here and a separate debug name would only repeat it.
constexpr std::array kResolutionKindWords {
    WireWord { ChatInterruptResolutionKind::answered, "answered" },
    WireWord { ChatInterruptResolutionKind::skipped, "skipped" },
    WireWord { ChatInterruptResolutionKind::approved, "approved" },
    WireWord { ChatInterruptResolutionKind::declined, "declined" },
    WireWord { ChatInterruptResolutionKind::refined, "refined" },
    WireWord { ChatInterruptResolutionKind::finalized, "finalized" },
    WireWord { ChatInterruptResolutionKind::refining, "refining" },
    WireWord { ChatInterruptResolutionKind::expired, "expired" },
    WireWord { ChatInterruptResolutionKind::superseded, "superseded" },
    WireWord { ChatInterruptResolutionKind::blocked, "blocked" },
};

// Upper case is part of the wire form. These rows carry no debug name, and ChatResumeAction has no
// debugName overload.
constexpr std::array kResumeActionWords { WireWord { ChatResumeAction::approve, "APPROVE" },
    WireWord { ChatResumeAction::reject, "REJECT" } };

} // namespace

QString toWire(ChatPayloadKind kind)
{
    return wire::wordOf(kPayloadKindWords, kind);
}
QString toWire(ChatInterruptResolutionKind kind)
{
    return wire::wordOf(kResolutionKindWords, kind);
}
QString toWire(ChatResumeEventKind kind)
{
    return wire::wordOf(kResumeEventKindWords, kind);
}
// The only overload that gives wordOf a third argument, the REJECT word; the other three pass just
// the table and the value.
QString toWire(ChatResumeAction action)
{
    return wire::wordOf(kResumeActionWords, action, "REJECT");
}

// Takes an optional so that the result of reading a metadata key can be passed straight in,
// without a test for a missing key first. No two rows share a word, so a text can match one kind
// at most.
std::optional<ChatPayloadKind> chatPayloadKindFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kPayloadKindWords, text);
}

std::optional<ChatInterruptResolutionKind> chatInterruptResolutionKindFromWire(const std::optional<QString> &text)
{
    return wire::valueOf(kResolutionKindWords, text);
}

// The enumeration's name is passed as a literal, so renaming the type means changing this text by
// hand as well.
QString debugName(ChatPayloadKind kind)
{
    return wire::debugName("ChatPayloadKind", kPayloadKindWords, kind);
}

QString debugName(ChatInterruptResolutionKind kind)
{
    return wire::debugName("ChatInterruptResolutionKind", kResolutionKindWords, kind);
}

QString debugName(ChatResumeEventKind kind)
{
    return wire::debugName("ChatResumeEventKind", kResumeEventKindWords, kind);
}

// ConfirmProposalEventV1::resolution relies on this test to choose finalized over approved. Both
// draft versions are listed by name, so a further version would be recorded as approved until it
// is added here.
bool isStrategyDraft(ChatPayloadKind kind)
{
    return kind == ChatPayloadKind::strategyDraftV1 || kind == ChatPayloadKind::strategyDraftV2;
}
