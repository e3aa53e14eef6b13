// Feeds arbitrary bytes to the goal, strategy, decision, subject and input
// stream readers and to the chat's proposal specs of the same records. The
// first byte picks the reader from kReaders by remainder; the rest is decoded
// as JSON (an object, or a list whose objects are each read). A reader may
// answer only with a record or JsonShapeError; any other exception, a crash
// or a sanitizer report is a fault. Specs that go back to the assistant must
// read their own JSON back to the same wire form.
#include "models/chat_substrate_contract/goal_proposal.h"
#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "models/chat_substrate_contract/mandate_proposal.h"
#include "models/chat_substrate_contract/subject_proposal.h"
#include "models/goals/decision.h"
#include "models/goals/goal.h"
#include "models/goals/input_stream_row.h"
#include "models/strategy.h"
#include "models/subject.h"
#include "record_fuzz.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

namespace {

[[noreturn]] void fault(const char *what)
{
    recordfuzz::fault("planning_records_fuzz", what);
}

QJsonObject backToQt(const OrderedJson &json)
{
    return QJsonDocument::fromJson(ordered_json::writeOrderedJson(json)).object();
}

template<typename Spec> void readSpec(const QJsonObject &json, const char *name)
{
    const Spec spec = Spec::fromJson(json);
    const OrderedJson written = spec.toJson();
    if (Spec::fromJson(backToQt(written)).toJson() != written)
        fault(name);
}

void readGoal(const QJsonObject &json)
{
    const Goal goal = Goal::fromJson(json);
    (void)goal.horizonLabel();
    (void)goal.targetLabel();
    (void)Goal::fromJson(backToQt(goal.toJson()));
}

void readDecision(const QJsonObject &json)
{
    const Decision decision = Decision::fromJson(json);
    for (const QString &preview : { decision.conditionPreview(), decision.actionPreview() }) {
        if (preview.endsWith(QStringLiteral("...")) && preview.size() > 3
            && preview.at(preview.size() - 4).isHighSurrogate())
            fault("a decision preview ends in half a character");
    }
    for (const DecisionAction &action : decision.actions) {
        if (action.relevanceScore < 1 || action.relevanceScore > 10)
            fault("an action score outside 1..10");
    }
    (void)Decision::fromJson(backToQt(decision.toJson()));
}

void readStrategy(const QJsonObject &json)
{
    (void)Strategy::fromJson(json);
    (void)ProposedSubject::fromJson(json);
    (void)CompetitionWarning::fromJson(json);
}

void readSubject(const QJsonObject &json)
{
    const Subject subject = Subject::fromJson(json);
    if (!(Subject::fromJson(backToQt(subject.toOrderedJson())) == subject))
        fault("a subject does not survive its own JSON");
}

void readStreamRow(const QJsonObject &json)
{
    (void)InputStreamRow::fromJson(json);
}

void readSpecs(const QJsonObject &json)
{
    readSpec<GoalSpec>(json, "goal spec");
    (void)GoalProposal::fromJson(json);
}

void readOtherSpecs(const QJsonObject &json)
{
    readSpec<SubjectSpec>(json, "subject spec");
    readSpec<MandateSpec>(json, "mandate spec");
    readSpec<InputStreamSpec>(json, "input stream spec");
}

using recordfuzz::Reader;

constexpr Reader kReaders[] = {
    { "goal", &readGoal },
    { "decision", &readDecision },
    { "strategy", &readStrategy },
    { "subject", &readSubject },
    { "input stream row", &readStreamRow },
    { "goal spec", &readSpecs },
    { "other specs", &readOtherSpecs },
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return recordfuzz::feed("planning_records_fuzz", kReaders, data, size);
}
