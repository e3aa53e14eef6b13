/*
 * Reads a strategy draft in its two forms, the proposed plan and the already created one, by
 * handing each nested list to the reader of its element type. Several parts are parsed only so
 * that their shape is checked, and their results are thrown away. Most readers fetch their keys
 * first and judge the required ones afterwards, so the order of reads decides which type errors
 * surface before a reader gives up. Optional nested objects go to readers that accept none and
 * answer with defaults.
 */
#include "models/chat_substrate_contract/strategy_draft.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/wire_words.h"

#include <algorithm>
#include <cmath>

using chat_payload::Kind;

namespace {
// Works for a type T whose static fromJson takes an object and gives an optional T, which lets one
// call serve for both kept lists and lists that are only checked.
template<typename T> QList<T> manifests(const QJsonObject &json, const char *key)
{
    return chat_payload::recordList<T>(json, QLatin1String(key), T::fromJson);
}

// A number truncated, a decimal text read, anything else none; then clamped.
std::optional<int> relevance(const QJsonValue &value)
{
    // Held as a double until after the clamp, because converting an out-of-range double to int is
    // undefined. The number 1e12 therefore becomes 10.
    std::optional<double> score;
    if (value.isDouble()) {
        // Truncates towards zero before clamping: 7.9 becomes 7, and 0.5 becomes 0 and then 1.
        score = std::trunc(value.toDouble());
    } else if (value.isString()) {
        bool ok = false;
        // Takes whole numbers only: "8" gives 8, while "8.5", "high" or a value too large for 64
        // bits leaves the score unset.
        const qlonglong parsed = value.toString().toLongLong(&ok, 10);
        if (ok)
            score = static_cast<double>(parsed);
    }
    if (!score)
        return std::nullopt;
    // Pulls outliers to the nearest end instead of rejecting them: -3 gives 1 and 42 gives 10.
    return static_cast<int>(std::clamp(*score, 1.0, 10.0));
}

// Demands both keys but returns only the first one's text; the second matters for its presence and
// type alone. Both are read before the test, so a wrong type in the second is noticed even when
// the first is missing.
std::optional<QString> requiredPair(const QJsonObject &json, const char *first, const char *second)
{
    std::optional<QString> a = chat_payload::text(json, QLatin1String(first));
    const std::optional<QString> b = chat_payload::text(json, QLatin1String(second));
    if (!a || !b)
        return std::nullopt;
    return a;
}

// Holds no data. It exists so that the entity lists of a created plan can go through the same list
// reader, which checks each entry's id and name.
struct CommittedEntityRef
{
    static std::optional<CommittedEntityRef> fromJson(const QJsonObject &json)
    {
        if (!requiredPair(json, "id", "name"))
            return std::nullopt;
        return CommittedEntityRef {};
    }
};
} // namespace

SufficiencyRating sufficiencyRatingFromWire(const std::optional<QString> &word)
{
    return wire::valueOr(WireEnum<SufficiencyRating>::words, word, SufficiencyRating::unknown);
}

// An absent object gives an empty text and 0 minutes. Zero can thus mean that the minutes were not
// sent, and a caller cannot tell the two apart.
ManifestCadence ManifestCadence::fromJson(const std::optional<QJsonObject> &json)
{
    ManifestCadence out;
    if (!json)
        return out;
    out.requested = chat_payload::text(*json, QStringLiteral("requested"), QString());
    out.clampedMinutes = chat_payload::numberAsInteger(*json, QStringLiteral("clampedMinutes")).value_or(0);
    return out;
}

SufficiencyAssessment SufficiencyAssessment::fromJson(const std::optional<QJsonObject> &json)
{
    SufficiencyAssessment out;
    if (!json)
        return out;
    // An absent rating and an unrecognised word both end as unknown, the same value an absent
    // assessment gives.
    out.rating = sufficiencyRatingFromWire(chat_payload::text(*json, QStringLiteral("rating")));
    out.note = chat_payload::text(*json, QStringLiteral("note"), QString());
    return out;
}

// Each count falls back to 0 on its own, so a partial histogram is accepted. The counts are not
// compared with the stream total.
SufficiencyHistogram SufficiencyHistogram::fromJson(const std::optional<QJsonObject> &json)
{
    SufficiencyHistogram out;
    if (!json)
        return out;
    out.sufficient = chat_payload::numberAsInteger(*json, QStringLiteral("sufficient")).value_or(0);
    out.marginal = chat_payload::numberAsInteger(*json, QStringLiteral("marginal")).value_or(0);
    out.insufficient = chat_payload::numberAsInteger(*json, QStringLiteral("insufficient")).value_or(0);
    out.unknown = chat_payload::numberAsInteger(*json, QStringLiteral("unknown")).value_or(0);
    return out;
}

