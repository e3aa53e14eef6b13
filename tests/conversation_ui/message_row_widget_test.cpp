// A transcript row whose live card grows from inside (a text set after the
// card was measured, a field shown) is measured again, so the card gets the
// height it asks for instead of squeezing its lines into the old one; the
// first words of a reply fade in once, however many chunks follow.
#include "async_wait.h"
#include "models/message.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/markdown/markdown_document.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/live_card_row.h"
#include "widgets/transcript/message_row_widget.h"

#include <QBoxLayout>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class GrowingCard : public QWidget
{
public:
    GrowingCard()
        : m_column(new QVBoxLayout(this))
    {
        m_column->setContentsMargins(0, 0, 0, 0);
        m_column->addWidget(new QLabel(QStringLiteral("Bookings"), this));
    }
    void addLine(const QString &text) { m_column->addWidget(new QLabel(text, this)); }

private:
    QVBoxLayout *m_column;
};

class CardRow : public LiveCardRow
{
public:
    CardRow()
        : LiveCardRow(Message(), MessageRowEnvironment(), false)
    { }
    MessageRowKind kind() const override { return MessageRowKind::GenericInterruptCard; }
    GrowingCard *card() const { return static_cast<GrowingCard *>(liveWidget()); }

protected:
    qreal estimatedCardHeight(qreal) const override { return 40; }
    QWidget *makeLiveWidget(QWidget *parent) override
    {
        auto *card = new GrowingCard;
        card->setParent(parent);
        return card;
    }
};

TEST(MessageRowWidget, ACardThatGrowsFromInsideIsMeasuredAgain)
{
    auto row = std::make_unique<CardRow>();
    CardRow *cardRow = row.get();
    MessageRowWidget widget(std::move(row));
    widget.resize(400, widget.heightForWidth(400));
    widget.show();
    QCoreApplication::processEvents();
    GrowingCard *card = cardRow->card();
    ASSERT_NE(card, nullptr);
    const int before = card->height();

    card->addLine(QStringLiteral("Higher is better"));
    card->addLine(QStringLiteral("A third line"));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(card->height(), card->sizeHint().height()) << "the card keeps the height it asks for";
    EXPECT_GT(card->height(), before);
    EXPECT_GE(widget.heightForWidth(400), card->geometry().bottom()) << "the row tells the list its new height";
}

std::unique_ptr<MessageRow> reply(const QString &id, const QString &content)
{
    Message message;
    message.id = id;
    message.content = content;
    message.status = content.isEmpty() ? Status::PENDING : Status::COMPLETED;
    return std::make_unique<AssistantBubbleRow>(
        message, MessageRowEnvironment(), bubble_rules::Spacing(), std::nullopt);
}

TEST(MessageRowWidget, AReplysFirstWordsFadeInOnceWhateverFollows)
{
    MessageRowWidget widget(reply(QStringLiteral("temp-ai-1"), QString()));
    widget.resize(500, 80);
    widget.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(widget.isRevealingBody());

    widget.setRow(reply(QStringLiteral("temp-ai-1"), QStringLiteral("Here")));
    ASSERT_TRUE(widget.isRevealingBody()) << "the body that replaced the empty one fades in";
    EXPECT_LT(widget.row()->bodyReveal(), 0.5);
    ASSERT_TRUE(testsupport::waitUntil([&] { return widget.row()->bodyReveal() > 0.0; })) << "the fade never moved";
    const qreal midway = widget.row()->bodyReveal();
    // The next chunk is a new row of the same body: the fade goes on.
    widget.setRow(reply(QStringLiteral("temp-ai-1"), QStringLiteral("Here is")));
    EXPECT_GE(widget.row()->bodyReveal(), midway);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !widget.isRevealingBody(); }));
    EXPECT_EQ(widget.row()->bodyReveal(), 1.0);

    // The stored reply takes over the temporary one: no second fade.
    widget.setRow(reply(QStringLiteral("m-9"), QStringLiteral("Here is the plan")));
    EXPECT_FALSE(widget.isRevealingBody());
    EXPECT_EQ(widget.row()->bodyReveal(), 1.0);

    // With motion off the body is there at once.
    KitMotion::setAnimationsEnabled(false);
    widget.setRow(reply(QStringLiteral("temp-ai-2"), QString()));
    widget.setRow(reply(QStringLiteral("temp-ai-2"), QStringLiteral("Done")));
    EXPECT_FALSE(widget.isRevealingBody());
    EXPECT_EQ(widget.row()->bodyReveal(), 1.0);
    KitMotion::setAnimationsEnabled(true);
}

// A streamed reply is a new row every few tokens. A revision of the same
// message keeps the document its row laid out and redoes only the open tail;
// another message (the stored reply taking over the temporary one) starts
// afresh. Rebuilt whole, a long reply cost more on every frame as it grew.
TEST(MessageRowWidget, AStreamedRevisionRedoesOnlyTheOpenTail)
{
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("Paragraph %1 of the plan, with a few words in it.\n\n").arg(i);
    const QString next = text + QStringLiteral("The last one, still arriving");

    struct Case
    {
        const char *name;
        QString nextId;
        bool reuses;
    };
    for (const Case &c : { Case { "the same message", QStringLiteral("temp-ai-1"), true },
             Case { "another message", QStringLiteral("m-9"), false } }) {
        SCOPED_TRACE(c.name);
        MessageRowWidget widget(reply(QStringLiteral("temp-ai-1"), text));
        const int before = widget.heightForWidth(500);
        widget.setRow(reply(c.nextId, next));
        const int after = widget.heightForWidth(500);
        const auto *row = dynamic_cast<const AssistantBubbleRow *>(widget.row());
        ASSERT_NE(row, nullptr);
        ASSERT_NE(row->document(), nullptr);
        EXPECT_EQ(row->document()->text(), next);
        EXPECT_GT(after, before) << "the new paragraph is laid out";
        const MarkdownDocument::WorkStats work = row->document()->lastWork();
        if (c.reuses) {
            EXPECT_EQ(work.reusedPieces, 40);
            EXPECT_EQ(work.parsedPieces, 1);
            EXPECT_LE(work.laidOutBlocks, 1);
        } else {
            EXPECT_EQ(work.reusedPieces, 0);
            EXPECT_EQ(work.parsedPieces, 41);
        }
    }
}

} // namespace
