#pragma once

// What the record fuzz targets share. The first byte picks a reader from the
// target's table by remainder; the rest is decoded as JSON (an object, or a
// list whose objects are each read). A reader may answer only with a record
// or JsonShapeError; any other exception, a crash or a sanitizer report is a
// fault.
#include "utils/json_bytes.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <type_traits>

namespace recordfuzz {

[[noreturn]] inline void fault(const char *target, const char *what)
{
    std::fprintf(stderr, "%s: %s\n", target, what);
    std::abort();
}

struct Reader
{
    const char *name;
    void (*read)(const QJsonObject &);
};

// The text under the key, none when it holds another kind.
inline std::optional<QString> textAt(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Whether a record reads back, equal, from the JSON it writes (as an object
// or as ordered JSON).
template<typename T> bool readsBack(const T &record)
{
    const auto written = record.toJson();
    if constexpr (std::is_same_v<std::decay_t<decltype(written)>, QJsonObject>)
        return T::fromJson(written) == record;
    else
        return T::fromJson(ordered_json::toQtObject(written)) == record;
}

template<std::size_t N>
int feed(const char *target, const Reader (&readers)[N], const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    const Reader &reader = readers[data[0] % N];
    const QJsonDocument doc
        = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1)));
    QJsonArray inputs;
    if (doc.isObject())
        inputs.append(doc.object());
    else if (doc.isArray())
        inputs = doc.array();
    for (const QJsonValue &input : inputs) {
        if (!input.isObject())
            continue;
        try {
            reader.read(input.toObject());
        } catch (const JsonShapeError &) {
        } catch (...) {
            fault(target, reader.name);
        }
    }
    return 0;
}

// Whether the byte reader leaves these bytes to Qt's parser by design:
// brackets nested past its depth, or a backslash before a byte past ASCII.
inline bool leftToTheDocument(const QByteArray &bytes)
{
    int depth = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        if (c == '[' || c == '{')
            depth = depth + 1;
        if (depth > 500)
            return true;
        if (c == '\\' && i + 1 < bytes.size() && static_cast<unsigned char>(bytes.at(i + 1)) >= 0x80)
            return true;
    }
    // A U+FEFF, which Qt drops in some places.
    return bytes.contains("\xef\xbb\xbf");
}

// One reading of the bytes: the record (or page), or its error's text, or
// none when the bytes hold no JSON object.
template<typename T> struct Reading
{
    std::optional<T> record;
    std::string error;
    bool object = false;
};

template<typename T, typename Read> Reading<T> readingOf(bool object, Read read)
{
    Reading<T> out;
    out.object = object;
    if (!object)
        return out;
    try {
        out.record = read();
    } catch (const JsonShapeError &error) {
        out.error = error.what();
    }
    return out;
}

// The bytes read as a document and straight from the bytes must agree: both
// find no object, or both give the same error, or records that `same` finds
// equal. The bytes may decline only what leftToTheDocument names.
template<typename T, typename FromObject, typename FromBytes, typename Same>
void expectBytesReadAlike(
    const char *target, const QByteArray &bytes, FromObject fromObject, FromBytes fromBytes, Same same)
{
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    const std::optional<jsonbytes::Document> checked = jsonbytes::checkDocument(bytes);
    if (checked.has_value() != !doc.isNull()) {
        if (checked || !leftToTheDocument(bytes))
            fault(target, "the bytes and Qt's parser disagree on what is JSON");
        return;
    }
    const Reading<T> viaDocument = readingOf<T>(doc.isObject(), [&] { return fromObject(doc.object()); });
    const Reading<T> viaBytes = readingOf<T>(checked && checked->value().type == QJsonValue::Object,
        [&] { return fromBytes(jsonbytes::Object(checked->value())); });
    if (viaDocument.object != viaBytes.object || viaDocument.error != viaBytes.error
        || viaDocument.record.has_value() != viaBytes.record.has_value())
        fault(target, "the bytes and the document read to different outcomes");
    if (viaDocument.record && !same(*viaDocument.record, *viaBytes.record))
        fault(target, "the bytes and the document read to different records");
}

} // namespace recordfuzz
