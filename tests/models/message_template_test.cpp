// Message templates: the converted and checked keys, "content" read both as
// components and raw, the channel getters, the writers and the sync counts.
#include "models/message_template.h"
#include "record_test_support.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDateTime>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Comparing the written text makes key order part of the check. A QJsonObject sorts its keys and
// would hide a change in the order.
std::string wrote(const OrderedJson &json)
{
    return ordered_json::writeOrderedJson(json).toStdString();
}
} // namespace

TEST(MessageTemplate, DefaultsAndConversions)
{
    // With no createdAt the record takes the time of parsing, which can't be known exactly. It is
    // held between a time read before the call and one read after it.
    const QDateTime before = QDateTime::currentDateTime();
    const MessageTemplate bare = MessageTemplate::fromJson({ { "id", 42 }, { "templateName", "order-confirmation" } });
    EXPECT_EQ(bare.id, "42");
    EXPECT_EQ(bare.language, "en");
    EXPECT_EQ(bare.status, MessageTemplateStatus::draft);
    EXPECT_FALSE(bare.category);
    EXPECT_TRUE(bare.content.components.isEmpty());
    EXPECT_FALSE(bare.rawContent);
    EXPECT_GE(bare.createdAt, before);
    EXPECT_LE(bare.createdAt, QDateTime::currentDateTime());

    // Text that is no date, an empty string and a number all fall back to the time of parsing
    // instead of failing the record.
    const struct
    {
        QJsonValue createdAt;
        std::optional<QDateTime> expected; // none: the time of parsing
    } dates[] = {
        { "", std::nullopt },
        { "yesterday", std::nullopt },
        { 1714557600, std::nullopt },
        { "2024-05-01T10:00:00Z", QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC) },
    };
    for (const auto &d : dates) {
        const QDateTime start = QDateTime::currentDateTime();
        const MessageTemplate t = MessageTemplate::fromJson({ { "createdAt", d.createdAt } });
        if (d.expected)
            EXPECT_EQ(t.createdAt, *d.expected);
        else
            EXPECT_GE(t.createdAt, start) << d.createdAt.toString().toStdString();
    }

    // Status words match in any letter case. An unknown word gives draft, the same as a missing
    // status.
    const struct
    {
        const char *word;
        MessageTemplateStatus status;
    } statuses[] = { { "approved", MessageTemplateStatus::approved },
        { "Pending_Approval", MessageTemplateStatus::pendingApproval }, { "ARCHIVED", MessageTemplateStatus::draft } };
    for (const auto &s : statuses)
        EXPECT_EQ(MessageTemplate::fromJson({ { "status", s.word } }).status, s.status) << s.word;
    EXPECT_EQ(debugName(MessageTemplateStatus::pendingApproval), "MessageTemplateStatus.pendingApproval");
}

TEST(MessageTemplate, AWrongKindUnderACheckedKeyFails)
{
    // Each row has one value of the wrong kind, and a fault deep inside counts as much as one at
    // the top: a numeric url in one button fails the whole template. Note the status row: an
    // unknown word falls back to draft, but a boolean throws.
    const QJsonObject cases[] = {
        { { "category", 3 } },
        { { "status", true } },
        { { "rejectionReason", QJsonArray {} } },
        { { "templateId", 99 } },
        { { "variables", "name" } },
        { { "content", QJsonObject { { "components", "x" } } } },
        { { "content", QJsonObject { { "metaStatus", 1 } } } },
        { { "content", QJsonArray { QJsonObject { { "type", "BUTTONS" }, { "buttons", "x" } } } } },
        { { "content", QJsonArray { QJsonObject { { "buttons", QJsonArray { QJsonObject { { "url", 5 } } } } } } } },
        { { "content",
            QJsonArray { QJsonObject { { "buttons", QJsonArray { QJsonObject { { "example", "a" } } } } } } } },
    };
    for (const QJsonObject &json : cases)
        EXPECT_THROW(MessageTemplate::fromJson(json), JsonShapeError) << compact(json);
    // Dates and converted keys never fail.
    EXPECT_NO_THROW(MessageTemplate::fromJson(
        { { "updatedAt", 5 }, { "approvedAt", "x" }, { "channel", 1 }, { "vendor", QJsonArray {} }, { "id", true } }));
}

