/*
 * Reads strategies and the small records of a strategy proposal from JSON, converting values
 * instead of insisting on their kind. The helpers at the top hold the rules for texts, ids,
 * minutes, dates and expanded references, so the fromJson methods are little more than lists of
 * keys. One word table serves both the reading and the writing of a status.
 */
#include "models/strategy.h"

#include "models/goals/planning_readers.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>

namespace {

// Incoming words are upper-cased before the lookup, so the words here must be in capitals to
// match. A new status needs a row, as both directions use this table.
constexpr std::array kStrategyStatusWords { WireWord { StrategyStatus::pending, "PENDING" },
    WireWord { StrategyStatus::active, "ACTIVE" }, WireWord { StrategyStatus::paused, "PAUSED" },
    WireWord { StrategyStatus::achieved, "ACHIEVED" }, WireWord { StrategyStatus::abandoned, "ABANDONED" },
    WireWord { StrategyStatus::superseded, "SUPERSEDED" } };

// For fields where a missing value need not be told from an empty one; strategyOptText keeps that
// difference.
QString strategyText(const QJsonObject &json, const char *key)
{
    return json::textForm(json.value(QLatin1String(key)));
}

// Null and a missing key both give none, while an empty string counts as present.
std::optional<QString> strategyOptText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    return json::textForm(value);
}

// Ids in their text form; empty ones (a null element among them) are dropped.
QStringList strategyIds(const QJsonObject &json, const char *key)
{
    QStringList out;
    // A missing key or a value that is no list gives an empty array here, and so no ids.
    for (const QJsonValue &value : json.value(QLatin1String(key)).toArray()) {
        QString id = json::textForm(value);
        if (!id.isEmpty())
            out << std::move(id);
    }
    return out;
}

std::optional<qint64> strategyMinutes(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    // The number 90 goes to truncatedWhole as a double, while the string "90" goes to
    // decimalInteger as text. Any other kind, such as a boolean, takes the text route too.
    if (value.isDouble())
        return planning::truncatedWhole(value.toDouble());
    return planning::decimalInteger(json::textForm(value));
}

// A missing, empty or unreadable date is none; the current time is never put in its place.
std::optional<QDateTime> strategyDate(const QJsonObject &json, const char *key)
{
    const std::optional<QString> text = strategyOptText(json, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return parseIso8601(*text);
}

// Takes the "hydrated" value itself, because it may be missing or null; all three lists of the
// strategy are then none.
std::optional<QList<StrategyReference>> strategyReferences(const QJsonValue &hydrated, const char *key)
{
    if (!hydrated.isObject())
        return std::nullopt;
    return record::objectRecords<StrategyReference>(hydrated.toObject(), QLatin1String(key));
}

} // namespace

StrategyStatus strategyStatusFromWire(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kStrategyStatusWords, word).value_or(StrategyStatus::pending);
}

QString toWire(StrategyStatus status)
{
    return wire::wordOf(kStrategyStatusWords, status);
}

// Lower-casing the wire word gives the enumerator's name, "PAUSED" to "paused", only as long as
// each word is its enumerator in capitals.
QString debugName(StrategyStatus status)
{
    return QStringLiteral("StrategyStatus.") + toWire(status).toLower();
}

StrategyReference StrategyReference::fromJson(const QJsonObject &json)
{
    // The values are matched to the members by position. Both are strings, so a swap here or in
    // the struct would still compile.
    return { strategyText(json, "id"), strategyText(json, "name") };
}

// The keys read only to be dropped ("userId", "createdAt" and the other
// transition stamps) are not read at all: none of them can fail the record.
Strategy Strategy::fromJson(const QJsonObject &json)
{
    Strategy s;
    s.id = strategyText(json, "id");
    s.name = strategyText(json, "name");
    s.narrative = strategyText(json, "narrative");
    // A missing or null status arrives as none and becomes pending, like an unknown word.
    s.status = strategyStatusFromWire(strategyOptText(json, "status"));
    s.parentStrategyId = strategyOptText(json, "parentStrategyId");
    s.goalIds = strategyIds(json, "goalIds");
    s.subjectIds = strategyIds(json, "subjectIds");
    s.playbookIds = strategyIds(json, "playbookIds");
    s.expectedTimeToFirstSignalMin = strategyMinutes(json, "expectedTimeToFirstSignalMin");
    s.expectedTimeToOutcomeMin = strategyMinutes(json, "expectedTimeToOutcomeMin");
    s.reviewCronSchedule = strategyOptText(json, "reviewCronSchedule");
    s.proposedAt = strategyDate(json, "proposedAt");
    s.activatedAt = strategyDate(json, "activatedAt");
    s.lastReviewedAt = strategyDate(json, "lastReviewedAt");
    const QJsonValue hydrated = json.value(QStringLiteral("hydrated"));
    s.hydratedGoals = strategyReferences(hydrated, "goals");
    s.hydratedSubjects = strategyReferences(hydrated, "subjects");
    s.hydratedPlaybooks = strategyReferences(hydrated, "playbooks");
    return s;
}

ProposedSubject ProposedSubject::fromJson(const QJsonObject &json)
{
    // Positional as well: the order must stay name, kind, reason, as declared in the struct.
    return { strategyText(json, "name"), strategyText(json, "kind"), strategyText(json, "reason") };
}

CompetitionWarning CompetitionWarning::fromJson(const QJsonObject &json)
{
    return { strategyText(json, "strategyId"), strategyText(json, "reason") };
}
