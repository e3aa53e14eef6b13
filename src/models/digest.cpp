#include "models/digest.h"

#include "models/record_dates.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QStringList>
#include <nlohmann/json.hpp>

namespace {

constexpr qsizetype kDigestPreviewLength = 100;

OrderedJson digestText(const std::optional<QString> &text)
{
    return ordered_json::optText(text);
}

} // namespace

Digest Digest::fromJson(const QJsonObject &json)
{
    Digest digest;
    digest.id = json::string(json, QStringLiteral("id"));
    digest.userId = json::string(json, QStringLiteral("userId"));
    digest.digestType = json::string(json, QStringLiteral("digestType"), digest.digestType);
    digest.content = json::string(json, QStringLiteral("content"));
    digest.audioUrl = json::optString(json, QStringLiteral("audioUrl"));
    digest.summary = json::optString(json, QStringLiteral("summary"));
    digest.createdAt = json::optDateTime(json, QStringLiteral("createdAt")).value_or(QDateTime::currentDateTime());
    digest.updatedAt = json::optDateTime(json, QStringLiteral("updatedAt"));
    return digest;
}

OrderedJson Digest::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["id"] = ordered_json::text(id);
    out["userId"] = ordered_json::text(userId);
    out["digestType"] = ordered_json::text(digestType);
    out["content"] = ordered_json::text(content);
    out["audioUrl"] = digestText(audioUrl);
    out["summary"] = digestText(summary);
    out["createdAt"] = ordered_json::text(formatRecordDate(createdAt));
    out["updatedAt"] = updatedAt ? ordered_json::text(formatRecordDate(*updatedAt)) : OrderedJson(nullptr);
    return out;
}

bool Digest::hasAudio() const
{
    return audioUrl && !audioUrl->isEmpty();
}

QString Digest::timeOfDay() const
{
    const int hour = createdAt.time().hour();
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
    QString text = content;
    text.remove(kHeading);
    text.remove(QLatin1Char('*'));
    text.remove(QLatin1Char('`'));
    text.replace(kLink, QStringLiteral("\\1"));
    text.replace(kLineBreaks, QStringLiteral(" "));
    text = text.trimmed();
    if (text.size() <= kDigestPreviewLength)
        return text;
    qsizetype cut = kDigestPreviewLength;
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

DigestPagination DigestPagination::fromJson(const QJsonObject &json)
{
    DigestPagination pagination;
    pagination.page = json::integer(json, QStringLiteral("page"), 1);
    pagination.totalPages = json::integer(json, QStringLiteral("totalPages"), 1);
    (void)json::optInt(json, QStringLiteral("total"));
    (void)json::optInt(json, QStringLiteral("limit"));
    return pagination;
}

DigestListResponse DigestListResponse::fromJson(const QJsonObject &json)
{
    const QJsonValue data = json.value(QStringLiteral("data"));
    const QJsonObject source = data.isUndefined() || data.isNull() ? json : data.toObject();
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
    DigestListResponse response;
    const QString listKey = json::firstPresentKey(source, { "digests", "items" }).value_or(QString());
    if (!listKey.isEmpty()) {
        const QJsonValue list = source.value(listKey);
        if (!list.isArray())
            throw JsonShapeError(QStringLiteral("\"%1\" is not a list").arg(listKey));
        for (const QJsonValue &item : list.toArray()) {
            if (!item.isObject())
                throw JsonShapeError(QStringLiteral("a digest is not an object"));
            response.digests.append(Digest::fromJson(item.toObject()));
        }
    }
    response.pagination
        = DigestPagination::fromJson(json::optObject(source, QStringLiteral("pagination")).value_or(QJsonObject()));
    return response;
}
