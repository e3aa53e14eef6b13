// Feeds arbitrary bytes to the readers of the onboarding walker, its plans,
// the replies to a plan's commit and the team invitations. The first byte picks the reader from kReaders by remainder;
// the rest is decoded as JSON (an object, or a list whose objects are each read). A reader may answer only with a
// record or JsonShapeError. The plan-sheet rows and questions must read their own writing back to the same form, since
// the approval sends that form to the service.
#include "models/onboarding/plan_commit_records.h"
#include "models/onboarding/plan_records.h"
#include "models/onboarding/strategize_records.h"
#include "models/onboarding/team_invites.h"
#include "models/onboarding/walker_records.h"
#include "record_fuzz.h"

#include <QJsonObject>

namespace {

template<typename Record> void readOnly(const QJsonObject &json)
{
    (void)Record::fromJson(json);
}

template<typename Record> void readWritten(const QJsonObject &json)
{
    const QJsonObject written = Record::fromJson(json).toJson();
    if (Record::fromJson(written).toJson() != written)
        recordfuzz::fault("onboarding_records_fuzz", "a written row does not read back");
}

void readState(const QJsonObject &json)
{
    const WalkerState state = WalkerState::fromJson(json);
    for (const ResearchPieceStatus &status : state.researchStatuses)
        (void)status.isTerminal();
}

void readPersonaConnection(const QJsonObject &json)
{
    const PersonaConnectionEntry entry = PersonaConnectionEntry::fromJson(json);
    (void)entry.isRequired();
    (void)entry.atLeastOneOfGroup();
}

void readGenerate(const QJsonObject &json)
{
    const SubstepGenerateResult result = SubstepGenerateResult::fromJson(json);
    for (const SubstepCandidate &candidate : result.candidates) {
        if (!(candidate.confidence >= 0.0 && candidate.confidence <= 1.0))
            recordfuzz::fault("onboarding_records_fuzz", "a confidence outside 0..1");
    }
}

const recordfuzz::Reader kReaders[] = {
    { "state", &readState },
    { "substep", &readOnly<WalkerCurrentSubstep> },
    { "generate", &readGenerate },
    { "completion", &readOnly<WalkerCompletion> },
    { "gap", &readOnly<ConditionalConnectionGap> },
    { "achievement", &readOnly<AchievementProposalEntry> },
    { "identity", &readOnly<IdentityHint> },
    { "research", &readOnly<ResearchSubstepEntry> },
    { "persona connection", &readPersonaConnection },
    { "linkedin", &readOnly<LinkedInCompanyAnchor> },
    { "ingestion", &readOnly<IngestionConnectorStatus> },
    { "module picker", &readOnly<ModulePickerCatalog> },
    { "connection plan", &readOnly<ConnectionPlanResponse> },
    { "plan sheets", &readOnly<PlanSheetsResponse> },
    { "sheet row", &readWritten<PlanSheetRow> },
    { "sheet question", &readWritten<PlanSheetQuestion> },
    { "watch plan", &readOnly<WatchPlanResponse> },
    { "rules plan", &readOnly<RulesPlanData> },
    { "review plan", &readOnly<ReviewPlanResponse> },
    { "strategize goal", &readOnly<StrategizeGoalEntry> },
    { "start session", &readOnly<StartSessionResult> },
    { "watch commit", &readOnly<WatchPlanCommitResult> },
    { "sheet approve", &readOnly<PlanSheetApproveResult> },
    { "rules commit", &readOnly<CommitRulesPlanResult> },
    { "activate", &readOnly<ActivateResult> },
    { "row patch", &readOnly<RowPatchResult> },
    { "connection ack", &readOnly<ConnectionPlanAckResult> },
    { "invites saved", &readOnly<TeamInvitesSaveResult> },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("onboarding_records_fuzz", kReaders, data, size);
}
