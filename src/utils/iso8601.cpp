/*
 * Converts between ISO 8601 text and QDateTime. The parser moves one position through the trimmed
 * text, from date to optional time to optional zone, and gives nullopt as soon as a part is
 * malformed or text is left over. Times with a zone come back in UTC, those without one in local
 * time.
 */
#include "utils/iso8601.h"

#include <QStringView>
#include <QTimeZone>

namespace {

// Accepts ASCII digits only; QChar::isDigit would also let through digits of other scripts, which
// the subtraction of u'0' cannot convert.
bool isIsoDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// `count` ASCII digits at `pos` as a number; -1 when they are not all there.
int isoDigitsAt(QStringView text, qsizetype pos, int count)
{
    if (pos < 0 || pos + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[pos + i];
        if (!isIsoDigit(c))
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

bool isIsoSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

} // namespace

// Read by hand, without a pattern or a text per part: a page of records
// carries thousands of dates. The accepted form is
//   YYYY-MM-DD[(T|t| )HH:MM[:SS[(.|,)digits]]][spaces][Z|z|(+|-)HH[[:]MM]]
// with the text trimmed first.
std::optional<QDateTime> parseIso8601(const QString &text)
{
    const QStringView s = QStringView(text).trimmed();
    // The length check comes first, so the fixed positions of the date can be read without going
    // out of range.
    if (s.size() < 10 || s[4] != u'-' || s[7] != u'-')
        return std::nullopt;
    const int year = isoDigitsAt(s, 0, 4);
    const int month = isoDigitsAt(s, 5, 2);
    const int day = isoDigitsAt(s, 8, 2);
    if (year < 0 || month < 0 || day < 0)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;

    qsizetype pos = 10;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int ms = 0;
    if (pos < s.size() && (s[pos] == u'T' || s[pos] == u't' || s[pos] == u' ')) {
        const int h = isoDigitsAt(s, pos + 1, 2);
        // Minutes found here also prove that pos + 3, where the colon is tested, lies inside the
        // text.
        const int m = isoDigitsAt(s, pos + 4, 2);
        // A space not followed by a time is the space before the zone.
        if (h >= 0 && m >= 0 && s[pos + 3] == u':') {
            hour = h;
            minute = m;
            pos += 6;
            // A colon without two digits after it is not consumed, so the zone check below rejects
            // the text.
            const int sec = pos < s.size() && s[pos] == u':' ? isoDigitsAt(s, pos + 1, 2) : -1;
            if (sec >= 0) {
                second = sec;
                pos += 3;
                if (pos + 1 < s.size() && (s[pos] == u'.' || s[pos] == u',') && isIsoDigit(s[pos + 1])) {
                    // Milliseconds: the first three digits, the rest cut.
                    int taken = 0;
                    for (++pos; pos < s.size() && isIsoDigit(s[pos]); ++pos) {
                        if (taken < 3) {
                            ms = ms * 10 + (s[pos].unicode() - u'0');
                            ++taken;
                        }
                    }
                    // Pads short fractions: ".5" is read as 5 and becomes 500, while ".123456"
                    // stops at 123.
                    for (; taken < 3; ++taken)
                        ms *= 10;
                }
            }
        }
    }
    // Rejects values out of range, such as 24:00 or a 60th second.
    const QTime time(hour, minute, second, ms);
    if (!time.isValid())
        return std::nullopt;

    while (pos < s.size() && isIsoSpace(s[pos]))
        ++pos;
    if (pos == s.size())
        return QDateTime(date, time, Qt::LocalTime);
    if (s[pos] == u'Z' || s[pos] == u'z')
        return pos + 1 == s.size() ? std::optional<QDateTime>(QDateTime(date, time, Qt::UTC)) : std::nullopt;
    if (s[pos] != u'+' && s[pos] != u'-')
        return std::nullopt;
    const int sign = s[pos] == u'-' ? -1 : 1;
    const int hours = isoDigitsAt(s, pos + 1, 2);
    if (hours < 0)
        return std::nullopt;
    // Minutes may be left out, so "+05", "+0530" and "+05:30" are all accepted, but "+05:" is not.
    pos += 3;
    int minutes = 0;
    if (pos < s.size()) {
        if (s[pos] == u':')
            ++pos;
        minutes = isoDigitsAt(s, pos, 2);
        if (minutes < 0 || pos + 2 != s.size())
            return std::nullopt;
    }
    // The sign covers hours and minutes together: "-03:30" gives -12600 seconds, so 10:00 there
    // becomes 13:30 UTC.
    QDateTime result(date, time, Qt::OffsetFromUTC, (hours * 60 + minutes) * 60 * sign);
    return result.toUTC();
}

QString formatIso8601Utc(const QDateTime &time)
{
    // Converted first, so that the appended Z is true for a time in any zone.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString formatIso8601Local(const QDateTime &time)
{
    // Carries no zone suffix; parseIso8601 reads such text as local time.
    return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}
