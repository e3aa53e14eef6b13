/*
 * Plain functions on values, with no widget and no state beyond constant tables and a pattern
 * built once. Those that return an optional use none for "nothing to show": no countdown, no known
 * platform, or, in the form checks, no problem with the input.
 */
#include "pages/contacts/contact_rules.h"

#include "utils/display_initials.h"

#include <QRegularExpression>
#include <array>

namespace contactrules {

QString initials(const QString &name)
{
    return DisplayInitials::initials(name, { .words = DisplayInitials::InitialsRule::Words::TrimmedBlanks });
}

namespace {
QDate occurrenceIn(int year, QDate date)
{
    const QDate same(year, date.month(), date.day());
    // Only 29 February can be missing from a year.
    return same.isValid() ? same : QDate(year, 3, 1);
}
} // namespace

int daysUntilNextOccurrence(QDate date, QDate today)
{
    // Tries this year first and moves on only if that day has passed, so the result isn't
    // negative. For 10 January seen from 20 December 2024, 10 January 2024 is over, and 10 January
    // 2025 gives 21. The second try starts from the original date, so a 29 February moved to 1
    // March returns to the 29th in a leap year.
    QDate next = occurrenceIn(today.year(), date);
    if (next < today)
        next = occurrenceIn(today.year() + 1, date);
    return static_cast<int>(today.daysTo(next));
}

std::optional<QString> countdownText(int days)
{
    // Day 30 still reads "In 30 days"; 31 and negative counts give none.
    if (days < 0 || days > 30)
        return std::nullopt;
    if (days == 0)
        return QStringLiteral("Today!");
    if (days == 1)
        return QStringLiteral("Tomorrow");
    return QStringLiteral("In %1 days").arg(days);
}

std::optional<QString> socialPlatform(const QString &label)
{
    const QString key = label.toLower();
    static const std::array<const char *, 11> kPlatforms { "twitter", "linkedin", "facebook", "instagram", "github",
        "youtube", "tiktok", "reddit", "snapchat", "telegram", "whatsapp" };
    // A name anywhere in the label is enough: "My LinkedIn page" gives "linkedin".
    for (const char *platform : kPlatforms) {
        if (key.contains(QLatin1String(platform)))
            return QLatin1String(platform) == QLatin1String("twitter") ? QStringLiteral("x")
                                                                       : QString::fromLatin1(platform);
    }
    // A lone letter is too common to search for, so it must be the whole label, its last word or
    // part of "x.com": "My X" matches, "Fax" doesn't.
    if (key == QLatin1String("x") || key.endsWith(QLatin1String(" x")) || key.contains(QLatin1String("x.com")))
        return QStringLiteral("x");
    return std::nullopt;
}

// Covers fewer platforms than socialPlatform: "TikTok" has a platform but no colour here.
std::optional<QColor> socialColor(const QString &label)
{
    const QString key = label.toLower();
    // First match wins: any "x" reads as the X platform's blue.
    static const std::array<std::pair<const char *, QRgb>, 7> kColours { { { "twitter", 0xFF1DA1F2 },
        { "x", 0xFF1DA1F2 }, { "linkedin", 0xFF0A66C2 }, { "facebook", 0xFF1877F2 }, { "instagram", 0xFFE4405F },
        { "github", 0xFF333333 }, { "youtube", 0xFFFF0000 } } };
    for (const auto &[word, colour] : kColours) {
        if (key.contains(QLatin1String(word)))
            return QColor::fromRgba(colour);
    }
    return std::nullopt;
}

QString addressLine(const QJsonObject &address)
{
    QStringList parts;
    for (const char *key : { "street", "city", "state", "postalCode", "country" }) {
        // A missing key or a value that is not a string reads as empty, so it leaves no stray
        // comma.
        const QString value = address.value(QLatin1String(key)).toString();
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(QStringLiteral(", "));
}

QStringList tagsFrom(const QString &text)
{
    QStringList tags;
    // "a, b ,,a" gives "a", "b", "a": repeated tags are kept.
    for (const QString &piece : text.split(u',')) {
        if (!piece.trimmed().isEmpty())
            tags.append(piece.trimmed());
    }
    return tags;
}

std::optional<QString> requiredProblem(const QString &text, const QString &message)
{
    return text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
}

std::optional<QString> emailProblem(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+$"));
    // An empty text passes, so this check alone doesn't make the field required.
    if (text.isEmpty() || pattern.match(text.trimmed()).hasMatch())
        return std::nullopt;
    return QStringLiteral("Invalid email format");
}

} // namespace contactrules
