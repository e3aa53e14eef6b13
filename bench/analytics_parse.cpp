// Reading a large ads statistics reply as the analytics service does: the
// bytes to a JSON document alone, against the bytes to a document and then
// to the accounts' records, in interleaved rounds so both see the same
// machine. Prints the whole read as a multiple of the JSON parse (goal at
// most 2), beside the parse with only a walk of the document copying its
// texts out (the floor of any reader of Qt's document), and fails when the records did not all come out with their
// numbers (campaign count and impression sum).
#include "bench_support.h"
#include "json_walk.h"
#include "models/analytics/ads_analytics.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kAccounts = 20;
constexpr int kCampaignsPerAccount = 250;

const char *const kStatuses[] = { "ACTIVE", "PAUSED", "META_WITH_ISSUES", "IN_REVIEW", "META_ADSET_PAUSED" };

QJsonObject metricsJson(qint64 impressions, int seed)
{
    // Numbers arrive as numbers and as numeric text, as the platforms send them.
    return QJsonObject { { "impressions", impressions }, { "clicks", QString::number(impressions / 37) },
        { "spend", double(impressions) * 0.0125 }, { "ctr", "2.70" }, { "cpc", 0.46 }, { "cpm", 12.5 },
        { "reach", impressions * 7 / 10 }, { "conversions", seed % 13 }, { "currency", "EUR" }, { "frequency", 1.4 } };
}

// The reply and the impressions it holds in all.
QByteArray statsReply(qint64 &impressionSum)
{
    impressionSum = 0;
    QJsonArray accounts;
    for (int a = 0; a < kAccounts; ++a) {
        QJsonArray campaigns;
        for (int c = 0; c < kCampaignsPerAccount; ++c) {
            const qint64 impressions = 1000 + (a * 7919 + c * 104729) % 50000;
            impressionSum += impressions;
            QJsonObject campaign { { "id", QStringLiteral("cmp-%1-%2").arg(a).arg(c) },
                { "name", QStringLiteral("Spring menu launch, audience %1").arg(c) }, { "status", kStatuses[c % 5] },
                { "objective", "OUTCOME_TRAFFIC" }, { "adAccountId", QStringLiteral("act-%1").arg(a) },
                { "adAccountName", "Harbour Kitchen" }, { "createdAt", "2026-03-02T10:00:00Z" },
                { "metrics", metricsJson(impressions, c) } };
            if (c % 5 == 2)
                campaign.insert("rejection",
                    QJsonObject { { "platformReason", "Ad creative violates policy 4.2." },
                        { "plainEnglish", "The photo shows drinks; the audience needs an age limit." },
                        { "suggestedAction", "Set the audience to 18+." } });
            campaigns.append(campaign);
        }
        accounts.append(QJsonObject { { "adAccountId", QStringLiteral("act-%1").arg(a) },
            { "displayName", "Harbour Kitchen" }, { "platform", "meta" }, { "totalStats", metricsJson(123456, a) },
            { "campaigns", campaigns }, { "accountLocked", false } });
    }
    return QJsonDocument(QJsonObject { { "success", true }, { "data", accounts } }).toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;
    qint64 expectedImpressions = 0;
    const QByteArray bytes = statsReply(expectedImpressions);

    std::vector<double> parseMs;
    std::vector<double> fullMs;
    std::vector<double> walkMs;
    qsizetype campaigns = 0;
    qint64 impressions = 0;
    const int rounds = benchsupport::rounds(9);
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const QJsonDocument alone = QJsonDocument::fromJson(bytes);
        parseMs.push_back(double(timer.nsecsElapsed()) / 1e6);
        benchmark::DoNotOptimize(alone.isObject());

        timer.restart();
        const QJsonDocument doc = QJsonDocument::fromJson(bytes);
        QList<AdsAccountStatsResult> accounts;
        for (const QJsonValue &item : doc.object().value(QStringLiteral("data")).toArray())
            accounts.append(AdsAccountStatsResult::fromJson(item.toObject(), QStringLiteral("meta")));
        fullMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        timer.restart();
        const QJsonDocument walked = QJsonDocument::fromJson(bytes);
        benchmark::DoNotOptimize(benchsupport::copyEveryTextOf(walked.object()));
        walkMs.push_back(double(timer.nsecsElapsed()) / 1e6);

        campaigns = 0;
        impressions = 0;
        for (const AdsAccountStatsResult &account : accounts) {
            campaigns += account.campaigns.size();
            for (const AdCampaignMetrics &campaign : account.campaigns)
                impressions += campaign.metrics.impressions;
        }
    }
    const double parse = benchsupport::median(parseMs);
    const double full = benchsupport::median(fullMs);
    const double ratio = parse > 0 ? full / parse : 0;
    const double floor = parse > 0 ? benchsupport::median(walkMs) / parse : 0;
    std::printf("ads stats  %6lld campaigns  %6.2f MB  JSON parse %8.2f ms  parse + records %8.2f ms  "
                "ratio %5.2f  (parse + walk copying every text: %5.2f)\n",
        static_cast<long long>(campaigns), double(bytes.size()) / 1e6, parse, full, ratio, floor);
    verdicts.check("every campaign came out", campaigns == qsizetype(kAccounts) * kCampaignsPerAccount);
    verdicts.check("the impressions add up to what was sent", impressions == expectedImpressions);
    verdicts.check("the reply is about 2 MB", bytes.size() >= 1'800'000);
    verdicts.goal("parse + records at most twice the JSON parse", ratio <= 2.0);
    return verdicts.exitCode();
}
