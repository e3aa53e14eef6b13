#pragma once

#include <QByteArrayView>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

// JSON read where its UTF-8 bytes lie, with no document built: a reply is
// checked once, as Qt's parser would read it, and its values are then found
// and decoded in place. A text decodes to the same QString and a number to
// the same double as QJsonDocument gives, so a record read from the bytes
// equals the record read from the document.
//
// Only bytes that passed `checkDocument` may be walked: the walks and the
// decoders trust them and do not look again.
namespace jsonbytes {

// Where each object and list of a checked document ends, in the order they
// open: a walk steps over a nested value by looking its end up rather than
// reading through it again.
struct Ends
{
    std::vector<const char *> begins;
    std::vector<const char *> ends;

    const char *endOf(const char *begin) const;
};

// One value: its kind and its bytes, from its first byte to one past its last
// (a text's quotes included).
struct Value
{
    const char *begin = nullptr;
    const char *end = nullptr;
    QJsonValue::Type type = QJsonValue::Undefined;
    bool escaped = false; // a text holding a backslash escape
    bool wide = false; // a text holding bytes past ASCII
    const Ends *ends = nullptr; // its document's, when known

    bool isAbsent() const { return type == QJsonValue::Undefined || type == QJsonValue::Null; }
};

// A member's key as it lies in the bytes; an escaped key is decoded once.
struct Key
{
    const char *begin = nullptr;
    qsizetype size = 0;
    const QString *decoded = nullptr;

    bool is(const char *latin1, std::size_t length) const
    {
        if (decoded)
            return *decoded == QLatin1StringView(latin1, qsizetype(length));
        return size == qsizetype(length) && std::memcmp(begin, latin1, length) == 0;
    }
};

// An object value of checked bytes, as a record's reader of bytes takes it.
class Object
{
public:
    explicit Object(const Value &value)
        : m_value(value)
    { }
    const Value &value() const { return m_value; }
    // The last member of the key (a parsed document keeps the last of a
    // repeated key); undefined when there is none.
    Value member(QLatin1StringView key) const;
    // The document path's object of the same bytes.
    QJsonObject toQt() const;

private:
    Value m_value;
};

// A checked document: its outermost value, and where its nested values end.
// The values found in it refer to the bytes and to the document, which must
// both be kept while they are read.
class Document
{
public:
    Document(const Value &value, std::shared_ptr<const Ends> ends)
        : m_ends(std::move(ends))
        , m_value(value)
    {
        m_value.ends = m_ends.get();
    }
    const Value &value() const { return m_value; }

private:
    std::shared_ptr<const Ends> m_ends;
    Value m_value;
};

// Told of each item of a list under "items" in the outermost object, or in
// that object's "data" object, as soon as the item is checked: a page's
// records are read while their bytes are still in the processor's cache,
// where a second walk over a large page would fetch them again. `list` is
// where the list begins; whether it is the page's list, and whether the
// rest of the bytes are JSON at all, is known only when the check ends.
struct ItemVisitor
{
    void *context = nullptr;
    void (*visit)(void *context, const char *list, const Value &item) = nullptr;
};

// The whole of the bytes as one JSON document (a UTF-8 byte order mark
// skipped, whitespace around), checked as Qt's parser reads it: none when
// the parser would refuse them, or when they hold something these readers
// leave to it (nesting deeper than they follow, a backslash before a byte
// past ASCII).
std::optional<Document> checkDocument(QByteArrayView bytes, const ItemVisitor *visitor = nullptr);

// The decoded text of a text value.
QString text(const Value &value);
// A number value as the document gives it (an integral one as an integer,
// so -0 reads as 0).
double number(const Value &value);
bool boolean(const Value &value);
// The value as the document path holds it; objects and lists are parsed
// from their bytes.
QJsonValue toQt(const Value &value);
QJsonObject toQtObject(const Value &value);
QJsonArray toQtArray(const Value &value);

namespace detail {
const char *skipSpace(const char *at);
// Past the checked value at `at`, filling `out`; a nested object or list's
// end is looked up in `ends` when given.
const char *skipValue(const char *at, Value &out, const Ends *ends);
// Past the checked text at `at` (its opening quote).
const char *skipText(const char *at, Value &out);
QString decodeKey(const Value &key);
} // namespace detail

// Calls each(const Key &, const Value &) for every member of an object
// value, in the bytes' order, repeated keys included.
template<typename Each> void forEachMember(const Value &object, Each &&each)
{
    const char *at = detail::skipSpace(object.begin + 1);
    if (*at == '}')
        return;
    while (true) {
        Value name;
        at = detail::skipSpace(detail::skipText(at, name)) + 1; // past ':'
        Value value;
        at = detail::skipSpace(detail::skipValue(detail::skipSpace(at), value, object.ends));
        if (name.escaped) {
            const QString decoded = detail::decodeKey(name);
            each(Key { nullptr, 0, &decoded }, value);
        } else {
            each(Key { name.begin + 1, name.end - name.begin - 2, nullptr }, value);
        }
        if (*at != ',')
            return;
        at = detail::skipSpace(at + 1);
    }
}

// Calls each(const Value &) for every item of a list value, in order.
template<typename Each> void forEachItem(const Value &list, Each &&each)
{
    const char *at = detail::skipSpace(list.begin + 1);
    if (*at == ']')
        return;
    while (true) {
        Value item;
        at = detail::skipSpace(detail::skipValue(at, item, list.ends));
        each(item);
        if (*at != ',')
            return;
        at = detail::skipSpace(at + 1);
    }
}

} // namespace jsonbytes
