/*
 * Converts widget cache entries to and from JSON and decides how long they stay valid. Times are
 * carried as whole microseconds since the epoch, while QDateTime stops at milliseconds, so
 * formatCacheTime and parseCacheTime handle the last three digits themselves. toJson and fromJson
 * rely on that pair to bring cachedAt back exactly.
 */
#include "services/cache/cache_entry.h"

#include "utils/iso8601.h"
#include "utils/json_reader.h"

#include <QHash>
#include <QRegularExpression>

using namespace std::chrono;

CacheTime systemCacheTime()
{
    return time_point_cast<microseconds>(system_clock::now());
}

QString formatCacheTime(CacheTime time)
{
    const qint64 micros = time.time_since_epoch().count();
    qint64 millis = micros / 1000;
    qint64 rest = micros % 1000;
    // Division rounds toward zero, so times before 1970 leave a negative rest. For -1 microsecond,
    // millis 0 and rest -1 become -1 and 999, giving 23:59:59.999999 on the last day of 1969.
    if (rest < 0) {
        rest += 1000;
        --millis;
    }
    QString text = QDateTime::fromMSecsSinceEpoch(millis, Qt::UTC).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    // Padded to three digits: 1007 microseconds give ".001" and then "007".
    if (rest != 0)
        text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
    return text + QLatin1Char('Z');
}

std::optional<CacheTime> parseCacheTime(const QString &text)
{
    const std::optional<QDateTime> parsed = parseIso8601(text);
    if (!parsed)
        return std::nullopt;
    qint64 micros = parsed->toMSecsSinceEpoch() * 1000;
    // The shared parser stops at milliseconds; take the next three digits here.
    static const QRegularExpression fraction(QStringLiteral(R"(:\d{2}[.,](\d+))"));
    // Missing digits are filled with zeros and surplus ones cut: ".1234" adds 400 microseconds,
    // ".1234567" adds 456. The colon in the pattern ties the match to the seconds.
    if (const QRegularExpressionMatch m = fraction.match(text); m.hasMatch() && m.captured(1).size() > 3)
        micros += (m.captured(1).mid(3) + QStringLiteral("00")).left(3).toInt();
    return CacheTime(microseconds(micros));
}

bool CacheEntry::isExpiredAt(CacheTime now) const
{
    // Stored at 10:00:00 with 300 s, an entry is still valid at exactly 10:05:00 and expired one
    // microsecond later.
    return now > cachedAt + ttl;
}

QJsonObject CacheEntry::toJson() const
{
    // An update without a computation time is written as null, which reads
    // back as the storing time; an empty text would make the entry unreadable.
    const QJsonValue computed = !computedAt.isValid() ? QJsonValue(QJsonValue::Null)
        : computedAt.timeSpec() == Qt::UTC            ? QJsonValue(formatIso8601Utc(computedAt))
                                                      : QJsonValue(formatIso8601Local(computedAt));
    // Only whole minutes are kept. The values of ttlForModule all survive this, but 90 s would
    // read back as 60 s.
    return QJsonObject { { QStringLiteral("data"), data }, { QStringLiteral("cachedAt"), formatCacheTime(cachedAt) },
        { QStringLiteral("hash"), hash }, { QStringLiteral("computedAt"), computed },
        { QStringLiteral("ttlMinutes"), qint64(duration_cast<minutes>(ttl).count()) } };
}

CacheEntry CacheEntry::fromJson(const QJsonObject &json)
{
    CacheEntry entry;
    const std::optional<QJsonObject> data = json::optObject(json, QStringLiteral("data"));
    if (!data)
        throw JsonShapeError(QStringLiteral("cache entry without \"data\""));
    entry.data = *data;

    const std::optional<QString> cachedAtText = json::optString(json, QStringLiteral("cachedAt"));
    if (!cachedAtText)
        throw JsonShapeError(QStringLiteral("cache entry without \"cachedAt\""));
    const std::optional<CacheTime> cachedAt = parseCacheTime(*cachedAtText);
    if (!cachedAt)
        throw JsonShapeError(QStringLiteral("unparsable \"cachedAt\": %1").arg(*cachedAtText));
    entry.cachedAt = *cachedAt;

    // A missing hash is tolerated and becomes empty text.
    entry.hash = json::optString(json, QStringLiteral("hash")).value_or(QString());

    // Falls back to the storing time only when there is no text; text that does not parse throws
    // below.
    const QString computedText = json::optString(json, QStringLiteral("computedAt")).value_or(*cachedAtText);
    const std::optional<QDateTime> computedAt = parseIso8601(computedText);
    if (!computedAt)
        throw JsonShapeError(QStringLiteral("unparsable \"computedAt\": %1").arg(computedText));
    entry.computedAt = *computedAt;

    const std::optional<qint64> ttlMinutes = json::optInt(json, QStringLiteral("ttlMinutes"));
    if (!ttlMinutes)
        throw JsonShapeError(QStringLiteral("cache entry without \"ttlMinutes\""));
    entry.ttl = minutes(*ttlMinutes);
    return entry;
}

seconds CacheEntry::ttlForModule(const QString &moduleKey)
{
    static const QHash<QString, int> table {
        { QStringLiteral("tasks"), 300 },
        { QStringLiteral("supporters"), 300 },
        { QStringLiteral("conversations"), 300 },
        { QStringLiteral("team"), 600 },
        { QStringLiteral("calendar"), 600 },
        { QStringLiteral("documents"), 600 },
        { QStringLiteral("analytics"), 900 },
        { QStringLiteral("digest"), 1800 },
    };
    // An unlisted key gets 600 s; so does "Tasks", as only "tasks" matches the 300 s row.
    return seconds(table.value(moduleKey, 600));
}
