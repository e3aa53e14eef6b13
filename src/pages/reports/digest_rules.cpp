#include "pages/reports/digest_rules.h"

#include "utils/ordered_json_writer.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace digestrules {

QString briefTitle(const QString &digestType)
{
    if (digestType == QLatin1String("EARLY_MORNING"))
        return QStringLiteral("Early Morning Brief");
    if (digestType == QLatin1String("LATE_MORNING"))
        return QStringLiteral("Late Morning Brief");
    if (digestType == QLatin1String("AFTERNOON"))
        return QStringLiteral("Afternoon Brief");
    if (digestType == QLatin1String("EVENING"))
        return QStringLiteral("Evening Brief");
    return QStringLiteral("Daily Brief");
}

bool hasAudio(const Digest &digest)
{
    return digest.audioUrl && !digest.audioUrl->isEmpty();
}

QString formatDuration(qint64 milliseconds)
{
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

double sliderValue(qint64 positionMs, std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs < 1)
        return 0.0;
    return double(positionMs) / double(*durationMs);
}

qint64 seekTarget(double share, std::optional<qint64> durationMs)
{
    if (!durationMs || *durationMs < 1)
        return 0;
    return qint64(std::llround(share * double(*durationMs)));
}

QJsonObject serialize(const Digest &digest)
{
    QJsonObject map;
    map.insert(QStringLiteral("id"), digest.id);
    map.insert(QStringLiteral("digestType"), digest.digestType);
    map.insert(QStringLiteral("createdAt"), digest.createdAt.toString(Qt::ISODateWithMs));
    if (digest.summary && !digest.summary->trimmed().isEmpty())
        map.insert(QStringLiteral("summary"), *digest.summary);
    map.insert(QStringLiteral("hasAudio"), hasAudio(digest));
    return map;
}

Digest withAudio(const Digest &digest, const QString &audioUrl)
{
    QJsonObject json = ordered_json::toQtObject(digest.toJson());
    json.insert(QStringLiteral("audioUrl"), audioUrl);
    return Digest::fromJson(json);
}

QList<DayGroup> groupByDay(const QList<Digest> &digests, const QDate &today)
{
    QList<DayGroup> groups;
    for (const Digest &digest : digests) {
        const QString label = digest.formattedDate(today);
        auto found = std::find_if(
            groups.begin(), groups.end(), [&label](const DayGroup &group) { return group.label == label; });
        if (found == groups.end())
            groups.append({ label, { digest } });
        else
            found->digests.append(digest);
    }
    return groups;
}

} // namespace digestrules
