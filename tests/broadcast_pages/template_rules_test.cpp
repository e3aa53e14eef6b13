// The message templates' shared rules without a window: blank numbers and
// where the next one goes, and what each channel's list shows of a template.
#include "pages/templates/template_channels.h"
#include "pages/templates/template_row.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

using namespace templatelist;

namespace {

// Turns a literal into a template the way a service answer is read. Qt gives an empty object for
// text it cannot parse, so a slip in a literal shows up as empty fields in the checks that follow,
// not as a parse error.
MessageTemplate fromJson(const char *json)
{
    return MessageTemplate::fromJson(QJsonDocument::fromJson(QByteArray(json)).object());
}

} // namespace

TEST(TemplateRules, BlanksAreNumberedAboveZeroNeverRenumberedAndTheNextIsOneAboveTheLargest)
{
    // The third row shows most rules at once: 2 is listed once though used twice, the result is in
    // ascending order, 0 is dropped, and a number with spaces inside the braces does not count.
    // That leaves 1 and 2, so the next is 3. In the fourth row the gap at 2 stays open and the
    // next is 4.
    const struct
    {
        QString text;
        QList<qint64> numbers;
        QString next;
    } cases[] = {
        { "", {}, "{{1}}" },
        { "{{1}} and {{1}}", { 1 }, "{{2}}" },
        { "{{2}} {{1}} {{2}} {{0}} {{ 3 }}", { 1, 2 }, "{{3}}" },
        { "{{1}} {{3}}", { 1, 3 }, "{{4}}" },
        { "{{01}}", { 1 }, "{{2}}" },
        { "{{00}} {{0}}", {}, "{{1}}" },
        { "{{99999999999999999999999}}", {}, "{{1}}" },
    };
    // Leading zeros are read as part of the number, so {{01}} is 1. The long run of nines does not
    // fit a qint64 and is left out, which puts the next blank back at 1 instead of overflowing.
    for (const auto &c : cases) {
        EXPECT_EQ(templaterow::blankNumbers(c.text), c.numbers) << c.text.toStdString();
        EXPECT_EQ(templaterow::nextBlank(c.text), c.next) << c.text.toStdString();
    }
    // The numbers come out as strings in ascending order, not in the order of the text.
    EXPECT_EQ(templaterow::variablesOf("Hello {{3}} and {{1}}"), (QStringList { "1", "3" }));
}

TEST(TemplateRules, TheNextBlankReplacesASelectionGoesAtTheCursorOrEndsAnUntouchedField)
{
    QLineEdit line(QStringLiteral("Hello NAME"));
    // Selects the four characters of NAME, which start at position 6.
    line.setSelection(6, 4);
    templaterow::insertBlank(&line);
    EXPECT_EQ(line.text(), "Hello {{1}}");
    // The cursor ends up behind the new blank: 6 plus the 5 characters of {{1}}.
    EXPECT_EQ(line.cursorPosition(), 11);
    // Right after Hello, before the space. The new blank is numbered 2 although it stands before
    // {{1}}, because the number depends on the largest in use and not on the place. The cursor
    // moves from 5 to 10.
    line.setCursorPosition(5);
    templaterow::insertBlank(&line);
    EXPECT_EQ(line.text(), "Hello{{2}} {{1}}");
    EXPECT_EQ(line.cursorPosition(), 10);

    // A new QPlainTextEdit has its cursor at 0, so plain insertion at the cursor would put the
    // blank before Dear. A field nobody has touched gets it at the end: 11 characters plus 5 make
    // position 16.
    QPlainTextEdit untouched(QStringLiteral("Dear {{1}},"));
    templaterow::insertBlank(&untouched);
    EXPECT_EQ(untouched.toPlainText(), "Dear {{1}},{{2}}");
    EXPECT_EQ(untouched.textCursor().position(), 16);
}

