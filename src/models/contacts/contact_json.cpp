#include "models/contacts/contact_json.h"

#include "models/record_dates.h"
#include "utils/json_rules.h"

#include <QJsonArray>

namespace contactjson {

QString requiredText(const QJsonObject &json, const QString &key)
{
    const std::optional<QString> text = json::optString(json, key);
    if (!text)
        throw JsonShapeError(QStringLiteral("\"%1\" is required").arg(key));
    return *text;
}

QString textOrEmpty(const QJsonObject &json, const QString &key)
{
    return json::optString(json, key).value_or(QString());
}

std::optional<QStringList> textElementsOfList(const QJsonObject &json, const QString &key)
{
    const std::optional<QJsonArray> list = json::optArray(json, key);
    if (!list)
        return std::nullopt;
    return jsonrules::textElements(*list);
}

QDateTime dateOrNow(const QJsonObject &json, const QString &key)
{
    return json::optDateTime(json, key).value_or(QDateTime::currentDateTime());
}

OrderedJson optDate(const std::optional<QDateTime> &time)
{
    return time ? date(*time) : OrderedJson(nullptr);
}

OrderedJson date(const QDateTime &time)
{
    return ordered_json::text(formatRecordDate(time));
}

OrderedJson optObject(const std::optional<QJsonObject> &object)
{
    return object ? ordered_json::fromQt(*object) : OrderedJson(nullptr);
}

} // namespace contactjson
