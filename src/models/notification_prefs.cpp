/*
 * Reads, writes and copies the notification preferences by way of constexpr field tables. Each
 * editable record has two tables: one ties JSON keys to members for fromJson and toJson, the other
 * ties the optionals of its Changes struct to the same members for copyWith. A new editable member
 * therefore needs a row in both. The nested records are read and written on their own terms, and
 * the preferences record joins them. The catalogue entry is only read, so it has a field table and
 * no change table.
 */
#include "models/notification_prefs.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <nlohmann/json.hpp>

// A missing or null nested object reads as {}, which gives the defaults the
// member already holds.
namespace {
// A list keeps its text elements; anything else keeps the default.
std::optional<QStringList> textsIfList(const QJsonObject &json, const QString &key)
{
    // An empty array is still a list, so it replaces the default of "push" with no channels at
    // all, while a missing key leaves "push" in place.
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return std::nullopt;
    return jsonrules::textElements(value);
}

// Categories that are not objects are dropped.
QMap<QString, CategoryPrefs> categoryMap(const QJsonObject &json, const QString &key)
{
    QMap<QString, CategoryPrefs> out;
    const QJsonValue categories = json.value(key);
    if (!categories.isObject())
        return out;
    const QJsonObject object = categories.toObject();
    // Skipping covers only values that are not objects. A category object with a key of the wrong
    // kind throws from CategoryPrefs::fromJson, and that ends the whole read.
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.value().isObject())
            out.insert(it.key(), CategoryPrefs::fromJson(it.value().toObject()));
    }
    return out;
}

OrderedJson categoryObject(const QMap<QString, CategoryPrefs> &categories)
{
    // Started as an object so that an empty map is written as {}; a default-constructed JSON value
    // would be null. QMap iterates in key order, so the categories come out sorted by key.
    OrderedJson out = OrderedJson::object();
    for (auto it = categories.constBegin(); it != categories.constEnd(); ++it)
        out[it.key().toStdString()] = it.value().toJson();
    return out;
}

// The score is the one optional member here and the only row with an emit rule, since the three
// switches always have a value to write.
constexpr std::tuple kCategoryFields {
    record::field<json::optBool>("push", &CategoryPrefs::push),
    record::field<json::optBool>("email", &CategoryPrefs::email),
    record::field<json::optBool>("inApp", &CategoryPrefs::inApp),
    record::field<jsonrules::optTruncated>(
        "minRelevanceScore", &CategoryPrefs::minRelevanceScore, record::Emit::unlessNull),
};

// Each row pairs the optional in Changes with the member it replaces. An optional that holds false
// is a change to false; only an empty one keeps the old value.
constexpr std::tuple kCategoryChanges {
    record::change(&CategoryPrefs::Changes::push, &CategoryPrefs::push),
    record::change(&CategoryPrefs::Changes::email, &CategoryPrefs::email),
    record::change(&CategoryPrefs::Changes::inApp, &CategoryPrefs::inApp),
    record::change(&CategoryPrefs::Changes::minRelevanceScore, &CategoryPrefs::minRelevanceScore),
};

// Both times are minutes after midnight, and the start may be the larger number: the defaults 1380
// (23 * 60) and 420 (7 * 60) span midnight. Nothing here orders the two.
constexpr std::tuple kQuietHoursFields {
    record::field<json::optBool>("enabled", &QuietHours::enabled),
    record::field<jsonrules::optTruncated>("startMinutes", &QuietHours::startMinutes),
    record::field<jsonrules::optTruncated>("endMinutes", &QuietHours::endMinutes),
    record::field<textsIfList>("suppressedChannels", &QuietHours::suppressedChannels),
};

constexpr std::tuple kQuietHoursChanges {
    record::change(&QuietHours::Changes::enabled, &QuietHours::enabled),
    record::change(&QuietHours::Changes::startMinutes, &QuietHours::startMinutes),
    record::change(&QuietHours::Changes::endMinutes, &QuietHours::endMinutes),
    record::change(&QuietHours::Changes::suppressedChannels, &QuietHours::suppressedChannels),
};

constexpr std::tuple kDigestFields {
    record::field<json::optBool>("emailEnabled", &DigestPrefs::emailEnabled),
    record::field<jsonrules::optTruncated>("morningHour", &DigestPrefs::morningHour),
    record::field<jsonrules::optTruncated>("middayHour", &DigestPrefs::middayHour),
    record::field<jsonrules::optTruncated>("eveningHour", &DigestPrefs::eveningHour),
};

