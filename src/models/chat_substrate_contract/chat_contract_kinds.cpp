#include "models/chat_substrate_contract/chat_contract_kinds.h"

#include <array>
#include <utility>

namespace {

template <typename E>
struct Entry
{
    E value;
    const char *name; // the C++ value name, for debugName
    const char *wire;
};

constexpr std::array<Entry<ChatPayloadKind>, 20> kPayloadKinds{{
    {ChatPayloadKind::goalProposalV1, "goalProposalV1", "goal-proposal-v1"},
    {ChatPayloadKind::mandateProposalV1, "mandateProposalV1", "mandate-proposal-v1"},
    {ChatPayloadKind::inputStreamProposalV1, "inputStreamProposalV1", "input-stream-proposal-v1"},
    {ChatPayloadKind::widgetProposalV1, "widgetProposalV1", "widget-proposal-v1"},
    {ChatPayloadKind::subjectProposalV1, "subjectProposalV1", "subject-proposal-v1"},
    {ChatPayloadKind::playbookProposalV1, "playbookProposalV1", "playbook-proposal-v1"},
    {ChatPayloadKind::subjectCreatePrerequisiteV1, "subjectCreatePrerequisiteV1", "subject-create-prerequisite-v1"},
    {ChatPayloadKind::sourceAdapterPrerequisiteV1, "sourceAdapterPrerequisiteV1", "source-adapter-prerequisite-v1"},
    {ChatPayloadKind::connectionPrerequisiteV1, "connectionPrerequisiteV1", "connection-prerequisite-v1"},
    {ChatPayloadKind::questionCardV1, "questionCardV1", "question-card-v1"},
    {ChatPayloadKind::strategyDraftV1, "strategyDraftV1", "strategy-draft-v1"},
    {ChatPayloadKind::routineProposalV1, "routineProposalV1", "routine-proposal-v1"},
    {ChatPayloadKind::sequenceProposalV1, "sequenceProposalV1", "sequence-proposal-v1"},
    {ChatPayloadKind::strategyDraftV2, "strategyDraftV2", "strategy-draft-v2"},
    {ChatPayloadKind::projectProposalV1, "projectProposalV1", "project-proposal-v1"},
    {ChatPayloadKind::presentationProposalV1, "presentationProposalV1", "presentation-proposal-v1"},
    {ChatPayloadKind::presentationEditProposalV1, "presentationEditProposalV1", "presentation-edit-proposal-v1"},
    {ChatPayloadKind::broadcastBatchApprovalV1, "broadcastBatchApprovalV1", "broadcast-batch-approval-v1"},
    {ChatPayloadKind::storyProjectProposalV1, "storyProjectProposalV1", "story-project-proposal-v1"},
    {ChatPayloadKind::manuscriptEditProposalV1, "manuscriptEditProposalV1", "manuscript-edit-proposal-v1"},
}};

constexpr std::array<Entry<ChatInterruptResolutionKind>, 10> kResolutionKinds{{
    {ChatInterruptResolutionKind::answered, "answered", "answered"},
    {ChatInterruptResolutionKind::skipped, "skipped", "skipped"},
    {ChatInterruptResolutionKind::approved, "approved", "approved"},
    {ChatInterruptResolutionKind::declined, "declined", "declined"},
    {ChatInterruptResolutionKind::refined, "refined", "refined"},
    {ChatInterruptResolutionKind::finalized, "finalized", "finalized"},
    {ChatInterruptResolutionKind::refining, "refining", "refining"},
    {ChatInterruptResolutionKind::expired, "expired", "expired"},
    {ChatInterruptResolutionKind::superseded, "superseded", "superseded"},
    {ChatInterruptResolutionKind::blocked, "blocked", "blocked"},
}};

constexpr std::array<Entry<ChatResumeEventKind>, 8> kResumeEventKinds{{
    {ChatResumeEventKind::confirmProposalV1, "confirmProposalV1", "confirm-proposal-v1"},
    {ChatResumeEventKind::cancelProposalV1, "cancelProposalV1", "cancel-proposal-v1"},
    {ChatResumeEventKind::refineProposalV1, "refineProposalV1", "refine-proposal-v1"},
    {ChatResumeEventKind::confirmPrerequisiteV1, "confirmPrerequisiteV1", "confirm-prerequisite-v1"},
    {ChatResumeEventKind::cancelPrerequisiteV1, "cancelPrerequisiteV1", "cancel-prerequisite-v1"},
    {ChatResumeEventKind::answerQuestionV1, "answerQuestionV1", "answer-question-v1"},
    {ChatResumeEventKind::releaseBroadcastV1, "releaseBroadcastV1", "release-broadcast-v1"},
    {ChatResumeEventKind::cancelBroadcastV1, "cancelBroadcastV1", "cancel-broadcast-v1"},
}};

template <typename E, std::size_t N>
const Entry<E> &entryOf(const std::array<Entry<E>, N> &table, E value)
{
    for (const Entry<E> &entry : table) {
        if (entry.value == value)
            return entry;
    }
    return table.front(); // unreachable for a valid enumerator
}

template <typename E, std::size_t N>
std::optional<E> fromWire(const std::array<Entry<E>, N> &table, const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    for (const Entry<E> &entry : table) {
        if (*text == QLatin1String(entry.wire))
            return entry.value;
    }
    return std::nullopt;
}

} // namespace

QString toWire(ChatPayloadKind kind) { return QString::fromLatin1(entryOf(kPayloadKinds, kind).wire); }
QString toWire(ChatInterruptResolutionKind kind) { return QString::fromLatin1(entryOf(kResolutionKinds, kind).wire); }
QString toWire(ChatResumeEventKind kind) { return QString::fromLatin1(entryOf(kResumeEventKinds, kind).wire); }

QString toWire(ChatResumeAction action)
{
    return action == ChatResumeAction::approve ? QStringLiteral("APPROVE") : QStringLiteral("REJECT");
}

std::optional<ChatPayloadKind> chatPayloadKindFromWire(const std::optional<QString> &text)
{
    return fromWire(kPayloadKinds, text);
}

std::optional<ChatInterruptResolutionKind> chatInterruptResolutionKindFromWire(const std::optional<QString> &text)
{
    return fromWire(kResolutionKinds, text);
}

QString debugName(ChatPayloadKind kind)
{
    return QStringLiteral("ChatPayloadKind.") + QLatin1String(entryOf(kPayloadKinds, kind).name);
}

QString debugName(ChatInterruptResolutionKind kind)
{
    return QStringLiteral("ChatInterruptResolutionKind.") + QLatin1String(entryOf(kResolutionKinds, kind).name);
}

QString debugName(ChatResumeEventKind kind)
{
    return QStringLiteral("ChatResumeEventKind.") + QLatin1String(entryOf(kResumeEventKinds, kind).name);
}

bool isStrategyDraft(ChatPayloadKind kind)
{
    return kind == ChatPayloadKind::strategyDraftV1 || kind == ChatPayloadKind::strategyDraftV2;
}