TEST(MessageTemplate, ContentAndChannelGetters)
{
    // An array under "content" is read as components: the entry 7 is skipped, and the lower-case
    // type is still found by body(). Nothing is kept in rawContent for this form, so the email
    // getter has nothing to read.
    const MessageTemplate whatsapp = MessageTemplate::fromJson(
        { { "content", QJsonArray { QJsonObject { { "type", "body" }, { "text", "Hi {{1}}" } }, 7 } } });
    // This has to stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(whatsapp.content.body());
    EXPECT_EQ(whatsapp.content.body()->text, "Hi {{1}}");
    EXPECT_FALSE(whatsapp.content.header());
    EXPECT_FALSE(whatsapp.rawContent);
    EXPECT_FALSE(whatsapp.emailSubject());

    // An object without "components" gives no components, and the email getters find their values
    // in it by key.
    const MessageTemplate email
        = MessageTemplate::fromJson({ { "content", QJsonObject { { "subject", "Welcome" }, { "body", "Hello" } } } });
    EXPECT_TRUE(email.content.components.isEmpty());
    EXPECT_EQ(email.emailSubject(), "Welcome");
    EXPECT_EQ(email.emailBody(), "Hello");
    EXPECT_FALSE(email.smsText());

    // List entries and default values are turned into text: 3 becomes "3", 30 becomes "30" and
    // null becomes an empty string. The pairs come out in key order, so minutes stands before
    // party. The persona is not converted, so a number there gives none.
    const MessageTemplate voice = MessageTemplate::fromJson({ { "content",
        QJsonObject { { "persona", 12 }, { "questionnaire", QJsonArray { "How many?", 3 } },
            { "callerInputsDefaults", QJsonObject { { "party", QJsonValue::Null }, { "minutes", 30 } } } } } });
    EXPECT_EQ(voice.voiceQuestionnaire(), QStringList({ "How many?", "3" }));
    EXPECT_EQ(voice.voiceCallerInputsDefaults(), TextPairs({ { "minutes", "30" }, { "party", "" } }));
    EXPECT_FALSE(voice.voicePersona()) << "a wrong kind gives none, never a throw while painting";

    // Wrong kinds under these keys pass fromJson and only show up in the getters, as empty
    // results. That differs from "components" and "metaStatus", which are checked while reading.
    const MessageTemplate odd
        = MessageTemplate::fromJson({ { "content", QJsonObject { { "callerInputsDefaults", "x" } } } });
    EXPECT_TRUE(odd.voiceCallerInputsDefaults().isEmpty());
    EXPECT_TRUE(odd.voiceQuestionnaire().isEmpty());
    EXPECT_TRUE(MessageTemplate::fromJson({ { "content", "text" } }).content.components.isEmpty());
}

