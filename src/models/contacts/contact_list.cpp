/*
 * Reads and writes contact lists and their memberships through two field tables, each used for
 * both directions. ContactList::fromJson first looks for the list inside a "data" object and then
 * hands the chosen object to the table. The status words are the contact's own, while the list
 * type has separate words with a different fallback. A membership can carry a whole contact, which
 * is written by Contact::toJson.
 */
#include "models/contacts/contact_list.h"

#include "models/contacts/contact_json.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <array>
#include <nlohmann/json.hpp>

namespace {

// The words must stay in capitals, because the reader upper-cases the incoming word before it
// compares.
constexpr std::array kContactListTypeWords { WireWord { ContactListType::PUBLIC, "PUBLIC" },
    WireWord { ContactListType::PRIVATE, "PRIVATE" } };

OrderedJson writeListType(ContactListType type)
{
    return ordered_json::text(contactwords::contactListTypeWire(type));
}

OrderedJson writeListStatus(RecordStatus status)
{
    return ordered_json::text(contactwords::recordStatusWire(status));
}

// A membership without its contact writes null. A present one is written as Contact writes itself,
// so without the contact's "lists".
OrderedJson writeMemberContact(const std::optional<Contact> &contact)
{
    return contact ? contact->toJson() : OrderedJson(nullptr);
}

// Unlike in the contact's table, id and name are read with optString, so a list that lacks them is
// still accepted. memberCount is the number the JSON states; nothing here counts members. The
// entries' order is the order of the written keys.
constexpr std::tuple kContactListFields {
    record::field<json::optString>("id", &ContactList::id),
    record::field<json::optString>("ownerId", &ContactList::ownerId),
    record::field<json::optString>("createdBy", &ContactList::createdBy),
    record::field<record::wordField<contactwords::contactListTypeFromJson>, writeListType>("type", &ContactList::type),
    record::field<json::optString>("name", &ContactList::name),
    record::field<json::optString>("description", &ContactList::description),
    record::field<contactjson::textElementsOfList>("tags", &ContactList::tags),
    record::field<json::optObject>("metadata", &ContactList::metadata),
    record::field<json::optInt>("memberCount", &ContactList::memberCount),
    record::field<record::wordField<contactwords::recordStatusFromJson>, writeListStatus>(
        "recordStatus", &ContactList::recordStatus),
    record::field<contactjson::optDateTime, contactjson::optDate>("createdAt", &ContactList::createdAt),
    record::field<contactjson::optDateTime, contactjson::optDate>("updatedAt", &ContactList::updatedAt),
};

// contactId and contact are separate keys and are not compared, so a membership can name a contact
// without carrying it.
constexpr std::tuple kContactListMemberFields {
    record::field<json::optString>("id", &ContactListMember::id),
    record::field<json::optString>("contactListId", &ContactListMember::contactListId),
    record::field<json::optString>("contactId", &ContactListMember::contactId),
    record::field<json::optObject, writeMemberContact>("contact", &ContactListMember::contact),
    record::field<contactjson::optDateTime, contactjson::optDate>("addedAt", &ContactListMember::addedAt),
    record::field<json::optString>("addedBy", &ContactListMember::addedBy),
};

} // namespace

namespace contactwords {

// "public" and "Public" both give PUBLIC. The word is not trimmed, so " PUBLIC" matches nothing
// and gives PRIVATE: a word that is not understood never makes a list public.
ContactListType contactListTypeFromJson(const std::optional<QString> &word)
{
    if (!word)
        return ContactListType::PRIVATE;
    const QString upper = word->toUpper();
    for (const auto &entry : kContactListTypeWords) {
        if (upper == QLatin1String(entry.wire))
            return entry.value;
    }
    return ContactListType::PRIVATE;
}

QString contactListTypeWire(ContactListType type)
{
    return wire::wordOf(kContactListTypeWords, type);
}

QString debugName(ContactListType type)
{
    return QStringLiteral("ContactListType.") + contactListTypeWire(type);
}

} // namespace contactwords

ContactList ContactList::fromJson(const QJsonObject &json)
{
    // Only an object under "data" is unwrapped, and only one level deep; the outer keys are then
    // ignored. If "data" is missing, null or a list, the outer object is read itself.
    const QJsonValue inner = json.value(QStringLiteral("data"));
    return record::read<ContactList>(inner.isObject() ? inner.toObject() : json, kContactListFields);
}

OrderedJson ContactList::toJson() const
{
    return record::write(*this, kContactListFields);
}

// Zero and one have wordings of their own, the rest take the plural. The number has no group
// separators: 1200 gives "1200 contacts".
QString ContactList::memberCountText() const
{
    if (memberCount == 0)
        return QStringLiteral("No contacts");
    if (memberCount == 1)
        return QStringLiteral("1 contact");
    return QString::number(memberCount) + QStringLiteral(" contacts");
}

ContactListMember ContactListMember::fromJson(const QJsonObject &json)
{
    return record::read<ContactListMember>(json, kContactListMemberFields);
}

OrderedJson ContactListMember::toJson() const
{
    return record::write(*this, kContactListMemberFields);
}
