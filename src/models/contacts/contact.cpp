/*
 * Turns contact JSON into typed records and back, and derives the short texts shown for a contact.
 * One table of key, reader, writer and member drives both directions: fromJson and fromBytes walk
 * kContactReadFields, toJson walks kContactFields, so a key added to the latter is both read and
 * written. Enum members pass through the word arrays, which also feed the debug names. SpecialDay
 * and ContactListInfo are read by hand-written code and stand in the tables as lists of records.
 * The tables are constants, so no call depends on an earlier one.
 */
#include "models/contacts/contact.h"

#include "models/contacts/contact_json.h"
#include "utils/ascii_case.h"
#include "utils/json_member.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/record_word_field.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <array>
#include <nlohmann/json.hpp>

namespace {

// The same word is matched on reading and sent on writing, so a change here alters both directions
// at once.
constexpr std::array kContactTypeWords { WireWord { ContactType::PUBLIC, "PUBLIC" },
    WireWord { ContactType::PRIVATE, "PRIVATE" } };
constexpr std::array kRecordStatusWords { WireWord { RecordStatus::active, "active" },
    WireWord { RecordStatus::inactive, "inactive" } };
// These are the texts toJson sends and displayName shows. specialDayTypeFromLabel matches its own
// words, so a label changed here must change there and in kSpecialDayUpperWords too, or a written
// day would read back as OTHER.
constexpr std::array kSpecialDayLabels { WireWord { SpecialDayType::BIRTHDAY, "Birthday" },
    WireWord { SpecialDayType::WORK_ANNIVERSARY, "Work Anniversary" },
    WireWord { SpecialDayType::WEDDING_ANNIVERSARY, "Wedding Anniversary" },
    WireWord { SpecialDayType::OTHER, "Other" } };
// The labels' words in capitals, for a comparison blind to ASCII case.
constexpr std::array kSpecialDayUpperWords { WireWord { SpecialDayType::BIRTHDAY, "BIRTHDAY" },
    WireWord { SpecialDayType::WORK_ANNIVERSARY, "WORK ANNIVERSARY" },
    WireWord { SpecialDayType::WEDDING_ANNIVERSARY, "WEDDING ANNIVERSARY" } };
// For debugName only: the words have underscores where the labels have spaces, "WORK_ANNIVERSARY"
// against "Work Anniversary".
constexpr std::array kSpecialDayNames { WireWord { SpecialDayType::BIRTHDAY, "BIRTHDAY" },
    WireWord { SpecialDayType::WORK_ANNIVERSARY, "WORK_ANNIVERSARY" },
    WireWord { SpecialDayType::WEDDING_ANNIVERSARY, "WEDDING_ANNIVERSARY" },
    WireWord { SpecialDayType::OTHER, "OTHER" } };

// The table's writer slot takes a function that returns JSON, so the enum's text is wrapped here.
OrderedJson writeContactType(ContactType type)
{
    return ordered_json::text(contactwords::contactTypeWire(type));
}

OrderedJson writeRecordStatus(RecordStatus status)
{
    return ordered_json::text(contactwords::recordStatusWire(status));
}

// The order of the entries is the order of the written keys. The first template argument reads the
// key, the second writes it where the member needs a writer of its own. Only id and name use
// requiredText, so a contact without one of them is refused, while a missing description leaves
// the empty text.
constexpr std::tuple kContactFields {
    record::field<contactjson::requiredText>("id", &Contact::id),
    record::field<json::optString>("ownerId", &Contact::ownerId),
    record::field<json::optString>("createdBy", &Contact::createdBy),
    record::field<record::wordField<contactwords::contactTypeFromJson>, writeContactType>("type", &Contact::type),
    record::field<contactjson::requiredText>("name", &Contact::name),
    record::field<json::optString>("description", &Contact::description),
    record::field<json::optString>("email", &Contact::email),
    record::field<json::optString>("phone", &Contact::phone),
    record::field<json::optString>("whatsappCc", &Contact::whatsappCc),
    record::field<json::optString>("whatsapp", &Contact::whatsapp),
    record::field<json::optString>("organization", &Contact::organization),
    record::field<json::optString>("title", &Contact::title),
    record::field<contactjson::textElementsOfList>("tags", &Contact::tags),
    record::field<json::optObject>("metadata", &Contact::metadata),
    record::field<record::wordField<contactwords::recordStatusFromJson>, writeRecordStatus>(
        "recordStatus", &Contact::recordStatus),
    record::field<contactjson::optDateTime, contactjson::optDate>("createdAt", &Contact::createdAt),
    record::field<contactjson::optDateTime, contactjson::optDate>("updatedAt", &Contact::updatedAt),
    record::field<record::checkedRecords<SpecialDay>>("specialDays", &Contact::specialDays),
};

// "lists" is read by the table but never written back, so it stands apart
// from the written fields.
constexpr std::tuple kContactReadFields = std::tuple_cat(
    kContactFields, std::tuple { record::field<record::checkedRecords<ContactListInfo>>("lists", &Contact::lists) });

// Missing and empty texts count alike as no text. Nothing is trimmed, so a text of one space still
// counts as text.
bool hasText(const std::optional<QString> &text)
{
    return text && !text->isEmpty();
}

// Entries that are not objects, or a key that holds no list, are skipped:
// the pages read fields of objects only.
QList<QJsonObject> metadataList(const std::optional<QJsonObject> &metadata, const char *key)
{
    QList<QJsonObject> out;
    if (!metadata)
        return out;
    // A missing key gives an undefined value, which is no array, so it takes the same way out as a
    // key of the wrong type.
    const QJsonValue value = metadata->value(QLatin1String(key));
    if (!value.isArray())
        return out;
    for (const QJsonValue &entry : value.toArray()) {
        if (entry.isObject())
            out.append(entry.toObject());
    }
    return out;
}

} // namespace

