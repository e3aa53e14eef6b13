/*
 * Checks how contact, special day, contact list and supporter records are read from JSON, shown as
 * display text and written back. Literal JSON goes through jsonObject into a fromJson reader, and
 * the record is then compared field by field or as the exact text its toJson gives. Two kinds of
 * bad input are kept apart: an unknown word falls back to a default, while a value of the wrong
 * JSON kind, as a rule, throws JsonShapeError. Defaults and strictness differ from record to
 * record, so a rule seen in one test does not carry over to another. The tests share no state and
 * can run in any order.
 */
#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "models/contacts/supporter.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace {

// Goes through the ordered writer because a QJsonObject sorts its keys, so a comparison made there
// could not notice a change in key order.
std::string written(const OrderedJson &json)
{
    return ordered_json::writeOrderedJson(json).toStdString();
}

} // namespace

// Type and status words must match exactly, case included. "private" is not "PRIVATE", so it reads
// as the default PUBLIC, and "INACTIVE" reads as active. Neither case throws, because the value is
// still text.
TEST(ContactRecord, ReaderFallbacksAndWords)
{
    struct Case
    {
        const char *name;
        const char *json;
        ContactType type;
        RecordStatus status;
        QString description;
    };
    // A description that is missing or null becomes an empty string, so callers of this field have
    // no null case to handle.
    const Case cases[] = {
        { "no type or status", R"({"id":"c1","name":"Mira"})", ContactType::PUBLIC, RecordStatus::active, "" },
        { "private", R"({"id":"c1","name":"Mira","type":"PRIVATE"})", ContactType::PRIVATE, RecordStatus::active, "" },
        { "lower-case type", R"({"id":"c1","name":"Mira","type":"private"})", ContactType::PUBLIC, RecordStatus::active,
            "" },
        { "inactive", R"({"id":"c1","name":"Mira","recordStatus":"inactive"})", ContactType::PUBLIC,
            RecordStatus::inactive, "" },
        { "upper-case status", R"({"id":"c1","name":"Mira","recordStatus":"INACTIVE"})", ContactType::PUBLIC,
            RecordStatus::active, "" },
        { "null description", R"({"id":"c1","name":"Mira","description":null})", ContactType::PUBLIC,
            RecordStatus::active, "" },
        { "description", R"({"id":"c1","name":"Mira","description":"Buyer"})", ContactType::PUBLIC,
            RecordStatus::active, "Buyer" },
    };
    for (const Case &c : cases) {
        // The loop keeps going after a failed EXPECT, and the trace adds the row's name to the
        // message so the failing input can be told apart.
        SCOPED_TRACE(c.name);
        const Contact contact = Contact::fromJson(jsonObject(c.json));
        EXPECT_EQ(contact.type, c.type);
        EXPECT_EQ(contact.recordStatus, c.status);
        EXPECT_EQ(contact.description, c.description);
    }
}

// One bad value rejects the contact as a whole, even when it sits deep inside a list or a special
// day. The reader hands back no half-filled record.
TEST(ContactRecord, WrongShapesFailTheWholeRecord)
{
    // The first two rows show that id and name are required. The others put a value of the wrong
    // kind or form in a field that may otherwise be left out. In the last row the date has the
    // right pattern but names month 13 and day 45, so the calendar values are checked as well as
    // the layout.
    const char *cases[] = {
        R"({"name":"Mira"})",
        R"({"id":"c1"})",
        R"({"id":7,"name":"Mira"})",
        R"({"id":"c1","name":"Mira","email":42})",
        R"({"id":"c1","name":"Mira","phone":true})",
        R"({"id":"c1","name":"Mira","metadata":[]})",
        R"({"id":"c1","name":"Mira","tags":"vip"})",
        R"({"id":"c1","name":"Mira","lists":{}})",
        R"({"id":"c1","name":"Mira","lists":["l1"]})",
        R"({"id":"c1","name":"Mira","lists":[{"id":"l1"}]})",
        R"({"id":"c1","name":"Mira","lists":[{"id":"l1","name":"VIP","description":3}]})",
        R"({"id":"c1","name":"Mira","specialDays":[3]})",
        R"({"id":"c1","name":"Mira","specialDays":[{"label":"Birthday"}]})",
        R"({"id":"c1","name":"Mira","specialDays":[{"label":"Birthday","date":"5 March"}]})",
        R"({"id":"c1","name":"Mira","specialDays":[{"label":"Birthday","date":"2024-03-05","id":9}]})",
        R"({"id":"c1","name":"Mira","createdAt":"yesterday"})",
        R"({"id":"c1","name":"Mira","updatedAt":1700000000})",
        R"({"id":"c1","name":"Mira","createdAt":"2024-13-45T00:00:00Z"})",
    };
    for (const char *text : cases) {
        SCOPED_TRACE(text);
        EXPECT_THROW(Contact::fromJson(jsonObject(text)), JsonShapeError);
    }
}

