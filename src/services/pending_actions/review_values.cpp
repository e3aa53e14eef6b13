/*
 * Turns loosely typed payload values into bounded numbers and short display texts. The readers
 * take raw JSON values and fall back to zero or to no value when the input is unusable, while the
 * formatters take numbers already read and build the text around them. shiftChange and
 * adSpendDelta both describe a move from a current to a proposed budget, but differ in how they
 * treat small changes and an empty start. channelMixFromSummary works on the raw reply bytes,
 * because it needs the order in which the keys were written.
 */
#include "services/pending_actions/review_values.h"

#include "services/pending_actions/pending_action_card_texts.h"
#include "services/pending_actions/pending_action_record.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

namespace reviewvalues {

namespace {

const QChar kMinus(0x2212);

// Digits of a whole number of any size: an integer cast of 1e20 would be
// undefined, so the digits come from the decimal text itself.
QString wholeDigits(double whole)
{
    const QString digits = QString::number(whole, 'f', 0);
    QString grouped;
    const int n = int(digits.size());
    for (int i = 0; i < n; ++i) {
        // A comma goes before a digit when the digits left, itself included, are a multiple of
        // three: "1500000" gets one with 6 left and one with 3 left, "1,500,000". The test on i
        // keeps "150" from starting with a comma.
        if (i > 0 && (n - i) % 3 == 0)
            grouped.append(u',');
        grouped.append(digits.at(i));
    }
    return grouped;
}

QString wholePercent(double value)
{
    // The sign is dropped here because the caller writes its own in front.
    return QString::number(std::round(std::fabs(value)), 'f', 0);
}

} // namespace

double amount(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble()) ? value.toDouble() : 0.0;
    if (value.isString()) {
        bool ok = false;
        const double d = value.toString().trimmed().toDouble(&ok);
        // "inf" and "nan" read as numbers; neither is an amount of money.
        return ok && std::isfinite(d) ? d : 0.0;
    }
    return 0.0;
}

QString formatBudget(const QString &currency, double x)
{
    const QString prefix = currency.toUpper() == QLatin1String("USD") ? QStringLiteral("$") : QString();
    const double magnitude = std::fabs(x);
    double whole = std::trunc(magnitude);
    const double fraction = magnitude - whole;
    QString decimals;
    if (fraction > 0.001) {
        double hundredths = std::round(fraction * 100);
        // Rounding can fill a whole unit: 19.996 has a fraction of 99.6 hundredths, which rounds
        // to 100. Carried over it reads "20.00"; without the carry it would read "19.100".
        if (hundredths >= 100) {
            whole += 1;
            hundredths = 0;
        }
        // Padding to two places keeps 3.05 from reading as "3.5".
        decimals = u'.' + QString::number(hundredths, 'f', 0).rightJustified(2, u'0');
    }
    const QString sign = x < 0 ? QStringLiteral("-") : QString();
    return prefix + sign + wholeDigits(whole) + decimals + QStringLiteral("/day");
}

Change shiftChange(double current, double proposed)
{
    const double d = proposed - current;
    const QString sign = d >= 0 ? QStringLiteral("+") : QString(kMinus);
    Change change;
    change.direction = d > 0 ? 1 : d < 0 ? -1 : 0;
    // A percentage needs a positive base: 50 to 75 is 25 / 50, "+50%". From zero the division has
    // no meaning, so the difference itself is shown.
    if (current > 0)
        change.text = sign + wholePercent(d / current * 100) + u'%';
    else
        change.text = sign + u'$' + QString::number(std::fabs(d), 'f', 2);
    return change;
}

Change adSpendDelta(double current, double proposed)
{
    if (current <= 0) {
        if (proposed > 0)
            return { QStringLiteral("New"), 1 };
        return { QStringLiteral("No change"), 0 };
    }
    // Rounded before it is compared, so the text and the direction agree: 1000 to 1004 is 0.4%,
    // which rounds to 0 and reads "No change", while 1000 to 800 gives -20.
    const double n = std::round((proposed - current) / current * 100);
    if (n == 0)
        return { QStringLiteral("No change"), 0 };
    // Negating n leaves a positive number, so the typographic minus is the only sign in the text.
    if (n < 0)
        return { kMinus + QString::number(-n, 'f', 0) + u'%', -1 };
    return { u'+' + QString::number(n, 'f', 0) + u'%', 1 };
}

