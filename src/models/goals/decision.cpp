/*
 * Turns decision records from JSON into structs and back with field tables, where a row names a
 * key, its reader, the member it fills and, where needed, its writer. Decision::fromJson and
 * toJson use nearly the same rows in the same order, and the actions inside have a table of their
 * own. The readers above the tables treat values that need more than a type check, such as scores,
 * orders and missing dates. The word functions further down translate status, priority and origin,
 * with a fallback for unknown words.
 */
#include "models/goals/decision.h"

#include "models/goals/planning_readers.h"
#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <tuple>

namespace {

// Each row pairs the wire word with the debug name. Origin has no WireEnum specialisation as
// status and priority do, so its toWire and debugName are written out below and pass this table
// themselves.
constexpr std::array kDecisionOriginWords { WireWord { DecisionOrigin::relevancePrompt, "RELEVANCE_PROMPT",
                                                "relevancePrompt" },
    WireWord { DecisionOrigin::zelvoAuthoring, "ZELVO_AUTHORING", "zelvoAuthoring" },
    WireWord { DecisionOrigin::manual, "MANUAL", "manual" },
    WireWord { DecisionOrigin::migration, "MIGRATION", "migration" } };

constexpr int kPreviewUnits = 80;

// Lengths count UTF-16 units without the dots: a text of 81 units comes back as 80 plus three
// dots, while one of exactly 80 is returned whole.
QString decisionPreview(const QString &text)
{
    if (text.size() <= kPreviewUnits)
        return text;
    // If a surrogate pair starts at index 79, cut drops to 79 and the whole pair goes. The index
    // is always inside the text because shorter texts have already returned.
    qsizetype cut = kPreviewUnits;
    // Never leave half of a surrogate pair before the ellipsis.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

// A number in the int range first, so a huge score or order cannot wrap.
int clampedTruncation(double value)
{
    // Casting a double outside int's range is undefined in C++, so the clamp has to come before
    // the cast, which then drops the fraction: 2.9 gives 2 and -2.9 gives -2.
    const double bounded = std::clamp(value, -2147483648.0, 2147483647.0);
    return static_cast<int>(bounded);
}

// Never throws: a number is truncated, a decimal text read as one, and
// anything else is the middle score.
int actionScore(const json::Member &member)
{
    // Stays for null, lists, objects and texts that are not whole numbers, such as "8.5".
    int score = 5;
    if (member.isDouble()) {
        score = clampedTruncation(member.toDouble());
    } else if (member.isString()) {
        // The bounds 0 and 11 make the value fit an int and, lying just outside 1 to 10, leave the
        // result to the last clamp: "99" becomes 11, then 10; "-3" becomes 0, then 1.
        if (const std::optional<qint64> parsed = planning::decimalInteger(member.toString()))
            score = static_cast<int>(std::clamp<qint64>(*parsed, 0, 11));
    }
    return std::clamp(score, 1, 10);
}

// Only a number counts: a numeric text is not an order.
std::optional<int> actionOrder(const json::Member &member)
{
    return member.isDouble() ? std::optional<int>(clampedTruncation(member.toDouble())) : std::nullopt;
}

std::optional<QString> trimmedText(const QString &text)
{
    return text.trimmed();
}

// The actions in their order, ties in reply order. A value that is no list
// reads as none and elements that are no objects are skipped.
std::optional<QList<DecisionAction>> sortedActions(const json::Member &member)
{
    std::optional<QList<DecisionAction>> actions = record::objectRecords<DecisionAction>(member);
    if (actions) {
        // Stability keeps ties in place: orders 2, 1, 2 come out as 1, then the two 2s as they
        // arrived.
        std::stable_sort(actions->begin(), actions->end(),
            [](const DecisionAction &a, const DecisionAction &b) { return a.sortOrder < b.sortOrder; });
    }
    return actions;
}

template<typename Word> OrderedJson wireWord(Word word)
{
    return ordered_json::text(toWire(word));
}

// A decision sent without a date is dated when it is read.
QDateTime stampOrNow(const json::Member &member)
{
    // createdAt and updatedAt each read the clock for themselves, so two reads of the same
    // dateless record need not compare equal.
    return json::member::optDateTime(member).value_or(QDateTime::currentDateTime());
}

OrderedJson writeStamp(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

using record::Emit;
// One table serves both reading and writing, so a row added here changes both directions.
constexpr std::tuple kActionFields {
    record::field<json::optString>("id", &DecisionAction::id, Emit::unlessNull),
    record::field<record::parsedText<trimmedText>>("prose", &DecisionAction::prose),
    record::field<actionScore>("relevanceScore", &DecisionAction::relevanceScore),
    record::field<actionOrder>("sortOrder", &DecisionAction::sortOrder),
};

// The decision's own relevance score is read between its priority and its
// trigger count but never written back, so the keys around it stand apart.
constexpr std::tuple kDecisionLeadFields {
    record::field<json::optString>("id", &Decision::id),
    record::field<json::optString>("userId", &Decision::userId),
    record::field<json::optString>("condition", &Decision::condition),
    record::field<json::optString>("action", &Decision::action),
    record::field<json::optString>("description", &Decision::description),
    record::field<record::wordField<decisionStatusFromString>, wireWord<DecisionStatus>>("status", &Decision::status),
    record::field<record::wordField<decisionPriorityFromString>, wireWord<DecisionPriority>>(
        "priority", &Decision::priority),
};
constexpr std::tuple kDecisionScoreField {
    record::field<json::optInt>("relevanceScore", &Decision::relevanceScore),
};
constexpr std::tuple kDecisionTrailFields {
    record::field<json::optInt>("triggerCount", &Decision::triggerCount),
    record::field<json::optDateTime, recordDateOrNull>("lastTriggeredAt", &Decision::lastTriggeredAt),
    record::field<stampOrNow, writeStamp>("createdAt", &Decision::createdAt),
    record::field<stampOrNow, writeStamp>("updatedAt", &Decision::updatedAt),
    record::field<json::optDateTime, recordDateOrNull>("deletedAt", &Decision::deletedAt),
    record::field<sortedActions>("actions", &Decision::actions),
    record::field<record::wordField<decisionOriginFromString>, wireWord<DecisionOrigin>>("origin", &Decision::origin),
    record::field<json::optStringList>("boundTo", &Decision::boundTo),
};
constexpr auto kDecisionReadFields = std::tuple_cat(kDecisionLeadFields, kDecisionScoreField, kDecisionTrailFields);
// Leaves out the score row, so a decision with score 9 that is written and read back no longer has
// the 9.
constexpr auto kDecisionWrittenFields = std::tuple_cat(kDecisionLeadFields, kDecisionTrailFields);

} // namespace

DecisionStatus decisionStatusFromString(const std::optional<QString> &word)
{
    return wire::valueOfUpper(WireEnum<DecisionStatus>::words, word).value_or(DecisionStatus::ACTIVE);
}

DecisionPriority decisionPriorityFromString(const std::optional<QString> &word)
{
    // URGENT is not in the word table and would otherwise end as MEDIUM. The word itself is not
    // kept: "urgent" is written back as CRITICAL.
    if (word && word->toUpper() == QLatin1String("URGENT"))
        return DecisionPriority::CRITICAL;
    return wire::valueOfUpper(WireEnum<DecisionPriority>::words, word).value_or(DecisionPriority::MEDIUM);
}

DecisionOrigin decisionOriginFromString(const std::optional<QString> &word)
{
    return wire::valueOfUpper(kDecisionOriginWords, word).value_or(DecisionOrigin::manual);
}

QString toWire(DecisionOrigin origin)
{
    return wire::wordOf(kDecisionOriginWords, origin);
}

QString debugName(DecisionOrigin origin)
{
    return wire::debugName("DecisionOrigin", kDecisionOriginWords, origin);
}

DecisionAction DecisionAction::fromJson(const QJsonObject &json)
{
    return record::read<DecisionAction>(json, kActionFields);
}

OrderedJson DecisionAction::toJson() const
{
    return record::write(*this, kActionFields);
}

Decision Decision::fromJson(const QJsonObject &json)
{
    return record::read<Decision>(json, kDecisionReadFields);
}

OrderedJson Decision::toJson() const
{
    return record::write(*this, kDecisionWrittenFields);
}

Decision Decision::copyWith(QList<DecisionAction> newActions) const
{
    Decision copy = *this;
    // The list is taken as given, without sorting, so the caller must pass it in sortOrder.
    // Everything else, updatedAt included, stays as it was.
    copy.actions = std::move(newActions);
    return copy;
}

QString Decision::conditionPreview() const
{
    return decisionPreview(condition);
}

QString Decision::actionPreview() const
{
    return decisionPreview(action);
}
