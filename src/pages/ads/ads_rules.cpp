/*
 * Holds the decisions and wording behind the ads pages: plain functions that turn campaign data or
 * dialog input into text, tones, row orders, JSON or links, with no widget and no state kept
 * between calls. For the summary, SynthesisFigures::of copies the totals out of the view model,
 * and observations and recommendations write sentences from that copy. For the table, filtered and
 * sorted choose and order the rows, and isDormant and the text helpers supply what its cells show.
 * The rest serves the campaign actions: what is enabled, the introductions, the input checks, and
 * the texts for success or failure. An empty optional has two senses here: from scheduleProblem
 * and windowsProblem it means the input is fine, from parseAmount and formatCreated that there is
 * no usable value.
 */
#include "pages/ads/ads_rules.h"

#include "theme/ui/elegant_list_controls.h"
#include "utils/format_utils.h"

#include <QDateTime>
#include <QJsonObject>
#include <QLocale>
#include <QUrlQuery>
#include <algorithm>
#include <cmath>
#include <vector>

namespace adsrules {

namespace {

const char *const kMonths[] = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

QString quoted(const QString &name)
{
    return u'"' + name + u'"';
}

QString platformLabelOf(const QString &word)
{
    return adsplatform::label(adsplatform::fromWireOrMeta(word));
}

// Writes English month names whatever the locale: 5 March 2024 takes kMonths[2] and reads "Mar 5,
// 2024". The date must be valid, since an invalid QDate has month 0 and would index before the
// start of the table.
QString dateText(const QDate &date)
{
    return QString::fromLatin1(kMonths[date.month() - 1]) + u' ' + QString::number(date.day()) + QStringLiteral(", ")
        + QString::number(date.year());
}

} // namespace

// Buckets without a case of their own share the neutral tone, so a new bucket works here unchanged
// but gets no colour to set it apart.
ElegantTone bucketTone(CampaignStatusBucket bucket)
{
    switch (bucket) {
    case CampaignStatusBucket::active:
        return ElegantTone::Success;
    case CampaignStatusBucket::inReview:
        return ElegantTone::Warning;
    case CampaignStatusBucket::rejected:
        return ElegantTone::Critical;
    default:
        return ElegantTone::Neutral;
    }
}

ElegantTone statusTone(CampaignStatus status)
{
    return bucketTone(campaign_status::bucketOf(status));
}

// Takes a fraction: 0.025 reads "2.50%". An exact zero is written without decimals, while a tiny
// value such as 0.00001 still reads "0.00%", so the two can be told apart.
QString pct(double fraction)
{
    if (fraction == 0.0)
        return QStringLiteral("0%");
    return QString::number(fraction * 100.0, 'f', 2) + u'%';
}

// Takes a percentage, where pct() takes a fraction: 2.5 here and 0.025 there both read "2.50%".
// Passing a value to the wrong one is off by a factor of 100.
QString formatPct(double percent)
{
    if (percent == 0.0)
        return QStringLiteral("0%");
    return QString::number(percent, 'f', 2) + u'%';
}

// Takes a percentage, and both limits belong to the outer tones: 2.5 is a success, 0.5 a warning,
// 1.2 neutral. A CTR of 0 is a warning as well, but the table draws dormant campaigns in grey
// without asking for this tone.
ElegantTone ctrTone(double percent)
{
    if (percent >= 2.5)
        return ElegantTone::Success;
    if (percent <= 0.5)
        return ElegantTone::Warning;
    return ElegantTone::Neutral;
}

// Gives no value for a missing, empty or unreadable date, for which the table draws a dash. The
// day is the one written in the text: "2024-03-05T23:30:00-05:00" reads "Mar 5, 2024", although it
// is already the 6th in UTC.
std::optional<QString> formatCreated(const std::optional<QString> &createdAt)
{
    if (!createdAt || createdAt->isEmpty())
        return std::nullopt;
    // The form with milliseconds is tried first and the plain ISO form second; a text is given up
    // only when neither reads it.
    QDateTime parsed = QDateTime::fromString(*createdAt, Qt::ISODateWithMs);
    if (!parsed.isValid())
        parsed = QDateTime::fromString(*createdAt, Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    // The date as written: a zone suffix keeps its own zone.
    return dateText(parsed.date());
}

// Tells a campaign that had nothing to measure from one that ran without result. One impression,
// one click or some spend is enough to count as not dormant. With no figures at all, an active or
// in-review campaign still shows its zeros, while one in another bucket, or without a status, is
// dormant and shows dashes.
bool isDormant(const AdCampaignMetrics &campaign)
{
    if (campaign.metrics.impressions >= 1 || campaign.metrics.clicks >= 1 || campaign.metrics.spend > 0)
        return false;
    if (!campaign.status)
        return true;
    const CampaignStatusBucket bucket = campaign_status::bucketOf(*campaign.status);
    return bucket != CampaignStatusBucket::active && bucket != CampaignStatusBucket::inReview;
}

// Takes one status per campaign, absent ones included, so the size of statuses is the number of
// campaigns. Rollups follow the order of adsplatform::live() and leave out platforms that have
// none; that order later settles ties in the stable sorts.
SynthesisFigures SynthesisFigures::of(const AdsViewModel &model)
{
    SynthesisFigures figures;
    figures.spend = model.totalSpend();
    figures.impressions = model.totalImpressions();
    figures.clicks = model.totalClicks();
    for (const AdCampaignMetrics &campaign : model.campaigns())
        figures.statuses.append(campaign.status);
    for (const AdsPlatform platform : adsplatform::live()) {
        if (const auto rollup = model.rollupFor(platform))
            figures.rollups.append(*rollup);
    }
    return figures;
}

// Works in one of two modes. With spend or impressions it describes the results; with neither it
// counts the campaigns on file by status. No campaigns and no figures give an empty list, which
// synthesisBlock takes as a sign to show its own text.
QStringList observations(const SynthesisFigures &figures)
{
    QStringList lines;
    // A fraction, as pct() wants it. Zero impressions would make this a division by zero, so the
    // result is set to 0 in that case.
    const double ctr = figures.impressions == 0 ? 0.0 : double(figures.clicks) / double(figures.impressions);
    // A spend that is not a number comes in here too. It then fails the > 0 test, so the sentence
    // about impressions is used if there are any.
    if (figures.spend != 0.0 || std::isnan(figures.spend) || figures.impressions != 0) {
        if (figures.spend > 0) {
            lines.append(QStringLiteral("You spent ") + formatMoney(figures.spend)
                + QStringLiteral(" on ads in this window, reaching ") + compactNumber(double(figures.impressions))
                + QStringLiteral(" impressions (") + pct(ctr) + QStringLiteral(" CTR)."));
        } else if (figures.impressions > 0) {
            lines.append(compactNumber(double(figures.impressions))
                + QStringLiteral(" impressions across your ads in this window (") + pct(ctr)
                + QStringLiteral(" CTR)."));
        }
        // Naming a biggest platform needs at least two to compare.
        if (figures.rollups.size() >= 2) {
            // Sorted on a copy, leaving the caller's figures as they were. Since the sort is
            // stable, the platform listed first wins a tie.
            QList<PlatformRollup> bySpend = figures.rollups;
            std::stable_sort(bySpend.begin(), bySpend.end(),
                [](const PlatformRollup &a, const PlatformRollup &b) { return a.spend > b.spend; });
            const PlatformRollup biggest = bySpend.first();
            lines.append(adsplatform::label(biggest.platform) + QStringLiteral(" is your biggest spend at ")
                + formatMoney(biggest.spend) + u'.');
            QList<PlatformRollup> byCtr = figures.rollups;
            std::stable_sort(byCtr.begin(), byCtr.end(),
                [](const PlatformRollup &a, const PlatformRollup &b) { return a.ctr() > b.ctr(); });
            const PlatformRollup strongest = byCtr.first();
            // The second sentence needs another platform in the lead with a CTR above zero. If one
            // spent 300 at 1 % and another 100 at 2 %, the first is named for its spend and the
            // second for its CTR; if one leads in both, the spend sentence stands alone.
            if (strongest.platform != biggest.platform && strongest.ctr() > 0) {
                lines.append(adsplatform::label(strongest.platform) + QStringLiteral(" is converting the strongest at ")
                    + pct(strongest.ctr()) + QStringLiteral(" CTR."));
            }
        }
        return lines;
    }
    if (figures.statuses.isEmpty())
        return lines;
    QStringList parts;
    // The list fixes the order in which the counts are read out, and a status that no campaign has
    // is left out. Two campaigns sharing a status and one without give two parts and a total of 3.
    for (const CampaignStatus status : { CampaignStatus::active, CampaignStatus::paused, CampaignStatus::draft,
             CampaignStatus::inReview, CampaignStatus::rejected, CampaignStatus::archived }) {
        // The entries are optionals, so the status is wrapped to compare like with like. A
        // campaign without a status matches none of these and is counted separately below.
        const auto count = std::count(figures.statuses.begin(), figures.statuses.end(), std::optional(status));
        if (count > 0)
            parts.append(QString::number(count) + u' ' + campaign_status::label(status).toLower());
    }
    const auto unknown = std::count(figures.statuses.begin(), figures.statuses.end(), std::nullopt);
    if (unknown > 0)
        parts.append(QString::number(unknown) + QStringLiteral(" without status info"));
    if (parts.isEmpty())
        return lines;
    const auto total = figures.statuses.size();
    lines.append(QStringLiteral("You have ") + QString::number(total)
        + (total == 1 ? QStringLiteral(" campaign") : QStringLiteral(" campaigns")) + QStringLiteral(" on file (")
        + parts.join(QStringLiteral(", ")) + QStringLiteral(") — but none of them ran this window."));
    return lines;
}

// Compares platforms with each other, so it needs two that have spent something; with fewer it
// gives no advice. The result may hold one suggestion to move budget, followed by one note per
// platform with a small spend.
QList<Advisory> recommendations(const SynthesisFigures &figures)
{
    QList<PlatformRollup> candidates;
    for (const PlatformRollup &rollup : figures.rollups) {
        if (rollup.spend > 0)
            candidates.append(rollup);
    }
    if (candidates.size() < 2)
        return {};
    QList<Advisory> advice;
    QList<PlatformRollup> byCtr = candidates;
    std::stable_sort(
        byCtr.begin(), byCtr.end(), [](const PlatformRollup &a, const PlatformRollup &b) { return a.ctr() > b.ctr(); });
    const PlatformRollup best = byCtr.first();
    const PlatformRollup worst = byCtr.last();
    // Each limit is strict. With the best at 2 % and the worst at 0.8 % on a spend of 150, 0.8
    // lies below half of 2 and the advice appears. At exactly 1 %, or at a spend of exactly 100,
    // it does not. The factor 0.5 backs the words "more than double" below, so the two must change
    // together.
    if (best.ctr() > 0 && best.platform != worst.platform && worst.ctr() < 0.5 * best.ctr() && worst.spend > 100) {
        const QString b = adsplatform::label(best.platform);
        const QString w = adsplatform::label(worst.platform);
        advice.append({ QStringLiteral("This week"),
            QStringLiteral("Shift some ") + w + QStringLiteral(" budget to ") + b + QStringLiteral(" — ") + b
                + QStringLiteral("'s CTR is more than double ") + w + QStringLiteral("'s right now."),
            ElegantTone::Warning });
    }
    for (const PlatformRollup &rollup : candidates) {
        // Applies to spends between 0 and 100, both ends excluded. The budget advice above needs
        // more than 100, so a platform it calls weak does not get this note too.
        if (rollup.spend > 0 && rollup.spend < 100) {
            advice.append({ QStringLiteral("Soon"),
                adsplatform::label(rollup.platform)
                    + QStringLiteral(" spend is small — either grow it or pause it so it stops muddying the signal."),
                ElegantTone::Info });
        }
    }
    return advice;
}

QString filterLabel(const QList<AdsPlatform> &selected)
{
    QStringList labels;
    for (const AdsPlatform platform : selected)
        labels.append(adsplatform::label(platform));
    return platformPillLabel(labels);
}

// An empty selection stands for no filter, not for platforms still to come. It needs its own test
// because none_of is true for an empty list.
bool onlyComingSoon(const QList<AdsPlatform> &selected)
{
    return !selected.isEmpty() && std::none_of(selected.begin(), selected.end(), adsplatform::isLive);
}

// comingSoon belongs with a non-empty selection, as onlyComingSoon answers it, because that
// sentence opens with the selected labels. It is tested first, so a single platform that is not
// live gets this text and not "Nothing is running on".
QString emptyCampaignsText(const QList<AdsPlatform> &selected, bool comingSoon)
{
    if (comingSoon) {
        QStringList labels;
        for (const AdsPlatform platform : selected)
            labels.append(adsplatform::label(platform));
        return labels.join(QStringLiteral(" and "))
            + QStringLiteral(" ads support is coming soon. Once it lands I'll surface your campaigns here.");
    }
    if (selected.isEmpty())
        return QStringLiteral("No ads are running across your connected platforms right now. Launch a campaign on "
                              "Meta, Google or LinkedIn and I'll keep an eye on it for you.");
    if (selected.size() == 1)
        return QStringLiteral("Nothing is running on ") + adsplatform::label(selected.first())
            + QStringLiteral(" in this window.");
    return QStringLiteral("Nothing is running on the selected platforms in this window.");
}

QString sectionHeading(const QList<AdsPlatform> &selected)
{
    if (selected.size() == 1)
        return adsplatform::label(selected.first()) + QStringLiteral(" campaigns");
    return QStringLiteral("Your campaigns");
}

// An empty selection lets everything through, campaigns with an unrecognised platform word
// included. Once something is selected, such a campaign drops out because it can match no
// platform. The order of the rows is kept.
QList<AdCampaignMetrics> filtered(const QList<AdCampaignMetrics> &campaigns, const QList<AdsPlatform> &selected)
{
    if (selected.isEmpty())
        return campaigns;
    QList<AdCampaignMetrics> rows;
    for (const AdCampaignMetrics &campaign : campaigns) {
        const auto platform = adsplatform::fromWire(campaign.platform);
        if (platform && selected.contains(*platform))
            rows.append(campaign);
    }
    return rows;
}

// A reason that came with the campaign wins as long as it is not empty. Otherwise the platform
// word picks the advice, and a word without a case of its own is put into the general sentence as
// it stands.
QString lockedReason(const std::optional<QString> &reason, const QString &platform)
{
    if (reason && !reason->isEmpty())
        return *reason;
    if (platform == QLatin1String("meta"))
        return QStringLiteral("Meta isn't accepting edits on this ad account right now. Open Business Manager → "
                              "Account Settings to check.");
    if (platform == QLatin1String("google"))
        return QStringLiteral("Google has this Ads account in a non-editable state. Open Google Ads → Tools → "
                              "Account Status to check.");
    if (platform == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn has this ad account in a non-editable state. Open Campaign Manager to check.");
    return QStringLiteral("The ad account is in a non-editable state on ") + platform + u'.';
}

QString platformTag(const QString &platform)
{
    return platformLabelOf(platform);
}

// Falls back from the account's name to its id and then to an empty text, and treats an empty name
// like a missing one. The table's cell, its tooltip and both sort keys use this, so what is shown
// and what is sorted agree.
QString accountText(const AdCampaignMetrics &campaign)
{
    if (campaign.adAccountName && !campaign.adAccountName->isEmpty())
        return *campaign.adAccountName;
    return campaign.adAccountId.value_or(QString());
}

// Replaces an empty name or account with words, so the label keeps its four parts. Impressions are
// written out in full digits, unlike the compact form in the table's cell.
QString rowLabel(const AdCampaignMetrics &campaign)
{
    const QString name = campaign.name.isEmpty() ? QStringLiteral("Untitled campaign") : campaign.name;
    const QString account = accountText(campaign).isEmpty() ? QStringLiteral("unknown account") : accountText(campaign);
    return name + QStringLiteral(", ") + account + QStringLiteral(", ") + campaign.platform + QStringLiteral(", ")
        + QString::number(campaign.metrics.impressions) + QStringLiteral(" impressions");
}

namespace {

// The key of a column, none for a row without one (it sorts last).
// A column's value of a row, read once: a number or a lower-case text.
struct SortKey
{
    // One of the two carries the value and the other keeps its default; isTextColumn tells
    // sorted() which one to read.
    double number = 0;
    QString text;
};

// These keys follow the sortKey lambdas in CampaignsSection::columns: lower case for names and
// accounts, the raw platform word, the raw date text. A change to one side belongs in the other
// too.
std::optional<SortKey> sortKey(const AdCampaignMetrics &row, CampaignColumn column)
{
    switch (column) {
    case CampaignColumn::campaign:
        return SortKey { 0, row.name.toLower() };
    case CampaignColumn::account:
        return SortKey { 0, accountText(row).toLower() };
    case CampaignColumn::platform:
        return SortKey { 0, row.platform };
    case CampaignColumn::created:
        return SortKey { 0, row.createdAt.value_or(QString()) };
    case CampaignColumn::impressions:
        return SortKey { double(row.metrics.impressions), {} };
    case CampaignColumn::spend:
        return SortKey { row.metrics.spend, {} };
    case CampaignColumn::ctr:
        return SortKey { row.metrics.ctr, {} };
    case CampaignColumn::actions:
        return std::nullopt;
    }
    return std::nullopt;
}

// Has to name exactly the columns for which sortKey fills in the text. A text column missing here
// would be sorted by its number, which is 0 in each row, and so would not be sorted at all.
bool isTextColumn(CampaignColumn column)
{
    return column == CampaignColumn::campaign || column == CampaignColumn::account || column == CampaignColumn::platform
        || column == CampaignColumn::created;
}

} // namespace

// Returns a sorted copy and leaves rows untouched. Keys are paired with their row's position, the
// pairs are sorted, and the rows are then copied out in that order, so whole campaigns are not
// moved about during the sort.
QList<AdCampaignMetrics> sorted(const QList<AdCampaignMetrics> &rows, const std::optional<ElegantTableSort> &sort)
{
    // The index is checked before it is used as a CampaignColumn. With no sort, an index out of
    // range or the actions column, the rows keep the order they came in.
    if (!sort || sort->columnIndex < 0 || sort->columnIndex > int(CampaignColumn::actions)
        || CampaignColumn(sort->columnIndex) == CampaignColumn::actions)
        return rows;
    const auto column = CampaignColumn(sort->columnIndex);
    const bool descending = sort->direction == ElegantSortDirection::descending;
    // The keys once per row, not once per comparison: a long list sorts in
    // its own time.
    QList<AdCampaignMetrics> out;
    out.reserve(rows.size());
    if (isTextColumn(column)) {
        std::vector<std::pair<QString, qsizetype>> keyed;
        keyed.reserve(size_t(rows.size()));
        for (qsizetype i = 0; i < rows.size(); ++i)
            keyed.emplace_back(sortKey(rows.at(i), column).value_or(SortKey {}).text, i);
        // Descending swaps the operands and does not reverse the result, so equal rows keep their
        // incoming order both ways. Texts are compared by character code, not by the rules of a
        // language.
        std::stable_sort(keyed.begin(), keyed.end(),
            [descending](const auto &a, const auto &b) { return descending ? b.first < a.first : a.first < b.first; });
        for (const auto &entry : keyed)
            out.append(rows.at(entry.second));
        return out;
    }
    // A number column sorts plain pairs of a number and a position, which
    // move as two words where a key holding a text moves as several.
    std::vector<std::pair<double, qsizetype>> keyed;
    keyed.reserve(size_t(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i)
        keyed.emplace_back(sortKey(rows.at(i), column).value_or(SortKey {}).number, i);
    // Same rule for equal values as above: rows A 5, B 9, C 5 come out as A, C, B ascending and B,
    // A, C descending.
    std::stable_sort(keyed.begin(), keyed.end(),
        [descending](const auto &a, const auto &b) { return descending ? b.first < a.first : a.first < b.first; });
    for (const auto &entry : keyed)
        out.append(rows.at(entry.second));
    return out;
}

// Packs the campaigns into one module: a JSON list for the details and a short summary line. The
// spend is summed on the way and rounded to a whole number there, so 12.6 and 30 read "2 campaigns
// · spend 43".
ScreenSnapshot campaignsSnapshot(const QList<AdCampaignMetrics> &campaigns, const QDateTime &capturedAt)
{
    QJsonArray items;
    double spend = 0;
    for (const AdCampaignMetrics &campaign : campaigns) {
        QJsonObject item { { "id", campaign.id }, { "name", campaign.name }, { "platform", campaign.platform },
            { "spend", campaign.metrics.spend }, { "impressions", double(campaign.metrics.impressions) },
            { "clicks", double(campaign.metrics.clicks) } };
        // Status and account are left out when missing, not written as null, so a reader has to
        // test for the key.
        if (campaign.status)
            item.insert("status", campaign_status::memberName(*campaign.status));
        if (campaign.adAccountName)
            item.insert("account", *campaign.adAccountName);
        items.append(item);
        spend += campaign.metrics.spend;
    }
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("ads.list");
    module.title = QStringLiteral("Ad campaigns");
    module.itemCount = campaigns.size();
    module.summary = campaigns.isEmpty()
        ? QStringLiteral("No campaigns in this window.")
        : QString::number(campaigns.size()) + QStringLiteral(" campaigns · spend ") + QString::number(spend, 'f', 0);
    module.envelope = QJsonObject { { "campaigns", items } };
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("ads.list");
    // Converted to UTC before it is written, so the text names the same instant wherever the
    // machine is and ends in "Z".
    snapshot.capturedAt = capturedAt.toUTC().toString(Qt::ISODateWithMs);
    snapshot.modules = { module };
    return snapshot;
}

// Lists the actions in a fixed order. A new action has to be added here and given its cases in
// actionGlyph, actionLabel, missingAccountText and fallbackFailure; otherwise it gets the pencil
// and empty texts.
QList<AdsAction> allActions()
{
    return { AdsAction::edit, AdsAction::pause, AdsAction::resume, AdsAction::adjustBudget, AdsAction::changeSchedule,
        AdsAction::setDayparting, AdsAction::remove };
}

char32_t actionGlyph(AdsAction action)
{
    switch (action) {
    case AdsAction::edit:
        return 0xE0B9; // opens outside
    case AdsAction::pause:
        return 0xE12E;
    case AdsAction::resume:
        return 0xE13C;
    case AdsAction::adjustBudget:
        return 0xE1F9; // a pencil
    case AdsAction::changeSchedule:
        return 0xE063; // a calendar
    case AdsAction::setDayparting:
        return 0xE087; // a clock
    case AdsAction::remove:
        return 0xE18D; // a bin
    }
    return 0xE1F9;
}

QString actionLabel(AdsAction action)
{
    switch (action) {
    case AdsAction::edit:
        return QStringLiteral("Edit in Ads Manager");
    case AdsAction::pause:
        return QStringLiteral("Pause");
    case AdsAction::resume:
        return QStringLiteral("Resume");
    case AdsAction::adjustBudget:
        return QStringLiteral("Adjust budget");
    case AdsAction::changeSchedule:
        return QStringLiteral("Change schedule");
    case AdsAction::setDayparting:
        return QStringLiteral("Time-of-day windows");
    case AdsAction::remove:
        return QStringLiteral("Delete");
    }
    return {};
}

// Editing opens the platform's own site, so it stays available on a locked account, while a lock
// switches off the rest. On an unlocked account pause and resume are exact opposites: one of them
// is enabled. A campaign without a status counts as not active and so offers resume.
bool actionEnabled(AdsAction action, const AdCampaignMetrics &campaign)
{
    if (action == AdsAction::edit)
        return true;
    if (campaign.accountLocked.value_or(false))
        return false;
    const bool active = campaign.status && campaign_status::bucketOf(*campaign.status) == CampaignStatusBucket::active;
    if (action == AdsAction::pause)
        return active;
    if (action == AdsAction::resume)
        return !active;
    return true;
}

// Chooses the address by the campaign's platform word and gives none for a word it does not know,
// so callers have to handle a missing link.
std::optional<QUrl> externalEditUrl(const AdCampaignMetrics &campaign)
{
    // Encoded so that the id stays one value inside the query or path: "12&x=1" becomes
    // "12%26x%3D1" and cannot add a parameter of its own.
    const QString id = QString::fromLatin1(QUrl::toPercentEncoding(campaign.id));
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    if (campaign.platform == QLatin1String("meta")) {
        url.setHost(QStringLiteral("adsmanager.facebook.com"));
        url.setPath(QStringLiteral("/adsmanager/manage/campaigns/edit"));
        url.setQuery(QStringLiteral("campaign_ids=") + id, QUrl::StrictMode);
    } else if (campaign.platform == QLatin1String("google")) {
        url.setHost(QStringLiteral("ads.google.com"));
        url.setPath(QStringLiteral("/aw/campaigns"));
        url.setQuery(QStringLiteral("campaignId=") + id, QUrl::StrictMode);
    } else if (campaign.platform == QLatin1String("linkedin")) {
        url.setHost(QStringLiteral("www.linkedin.com"));
        // The account id is the service's too: one encoded segment, so a
        // slash, "?" or "#" in it cannot lead to another page of that site.
        const QString account = QString::fromLatin1(QUrl::toPercentEncoding(campaign.adAccountId.value_or(QString())));
        // Strict mode takes the path as already encoded. The default mode of setPath would encode
        // the percent signs once more and turn "%2F" into "%252F".
        url.setPath(QStringLiteral("/campaignmanager/accounts/") + account + QStringLiteral("/campaigns/") + id
                + QStringLiteral("/edit"),
            QUrl::StrictMode);
    } else {
        return std::nullopt;
    }
    return url;
}

// Editing has no sentence here and gives an empty text, as does a value without a case.
QString missingAccountText(AdsAction action)
{
    const QString tail = QStringLiteral(" — the ad account context didn't come through.");
    switch (action) {
    case AdsAction::pause:
        return QStringLiteral("I can't pause this") + tail;
    case AdsAction::resume:
        return QStringLiteral("I can't resume this") + tail;
    case AdsAction::adjustBudget:
        return QStringLiteral("I can't update the budget") + tail;
    case AdsAction::changeSchedule:
        return QStringLiteral("I can't change the schedule") + tail;
    case AdsAction::setDayparting:
        return QStringLiteral("I can't set the dayparting") + tail;
    case AdsAction::remove:
        return QStringLiteral("I can't delete this") + tail;
    case AdsAction::edit:
        break;
    }
    return {};
}

// Gives an empty text for editing and for dayparting. Dayparting has its own wording in
// daypartingFallback, which depends on the platform and not on the action alone.
QString fallbackFailure(AdsAction action)
{
    switch (action) {
    case AdsAction::pause:
        return QStringLiteral("Couldn't pause this campaign. Try again in a moment.");
    case AdsAction::resume:
        return QStringLiteral("Couldn't resume this campaign. Try again in a moment.");
    case AdsAction::remove:
        return QStringLiteral("Couldn't delete this campaign. Try again in a moment.");
    case AdsAction::adjustBudget:
        return QStringLiteral("Couldn't update the budget. Try again in a moment.");
    case AdsAction::changeSchedule:
        return QStringLiteral("Couldn't change the schedule. Try again in a moment.");
    default:
        return {};
    }
}

QString deleteBody(const AdCampaignMetrics &campaign)
{
    const QString name = campaign.name.isEmpty() ? QStringLiteral("this campaign") : quoted(campaign.name);
    return QStringLiteral("I'll archive ") + name + QStringLiteral(" on ") + campaign.platform
        + QStringLiteral(". The platforms don't allow hard deletion, so the campaign stays in their records — but it "
                         "stops running and falls out of your list.");
}

// A missing or empty code reads as dollars. A symbol of four or more characters gets a space after
// it, so that it does not run into the digits that follow; a shorter one such as "€" stands
// directly before them.
QString currencyHint(const std::optional<QString> &currency)
{
    const QString code = currency.value_or(QString()).toUpper();
    if (code.isEmpty())
        return QStringLiteral("$");
    const QString symbol = currencySymbol(code);
    return symbol.size() >= 4 ? symbol + u' ' : symbol;
}

// Accepts a positive, finite number with blanks around it: " 12.5 " gives 12.5, while an empty
// text, "0" and "-3" give no value.
std::optional<double> parseAmount(const QString &text)
{
    bool ok = false;
    // The C locale: "1,5" is no amount, whatever the user interface speaks.
    const double amount = QLocale::c().toDouble(text.trimmed(), &ok);
    // The number test alone is not enough, since an infinity or a NaN may count as successfully
    // read.
    if (!ok || !std::isfinite(amount) || amount <= 0)
        return std::nullopt;
    return amount;
}

QString budgetIntro(const AdCampaignMetrics &campaign)
{
    const QString label = platformLabelOf(campaign.platform);
    if (campaign.name.isEmpty())
        return QStringLiteral("I'll update the budget on ") + label + u'.';
    return QStringLiteral("I'll update ") + quoted(campaign.name) + QStringLiteral(" on ") + label + u'.';
}

QString budgetSuccess(
    double amount, const std::optional<QString> &currency, const QString &type, const QString &platform)
{
    // A sentence writes money compact (1500 reads "1.5K"), but the compact
    // form has no decimals below a thousand, and a budget of 12.5 must not
    // read as a rounded "13": below a thousand it keeps its cents.
    const bool compact = std::abs(amount) >= 1000.0;
    // The type is compared exactly: "LIFETIME" reads as a lifetime cap, and another word reads as
    // an amount per day.
    return QStringLiteral("Bumped to ") + formatMoney(amount, compact, currency) + u'/'
        + (type == QLatin1String("LIFETIME") ? QStringLiteral("lifetime cap") : QStringLiteral("day"))
        + QStringLiteral(" on ") + platformLabelOf(platform) + u'.';
}

QString scheduleIntro(const AdCampaignMetrics &campaign)
{
    const QString label = platformLabelOf(campaign.platform);
    const QString tail = QStringLiteral(" Either date is optional — set whichever you want me to update.");
    if (campaign.name.isEmpty())
        return QStringLiteral("I'll change the run window on ") + label + u'.' + tail;
    return QStringLiteral("I'll change the run window on ") + quoted(campaign.name) + QStringLiteral(" (") + label
        + QStringLiteral(").") + tail;
}

// Gives the message to show, or nothing when the dates can be used. One date alone is enough. With
// both, an end earlier than the start is refused, so a run of a single day, with both dates alike,
// passes.
std::optional<QString> scheduleProblem(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (!start && !end)
        return QStringLiteral("Pick a start, an end, or both.");
    if (start && end && *end < *start)
        return QStringLiteral("End date must be after the start date.");
    return std::nullopt;
}

// Puts the chosen dates into a phrase, for example "starting Mar 5, 2024" when there is no end.
// Without dates it is empty, which is the case scheduleProblem refuses. Dates that are set must be
// valid, as dateText requires.
QString scheduleSummary(const std::optional<QDate> &start, const std::optional<QDate> &end)
{
    if (start && end)
        return QStringLiteral("running ") + dateText(*start) + QStringLiteral(" → ") + dateText(*end);
    if (start)
        return QStringLiteral("starting ") + dateText(*start);
    if (end)
        return QStringLiteral("ending ") + dateText(*end);
    return {};
}

DayWindow firstWindow()
{
    return { { 1, 2, 3, 4, 5 }, QTime(9, 0), QTime(17, 0) };
}

// Takes the two day numbers that firstWindow leaves out, so the two defaults together cover 0 to 6
// without naming a day twice.
DayWindow addedWindow()
{
    return { { 0, 6 }, QTime(10, 0), QTime(20, 0) };
}

QString daypartingIntro(const AdCampaignMetrics &campaign)
{
    if (campaign.platform == QLatin1String("linkedin"))
        return QStringLiteral("LinkedIn doesn't support time-of-day scheduling natively. If you want to pause "
                              "overnight on LinkedIn, set a start/end date via Change schedule instead, or I can run "
                              "a manual pause/resume cron for you.");
    const QString tail = QStringLiteral(" during the windows you set. Useful when traffic is dead overnight or your "
                                        "team only handles inquiries during business hours.");
    const QString label = platformLabelOf(campaign.platform);
    if (campaign.name.isEmpty())
        return QStringLiteral("I'll only run your ads on ") + label + tail;
    return QStringLiteral("I'll only run ") + quoted(campaign.name) + QStringLiteral(" on ") + label + tail;
}

// Stops at the first problem and names the window by its position counted from 1. An empty list
// has no problem to report.
std::optional<QString> windowsProblem(const QList<DayWindow> &windows)
{
    for (qsizetype i = 0; i < windows.size(); ++i) {
        const QString prefix = QStringLiteral("Window ") + QString::number(i + 1) + QStringLiteral(": ");
        if (windows.at(i).days.isEmpty())
            return prefix + QStringLiteral("pick at least one day.");
        const QTime &start = windows.at(i).start;
        const QTime &end = windows.at(i).end;
        // Compared in whole minutes of the day, as windowsPayload sends them, so seconds do not
        // count. A window cannot run past midnight: 22:00 to 06:00 compares 1320 with 360 and is
        // refused, and so are equal times.
        if (start.hour() * 60 + start.minute() >= end.hour() * 60 + end.minute())
            return prefix + QStringLiteral("end time must be after the start time.");
    }
    return std::nullopt;
}

// Writes times as minutes since midnight: 9:00 to 17:00 becomes 540 and 1020. An empty list gives
// an empty array.
QJsonArray windowsPayload(const QList<DayWindow> &windows)
{
    QJsonArray payload;
    for (const DayWindow &window : windows) {
        // Sorted on a copy, so the payload lists the days in ascending order whatever order they
        // were picked in, and the caller's window stays as it was.
        QList<int> days = window.days;
        std::sort(days.begin(), days.end());
        QJsonArray dayList;
        for (const int day : days)
            dayList.append(day);
        payload.append(
            QJsonObject { { "days", dayList }, { "startMinute", window.start.hour() * 60 + window.start.minute() },
                { "endMinute", window.end.hour() * 60 + window.end.minute() } });
    }
    return payload;
}

// The wording follows the platform word: Meta and Google point to the level where time windows
// belong, and the remaining platforms share the sentence that they lack the feature.
QString daypartingFallback(const QString &platform)
{
    if (platform == QLatin1String("meta"))
        return QStringLiteral("Couldn't set the time windows from the campaign view. On Meta these belong on the ad "
                              "set — open the campaign, pick an ad set, and try again from there.");
    if (platform == QLatin1String("google"))
        return QStringLiteral("Couldn't set the time windows from the campaign view. On Google these belong on the ad "
                              "group — open the campaign, pick an ad group, and try again from there.");
    return QStringLiteral(
        "Couldn't set the time windows — this platform doesn't support time-of-day scheduling natively.");
}

// The C locale carries no time format meant for readers, so United States English stands in for it
// and 17:00 reads "5:00 PM". Other locales use their own short format.
QString windowTime(QTime time, const QLocale &locale)
{
    if (locale.language() == QLocale::C)
        return QLocale(QLocale::English, QLocale::UnitedStates).toString(time, QStringLiteral("h:mm AP"));
    return locale.toString(time, QLocale::ShortFormat);
}

} // namespace adsrules
