#include "models/oauth_assets.h"

#include "utils/json_reader.h"
#include "utils/record_fields.h"

#include <QJsonArray>
#include <cmath>
#include <tuple>

namespace {
// A count the service may send with a fraction (taken whole); one no
// 64-bit count can hold is a reply of the wrong shape.
qint64 wholeCount(const QJsonObject &json, const QString &key)
{
    const double value = std::trunc(json::number(json, key));
    if (!std::isfinite(value) || std::fabs(value) > 9.007199254740992e15)
        throw JsonShapeError(key + QStringLiteral(" is no count"));
    return static_cast<qint64>(value);
}

// A page without a usable name still needs a line in the list.
QString assetName(const json::Member &member)
{
    return member.isString() && !member.toString().trimmed().isEmpty() ? member.toString()
                                                                       : QStringLiteral("Untitled page");
}

constexpr std::tuple kAvailableAssetFields {
    record::field<record::convertedText>("id", &OAuthAvailableAsset::id),
    record::field<assetName>("name", &OAuthAvailableAsset::name),
    record::field<record::exactTrue>("attached", &OAuthAvailableAsset::attached),
};
} // namespace

OAuthAvailableAsset OAuthAvailableAsset::fromJson(const QJsonObject &json)
{
    return record::read<OAuthAvailableAsset>(json, kAvailableAssetFields);
}

OAuthAvailableAssetsResult OAuthAvailableAssetsResult::fromJson(const QJsonObject &json)
{
    OAuthAvailableAssetsResult r;
    r.assets = record::objectRecords<OAuthAvailableAsset>(json, QStringLiteral("assets")).value_or(r.assets);
    json::optString(json, QStringLiteral("provider"));
    json::optString(json, QStringLiteral("source"));
    return r;
}

OAuthAttachAssetsResult OAuthAttachAssetsResult::fromJson(const QJsonObject &json)
{
    OAuthAttachAssetsResult r;
    r.attached = wholeCount(json, QStringLiteral("attached"));
    r.attachedWithoutToken = wholeCount(json, QStringLiteral("attachedWithoutToken"));
    json::optString(json, QStringLiteral("provider"));
    json::optString(json, QStringLiteral("message"));
    json::optNumber(json, QStringLiteral("total"));
    return r;
}
