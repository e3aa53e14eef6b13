/*
 * Turns platform records into the colours, words, axis figures and chart series shown for social
 * analytics, and into a snapshot of the same data. The functions keep no state and touch no
 * widgets, so a result depends on the arguments alone. chartSeries picks what is drawn, gridStep
 * and axisStep space the grid and the dates, and compactAxis and axisLabel word them.
 */
#include "pages/ads/social_rules.h"

#include <QJsonArray>
#include <QLocale>
#include <cmath>

namespace socialrules {

QRgb platformColor(const QString &platform)
{
    // Lower case first, so "LinkedIn" and "linkedin" get the same colour; the values are
    // 0xAARRGGBB with full alpha.
    const QString word = platform.toLower();
    if (word == QLatin1String("twitter"))
        return 0xFF1DA1F2;
    if (word == QLatin1String("facebook"))
        return 0xFF4267B2;
    if (word == QLatin1String("instagram"))
        return 0xFFE1306C;
    if (word == QLatin1String("linkedin") || word == QLatin1String("linkedincommunity"))
        return 0xFF0077B5;
    if (word == QLatin1String("youtube"))
        return 0xFFFF0000;
    if (word == QLatin1String("meta"))
        return 0xFF1877F2;
    if (word == QLatin1String("google"))
        return 0xFF34A853;
    if (word == QLatin1String("snapchat"))
        return 0xFFFFFC00;
    return 0xFF3D4A94;
}

QString glyphWord(const QString &platform)
{
    QString word = platform.toLower();
    if (word == QLatin1String("meta"))
        return QStringLiteral("facebook");
    if (word == QLatin1String("linkedincommunity"))
        return QStringLiteral("linkedin");
    return word;
}

QString capitalized(const QString &word)
{
    return word.isEmpty() ? word : word.left(1).toUpper() + word.mid(1);
}

QString averageEngagement(double rate)
{
    // A rate of 3 comes out as "3" and gains ".0", giving "3.0%"; 3.25 keeps both its decimals.
    QString text = QString::number(rate, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(u'.') && !text.contains(u'e'))
        text += QStringLiteral(".0");
    return text + u'%';
}

QString accountEngagement(double rate)
{
    return QString::number(rate, 'f', 1) + u'%';
}

QString compactAxis(qint64 value)
{
    // From a million up the value is rounded to whole millions, so 1,499,999 gives "1M"; values
    // under 1,000, negative ones included, are written in full.
    if (value >= 1000000)
        return QString::number(std::llround(double(value) / 1e6)) + u'M';
    if (value < 1000)
        return QString::number(value);
    return QString::number(std::llround(double(value) / 1e3)) + u'K';
}

double gridStep(qint64 largest)
{
    // Four steps of this size reach the largest count: 10 gives ceil(2.5) = 3, and 4 × 3 = 12.
    // Zero gets 1.0 so that the step is not 0.
    return largest == 0 ? 1.0 : std::ceil(double(largest) / 4.0);
}

QList<PlatformMetricData> chartSeries(const QList<PlatformMetricData> &platforms)
{
    QList<PlatformMetricData> kept;
    for (const PlatformMetricData &platform : platforms) {
        if (platform.followerHistory.size() >= 2)
            kept.append(platform);
    }
    // Equal follower counts keep their incoming order. Sorting comes before the cut, so the eight
    // kept are the largest.
    std::stable_sort(kept.begin(), kept.end(),
        [](const PlatformMetricData &a, const PlatformMetricData &b) { return a.followers > b.followers; });
    return kept.mid(0, 8);
}

int axisStep(int count)
{
    // Rounds count / 5 up, which keeps the labels to five: 30 dates give 34 / 5 = 6, so labels at
    // 0, 6, 12, 18 and 24.
    return count <= 5 ? 1 : (count + 4) / 5;
}

QString axisLabel(const QDateTime &date, int count)
{
    return QLocale(QLocale::English)
        .toString(date.date(), count <= 60 ? QStringLiteral("MMM d") : QStringLiteral("MMM"));
}

ScreenSnapshot snapshot(SocialRange range, const std::optional<SocialMediaSummary> &summary,
    const QList<PlatformMetricData> &platforms, const QDateTime &capturedAt)
{
    QJsonObject envelope { { "timeRange", socialrange::label(range) } };
    // Without a summary the total keys are left out rather than written as zero; the platforms
    // array is still written, empty if there are none.
    if (summary) {
        envelope.insert("totalFollowers", double(summary->totalFollowers));
        envelope.insert("avgEngagementRate", summary->avgEngagementRate);
        envelope.insert("totalPosts", double(summary->totalPosts));
        envelope.insert("totalImpressions", double(summary->totalImpressions));
    }
    QJsonArray rows;
    for (const PlatformMetricData &platform : platforms) {
        rows.append(QJsonObject { { "platform", platform.platform }, { "account", platform.displayName() },
            { "followers", double(platform.followers) }, { "posts", double(platform.posts) },
            { "impressions", double(platform.impressions) }, { "engagementRate", platform.engagementRate } });
    }
    envelope.insert("platforms", rows);
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("analytics.social");
    module.title = QStringLiteral("SM analytics");
    module.itemCount = platforms.size();
    if (summary)
        module.summary = QString::number(summary->totalFollowers) + QStringLiteral(" followers, ")
            + QString::number(summary->totalPosts) + QStringLiteral(" posts");
    module.envelope = envelope;
    ScreenSnapshot shot;
    shot.source = QStringLiteral("analytics.social");
    shot.capturedAt = capturedAt.toUTC().toString(Qt::ISODate);
    shot.modules = { module };
    return shot;
}

} // namespace socialrules
