// The ready-made things to say: chips from the assistant's last answer,
// preset cards and the approval warning.
#include "composer_fixture.h"
#include "widgets/composer/suggestion_strips.h"

#include <QPushButton>
#include <QVariantAnimation>
#include <gtest/gtest.h>

using namespace testsupport;

namespace {
// The message goes through Message::fromJson() like any other JSON message. Taking a QJsonValue
// lets a case pass something that is not a list.
Message message(const QString &direction, const QJsonValue &prompts)
{
    QJsonObject json = ChatTest::messageJson("m", direction, "text", QJsonObject { { "suggestedPrompts", prompts } });
    return Message::fromJson(json);
}
} // namespace

TEST(SuggestionStrip, ChipsComeFromTheAssistantsLastMessageOnly)
{
    struct Case
    {
        const char *name;
        QList<Message> messages;
        QStringList chips;
    };
    // Blank entries are dropped before the list is cut to three. "One", "Two" and " Three " remain
    // and "Four" is cut; cutting first would have left only "One" and "Two". Blanks are used to
    // filter but not trimmed off, so " Three " keeps its spaces.
    const QJsonArray five { "One", "  ", "Two", "", " Three ", "Four" };
    const Case cases[] = {
        { "no messages", {}, {} },
        { "last is the user's", { message("INBOUND", five), message("OUTBOUND", QJsonArray { "Mine" }) }, {} },
        { "five with blanks", { message("INBOUND", five) }, { "One", "Two", " Three " } },
        { "not a list", { message("INBOUND", "One") }, {} },
    };
    // In the second case the assistant's older prompts must not come back once the user has
    // written: only the very last message is looked at.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QStringList labels;
        for (const SuggestionChip &chip : SuggestionStrip::resolveChips(c.messages)) {
            EXPECT_EQ(chip.label, chip.prompt);
            labels << chip.label;
        }
        EXPECT_EQ(labels, c.chips);
    }
}

TEST(ChatPresetGrid, ShowsTheFirstThreePresetsAndHandsBackThePrompt)
{
    QString tapped;
    ChatPresetGrid grid(InteractionPreset::homePresets(), [&](const QString &prompt) { tapped = prompt; });
    // The cards are looked up by object name, so renaming "presetCard" in the widget breaks this
    // test.
    const QList<QPushButton *> cards = grid.findChildren<QPushButton *>("presetCard");
    ASSERT_EQ(cards.size(), 3);
    cards[1]->click();
    EXPECT_EQ(tapped, "What's my team doing?");
}

TEST(PromptSuggestions, OnePillPerPresetFadedByItsOwner)
{
    QList<QString> tapped;
    // The row is given the address of this animation, so it is declared first and outlives the
    // row. It is never started: setCurrentTime() moves it by hand, and with the default linear
    // easing half the duration gives 0.5 without any waiting.
    QVariantAnimation fade;
    fade.setStartValue(0.0);
    fade.setEndValue(1.0);
    PromptSuggestions row(
        InteractionPreset::homePresets(), [&](const InteractionPreset &preset) { tapped.append(preset.id); }, &fade);
    ASSERT_EQ(row.pills().size(), 4) << "all four, where the grid shows three";
    EXPECT_EQ(row.pills()[3]->text(), "How is our supporter base doing?");
    // The owner gets the whole preset here, not just its prompt as from the grid, which is why the
    // id can be checked.
    row.pills()[1]->click();
    EXPECT_EQ(tapped, QList<QString> { "team" });
    fade.setCurrentTime(fade.duration() / 2);
    EXPECT_NEAR(row.opacity(), 0.5, 0.01);
    fade.setCurrentTime(fade.duration());
    EXPECT_DOUBLE_EQ(row.opacity(), 1.0);
}

TEST(ChatWarningBanner, HiddenTakesNoHeight)
{
    ChatWarningBanner banner;
    // Only the width is set; passing the banner's own height back leaves the hidden height of 0 to
    // be checked.
    banner.resize(600, banner.height());
    EXPECT_EQ(banner.height(), 0);
    // The height changes over time in both directions, so each end is polled for and not read at
    // once.
    banner.setShown(true);
    ASSERT_TRUE(waitUntil([&] { return banner.height() > 30; }));
    banner.setShown(false);
    ASSERT_TRUE(waitUntil([&] { return banner.height() == 0; }));
}

TEST_F(ComposerTest, TheLiveStripHidesWhileAnswerStreamsAndAChipSendsItsPrompt)
{
    // The suggestions come in the last piece, after the conversation id and the text, so the strip
    // has nothing new to show until the answer is in.
    fake::Response reply = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n" },
        { "data: {\"type\":\"x\",\"text\":\"Done\"}\n", 80 },
        { "data: {\"type\":\"metadata\",\"metadata\":{\"type\":\"suggestedPrompts\",\"suggestions\":"
          "[\"Next step\",\"More\"]}}\n"
          "data: [DONE]\n" } });
    serveTurn(reply);
    session.attach(chat.get(), std::nullopt);
    type(QStringLiteral("go"));
    pressEnter();
    // The strip is checked only once the turn is known to be under way. Checked earlier, it could
    // be hidden just because it has no chips yet.
    ASSERT_TRUE(waitUntil([&] { return chat->isStreaming() || chat->isSending(); }));
    EXPECT_FALSE(host->suggestions()->isVisible());
    ASSERT_TRUE(waitUntil([&] { return !host->suggestions()->chips().isEmpty(); }));
    EXPECT_TRUE(host->suggestions()->isVisible());

    // The chip's prompt is sent in place of the draft, and the draft is cleared. The typed "go"
    // was request 1, so the chip's request is number 2, and its command must be "Next step" and
    // not the draft.
    type(QStringLiteral("typed, then discarded"));
    host->suggestions()->findChild<QPushButton *>("suggestionChip")->click();
    EXPECT_TRUE(field()->toPlainText().isEmpty());
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Ai, "/conversation/respond") == 2; }));
    EXPECT_EQ(lastRequestBody("/conversation/respond")["command"].toString(), "Next step");
}
