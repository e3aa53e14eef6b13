#include "models/notification_prefs.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <nlohmann/json.hpp>

namespace {
// "Missing parses an empty object"; null counts as missing.
QJsonObject objectOrEmpty(const QJsonObject &json, const QString &key)
{
    return json::optObject(json, key).value_or(QJsonObject());
}

template<typename T> void keep(T &field, const std::optional<T> &change)
{
    if (change)
        field = *change;
}
} // namespace

CategoryPrefs CategoryPrefs::fromJson(const QJsonObject &json)
{
    CategoryPrefs out;
    out.push = json::boolean(json, QStringLiteral("push"), true);
    out.email = json::boolean(json, QStringLiteral("email"), false);
    out.inApp = json::boolean(json, QStringLiteral("inApp"), true);
    out.minRelevanceScore = jsonrules::optTruncated(json, QStringLiteral("minRelevanceScore"));
    return out;
}

OrderedJson CategoryPrefs::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["push"] = push;
    out["email"] = email;
    out["inApp"] = inApp;
    if (minRelevanceScore)
        out["minRelevanceScore"] = *minRelevanceScore;
    return out;
}

CategoryPrefs CategoryPrefs::copyWith(const Changes &changes) const
{
    CategoryPrefs copy = *this;
    keep(copy.push, changes.push);
    keep(copy.email, changes.email);
    keep(copy.inApp, changes.inApp);
    if (changes.minRelevanceScore)
        copy.minRelevanceScore = changes.minRelevanceScore;
    return copy;
}

QuietHours QuietHours::fromJson(const QJsonObject &json)
{
    QuietHours out;
    out.enabled = json::boolean(json, QStringLiteral("enabled"), false);
    out.startMinutes = jsonrules::truncated(json, QStringLiteral("startMinutes"), 1380);
    out.endMinutes = jsonrules::truncated(json, QStringLiteral("endMinutes"), 420);
    const QJsonValue channels = json.value(QStringLiteral("suppressedChannels"));
    if (channels.isArray())
        out.suppressedChannels = jsonrules::textElements(channels);
    return out;
}

OrderedJson QuietHours::toJson() const
{
    OrderedJson channels = OrderedJson::array();
    for (const QString &channel : suppressedChannels)
        channels.push_back(ordered_json::text(channel));
    OrderedJson out = OrderedJson::object();
    out["enabled"] = enabled;
    out["startMinutes"] = startMinutes;
    out["endMinutes"] = endMinutes;
    out["suppressedChannels"] = std::move(channels);
    return out;
}

QuietHours QuietHours::copyWith(const Changes &changes) const
{
    QuietHours copy = *this;
    keep(copy.enabled, changes.enabled);
    keep(copy.startMinutes, changes.startMinutes);
    keep(copy.endMinutes, changes.endMinutes);
    keep(copy.suppressedChannels, changes.suppressedChannels);
    return copy;
}

DigestPrefs DigestPrefs::fromJson(const QJsonObject &json)
{
    DigestPrefs out;
    out.emailEnabled = json::boolean(json, QStringLiteral("emailEnabled"), true);
    out.morningHour = jsonrules::truncated(json, QStringLiteral("morningHour"), 8);
    out.middayHour = jsonrules::truncated(json, QStringLiteral("middayHour"), 13);
    out.eveningHour = jsonrules::truncated(json, QStringLiteral("eveningHour"), 19);
    return out;
}

OrderedJson DigestPrefs::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["emailEnabled"] = emailEnabled;
    out["morningHour"] = morningHour;
    out["middayHour"] = middayHour;
    out["eveningHour"] = eveningHour;
    return out;
}

DigestPrefs DigestPrefs::copyWith(const Changes &changes) const
{
    DigestPrefs copy = *this;
    keep(copy.emailEnabled, changes.emailEnabled);
    keep(copy.morningHour, changes.morningHour);
    keep(copy.middayHour, changes.middayHour);
    keep(copy.eveningHour, changes.eveningHour);
    return copy;
}

NotificationPrefs NotificationPrefs::fromJson(const QJsonObject &json)
{
    NotificationPrefs out;
    out.version = jsonrules::truncated(json, QStringLiteral("version"), 1);
    const QJsonValue categories = json.value(QStringLiteral("categories"));
    if (categories.isObject()) {
        const QJsonObject object = categories.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.value().isObject())
                out.categories.insert(it.key(), CategoryPrefs::fromJson(it.value().toObject()));
        }
    }
    out.quietHours = QuietHours::fromJson(objectOrEmpty(json, QStringLiteral("quietHours")));
    out.digest = DigestPrefs::fromJson(objectOrEmpty(json, QStringLiteral("digest")));
    return out;
}

OrderedJson NotificationPrefs::toJson() const
{
    OrderedJson cats = OrderedJson::object();
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it)
        cats[it.key().toStdString()] = it.value().toJson();
    OrderedJson out = OrderedJson::object();
    out["version"] = version;
    out["categories"] = std::move(cats);
    out["quietHours"] = quietHours.toJson();
    out["digest"] = digest.toJson();
    return out;
}

NotificationPrefs NotificationPrefs::copyWith(const Changes &changes) const
{
    NotificationPrefs copy = *this;
    keep(copy.categories, changes.categories);
    keep(copy.quietHours, changes.quietHours);
    keep(copy.digest, changes.digest);
    return copy;
}

NotificationCategoryCatalogEntry NotificationCategoryCatalogEntry::fromJson(const QJsonObject &json)
{
    NotificationCategoryCatalogEntry out;
    out.key = json::string(json, QStringLiteral("key"));
    out.label = json::string(json, QStringLiteral("label"));
    out.description = json::string(json, QStringLiteral("description"));
    out.defaultChannels = CategoryPrefs::fromJson(objectOrEmpty(json, QStringLiteral("defaultChannels")));
    out.defaultMinRelevance = jsonrules::optTruncated(json, QStringLiteral("defaultMinRelevance"));
    out.userConfigurable = json::boolean(json, QStringLiteral("userConfigurable"), true);
    out.breachesQuietHours = json::boolean(json, QStringLiteral("breachesQuietHours"), false);
    return out;
}
