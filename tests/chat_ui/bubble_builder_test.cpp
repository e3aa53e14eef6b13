// The bubble builder's dispatch and its placing rules, read off built rows.
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/interrupt_rows.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/payload_kind_registry.h"

#include <QJsonArray>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

// Metadata is assigned only when meta has entries, so a message built without it keeps whatever
// Message starts with. The assistant case below and the role-from-direction case depend on that:
// no role key is written for them.
Message message(const QString &id, MessageDirection direction, const QString &content, const QJsonObject &meta = {})
{
    Message m;
    m.id = id;
    m.conversationId = "c-1";
    m.content = content;
    m.direction = direction;
    if (!meta.isEmpty())
        m.metadata = meta;
    return m;
}

// Writes the role into the metadata as well as using the outbound direction, because canEdit
// accepts the first and not the direction alone. The default time is evaluated at each call, so
// tests that compare times pass their own.
Message user(const QString &id, const QString &content, const QDateTime &at = QDateTime::currentDateTime())
{
    Message m = message(id, MessageDirection::OUTBOUND, content, { { "role", "user" } });
    m.createdAt = at;
    return m;
}

} // namespace

// Several cases match more than one rule, so the table pins the order as well as the outcomes. A
// tweet key, even with an empty object, beats the user role and gives an assistant bubble. An
// unknown payload kind falls to the multi-item card when it has an item map, and otherwise to the
// generic card.
TEST(BubbleRules, DispatchTakesTheFirstRuleThatApplies)
{
    struct Case
    {
        const char *name;
        QJsonObject meta;
        // Kept apart from the metadata's own "type", since the two can disagree. The first case
        // has "interrupt" in the metadata and no message type, and must still become a resolved
        // bar.
        std::optional<QString> messageType;
        MessageDirection direction;
        MessageRowKind expected;
    };
    const QJsonObject item { { "title", "x" } };
    using K = MessageRowKind;
    const Case cases[] = {
        { "resolved even without the interrupt type", { { "type", "interrupt" }, { "interruptStatus", "RESOLVED" } },
            std::nullopt, MessageDirection::INBOUND, K::ResolvedBar },
        { "pending is a live card",
            { { "type", "interrupt" }, { "interruptStatus", "PENDING" }, { "payloadKind", "goal-proposal-v1" } },
            "interrupt", MessageDirection::INBOUND, K::InterruptCard },
        { "no status is a live card", { { "payloadKind", "goal-proposal-v1" } }, "interrupt", MessageDirection::INBOUND,
            K::InterruptCard },
        { "unknown kind with an item map", { { "payloadKind", "nope-v9" }, { "items", QJsonArray { item } } },
            "interrupt", MessageDirection::INBOUND, K::MultiItemInterruptCard },
        { "unknown kind without items", { { "payloadKind", "nope-v9" } }, "interrupt", MessageDirection::INBOUND,
            K::GenericInterruptCard },
        { "question card", { { "payloadKind", "question-card-v1" } }, "interrupt", MessageDirection::INBOUND,
            K::QuestionCard },
        { "strategy draft v2", { { "payloadKind", "strategy-draft-v2" } }, "interrupt", MessageDirection::INBOUND,
            K::StrategyDraftCard },
        { "progress", { { "type", "progress" } }, "progress", MessageDirection::INBOUND, K::Empty },
        { "user", { { "role", "user" } }, std::nullopt, MessageDirection::OUTBOUND, K::UserBubble },
        { "user role with a tweet is a content item", { { "role", "user" }, { "tweet", QJsonObject {} } }, std::nullopt,
            MessageDirection::OUTBOUND, K::AssistantBubble },
        { "assistant", {}, std::nullopt, MessageDirection::INBOUND, K::AssistantBubble },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Message m = message("m", c.direction, "text", c.meta);
        // The helper doesn't set a message type, so it is set here. A nullopt stays absent instead
        // of turning into an empty string.
        m.messageType = c.messageType;
        EXPECT_EQ(bubble_rules::classify(m), c.expected);
    }
}