TEST(TemplateRules, EachChannelsSubtitleAndChipWords)
{
    const MessageTemplate whatsapp
        = fromJson(R"({"id":"w","channel":"WHATSAPP","templateName":"a","language":"en","category":"MARKETING"})");
    EXPECT_EQ(subtitle(channel(Kind::WhatsApp), whatsapp), "English · Marketing");
    // The two lengths sit on either side of the limit: 61 is cut to 60 and given dots, 60 is left
    // as it is.
    const QString subject61 = QString(61, u's');
    const QString subject60 = QString(60, u's');
    // The converted bytes live until the end of this full expression, long enough for fromJson to
    // parse them.
    const MessageTemplate longSubject
        = fromJson(QStringLiteral(R"({"id":"e","templateName":"b","language":"en","content":{"subject":"%1"}})")
                       .arg(subject61)
                       .toUtf8()
                       .constData());
    EXPECT_EQ(subtitle(channel(Kind::Email), longSubject), subject60 + "..." + " · English");
    EXPECT_EQ(shortened(subject60), subject60);
    // Only the first question is shown.
    EXPECT_EQ(subtitle(channel(Kind::Voice),
                  fromJson(R"({"id":"v","templateName":"c","language":"en","content":{"questionnaire":["Q1","Q2"]}})")),
        "Q1 · English");
    // Without a question the separator goes too, leaving the language alone.
    EXPECT_EQ(subtitle(channel(Kind::Voice), fromJson(R"({"id":"v","templateName":"c","language":"en"})")), "English");
    // The SMS list shows the message text without the language.
    EXPECT_EQ(subtitle(channel(Kind::Sms),
                  fromJson(R"({"id":"s","templateName":"d","language":"en","content":{"text":"Hi"}})")),
        "Hi");

    // The same status reads differently by channel, and an empty optional means the row shows no
    // status words at all.
    EXPECT_EQ(rowStatusLabel(channel(Kind::Sms), MessageTemplateStatus::draft), "Waiting for approval ID");
    EXPECT_EQ(rowStatusLabel(channel(Kind::Email), MessageTemplateStatus::draft), std::nullopt);
    EXPECT_EQ(rowStatusLabel(channel(Kind::WhatsApp), MessageTemplateStatus::approved), std::nullopt);
    EXPECT_EQ(rowStatusLabel(channel(Kind::Voice), MessageTemplateStatus::approved), "Ready to use");
    EXPECT_TRUE(rowStatusTooltip(channel(Kind::Sms), MessageTemplateStatus::draft));
    EXPECT_FALSE(rowStatusTooltip(channel(Kind::Sms), MessageTemplateStatus::approved));
    EXPECT_EQ(templaterow::statusLabel(MessageTemplateStatus::failed), "Unavailable");
    // A draft may not be edited under this rule either, just like a pending or failed template.
    for (const MessageTemplateStatus status :
        { MessageTemplateStatus::draft, MessageTemplateStatus::pendingApproval, MessageTemplateStatus::failed })
        EXPECT_FALSE(templaterow::mayEdit(status));
}

TEST(TemplateRules, SearchReadsTheNameAndTheChannelTextFilterTakesOneWordAndSortIgnoresCase)
{
    // The input order 1, 2, 3 matches neither sort, so a list returned unsorted would fail. By
    // createdAt it is 2, 3, 1, and by name 3, 2, 1.
    const QList<MessageTemplate> sms {
        fromJson(
            R"({"id":"1","templateName":"order-confirmation","status":"APPROVED","createdAt":"2026-01-01T00:00:00Z"})"),
        fromJson(
            R"({"id":"2","templateName":"beta","status":"DRAFT","createdAt":"2026-03-01T00:00:00Z","content":{"text":"Your Order"}})"),
        fromJson(R"({"id":"3","templateName":"alpha","status":"PENDING_APPROVAL","createdAt":"2026-02-01T00:00:00Z"})"),
    };
    const auto ids = [](const QList<MessageTemplate> &items) {
        QStringList out;
        for (const MessageTemplate &item : items)
            out.append(item.id);
        return out;
    };
    const Channel &channelSms = channel(Kind::Sms);
    // Template 1 matches by its name and 2 by its text, "Your Order"; 2 comes first as the newer.
    EXPECT_EQ(ids(displayed(channelSms, sms, "  ORDER ", std::nullopt, "newest")), (QStringList { "2", "1" }));
    // The same items and word, but the text of 2 is not searched for this channel.
    EXPECT_EQ(ids(displayed(channel(Kind::WhatsApp), sms, "order", std::nullopt, "newest")), QStringList { "1" })
        << "the WhatsApp list searches names only";
    EXPECT_EQ(ids(displayed(channelSms, sms, "", QStringLiteral("DRAFT"), "newest")), QStringList { "2" });
    // A status no template has gives an empty list; it does not fall back to showing everything.
    EXPECT_TRUE(displayed(channelSms, sms, "", QStringLiteral("PAUSED"), "newest").isEmpty());
    EXPECT_EQ(ids(displayed(channelSms, sms, "", std::nullopt, "az")), (QStringList { "3", "2", "1" }));
    EXPECT_EQ(ids(displayed(channelSms, sms, "", std::nullopt, "newest")), (QStringList { "2", "3", "1" }));
    // The filter is set by the service's word but labelled in the channel's own words, and no
    // filter has a label too.
    EXPECT_EQ(statusFilterLabel(channelSms, QStringLiteral("DRAFT")), "Waiting for approval ID");
    EXPECT_EQ(statusFilterLabel(channelSms, std::nullopt), "All statuses");
}
