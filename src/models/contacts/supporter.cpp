/*
 * Reads and writes supporter relationships, profiles and cards, and builds the request bodies that
 * confirm support and change a status. Field tables drive the records in both directions, and the
 * enriched record's table is the relationship's table with two keys added. A card's leader is read
 * apart from its table and is not written. The request bodies are put together by hand, key by
 * key.
 */
#include "models/contacts/supporter.h"

#include "models/contacts/contact_json.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

// The text in capitals is the one for the wire; the one in small letters repeats the enumerator's
// name. A new level needs its entry here to be read and written.
constexpr std::array kSupportLevelWords { WireWord { SupportLevel::sensitive, "SENSITIVE", "sensitive" },
    WireWord { SupportLevel::regular, "REGULAR", "regular" }, WireWord { SupportLevel::full, "FULL", "full" } };
constexpr std::array kSupporterStatusWords { WireWord { SupporterStatus::pending, "PENDING", "pending" },
    WireWord { SupporterStatus::confirmed, "CONFIRMED", "confirmed" },
    WireWord { SupporterStatus::declined, "DECLINED", "declined" },
    WireWord { SupporterStatus::suspended, "SUSPENDED", "suspended" },
    WireWord { SupporterStatus::terminated, "TERMINATED", "terminated" } };

// This function and the next give the tables a writer for each enum; the overload of
// supporterwords::wire is picked by the argument's type.
OrderedJson writeStatus(SupporterStatus status)
{
    return ordered_json::text(supporterwords::wire(status));
}

OrderedJson writeLevel(SupportLevel level)
{
    return ordered_json::text(supporterwords::wire(level));
}

// Both dates use dateOrNow, so a card without them takes the time of reading, and reading the same
// JSON twice can give different dates. The members thus hold a value after reading and are written
// with date, not optDate.
constexpr std::tuple kCardFields {
    record::field<json::optString>("id", &VelmorinCard::id),
    record::field<json::optString>("cardId", &VelmorinCard::cardId),
    record::field<json::optString>("leaderId", &VelmorinCard::leaderId),
    record::field<json::optString>("supportLink", &VelmorinCard::supportLink),
    record::field<json::optString>("qrCode", &VelmorinCard::qrCode),
    record::field<json::optString>("qrCodeDataUrl", &VelmorinCard::qrCodeDataUrl),
    record::field<json::optBool>("isActive", &VelmorinCard::isActive),
    record::field<contactjson::dateOrNow, contactjson::date>("createdAt", &VelmorinCard::createdAt),
    record::field<contactjson::dateOrNow, contactjson::date>("updatedAt", &VelmorinCard::updatedAt),
};

// A key added here also becomes part of EnrichedSupporter, whose table starts with this one.
// confirmedAt stays unset when it is missing and is written as null, whereas createdAt and
// updatedAt fall back to the current time.
constexpr std::tuple kRelationshipFields {
    record::field<json::optString>("id", &SupporterRelationship::id),
    record::field<json::optString>("leaderId", &SupporterRelationship::leaderId),
    record::field<json::optString>("supporterId", &SupporterRelationship::supporterId),
    record::field<record::wordField<supporterwords::supporterStatusFromApiValue>, writeStatus>(
        "status", &SupporterRelationship::status),
    record::field<record::wordField<supporterwords::supportLevelFromApiValue>, writeLevel>(
        "supportLevel", &SupporterRelationship::supportLevel),
    record::field<json::optString>("subcategory", &SupporterRelationship::subcategory),
    record::field<json::optString>("message", &SupporterRelationship::message),
    record::field<json::optStringList>("skills", &SupporterRelationship::skills),
    record::field<json::optString>("availability", &SupporterRelationship::availability),
    record::field<contactjson::optDateTime, contactjson::optDate>("confirmedAt", &SupporterRelationship::confirmedAt),
    record::field<contactjson::dateOrNow, contactjson::date>("createdAt", &SupporterRelationship::createdAt),
    record::field<contactjson::dateOrNow, contactjson::date>("updatedAt", &SupporterRelationship::updatedAt),
};

// "supporter" is read from {} when missing, so its defaults come from there.
SupporterUser readSupporterUser(const QJsonObject &json, const QString &key)
{
    // Passing {} lets a missing profile take the same path as one with no keys set. A "supporter"
    // of another type is not replaced by {}, as only an absent value is.
    return SupporterUser::fromJson(json::optObject(json, key).value_or(QJsonObject()));
}

// The relationship's own fields, then the profile and the tags.
constexpr auto kEnrichedFields = std::tuple_cat(kRelationshipFields,
    std::tuple {
        record::field<readSupporterUser>("supporter", &EnrichedSupporter::supporter),
        record::field<json::optStringList>("tags", &EnrichedSupporter::tags),
    });

