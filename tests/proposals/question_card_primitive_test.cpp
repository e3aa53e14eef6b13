// The strategist's question card: what "Continue" and "Use default" report,
// busy answers, and a new question starting afresh.
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/strategist_substrate/question_card_primitive.h"
#include "widgets/strategist_substrate/strategist_renderer.h"
#include "widgets/strategist_substrate/strategy_ratification_primitive.h"

#include <gtest/gtest.h>

namespace {
// Records what the question card reports, so the tests can compare the two buttons: Continue adds
// to answered and Use default adds to defaults. Each test builds a display with question(), hands
// it to a card, presses or selects, and then reads the two lists. A last test checks that the
// renderer picks the widget from the display's type.
struct Answers
{
    QList<int> answered;
    QList<int> defaults;
};

// The callbacks hold a reference to answers, so it must outlive the card. The question text is the
// same on every call; only the recommendation and the busy flag vary.
QuestionCardDisplay question(Answers &answers, int recommended = 1, bool busy = false)
{
    QuestionCardDisplay d;
    d.question = "Which category fits this goal?";
    d.options = { "Growth", "Retention", "Operations" };
    d.recommendedIndex = recommended;
    d.summary = "I tagged this as Retention.";
    d.busy = busy;
    d.onAnswer = [&answers](int index, const QString &) { answers.answered << index; };
    d.onUseDefault = [&answers](int index) { answers.defaults << index; };
    return d;
}
} // namespace

TEST(QuestionCardPrimitive, AnswersAndBusy)
{
    Answers answers;
    QuestionCardPrimitive card(question(answers));
    // Nothing is selected yet, so Continue reports the recommended 1. After select(2) it reports
    // 2, while Use default still reports 1.
    card.pressContinue();
    card.select(2);
    card.pressUseDefault();
    card.pressContinue();
    EXPECT_EQ(answers.answered, QList<int>({ 1, 2 }));
    EXPECT_EQ(answers.defaults, QList<int> { 1 });
    EXPECT_EQ(card.recommendedChip(), 1);

    card.setDisplay(question(answers, 1, true));
    card.select(0);
    card.pressContinue();
    card.pressUseDefault();
    EXPECT_EQ(card.effectiveSelection(), 0); // chips stay selectable while busy
    EXPECT_EQ(answers.answered.size(), 2);
    EXPECT_EQ(answers.defaults.size(), 1);
}

TEST(QuestionCardPrimitive, ANewQuestionStartsAfreshAndBadIndexesAreSafe)
{
    Answers answers;
    QuestionCardPrimitive card(question(answers));
    card.select(2);
    card.toggleReasoning();
    card.setDisplay(question(answers, 1, true)); // same question, now saving
    EXPECT_EQ(card.effectiveSelection(), 2);
    EXPECT_TRUE(card.isReasoningOpen());
    // The recommendation moves from 1 to 0, and that alone makes it a new question although the
    // text is unchanged. A change of the busy flag above kept the choice and the open reasoning.
    card.setDisplay(question(answers, 0)); // the next goal's question
    EXPECT_EQ(card.effectiveSelection(), 0);
    EXPECT_FALSE(card.isReasoningOpen());

    // Index 7 has no chip among three options, and select(9) is ignored, so Continue falls back to
    // the recommended 7.
    QuestionCardPrimitive outOfRange(question(answers, 7));
    EXPECT_EQ(outOfRange.recommendedChip(), std::nullopt);
    outOfRange.select(9);
    outOfRange.pressContinue();
    EXPECT_EQ(answers.answered.last(), 7); // reported as given, never indexed
}

TEST(StrategistRenderer, DrawsThePrimitiveOfEachKind)
{
    Answers answers;
    // The renderer returns a raw pointer, and the test takes ownership of it.
    std::unique_ptr<QWidget> q(renderStrategistDisplay(question(answers)));
    EXPECT_NE(dynamic_cast<QuestionCardPrimitive *>(q.get()), nullptr);
    std::unique_ptr<QWidget> r(renderStrategistDisplay(StrategyRatificationDisplay {}));
    EXPECT_NE(dynamic_cast<StrategyRatificationPrimitive *>(r.get()), nullptr);
}