constexpr std::tuple kDigestChanges {
    record::change(&DigestPrefs::Changes::emailEnabled, &DigestPrefs::emailEnabled),
    record::change(&DigestPrefs::Changes::morningHour, &DigestPrefs::morningHour),
    record::change(&DigestPrefs::Changes::middayHour, &DigestPrefs::middayHour),
    record::change(&DigestPrefs::Changes::eveningHour, &DigestPrefs::eveningHour),
};

// The categories row names its own reader and writer because the member is a map of records. The
// quiet hours and the digest are single records with their own fromJson and toJson.
constexpr std::tuple kPrefsFields {
    record::field<jsonrules::optTruncated>("version", &NotificationPrefs::version),
    record::field<categoryMap, categoryObject>("categories", &NotificationPrefs::categories),
    record::field<json::optObject>("quietHours", &NotificationPrefs::quietHours),
    record::field<json::optObject>("digest", &NotificationPrefs::digest),
};

// The version has no row, which is what keeps it unchanged in a copy. Adding one would also need a
// member in Changes.
constexpr std::tuple kPrefsChanges {
    record::change(&NotificationPrefs::Changes::categories, &NotificationPrefs::categories),
    record::change(&NotificationPrefs::Changes::quietHours, &NotificationPrefs::quietHours),
    record::change(&NotificationPrefs::Changes::digest, &NotificationPrefs::digest),
};

constexpr std::tuple kCatalogEntryFields {
    record::field<json::optString>("key", &NotificationCategoryCatalogEntry::key),
    record::field<json::optString>("label", &NotificationCategoryCatalogEntry::label),
    record::field<json::optString>("description", &NotificationCategoryCatalogEntry::description),
    record::field<json::optObject>("defaultChannels", &NotificationCategoryCatalogEntry::defaultChannels),
    record::field<jsonrules::optTruncated>(
        "defaultMinRelevance", &NotificationCategoryCatalogEntry::defaultMinRelevance),
    record::field<json::optBool>("userConfigurable", &NotificationCategoryCatalogEntry::userConfigurable),
    record::field<json::optBool>("breachesQuietHours", &NotificationCategoryCatalogEntry::breachesQuietHours),
};
} // namespace

// Keys that are left out keep the member's initial value: {"email": true} gives push, email and
// inApp all on, with no score.
CategoryPrefs CategoryPrefs::fromJson(const QJsonObject &json)
{
    return record::read<CategoryPrefs>(json, kCategoryFields);
}

OrderedJson CategoryPrefs::toJson() const
{
    return record::write(*this, kCategoryFields);
}

// Works on a copy and leaves this object as it was. With a score of 50 and only push changed to
// false, the copy still has 50.
CategoryPrefs CategoryPrefs::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kCategoryChanges);
}

QuietHours QuietHours::fromJson(const QJsonObject &json)
{
    return record::read<QuietHours>(json, kQuietHoursFields);
}

OrderedJson QuietHours::toJson() const
{
    return record::write(*this, kQuietHoursFields);
}

// A given channel list replaces the old one as a whole, so pass the old channels too if they
// should stay.
QuietHours QuietHours::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kQuietHoursChanges);
}

DigestPrefs DigestPrefs::fromJson(const QJsonObject &json)
{
    return record::read<DigestPrefs>(json, kDigestFields);
}

OrderedJson DigestPrefs::toJson() const
{
    return record::write(*this, kDigestFields);
}

DigestPrefs DigestPrefs::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kDigestChanges);
}

// An empty object gives version 1, no categories, quiet hours off and the digest e-mails on.
NotificationPrefs NotificationPrefs::fromJson(const QJsonObject &json)
{
    return record::read<NotificationPrefs>(json, kPrefsFields);
}

OrderedJson NotificationPrefs::toJson() const
{
    return record::write(*this, kPrefsFields);
}

// Each part is replaced whole, not merged. To move only the morning hour, call copyWith on the
// current digest and pass its result here; to alter one category, pass the full map with that
// entry changed.
NotificationPrefs NotificationPrefs::copyWith(const Changes &changes) const
{
    return record::copyWith(*this, changes, kPrefsChanges);
}

NotificationCategoryCatalogEntry NotificationCategoryCatalogEntry::fromJson(const QJsonObject &json)
{
    return record::read<NotificationCategoryCatalogEntry>(json, kCatalogEntryFields);
}