// No key here is required, and readSupporterUser relies on that: a required one would make each
// enriched supporter without a profile throw.
constexpr std::tuple kSupporterUserFields {
    record::field<json::optString>("id", &SupporterUser::id),
    record::field<json::optString>("name", &SupporterUser::name),
    record::field<json::optString>("email", &SupporterUser::email),
    record::field<json::optString>("phone", &SupporterUser::phone),
    record::field<json::optString>("twitterId", &SupporterUser::twitterId),
};

} // namespace

namespace supporterwords {

// A missing or unknown word gives regular, so a level this code does not know does not stop the
// whole relationship from being read.
SupportLevel supportLevelFromApiValue(const std::optional<QString> &text)
{
    return wire::valueOfUpper(kSupportLevelWords, text).value_or(SupportLevel::regular);
}

// The fallback is pending, so a word that is not understood is never taken as a confirmation.
SupporterStatus supporterStatusFromApiValue(const std::optional<QString> &text)
{
    return wire::valueOfUpper(kSupporterStatusWords, text).value_or(SupporterStatus::pending);
}

// The function shares its name with the namespace wire. A name before "::" is looked up without
// regard to functions, so wire::wordOf still finds the namespace.
QString wire(SupportLevel level)
{
    return wire::wordOf(kSupportLevelWords, level);
}

QString wire(SupporterStatus status)
{
    return wire::wordOf(kSupporterStatusWords, status);
}

// The qualified call goes to the helper in namespace wire, not back to this overload.
QString debugName(SupportLevel level)
{
    return wire::debugName("SupportLevel", kSupportLevelWords, level);
}

QString debugName(SupporterStatus status)
{
    return wire::debugName("SupporterStatus", kSupporterStatusWords, status);
}

} // namespace supporterwords

// Read by hand because one member can come from two keys. The id is read only so that a wrong type
// throws.
VelmorinCardLeaderInfo VelmorinCardLeaderInfo::fromJson(const QJsonObject &json)
{
    VelmorinCardLeaderInfo info;
    (void)json::optString(json, QStringLiteral("id"));
    info.name = contactjson::textOrEmpty(json, QStringLiteral("name"));
    info.avatarUrl = json::optString(json, QStringLiteral("avatarUrl"));
    // "avatar" is looked at only when "avatarUrl" gave nothing. The test is for presence and not
    // for emptiness, and when both keys are there "avatarUrl" wins.
    if (!info.avatarUrl)
        info.avatarUrl = json::optString(json, QStringLiteral("avatar"));
    info.introduction = json::optString(json, QStringLiteral("introduction"));
    return info;
}

VelmorinCard VelmorinCard::fromJson(const QJsonObject &json)
{
    // The table fills the card first and the leader is added after it. Without a "leader" object
    // the member keeps its default.
    VelmorinCard card = record::read<VelmorinCard>(json, kCardFields);
    // Not in the table: the card's writer leaves the leader out.
    if (const auto leader = json::optObject(json, QStringLiteral("leader")))
        card.leader = VelmorinCardLeaderInfo::fromJson(*leader);
    return card;
}

// Writes the table's keys only, so a card that is written and read again comes back without its
// leader.
OrderedJson VelmorinCard::toJson() const
{
    return record::write(*this, kCardFields);
}

SupporterRelationship SupporterRelationship::fromJson(const QJsonObject &json)
{
    return record::read<SupporterRelationship>(json, kRelationshipFields);
}

OrderedJson SupporterRelationship::toJson() const
{
    return record::write(*this, kRelationshipFields);
}

SupporterUser SupporterUser::fromJson(const QJsonObject &json)
{
    return record::read<SupporterUser>(json, kSupporterUserFields);
}

OrderedJson SupporterUser::toJson() const
{
    return record::write(*this, kSupporterUserFields);
}

// The relationship's keys lie at the top level of this object, beside "supporter" and "tags"; only
// the profile is nested.
EnrichedSupporter EnrichedSupporter::fromJson(const QJsonObject &json)
{
    return record::read<EnrichedSupporter>(json, kEnrichedFields);
}

OrderedJson EnrichedSupporter::toJson() const
{
    return record::write(*this, kEnrichedFields);
}

// Every key is set on each call, also for values that were not given. A key added here has to be
// set in both cases to keep that shape.
OrderedJson ConfirmSupportRequest::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["cardId"] = ordered_json::text(cardId);
    out["supportLevel"] = ordered_json::text(supporterwords::wire(supportLevel));
    out["subcategory"] = ordered_json::optText(subcategory);
    out["message"] = ordered_json::optText(message);
    // Null stands for skills that were not given, which keeps them apart from a list that was
    // given but is empty.
    if (skills) {
        out["skills"] = ordered_json::texts(*skills);
    } else {
        out["skills"] = nullptr;
    }
    out["availability"] = ordered_json::optText(availability);
    return out;
}

// The body holds the new status and nothing else; it does not say which relationship is meant, so
// the caller has to name that outside the body.
OrderedJson UpdateSupporterStatusRequest::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["status"] = ordered_json::text(supporterwords::wire(status));
    return out;
}