namespace contactwords {

// The fallback differs from the list type's: "private" in small letters gives PUBLIC here, but
// PRIVATE in contactListTypeFromJson, which upper-cases first. The two readers are not
// interchangeable.
ContactType contactTypeFromJson(const std::optional<QString> &word)
{
    return wire::valueOr(kContactTypeWords, word, ContactType::PUBLIC);
}

QString contactTypeWire(ContactType type)
{
    return wire::wordOf(kContactTypeWords, type);
}

RecordStatus recordStatusFromJson(const std::optional<QString> &word)
{
    return wire::valueOr(kRecordStatusWords, word, RecordStatus::active);
}

QString recordStatusWire(RecordStatus status)
{
    return wire::wordOf(kRecordStatusWords, status);
}

SpecialDayType specialDayTypeFromLabel(const QString &label)
{
    // An ASCII label, as the service writes them, is compared letter by
    // letter without a lower-cased copy; any other is lower-cased first, as a
    // letter outside ASCII may lower-case into one ("\u212A" into "k").
    if (ascii_case::isAscii(label)) {
        // The view borrows the label's characters and copies nothing; it is used only while the
        // label is alive. " Work Anniversary " is cut to its 16 inner characters and then equals
        // the upper-case word.
        const QStringView word = QStringView(label).trimmed();
        for (const WireWord<SpecialDayType> &day : kSpecialDayUpperWords) {
            if (ascii_case::upperEquals(word, day.wire))
                return day.value;
        }
        // OTHER has no entry in the upper-case words, so the label "Other" ends here just as
        // "Graduation" does.
        return SpecialDayType::OTHER;
    }
    // A label with ASCII letters can come here too: "Birthday" followed by a no-break space is not
    // all ASCII, yet trimmed() drops that space and the word still matches.
    const QString word = label.toLower().trimmed();
    if (word == QLatin1String("birthday"))
        return SpecialDayType::BIRTHDAY;
    if (word == QLatin1String("work anniversary"))
        return SpecialDayType::WORK_ANNIVERSARY;
    if (word == QLatin1String("wedding anniversary"))
        return SpecialDayType::WEDDING_ANNIVERSARY;
    return SpecialDayType::OTHER;
}

QString specialDayTypeLabel(SpecialDayType type)
{
    return wire::wordOf(kSpecialDayLabels, type);
}

QString debugName(ContactType type)
{
    return QStringLiteral("ContactType.") + contactTypeWire(type);
}

QString debugName(RecordStatus status)
{
    return QStringLiteral("RecordStatus.") + recordStatusWire(status);
}

// Uses the names and not the labels, so the result has no spaces:
// "SpecialDayType.WORK_ANNIVERSARY".
QString debugName(SpecialDayType type)
{
    return QStringLiteral("SpecialDayType.") + wire::wordOf(kSpecialDayNames, type);
}

} // namespace contactwords

// Drops a label that would never be shown, so two birthdays on one day compare equal whatever
// label came with them. The date is taken as given, without a check.
SpecialDay SpecialDay::make(SpecialDayType type, const std::optional<QString> &label, QDate date)
{
    SpecialDay day;
    day.type = type;
    // With OTHER and an empty label customLabel stays unset, and displayName falls back to
    // "Other".
    if (type == SpecialDayType::OTHER && hasText(label))
        day.customLabel = label;
    day.date = date;
    return day;
}

