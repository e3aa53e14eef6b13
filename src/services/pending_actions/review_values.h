#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

// The small value rules of the review layouts: money, changes of a budget,
// the e-mail reply's numbers and names, and the channel mix of a
// multi-recipient send. Pure functions; bad numbers never overflow.
namespace reviewvalues {

// A number, or a text of a finite decimal number; anything else 0.
double amount(const QJsonValue &value);

// "$1,500/day" in USD, "80/day" in any other currency; two decimals only
// when the fraction is more than a thousandth.
QString formatBudget(const QString &currency, double amount);

// A change in words and its direction (+1 up, -1 down, 0 none), which the
// layout turns into the chip's tone.
struct Change
{
    QString text;
    int direction = 0;
};
// The chip of one shift: "+50%" of the current budget, or "+$25.00" from nothing.
Change shiftChange(double current, double proposed);
// The chip of an ad spend change: "No change", "−20%", "+5%" or "New".
Change adSpendDelta(double current, double proposed);

// "Meta Ads" for META and its siblings; any other word upper-cased.
QString adPlatformLabel(const QString &platform);
// adSetName, else "Ad set" with the id's last four characters.
QString adSetName(const QJsonObject &entry);
// The standing rule's text, cut to 79 characters and "…" past 80.
QString truncateRule(const QString &description);

// A whole number: integers as they are, decimals cut toward zero, texts of
// a decimal integer; saturated to int.
std::optional<int> intFromPayload(const QJsonValue &value);
// A finite confidence held to 0..1.
std::optional<double> confidenceFromPayload(const QJsonValue &value);
// NEEDS_REPLY → "Needs reply".
QString humanizeEmailClassification(const QString &classification);
// "name at organisation", or whichever of the two is there.
QString composeEmailSenderLine(const QString &name, const QString &organisation);

// "12 WHATSAPP · 3 EMAIL" from a recipients summary reply, in the order the
// service wrote the channels; channels with no positive count are left out.
QString channelMixFromSummary(const QByteArray &summaryReply);

} // namespace reviewvalues