ManifestSummary ManifestSummary::fromJson(const std::optional<QJsonObject> &json)
{
    ManifestSummary out;
    if (!json)
        return out;
    out.totalStreams = chat_payload::numberAsInteger(*json, QStringLiteral("totalStreams")).value_or(0);
    // When the histogram is absent the nested reader receives none and returns all zeros, so the
    // summary needs no separate case.
    out.sufficiencyHistogram
        = SufficiencyHistogram::fromJson(chat_payload::strictObject(*json, QStringLiteral("sufficiencyHistogram")));
    return out;
}

std::optional<ProposedActionManifest> ProposedActionManifest::fromJson(const QJsonObject &json)
{
    const std::optional<QString> prose = chat_payload::text(json, QStringLiteral("prose"));
    // A score that cannot be read becomes none and does not cost the action; only the prose can do
    // that.
    const std::optional<int> score = relevance(json.value(QStringLiteral("relevanceScore")));
    // Text of nothing but spaces counts as missing, which keeps the stored prose non-empty after
    // trimming.
    if (!prose || prose->trimmed().isEmpty())
        return std::nullopt;
    return ProposedActionManifest { prose->trimmed(), score };
}

std::optional<ProposedDecisionManifest> ProposedDecisionManifest::fromJson(const QJsonObject &json)
{
    const std::optional<QString> proposalId = chat_payload::text(json, QStringLiteral("proposalId"));
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    const std::optional<QString> templateKey = chat_payload::text(json, QStringLiteral("templateKey"));
    // These three keys must be present for the rule to count, yet none of them is stored in the
    // result.
    if (!proposalId || !name || !templateKey)
        return std::nullopt;
    ProposedDecisionManifest out;
    // "subjectProposalIds" is a list of texts read for its type only, and a
    // list of texts never fails, so there is nothing to check.
    out.actions = manifests<ProposedActionManifest>(json, "actions");
    // An absent list and an empty one both leave boundTo as none, so a reader of the field never
    // meets a list with no entries.
    const QStringList bound = chat_payload::textList(json, QStringLiteral("boundTo"));
    if (!bound.isEmpty())
        out.boundTo = bound;
    chat_payload::checkOnly(json, QStringLiteral("priority"), Kind::text);
    // The cadence is kept, while the sufficiency object after it is parsed only to check its
    // types.
    out.cadence = ManifestCadence::fromJson(chat_payload::strictObject(json, QStringLiteral("cadence")));
    (void)SufficiencyAssessment::fromJson(chat_payload::strictObject(json, QStringLiteral("sufficiency")));
    out.reasoning = chat_payload::text(json, QStringLiteral("reasoning"));
    return out;
}

std::optional<ProposedSubjectManifest> ProposedSubjectManifest::fromJson(const QJsonObject &json)
{
    const std::optional<QString> proposalId = chat_payload::text(json, QStringLiteral("proposalId"));
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("proposedName"));
    const std::optional<QString> category = chat_payload::text(json, QStringLiteral("category"));
    const std::optional<QJsonObject> identifiers = chat_payload::object(json, QStringLiteral("identifiers"));
    const std::optional<QString> relationship = chat_payload::text(json, QStringLiteral("relationship"));
    const std::optional<QString> reasoning = chat_payload::text(json, QStringLiteral("reasoning"));
    if (!proposalId || !name || !category)
        return std::nullopt;
    // The values are matched to fields by position. Most are texts, so reordering the fields in
    // the struct would swap them without a compile error.
    return ProposedSubjectManifest { *proposalId, *name, *category, identifiers, relationship, reasoning };
}

std::optional<SpawnedRoutineManifest> SpawnedRoutineManifest::fromJson(const QJsonObject &json)
{
    const std::optional<QString> type = chat_payload::text(json, QStringLiteral("routineType"));
    const std::optional<QString> description = chat_payload::text(json, QStringLiteral("description"));
    const std::optional<QString> cadence = chat_payload::text(json, QStringLiteral("cadence"));
    if (!type || !description || !cadence)
        return std::nullopt;
    return SpawnedRoutineManifest { *type, *description, *cadence };
}

std::optional<ProposedPlaybookAttachmentManifest> ProposedPlaybookAttachmentManifest::fromJson(const QJsonObject &json)
{
    const std::optional<QString> proposalId = chat_payload::text(json, QStringLiteral("proposalId"));
    const std::optional<QString> tag = chat_payload::text(json, QStringLiteral("tag"));
    const std::optional<QString> title = chat_payload::text(json, QStringLiteral("title"));
    chat_payload::checkOnly(json, QStringLiteral("reasoning"), Kind::text);
    // The title is optional here, unlike the id and the tag.
    if (!proposalId || !tag)
        return std::nullopt;
    return ProposedPlaybookAttachmentManifest { *proposalId, *tag, title };
}

