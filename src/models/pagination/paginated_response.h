#pragma once

#include "models/pagination/pagination_meta.h"
#include "models/pagination/pagination_params.h"
#include "utils/json_bytes.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <optional>
#include <type_traits>

namespace pagination {
// Folds every page shape the service sends into {"items": [...],
// "pagination": {...}}: an envelope's "data" object is unwrapped (an array
// under "data" is not), a flat list with paging fields beside its items gets
// a pagination block built from them, and anything that is not an object
// becomes an empty page. Throws JsonShapeError where a flat body's "limit",
// "total" or (when hasMore must be worked out) "page" is not an integer.
QJsonObject extractData(const QJsonValue &body);

// Where a page's parts lie in a reply's bytes, which must be kept while
// they are read.
struct BytePage
{
    std::optional<jsonbytes::Document> document;
    jsonbytes::Value status; // the reply's own "status"
    jsonbytes::Value items;
    jsonbytes::Value pagination;
    jsonbytes::Value metadata;

    // "status" is the text "success", as the envelope says a success.
    bool succeeded() const;
};

// The parts of a page in its plain shape: the bytes are one JSON object as
// Qt's parser reads it, whose "data" object (or the object itself, when
// "data" is no object) holds a list under "items" and an object under
// "pagination". None for any other bytes, which the document path reads.
// `visitor` is told of the items while the bytes are checked.
std::optional<BytePage> locateInBytes(QByteArrayView bytes, const jsonbytes::ItemVisitor *visitor = nullptr);
} // namespace pagination

// One page of a list with where it sits. A value of the wrong JSON type, or
// a failing item parser, throws; the caller catches it.
template<typename T> struct PaginatedResponse
{
    QList<T> items;
    PaginationMeta pagination;
    std::optional<QJsonObject> metadata;

    bool isEmpty() const { return items.isEmpty(); }
    bool isNotEmpty() const { return !items.isEmpty(); }

    static QJsonObject extractData(const QJsonValue &body) { return pagination::extractData(body); }

    // The answer to a read that did not succeed: the asked page, nothing in it.
    static PaginatedResponse emptyFor(const PaginationParams &params)
    {
        PaginatedResponse page;
        page.pagination = PaginationMeta::emptyFor(params);
        return page;
    }

    // `parseItem` takes one element of "items". A parser of QJsonObject only
    // (a record's fromJson) gets objects: any other element fails the page.
    template<typename Parser> static PaginatedResponse fromJson(const QJsonObject &json, Parser &&parseItem)
    {
        PaginatedResponse page;
        if (const auto items = json::optArray(json, QStringLiteral("items"))) {
            page.items.reserve(items->size());
            for (const QJsonValue &item : *items) {
                if constexpr (std::is_invocable_v<Parser &, const QJsonValue &>) {
                    page.items.append(parseItem(item));
                } else {
                    if (!item.isObject())
                        throw JsonShapeError(QStringLiteral("a page item is not an object"));
                    page.items.append(parseItem(item.toObject()));
                }
            }
        }
        if (const auto meta = json::optObject(json, QStringLiteral("pagination")))
            page.pagination = PaginationMeta::fromJson(*meta);
        else
            page.pagination = PaginationMeta { 1, 20, page.items.size(), 1, false, false };
        page.metadata = json::optObject(json, QStringLiteral("metadata"));
        return page;
    }

    // The page read straight from the bytes of a reply, with no document
    // built, for records with a reader of bytes (T::fromBytes, which reads
    // as T::fromJson does). None when the bytes are left to the document
    // path: an item that is no object, a value some reader refuses, a
    // "metadata" that is no object. That path then gives the answer, its
    // errors included, so the bytes never answer differently.
    static std::optional<PaginatedResponse> fromBytes(const pagination::BytePage &located)
    {
        PaginatedResponse page;
        try {
            bool objects = true;
            jsonbytes::forEachItem(located.items, [&](const jsonbytes::Value &item) {
                if (item.type != QJsonValue::Object)
                    objects = false;
                if (objects)
                    page.items.append(T::fromBytes(jsonbytes::Object(item)));
            });
            if (!objects)
                return std::nullopt;
        } catch (const JsonShapeError &) {
            return std::nullopt;
        }
        return finishedFromBytes(std::move(page), located);
    }

    // The same, the items read while the bytes are checked. `located` is
    // given the parts found, when the bytes are a plain page.
    static std::optional<PaginatedResponse> fromBytes(
        QByteArrayView bytes, std::optional<pagination::BytePage> *located = nullptr)
    {
        EarlyItems early;
        const jsonbytes::ItemVisitor visitor { &early, &readEarly };
        std::optional<pagination::BytePage> found = pagination::locateInBytes(bytes, &visitor);
        if (located)
            *located = found;
        if (!found)
            return std::nullopt;
        if (early.list != found->items.begin)
            return fromBytes(*found);
        if (early.failed)
            return std::nullopt;
        PaginatedResponse page;
        page.items = std::move(early.items);
        return finishedFromBytes(std::move(page), *found);
    }

    // A reply's page of records: from its bytes where they allow it, else
    // through the document, both reading each item as T::fromJson does.
    static PaginatedResponse fromReply(const QByteArray &bytes)
    {
        if (std::optional<PaginatedResponse> page = fromBytes(QByteArrayView(bytes)))
            return *std::move(page);
        return fromJson(extractData(json::parseValue(bytes)), &T::fromJson);
    }

private:
    // The records of the last "items" list met while checking, until one
    // fails to read.
    struct EarlyItems
    {
        QList<T> items;
        const char *list = nullptr;
        bool failed = false;
    };

    static void readEarly(void *context, const char *list, const jsonbytes::Value &item)
    {
        EarlyItems &early = *static_cast<EarlyItems *>(context);
        if (early.list != list)
            early = EarlyItems { {}, list, false };
        if (early.failed)
            return;
        if (item.type != QJsonValue::Object) {
            early.failed = true;
            return;
        }
        try {
            early.items.append(T::fromBytes(jsonbytes::Object(item)));
        } catch (const JsonShapeError &) {
            early.failed = true;
        }
    }

    static std::optional<PaginatedResponse> finishedFromBytes(
        PaginatedResponse page, const pagination::BytePage &located)
    {
        try {
            page.pagination = PaginationMeta::fromJson(jsonbytes::toQtObject(located.pagination));
        } catch (const JsonShapeError &) {
            return std::nullopt;
        }
        if (located.metadata.type == QJsonValue::Object)
            page.metadata = jsonbytes::toQtObject(located.metadata);
        else if (!located.metadata.isAbsent())
            return std::nullopt;
        return page;
    }

public:
    // "PaginatedResponse<Task>(items: 3, pagination: PaginationMeta(...))".
    QString toDebugText() const
    {
        return QStringLiteral("PaginatedResponse<%1>(items: %2, pagination: %3)")
            .arg(QString::fromLatin1(QMetaType::fromType<T>().name()))
            .arg(items.size())
            .arg(pagination.toDebugText());
    }
};
