#pragma once

#include "models/analytics/ads_analytics.h"
#include "models/screen_snapshot.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_table.h"
#include "view_models/ads_view_model.h"

#include <QDate>
#include <QJsonArray>
#include <QList>
#include <QLocale>
#include <QMetaType>
#include <QString>
#include <QTime>
#include <QUrl>
#include <optional>

// What the ads pages decide without widgets: the campaign vocabulary, the
// number forms, the written synthesis, the table's order, the row actions
// and the checks of the campaign dialogs.
namespace adsrules {

ElegantTone statusTone(CampaignStatus status);
ElegantTone bucketTone(CampaignStatusBucket bucket);
// A fraction: 0 is "0%", else two decimals ("1.25%").
QString pct(double fraction);
// A value already in percent: 0 is "0%", else two decimals ("5.00%").
QString formatPct(double percent);
// Success from 2.5 %, warning at 0.5 % or less, neutral between.
ElegantTone ctrTone(double percent);
// "Mar 7, 2025" in the text's own zone; none for a missing or bad text.
std::optional<QString> formatCreated(const std::optional<QString> &createdAt);
bool isDormant(const AdCampaignMetrics &campaign);

// The figures the written synthesis is made from.
struct SynthesisFigures
{
    double spend = 0.0;
    qint64 impressions = 0;
    qint64 clicks = 0;
    QList<std::optional<CampaignStatus>> statuses; // one per campaign row
    QList<PlatformRollup> rollups; // the live platforms that have one, in order

    static SynthesisFigures of(const AdsViewModel &model);
};

struct Advisory
{
    QString when;
    QString text;
    ElegantTone tone = ElegantTone::Info;
};

QStringList observations(const SynthesisFigures &figures);
QList<Advisory> recommendations(const SynthesisFigures &figures);

// The platform filter pill's label and the empty card's sentence.
QString filterLabel(const QList<AdsPlatform> &selected);
bool onlyComingSoon(const QList<AdsPlatform> &selected);
QString emptyCampaignsText(const QList<AdsPlatform> &selected, bool comingSoon);
QString sectionHeading(const QList<AdsPlatform> &selected);
QList<AdCampaignMetrics> filtered(const QList<AdCampaignMetrics> &campaigns, const QList<AdsPlatform> &selected);

// The tooltip of a locked account: the reason, else the platform's sentence.
QString lockedReason(const std::optional<QString> &reason, const QString &platform);
QString platformTag(const QString &platform);
QString accountText(const AdCampaignMetrics &campaign); // "" when none
QString rowLabel(const AdCampaignMetrics &campaign);

// The table's columns by index, and the rows in the order a sort asks for:
// rows without a key go last either way; no sort keeps the given order.
enum class CampaignColumn { campaign, account, platform, created, impressions, spend, ctr, actions };
QList<AdCampaignMetrics> sorted(const QList<AdCampaignMetrics> &rows, const std::optional<ElegantTableSort> &sort);

// What the assistant is told the campaigns list shows (every campaign of the
// window, whatever the filter hides).
ScreenSnapshot campaignsSnapshot(const QList<AdCampaignMetrics> &campaigns, const QDateTime &capturedAt);

enum class AdsAction { edit, pause, resume, adjustBudget, changeSchedule, setDayparting, remove };
QList<AdsAction> allActions();
QString actionLabel(AdsAction action);
// The icon-font glyph of the action's menu entry.
char32_t actionGlyph(AdsAction action);
bool actionEnabled(AdsAction action, const AdCampaignMetrics &campaign);
// The platform's own editor of the campaign; none for other platforms.
std::optional<QUrl> externalEditUrl(const AdCampaignMetrics &campaign);
QString missingAccountText(AdsAction action);
QString fallbackFailure(AdsAction action);
QString deleteBody(const AdCampaignMetrics &campaign);

// The budget dialog: the prefix before the amount, the amount as typed
// (C locale, finite, above zero) and the success sentence.
QString currencyHint(const std::optional<QString> &currency);
std::optional<double> parseAmount(const QString &text);
QString budgetIntro(const AdCampaignMetrics &campaign);
QString budgetSuccess(
    double amount, const std::optional<QString> &currency, const QString &type, const QString &platform);

// The schedule dialog.
QString scheduleIntro(const AdCampaignMetrics &campaign);
std::optional<QString> scheduleProblem(const std::optional<QDate> &start, const std::optional<QDate> &end);
QString scheduleSummary(const std::optional<QDate> &start, const std::optional<QDate> &end);

// The time-of-day windows: 0 is Sunday.
struct DayWindow
{
    QList<int> days;
    QTime start;
    QTime end;
};
DayWindow firstWindow();
DayWindow addedWindow();
constexpr int kMaxWindows = 8;
QString daypartingIntro(const AdCampaignMetrics &campaign);
std::optional<QString> windowsProblem(const QList<DayWindow> &windows);
QJsonArray windowsPayload(const QList<DayWindow> &windows);
QString daypartingFallback(const QString &platform);
// A window's start or end as the locale writes a time of day ("3:07 PM" in
// English, "15:07" in German); a run without a chosen language writes it
// as English does, not as the bare C locale's "15:07:00".
QString windowTime(QTime time, const QLocale &locale);

} // namespace adsrules

// A campaign row travels with the route that opens it.
Q_DECLARE_METATYPE(AdCampaignMetrics)
