#include "models/pagination/pagination_meta.h"

#include "models/pagination/pagination_params.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>
#include <tuple>

namespace {
// A whole number, or a value whose text form is a decimal integer; anything
// else (20.5, true, "many") is no usable limit.
qint64 tolerantLimit(const json::Member &member)
{
    if (member.isAbsent())
        return 0;
    bool ok = false;
    const qint64 parsed = json::textForm(member.value()).trimmed().toLongLong(&ok);
    return ok ? parsed : 0;
}

// "hasMore" wins, and then "hasNext" is not looked at.
bool hasNextOf(const QJsonObject &json, const QString &key)
{
    if (const std::optional<bool> hasMore = json::optBool(json, QStringLiteral("hasMore")))
        return *hasMore;
    return json::boolean(json, key);
}

// Without the key, any page after the first has one before it.
bool hasPreviousOf(const QJsonObject &json, const QString &key)
{
    return json::optBool(json, key).value_or(json::integer(json, QStringLiteral("page"), 1) > 1);
}

constexpr std::tuple kMetaFields {
    record::field<json::optInt>("page", &PaginationMeta::page),
    record::field<tolerantLimit>("limit", &PaginationMeta::limit),
    record::field<json::optInt>("total", &PaginationMeta::total),
    record::field<json::optInt>("totalPages", &PaginationMeta::totalPages),
    record::field<hasNextOf>("hasNext", &PaginationMeta::hasNext),
    record::field<hasPreviousOf>("hasPrevious", &PaginationMeta::hasPrevious),
};
} // namespace

PaginationMeta PaginationMeta::fromJson(const QJsonObject &json)
{
    return record::read<PaginationMeta>(json, kMetaFields);
}

PaginationMeta PaginationMeta::emptyFor(const PaginationParams &params)
{
    return PaginationMeta { params.page, params.limit, 0, 0, false, false };
}

OrderedJson PaginationMeta::toJson() const
{
    return record::write(*this, kMetaFields);
}

QString PaginationMeta::toDebugText() const
{
    return QStringLiteral("PaginationMeta(page: %1/%2, items: %3, hasNext: %4)")
        .arg(page)
        .arg(totalPages)
        .arg(total)
        .arg(hasNext ? QStringLiteral("true") : QStringLiteral("false"));
}
