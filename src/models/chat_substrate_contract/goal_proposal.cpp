/*
 * Turns goal JSON from the chat or from onboarding into typed specs, and writes specs back as
 * JSON. GoalSpec::fromJson does the core reading: the entry reader and the onboarding reader each
 * unwrap their own envelope and hand the inner object to it. A JsonShapeError raised while reading
 * a spec passes straight through the entry reader, whereas the onboarding reader catches it and
 * carries on with an empty spec. Enumerations use the same word tables for reading and writing, so
 * the two directions cannot drift apart.
 */
#include "models/chat_substrate_contract/goal_proposal.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "models/goals/planning_readers.h"
#include "utils/wire_words.h"

#include <QDebug>
#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
// Brings a word to the spelling used in the tables below: " Lower-Is-Better " becomes
// "lower_is_better". Only hyphens are replaced, so "lower is better" keeps its spaces, matches no
// row and ends up as the fallback, HigherIsBetter.
QString normalised(const QString &word)
{
    return word.trimmed().toLower().replace(QLatin1Char('-'), QLatin1Char('_'));
}

// The words here must stay lower-case with underscores, because incoming words are normalised to
// that form before the lookup. A new enumerator needs a row of its own, or toWire would write it
// as the fallback word.
constexpr std::array kGoalDirectionWords { WireWord { GoalMetricDirection::HigherIsBetter, "higher_is_better" },
    WireWord { GoalMetricDirection::LowerIsBetter, "lower_is_better" } };
constexpr std::array kGoalTargetKindWords { WireWord { GoalTargetKind::Numeric, "numeric" },
    WireWord { GoalTargetKind::Qualitative, "qualitative" } };
constexpr std::array kGoalHorizonKindWords { WireWord { GoalHorizonKind::Window, "window" },
    WireWord { GoalHorizonKind::LifespanOfAnchor, "lifespan_of_anchor" },
    WireWord { GoalHorizonKind::Ongoing, "ongoing" } };

// Gives none both for a missing key and for text that is no date, so an unreadable horizon date is
// dropped quietly and does not fail the spec.
std::optional<GoalHorizonDate> horizonDate(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = chat_payload::text(json, key);
    return text ? GoalHorizonDate::fromText(*text) : std::nullopt;
}
} // namespace

// Words arrive in any case and with hyphens for underscores.
GoalMetricDirection goalMetricDirectionFromWire(const QString &word)
{
    return wire::valueOr(kGoalDirectionWords, normalised(word), GoalMetricDirection::HigherIsBetter);
}

GoalTargetKind goalTargetKindFromWire(const QString &word)
{
    return wire::valueOr(kGoalTargetKindWords, normalised(word), GoalTargetKind::Numeric);
}

// An unknown or empty word becomes Ongoing, the kind that GoalSpec also starts with, so a missing
// key and a misspelt one end the same way.
GoalHorizonKind goalHorizonKindFromWire(const QString &word)
{
    return wire::valueOr(kGoalHorizonKindWords, normalised(word), GoalHorizonKind::Ongoing);
}

// The fallback word in each toWire overload is the one its reader also falls back to, so the
// default is the same in both directions.
QString toWire(GoalMetricDirection direction)
{
    return wire::wordOf(kGoalDirectionWords, direction, "higher_is_better");
}

QString toWire(GoalTargetKind kind)
{
    return wire::wordOf(kGoalTargetKindWords, kind, "numeric");
}

QString toWire(GoalHorizonKind kind)
{
    return wire::wordOf(kGoalHorizonKindWords, kind, "ongoing");
}

std::optional<GoalHorizonDate> GoalHorizonDate::fromText(const QString &text)
{
    // The trimmed text is what gets stored and later sent back, so surrounding spaces are lost but
    // the writer's own date format is kept.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime moment = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    // Text that fails as a date with time gets a second try as a plain date. That yields the start
    // of the day in the local time zone, so the moment then depends on the machine, while a text
    // with an offset does not.
    if (!moment.isValid()) {
        const QDate date = QDate::fromString(trimmed, Qt::ISODate);
        if (!date.isValid())
            return std::nullopt;
        moment = date.startOfDay();
    }
    return GoalHorizonDate { trimmed, moment };
}

