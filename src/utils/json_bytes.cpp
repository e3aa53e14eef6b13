/*
 * Checks UTF-8 JSON in one recursive pass, then finds and decodes single values straight from the
 * bytes. The check fills an Ends table with where each object and list begins and ends, and can
 * hand finished items to a visitor on the way. The later walks skip nested values through that
 * table and test no bounds, so they hold only for bytes the check accepted. Plain ASCII texts and
 * short integers are decoded on a cheap path, the rest on a slower one. Values point into the
 * caller's bytes and own nothing.
 */
#include "utils/json_bytes.h"

#include <QByteArray>
#include <QJsonDocument>
#include <algorithm>
#include <limits>

namespace jsonbytes {
namespace {

// Deeper documents are left to Qt's parser, whose own limit is 1024.
constexpr int kMaxDepth = 512;

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Gives 0 to 15, or -1 for any other byte. The checker refuses an escape on -1, so appendEscape
// can use the result unchecked.
int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isContinuation(unsigned char c, unsigned char low = 0x80, unsigned char high = 0xBF)
{
    return c >= low && c <= high;
}

// One well-formed UTF-8 sequence at `at` (its lead byte past ASCII), as
// Qt's decoder takes it: no overlong forms, no surrogates, nothing past
// U+10FFFF. Noncharacters are accepted, as Qt accepts them.
bool skipUtf8(const char *&at, const char *end)
{
    const auto *p = reinterpret_cast<const unsigned char *>(at);
    const qsizetype left = end - at;
    const unsigned char lead = p[0];
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // 0xC0 and 0xC1 could only begin overlong forms of ASCII, and 0x80 to 0xBF are continuation
    // bytes, so none of them may lead.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // After 0xE0 a second byte under 0xA0 would spell a code point below U+0800, which fits in
        // two bytes; after 0xED one over 0x9F would spell a surrogate, U+D800 to U+DFFF.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // 0xF0 with a second byte under 0x90 would be overlong, and 0xF4 with one over 0x8F would
        // pass U+10FFFF.
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return false;
    }
    // The length is tested first, so a sequence cut off by the end of the bytes is refused before
    // p[1] or later is read. `at` moves only on success.
    if (left < length || !isContinuation(p[1], low, high))
        return false;
    for (int i = 2; i < length; ++i) {
        if (!isContinuation(p[i]))
            return false;
    }
    at += length;
    return true;
}

// The checking reader: each function takes `at` past what it read and
// says whether Qt's parser would take it.
// Where a value sits, for the item visitor.
enum class Place { other, outermost, data, items };

bool rawKeyIs(const Value &key, const char *word, std::size_t length)
{
    return !key.escaped && std::size_t(key.end - key.begin - 2) == length
        && std::memcmp(key.begin + 1, word, length) == 0;
}

// State shared by the recursive descent: the end of the bytes, the table being filled and an
// optional visitor. The functions are const because they advance only the caller's `at`; after a
// false result `at` may stand anywhere and the whole check is given up.
struct Checker
{
    const char *end;
    Ends *ends;
    const ItemVisitor *visitor;

    void space(const char *&at) const
    {
        while (at < end && isSpace(*at))
            ++at;
    }

    bool text(const char *&at, Value &out) const
    {
        out = Value { at, nullptr, QJsonValue::String };
        ++at;
        while (true) {
            if (at >= end)
                return false;
            const auto c = static_cast<unsigned char>(*at);
            if (c == '"') {
                ++at;
                out.end = at;
                return true;
            }
            if (c == '\\') {
                out.escaped = true;
                if (end - at < 2)
                    return false;
                const auto escaped = static_cast<unsigned char>(at[1]);
                if (escaped == 'u') {
                    if (end - at < 6)
                        return false;
                    for (int i = 2; i < 6; ++i) {
                        if (hexDigit(at[i]) < 0)
                            return false;
                    }
                    at += 6;
                } else if (escaped >= 0x80) {
                    // Qt takes the lone lead byte as a character; left to it.
                    return false;
                } else {
                    // Any other ASCII character after a backslash is itself.
                    at += 2;
                }
                continue;
            }
            if (c < 0x80) {
                ++at;
                continue;
            }
            out.wide = true;
            // Qt drops a U+FEFF in some places (right after an escape, at
            // the start of a key), as if it marked the start of the text;
            // wherever it stands, it is left to Qt.
            if (c == 0xEF && end - at >= 3 && static_cast<unsigned char>(at[1]) == 0xBB
                && static_cast<unsigned char>(at[2]) == 0xBF)
                return false;
            if (!skipUtf8(at, end))
                return false;
        }
    }