// A missing label reads as empty and so becomes OTHER without a custom label. An unknown label is
// kept as it came, with its case and outer spaces, since only the matching trims it. The id is
// read just so that a wrong type throws; its value is dropped.
SpecialDay SpecialDay::fromJson(const QJsonObject &json)
{
    const QString label = json::optString(json, QStringLiteral("label")).value_or(QString());
    (void)json::optString(json, QStringLiteral("id"));
    // optDay itself throws on a malformed date, so an empty result means that there was no date to
    // read.
    const std::optional<QDate> day = contactjson::optDay(json, QStringLiteral("date"));
    if (!day)
        throw JsonShapeError(QStringLiteral("\"date\" is required"));
    return make(contactwords::specialDayTypeFromLabel(label), label, *day);
}

OrderedJson SpecialDay::toJson() const
{
    OrderedJson out = OrderedJson::object();
    out["label"] = ordered_json::text(displayName());
    // Zero padding keeps the width fixed: 3 February 2026 becomes "2026-02-03". No time zone takes
    // part, so the day cannot shift.
    out["date"] = QString::asprintf("%04d-%02d-%02d", date.year(), date.month(), date.day()).toStdString();
    return out;
}

// The label toJson writes is this text, so a custom label survives writing and reading back.
QString SpecialDay::displayName() const
{
    if (type == SpecialDayType::OTHER && hasText(customLabel))
        return *customLabel;
    return contactwords::specialDayTypeLabel(type);
}

// Both texts must be present. The description is read for its type check alone and is not kept.
ContactListInfo ContactListInfo::fromJson(const QJsonObject &json)
{
    ContactListInfo info;
    info.id = contactjson::requiredText(json::Member(json, QStringLiteral("id")));
    info.name = contactjson::requiredText(json::Member(json, QStringLiteral("name")));
    (void)json::optString(json, QStringLiteral("description"));
    return info;
}

Contact Contact::fromJson(const QJsonObject &json)
{
    return record::read<Contact>(json, kContactReadFields);
}

// Walks the same table as fromJson, so a reader named there must cope with a member that comes
// from bytes as well as from a QJsonObject; textElementsOfList has a branch for each.
Contact Contact::fromBytes(const jsonbytes::Object &json)
{
    return record::read<Contact>(json, kContactReadFields);
}

// Uses the written fields and not the read ones, so a contact that was read with lists loses them
// when it is written and read again.
OrderedJson Contact::toJson() const
{
    return record::write(*this, kContactFields);
}

// A country part "+1" with the number "555" gives "+1 555", and the number alone gives "555". A
// country part without a number gives nothing, as it cannot be dialled.
std::optional<QString> Contact::fullWhatsapp() const
{
    if (!hasText(whatsapp))
        return std::nullopt;
    if (hasText(whatsappCc))
        return *whatsappCc + QLatin1Char(' ') + *whatsapp;
    return whatsapp;
}

// "Treasurer" and "Sports Club" give "Treasurer at Sports Club". With one of the two only that one
// is returned, and with neither the empty text.
QString Contact::displayTitle() const
{
    if (hasText(title))
        return hasText(organization) ? *title + QStringLiteral(" at ") + *organization : *title;
    return organization.value_or(QString());
}

QString Contact::contactInfo() const
{
    // Joining a list puts the bullet only between two present parts; a contact with just a phone
    // shows no stray separator.
    QStringList parts;
    if (hasText(email))
        parts.append(*email);
    if (hasText(phone))
        parts.append(*phone);
    return parts.join(QStringLiteral(" \u2022 "));
}

// This reader and the four below differ only in the key they look up. Each call walks the metadata
// again and builds a new list, so a caller that needs it repeatedly should keep the result.
QList<QJsonObject> Contact::additionalEmails() const
{
    return metadataList(metadata, "additionalEmails");
}

QList<QJsonObject> Contact::additionalPhones() const
{
    return metadataList(metadata, "additionalPhones");
}

QList<QJsonObject> Contact::addresses() const
{
    return metadataList(metadata, "addresses");
}

QList<QJsonObject> Contact::socialProfiles() const
{
    return metadataList(metadata, "socialProfiles");
}

QList<QJsonObject> Contact::websites() const
{
    return metadataList(metadata, "websites");
}
