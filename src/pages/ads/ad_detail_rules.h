#pragma once

#include "models/analytics/ads_analytics.h"
#include "view_models/ads_view_model.h"

#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// What the campaign page decides without widgets.
namespace addetail {

// The sentence under "What I am seeing".
QString describe(const AdCampaignMetrics &campaign, AdsPlatform platform);
// The tiles of "The numbers", in order: label and value.
QList<QPair<QString, QString>> numbers(const AdMetrics &metrics);
// "outcome traffic" for OUTCOME_TRAFFIC.
QString objectiveText(const QString &objective);
// "$25/day", "$500 total" (compact money), or none.
std::optional<QString> budgetLabel(const AdSet &adSet);

// One platform's impressions per day, dates in text order.
struct TrendPoint
{
    QString date;
    qint64 impressions = 0;
};
QList<TrendPoint> dailyTrend(const QList<AdDailyMetric> &rows, const QString &platform);
// The bottom axis: a label every step points; "05/01" for "2024-05-01".
int labelStep(int count);
QString dateLabel(const QString &date);

// What the rows say while nothing is cached for them.
QString audiencesEmpty(AdsPlatform platform);
QString errorsHeading(int count);

} // namespace addetail
