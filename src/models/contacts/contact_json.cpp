/*
 * Supplies the per-key readers and writers that the record tables name, and the date parsing
 * beneath them. A date text is first tried against fixed character positions by dayOf and
 * utcInstant, and goes to parseIso8601 only when those give nothing. The optional readers return
 * nothing for a missing key but throw for an unreadable date, which leaves the choice of a default
 * to the caller.
 */
#include "models/contacts/contact_json.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_bytes.h"
#include "utils/json_rules.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace contactjson {

QString requiredText(const json::Member &member)
{
    std::optional<QString> text = json::member::optString(member);
    if (!text)
        throw JsonShapeError(QStringLiteral("\"%1\" is required").arg(member.name()));
    return *std::move(text);
}

QString textOrEmpty(const QJsonObject &json, const QString &key)
{
    return json::optString(json, key).value_or(QString());
}

std::optional<QStringList> textElementsOfList(const json::Member &member)
{
    // Reads the items straight from the bytes, without building a QJsonArray. Both ways keep only
    // texts, so ["a", 3, "b"] gives "a" and "b". Bytes that are no array fall through to optArray,
    // which treats them as for any other member.
    if (const jsonbytes::Value *bytes = member.bytes(); bytes && member.isArray()) {
        QStringList out;
        jsonbytes::forEachItem(*bytes, [&](const jsonbytes::Value &item) {
            if (item.type == QJsonValue::String)
                out.append(jsonbytes::text(item));
        });
        return out;
    }
    const std::optional<QJsonArray> list = json::member::optArray(member);
    if (!list)
        return std::nullopt;
    return jsonrules::textElements(*list);
}

namespace {

// The digits at [from, from + count), or -1 when any is not a digit.
int digitsAt(const QString &text, int from, int count)
{
    // The caller must have checked that the range lies inside the text. "2026" builds up as 2, 20,
    // 202, 2026.
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

std::optional<QDate> dayOf(const QString &text)
{
    // The length is tested first because at() needs a valid index. Only the first ten characters
    // are looked at, which lets utcInstant pass its whole text.
    if (text.size() < 10 || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return std::nullopt;
    // isValid turns away days the calendar lacks, such as "2026-02-30".
    const QDate day(digitsAt(text, 0, 4), digitsAt(text, 5, 2), digitsAt(text, 8, 2));
    return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
}

// "YYYY-MM-DDTHH:MM:SSZ" or with ".fff" before the "Z": an instant in UTC.
// Anything else is left to the general parser.
std::optional<QDateTime> utcInstant(const QString &text)
{
    // Length 20 is the form without a fraction, 24 the one with three digits. Testing it first
    // keeps every fixed index below in range.
    const qsizetype size = text.size();
    if ((size != 20 && size != 24) || text.at(10) != QLatin1Char('T') || text.at(13) != QLatin1Char(':')
        || text.at(16) != QLatin1Char(':') || text.at(size - 1) != QLatin1Char('Z'))
        return std::nullopt;
    if (size == 24 && text.at(19) != QLatin1Char('.'))
        return std::nullopt;
    const std::optional<QDate> day = dayOf(text);
    const int ms = size == 24 ? digitsAt(text, 20, 3) : 0;
    // A part that is not a number arrives as -1 and makes the time invalid, so the text goes on to
    // the general parser instead of throwing here.
    const QTime time(digitsAt(text, 11, 2), digitsAt(text, 14, 2), digitsAt(text, 17, 2), ms);
    if (!day || ms < 0 || !time.isValid())
        return std::nullopt;
    return QDateTime(*day, time, Qt::UTC);
}

// Being noreturn, it lets the callers use the parsed value right after their check.
[[noreturn]] void notADate(QStringView key)
{
    throw JsonShapeError(QStringLiteral("\"%1\" is not an ISO-8601 date").arg(key));
}

} // namespace

std::optional<QDateTime> optDateTime(const json::Member &member)
{
    const std::optional<QString> text = json::member::optString(member);
    if (!text)
        return std::nullopt;
    if (std::optional<QDateTime> fast = utcInstant(*text))
        return fast;
    std::optional<QDateTime> parsed = parseIso8601(*text);
    if (!parsed)
        notADate(member.name());
    return parsed;
}

std::optional<QDate> optDay(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = json::optString(json, key);
    if (!text)
        return std::nullopt;
    // The length test matters, as dayOf ignores what follows the tenth character. A longer text
    // goes through the full parser, which sees its tail too.
    if (text->size() == 10) {
        if (const std::optional<QDate> day = dayOf(*text))
            return day;
    }
    const std::optional<QDateTime> parsed = parseIso8601(*text);
    if (!parsed)
        notADate(key);
    return parsed->date();
}

// Only a missing date gets the clock's time; a malformed one still throws. Two missing dates of
// one record each read the clock, so they can differ slightly.
QDateTime dateOrNow(const json::Member &member)
{
    // Asked for the time only when the date is missing: reading the clock
    // in local time costs more than parsing the date.
    std::optional<QDateTime> date = optDateTime(member);
    return date ? *std::move(date) : QDateTime::currentDateTime();
}

// An unset time is written as null, so the key stays in the output.
OrderedJson optDate(const std::optional<QDateTime> &time)
{
    return time ? date(*time) : OrderedJson(nullptr);
}

OrderedJson date(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

} // namespace contactjson
