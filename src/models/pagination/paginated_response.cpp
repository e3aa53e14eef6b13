/*
 * Finds the items and paging block of a reply in two ways: extractData reshapes a parsed value,
 * while locateInBytes only notes where the parts lie in the raw bytes. Both look inside an object
 * under "data" first, and at the body itself otherwise. The byte route never builds a paging
 * block, so a flat list gives none there and needs extractData.
 */
#include "models/pagination/paginated_response.h"

namespace pagination {
namespace {
// total ÷ limit rounded up (45 at 20 a page is 3); no pages without a limit.
qint64 pagesFor(qint64 total, qint64 limit)
{
    if (limit < 1)
        return 0;
    // Adding one after the division, not limit - 1 before it, cannot overflow for a huge total.
    return total / limit + (total % limit != 0 && total > 0 ? 1 : 0);
}
} // namespace

QJsonObject extractData(const QJsonValue &body)
{
    if (!body.isObject())
        return QJsonObject { { QStringLiteral("items"), QJsonArray() },
            { QStringLiteral("pagination"), QJsonObject() } };

    QJsonObject source = body.toObject();
    if (const QJsonValue data = source.value(QStringLiteral("data")); data.isObject())
        source = data.toObject();

    const QJsonValue items = source.value(QStringLiteral("items"));
    // Without an "items" array the object goes back as it is, so the result need not hold either
    // key.
    if (!items.isArray() || source.value(QStringLiteral("pagination")).isObject())
        return source;

    const auto present = [&source](const char *key) { return !json::isAbsent(source, QString::fromLatin1(key)); };
    const qint64 itemCount = items.toArray().size();
    const qint64 limit = json::integer(source, QStringLiteral("limit"), 20);
    const qint64 total = json::integer(source, QStringLiteral("total"), itemCount);

    QJsonObject pagination;
    pagination.insert(QStringLiteral("page"), present("page") ? source.value(QStringLiteral("page")) : QJsonValue(1));
    pagination.insert(QStringLiteral("limit"), limit);
    pagination.insert(QStringLiteral("total"), total);
    if (present("totalPages"))
        pagination.insert(QStringLiteral("totalPages"), source.value(QStringLiteral("totalPages")));
    else
        pagination.insert(QStringLiteral("totalPages"), pagesFor(total, limit));
    // With neither key sent, page times limit is compared with the total: page 2 at 20 of 45 gives
    // 40 < 45, so there is more. The product is taken in 128 bits because two large 64-bit values
    // could overflow.
    if (present("hasMore"))
        pagination.insert(QStringLiteral("hasMore"), source.value(QStringLiteral("hasMore")));
    else if (present("hasNext"))
        pagination.insert(QStringLiteral("hasMore"), source.value(QStringLiteral("hasNext")));
    else
        pagination.insert(QStringLiteral("hasMore"),
            static_cast<__int128>(limit) * json::integer(source, QStringLiteral("page"), 1) < total);

    return QJsonObject { { QStringLiteral("items"), items }, { QStringLiteral("pagination"), pagination } };
}

bool BytePage::succeeded() const
{
    return status.type == QJsonValue::String && jsonbytes::text(status) == QLatin1String("success");
}

std::optional<BytePage> locateInBytes(QByteArrayView bytes, const jsonbytes::ItemVisitor *visitor)
{
    std::optional<jsonbytes::Document> document = jsonbytes::checkDocument(bytes, visitor);
    if (!document || document->value().type != QJsonValue::Object)
        return std::nullopt;
    BytePage page;
    jsonbytes::Value data;
    jsonbytes::forEachMember(document->value(), [&](const jsonbytes::Key &key, const jsonbytes::Value &value) {
        if (key.is("status", 6))
            page.status = value;
        else if (key.is("data", 4))
            data = value;
    });
    // From here only the chosen object is searched: "items" lying beside a "data" object is not
    // seen, while the status was already taken from the outer object.
    const jsonbytes::Object source(data.type == QJsonValue::Object ? data : document->value());
    jsonbytes::forEachMember(source.value(), [&](const jsonbytes::Key &key, const jsonbytes::Value &value) {
        if (key.is("items", 5))
            page.items = value;
        else if (key.is("pagination", 10))
            page.pagination = value;
        else if (key.is("metadata", 8))
            page.metadata = value;
    });
    if (page.items.type != QJsonValue::Array || page.pagination.type != QJsonValue::Object)
        return std::nullopt;
    page.document = std::move(document);
    return page;
}

} // namespace pagination