    // The number's bytes as Qt's parser marks them out, accepted when Qt's
    // own conversions accept them.
    bool number(const char *&at, Value &out) const
    {
        const char *start = at;
        bool isInt = true;
        bool simple = true; // a sign and at most 18 digits: always an integer
        if (at < end && *at == '-')
            ++at;
        const char *digits = at;
        // A leading zero stands alone: in 012 the token ends after 0, and afterEntry then refuses
        // the 1.
        if (at < end && *at == '0') {
            ++at;
        } else {
            while (at < end && isDigit(*at))
                ++at;
        }
        const qsizetype digitCount = at - digits;
        // Eighteen digits stay below 2^63 (about 9.22e18), while nineteen can overflow and need
        // the real conversion. No digits, as in a lone '-' or a stray letter sent here by value(),
        // fail both conversions.
        if (digitCount == 0 || digitCount > 18)
            simple = false;
        if (at < end && *at == '.') {
            simple = false;
            ++at;
            while (at < end && isDigit(*at)) {
                // 1.00 keeps isInt and 1.5 clears it. With it kept, the integer conversion is
                // tried first and the double is the second chance.
                isInt = isInt && *at == '0';
                ++at;
            }
        }
        if (at < end && (*at == 'e' || *at == 'E')) {
            simple = false;
            isInt = false;
            ++at;
            if (at < end && (*at == '-' || *at == '+'))
                ++at;
            while (at < end && isDigit(*at))
                ++at;
        }
        out = Value { start, at, QJsonValue::Double };
        if (simple)
            return true;
        const QByteArray token = QByteArray::fromRawData(start, at - start);
        bool ok = false;
        if (isInt) {
            (void)token.toLongLong(&ok);
            if (ok)
                return true;
        }
        (void)token.toDouble(&ok);
        return ok;
    }

    bool word(const char *&at, const char *word, std::size_t length) const
    {
        // Qt wants a byte after the word as well; a document always has one
        // (the closing bracket) when it is whole.
        if (std::size_t(end - at) <= length || std::memcmp(at, word, length) != 0)
            return false;
        at += length;
        return true;
    }

    bool value(const char *&at, Value &out, int depth, Place place = Place::other) const
    {
        if (at >= end)
            return false;
        const char *start = at;
        switch (*at) {
        case '"':
            return text(at, out);
        case '{':
        case '[': {
            // Taking the slot before descending keeps the table in opening order, so begins is
            // sorted by address and endOf can search it. In {"a":[1]} the object gets slot 0 and
            // the list slot 1. An index is kept, as nested values may reallocate the vectors.
            const std::size_t slot = ends->begins.size();
            ends->begins.push_back(start);
            ends->ends.push_back(nullptr);
            const bool isObject = *at == '{';
            if (!(isObject ? object(at, depth + 1, place) : array(at, depth + 1, place)))
                return false;
            ends->ends[slot] = at;
            out = Value { start, at, isObject ? QJsonValue::Object : QJsonValue::Array };
            return true;
        }
        case 'n':
            out = Value { start, nullptr, QJsonValue::Null };
            break;
        case 't':
        case 'f':
            out = Value { start, nullptr, QJsonValue::Bool };
            break;
        case ',':
        case ']':
        case '}':
            return false;
        default:
            return number(at, out);
        }
        const bool ok = *at == 'n' ? word(at, "null", 4) : *at == 't' ? word(at, "true", 4) : word(at, "false", 5);
        out.end = at;
        return ok;
    }

