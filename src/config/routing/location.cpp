/*
 * Splits a location text into a path and decoded query pairs, and joins it again from the raw
 * query, so the query keeps the encoding it arrived with.
 */
#include "config/routing/location.h"

#include <QUrl>

QString encodeQueryComponent(const QString &text)
{
    QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(text));
    // A literal "+" is already "%2B" by now, so every "+" in the result stands for a space.
    encoded.replace(QStringLiteral("%20"), QStringLiteral("+"));
    return encoded;
}

QString decodeQueryComponent(const QString &text)
{
    QString spaced = text;
    // This must come before the percent-decoding, or the "+" that "%2B" decodes to would turn into
    // a space as well.
    spaced.replace(u'+', u' ');
    return QUrl::fromPercentEncoding(spaced.toUtf8());
}

Location Location::parse(const QString &text)
{
    Location location;
    const qsizetype mark = text.indexOf(u'?');
    location.path = mark < 0 ? text : text.left(mark);
    if (location.path.isEmpty())
        location.path = QStringLiteral("/");
    if (mark >= 0) {
        location.rawQuery = text.mid(mark + 1);
        const QStringList pairs = location.rawQuery.split(u'&', Qt::SkipEmptyParts);
        for (const QString &pair : pairs) {
            // Only the first "=" separates, so "a=b=c" gives the key "a" and the value "b=c".
            const qsizetype eq = pair.indexOf(u'=');
            const QString key = decodeQueryComponent(eq < 0 ? pair : pair.left(eq));
            const QString value = eq < 0 ? QString() : decodeQueryComponent(pair.mid(eq + 1));
            location.query.append({ key, value });
        }
    }
    return location;
}

std::optional<QString> Location::queryValue(const QString &key) const
{
    for (const auto &pair : query)
        if (pair.first == key)
            return pair.second;
    return std::nullopt;
}

QString Location::text() const
{
    return rawQuery.isEmpty() ? path : path + u'?' + rawQuery;
}
