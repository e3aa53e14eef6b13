/*
 * Checks how the document cards of a message stand in its row: their layout, their reuse when the
 * row takes a new revision, their selection and their entrance. The first two tests put artifacts
 * into an assistant message's metadata, wrap it in a row widget and find the stack as a child of
 * that widget, while the last builds stacks directly. The fixture turns animations off before each
 * test, and the entrance test turns them on for its second half.
 */
#include "async_wait.h"
#include "installed_artifact_panel.h"
#include "theme/ui/kit_motion.h"
#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/cards/artifact_card_stack.h"
#include "widgets/chat/cards/artifact_message_card.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/transcript/message_row_widget.h"

#include <QGraphicsEffect>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// The id also names the file and the link, so "doc-2" gives doc-2.pdf. The revision test relies on
// this when it opens that document by hand.
QJsonObject artifactJson(const QString &id)
{
    return { { "artifactId", id }, { "kind", "pdf" }, { "fileName", id + ".pdf" },
        { "downloadUrl", "https://f.example/" + id + ".pdf" }, { "role", "CREATED" } };
}

// The message id has a default, so two calls stand for two revisions of one message. Documents are
// numbered from 1, so a revision with 3 holds the same doc-1 and doc-2 as one with 2, plus doc-3.
Message assistant(const QString &content, int artifacts, const QString &id = "a1")
{
    Message m;
    m.id = id;
    m.conversationId = "c-1";
    m.content = content;
    m.direction = MessageDirection::INBOUND;
    QJsonArray list;
    for (int i = 1; i <= artifacts; ++i)
        list.append(artifactJson(QStringLiteral("doc-%1").arg(i)));
    m.metadata = QJsonObject { { "artifacts", list } };
    return m;
}

// The row's environment carries a plain pointer to the store, so the store has to outlive the
// widget. No layout sizes the row here, so its height is asked for the width it is given.
std::unique_ptr<MessageRowWidget> rowWidget(const Message &message, MessageRowStateStore &store)
{
    auto row = std::make_unique<AssistantBubbleRow>(
        message, MessageRowEnvironment { nullptr, &store }, bubble_rules::Spacing {}, std::nullopt);
    auto widget = std::make_unique<MessageRowWidget>(std::move(row));
    widget->resize(640, widget->heightForWidth(640));
    widget->show();
    return widget;
}

class ArtifactStackTest : public ::testing::Test
{
protected:
    void SetUp() override { KitMotion::setAnimationsEnabled(false); }
    MessageRowStateStore store;
};

} // namespace

// One card alone; two or more in a column behind the rule; none without
// text to stand under.
TEST_F(ArtifactStackTest, CardsStandUnderTheTextAloneOrBehindARule)
{
    struct Case
    {
        const char *content;
        int artifacts;
        int cards; // -1: no stack at all
        bool rule;
    };
    const Case cases[] = {
        { "Here it is", 0, -1, false },
        { "", 2, -1, false },
        { "Here it is", 1, 1, false },
        { "Here they are", 3, 3, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.artifacts) + " artifacts, content '" + c.content + "'");
        auto widget = rowWidget(assistant(c.content, c.artifacts), store);
        auto *stack = widget->findChild<ArtifactCardStack *>();
        if (c.cards < 0) {
            EXPECT_FALSE(stack);
            continue;
        }
        ASSERT_TRUE(stack);
        EXPECT_EQ(stack->cards().size(), c.cards);
        EXPECT_EQ(stack->showsRule(), c.rule);
        // Behind a rule the cards move right by kIndent and lose as much width, so their right
        // edge stays at the stack's.
        const int left = c.rule ? ArtifactCardStack::kIndent : 0;
        // Starts from wherever the first card lies, so the loop checks the spacing between cards
        // and not the offset of the column.
        int y = stack->cards().first()->geometry().top();
        for (const ArtifactMessageCard *card : stack->cards()) {
            EXPECT_EQ(card->geometry().left(), left);
            EXPECT_EQ(card->geometry().width(), stack->width() - left);
            EXPECT_EQ(card->geometry().top(), y);
            // QRect::bottom() is top + height - 1, hence the + 1: a card at 0 with height 60 has
            // its bottom at 59, and the next is expected at 60 + kGap.
            y = card->geometry().bottom() + 1 + ArtifactCardStack::kGap;
        }
        // The stack sits inside the row, below the text.
        EXPECT_GT(stack->geometry().top(), 8);
        EXPECT_LE(stack->geometry().bottom(), widget->height());
    }
}

