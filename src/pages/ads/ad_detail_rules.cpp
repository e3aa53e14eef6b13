/*
 * Turns campaign, ad set and daily figures into the sentences, tiles, labels and chart points of
 * the campaign page. The functions keep no state, so the same input gives the same text. describe
 * hands a campaign without impressions to the status sentences and otherwise builds its line
 * clause by clause. For the chart, dailyTrend adds up the rows of one platform, while labelStep
 * and dateLabel thin out and shorten the dates below it.
 */
#include "pages/ads/ad_detail_rules.h"

#include "pages/ads/ads_rules.h"

#include <QMap>
#include <algorithm>

namespace addetail {

namespace {

// Looks for a sentence in two passes: the exact status first, then the bucket it belongs to. The
// exact pass has to come first, because a bucket sentence returns too and would hide the more
// precise advice. p is the platform's display label and is put into the text as it comes.
QString zeroImpressionSentence(const std::optional<CampaignStatus> &status, const QString &p)
{
    if (status) {
        switch (*status) {
        case CampaignStatus::metaPendingBillingInfo:
            return p + QStringLiteral(" paused this — billing info is missing. Update the card on file in ") + p
                + QStringLiteral(" Ads Manager and it'll resume.");
        case CampaignStatus::metaCampaignPaused:
            return QStringLiteral("Parent campaign is paused on ") + p
                + QStringLiteral(". This sub-row is fine — it'll start running again when the parent resumes.");
        case CampaignStatus::metaPreapproved:
            return p
                + QStringLiteral(
                    " approved this but it hasn't started running yet. Numbers will start showing once it goes live.");
        case CampaignStatus::metaInProcess:
            return QStringLiteral("Still spinning up on ") + p
                + QStringLiteral(". Give it a few hours — it'll start serving once setup completes.");
        case CampaignStatus::metaWithIssues:
            return p + QStringLiteral(" flagged a policy issue. Fix it in Ads Manager before it can keep running.");
        case CampaignStatus::linkedInCompleted:
            return QStringLiteral("Finished its run on ") + p
                + QStringLiteral(" — wound down on schedule, no further spend expected.");
        case CampaignStatus::linkedInCanceled:
            return QStringLiteral("Cancelled on ") + p
                + QStringLiteral(" before completion. The numbers below are what it managed before being killed.");
        // The remaining statuses have no wording of their own and go on to the bucket switch
        // below.
        default:
            break;
        }
        switch (campaign_status::bucketOf(*status)) {
        case CampaignStatusBucket::paused:
            return QStringLiteral("This campaign is paused on ") + p
                + QStringLiteral(" — nothing reached anyone in the current window. Resume it from ") + p
                + QStringLiteral(" Ads Manager when you're ready.");
        case CampaignStatusBucket::draft:
            return QStringLiteral("This is still a draft on ") + p
                + QStringLiteral(". Nothing is reaching anyone yet.");
        case CampaignStatusBucket::archived:
        case CampaignStatusBucket::deleted:
            return QStringLiteral("This campaign is archived on ") + p
                + QStringLiteral(". Numbers below are whatever ran before it was put away.");
        case CampaignStatusBucket::inReview:
            return p
                + QStringLiteral(" is still reviewing this campaign. It hasn't started spending yet — once approved, "
                                 "I'll start summarising it here.");
        case CampaignStatusBucket::rejected:
            return p + QStringLiteral(" rejected this campaign. You'll need to fix the policy issue in ") + p
                + QStringLiteral(" Ads Manager and resubmit before it can run.");
        case CampaignStatusBucket::active:
            return QStringLiteral("Active on ") + p
                + QStringLiteral(", but no impressions yet in the current window. Either it just went live, the "
                                 "audience hasn't been reached yet, or the numbers haven't synced.");
        // A status in no known bucket leaves the switch and ends at the same closing sentence as a
        // campaign without a status.
        case CampaignStatusBucket::other:
            break;
        }
    }
    return p
        + QStringLiteral(" hasn't reported any impressions for this campaign in the current window. Either it's "
                         "brand-new, paused, or the numbers haven't synced yet.");
}

} // namespace

QString describe(const AdCampaignMetrics &campaign, AdsPlatform platform)
{
    const QString p = adsplatform::label(platform);
    const AdMetrics &m = campaign.metrics;
    // Impressions decide alone: with zero of them the status sentence is returned, even if clicks
    // or spend are above zero.
    if (m.impressions == 0)
        return zeroImpressionSentence(campaign.status, p);
    QString text
        = QStringLiteral("Reached ") + compactNumber(double(m.impressions)) + QStringLiteral(" people on ") + p;
    // Clicks and spend each add their clause only when above zero, and the full stop comes last,
    // so the sentence closes properly in each case. With no clicks but some spend it reads
    // "Reached … people on … and cost …."
    if (m.clicks > 0)
        text += QStringLiteral(", drew ") + compactNumber(double(m.clicks)) + QStringLiteral(" clicks (")
            + adsrules::formatPct(m.ctr) + QStringLiteral(" CTR)");
    if (m.spend > 0)
        text += QStringLiteral(" and cost ") + formatMoney(m.spend, false, m.currency);
    return text + u'.';
}

QList<QPair<QString, QString>> numbers(const AdMetrics &m)
{
    QList<QPair<QString, QString>> tiles {
        { QStringLiteral("Impressions"), compactNumber(double(m.impressions)) },
        { QStringLiteral("Clicks"), compactNumber(double(m.clicks)) },
        { QStringLiteral("CTR"), adsrules::formatPct(m.ctr) },
        { QStringLiteral("Spend"), formatMoney(m.spend, false, m.currency) },
        { QStringLiteral("CPC"), formatMoney(m.cpc, false, m.currency) },
        { QStringLiteral("CPM"), formatMoney(m.cpm, false, m.currency) },
    };
    // Conversions and reach are optional, so a platform that sends neither gives six tiles and one
    // that sends both gives eight. The test is for presence, not size: a reported zero still gets
    // its tile.
    if (m.conversions)
        tiles.append({ QStringLiteral("Conversions"), compactNumber(double(*m.conversions)) });
    if (m.reach)
        tiles.append({ QStringLiteral("Reach"), compactNumber(double(*m.reach)) });
    return tiles;
}

QString objectiveText(const QString &objective)
{
    return objective.toLower().replace(u'_', u' ');
}

std::optional<QString> budgetLabel(const AdSet &adSet)
{
    // The ad set's currency is taken from its metrics; without metrics the amount is formatted
    // with no currency given.
    const std::optional<QString> currency = adSet.metrics ? adSet.metrics->currency : std::nullopt;
    // A daily budget wins over a lifetime one, and zero counts as not set. With a daily budget of
    // 0 and a lifetime budget above 0, the label is the "total" one.
    if (adSet.dailyBudget && *adSet.dailyBudget > 0)
        return formatMoney(*adSet.dailyBudget, true, currency) + QStringLiteral("/day");
    if (adSet.lifetimeBudget && *adSet.lifetimeBudget > 0)
        return formatMoney(*adSet.lifetimeBudget, true, currency) + QStringLiteral(" total");
    return std::nullopt;
}

QList<TrendPoint> dailyTrend(const QList<AdDailyMetric> &rows, const QString &platform)
{
    // The map merges rows of the same date and keeps its keys sorted, whatever order the rows came
    // in. Two rows for "2024-05-01" with 100 and 250 impressions become one point of 350. A date
    // without a row gets no point, so gaps are not filled with zeros.
    QMap<QString, qint64> byDate;
    for (const AdDailyMetric &row : rows) {
        // The platform is compared exactly, upper and lower case included.
        if (row.platform == platform)
            byDate[row.date] += row.impressions;
    }
    QList<TrendPoint> points;
    for (auto it = byDate.cbegin(); it != byDate.cend(); ++it)
        points.append({ it.key(), it.value() });
    return points;
}

int labelStep(int count)
{
    // Rounds count / 5 up, so stepping from the first point gives at most five labels. 30 points
    // give 34 / 5 = 6 and labels at 0, 6, 12, 18 and 24; 7 points give 11 / 5 = 2 and labels at 0,
    // 2, 4 and 6. For no points the division gives 0, and the lower bound of 1 keeps the step
    // usable in a loop or a modulo.
    return std::max(1, (count + 4) / 5);
}

QString dateLabel(const QString &date)
{
    const QStringList pieces = date.split(u'-');
    // The first piece, the year, is dropped and pieces after the third are ignored. Text with
    // fewer than two dashes comes back unchanged.
    if (pieces.size() >= 3)
        return pieces.at(1) + u'/' + pieces.at(2);
    return date;
}

QString audiencesEmpty(AdsPlatform platform)
{
    if (platform == AdsPlatform::linkedin)
        return QStringLiteral("LinkedIn doesn't break audiences out as a separate layer — their \"Campaign\" already "
                              "sits at the audience tier, so the targeting numbers live on the campaign row above.");
    return QStringLiteral("No audiences set up under this campaign yet.");
}

QString errorsHeading(int count)
{
    // Zero takes the plural form, as do counts above one.
    return count == 1 ? QStringLiteral("One account didn't respond")
                      : QString::number(count) + QStringLiteral(" accounts didn't respond");
}

} // namespace addetail
