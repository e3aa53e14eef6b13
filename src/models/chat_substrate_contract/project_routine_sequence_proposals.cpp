/*
 * Reads proposals for projects, routines and sequences from JSON and writes their specs back. One
 * template handles the envelope around all three: it finds the "spec" object, lets the spec type
 * parse itself, and then adds the ambiguities and the reasoning. A spec that lacks a required text
 * gives none, and the envelope passes that on to its caller. Edits go through the copyWith
 * methods, which return a changed copy and leave the original as it was.
 */
#include "models/chat_substrate_contract/project_routine_sequence_proposals.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>

using chat_payload::Kind;

namespace {
std::optional<ProposalAmbiguity> readAmbiguity(const QJsonObject &json)
{
    const std::optional<QString> field = chat_payload::text(json, QStringLiteral("field"));
    const std::optional<QString> question = chat_payload::text(json, QStringLiteral("question"));
    // Both texts are required, although only the question is stored; the field name merely decides
    // whether the entry counts.
    if (!field || !question)
        return std::nullopt;
    chat_payload::checkOnly(json, QStringLiteral("suggestion"), Kind::text);
    return ProposalAmbiguity { *question };
}

// An absent number gives 0, so callers cannot tell a missing key from a written 0. The value
// passes through double, which holds whole numbers exactly up to 2^53, before it is cut to an int.
int wholeOrZero(const QJsonObject &json, const char *key)
{
    const std::optional<qint64> value = chat_payload::integer(json, QLatin1String(key));
    return value ? jsonrules::truncateToInt(static_cast<double>(*value)) : 0;
}
} // namespace

template<typename Spec> std::optional<ProposalPayload<Spec>> ProposalPayload<Spec>::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    const std::optional<QString> indexId = chat_payload::text(json, QStringLiteral("proposalIndexId"));
    if (!spec || !indexId)
        return std::nullopt;
    // The spec type must offer a static fromJson that takes a QJsonObject and returns an optional;
    // that is all this method asks of it.
    std::optional<Spec> parsed = Spec::fromJson(*spec);
    if (!parsed)
        return std::nullopt;
    // The braces fill the members by position: spec, ambiguities, reasoning. Changing the order of
    // the members means changing this line too.
    ProposalPayload out { std::move(*parsed), {}, std::nullopt };
    out.ambiguities = chat_payload::recordList<ProposalAmbiguity>(json, QStringLiteral("ambiguities"), readAmbiguity);
    chat_payload::checkOnly(json, QStringLiteral("disposition"), Kind::text);
    out.reasoning = chat_payload::text(json, QStringLiteral("reasoning"));
    return out;
}

// The template's fromJson is defined in this source file, so other sources can link only against
// the types instantiated here. A further spec type needs its own line, or its callers fail to
// link.
template struct ProposalPayload<ProjectProposalSpec>;
template struct ProposalPayload<RoutineProposalSpecV1>;
template struct ProposalPayload<SequenceProposalSpecV1>;

std::optional<ProjectProposalMemberLink> ProjectProposalMemberLink::fromJson(const QJsonObject &json)
{
    const std::optional<QString> kind = chat_payload::text(json, QStringLiteral("memberKind"));
    const std::optional<QString> id = chat_payload::text(json, QStringLiteral("memberId"));
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("memberName"));
    const std::optional<QString> role = chat_payload::text(json, QStringLiteral("role"));
    // Role is optional, but it is read before this test, so its type is looked at even when the
    // link turns out to be incomplete.
    if (!kind || !id || !name)
        return std::nullopt;
    return ProjectProposalMemberLink { *kind, *id, *name, role };
}

OrderedJson ProjectProposalMemberLink::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["memberKind"] = ordered_json::text(memberKind);
    out["memberId"] = ordered_json::text(memberId);
    out["memberName"] = ordered_json::text(memberName);
    ordered_json::putText(out, "role", role);
    return out;
}

std::optional<ProjectProposalSpec> ProjectProposalSpec::fromJson(const QJsonObject &json)
{
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    if (!name)
        return std::nullopt;
    ProjectProposalSpec out;
    out.name = *name;
    out.initialMemberLinks = chat_payload::recordList<ProjectProposalMemberLink>(
        json, QStringLiteral("initialMemberLinks"), ProjectProposalMemberLink::fromJson);
    out.brief = chat_payload::text(json, QStringLiteral("brief"));
    // Kept as the received text and not parsed as a date, so toJson can return it as it came.
    out.targetDate = chat_payload::text(json, QStringLiteral("targetDate"));
    return out;
}

OrderedJson ProjectProposalSpec::toJson() const
{
    OrderedJson links = OrderedJson::array();
    for (const ProjectProposalMemberLink &link : initialMemberLinks)
        links.push_back(link.toJson());
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    ordered_json::putText(out, "brief", brief);
    ordered_json::putText(out, "targetDate", targetDate);
    out["initialMemberLinks"] = std::move(links);
    return out;
}

// Takes a plain text, not an optional: the name is always replaced, even by an empty one.
ProjectProposalSpec ProjectProposalSpec::copyWith(const QString &newName) const
{
    ProjectProposalSpec copy = *this;
    copy.name = newName;
    return copy;
}