TEST(ContactRecord, OddInputsNeverCrash)
{
    // Non-UTF-8 bytes become replacement characters; a huge number in a text
    // field is still a wrong type; odd tags are dropped, not fatal.
    const QByteArray bytes = QByteArray(R"({"id":"c1","name":"Mi)") + char(0xff) + char(0xfe) + R"(ra"})";
    // A failed parse gives a null document, whose object() is empty. The check below then skips
    // the reader, so this part holds whether the Qt parser accepts the bytes or refuses them.
    const QJsonObject object = QJsonDocument::fromJson(bytes).object();
    if (!object.isEmpty())
        EXPECT_NO_THROW(Contact::fromJson(object));
    // The number is rejected for its kind and not for its size: id must be text.
    EXPECT_THROW(Contact::fromJson(jsonObject(R"({"id":1e300,"name":"Mira"})")), JsonShapeError);
    // Only the entries that are text survive, in their old order and untrimmed, so " x " keeps its
    // spaces. Tags of an EnrichedSupporter are stricter, and a null among them throws.
    const Contact tagged = Contact::fromJson(jsonObject(R"({"id":"c1","name":"Mira","tags":["vip",3,null," x "]})"));
    EXPECT_EQ(tagged.tags, (QStringList { "vip", " x " }));
}

// The lists a contact belongs to are read but not written back, so toJson output is not a full
// copy of what was read.
TEST(ContactRecord, WritesAllKeysInOrderWithoutLists)
{
    const Contact contact = Contact::fromJson(jsonObject(
        R"({"id":"c1","name":"Mira","type":"PRIVATE","lists":[{"id":"l1","name":"VIP","description":null}]})"));
    // This has to be an ASSERT, because first() on an empty list is not allowed and the test must
    // stop before it.
    ASSERT_EQ(contact.lists.size(), 1);
    EXPECT_EQ(contact.lists.first().name, "VIP");
    // Fields without a value are still written, so the key set stays the same for any contact.
    // Most become null, but description becomes "", tags and specialDays become [], and
    // recordStatus becomes "active".
    EXPECT_EQ(written(contact.toJson()),
        R"({"id":"c1","ownerId":null,"createdBy":null,"type":"PRIVATE","name":"Mira","description":"",)"
        R"("email":null,"phone":null,"whatsappCc":null,"whatsapp":null,"organization":null,"title":null,)"
        R"("tags":[],"metadata":null,"recordStatus":"active","createdAt":null,"updatedAt":null,"specialDays":[]})");

    // This contact has no lists on purpose of the round trip: toJson would drop them and the
    // second read could not bring them back.
    const Contact full = Contact::fromJson(
        jsonObject(R"({"id":"c2","name":"Sam","createdAt":"2024-03-05T10:00:00.250Z","metadata":{"websites":[]},)"
                   R"("specialDays":[{"label":"Birthday","date":"1987-06-01"}],"recordStatus":"inactive"})"));
    // toJson gives ordered JSON while fromJson takes a QJsonObject, so toQtObject has to sit
    // between them. The key order lost there does not matter to the reader.
    const Contact again = Contact::fromJson(ordered_json::toQtObject(full.toJson()));
    EXPECT_EQ(again, full);
    // Equality alone would not notice lost milliseconds, since both reads would lose them in the
    // same way. The text check pins the .250.
    EXPECT_NE(written(full.toJson()).find(R"("createdAt":"2024-03-05T10:00:00.250Z")"), std::string::npos);
}

// Empty text counts as missing in these getters, so no stray separator is left behind. A title of
// "" with the organization "Co-op" gives "Co-op" and not " at Co-op".
TEST(ContactRecord, DisplayGetters)
{
    struct Case
    {
        const char *json;
        // Has a value only when there is a number. The country code may be missing, as in "" with
        // "7700" giving "7700", but a code without a number, "+44" with "", gives nothing.
        std::optional<QString> fullWhatsapp;
        QString displayTitle;
        QString contactInfo;
    };
    // The first row fills both halves of each getter, so it shows the separators: a space, " at "
    // and a bullet between spaces. The later rows take parts away one at a time or altogether.
    const Case cases[] = {
        { R"({"id":"c","name":"n","whatsappCc":"+44","whatsapp":"7700","title":"Buyer","organization":"Co-op",)"
          R"("email":"a@b.c","phone":"123"})",
            QStringLiteral("+44 7700"), "Buyer at Co-op", QStringLiteral("a@b.c \u2022 123") },
        { R"({"id":"c","name":"n","whatsappCc":"","whatsapp":"7700","title":"Buyer","phone":"123"})",
            QStringLiteral("7700"), "Buyer", "123" },
        { R"({"id":"c","name":"n","whatsappCc":"+44","whatsapp":"","title":"","organization":"Co-op","email":""})",
            std::nullopt, "Co-op", "" },
        { R"({"id":"c","name":"n"})", std::nullopt, "", "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const Contact contact = Contact::fromJson(jsonObject(c.json));
        EXPECT_EQ(contact.fullWhatsapp(), c.fullWhatsapp);
        EXPECT_EQ(contact.displayTitle(), c.displayTitle);
        EXPECT_EQ(contact.contactInfo(), c.contactInfo);
    }
}

// The metadata getters are lenient where the reader is strict. Metadata itself must be an object
// or fromJson throws, but what is inside it is only looked at when a getter is called, and
// unusable parts are then skipped.
TEST(ContactRecord, MetadataListsCopyObjectsOnly)
{
    const Contact contact = Contact::fromJson(jsonObject(
        R"({"id":"c","name":"n","metadata":{"websites":[{"label":"shop","url":"https://x.test"},3],)"
        R"("addresses":"not a list","additionalEmails":null,"socialProfiles":[{"label":"linkedin","userName":"m"}]}})"));
    // Two entries went in, but the bare 3 is not an object and is dropped, which leaves one.
    ASSERT_EQ(contact.websites().size(), 1);
    EXPECT_EQ(contact.websites().first().value("url").toString(), "https://x.test");
    // A text in place of the list, a null and a missing key give the same empty result, as does a
    // contact with no metadata.
    EXPECT_TRUE(contact.addresses().isEmpty());
    EXPECT_TRUE(contact.additionalEmails().isEmpty());
    EXPECT_TRUE(contact.additionalPhones().isEmpty());
    EXPECT_EQ(contact.socialProfiles().size(), 1);
    EXPECT_TRUE(Contact::fromJson(jsonObject(R"({"id":"c","name":"n"})")).websites().isEmpty());
}

// Labels are matched to the known types after trimming and without regard to case. A match is
// written back in its standard spelling, so "  wORK anniversary " comes out as "Work Anniversary"
// and the original spelling is not kept.
TEST(SpecialDayRecord, LabelsDatesAndWriteBack)
{
    struct Case
    {
        const char *json;
        SpecialDayType type;
        // Holds the label only when it matches no known type. "Graduation" gives OTHER with the
        // label kept here, while a missing label gives OTHER with nothing here and is shown as
        // "Other".
        std::optional<QString> customLabel;
        QString displayName;
        std::string written;
    };
    // Dates are written as plain days. The year keeps its leading zero, as in "0987-01-02", and
    // "2024-03-05T23:30:00Z" stays 5 March; moving it to a local zone east of UTC could turn it
    // into 6 March. The id in the last row is accepted but not written back.
    const Case cases[] = {
        { R"({"label":"  wORK anniversary ","date":"2024-03-05"})", SpecialDayType::WORK_ANNIVERSARY, std::nullopt,
            "Work Anniversary", R"({"label":"Work Anniversary","date":"2024-03-05"})" },
        { R"({"label":"Graduation","date":"2024-03-05"})", SpecialDayType::OTHER, QStringLiteral("Graduation"),
            "Graduation", R"({"label":"Graduation","date":"2024-03-05"})" },
        { R"({"date":"2024-03-05"})", SpecialDayType::OTHER, std::nullopt, "Other",
            R"({"label":"Other","date":"2024-03-05"})" },
        { R"({"label":"birthday","date":"0987-01-02"})", SpecialDayType::BIRTHDAY, std::nullopt, "Birthday",
            R"({"label":"Birthday","date":"0987-01-02"})" },
        // Outside ASCII the label is lower-cased first: the Kelvin sign is a
        // "k", and a no-break space is trimmed.
        { "{\"label\":\"wor\u212A anniversary\",\"date\":\"2024-03-05\"}", SpecialDayType::WORK_ANNIVERSARY,
            std::nullopt, "Work Anniversary", R"({"label":"Work Anniversary","date":"2024-03-05"})" },
        { "{\"label\":\"Birthday\u00a0\",\"date\":\"2024-03-05\"}", SpecialDayType::BIRTHDAY, std::nullopt, "Birthday",
            R"({"label":"Birthday","date":"2024-03-05"})" },
        { R"({"label":"Wedding Anniversary","date":"2024-03-05T23:30:00Z","id":"d1"})",
            SpecialDayType::WEDDING_ANNIVERSARY, std::nullopt, "Wedding Anniversary",
            R"({"label":"Wedding Anniversary","date":"2024-03-05"})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const SpecialDay day = SpecialDay::fromJson(jsonObject(c.json));
        EXPECT_EQ(day.type, c.type);
        EXPECT_EQ(day.customLabel, c.customLabel);
        EXPECT_EQ(day.displayName(), c.displayName);
        EXPECT_EQ(written(day.toJson()), c.written);
    }
    // Debug names carry the enum's name before the value, unlike the words used in the JSON.
    EXPECT_EQ(contactwords::debugName(SpecialDayType::WORK_ANNIVERSARY), "SpecialDayType.WORK_ANNIVERSARY");
    EXPECT_EQ(contactwords::debugName(ContactType::PUBLIC), "ContactType.PUBLIC");
}

// Lists differ from contacts in two ways that are easy to mix up: the type word is matched without
// regard to case, and the fallback is PRIVATE where a contact falls back to PUBLIC.
TEST(ContactListRecord, ReaderRulesAndCountText)
{
    const ContactList bare = ContactList::fromJson(jsonObject(R"({"id":"l1","name":"VIP","type":"public"})"));
    // A reply that wraps the record in "data" reads the same as the bare record, so callers can
    // pass either form without unwrapping it first.
    const ContactList wrapped
        = ContactList::fromJson(jsonObject(R"({"status":"success","data":{"id":"l1","name":"VIP","type":"public"}})"));
    EXPECT_EQ(bare, wrapped);
    EXPECT_EQ(bare.type, ContactListType::PUBLIC);

    struct Case
    {
        const char *json;
        ContactListType type;
        QString countText;
    };
    // A missing memberCount reads the same as 0. Only a count of 1 takes the singular, and 0 is
    // put in words.
    const Case cases[] = {
        { R"({})", ContactListType::PRIVATE, "No contacts" },
        { R"({"type":"team","memberCount":1})", ContactListType::PRIVATE, "1 contact" },
        { R"({"type":"Public","memberCount":12})", ContactListType::PUBLIC, "12 contacts" },
        { R"({"type":"PRIVATE","memberCount":0})", ContactListType::PRIVATE, "No contacts" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const ContactList list = ContactList::fromJson(jsonObject(c.json));
        EXPECT_EQ(list.type, c.type);
        EXPECT_EQ(list.memberCountText(), c.countText);
        // None of the rows has an id, and it comes out empty without an error. A contact without
        // an id throws.
        EXPECT_TRUE(list.id.isEmpty());
    }

    // The count must be a whole number that fits the field: 2.5 has a fraction and 1e300 is far
    // out of range, so both throw where a rounded or clipped count would be wrong without anyone
    // noticing.
    for (const char *text : { R"({"memberCount":2.5})", R"({"memberCount":"3"})", R"({"name":5})",
             R"({"metadata":"x"})", R"({"tags":{}})", R"({"createdAt":"soon"})", R"({"memberCount":1e300})" }) {
        SCOPED_TRACE(text);
        EXPECT_THROW(ContactList::fromJson(jsonObject(text)), JsonShapeError);
    }

    const ContactList full = ContactList::fromJson(
        jsonObject(R"({"id":"l1","name":"VIP","type":"public","memberCount":3,"tags":["a"],"metadata":{"k":1}})"));
    // The lower-case "public" that was read is written as "PUBLIC". A missing description is null
    // here, while a contact writes "".
    EXPECT_EQ(written(full.toJson()),
        R"({"id":"l1","ownerId":null,"createdBy":null,"type":"PUBLIC","name":"VIP","description":null,)"
        R"("tags":["a"],"metadata":{"k":1},"memberCount":3,"recordStatus":"active","createdAt":null,"updatedAt":null})");
}

// A member may come with its contact or with just the contact's id. Without the contact, the key
// is still written, as null, and the missing contactListId becomes "".
TEST(ContactListRecord, MembersCarryTheirContact)
{
    const ContactListMember without = ContactListMember::fromJson(jsonObject(R"({"id":"m1","contactId":"c1"})"));
    EXPECT_FALSE(without.contact.has_value());
    EXPECT_EQ(written(without.toJson()),
        R"({"id":"m1","contactListId":"","contactId":"c1","contact":null,"addedAt":null,"addedBy":null})");

    // The nested contact is held to the contact reader's own rules, so one without a name fails
    // the member too. The second case shows that an id in the contact key is not taken for a
    // contact.
    EXPECT_THROW(ContactListMember::fromJson(jsonObject(R"({"id":"m1","contact":{"id":"c1"}})")), JsonShapeError);
    EXPECT_THROW(ContactListMember::fromJson(jsonObject(R"({"id":"m1","contact":"c1"})")), JsonShapeError);

    const ContactListMember with = ContactListMember::fromJson(
        jsonObject(R"({"id":"m1","contact":{"id":"c1","name":"Mira"},"addedAt":"2024-03-05T10:00:00Z"})"));
    ASSERT_TRUE(with.contact.has_value());
    const std::string text = written(with.toJson());
    // The two fragments check the start and the end of the nested contact, which shows that it is
    // written in its full form, with its unset keys, and that the member's addedAt comes right
    // after it.
    EXPECT_NE(text.find(R"("contact":{"id":"c1","ownerId":null)"), std::string::npos) << text;
    EXPECT_NE(text.find(R"("specialDays":[]},"addedAt":"2024-03-05T10:00:00.000Z")"), std::string::npos) << text;
}

// Status and support level are matched without regard to case and fall back on their own. "ACTIVE"
// is not a known status here, so it reads as pending, the same as no status at all.
TEST(SupporterRecords, RelationshipDefaultsAndWords)
{
    struct Case
    {
        const char *json;
        SupporterStatus status;
        SupportLevel level;
    };
    const Case cases[] = {
        { R"({})", SupporterStatus::pending, SupportLevel::regular },
        { R"({"status":"confirmed","supportLevel":"Full"})", SupporterStatus::confirmed, SupportLevel::full },
        { R"({"status":"ACTIVE","supportLevel":"gold"})", SupporterStatus::pending, SupportLevel::regular },
        { R"({"status":"TERMINATED","supportLevel":"sensitive"})", SupporterStatus::terminated,
            SupportLevel::sensitive },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.json);
        const SupporterRelationship relationship = SupporterRelationship::fromJson(jsonObject(c.json));
        EXPECT_EQ(relationship.status, c.status);
        EXPECT_EQ(relationship.supportLevel, c.level);
    }
    for (const char *word : { "full", "Full", "FULL" })
        EXPECT_EQ(supporterwords::supportLevelFromApiValue(word), SupportLevel::full) << word;
    EXPECT_EQ(supporterwords::debugName(SupportLevel::full), "SupportLevel.full");

    // A missing creation time is the time of parsing, and it is written.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const SupporterRelationship fresh = SupporterRelationship::fromJson(jsonObject(R"({"id":"r1"})"));
    // The start time was set back by one second, so this still holds if the stored time is cut to
    // whole seconds: read at 10:00:05.900, it would be 10:00:05.000, later than 10:00:04.900.
    EXPECT_GE(fresh.createdAt, before);
    // Only the creation time is filled in. A missing confirmation time has to stay empty, or an
    // open request would look confirmed.
    EXPECT_FALSE(fresh.confirmedAt.has_value());
    const std::string text = written(fresh.toJson());
    EXPECT_NE(text.find(R"("confirmedAt":null,"createdAt":")"), std::string::npos) << text;
    EXPECT_EQ(text.find(R"("createdAt":null)"), std::string::npos) << text;
    // rfind with position 0 can only match at the very start, so a result of 0 means the text
    // begins with these keys in this order. The times after them change from run to run and are
    // left out.
    EXPECT_EQ(text.rfind(R"({"id":"r1","leaderId":"","supporterId":"","status":"PENDING","supportLevel":"REGULAR",)"
                         R"("subcategory":null,"message":null,"skills":null,"availability":null,)",
                  0),
        0u)
        << text;
}

// An unknown status word falls back to pending, but a status of 5 is the wrong kind and throws.
// Lists are strict as well: one entry that is not text fails skills or tags, where a contact would
// drop it.
TEST(SupporterRecords, WrongShapesFail)
{
    const char *relationships[]
        = { R"({"id":3})", R"({"skills":"a"})", R"({"skills":["a",1]})", R"({"createdAt":"soon"})", R"({"status":5})" };
    for (const char *text : relationships) {
        SCOPED_TRACE(text);
        EXPECT_THROW(SupporterRelationship::fromJson(jsonObject(text)), JsonShapeError);
    }
    const char *enriched[] = { R"({"supporter":"u1"})", R"({"tags":["a",null]})", R"({"supporter":{"name":1}})" };
    for (const char *text : enriched) {
        SCOPED_TRACE(text);
        EXPECT_THROW(EnrichedSupporter::fromJson(jsonObject(text)), JsonShapeError);
    }
    // The text "true" is not taken as a boolean, and a leader, when given, must be an object with
    // fields of the right kind.
    const char *cards[] = { R"({"isActive":"true"})", R"({"leader":[]})", R"({"leader":{"id":2}})", R"({"qrCode":1})" };
    for (const char *text : cards) {
        SCOPED_TRACE(text);
        EXPECT_THROW(VelmorinCard::fromJson(jsonObject(text)), JsonShapeError);
    }
}

// The leader's list delivers the relationship record with two more keys: its
// own fields read and write exactly as a plain relationship's, ahead of them.
TEST(SupporterRecords, AnEnrichedSupporterIsItsRelationshipExtended)
{
    // The dates are fixed because a missing creation time is set at parsing. Two reads of the same
    // object would then differ by a moment and the comparison would fail by chance.
    const std::string dates = R"("createdAt":"2026-01-02T09:00:00Z","updatedAt":"2026-01-03T09:00:00Z")";
    // The first five rows can be read, with plain values, nulls and unknown words. The last three
    // have a wrong kind or a bad date and go through the throwing branch below.
    const char *fields[] = {
        R"("id":"r1","leaderId":"l1","supporterId":"s1","status":"confirmed","supportLevel":"FULL")",
        R"("subcategory":"press","message":"hi","skills":["a","b"],"availability":"weekends")",
        R"("confirmedAt":"2026-01-04T09:00:00Z")",
        R"("id":null,"status":null,"supportLevel":null,"skills":null,"confirmedAt":null)",
        R"("status":"gone","supportLevel":"gold","subcategory":"")",
        R"("id":7)",
        R"("skills":"a")",
        R"("confirmedAt":"soon")",
    };
    for (const char *field : fields) {
        SCOPED_TRACE(field);
        const QJsonObject json = jsonObject((std::string("{") + field + "," + dates + "}").c_str());
        std::optional<SupporterRelationship> plain;
        try {
            // The plain reader decides what is expected: where it throws, the enriched one must
            // throw as well. No row needs its own expected result, and a new row can be added as
            // it is.
            plain = SupporterRelationship::fromJson(json);
        } catch (const JsonShapeError &) {
            EXPECT_THROW(EnrichedSupporter::fromJson(json), JsonShapeError);
            continue;
        }
        const EnrichedSupporter enriched = EnrichedSupporter::fromJson(json);
        // The cast limits the comparison to the relationship part, since the plain record has no
        // supporter or tags.
        EXPECT_EQ(static_cast<const SupporterRelationship &>(enriched), *plain);
        std::string head = written(plain->toJson());
        // Dropping the closing brace turns the plain text into a prefix. The enriched text must go
        // on from there with ,"supporter":{ and so may not change, add or move a key before it.
        head.pop_back();
        const std::string text = written(enriched.toJson());
        EXPECT_EQ(text.rfind(head + R"(,"supporter":{)", 0), 0u) << text;
    }
}

TEST(SupporterRecords, CardsProfilesAndRequests)
{
    // A card is active unless the JSON says otherwise.
    EXPECT_TRUE(VelmorinCard::fromJson(jsonObject("{}")).isActive);
    const VelmorinCard card = VelmorinCard::fromJson(jsonObject(
        R"({"id":"card-1","cardId":"VM-1","createdAt":"2026-01-02T09:00:00Z","updatedAt":"2026-01-02T09:00:00Z",)"
        R"("leader":{"name":"Jo","avatar":"a.png"}})"));
    ASSERT_TRUE(card.leader.has_value());
    // The leader's picture may come under "avatar" or "avatarUrl". When both are there,
    // "avatarUrl" wins, as the check further down with a.png and b.png shows.
    EXPECT_EQ(card.leader->avatarUrl, QStringLiteral("a.png"));
    // The leader is read but not written. Missing supportLink and qrCode become "", while leaderId
    // and qrCodeDataUrl become null.
    EXPECT_EQ(written(card.toJson()),
        R"({"id":"card-1","cardId":"VM-1","leaderId":null,"supportLink":"","qrCode":"","qrCodeDataUrl":null,)"
        R"("isActive":true,"createdAt":"2026-01-02T09:00:00.000Z","updatedAt":"2026-01-02T09:00:00.000Z"})");
    EXPECT_EQ(VelmorinCardLeaderInfo::fromJson(jsonObject(R"({"avatar":"a.png","avatarUrl":"b.png"})")).avatarUrl,
        QStringLiteral("b.png"));

    // Without a supporter in the JSON the record still holds one with empty fields, and it is
    // written as an object and not as null. Readers of this field need no null check, but must
    // expect an empty id.
    const EnrichedSupporter bare = EnrichedSupporter::fromJson(jsonObject(R"({"id":"s1","tags":["vip"]})"));
    EXPECT_TRUE(bare.supporter.id.isEmpty());
    EXPECT_FALSE(bare.supporter.phone.has_value());
    const std::string text = written(bare.toJson());
    EXPECT_NE(text.find(R"("supporter":{"id":"","name":"","email":"","phone":null,"twitterId":null},"tags":["vip"]})"),
        std::string::npos)
        << text;

    ConfirmSupportRequest request;
    request.cardId = QStringLiteral("card-1");
    EXPECT_EQ(written(request.toJson()),
        R"({"cardId":"card-1","supportLevel":"REGULAR","subcategory":null,"message":null,"skills":null,)"
        R"("availability":null})");
    // A status update that is left untouched asks for termination, so code that wants another
    // status must set it before sending.
    EXPECT_EQ(written(UpdateSupporterStatusRequest {}.toJson()), R"({"status":"TERMINATED"})");
}
