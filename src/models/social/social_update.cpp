/*
 * Turns one feed item's JSON into a SocialUpdate and back. Reading takes the texts from the first
 * key found among the alternatives, fills gaps in the id, date and content type, and puts every
 * key outside the field set into extras. Writing lays down the fields in a fixed order and then
 * the extras over them, so a key held in both ends up with its extras value.
 */
#include "models/social/social_update.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QJsonValue>
#include <QSet>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>

// Hand-written rather than declared with the record field table: most fields
// try a list of alternative keys, and the leftover keys go to extras.

namespace {

// The keys whose value goes only into a field; every other key is kept in
// extras too (the alternatives "_id", "content", "createdAt", "type",
// "platform", ... land in both).
const QSet<QString> &socialUpdateFieldKeys()
{
    // A key left out of this set comes back through extras and replaces the field's own value on
    // writing. A listed alternative such as "image_url" is not kept under its own name: its text
    // moves to imageUrl.
    static const QSet<QString> keys { QStringLiteral("url"), QStringLiteral("title"), QStringLiteral("story"),
        QStringLiteral("publishedAt"), QStringLiteral("published_at"), QStringLiteral("isFresh"),
        QStringLiteral("contentType"), QStringLiteral("processingStatus"), QStringLiteral("relevanceScore"),
        QStringLiteral("relevanceReason"), QStringLiteral("source"), QStringLiteral("category"),
        QStringLiteral("engagement"), QStringLiteral("imageUrl"), QStringLiteral("image_url"), QStringLiteral("image"),
        QStringLiteral("media_url") };
    return keys;
}

// The first key found decides alone: the later ones are not tried, even if its text is empty. None
// means that no key was found, so callers can tell a missing value from an empty one.
std::optional<QString> updateText(const QJsonObject &json, std::initializer_list<const char *> keys)
{
    const std::optional<QString> key = json::firstPresentKey(json, keys);
    return key ? std::optional<QString>(json::textForm(json.value(*key))) : std::nullopt;
}

QString generatedUpdateId()
{
    static std::atomic<qint64> last { 0 };
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    qint64 previous = last.load();
    qint64 next = 0;
    // A failed exchange reloads previous with what another thread stored, and next is worked out
    // again. With last at 1000 and the clock still at 1000, one caller gets 1001 and the next
    // 1002; a clock set back also keeps the ids rising. The counter lasts only as long as the
    // process.
    do {
        next = std::max(now, previous + 1);
    } while (!last.compare_exchange_weak(previous, next));
    return QString::number(next);
}

QDateTime publishedAtOf(const QJsonObject &json)
{
    // A bad first value does not fall through to the later keys.
    const std::optional<QString> text
        = updateText(json, { "publishedAt", "published_at", "createdAt", "created_at", "timestamp", "date" });
    const std::optional<QDateTime> parsed = text ? parseIso8601(*text) : std::nullopt;
    return parsed ? *parsed : QDateTime::currentDateTime();
}

std::optional<double> relevanceScoreOf(const QJsonObject &json)
{
    // Going through the text form lets a score sent as the string "0.8" be read like the number.
    const std::optional<QString> text = updateText(json, { "relevanceScore" });
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double score = text->toDouble(&ok);
    // "nan" and "inf" parse as doubles but are no score.
    return ok && std::isfinite(score) ? std::optional<double>(score) : std::nullopt;
}

} // namespace