QString adPlatformLabel(const QString &platform)
{
    const QString upper = platform.toUpper();
    return pendingcards::adPlatformLabel(upper, upper);
}

QString adSetName(const QJsonObject &entry)
{
    QString name = pendingaction::field(entry, QStringLiteral("adSetName"));
    if (!name.isEmpty())
        return name;
    const QString id = pendingaction::field(entry, QStringLiteral("adSetId"));
    // An id too short to give four characters, an empty one included, is left out of the name.
    if (id.size() < 4)
        return QStringLiteral("Ad set");
    return QStringLiteral("Ad set ") + id.right(4);
}

QString truncateRule(const QString &description)
{
    if (description.size() <= 80)
        return description;
    // 79 characters and the ellipsis make 80, the longest text that passes uncut. Trailing blanks
    // go first so the ellipsis touches the last word.
    QString cut = description.left(79);
    while (!cut.isEmpty() && cut.back().isSpace())
        cut.chop(1);
    return cut + QChar(0x2026);
}

std::optional<int> intFromPayload(const QJsonValue &value)
{
    if (value.isDouble())
        return pendingaction::wholeNumber(value);
    if (value.isString()) {
        bool ok = false;
        // Parsed in 64 bits, then clamped: "3000000000" gives 2147483647. A text beyond 64 bits,
        // or one such as "3.5", fails to parse and gives no value.
        const qlonglong n = value.toString().trimmed().toLongLong(&ok, 10);
        if (!ok)
            return std::nullopt;
        return int(std::clamp<qlonglong>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    }
    return std::nullopt;
}

std::optional<double> confidenceFromPayload(const QJsonValue &value)
{
    const std::optional<double> d = pendingaction::number(value);
    // NaN has to be refused before the clamp, which would let it through because each comparison
    // with it is false.
    if (!d || !std::isfinite(*d))
        return std::nullopt;
    return std::clamp(*d, 0.0, 1.0);
}

QString humanizeEmailClassification(const QString &classification)
{
    const QString lower = classification.toLower();
    if (lower.isEmpty())
        return classification;
    QString rest = lower.mid(1);
    rest.replace(u'_', u' ');
    return lower.left(1).toUpper() + rest;
}

QString composeEmailSenderLine(const QString &name, const QString &organisation)
{
    if (name.isEmpty())
        return organisation;
    if (!organisation.isEmpty())
        return name + QStringLiteral(" at ") + organisation;
    return name;
}

QString channelMixFromSummary(const QByteArray &summaryReply)
{
    // QJsonObject sorts its keys; the mix reads in the service's order.
    const nlohmann::ordered_json reply = nlohmann::ordered_json::parse(
        summaryReply.constData(), summaryReply.constData() + summaryReply.size(), nullptr, false);
    // The parse is told not to throw; malformed text gives a discarded value, which is not an
    // object and ends here with an empty mix.
    if (!reply.is_object())
        return {};
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_object())
        return {};
    const auto mix = data->find("channelMix");
    if (mix == data->end() || !mix->is_object())
        return {};
    QStringList parts;
    for (const auto &[channel, count] : mix->items()) {
        if (!count.is_number())
            continue;
        const double n = count.get<double>();
        // Written as a negation so that a NaN would be left out along with zero and negative
        // counts.
        if (!(n > 0))
            continue;
        const int whole = pendingaction::wholeNumber(QJsonValue(n)).value_or(0);
        parts.append(QString::number(whole) + u' ' + QString::fromStdString(channel).toUpper());
    }
    return parts.join(QStringLiteral(" · "));
}

} // namespace reviewvalues
