/*
 * Reads and writes digests, reads the paged reply that lists them, and forms the short texts shown
 * for one. A reply is unwrapped first, then each list item goes through Digest::fromJson and the
 * page numbers through DigestPagination::fromJson. An error in any of them ends the whole read, so
 * the caller gets a full page or an exception. The display methods work from the stored members
 * and change nothing.
 */
#include "models/digest.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

// Counted in UTF-16 units, as QString does, and without the dots added after a cut.
constexpr qsizetype kDigestPreviewLength = 100;

// A digest sent without a date is dated when it is read.
QDateTime digestCreatedAt(const QJsonObject &json, const QString &key)
{
    // Only an absent date is replaced by the current time; a malformed one throws before value_or
    // is reached. Reading the same undated JSON twice therefore gives two digests that can compare
    // unequal.
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

OrderedJson writeDigestDate(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

// Writes an explicit null for a missing date, so the key stays in the output.
OrderedJson writeOptionalDigestDate(const std::optional<QDateTime> &time)
{
    return time ? writeDigestDate(*time) : OrderedJson(nullptr);
}

constexpr std::tuple kDigestFields {
    record::field<json::optString>("id", &Digest::id),
    record::field<json::optString>("userId", &Digest::userId),
    record::field<json::optString>("digestType", &Digest::digestType),
    record::field<json::optString>("content", &Digest::content),
    record::field<json::optString>("audioUrl", &Digest::audioUrl),
    record::field<json::optString>("summary", &Digest::summary),
    record::field<digestCreatedAt, writeDigestDate>("createdAt", &Digest::createdAt),
    record::field<json::optDateTime, writeOptionalDigestDate>("updatedAt", &Digest::updatedAt),
};

} // namespace

Digest Digest::fromJson(const QJsonObject &json)
{
    return record::read<Digest>(json, kDigestFields);
}

OrderedJson Digest::toJson() const
{
    return record::write(*this, kDigestFields);
}

bool Digest::hasAudio() const
{
    // An empty address counts as no audio, just like an absent one.
    return audioUrl && !audioUrl->isEmpty();
}

QString Digest::timeOfDay() const
{
    const int hour = createdAt.time().hour();
    // Maps the 24-hour clock to 12 hours: 0 becomes 12, 1 to 12 stay, and 13 becomes 1. So 00:05
    // reads "12:05 AM", 12:30 "12:30 PM" and 13:07 "1:07 PM".
    const int shown = hour == 0 ? 12 : (hour > 12 ? hour - 12 : hour);
    return QStringLiteral("%1:%2 %3")
        .arg(shown)
        .arg(createdAt.time().minute(), 2, 10, QLatin1Char('0'))
        .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString Digest::formattedDate(const QDate &today) const
{
    static const QStringList kMonths { QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"),
        QStringLiteral("Apr"), QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"),
        QStringLiteral("Aug"), QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"),
        QStringLiteral("Dec") };
    const QDate day = createdAt.date();
    if (day == today)
        return QStringLiteral("Today");
    // Calendar days, not "midnight minus 24 hours", which misses on a
    // daylight-saving change.
    if (day == today.addDays(-1))
        return QStringLiteral("Yesterday");
    // Months count from 1 and the list from 0. An invalid date has month 0, and value(-1) then
    // gives an empty string where indexing would go out of bounds.
    return kMonths.value(day.month() - 1) + QLatin1Char(' ') + QString::number(day.day());
}

QString Digest::contentPreview() const
{
    if (content.isEmpty())
        return {};
    static const QRegularExpression kHeading(QStringLiteral("#{1,6}\\s"));
    static const QRegularExpression kLink(QStringLiteral("\\[([^\\]]+)\\]\\(([^)]+)\\)"));
    // Carriage returns fold with the line feeds, so CRLF text leaves no "\r".
    static const QRegularExpression kLineBreaks(QStringLiteral("[\\r\\n]+"));
    // Works on a copy, and strips the markup before measuring so that the limit applies to the
    // text the reader sees.
    QString text = content;
    text.remove(kHeading);
    text.remove(QLatin1Char('*'));
    text.remove(QLatin1Char('`'));
    // Keeps a link's label and drops its target: "[Plan](plan.md)" becomes "Plan".
    text.replace(kLink, QStringLiteral("\\1"));
    text.replace(kLineBreaks, QStringLiteral(" "));
    // Trimming follows the folding because line breaks at either end have just become spaces.
    text = text.trimmed();
    if (text.size() <= kDigestPreviewLength)
        return text;
    qsizetype cut = kDigestPreviewLength;
    // If the 100th unit is the first half of a surrogate pair, the cut moves back to 99 so the
    // pair is dropped whole. With the dots the result is at most 103 units long.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

DigestPagination DigestPagination::fromJson(const QJsonObject &json)
{
    DigestPagination pagination;
    // A missing number counts as 1, so an empty object reads as page 1 of 1.
    pagination.page = json::integer(json, QStringLiteral("page"), 1);
    pagination.totalPages = json::integer(json, QStringLiteral("totalPages"), 1);
    (void)json::optInt(json, QStringLiteral("total"));
    (void)json::optInt(json, QStringLiteral("limit"));
    return pagination;
}

DigestListResponse DigestListResponse::fromJson(const QJsonObject &json)
{
    const QJsonValue data = json.value(QStringLiteral("data"));
    // Without "data", or with it null, the reply itself is taken as the page. For any other type
    // toObject() gives an empty object, which the next check rejects before it can pass for an
    // empty page.
    const QJsonObject source = data.isUndefined() || data.isNull() ? json : data.toObject();
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
    DigestListResponse response;
    // With neither key present the list stays empty, which is not an error; a present key that
    // holds something other than a list is one.
    const QString listKey = json::firstPresentKey(source, { "digests", "items" }).value_or(QString());
    if (!listKey.isEmpty()) {
        const QJsonValue list = source.value(listKey);
        if (!list.isArray())
            throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(listKey));
        for (const QJsonValue &item : list.toArray()) {
            // One bad item rejects the whole page instead of being skipped, so the list never
            // silently comes up short.
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("a digest is not an object"));
            response.digests.append(Digest::fromJson(item.toObject()));
        }
    }
    // Looked up beside the list, inside "data" when that is used. A reply without it gets the
    // defaults.
    response.pagination
        = DigestPagination::fromJson(json::optObject(source, QStringLiteral("pagination")).value_or(QJsonObject()));
    return response;
}
