#pragma once

#include "models/contacts/contact.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// Named groups of contacts and their memberships. Readers follow the
// contact's strict rules, but missing ids and names read as empty texts.

enum class ContactListType { PUBLIC, PRIVATE };

namespace contactwords {
// Case-insensitive; a missing or unknown word gives PRIVATE.
ContactListType contactListTypeFromJson(const std::optional<QString> &word);
QString contactListTypeWire(ContactListType type);
QString debugName(ContactListType type);
} // namespace contactwords

struct ContactList
{
    QString id;
    std::optional<QString> ownerId;
    std::optional<QString> createdBy;
    ContactListType type = ContactListType::PRIVATE;
    QString name;
    std::optional<QString> description;
    QStringList tags;
    std::optional<QJsonObject> metadata;
    qint64 memberCount = 0;
    RecordStatus recordStatus = RecordStatus::active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;

    // Reads the object under "data" when there is one, else the object itself.
    static ContactList fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // "No contacts", "1 contact", "12 contacts".
    QString memberCountText() const;

    bool operator==(const ContactList &) const = default;
};

struct ContactListMember
{
    QString id;
    QString contactListId;
    QString contactId;
    std::optional<Contact> contact;
    std::optional<QDateTime> addedAt;
    std::optional<QString> addedBy;

    static ContactListMember fromJson(const QJsonObject &json);
    OrderedJson toJson() const;

    bool operator==(const ContactListMember &) const = default;
};