    // Past an opening bracket and the space after it; true when its close
    // follows at once, taken too.
    bool opensEmpty(const char *&at, char close) const
    {
        ++at;
        space(at);
        if (at < end && *at == close) {
            ++at;
            return true;
        }
        return false;
    }

    enum class After { another, closed, malformed };

    // After a member or item: past the comma and space before the next one,
    // or past the close.
    After afterEntry(const char *&at, char close) const
    {
        space(at);
        if (at >= end)
            return After::malformed;
        if (*at == close) {
            ++at;
            return After::closed;
        }
        if (*at != ',')
            return After::malformed;
        ++at;
        space(at);
        return After::another;
    }

    bool object(const char *&at, int depth, Place place) const
    {
        // The outermost value has depth 1 here, so 512 levels pass and the 513th is refused, which
        // bounds the recursion on the stack.
        if (depth > kMaxDepth)
            return false;
        if (opensEmpty(at, '}'))
            return true;
        while (true) {
            Value key;
            if (at >= end || *at != '"' || !text(at, key))
                return false;
            space(at);
            if (at >= end || *at != ':')
                return false;
            ++at;
            space(at);
            Value member;
            Place inner = Place::other;
            // Only two paths lead to Place::items: the outermost object's "items", and "items" in
            // the outermost object's "data". Any deeper key gets Place::other, so a record's own
            // "items" list is not reported.
            if (visitor && (place == Place::outermost || place == Place::data)) {
                if (rawKeyIs(key, "items", 5))
                    inner = Place::items;
                else if (place == Place::outermost && rawKeyIs(key, "data", 4))
                    inner = Place::data;
            }
            if (!value(at, member, depth, inner))
                return false;
            if (const After step = afterEntry(at, '}'); step != After::another)
                return step == After::closed;
        }
    }

    bool array(const char *&at, int depth, Place place) const
    {
        if (depth > kMaxDepth)
            return false;
        const char *list = at;
        if (opensEmpty(at, ']'))
            return true;
        while (true) {
            Value item;
            if (!value(at, item, depth))
                return false;
            // object() hands down Place::items only when there is a visitor, so the pointer needs
            // no test. The item's nested ends are filled by now, though the enclosing list's own
            // end is still null.
            if (place == Place::items) {
                item.ends = ends;
                visitor->visit(visitor->context, list, item);
            }
            if (const After step = afterEntry(at, ']'); step != After::another)
                return step == After::closed;
        }
    }
};

// No exponent, and a fraction (if any) of zeros only: Qt reads such a
// token as an integer first.
bool integralToken(const char *begin, const char *end)
{
    bool fraction = false;
    for (const char *at = begin; at < end; ++at) {
        if (*at == 'e' || *at == 'E')
            return false;
        if (*at == '.')
            fraction = true;
        else if (fraction && *at != '0')
            return false;
    }
    return true;
}

void appendEscape(QString &out, const char *&at)
{
    const char escaped = at[1];
    switch (escaped) {
    case 'b':
        out.append(QChar(0x8));
        break;
    case 'f':
        out.append(QChar(0xC));
        break;
    case 'n':
        out.append(QChar(0xA));
        break;
    case 'r':
        out.append(QChar(0xD));
        break;
    case 't':
        out.append(QChar(0x9));
        break;
    case 'u': {
        // Each escape is one UTF-16 unit, a lone surrogate kept as it is.
        char16_t unit = 0;
        for (int i = 2; i < 6; ++i)
            unit = char16_t((unit << 4) | hexDigit(at[i]));
        out.append(QChar(unit));
        at += 6;
        return;
    }
    default:
        out.append(QChar(char16_t(static_cast<unsigned char>(escaped))));
        break;
    }
    at += 2;
}

QString decodeEscaped(const char *begin, const char *end)
{
    QString out;
    out.reserve(end - begin);
    const char *at = begin;
    while (at < end) {
        const char *run = at;
        while (at < end && *at != '\\')
            ++at;
        // Runs break only at a backslash, an ASCII byte, so no UTF-8 sequence is split between two
        // conversions.
        if (at > run)
            out.append(QString::fromUtf8(run, at - run));
        if (at < end)
            appendEscape(out, at);
    }
    return out;
}

} // namespace

