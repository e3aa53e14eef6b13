/*
 * Reads reviews and their drafted replies from JSON and writes them back, using one field table
 * per record for both directions. Input first passes through withCamelKeys, so either key spelling
 * is accepted while the tables name only the camelCase one. Output goes through toOrderedJson, and
 * toJson converts that result. The state of a review is not stored but worked out from its
 * response text and draft on each call.
 */
#include "models/review.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QJsonValue>
#include <array>
#include <tuple>
#include <utility>

namespace {

// camelCase key and its snake_case twin, read when the first has no value.
constexpr std::array<std::pair<const char *, const char *>, 13> kReviewKeyTwins { {
    { "reviewId", "review_id" },
    { "vendorAccountId", "vendor_account_id" },
    { "subjectId", "subject_id" },
    { "subjectName", "subject_name" },
    { "authorName", "author_name" },
    { "vendorCreatedAt", "vendor_created_at" },
    { "vendorUpdatedAt", "vendor_updated_at" },
    { "vendorUrl", "vendor_url" },
    { "appVersion", "app_version" },
    { "responseText", "response_text" },
    { "pendingActionId", "pending_action_id" },
    { "draftReplyText", "draft_reply_text" },
    { "createdAt", "created_at" },
} };

// The object with each camelCase key that has no value filled from its twin,
// so one declaration per field reads both spellings.
QJsonObject withCamelKeys(QJsonObject json)
{
    // Reviews and drafts share this one list of twins. A new key of several words needs a pair
    // there as well as its table entry, or its snake_case spelling is ignored.
    for (const auto &[camel, snake] : kReviewKeyTwins) {
        const QString camelKey = QString::fromLatin1(camel);
        const QJsonValue current = json.value(camelKey);
        // An empty text counts as a value: with "subjectId": "" and "subject_id": "a" the result
        // stays empty.
        if (!current.isNull() && !current.isUndefined())
            continue;
        const QJsonValue twin = json.value(QLatin1String(snake));
        if (!twin.isNull() && !twin.isUndefined())
            json.insert(camelKey, twin);
    }
    // The parameter is a copy, so the caller's object keeps its original keys.
    return json;
}

// The text form parsed as an ISO-8601 date-time; none when it does not parse.
std::optional<QDateTime> reviewDate(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = record::convertedText(json, key);
    if (!text || text->isEmpty())
        return std::nullopt;
    return parseIso8601(*text);
}

// A JSON integer as it is; any other value's text form parsed as an integer
// (so 4.5, "x" and a number beyond the 64-bit range give 0).
std::optional<qint64> reviewRating(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (value.isNull() || value.isUndefined())
        return std::nullopt;
    bool ok = false;
    // Going through the text form lets the text "4" count as 4. The result is not clamped: 12
    // stays 12.
    const qint64 parsed = json::textForm(value).toLongLong(&ok);
    return ok ? parsed : 0;
}

// An empty object still gives a draft, which is enough for state() to report drafted; null, a list
// or a text gives none.
std::optional<ReviewDraft> reviewDraft(const QJsonObject &json, const QString &key)
{
    const QJsonValue value = json.value(key);
    if (!value.isObject())
        return std::nullopt;
    return ReviewDraft::fromJson(value.toObject());
}

// Dates carry two functions, reviewDate for reading and recordDateOrNull for writing. The order of
// the entries is the order of the keys in the output.
constexpr std::tuple kReviewDraftFields {
    record::field<record::convertedText>("pendingActionId", &ReviewDraft::pendingActionId),
    record::field<record::convertedText>("draftReplyText", &ReviewDraft::draftReplyText),
    record::field<record::convertedText>("status", &ReviewDraft::status),
    record::field<reviewDate, recordDateOrNull>("createdAt", &ReviewDraft::createdAt, record::Emit::unlessNull),
};

// The entries marked unlessNull are exactly the optional members of Review. The others are plain
// values that always have something to write, so a new optional member should carry the mark too.
constexpr std::tuple kReviewFields {
    record::field<record::convertedText>("reviewId", &Review::reviewId),
    record::field<record::convertedText>("provider", &Review::provider),
    record::field<record::convertedText>("vendorAccountId", &Review::vendorAccountId),
    record::field<record::convertedText>("subjectId", &Review::subjectId),
    record::field<record::convertedText>("subjectName", &Review::subjectName),
    record::field<reviewRating>("rating", &Review::rating),
    record::field<record::convertedText>("title", &Review::title, record::Emit::unlessNull),
    record::field<record::convertedText>("body", &Review::body),
    record::field<record::convertedText>("authorName", &Review::authorName, record::Emit::unlessNull),
    record::field<reviewDate, recordDateOrNull>("vendorCreatedAt", &Review::vendorCreatedAt, record::Emit::unlessNull),
    record::field<reviewDate, recordDateOrNull>("vendorUpdatedAt", &Review::vendorUpdatedAt, record::Emit::unlessNull),
    record::field<record::convertedText>("vendorUrl", &Review::vendorUrl, record::Emit::unlessNull),
    record::field<record::convertedText>("surface", &Review::surface, record::Emit::unlessNull),
    record::field<record::convertedText>("territory", &Review::territory, record::Emit::unlessNull),
    record::field<record::convertedText>("language", &Review::language),
    record::field<record::convertedText>("appVersion", &Review::appVersion, record::Emit::unlessNull),
    record::field<record::convertedText>("responseText", &Review::responseText, record::Emit::unlessNull),
    record::field<reviewDraft>("draft", &Review::draft, record::Emit::unlessNull),
};

} // namespace

// Fills the camelCase keys itself because the pass made for the enclosing review touches only that
// object's top level, not the keys inside "draft".
ReviewDraft ReviewDraft::fromJson(const QJsonObject &json)
{
    return record::read<ReviewDraft>(withCamelKeys(json), kReviewDraftFields);
}

OrderedJson ReviewDraft::toOrderedJson() const
{
    return record::write(*this, kReviewDraftFields);
}

QJsonObject ReviewDraft::toJson() const
{
    // QJsonObject keeps its keys sorted, so the table's order is lost here; callers that depend on
    // the order need toOrderedJson.
    return ordered_json::toQtObject(toOrderedJson());
}

// The spelling is not remembered: a review read from "review_id" is written back with "reviewId".
Review Review::fromJson(const QJsonObject &json)
{
    return record::read<Review>(withCamelKeys(json), kReviewFields);
}

OrderedJson Review::toOrderedJson() const
{
    return record::write(*this, kReviewFields);
}

QJsonObject Review::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

bool Review::hasVendorResponse() const
{
    // Trimming serves the test only; responseText keeps its blanks.
    return responseText && !responseText->trimmed().isEmpty();
}

// With the response "Thanks" and a draft the state is replied; with a response of two spaces and a
// draft it is drafted; with neither it is fresh.
Review::State Review::state() const
{
    if (hasVendorResponse())
        return State::replied;
    return draft ? State::drafted : State::fresh;
}
