#pragma once

#include "models/pagination/pagination_meta.h"
#include "models/pagination/pagination_params.h"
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

    // "PaginatedResponse<Task>(items: 3, pagination: PaginationMeta(...))".
    QString toDebugText() const
    {
        return QStringLiteral("PaginatedResponse<%1>(items: %2, pagination: %3)")
            .arg(QString::fromLatin1(QMetaType::fromType<T>().name()))
            .arg(items.size())
            .arg(pagination.toDebugText());
    }
};
