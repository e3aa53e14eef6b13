#pragma once

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

namespace fake {
class FakeService;

// One campaign of the demo owner's ad accounts, as the stand-in keeps it.
struct AdsStandInCampaign
{
    QString platform; // "meta", "google", "linkedin"
    QString id;
    QString name;
    QString status; // the platform's word, "ACTIVE", "PAUSED", ...
    QString objective;
    int dailyImpressions = 0; // what a running day brings
    double clickRate = 0.0; // clicks per impression
    double costPerClick = 0.0;
    QString createdAt;
    std::optional<double> dailyBudget;
    std::optional<double> lifetimeBudget;
    QJsonObject schedule;
    QJsonObject dayparting;
    bool withRejection = false;
};

// What the ads routes answer from: three platforms' accounts with their
// campaigns, changed in place by the campaign edits, so a paused campaign
// reads paused on the next load and a deleted one is gone.
struct AdsStandIn
{
    QList<AdsStandInCampaign> campaigns;
    // The account that fails on every read of its platform (its rows are
    // left out and the reply carries its error), or none.
    QString failingPlatform;
    QDate today = QDate::currentDate();

    static std::shared_ptr<AdsStandIn> demo();
    AdsStandInCampaign *find(const QString &platform, const QString &id);
};

// POST "/ads-analytics/stats" and "/daily" (90 days at most), GET
// "/ads-management/adsets" and "/ads" and the campaign edits (PUT and DELETE
// "/ads-management/campaigns/:id", PUT "/ads-management/audiences/:id/
// dayparting") over the store. Tests fail any of them with FakeService::fault.
std::shared_ptr<AdsStandIn> installAdsRoutes(FakeService &service, std::shared_ptr<AdsStandIn> store = {});
} // namespace fake
