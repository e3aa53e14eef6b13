/*
 * Converts proposed mandates between chat JSON and typed specs. MandateProposal::fromJson takes
 * the envelope apart: the "spec" object goes to MandateSpec::fromJson, while the words and the
 * list beside it are read by the small local helpers, which treat a wrong type as absent or empty.
 * Action types and priorities pass through one table each for both directions, with a fixed
 * fallback on reading. An edited spec comes from copyWith and leaves through toJson.
 */
#include "models/chat_substrate_contract/mandate_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/goals/planning_readers.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// These words are in upper case because the readers look them up with an upper-casing search. The
// writers pass no fallback, so each new enumerator needs a row.
constexpr std::array kActionTypes { WireWord { MandateActionType::EmptyAction, "EMPTY_ACTION" },
    WireWord { MandateActionType::Notify, "NOTIFY" }, WireWord { MandateActionType::Alert, "ALERT" },
    WireWord { MandateActionType::Draft, "DRAFT" }, WireWord { MandateActionType::Execute, "EXECUTE" },
    WireWord { MandateActionType::Escalate, "ESCALATE" } };
constexpr std::array kPriorities { WireWord { MandateSpecPriority::Low, "LOW" },
    WireWord { MandateSpecPriority::Medium, "MEDIUM" }, WireWord { MandateSpecPriority::High, "HIGH" },
    WireWord { MandateSpecPriority::Urgent, "URGENT" } };

// Every element of a list in its text form; a non-list is empty.
QStringList textForms(const QJsonObject &json, const QString &key)
{
    QStringList out;
    for (const QJsonValue &element : json.value(key).toArray())
        out << json::textForm(element);
    return out;
}

// A word that is not text reads as no word, so it takes the fallback.
std::optional<QString> word(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

// No word and an unknown word both give Notify. EmptyAction is reached only when "EMPTY_ACTION" is
// spelled out, so a missing action type is not the same as an empty action.
MandateActionType mandateActionTypeFromString(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kActionTypes, word).value_or(MandateActionType::Notify);
}

QString toWire(MandateActionType type)
{
    return wire::wordOf(kActionTypes, type);
}

// No word and an unknown word both give Medium, so a misspelt "URGENT" loses its urgency without
// any error.
MandateSpecPriority mandatePriorityFromString(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kPriorities, word).value_or(MandateSpecPriority::Medium);
}

QString toWire(MandateSpecPriority priority)
{
    return wire::wordOf(kPriorities, priority);
}

MandateProposalDisposition mandateDispositionFromWire(const std::optional<QString> &word)
{
    // An absent word becomes an empty text, which matches neither branch and so gives Create. Case
    // is ignored, so "Extend" gives Extend, but spaces are not trimmed.
    const QString lower = word.value_or(QString()).toLower();
    if (lower == QLatin1String("update"))
        return MandateProposalDisposition::Update;
    if (lower == QLatin1String("extend"))
        return MandateProposalDisposition::Extend;
    return MandateProposalDisposition::Create;
}

// The name, condition and action are taken in their text form, while the optional texts stay unset
// when their keys are missing. The ids of an updated and of an extended mandate are read
// independently, so both can be set at once.
MandateSpec MandateSpec::fromJson(const QJsonObject &json)
{
    MandateSpec spec;
    spec.name = json::textForm(json.value(QStringLiteral("name")));
    spec.condition = json::textForm(json.value(QStringLiteral("condition")));
    spec.action = json::textForm(json.value(QStringLiteral("action")));
    spec.description = chat_payload::text(json, QStringLiteral("description"));
    spec.boundTo = planning::checkedTextList(json, QStringLiteral("boundTo"));
    spec.actionType = mandateActionTypeFromString(chat_payload::text(json, QStringLiteral("actionType")));
    spec.priority = mandatePriorityFromString(chat_payload::text(json, QStringLiteral("priority")));
    // A missing key reads as false, meaning no approval is required; toJson then writes that false
    // explicitly.
    spec.requiresApproval = chat_payload::boolean(json, QStringLiteral("requiresApproval")).value_or(false);
    spec.anchorSubjectIds = planning::checkedTextList(json, QStringLiteral("anchorSubjectIds"));
    spec.updatesMandateId = chat_payload::text(json, QStringLiteral("updatesMandateId"));
    spec.extendsMandateId = chat_payload::text(json, QStringLiteral("extendsMandateId"));
    spec.boundToAddenda = planning::checkedTextList(json, QStringLiteral("boundToAddenda"));
    return spec;
}

// The lists and the approval flag are written even when empty or false, so their keys are present
// in each object.
OrderedJson MandateSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    out["condition"] = ordered_json::text(condition);
    out["action"] = ordered_json::text(action);
    ordered_json::putText(out, "description", description);
    out["boundTo"] = ordered_json::texts(boundTo);
    out["actionType"] = ordered_json::text(toWire(actionType));
    out["priority"] = ordered_json::text(toWire(priority));
    out["requiresApproval"] = requiresApproval;
    out["anchorSubjectIds"] = ordered_json::texts(anchorSubjectIds);
    ordered_json::putText(out, "updatesMandateId", updatesMandateId);
    ordered_json::putText(out, "extendsMandateId", extendsMandateId);
    out["boundToAddenda"] = ordered_json::texts(boundToAddenda);
    return out;
}

// Only the six fields in Changes can be edited. The description, the bindings, the anchors and the
// ids of updated or extended mandates come over from this spec unchanged.
MandateSpec MandateSpec::copyWith(const Changes &changes) const
{
    MandateSpec copy = *this;
    copy.name = changes.name.value_or(name);
    copy.condition = changes.condition.value_or(condition);
    copy.action = changes.action.value_or(action);
    copy.actionType = changes.actionType.value_or(actionType);
    copy.priority = changes.priority.value_or(priority);
    // The optional tells "not given" from "given as false", so an edit can switch approval off as
    // well as on.
    copy.requiresApproval = changes.requiresApproval.value_or(requiresApproval);
    return copy;
}

std::optional<MandateProposal> MandateProposal::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"));
    if (!spec)
        return std::nullopt;
    MandateProposal out;
    out.spec = MandateSpec::fromJson(*spec);
    // These words sit beside the spec, not in it, and a value that is not text counts as missing.
    // A numeric disposition thus gives Create and does not fail the proposal.
    out.disposition = mandateDispositionFromWire(word(json, "disposition"));
    out.existingMandateName = word(json, "existingMandateName");
    out.extendsMandateName = word(json, "extendsMandateName");
    // This list belongs to the envelope and is kept apart from the list of the same name in the
    // spec; the two are not merged. Here elements that are not text are taken in their text form.
    out.boundToAddenda = textForms(json, QStringLiteral("boundToAddenda"));
    return out;
}