// The second message hides its header when both senders match and the gap is at most 300000 ms.
// That limit is inclusive: 300000 hides and 301000 shows. An absent sender matches another absent
// one but not a present one.
TEST(BubbleRules, UserHeaderGroupsASenderWithinFiveMinutes)
{
    // The string has no offset, so Qt reads it as local time. That lets the header text below
    // expect 3:00 PM whatever time zone the machine is in.
    const QDateTime t0 = QDateTime::fromString("2025-03-05T15:00:00", Qt::ISODate);
    struct Case
    {
        const char *name;
        // Signed on purpose: at -120000 the second message is two minutes older than the first and
        // is still grouped, so a message out of order doesn't by itself bring the header back.
        qint64 gapMs;
        std::optional<QString> firstSender;
        std::optional<QString> secondSender;
        bool shows;
    };
    const Case cases[] = {
        { "4:59 apart", 299000, std::nullopt, std::nullopt, false },
        { "exactly 5:00 still hides", 300000, std::nullopt, std::nullopt, false },
        { "5:01 apart", 301000, std::nullopt, std::nullopt, true },
        { "earlier, within 5 min", -120000, std::nullopt, std::nullopt, false },
        { "another sender", 60000, QString("u-1"), QString("u-2"), true },
        { "same team sender", 60000, QString("u-1"), QString("u-1"), false },
        { "absent and present", 60000, std::nullopt, QString("u-1"), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Message first = user("a", "one", t0);
        first.sentBy = c.firstSender;
        Message second = user("b", "two", t0.addMSecs(c.gapMs));
        second.sentBy = c.secondSender;
        // Index 0 has no message before it, so its header shows whatever the gap and the senders
        // are. Only index 1 depends on the case.
        EXPECT_TRUE(bubble_rules::shouldShowUserHeader({ first, second }, 0));
        EXPECT_EQ(bubble_rules::shouldShowUserHeader({ first, second }, 1), c.shows);
    }
    // After an assistant message the header always shows.
    EXPECT_TRUE(
        bubble_rules::shouldShowUserHeader({ message("a", MessageDirection::INBOUND, "hi"), user("b", "two", t0) }, 1));

    // The second argument is the viewer's own id. For u-1 the message comes from somebody else, so
    // the trimmed name precedes the time; for u-2 it is the viewer's own and only the time is
    // left.
    Message team = user("b", "two", t0);
    team.sentBy = "u-2";
    team.senderName = "  Ana  ";
    EXPECT_EQ(bubble_rules::userHeaderText(team, QString("u-1")), "Ana · 3:00 PM");
    EXPECT_EQ(bubble_rules::userHeaderText(team, QString("u-2")), "3:00 PM");
}

TEST(BubbleRules, EditNeedsAnIdleServiceAServerIdTextAndTheUserRole)
{
    struct Case
    {
        const char *name;
        Message m;
        bool busy;
        bool editable;
    };
    // Outbound like the editable message, but with no role in its metadata. It shows that the
    // direction alone doesn't allow an edit.
    Message derived = message("m2", MessageDirection::OUTBOUND, "hi"); // role from direction only
    const Case cases[] = {
        { "own message", user("m1", "hi"), false, true },
        { "service streaming", user("m1", "hi"), true, false },
        { "optimistic id", user("temp-user-1", "hi"), false, false },
        { "blank text", user("m1", "   "), false, false },
        { "role from the direction", derived, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(bubble_rules::canEdit(c.m, c.busy), c.editable);
    }
}

// The two spacing calls differ in both the flag and the position (index 0 of 3, then index 2 of
// 3), so the numbers hold for each combination as a whole. The rest covers what counts as content
// when a message has no text.
TEST(BubbleRules, SpacingAndEmptyMessages)
{
    const auto first = bubble_rules::spacing(true, 0, 3);
    EXPECT_EQ(first.top, 8);
    EXPECT_EQ(first.bottom, 24);
    EXPECT_EQ(first.left, 48);
    EXPECT_EQ(first.right, 16);
    const auto last = bubble_rules::spacing(false, 2, 3);
    EXPECT_EQ(last.top, 0);
    EXPECT_EQ(last.bottom, 20);

    Message blank = message("a", MessageDirection::INBOUND, "");
    EXPECT_TRUE(bubble_rules::isEmpty(blank, false, std::nullopt));
    // The optional text is enough to keep a blank message on screen, so a reply that has no
    // content yet can still show a line such as "Thinking".
    EXPECT_FALSE(bubble_rules::isEmpty(blank, false, QString("Thinking")));
    // Attachments count as content only when the flag is true. The same message is not empty with
    // it and empty without it.
    Message attachmentsOnly = user("u", "");
    attachmentsOnly.attachments = QList<Attachment> { Attachment {} };
    EXPECT_FALSE(bubble_rules::isEmpty(attachmentsOnly, true, std::nullopt));
    EXPECT_TRUE(bubble_rules::isEmpty(attachmentsOnly, false, std::nullopt));
    Message card = blank;
    // A summary made only of spaces is not card data, while an array with one entry is. A key
    // being present is therefore not enough; its value has to hold something.
    card.metadata = QJsonObject { { "smartBrevitySummary", "  " } };
    EXPECT_FALSE(bubble_rules::hasCardData(card));
    card.metadata = QJsonObject { { "matchedMandateIds", QJsonArray { "m" } } };
    EXPECT_TRUE(bubble_rules::hasCardData(card));

    // Older found-content messages say their source only in a marker line.
    const struct
    {
        const char *content;
        bool card;
    } markerLines[] = {
        { "**Source** Daily News\nThe story", true },
        { "* a list\n* of stars\n**Source**: Daily News", true }, // single stars before the marker
        { "The story\n**Source**: Daily News", true },
        { "* a list\n* of stars *", false },
        { "Bold **text** but no marker line", false },
        { "ends with a star*", false },
    };
    // The marker may stand on the first line or a later one, with or without a colon. Stars used
    // for lists, bold text or a line's end must not be taken for it, and list stars ahead of a
    // real marker must not hide it.
    for (const auto &row : markerLines) {
        SCOPED_TRACE(row.content);
        EXPECT_EQ(bubble_rules::hasCardData(message("c", MessageDirection::INBOUND, row.content)), row.card);
    }
}

// The rows the builder makes: painted, with no widget until one is asked
// for, and laid out only when asked.
TEST(BubbleBuilder, PlainRowsArePaintedAndLaidOutOnlyWhenAsked)
{
    // Declared before the builder and the rows, so it is destroyed after them; the environment
    // holds only a pointer to it.
    MessageRowStateStore store;
    QList<Message> messages { user("u1", "Hello there"), message("a1", MessageDirection::INBOUND, "**Hi** back") };
    Message stopped = message("a2", MessageDirection::INBOUND, "Partial", { { "stoppedByUser", true } });
    messages.append(stopped);
    // The chat service is null here. Plain rows have to build, lay out and paint without one.
    ChatMessageBubbleBuilder builder({ messages, QString("c-1"), QString("me") }, { nullptr, &store });
    std::vector<std::unique_ptr<MessageRow>> rows;
    rows.reserve(size_t(messages.size()));
    for (int i = 0; i < messages.size(); ++i)
        rows.push_back(builder.buildRow(i));
    // The estimate must come from the message alone: it is positive while the layout count is
    // still 0, so a long transcript can be sized without laying out each row.
    for (const auto &row : rows) {
        EXPECT_FALSE(row->wantsLiveWidget());
        EXPECT_GT(row->estimatedHeight(600), 0);
        EXPECT_EQ(row->layoutCount(), 0);
    }
    auto *assistant = dynamic_cast<AssistantBubbleRow *>(rows[1].get());
    ASSERT_NE(assistant, nullptr);
    EXPECT_EQ(assistant->document(), nullptr); // not even parsed before layout
    // The second call uses the same width and must reuse the first result, which is why the count
    // stays at 1 after two calls.
    EXPECT_GT(assistant->layout(600), 0);
    EXPECT_GT(assistant->layout(600), 0);
    EXPECT_EQ(assistant->layoutCount(), 1);
    EXPECT_TRUE(assistant->showsCopy());
    EXPECT_FALSE(assistant->showsStopped());
    EXPECT_TRUE(dynamic_cast<AssistantBubbleRow *>(rows[2].get())->showsStopped());

    // A pending reply shows neither "Stopped" nor the copy button.
    Message streaming = stopped;
    streaming.status = Status::PENDING;
    // Takes the message itself instead of reading the builder's list, so a changed copy can be
    // built at index 2 of 3 while the list keeps the stopped version.
    auto pending = builder.buildMessageBubble(streaming, 2, 3);
    EXPECT_FALSE(dynamic_cast<AssistantBubbleRow *>(pending.get())->showsStopped());
    EXPECT_FALSE(dynamic_cast<AssistantBubbleRow *>(pending.get())->showsCopy());

    // There is nothing to assert about the pixels; the loop checks that each row can be painted
    // with no widget behind it. Layout comes first, so that a row has its geometry when it paints.
    QPixmap canvas(600, 400);
    QPainter painter(&canvas);
    for (const auto &row : rows) {
        row->layout(600);
        row->paint(painter, QRectF(0, 0, 600, 400));
    }
}

TEST(BubbleBuilder, AnEmptyAssistantMessageDrawsNothing)
{
    // An empty transcript is enough, since the message and its position are passed in the call
    // below.
    ChatMessageBubbleBuilder builder({}, {});
    auto row = builder.buildMessageBubble(message("a", MessageDirection::INBOUND, ""), 0, 1);
    EXPECT_EQ(row->kind(), MessageRowKind::Empty);
    EXPECT_EQ(row->layout(600), 0);
}

// Bad input in one message gets that row's fallback; the rows around it are
// built exactly as without it.
TEST(BubbleBuilder, BadInputStaysInItsRow)
{
    Message unknownKind = message("x1", MessageDirection::INBOUND, "Do it?", { { "payloadKind", "nope-v9" } });
    unknownKind.messageType = "interrupt";
    // The payload is a string where the card needs an object. It is treated as no payload, and the
    // row becomes one plain line instead of a question card.
    Message badQuestion
        = message("x2", MessageDirection::INBOUND, "", { { "payloadKind", "question-card-v1" }, { "payload", "?" } });
    badQuestion.messageType = "interrupt";
    Message links
        = message("x3", MessageDirection::INBOUND, "[run](javascript:alert(1)) and [file](file:///etc/passwd)");
    Message many = user("x4", "lots");
    QList<Attachment> files;
    for (int i = 0; i < 500; ++i) {
        Attachment a;
        a.id = QString::number(i);
        a.fileName = QStringLiteral("f%1.pdf").arg(i);
        files.append(a);
    }
    many.attachments = files;
    // The same two Message objects go into both lists, so their times and ids are identical and a
    // difference in height can only come from the neighbours.
    const Message before = user("g1", "Hello");
    const Message after = message("g2", MessageDirection::INBOUND, "Fine");

    MessageRowStateStore store;
    const QList<Message> clean { before, after };
    const QList<Message> dirty { before, unknownKind, badQuestion, links, many, after };
    ChatMessageBubbleBuilder cleanBuilder({ clean, {}, {} }, { nullptr, &store });
    ChatMessageBubbleBuilder dirtyBuilder({ dirty, {}, {} }, { nullptr, &store });
    EXPECT_EQ(dirtyBuilder.buildRow(1)->kind(), MessageRowKind::GenericInterruptCard);
    auto question = dirtyBuilder.buildRow(2);
    ASSERT_NE(dynamic_cast<PlainLineRow *>(question.get()), nullptr);
    EXPECT_EQ(
        dynamic_cast<PlainLineRow *>(question.get())->text(), "(question card could not be rendered — no payload)");
    auto linkRow = dirtyBuilder.buildRow(3);
    EXPECT_EQ(linkRow->kind(), MessageRowKind::AssistantBubble);
    EXPECT_GT(linkRow->layout(600), 0);
    auto manyRow = dirtyBuilder.buildRow(4);
    // Integer arithmetic from left to right: 500 / 6 is 83, and 83 * 80 is 6640. The row must be
    // taller than that, which a cut-off list of files would not be.
    EXPECT_GT(manyRow->layout(600), 500 / 6 * 80); // every tile placed
    // Row 0 is first in both lists, and clean row 1 and dirty row 5 are both last. Spacing depends
    // on position, so the heights are comparable only because these places correspond.
    EXPECT_EQ(dirtyBuilder.buildRow(0)->layout(600), cleanBuilder.buildRow(0)->layout(600));
    EXPECT_EQ(dirtyBuilder.buildRow(5)->layout(600), cleanBuilder.buildRow(1)->layout(600));
}
