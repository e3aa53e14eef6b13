/*
 * Feeds words as the service might send them to the model readers and compares the enum values
 * that come back with tables of expected ones. One helper takes optional words, so a missing key
 * can be told from an empty text, and checks reading alone. The other takes plain words, reads
 * them and then writes the value back through toWire, which shows what an unrecognised word turns
 * into on the way out. The reader is passed in as an argument, so a new case is one more row and
 * no state passes between rows. The fallback values are part of what is pinned: changing one
 * changes how unknown service words appear in the program.
 */
#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "models/chat_substrate_contract/mandate_proposal.h"
#include "models/chat_substrate_contract/subject_proposal.h"
#include "models/contacts/supporter.h"
#include "models/document.h"
#include "models/goals/decision.h"
#include "models/goals/input_stream_row.h"
#include "models/message_template.h"
#include "models/onboarding/onboarding_status.h"
#include "models/reports/report_list.h"
#include "models/strategy.h"
#include "models/work/work_status.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <tuple>
#include <utility>

namespace {

using Word = std::optional<QString>;

// Each row: the word as the service sent it (none when the key was missing)
// and the value the reader makes of it.
template<typename E, typename Read>
void expectReads(const char *reader, Read read, std::initializer_list<std::pair<Word, E>> rows)
{
    for (const auto &[word, expected] : rows) {
        SCOPED_TRACE(std::string(reader) + " " + word.value_or(QStringLiteral("<none>")).toStdString());
        EXPECT_EQ(read(word), expected);
    }
}

// Each row: the word, the value read from it, and the word that value writes.
template<typename E, typename Read>
void expectRoundTrips(Read read, std::initializer_list<std::tuple<const char *, E, const char *>> rows)
{
    for (const auto &[word, expected, written] : rows) {
        SCOPED_TRACE(word);
        // The type is spelled out as E so that the toWire overload for this enumeration is the one
        // called below.
        const E value = read(QString::fromLatin1(word));
        EXPECT_EQ(value, expected);
        // The written word may differ from the one read: a word that fell back is written as the
        // fallback's word, so the original text is not kept.
        EXPECT_EQ(toWire(value), QLatin1String(written));
    }
}

} // namespace