SocialUpdate SocialUpdate::fromJson(const QJsonObject &json)
{
    SocialUpdate update;
    const std::optional<QString> id = updateText(json, { "id", "_id", "uuid" });
    update.id = id ? *id : generatedUpdateId();
    update.url = updateText(json, { "url" }).value_or(QString());
    update.title = updateText(json, { "title" }).value_or(QString());
    update.story = updateText(json, { "story", "content", "text" }).value_or(QString());
    update.publishedAt = publishedAtOf(json);
    // The string "true" and the number 1 do not equal a JSON true, and neither does a missing key,
    // so all of these leave the item not fresh.
    update.isFresh = json.value(QStringLiteral("isFresh")) == QJsonValue(true);
    // Only the first key found is mapped. If contentTypeFromWire gives nothing for the word in
    // "type", the result is TEXT, and "platform" is not tried.
    update.contentType = contentTypeFromWire(updateText(json, { "contentType", "type", "platform", "source" }))
                             .value_or(ContentType::TEXT);
    update.processingStatus = contentProcessingStatusFromWire(updateText(json, { "processingStatus" }));
    update.relevanceScore = relevanceScoreOf(json);
    update.relevanceReason = updateText(json, { "relevanceReason" });
    update.source = updateText(json, { "source" });
    update.category = updateText(json, { "category" });
    update.imageUrl = updateText(json, { "imageUrl", "image_url", "image", "media_url" });
    update.engagement = json::optObject(json, QStringLiteral("engagement"));
    QJsonObject extras;
    // The test is on the key's name, not on whether its value was used: with both "story" and
    // "content" sent, the story comes from the first and extras still keeps the second.
    for (auto it = json.begin(); it != json.end(); ++it) {
        if (!socialUpdateFieldKeys().contains(it.key()))
            extras.insert(it.key(), it.value());
    }
    if (!extras.isEmpty())
        update.extras = extras;
    return update;
}

OrderedJson SocialUpdate::toOrderedJson() const
{
    OrderedJson out = OrderedJson::object();
    // A generated id is written like a sent one, so reading the written form back finds "id" and
    // makes no new stamp.
    out["id"] = ordered_json::text(id);
    out["url"] = ordered_json::text(url);
    out["title"] = ordered_json::text(title);
    out["story"] = ordered_json::text(story);
    out["publishedAt"] = ordered_json::text(formatRecordDate(publishedAt));
    out["isFresh"] = isFresh;
    out["contentType"] = ordered_json::text(toWire(contentType));
    // A missing score keeps its key with null, while a missing processingStatus or engagement
    // leaves its key out.
    out["relevanceScore"] = relevanceScore ? OrderedJson(*relevanceScore) : OrderedJson(nullptr);
    out["relevanceReason"] = ordered_json::optText(relevanceReason);
    out["source"] = ordered_json::optText(source);
    out["category"] = ordered_json::optText(category);
    if (processingStatus)
        out["processingStatus"] = ordered_json::text(toWire(*processingStatus));
    ordered_json::putText(out, "imageUrl", imageUrl);
    if (engagement)
        out["engagement"] = ordered_json::fromQt(*engagement);
    // A kept key equal to a written one replaces its value in place: a
    // numeric "id" is written back as that number.
    if (extras) {
        for (auto it = extras->begin(); it != extras->end(); ++it)
            out[it.key().toStdString()] = ordered_json::fromQt(it.value());
    }
    return out;
}

// QJsonObject sorts its keys, so the order set by toOrderedJson is lost here; use that method
// where the order matters.
QJsonObject SocialUpdate::toJson() const
{
    return ordered_json::toQtObject(toOrderedJson());
}

QString SocialUpdate::platform() const
{
    return toWire(contentType);
}

QString SocialUpdate::formattedDate() const
{
    static constexpr std::array<const char *, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug",
        "Sep", "Oct", "Nov", "Dec" };
    const QDate date = publishedAt.date();
    const QTime time = publishedAt.time();
    // Numbers are padded to two digits, so 5 becomes "05". March is month 3 and takes index 2. An
    // invalid date has month 0, which the clamp raises to 1 to keep the index inside the array.
    return QStringLiteral("%1 %2 @ %3:%4")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(QLatin1String(kMonths[static_cast<size_t>(std::clamp(date.month(), 1, 12) - 1)]))
        .arg(time.hour(), 2, 10, QLatin1Char('0'))
        .arg(time.minute(), 2, 10, QLatin1Char('0'));
}
