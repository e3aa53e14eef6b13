#pragma once

#include <QColor>
#include <QDate>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// The address book pages' rules that need no widget: initials, the
// countdown to a contact's next special day, the social profile's platform
// and colour, the address line and the form's checks.
namespace contactrules {

// "" for a blank name; one word gives its first letter, more the first
// letters of the first and the last word, upper-cased.
QString initials(const QString &name);

// Whole local calendar days from today to the next occurrence of the
// date's month and day (0 on the day itself); a 29 February counts to
// 1 March in a year without one.
int daysUntilNextOccurrence(QDate date, QDate today);

// "Today!", "Tomorrow", "In N days" up to 30 days ahead; none further out.
std::optional<QString> countdownText(int days);
// A week or less away is drawn as urgent.
inline bool countdownIsNear(int days)
{
    return days <= 7;
}

// The platform the profile's label names ("twitter" and "x" both give
// "x"); none for a label of no known platform.
std::optional<QString> socialPlatform(const QString &label);
// The platform's colour, or none (the theme's secondary text colour).
std::optional<QColor> socialColor(const QString &label);

// "street, city, state, postalCode, country", the present, non-empty ones.
QString addressLine(const QJsonObject &address);

// The tags text split at ",": trimmed pieces, empty ones dropped, in order.
QStringList tagsFrom(const QString &text);

std::optional<QString> requiredProblem(const QString &text, const QString &message);
// "Invalid email format" for a non-empty text that is no address once
// trimmed (blanks alone included).
std::optional<QString> emailProblem(const QString &text);

} // namespace contactrules