// The status and kind words arrive in any case; an unknown word, an empty
// one and a missing one each take the reader's own fallback.
TEST(AnyCaseWords, StatusReadersMatchInAnyCaseAndFallBack)
{
    // The enumeration is named in the call because it can't be deduced from nested braces. "done"
    // is not a decision status, so it reads as ACTIVE, the same as a missing word.
    expectReads<DecisionStatus>("decision status", decisionStatusFromString,
        { { QStringLiteral("paused"), DecisionStatus::PAUSED },
            { QStringLiteral("Archived"), DecisionStatus::ARCHIVED },
            { QStringLiteral("done"), DecisionStatus::ACTIVE }, { std::nullopt, DecisionStatus::ACTIVE } });
    // Two words lead to one value here: "urgent" and "critical" both read as CRITICAL. QString()
    // is a word that is present but empty, a different input from std::nullopt, and both must end
    // at MEDIUM.
    expectReads<DecisionPriority>("decision priority", decisionPriorityFromString,
        { { QStringLiteral("urgent"), DecisionPriority::CRITICAL }, { QStringLiteral("High"), DecisionPriority::HIGH },
            { QStringLiteral("critical"), DecisionPriority::CRITICAL }, { QString(), DecisionPriority::MEDIUM },
            { std::nullopt, DecisionPriority::MEDIUM } });
    // "Empty_Action" shows that letter case is ignored while the underscore stays part of the
    // word. The unknown "shout" becomes Notify.
    expectReads<MandateActionType>("mandate action", mandateActionTypeFromString,
        { { QStringLiteral("escalate"), MandateActionType::Escalate },
            { QStringLiteral("Empty_Action"), MandateActionType::EmptyAction },
            { QStringLiteral("shout"), MandateActionType::Notify }, { std::nullopt, MandateActionType::Notify } });
    // Unlike the decision priority above, "urgent" has a value of its own here, so the two readers
    // can't be swapped or merged without changing results.
    expectReads<MandateSpecPriority>("mandate priority", mandatePriorityFromString,
        { { QStringLiteral("urgent"), MandateSpecPriority::Urgent },
            { QStringLiteral("low"), MandateSpecPriority::Low }, { std::nullopt, MandateSpecPriority::Medium } });
    // An unknown category has a natural home in Other, and a missing one goes there too.
    expectReads<SubjectSpecCategory>("subject category", subjectCategoryFromString,
        { { QStringLiteral("region"), SubjectSpecCategory::Region },
            { QStringLiteral("Topic"), SubjectSpecCategory::Topic },
            { QStringLiteral("planet"), SubjectSpecCategory::Other }, { std::nullopt, SubjectSpecCategory::Other } });
    // Ignoring case does not make "pendingApproval" equal to "pending_approval": without the
    // underscore it is an unknown word and reads as draft.
    expectReads<MessageTemplateStatus>("template status", messageTemplateStatusFromWire,
        { { QStringLiteral("pending_approval"), MessageTemplateStatus::pendingApproval },
            { QStringLiteral("APPROVED"), MessageTemplateStatus::approved },
            { QStringLiteral("pendingApproval"), MessageTemplateStatus::draft },
            { std::nullopt, MessageTemplateStatus::draft } });
    // An unknown word reads as queued, not as ready, so a document is not shown as usable on the
    // strength of a word the reader does not know.
    expectReads<DocumentStatus>("document status", documentStatusFromWire,
        { { QStringLiteral("ready"), DocumentStatus::ready },
            { QStringLiteral("Processing"), DocumentStatus::processing },
            { QStringLiteral("gone"), DocumentStatus::queued }, { std::nullopt, DocumentStatus::queued } });
    // "running" is a second name for processing. This enumeration has an unknown value, so an
    // unrecognised word stays visible as such and is not taken for a real state.
    expectReads<SpecialReportStatus>("special report status", special_report_status::fromWire,
        { { QStringLiteral("running"), SpecialReportStatus::processing },
            { QStringLiteral("Completed"), SpecialReportStatus::completed },
            { QStringLiteral("later"), SpecialReportStatus::unknown },
            { std::nullopt, SpecialReportStatus::unknown } });
    // "most" is close in meaning to "full" but is not a known word, so it takes the fallback,
    // regular.
    expectReads<SupportLevel>("support level", supporterwords::supportLevelFromApiValue,
        { { QStringLiteral("full"), SupportLevel::full }, { QStringLiteral("Sensitive"), SupportLevel::sensitive },
            { QStringLiteral("most"), SupportLevel::regular }, { std::nullopt, SupportLevel::regular } });
    // An unrecognised word must not count as a confirmation, so it reads as pending.
    expectReads<SupporterStatus>("supporter status", supporterwords::supporterStatusFromApiValue,
        { { QStringLiteral("confirmed"), SupporterStatus::confirmed },
            { QStringLiteral("x"), SupporterStatus::pending }, { std::nullopt, SupporterStatus::pending } });
    // Routines, sequences and enrollments fall back to their own unknown value, not to a working
    // state such as active.
    expectReads<RoutineStatus>("routine status", RoutineStatusX::fromWire,
        { { QStringLiteral("paused"), RoutineStatus::paused }, { QStringLiteral("x"), RoutineStatus::unknown },
            { std::nullopt, RoutineStatus::unknown } });
    expectReads<SequenceStatus>("sequence status", SequenceStatusX::fromWire,
        { { QStringLiteral("Archived"), SequenceStatus::archived }, { std::nullopt, SequenceStatus::unknown } });
    expectReads<EnrollmentStatus>("enrollment status", EnrollmentStatusX::fromWire,
        { { QStringLiteral("replied"), EnrollmentStatus::replied }, { std::nullopt, EnrollmentStatus::unknown } });
    // As with the template status, the word on the wire has an underscore: "inProgress", spelled
    // like the enumerator, is not recognised and reads as pending.
    expectReads<OnboardingStepState>("step state", onboarding_step_state::fromJson,
        { { QStringLiteral("in_progress"), OnboardingStepState::inProgress },
            { QStringLiteral("inProgress"), OnboardingStepState::pending },
            { std::nullopt, OnboardingStepState::pending } });
    // The fallback differs from that of a single step: a missing overall state is notStarted, a
    // missing step state is pending.
    expectReads<OnboardingState>("onboarding state", onboarding_state::fromJson,
        { { QStringLiteral("Completed"), OnboardingState::completed }, { std::nullopt, OnboardingState::notStarted } });
    expectReads<InputStreamRowStatus>("stream row status", inputStreamRowStatusFromWire,
        { { QStringLiteral("archived"), InputStreamRowStatus::archived },
            { QStringLiteral("x"), InputStreamRowStatus::active }, { std::nullopt, InputStreamRowStatus::active } });
    expectReads<StrategyStatus>("strategy status", strategyStatusFromWire,
        { { QStringLiteral("superseded"), StrategyStatus::superseded },
            { QStringLiteral("x"), StrategyStatus::pending }, { std::nullopt, StrategyStatus::pending } });
}

// Stream providers are matched exactly, kinds in any case; both write their
// own word back.
TEST(AnyCaseWords, StreamProvidersAndKindsRoundTrip)
{
    // The capital in "Twitter" is enough to miss the exact match, so it reads as WebhookGeneric
    // and is written back as "webhook_generic". The empty word takes the same path.
    expectRoundTrips<InputStreamProvider>(inputStreamProviderFromWire,
        { { "twitter", InputStreamProvider::Twitter, "twitter" },
            { "rtsp_camera", InputStreamProvider::RtspCamera, "rtsp_camera" },
            { "webhook_generic", InputStreamProvider::WebhookGeneric, "webhook_generic" },
            { "Twitter", InputStreamProvider::WebhookGeneric, "webhook_generic" },
            { "", InputStreamProvider::WebhookGeneric, "webhook_generic" } });
    // Kinds are written in capitals whatever case they came in: "Manual" goes back as "MANUAL".
    // "stream" is not a kind, so it becomes Poll and is written as "POLL".
    expectRoundTrips<InputStreamKind>(inputStreamKindFromWire,
        { { "webhook", InputStreamKind::Webhook, "WEBHOOK" }, { "Manual", InputStreamKind::Manual, "MANUAL" },
            { "CLOCK", InputStreamKind::Clock, "CLOCK" }, { "stream", InputStreamKind::Poll, "POLL" },
            { "", InputStreamKind::Poll, "POLL" } });
}
