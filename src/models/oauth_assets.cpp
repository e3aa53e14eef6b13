#include "models/oauth_assets.h"

#include "utils/json_reader.h"

#include <QJsonArray>
#include <cmath>

OAuthAvailableAsset OAuthAvailableAsset::fromJson(const QJsonObject &json)
{
    OAuthAvailableAsset a;
    if (!json::isAbsent(json, QStringLiteral("id")))
        a.id = json::textForm(json.value(QStringLiteral("id")));
    const QJsonValue name = json.value(QStringLiteral("name"));
    a.name
        = name.isString() && !name.toString().trimmed().isEmpty() ? name.toString() : QStringLiteral("Untitled page");
    const QJsonValue attached = json.value(QStringLiteral("attached"));
    a.attached = attached.isBool() && attached.toBool();
    return a;
}

OAuthAvailableAssetsResult OAuthAvailableAssetsResult::fromJson(const QJsonObject &json)
{
    OAuthAvailableAssetsResult r;
    if (const QJsonValue list = json.value(QStringLiteral("assets")); list.isArray()) {
        for (const QJsonValue &item : list.toArray()) {
            if (item.isObject())
                r.assets.append(OAuthAvailableAsset::fromJson(item.toObject()));
        }
    }
    json::optString(json, QStringLiteral("provider"));
    json::optString(json, QStringLiteral("source"));
    return r;
}

OAuthAttachAssetsResult OAuthAttachAssetsResult::fromJson(const QJsonObject &json)
{
    OAuthAttachAssetsResult r;
    r.attached = static_cast<qint64>(std::trunc(json::number(json, QStringLiteral("attached"))));
    r.attachedWithoutToken
        = static_cast<qint64>(std::trunc(json::number(json, QStringLiteral("attachedWithoutToken"))));
    json::optString(json, QStringLiteral("provider"));
    json::optString(json, QStringLiteral("message"));
    json::optNumber(json, QStringLiteral("total"));
    return r;
}