namespace detail {

// No end is tested: forEachMember and forEachItem call this inside a checked object or list, whose
// closing bracket stops the loop at the latest.
const char *skipSpace(const char *at)
{
    while (isSpace(*at))
        ++at;
    return at;
}

const char *skipText(const char *at, Value &out)
{
    out = Value { at, nullptr, QJsonValue::String };
    ++at;
    while (true) {
        const auto c = static_cast<unsigned char>(*at);
        if (c == '"')
            break;
        if (c == '\\') {
            out.escaped = true;
            at += 2;
            continue;
        }
        out.wide = out.wide || c >= 0x80;
        ++at;
    }
    out.end = at + 1;
    return out.end;
}

const char *skipValue(const char *at, Value &out, const Ends *ends)
{
    const char *start = at;
    switch (*at) {
    case '"':
        return skipText(at, out);
    case '{':
    case '[': {
        out = Value { start, nullptr, *at == '{' ? QJsonValue::Object : QJsonValue::Array };
        out.ends = ends;
        // With the table a nested value costs one binary search, whatever its size; without it,
        // the brackets are counted.
        if (ends) {
            out.end = ends->endOf(start);
            return out.end;
        }
        int depth = 0;
        while (true) {
            const char c = *at;
            // Texts are stepped over whole so that brackets inside them don't count: [[1],"]"]
            // runs through depth 1, 2, 1 and closes at 0 on the last byte.
            if (c == '"') {
                Value text;
                at = skipText(at, text);
                continue;
            }
            ++at;
            if (c == '{' || c == '[') {
                ++depth;
            } else if ((c == '}' || c == ']') && --depth == 0) {
                out.end = at;
                return at;
            }
        }
    }
    case 'n':
        out = Value { start, start + 4, QJsonValue::Null };
        return out.end;
    case 't':
        out = Value { start, start + 4, QJsonValue::Bool };
        return out.end;
    case 'f':
        out = Value { start, start + 5, QJsonValue::Bool };
        return out.end;
    default:
        ++at;
        while (isDigit(*at) || *at == '.' || *at == 'e' || *at == 'E' || *at == '-' || *at == '+')
            ++at;
        out = Value { start, at, QJsonValue::Double };
        return at;
    }
}

QString decodeKey(const Value &key)
{
    return text(key);
}

} // namespace detail

const char *Ends::endOf(const char *begin) const
{
    // Needs the exact address of a recorded opening bracket; the search returns the first entry
    // not below it and doesn't compare for equality.
    const auto at = std::lower_bound(begins.begin(), begins.end(), begin);
    return ends[std::size_t(at - begins.begin())];
}

std::optional<Document> checkDocument(QByteArrayView bytes, const ItemVisitor *visitor)
{
    const char *at = bytes.data();
    auto ends = std::make_shared<Ends>();
    // About one object or list to every 64 bytes of a page of records.
    ends->begins.reserve(std::size_t(bytes.size() / 64));
    ends->ends.reserve(std::size_t(bytes.size() / 64));
    // The checker borrows the table; ownership goes to the Document on success. On refusal the
    // table is freed at return, so items given to the visitor must not be walked afterwards.
    const Checker checker { bytes.data() + bytes.size(), ends.get(), visitor };
    if (bytes.size() >= 3 && std::memcmp(at, "\xEF\xBB\xBF", 3) == 0)
        at += 3;
    checker.space(at);
    // Qt's parser takes only an object or a list as a whole document.
    if (at >= checker.end || (*at != '{' && *at != '['))
        return std::nullopt;
    Value document;
    if (!checker.value(at, document, 0, visitor ? Place::outermost : Place::other))
        return std::nullopt;
    checker.space(at);
    if (at != checker.end)
        return std::nullopt;
    return Document(document, std::move(ends));
}

