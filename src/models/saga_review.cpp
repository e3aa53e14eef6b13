/*
 * Reads the review page of a saga from JSON, top down from the response through its sections to
 * their rows, media and flags. A record that lacks a required text gives none, and sagaRecordsAt
 * then leaves out that one element and keeps its neighbours. The saga itself is the exception,
 * since without it the whole response is none. Optional blocks such as page, header and target
 * fall back to defaults instead. Several keys are read and their results dropped, because the
 * records have no use for them beyond the reading itself.
 */
#include "models/saga_review.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"

#include <QJsonArray>
#include <QJsonValue>
#include <algorithm>

namespace {

using chat_payload::numberAsInteger;
using chat_payload::text;

// The fallback applies only when no integer can be read: a "limit" of 0 stays 0 and does not
// become 100.
qint64 wholeNumber(const QJsonObject &json, const char *key, qint64 fallback)
{
    return numberAsInteger(json, QLatin1String(key)).value_or(fallback);
}

// An empty object is a result here, distinct from none, which stands for a missing key, null, a
// list or a scalar.
std::optional<QJsonObject> objectAt(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

// The array's object elements that read as a record; other elements, and a
// value that is not an array, give nothing.
template<typename T, typename Read> QList<T> sagaRecordsAt(const QJsonObject &json, const char *key, Read read)
{
    QList<T> out;
    // toArray gives an empty array for any other type, so a missing key ends the loop at once.
    for (const QJsonValue &item : json.value(QLatin1String(key)).toArray()) {
        if (!item.isObject())
            continue;
        // Order is kept but positions are not: from three elements with a null in the middle come
        // two records, the third now at index 1.
        if (std::optional<T> record = read(item.toObject()))
            out.append(std::move(*record));
    }
    return out;
}

// A check is kept when it names either a code or a message: one that names
// only its code still holds the row back from release.
std::optional<SagaReviewFlag> sagaFlag(const QJsonObject &json)
{
    const std::optional<QString> code = text(json, QStringLiteral("code"));
    const std::optional<QString> message = text(json, QStringLiteral("message"));
    numberAsInteger(json, QStringLiteral("itemIndex"));
    const QJsonValue routing = json.value(QStringLiteral("routing"));
    // Routing comes either as an object with its own texts or as a plain text. Both forms are
    // read, and neither is kept in the flag.
    if (routing.isObject()) {
        text(routing.toObject(), QStringLiteral("route"));
        text(routing.toObject(), QStringLiteral("reason"));
    } else {
        text(json, QStringLiteral("routing"));
    }
    if (!code && !message)
        return std::nullopt;
    // The message wins when both are present; a check with only the code "TOO_LONG" shows that
    // code. The test above ensures that one of the two is set.
    return SagaReviewFlag { message ? *message : *code };
}

} // namespace

SagaReviewPage SagaReviewPage::fromJson(const std::optional<QJsonObject> &json)
{
    if (!json)
        return {};
    // The values are matched to the members by position, and all have the same type, so swapping
    // two would compile unnoticed. These fallbacks cover an existing block with missing keys; a
    // missing block gets the struct's own defaults.
    return { wholeNumber(*json, "offset", 0), wholeNumber(*json, "limit", 100), wholeNumber(*json, "total", 0) };
}

SagaReviewCounts SagaReviewCounts::fromJson(const std::optional<QJsonObject> &json)
{
    if (!json)
        return {};
    return { wholeNumber(*json, "flagged", 0), wholeNumber(*json, "released", 0), wholeNumber(*json, "completed", 0),
        wholeNumber(*json, "failed", 0) };
}

// The id is required but not stored: a saga without one is refused even though its other values
// could be read.
std::optional<SagaReviewSaga> SagaReviewSaga::fromJson(const QJsonObject &json)
{
    const std::optional<QString> id = text(json, QStringLiteral("id"));
    const std::optional<QString> status = text(json, QStringLiteral("status"));
    if (!id || !status)
        return std::nullopt;
    SagaReviewSaga saga;
    saga.status = *status;
    saga.totalPosts = wholeNumber(json, "totalPosts", 0);
    saga.releasedCount = wholeNumber(json, "releasedCount", 0);
    chat_payload::checkOnly(json, QStringLiteral("reviewRequired"), chat_payload::Kind::boolean);
    numberAsInteger(json, QStringLiteral("canaryCount"));
    // The counts are read and dropped here; the saga takes its released number from
    // "releasedCount" beside them.
    SagaReviewCounts::fromJson(objectAt(json, "counts"));
    return saga;
}

bool SagaReviewSaga::isFinished() const
{
    // The status is kept as sent and compared exactly, so "completed" in lower case does not count
    // as finished.
    return status == QLatin1String("COMPLETED") || status == QLatin1String("ABANDONED");
}

SagaReviewHeader SagaReviewHeader::fromJson(const std::optional<QJsonObject> &json)
{
    if (!json)
        return {};
    // The flow and brief are passed on as raw objects, with nothing inside them looked at.
    return { text(*json, QStringLiteral("script")), objectAt(*json, "flow"), objectAt(*json, "brief") };
}

// Gives a target in every case: without a name the member keeps its default, so a row is not lost
// for lack of one.
SagaReviewTarget SagaReviewTarget::fromJson(const std::optional<QJsonObject> &json)
{
    SagaReviewTarget target;
    if (!json)
        return target;
    if (const std::optional<QString> name = text(*json, QStringLiteral("name")))
        target.name = *name;
    target.handle = text(*json, QStringLiteral("handle"));
    target.phone = text(*json, QStringLiteral("phone"));
    return target;
}

std::optional<SagaReviewRow> SagaReviewRow::fromJson(const QJsonObject &json)
{
    const std::optional<QString> postId = text(json, QStringLiteral("postId"));
    if (!postId)
        return std::nullopt;
    SagaReviewRow row;
    row.postId = *postId;
    row.target = SagaReviewTarget::fromJson(objectAt(json, "target"));
    // Missing variables or content become empty objects, whereas the result below stays optional,
    // so a row without a result can be told from one with an empty result.
    row.variables = objectAt(json, "variables").value_or(QJsonObject());
    row.content = objectAt(json, "content").value_or(QJsonObject());
    row.media = sagaRecordsAt<SagaReviewMediaItem>(json, "media", &SagaReviewMediaItem::fromJson);
    row.flags = sagaRecordsAt<SagaReviewFlag>(json, "flags", &sagaFlag);
    // A row without a status counts as pending, while a saga without one is refused.
    row.status = text(json, QStringLiteral("status"), QStringLiteral("PENDING"));
    row.result = objectAt(json, "result");
    return row;
}

// The mode is required but not kept. A section lacking it is dropped with all its rows; one with
// no rows is kept.
std::optional<SagaReviewSection> SagaReviewSection::fromJson(const QJsonObject &json)
{
    const std::optional<QString> channel = text(json, QStringLiteral("channel"));
    const std::optional<QString> mode = text(json, QStringLiteral("mode"));
    if (!channel || !mode)
        return std::nullopt;
    SagaReviewSection section;
    section.channel = *channel;
    section.header = SagaReviewHeader::fromJson(objectAt(json, "header"));
    section.rows = sagaRecordsAt<SagaReviewRow>(json, "rows", &SagaReviewRow::fromJson);
    return section;
}

// Counted afresh from the rows held, so rows left out while reading do not figure in it.
qint64 SagaReviewSection::flaggedCount() const
{
    return std::count_if(rows.begin(), rows.end(), [](const SagaReviewRow &row) { return row.isFlagged(); });
}

std::optional<SagaReviewResponse> SagaReviewResponse::fromJson(const QJsonObject &json)
{
    const std::optional<QJsonObject> sagaObject = objectAt(json, "saga");
    // A "saga" that is not an object and one without id or status end the same way, before any
    // section is read.
    const std::optional<SagaReviewSaga> saga = sagaObject ? SagaReviewSaga::fromJson(*sagaObject) : std::nullopt;
    if (!saga)
        return std::nullopt;
    SagaReviewResponse response;
    response.saga = *saga;
    response.sections = sagaRecordsAt<SagaReviewSection>(json, "sections", &SagaReviewSection::fromJson);
    response.page = SagaReviewPage::fromJson(objectAt(json, "page"));
    return response;
}