// Fills a local spec field by field, so an exception on the way leaves the caller with no
// half-read goal. An unknown enumeration word is not an error, but the word itself is lost: toJson
// later writes the fallback in its place.
GoalSpec GoalSpec::fromJson(const QJsonObject &json)
{
    GoalSpec spec;
    spec.name = json::textForm(json.value(QStringLiteral("name")));
    spec.anchorSubjectId = json::textForm(json.value(QStringLiteral("anchorSubjectId")));
    spec.touches = planning::checkedTextList(json, QStringLiteral("touches"));
    spec.parentGoalId = chat_payload::text(json, QStringLiteral("parentGoalId"));
    spec.metricName = json::textForm(json.value(QStringLiteral("metricName")));
    spec.metricUnit = chat_payload::text(json, QStringLiteral("metricUnit"));
    spec.metricDirection = goalMetricDirectionFromWire(chat_payload::text(json, QStringLiteral("metricDirection"), {}));
    spec.targetKind = goalTargetKindFromWire(chat_payload::text(json, QStringLiteral("targetKind"), {}));
    // Any JSON number is a decimal here, however large; another type fails the entry.
    const QJsonValue target = json.value(QStringLiteral("targetValue"));
    // A missing or null target leaves the field unset. The text "5" is not converted to 5 but
    // throws, which ends the reading of the whole spec.
    if (target.isDouble())
        spec.targetValue = target.toDouble();
    else if (!target.isNull() && !target.isUndefined())
        throw JsonShapeError(QStringLiteral("\"targetValue\" is not a number"));
    spec.targetDescription = chat_payload::text(json, QStringLiteral("targetDescription"));
    spec.horizonKind = goalHorizonKindFromWire(chat_payload::text(json, QStringLiteral("horizonKind"), {}));
    spec.horizonStart = horizonDate(json, QStringLiteral("horizonStart"));
    spec.horizonEnd = horizonDate(json, QStringLiteral("horizonEnd"));
    spec.derivationRaw = chat_payload::text(json, QStringLiteral("derivationRaw"));
    spec.derivation = chat_payload::object(json, QStringLiteral("derivation"));
    spec.updatesGoalId = chat_payload::text(json, QStringLiteral("updatesGoalId"));
    return spec;
}

// Optional fields that are unset are mostly left out, while the enumerations are written even when
// they hold defaults that the incoming JSON never named.
OrderedJson GoalSpec::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["name"] = ordered_json::text(name);
    out["anchorSubjectId"] = ordered_json::text(anchorSubjectId);
    out["touches"] = ordered_json::texts(touches);
    ordered_json::putText(out, "parentGoalId", parentGoalId);
    out["metricName"] = ordered_json::text(metricName);
    ordered_json::putNonEmptyText(out, "metricUnit", metricUnit);
    out["metricDirection"] = ordered_json::text(toWire(metricDirection));
    out["targetKind"] = ordered_json::text(toWire(targetKind));
    if (targetValue)
        out["targetValue"] = ordered_json::fromQt(QJsonValue(*targetValue));
    ordered_json::putNonEmptyText(out, "targetDescription", targetDescription);
    out["horizonKind"] = ordered_json::text(toWire(horizonKind));
    // Writes the stored text and not the parsed moment, so the service gets its own notation back
    // and no time zone conversion can shift the date.
    if (horizonStart)
        out["horizonStart"] = ordered_json::text(horizonStart->text);
    if (horizonEnd)
        out["horizonEnd"] = ordered_json::text(horizonEnd->text);
    ordered_json::putText(out, "derivationRaw", derivationRaw);
    // The key is written even without a derivation, as an empty object, unlike the other optional
    // fields.
    out["derivation"] = derivation ? ordered_json::fromQt(*derivation) : OrderedJson::object();
    ordered_json::putText(out, "updatesGoalId", updatesGoalId);
    return out;
}

GoalSpec GoalSpec::copyWith(const Changes &changes) const
{
    // Starting from a full copy carries over what Changes has no member for, such as the anchor,
    // the horizon dates and updatesGoalId. An edited update therefore still counts as an update.
    GoalSpec copy = *this;
    copy.name = changes.name.value_or(name);
    copy.metricName = changes.metricName.value_or(metricName);
    // The test is whether a value was given, not whether it has content: an empty text replaces
    // the old unit.
    if (changes.metricUnit)
        copy.metricUnit = changes.metricUnit;
    copy.metricDirection = changes.metricDirection.value_or(metricDirection);
    copy.targetKind = changes.targetKind.value_or(targetKind);
    if (changes.targetValue)
        copy.targetValue = changes.targetValue;
    if (changes.targetDescription)
        copy.targetDescription = changes.targetDescription;
    copy.horizonKind = changes.horizonKind.value_or(horizonKind);
    return copy;
}

