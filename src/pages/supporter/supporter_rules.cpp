/*
 * Pure functions that turn raw text, dates and tag lists into what the pages show or look up. They
 * keep no state and do not call each other, so each can be changed and tested alone.
 */
#include "pages/supporter/supporter_rules.h"

#include "utils/display_initials.h"

#include <QStringList>
#include <QUrl>

namespace supporterrules {

std::optional<QString> extractSlug(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    // Without a scheme the host would be read as part of the path. With it,
    // "example.org/support/anna" has the path "/support/anna", which gives "anna".
    const QUrl url(
        trimmed.startsWith(QLatin1String("http")) ? trimmed : QStringLiteral("https://") + trimmed, QUrl::StrictMode);
    if (url.isValid()) {
        const QStringList segments = url.path().split(u'/', Qt::SkipEmptyParts);
        if (segments.size() >= 2
            && (segments.first() == QLatin1String("support") || segments.first() == QLatin1String("supporters")))
            return segments.at(1);
        if (segments.size() == 1)
            return segments.first();
    }
    // A bare word such as "anna" was read above as a host with an empty path, so it arrives here
    // and is returned as typed.
    if (!trimmed.contains(u'/') && !trimmed.contains(u'.'))
        return trimmed;
    return std::nullopt;
}

QString levelForCategory(const QString &category)
{
    const QString word = category.toUpper();
    if (word == QLatin1String("I") || word == QLatin1String("FULL"))
        return QStringLiteral("FULL");
    if (word == QLatin1String("SENSITIVE"))
        return QStringLiteral("SENSITIVE");
    return QStringLiteral("REGULAR");
}

QString levelTitle(const QString &level)
{
    if (level == QLatin1String("SENSITIVE"))
        return QStringLiteral("Sensitive");
    if (level == QLatin1String("FULL"))
        return QStringLiteral("Full (Office)");
    return QStringLiteral("Regular");
}

QByteArray qrBytes(const QString &qrCode)
{
    QString data = qrCode;
    if (qrCode.startsWith(QLatin1String("data:image"))) {
        const qsizetype comma = qrCode.indexOf(u',');
        if (comma < 0)
            return {};
        // For "data:image/png;base64,AAAA,x" this keeps "AAAA".
        data = qrCode.mid(comma + 1).section(u',', 0, 0);
    }
    const QByteArray::FromBase64Result decoded
        = QByteArray::fromBase64Encoding(data.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

QString pairInitials(const QString &name)
{
    return DisplayInitials::initials(name,
        { .words = DisplayInitials::InitialsRule::Words::EveryBlank,
            .second = DisplayInitials::InitialsRule::Second::SecondWord,
            .upperCase = false });
}

QString ageText(const QDateTime &date, const QDateTime &now)
{
    // Division drops the remainder: 200000 seconds give "2 days ago". A date still to come gives a
    // negative count, which fails both tests.
    const qint64 seconds = date.secsTo(now);
    if (seconds >= 86400)
        return QString::number(seconds / 86400) + QStringLiteral(" days ago");
    if (seconds >= 3600)
        return QString::number(seconds / 3600) + QStringLiteral(" hours ago");
    return QStringLiteral("Just now");
}

QStringList tagSuggestions(const QString &typed, const QStringList &known, const QStringList &carried)
{
    const QString query = typed.toLower().trimmed();
    // Every string contains the empty one, so without this check each known tag not yet carried
    // would be offered.
    if (query.isEmpty())
        return {};
    QStringList out;
    for (const QString &tag : known)
        if (tag.toLower().contains(query) && !carried.contains(tag))
            out.append(tag);
    return out;
}

} // namespace supporterrules