std::optional<AutoProvisionedInputStreamManifest> AutoProvisionedInputStreamManifest::fromJson(const QJsonObject &json)
{
    std::optional<QString> derivedFrom = chat_payload::text(json, QStringLiteral("derivedFromDecisionProposalId"));
    // The second key is consulted only when the first gives nothing, so its type goes unchecked
    // when both are sent.
    if (!derivedFrom)
        derivedFrom = chat_payload::text(json, QStringLiteral("derivedFromMandateProposalId"));
    const std::optional<QString> provider = chat_payload::text(json, QStringLiteral("provider"));
    const std::optional<QString> kind = chat_payload::text(json, QStringLiteral("observationKind"));
    const std::optional<qint64> cadence = chat_payload::numberAsInteger(json, QStringLiteral("cadenceMinutes"));
    (void)SufficiencyAssessment::fromJson(chat_payload::strictObject(json, QStringLiteral("sufficiency")));
    // The cadence must be present, but 0 minutes passes, since the test is for a value and not for
    // a positive one.
    if (!derivedFrom || !provider || !kind || !cadence)
        return std::nullopt;
    return AutoProvisionedInputStreamManifest {};
}

std::optional<StrategyDraftPayloadV1> StrategyDraftPayloadV1::fromJson(const QJsonObject &json)
{
    // The conversation id is required but not kept. This test comes before the other reads, so a
    // draft lacking either text gives none without its lists being parsed.
    const std::optional<QString> narrative = requiredPair(json, "narrative", "conversationId");
    if (!narrative)
        return std::nullopt;
    StrategyDraftPayloadV1 out;
    out.narrative = *narrative;
    // Only one of the two keys is ever read; the lists are not merged, and "decisions" wins when
    // both are present.
    const char *decisionsKey = chat_payload::isMissing(json, QStringLiteral("decisions")) ? "mandates" : "decisions";
    chat_payload::checkOnly(json, QStringLiteral("goalId"), Kind::text);
    out.goalSummary = chat_payload::text(json, QStringLiteral("goalSummary"));
    out.subjects = manifests<ProposedSubjectManifest>(json, "subjects");
    // The input streams and playbook attachments that follow are parsed for their checks and
    // dropped, as is the summary at the end.
    out.decisions = manifests<ProposedDecisionManifest>(json, decisionsKey);
    (void)manifests<AutoProvisionedInputStreamManifest>(json, "inputStreams");
    (void)manifests<ProposedPlaybookAttachmentManifest>(json, "playbookAttachments");
    out.routines = manifests<SpawnedRoutineManifest>(json, "routines");
    (void)ManifestSummary::fromJson(chat_payload::strictObject(json, QStringLiteral("summary")));
    return out;
}

std::optional<CommittedRoutineRef> CommittedRoutineRef::fromJson(const QJsonObject &json)
{
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("name"));
    const std::optional<QString> id = chat_payload::text(json, QStringLiteral("id"));
    const QString cadenceLabel = chat_payload::text(json, QStringLiteral("cadenceLabel"), QString());
    // The id is demanded as proof of a created routine, but only the name and cadence label are
    // kept.
    if (!id || !name)
        return std::nullopt;
    return CommittedRoutineRef { *name, cadenceLabel };
}

std::optional<CommittedStreamRef> CommittedStreamRef::fromJson(const QJsonObject &json)
{
    const QString provider = chat_payload::text(json, QStringLiteral("provider"), QString());
    const std::optional<QString> id = chat_payload::text(json, QStringLiteral("id"));
    const std::optional<QString> label = chat_payload::text(json, QStringLiteral("label"));
    if (!id || !label)
        return std::nullopt;
    // Provider falls back to an empty text, for which isCalendar is false. The cadence is read
    // only once id and label are known to exist, and stays optional.
    CommittedStreamRef out { *id, *label, provider, chat_payload::integer(json, QStringLiteral("cadenceMinutes")) };
    chat_payload::checkOnly(json, QStringLiteral("cadenceLabel"), Kind::text);
    return out;
}

std::optional<StrategyDraftPayloadV2> StrategyDraftPayloadV2::fromJson(const QJsonObject &json)
{
    const std::optional<QString> name = chat_payload::text(json, QStringLiteral("proposedName"));
    const std::optional<QString> narrative = chat_payload::text(json, QStringLiteral("proposedNarrative"));
    if (!name || !narrative)
        return std::nullopt;
    StrategyDraftPayloadV2 out;
    out.proposedName = *name;
    // Of the five lists read below, routines and streams are kept; subjects, decisions and
    // playbooks are only checked.
    out.proposedNarrative = *narrative;
    (void)manifests<CommittedEntityRef>(json, "subjects");
    (void)manifests<CommittedEntityRef>(json, "decisions");
    out.routines = manifests<CommittedRoutineRef>(json, "routines");
    (void)manifests<CommittedEntityRef>(json, "playbooks");
    out.streams = manifests<CommittedStreamRef>(json, "streams");
    return out;
}

// Has no required key, so a resolution without a note still gives a record, with the note left as
// none.
StrategyDraftResolutionPayload StrategyDraftResolutionPayload::fromJson(const QJsonObject &json)
{
    return StrategyDraftResolutionPayload { chat_payload::text(json, QStringLiteral("refinementNote")) };
}