TEST(MessageTemplate, WritersLeaveOutWhatIsAbsent)
{
    // A missing type becomes QUICK_REPLY and is written out, while an empty example list is
    // treated as absent and leaves no key behind.
    const TemplateButton plain = TemplateButton::fromJson({ { "text", "Track" }, { "example", QJsonArray {} } });
    EXPECT_EQ(plain.type, "QUICK_REPLY");
    EXPECT_EQ(wrote(plain.toJson()), R"({"type":"QUICK_REPLY","text":"Track"})");

    // The type is put in upper case, and the number 5 and the example entry 1 become text. The url
    // isn't converted this way: a number there throws, as a row of the wrong-kind test shows.
    const TemplateButton link = TemplateButton::fromJson(
        { { "type", "url" }, { "text", 5 }, { "url", "https://x.test/{{1}}" }, { "example", QJsonArray { 1, "a" } } });
    EXPECT_EQ(wrote(link.toJson()), R"({"type":"URL","text":"5","url":"https://x.test/{{1}}","example":["1","a"]})");

    const TemplateComponent bare = TemplateComponent::fromJson({ { "type", "footer" } });
    EXPECT_FALSE(bare.buttons) << "absent, not an empty list";
    EXPECT_EQ(wrote(bare.toJson()), R"({"type":"FOOTER"})");

    // The expected text has "type" first in each component, then "format" and "text". Sorted keys
    // would put "format" first, so this order comes from the writer and not from the input.
    const TemplateContent content = TemplateContent::fromJson(QJsonObject { { "metaStatus", "APPROVED" },
        { "components",
            QJsonArray { QJsonObject { { "type", "header" }, { "format", "text" }, { "text", "Hi" } },
                QJsonObject {
                    { "type", "BUTTONS" }, { "buttons", QJsonArray { QJsonObject { { "text", "Ok" } } } } } } } });
    EXPECT_EQ(wrote(content.toJson()),
        R"({"components":[{"type":"HEADER","format":"TEXT","text":"Hi"},)"
        R"({"type":"BUTTONS","buttons":[{"type":"QUICK_REPLY","text":"Ok"}]}],"metaStatus":"APPROVED"})");
    // Reading the written form back must give an equal value, so the upper-case words and the
    // filled-in button type have to be stable under a second read.
    EXPECT_EQ(TemplateContent::fromJson(ordered_json::toQt(content.toJson())), content);
}

TEST(MessageTemplate, DisplayNames)
{
    // Known codes match in any letter case. An unknown code comes back exactly as given, which is
    // why Fr_CA keeps its capital.
    EXPECT_EQ(MessageTemplate::languageDisplayName("EN_GB"), "English (UK)");
    EXPECT_EQ(MessageTemplate::languageDisplayName("fr"), "fr");
    EXPECT_EQ(MessageTemplate::languageDisplayName("Fr_CA"), "Fr_CA");
    // Known categories get a fixed spelling whatever their case, and others are shown unchanged.
    // Null counts as absent here and gives an empty name, while a number under the same key
    // throws.
    const struct
    {
        QJsonValue category;
        const char *shown;
    } cases[] = { { "marketing", "Marketing" }, { "Utility", "Utility" }, { "AUTHENTICATION", "Authentication" },
        { "promo", "promo" }, { QJsonValue::Null, "" } };
    for (const auto &c : cases)
        EXPECT_EQ(MessageTemplate::fromJson({ { "category", c.category } }).categoryDisplayName(), c.shown);
}

TEST(TemplateSync, CountsAndSummary)
{
    // The braces hold updated, imported and removed in that order. The fraction is cut off, not
    // rounded, so 2.9 counts as 2, and the missing count is 0.
    const TemplateSyncResult partial = TemplateSyncResult::fromJson({ { "updated", 2.9 }, { "imported", 1 } });
    EXPECT_EQ(partial, (TemplateSyncResult { 2, 1, 0 }));
    // The text names new templates before updated ones although the fields are stored the other
    // way round. Counts of zero are left out, and if nothing is left the text is "Up to date".
    EXPECT_EQ((TemplateSyncResult { 0, 2, 1 }).summaryMessage(), "2 new, 1 removed from WhatsApp");
    EXPECT_EQ((TemplateSyncResult { 3, 1, 2 }).summaryMessage(), "1 new, 3 updated, 2 removed from WhatsApp");
    EXPECT_EQ(TemplateSyncResult {}.summaryMessage(), "Up to date");

    // Counts are not converted from text, so "2" throws although a numeric id is accepted as text
    // elsewhere. 1e300 is a number but fits no integer, so it throws as well.
    const QJsonObject bad[] = { { { "updated", "2" } }, { { "skipped", true } }, { { "removed", 1e300 } } };
    for (const QJsonObject &json : bad)
        EXPECT_THROW(TemplateSyncResult::fromJson(json), JsonShapeError) << compact(json);
}
