/*
 * Turns raw record fields into the short texts of link cards. The functions are independent and
 * keep no state. Missing or unusable input comes back as an empty string or as no value, so the
 * caller can tell that there is nothing to show.
 */
#include "widgets/chat/cards/link_card_texts.h"

#include <QStringList>

namespace link_texts {

QString taskStatus(const QString &status)
{
    // Known words match in any case: "pending" and "PENDING" both give "Pending".
    const QString upper = status.toUpper();
    if (upper == QLatin1String("PENDING"))
        return QStringLiteral("Pending");
    if (upper == QLatin1String("IN_PROGRESS"))
        return QStringLiteral("Working on it");
    if (upper == QLatin1String("BLOCKED"))
        return QStringLiteral("Blocked");
    if (upper == QLatin1String("COMPLETED"))
        return QStringLiteral("Done");
    if (upper == QLatin1String("CANCELLED"))
        return QStringLiteral("Cancelled");
    if (status.isEmpty())
        return {};
    return status.left(1).toUpper() + status.mid(1).toLower();
}

QString shortDate(const QDate &date, const QDate &today)
{
    static const char *kMonths[]
        = { "Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };
    // Must come before the month lookup: an invalid date has month 0, which would index the table
    // at -1.
    if (!date.isValid())
        return {};
    QString text = QString::number(date.day()) + QLatin1Char(' ') + QLatin1String(kMonths[date.month() - 1]);
    if (date.year() != today.year())
        text += QLatin1Char(' ') + QString::number(date.year());
    return text;
}

QString decisionSubtitle(const QString &statusText, int triggerCount)
{
    if (triggerCount <= 0)
        return statusText;
    const QString triggered
        = triggerCount == 1 ? QStringLiteral("triggered once") : QStringLiteral("triggered %1 times").arg(triggerCount);
    return statusText.isEmpty() ? triggered : statusText + QStringLiteral(" - ") + triggered;
}

std::optional<QString> noteLine(const QString &content)
{
    for (const QString &line : content.split(QLatin1Char('\n'))) {
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty())
            continue;
        // Length is measured after trimming. A line of 80 characters passes whole; one of 81
        // becomes its first 80 plus the three dots, 83 in all.
        if (trimmed.size() <= 80)
            return trimmed;
        return trimmed.left(80) + QStringLiteral("...");
    }
    // Reached when every line is blank, which includes empty content.
    return std::nullopt;
}

std::optional<QPair<QString, QString>> teamMember(const QJsonObject &record)
{
    const auto text = [&](const char *key) {
        // A number, null or missing key reads as empty, so the search moves on to the next field.
        const QJsonValue value = record.value(QString::fromLatin1(key));
        return value.isString() ? value.toString() : QString();
    };
    QString name = text("name");
    if (name.isEmpty())
        name = text("firstName");
    if (name.isEmpty())
        name = text("email");
    if (name.isEmpty())
        return std::nullopt;
    QString subtitle = text("role");
    if (subtitle.isEmpty())
        subtitle = text("email");
    if (subtitle.isEmpty())
        subtitle = QStringLiteral("Team member");
    return QPair<QString, QString> { name, subtitle };
}

} // namespace link_texts
