#pragma once

#include "utils/ordered_json_writer.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace jsonbytes {
class Object;
}

// The address book's records. Every fromJson is strict: a present key of the
// wrong JSON type, a missing required key or a malformed date throws
// JsonShapeError, and nothing partial is returned.

enum class ContactType { PUBLIC, PRIVATE };
enum class RecordStatus { active, inactive };
enum class SpecialDayType { BIRTHDAY, WORK_ANNIVERSARY, WEDDING_ANNIVERSARY, OTHER };

namespace contactwords {
// Exact, case-sensitive; anything else gives PUBLIC.
ContactType contactTypeFromJson(const std::optional<QString> &word);
QString contactTypeWire(ContactType type);
// Exact, case-sensitive; anything else gives active.
RecordStatus recordStatusFromJson(const std::optional<QString> &word);
QString recordStatusWire(RecordStatus status);
// Lower-cased and trimmed, then matched against the three named occasions.
SpecialDayType specialDayTypeFromLabel(const QString &label);
QString specialDayTypeLabel(SpecialDayType type);
// "ContactType.PUBLIC", "RecordStatus.active", "SpecialDayType.OTHER".
QString debugName(ContactType type);
QString debugName(RecordStatus status);
QString debugName(SpecialDayType type);
} // namespace contactwords

// A dated occasion of a contact; only the calendar day is used.
struct SpecialDay
{
    SpecialDayType type = SpecialDayType::OTHER;
    std::optional<QString> customLabel; // only for OTHER with a non-empty label
    QDate date;

    // The form's add-occasion sheet: the label is kept only where it counts.
    static SpecialDay make(SpecialDayType type, const std::optional<QString> &label, QDate date);
    static SpecialDay fromJson(const QJsonObject &json);
    // {"label", "date": "YYYY-MM-DD"} from the date's own calendar fields.
    OrderedJson toJson() const;
    QString displayName() const;

    bool operator==(const SpecialDay &) const = default;
};

// A list that holds the contact, as the contact reply names it. Never written.
struct ContactListInfo
{
    QString id;
    QString name;

    static ContactListInfo fromJson(const QJsonObject &json);
    bool operator==(const ContactListInfo &) const = default;
};

struct Contact
{
    QString id;
    std::optional<QString> ownerId;
    std::optional<QString> createdBy;
    ContactType type = ContactType::PUBLIC;
    QString name;
    QString description;
    std::optional<QString> email;
    std::optional<QString> phone;
    std::optional<QString> whatsappCc;
    std::optional<QString> whatsapp;
    std::optional<QString> organization;
    std::optional<QString> title;
    QStringList tags;
    std::optional<QJsonObject> metadata;
    RecordStatus recordStatus = RecordStatus::active;
    std::optional<QDateTime> createdAt;
    std::optional<QDateTime> updatedAt;
    QList<ContactListInfo> lists;
    QList<SpecialDay> specialDays;

    static Contact fromJson(const QJsonObject &json);
    // The same contact read from the checked bytes of its object
    // (utils/json_bytes.h).
    static Contact fromBytes(const jsonbytes::Object &json);
    // The 18 keys in wire order, nulls written; "lists" is not written.
    OrderedJson toJson() const;

    std::optional<QString> fullWhatsapp() const;
    QString displayTitle() const;
    QString contactInfo() const;
    QList<QJsonObject> additionalEmails() const;
    QList<QJsonObject> additionalPhones() const;
    QList<QJsonObject> addresses() const;
    QList<QJsonObject> socialProfiles() const;
    QList<QJsonObject> websites() const;

    bool operator==(const Contact &) const = default;
};