// A new revision of the message keeps the cards (and their hover and
// selection) unless the documents changed.
TEST_F(ArtifactStackTest, ARevisionKeepsTheCardsOfTheSameDocuments)
{
    // Declared before the row, so it is destroyed after the cards that follow it.
    InstalledArtifactPanel panel;
    auto widget = rowWidget(assistant("Here they are", 2), store);
    auto *stack = widget->findChild<ArtifactCardStack *>();
    ASSERT_TRUE(stack);
    const QList<ArtifactMessageCard *> before = stack->cards();

    // The text changes but doc-1 and doc-2 stay. The lists compared below hold pointers, so
    // equality means the very same widgets and not equal copies.
    widget->setRow(std::make_unique<AssistantBubbleRow>(assistant("Here they are, with more words", 2),
        MessageRowEnvironment { nullptr, &store }, bubble_rules::Spacing {}, std::nullopt));
    EXPECT_EQ(widget->findChild<ArtifactCardStack *>(), stack);
    EXPECT_EQ(stack->cards(), before);

    // A third document changes the set. The count is read through the pointer found at the start,
    // so the stack itself has to stay and take in the new card.
    widget->setRow(std::make_unique<AssistantBubbleRow>(assistant("Here they are", 3),
        MessageRowEnvironment { nullptr, &store }, bubble_rules::Spacing {}, std::nullopt));
    EXPECT_EQ(stack->cards().size(), 3);

    // The card of the document the panel shows marks itself.
    ArtifactOpenRequest open;
    open.url = QStringLiteral("https://f.example/doc-2.pdf");
    open.backendArtifactId = QStringLiteral("doc-2");
    testsupport::await(panel.openFromUrl(open));
    EXPECT_FALSE(stack->cards()[0]->isSelected());
    EXPECT_TRUE(stack->cards()[1]->isSelected());
}

// The stack comes in fading and sliding up, then drops its effect; with
// animations off it is at rest at once.
TEST_F(ArtifactStackTest, EntranceRunsThroughKitMotion)
{
    QList<BoundArtifact> docs { BoundArtifact::fromJson(artifactJson("d1")),
        BoundArtifact::fromJson(artifactJson("d2")) };
    {
        // Animations are still off here, so the entrance must be over when playEntrance() returns,
        // without a turn of the event loop.
        ArtifactCardStack still(docs);
        still.playEntrance();
        EXPECT_FALSE(still.isEntering());
        EXPECT_EQ(still.entranceProgress(), 1);
        EXPECT_FALSE(still.graphicsEffect());
    }
    KitMotion::setAnimationsEnabled(true);
    ArtifactCardStack moving(docs);
    moving.resize(600, moving.heightForWidth(600));
    moving.playEntrance();
    EXPECT_TRUE(moving.isEntering());
    // No event has been handled since the start, so progress is still near 0; the bound of 0.5
    // leaves slack.
    EXPECT_LT(moving.entranceProgress(), 0.5);
    EXPECT_TRUE(moving.graphicsEffect());
    // The slide may hold the cards below their resting place at 0 but not above it, where the
    // stack's top edge would cut them off.
    EXPECT_GE(moving.cards().first()->geometry().top(), 0);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !moving.isEntering(); }, std::chrono::seconds(2)));
    EXPECT_EQ(moving.entranceProgress(), 1);
    // A graphics effect left in place would send each later repaint through an offscreen picture.
    EXPECT_FALSE(moving.graphicsEffect());
    EXPECT_EQ(moving.cards().first()->geometry().top(), 0);
}
