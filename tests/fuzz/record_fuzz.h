#pragma once

// What the record fuzz targets share. The first byte picks a reader from the
// target's table by remainder; the rest is decoded as JSON (an object, or a
// list whose objects are each read). A reader may answer only with a record
// or JsonShapeError; any other exception, a crash or a sanitizer report is a
// fault.
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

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

} // namespace recordfuzz