QString text(const Value &value)
{
    const char *begin = value.begin + 1;
    const qsizetype size = value.end - value.begin - 2;
    if (value.escaped)
        return decodeEscaped(begin, begin + size);
    if (value.wide)
        return QString::fromUtf8(begin, size);
    // Pure ASCII reads the same as Latin-1, which saves the UTF-8 decoding.
    return QString::fromLatin1(begin, size);
}

double number(const Value &value)
{
    // A sign and up to 18 digits, the common case, without a conversion.
    const char *at = value.begin;
    const bool negative = *at == '-';
    if (negative)
        ++at;
    const qsizetype digits = value.end - at;
    // The count includes any point or exponent; such a token stops the loop early and goes to
    // toQt. 42 and -42 end here, and -0 becomes plain 0.
    if (digits > 0 && digits <= 18) {
        qint64 whole = 0;
        const char *p = at;
        for (; p < value.end && isDigit(*p); ++p)
            whole = whole * 10 + (*p - '0');
        if (p == value.end)
            return double(negative ? -whole : whole);
    }
    return toQt(value).toDouble();
}

bool boolean(const Value &value)
{
    // The type is tested first because an undefined value has a null begin.
    return value.type == QJsonValue::Bool && *value.begin == 't';
}

QJsonValue toQt(const Value &value)
{
    switch (value.type) {
    case QJsonValue::Null:
        return QJsonValue(QJsonValue::Null);
    case QJsonValue::Bool:
        return QJsonValue(boolean(value));
    case QJsonValue::String:
        return QJsonValue(text(value));
    case QJsonValue::Double: {
        // As Qt's parser keeps it: an integral token as an integer when it
        // fits, else the double, itself kept as an integer when whole.
        const QByteArray token = QByteArray::fromRawData(value.begin, value.end - value.begin);
        bool ok = false;
        if (integralToken(value.begin, value.end)) {
            const qlonglong whole = token.toLongLong(&ok);
            if (ok)
                return QJsonValue(qint64(whole));
        }
        const double d = token.toDouble(&ok);
        constexpr double kLimit = 9223372036854775808.0; // 2^63
        // 2^63 itself is excluded since it doesn't fit in qint64, where the cast would be
        // undefined; -2^63 does fit. 1e3 becomes the integer 1000, and 2.5 stays a double.
        if (d >= -kLimit && d < kLimit && double(qint64(d)) == d)
            return QJsonValue(qint64(d));
        return QJsonValue(d);
    }
    case QJsonValue::Object:
        return QJsonValue(toQtObject(value));
    case QJsonValue::Array:
        return QJsonValue(toQtArray(value));
    case QJsonValue::Undefined:
        break;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonObject toQtObject(const Value &value)
{
    if (value.type != QJsonValue::Object)
        return {};
    return QJsonDocument::fromJson(QByteArray(value.begin, value.end - value.begin)).object();
}

QJsonArray toQtArray(const Value &value)
{
    if (value.type != QJsonValue::Array)
        return {};
    return QJsonDocument::fromJson(QByteArray(value.begin, value.end - value.begin)).array();
}

Value Object::member(QLatin1StringView key) const
{
    Value found;
    // The walk isn't cut short at the first match, as later ones overwrite it: {"a":1,"a":2} gives
    // 2. The copy keeps its `ends`, so a nested value found this way can be walked quickly too.
    forEachMember(m_value, [&](const Key &name, const Value &value) {
        if (name.is(key.data(), std::size_t(key.size())))
            found = value;
    });
    return found;
}

QJsonObject Object::toQt() const
{
    return toQtObject(m_value);
}

} // namespace jsonbytes