std::optional<GoalProposalEntry> GoalProposalEntry::fromJson(const QJsonObject &json)
{
    // The nested form is tried first, so an object with both "spec" and a top-level "name" is read
    // from "spec" alone. An existing goal name that is not text becomes none and does not fail the
    // entry.
    if (const std::optional<QJsonObject> spec = chat_payload::object(json, QStringLiteral("spec"))) {
        const QJsonValue name = json.value(QStringLiteral("existingGoalName"));
        return GoalProposalEntry { GoalSpec::fromJson(*spec),
            name.isString() ? std::optional<QString>(name.toString()) : std::nullopt };
    }
    // Only the presence of the two keys is tested, not their values. The bare form leaves
    // existingGoalName unset even if the object has such a key.
    if (json.contains(QStringLiteral("name")) && json.contains(QStringLiteral("anchorSubjectId")))
        return GoalProposalEntry { GoalSpec::fromJson(json), std::nullopt };
    return std::nullopt;
}

// Only the spec is shielded from shape errors. The lists are read outside the try block, so a
// caller must still expect a JsonShapeError from here.
GoalProposal GoalProposal::fromJson(const QJsonObject &json)
{
    const auto textOf = [](const QJsonValue &value) {
        return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
    };
    GoalProposal out;
    if (const QJsonValue spec = json.value(QStringLiteral("proposal")); spec.isObject()) {
        // The assignment happens only after fromJson has returned, so a throw leaves the default
        // spec untouched. The caller cannot tell this from a missing proposal; only the log line
        // shows the difference.
        try {
            out.proposal = GoalSpec::fromJson(spec.toObject());
        } catch (const JsonShapeError &error) {
            qWarning().noquote() << "[GoalProposal] unreadable proposal, starting empty:" << error.what();
        }
    }
    // The lists around the spec are type-checked: a wrong kind fails the proposal.
    for (const QJsonValue &entry : json::optArray(json, QStringLiteral("ambiguities")).value_or(QJsonArray())) {
        // Entries that are not objects are skipped, so positions in questions need not match
        // positions in the incoming list.
        if (!entry.isObject())
            continue;
        const QJsonObject ambiguity = entry.toObject();
        // "field" and "suggestion" are read and not kept; a non-text suggestion still fails.
        (void)json::optString(ambiguity, QStringLiteral("suggestion"));
        out.questions << json::textForm(ambiguity.value(QStringLiteral("question")));
    }
    // Missing prerequisites read as an empty object, which makes both lists below empty and
    // hasPrerequisites false.
    const QJsonObject prerequisites = json::optObject(json, QStringLiteral("prerequisites")).value_or(QJsonObject());
    const QJsonArray subjectsToCreate
        = json::optArray(prerequisites, QStringLiteral("subjects_to_create")).value_or(QJsonArray());
    const QJsonArray sourcesToDiscover
        = json::optArray(prerequisites, QStringLiteral("source_adapters_to_discover")).value_or(QJsonArray());
    for (const QJsonValue &entry : subjectsToCreate)
        if (entry.isObject())
            out.subjectsToCreate << SubjectToCreate { json::textForm(entry.toObject().value(QStringLiteral("kind"))),
                json::textForm(entry.toObject().value(QStringLiteral("name"))) };
    // The intent is taken in its text form, but a stream_id that is not text becomes none, so a
    // number there is not turned into an id.
    for (const QJsonValue &entry : sourcesToDiscover)
        if (entry.isObject())
            out.sourcesToDiscover << SourceToDiscover { json::textForm(
                                                            entry.toObject().value(QStringLiteral("intent"))),
                textOf(entry.toObject().value(QStringLiteral("stream_id"))) };
    out.reasoning = textOf(json.value(QStringLiteral("reasoning")));
    out.treeId = textOf(json.value(QStringLiteral("tree_id")));
    return out;
}
