#pragma once

#include "models/analytics/social_analytics.h"
#include "models/screen_snapshot.h"
#include "view_models/social_analytics_view_model.h"

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// What the social analytics page decides without widgets.
namespace socialrules {

// The colour of a platform word, whatever its case; indigo for others.
QRgb platformColor(const QString &platform);
// The word whose provider icon stands for the platform (meta draws
// facebook's, a LinkedIn community LinkedIn's).
QString glyphWord(const QString &platform);
QString capitalized(const QString &word);

// "3.5%", "0.0%": the shortest decimal form, always with a decimal.
QString averageEngagement(double rate);
// "3.5%": one decimal.
QString accountEngagement(double rate);
// The left axis: 1,499 → "1K", 1,500 → "2K", 999,999 → "1000K".
QString compactAxis(qint64 value);
// The horizontal grid step over the drawn series' largest count.
double gridStep(qint64 largest);

// The series drawn: accounts of two points or more, most followers first,
// eight at most.
QList<PlatformMetricData> chartSeries(const QList<PlatformMetricData> &platforms);
// A bottom label every step points, "MMM d" up to 60 dates, "MMM" beyond.
int axisStep(int count);
QString axisLabel(const QDateTime &date, int count);

// The snapshot handed to the assistant.
ScreenSnapshot snapshot(SocialRange range, const std::optional<SocialMediaSummary> &summary,
    const QList<PlatformMetricData> &platforms, const QDateTime &capturedAt);

} // namespace socialrules