std::optional<RoutineProposalSpecV1> RoutineProposalSpecV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    const std::optional<QString> action = chat_payload::text(json, QStringLiteral("action"));
    const std::optional<QString> cron = chat_payload::text(json, QStringLiteral("clockCron"));
    // Presence is all that is tested here. The cron text is not parsed, so a malformed schedule
    // passes through as it stands.
    if (!name || !action || !cron)
        return std::nullopt;
    RoutineProposalSpecV1 out;
    out.name = *name;
    out.action = *action;
    out.clockCron = *cron;
    // These three default to an empty text instead of rejecting the routine, and toJson writes
    // them even then.
    out.intent = chat_payload::text(json, QStringLiteral("intent"), QString());
    out.timezone = chat_payload::text(json, QStringLiteral("timezone"), QString());
    out.cadenceLabel = chat_payload::text(json, QStringLiteral("cadenceLabel"), QString());
    return out;
}

OrderedJson RoutineProposalSpecV1::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    out["intent"] = ordered_json::text(intent);
    out["action"] = ordered_json::text(action);
    out["clockCron"] = ordered_json::text(clockCron);
    out["timezone"] = ordered_json::text(timezone);
    out["cadenceLabel"] = ordered_json::text(cadenceLabel);
    return out;
}

// Action comes first and name second. Both are texts, so swapped arguments would compile and
// silently exchange the two values.
RoutineProposalSpecV1 RoutineProposalSpecV1::copyWith(const QString &newAction, const QString &newName) const
{
    RoutineProposalSpecV1 copy = *this;
    copy.action = newAction;
    copy.name = newName;
    return copy;
}

// No key is required: an empty object gives a step with zero offsets and empty texts.
SequenceProposalStepV1 SequenceProposalStepV1::fromJson(const QJsonObject &json)
{
    SequenceProposalStepV1 out;
    out.order = wholeOrZero(json, "order");
    // The offsets are stored separately and not carried over into each other: 0 days and 36 hours
    // stay that way and do not become 1 day and 12 hours.
    out.offsetDays = wholeOrZero(json, "offsetDays");
    out.offsetHours = wholeOrZero(json, "offsetHours");
    out.offsetMinutes = wholeOrZero(json, "offsetMinutes");
    out.channel = chat_payload::text(json, QStringLiteral("channel"), QString());
    out.brief = chat_payload::text(json, QStringLiteral("brief"), QString());
    out.cadenceLabel = chat_payload::text(json, QStringLiteral("cadenceLabel"), QString());
    return out;
}

OrderedJson SequenceProposalStepV1::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["order"] = order;
    out["offsetDays"] = offsetDays;
    out["offsetHours"] = offsetHours;
    out["offsetMinutes"] = offsetMinutes;
    out["channel"] = ordered_json::text(channel);
    out["brief"] = ordered_json::text(brief);
    out["cadenceLabel"] = ordered_json::text(cadenceLabel);
    return out;
}

std::optional<SequenceProposalSpecV1> SequenceProposalSpecV1::fromJson(const QJsonObject &json)
{
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    if (!name)
        return std::nullopt;
    SequenceProposalSpecV1 out;
    out.name = *name;
    // When the reader gives nothing, the list stays empty and the sequence is still accepted.
    // Steps are not sorted by their order value here.
    out.steps = record::objectRecords<SequenceProposalStepV1>(json, QStringLiteral("steps")).value_or(out.steps);
    const QJsonValue ids = json.value(QStringLiteral("enrollContactIds"));
    if (ids.isArray()) {
        for (const QJsonValue &id : ids.toArray()) {
            // Numbers and booleans are accepted as ids and kept in text form. Nulls, arrays and
            // objects are skipped, and repeated ids are kept.
            if (id.isString() || id.isDouble() || id.isBool())
                out.enrollContactIds.append(json::textForm(id));
        }
    }
    out.description = chat_payload::text(json, QStringLiteral("description"));
    out.stopOnReply = chat_payload::boolean(json, QStringLiteral("stopOnReply")).value_or(false);
    // Unset means that the key was absent, which differs from 0: toJson leaves out an unset limit
    // but writes a 0.
    if (auto maxSteps = chat_payload::integer(json, QStringLiteral("maxSteps")))
        out.maxSteps = jsonrules::truncateToInt(static_cast<double>(*maxSteps));
    return out;
}

OrderedJson SequenceProposalSpecV1::toJson() const
{
    OrderedJson stepList = OrderedJson::array();
    for (const SequenceProposalStepV1 &step : steps)
        stepList.push_back(step.toJson());
    OrderedJson ids = ordered_json::texts(enrollContactIds);
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    ordered_json::putText(out, "description", description);
    out["steps"] = std::move(stepList);
    // Written even when false, so a proposal that came without the key goes back with an explicit
    // false.
    out["stopOnReply"] = stopOnReply;
    if (maxSteps)
        out["maxSteps"] = *maxSteps;
    out["enrollContactIds"] = std::move(ids);
    return out;
}

// Steps, contacts and limits carry over; the name is the only part of a sequence that can be
// changed this way.
SequenceProposalSpecV1 SequenceProposalSpecV1::copyWith(const QString &newName) const
{
    SequenceProposalSpecV1 copy = *this;
    copy.name = newName;
    return copy;
}
