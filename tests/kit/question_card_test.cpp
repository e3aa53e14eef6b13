/*
 * Checks the question rules as plain functions, then the card widgets whose buttons and help lines
 * follow them. A widget test takes a filled `QuestionCardParams` from the fixture, changes the
 * fields it cares about, builds a card and presses its pills or buttons directly. Submitting runs
 * `onSubmit`, which appends to the fixture's `answers`, so a test can see both what was sent and
 * that nothing was sent. Only the keyboard test needs a shown, active window; the confirmation
 * layout test instead sends a resize event to a hidden body.
 */
#include "kit_test_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/question_card/question_card.h"
#include "theme/ui/elegant/question_card/question_card_shell.h"
#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant/question_card/question_rules.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Values count from zero, so the pill at index 2 carries `v2`; zero gives an empty list.
QList<QuestionCardOption> options(int n)
{
    QList<QuestionCardOption> list;
    for (int i = 0; i < n; ++i)
        list.append({ QStringLiteral("v%1").arg(i), QStringLiteral("Option %1").arg(i) });
    return list;
}

TEST(QuestionRules, HelpLineAndSubmitCondition)
{
    // An empty `help` means that no line is expected at all, which differs from an empty string.
    // `options` is the number of choices offered.
    struct Case
    {
        const char *what;
        int picked;
        std::optional<int> min;
        std::optional<int> max;
        int options;
        std::optional<QString> help;
        bool canSubmit;
    };
    // No minimum reads as a minimum of one, while an explicit 0 is ready with nothing picked. The
    // maximum only advises: 3 picks over a maximum of 2 change the help line but still submit. A
    // minimum of 5 with 3 options gets its own message, since picking everything would not reach
    // it.
    const Case cases[] = {
        { "min 2, one pick", 1, 2, std::nullopt, 4, QStringLiteral("Pick at least 2 to continue."), false },
        { "min 2, two picks", 2, 2, std::nullopt, 4, std::nullopt, true },
        { "no min, none picked", 0, std::nullopt, std::nullopt, 4, QStringLiteral("Pick at least one to continue."),
            false },
        { "min 1 reads as one", 0, 1, std::nullopt, 4, QStringLiteral("Pick at least one to continue."), false },
        { "min 0: ready at once", 0, 0, std::nullopt, 4, std::nullopt, true },
        { "over the advised max", 3, std::nullopt, 2, 4,
            QStringLiteral("Picked 3. The AI suggested up to 2 \u2014 you can still continue."), true },
        { "a minimum above the options", 3, 5, std::nullopt, 3,
            QStringLiteral("This question asks for at least 5 picks but offers only 3."), false },
        { "no options: the empty line speaks", 0, std::nullopt, std::nullopt, 0,
            QStringLiteral("Pick at least one to continue."), false },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(QuestionRules::multiSelectHelpLine(c.picked, c.min, c.max, c.options), c.help) << c.what;
        // The submit rule takes neither the maximum nor the option count, so neither can block an
        // answer. The last two arguments, whether free text is allowed and its text, are switched
        // off for the table.
        EXPECT_EQ(QuestionRules::multiSelectCanSubmit(c.picked, c.min, false, {}), c.canSubmit) << c.what;
    }
    // Real text stands in for the picks: with 0 of 5 picked, " a " is enough, while three spaces
    // are not.
    EXPECT_TRUE(QuestionRules::multiSelectCanSubmit(0, 5, true, QStringLiteral(" a ")));
    EXPECT_FALSE(QuestionRules::multiSelectCanSubmit(0, 5, true, QStringLiteral("   ")));
    // Only the ends are trimmed, so the space inside "x y" stays; text that trims to nothing
    // becomes no value instead of an empty string.
    EXPECT_EQ(QuestionRules::freeText(QStringLiteral("  x y \n")), QStringLiteral("x y"));
    EXPECT_EQ(QuestionRules::freeText(QStringLiteral(" \t ")), std::nullopt);
}

class QuestionCards : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        // Set after the base setup, so this is the value in force when the test body builds its
        // cards.
        KitMotion::setAnimationsEnabled(false);
    }
    void TearDown() override { KitTest::TearDown(); }

    // Returns a card description that is valid for each kind; tests adjust it before they build
    // the card, because the widgets take their settings at construction.
    QuestionCardParams params(QuestionCardKind kind, int optionCount = 4)
    {
        QuestionCardParams p;
        p.kind = kind;
        p.question = QStringLiteral("Which channels should I watch?");
        p.rationale = QStringLiteral("So the digest covers what matters to you.");
        p.options = options(optionCount);
        // Capturing `this` holds because the cards live inside the test body, and the fixture
        // object outlives that.
        p.onSubmit = [this](const QuestionResponse &r) { answers.append(r); };
        return p;
    }

    static void tap(QuestionPill *pill) { pill->press(); }
    // Asks `isInert()`, the state the cards use to refuse a press. A confirmation card has a null
    // submit button, so this must not be called for one.
    static bool submitEnabled(QuestionCardShell *shell) { return !shell->submitButton()->isInert(); }

    // Collects responses in the order they were sent. GoogleTest makes a new fixture object for
    // each test, so it starts empty.
    QList<QuestionResponse> answers;
};

TEST_F(QuestionCards, MultiSelectFollowsTheMinimumAndKeepsPickingOrder)
{
    QuestionCardParams p = params(QuestionCardKind::multiSelect);
    p.minSelections = 2;
    MultiSelectQuestion card(p);
    EXPECT_EQ(card.pills().at(0)->objectName(), QStringLiteral("multi-select-v0"));
    // One pick against a minimum of 2 keeps the button inert and the help line showing; the second
    // pick clears both.
    tap(card.pills().at(2));
    EXPECT_EQ(card.helpLine(), QStringLiteral("Pick at least 2 to continue."));
    EXPECT_FALSE(submitEnabled(card.shell()));
    tap(card.pills().at(0));
    EXPECT_TRUE(card.helpLine().isEmpty());
    EXPECT_TRUE(submitEnabled(card.shell()));
    // The selection goes from v2, v0 to v0 and then to v0, v2. A re-picked option that returned to
    // its old place would give v2, v0 in the answer below.
    tap(card.pills().at(2)); // unpick …
    tap(card.pills().at(2)); // … and pick again: now last
    EXPECT_TRUE(card.pills().at(2)->isPicked());
    card.shell()->submitButton()->press();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), (QuestionResponse { { "v0", "v2" }, std::nullopt, std::nullopt }));
}

TEST_F(QuestionCards, AMinimumAboveTheOptionsCannotSubmitAndSaysWhy)
{
    QuestionCardParams p = params(QuestionCardKind::multiSelect, 2);
    p.minSelections = 3;
    MultiSelectQuestion card(p);
    tap(card.pills().at(0));
    tap(card.pills().at(1));
    EXPECT_FALSE(submitEnabled(card.shell())) << "every option picked is still short of the minimum";
    EXPECT_EQ(card.helpLine(), QStringLiteral("This question asks for at least 3 picks but offers only 2."));
    // `press()` is called although the button is inert, to show that the refusal happens in the
    // press itself and nothing reaches `onSubmit`.
    card.shell()->submitButton()->press();
    EXPECT_TRUE(answers.isEmpty());
}

TEST_F(QuestionCards, OtherTextEnablesOnlyWhenNotBlankAndIsSentTrimmed)
{
    QuestionCardParams p = params(QuestionCardKind::multiSelect);
    p.allowFreeText = true;
    MultiSelectQuestion card(p);
    ASSERT_NE(card.otherField(), nullptr);
    card.otherField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(submitEnabled(card.shell())) << "spaces are no answer";
    // One pick meets the default minimum of one while the field still holds three spaces, so the
    // answer shows what happens to blank text next to a valid pick.
    tap(card.pills().at(1));
    ASSERT_TRUE(submitEnabled(card.shell()));
    card.shell()->submitButton()->press();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).freeText, std::nullopt) << "a blank Other is not sent";
    // This second tap takes the pick away again, leaving the text as the only reason the button
    // can be ready. The same card then submits a second time, so sending an answer does not lock
    // it.
    tap(card.pills().at(1));
    card.otherField()->setText(QStringLiteral("  local radio "));
    EXPECT_TRUE(submitEnabled(card.shell())) << "text alone enables";
    card.shell()->submitButton()->press();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.at(1), (QuestionResponse { {}, QStringLiteral("local radio"), std::nullopt }));
}

TEST_F(QuestionCards, EmptyOptionsSayNoOptions)
{
    QuestionCardParams p = params(QuestionCardKind::multiSelect, 0);
    // Without this the default minimum of one would apply, and a card with no options could not be
    // submitted.
    p.minSelections = 0;
    MultiSelectQuestion card(p);
    auto *line = card.findChild<ElegantLabel *>(QStringLiteral("questionNoOptions"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("No options provided."));
    EXPECT_TRUE(submitEnabled(card.shell())) << "with no minimum the empty list can still be answered";
}

TEST_F(QuestionCards, RadioStartsFromAMatchingInitialValueOnly)
{
    QuestionCardParams p = params(QuestionCardKind::radio);
    // The options are v0 to v3, so this matches none and the card must start with no pick instead
    // of keeping a value nobody can see.
    p.initialValue = QStringLiteral("nope");
    RadioQuestion unmatched(p);
    EXPECT_EQ(unmatched.picked(), std::nullopt);
    EXPECT_FALSE(submitEnabled(unmatched.shell()));

    p.initialValue = QStringLiteral("v1");
    RadioQuestion matched(p);
    EXPECT_TRUE(matched.pills().at(1)->isPicked());
    EXPECT_EQ(matched.pills().at(1)->objectName(), QStringLiteral("radio-v1"));
    // A radio pill does not toggle: the pick moves from v1 to v3, and the second tap leaves it
    // there.
    tap(matched.pills().at(3));
    tap(matched.pills().at(3)); // tapping the picked one keeps it
    EXPECT_FALSE(matched.pills().at(1)->isPicked());
    matched.shell()->submitButton()->press();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), (QuestionResponse { { "v3" }, std::nullopt, std::nullopt }));
}

TEST_F(QuestionCards, ProseNeedsTextAndStartsFromTheDraft)
{
    QuestionCardParams p = params(QuestionCardKind::prose);
    p.initialValue = QStringLiteral("  We sell bikes ");
    QuestionCard card(p);
    // `QuestionCard` chooses its inner widget from `kind`; the cast checks that prose yields a
    // `ProseQuestion` and gives access to its field and shell.
    auto *prose = qobject_cast<ProseQuestion *>(card.component());
    ASSERT_NE(prose, nullptr);
    EXPECT_TRUE(submitEnabled(prose->shell()));
    // Setting the text from code must refresh the button too, in both directions: blank text
    // disables it, real text enables it again.
    prose->field()->setText(QStringLiteral("  "));
    EXPECT_FALSE(submitEnabled(prose->shell()));
    prose->field()->setText(QStringLiteral(" Bikes and repairs "));
    prose->shell()->submitButton()->press();
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0), (QuestionResponse { {}, QStringLiteral("Bikes and repairs"), std::nullopt }));
}

TEST_F(QuestionCards, BusyShowsSavingAndRefusesAnswers)
{
    QuestionCardParams multi = params(QuestionCardKind::multiSelect);
    // With a minimum of 0 the button is ready without a pick, so being busy is the only thing that
    // can make it inert here.
    multi.minSelections = 0;
    QuestionCard card(multi);
    auto *shell = qobject_cast<MultiSelectQuestion *>(card.component())->shell();
    card.setBusy(true);
    EXPECT_EQ(shell->submitButton()->text(), QStringLiteral("Saving\u2026"));
    EXPECT_FALSE(submitEnabled(shell));
    shell->submitButton()->press();
    card.setBusy(false);
    EXPECT_EQ(shell->submitButton()->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(submitEnabled(shell));

    QuestionCardParams confirmParams = params(QuestionCardKind::confirmation);
    // Here busy is set before construction, unlike the `setBusy` call above. The empty `answers`
    // check below covers the presses on both cards.
    confirmParams.busy = true;
    ConfirmationQuestion confirm(confirmParams);
    EXPECT_TRUE(confirm.yesButton()->isInert());
    EXPECT_TRUE(confirm.noButton()->isInert());
    confirm.yesButton()->press();
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(confirm.shell()->submitButton(), nullptr) << "a confirmation has its own buttons";
}

TEST_F(QuestionCards, ConfirmationStacksBelow360AndAnswersYesOrNo)
{
    struct Case
    {
        int width;
        bool row;
    };
    for (const Case c : { Case { 359, false }, Case { 360, true } }) {
        ConfirmationQuestion confirm(params(QuestionCardKind::confirmation));
        QWidget *body = confirm.shell()->body();
        // The height comes from the body's own height-for-width, so stacked buttons get the room
        // they need at 359.
        body->setGeometry(0, 0, c.width, body->heightForWidth(c.width));
        // Qt holds back resize events for a widget that is not shown, so one is sent by hand to
        // make the body place its buttons.
        QResizeEvent resized(body->size(), QSize());
        QCoreApplication::sendEvent(body, &resized);
        const QRect yes = confirm.yesButton()->geometry();
        const QRect no = confirm.noButton()->geometry();
        if (c.row) {
            EXPECT_EQ(yes.top(), no.top()) << c.width;
            EXPECT_LT(no.right(), yes.left()) << "No stands left of Yes";
            // `QRect::right()` is the last pixel inside the rectangle, so a button flush with the
            // edge of a 360 wide body ends at 359.
            EXPECT_EQ(yes.right(), c.width - 1);
        } else {
            EXPECT_LT(yes.bottom(), no.top()) << "Yes stands above No";
            EXPECT_EQ(yes.width(), c.width);
            // Both edges are inclusive, hence the extra 1: a Yes ending at 39 and a No starting at
            // 48 leave 8 pixels between them.
            EXPECT_EQ(no.top() - yes.bottom() - 1, 8);
        }
    }
    ConfirmationQuestion confirm(params(QuestionCardKind::confirmation));
    confirm.yesButton()->press();
    confirm.noButton()->press();
    ASSERT_EQ(answers.size(), 2);
    EXPECT_EQ(answers.at(0), (QuestionResponse { {}, std::nullopt, true }));
    EXPECT_EQ(answers.at(1), (QuestionResponse { {}, std::nullopt, false }));
}

TEST_F(QuestionCards, AnEmptyQuestionDropsTheRationale)
{
    QuestionCardParams p = params(QuestionCardKind::radio);
    // The rationale text is still set, so its missing label shows that it depends on the question;
    // the second card, with a question, is the counterpart.
    p.question.clear();
    RadioQuestion card(p);
    EXPECT_EQ(card.shell()->questionLabel(), nullptr);
    EXPECT_EQ(card.shell()->rationaleLabel(), nullptr);
    RadioQuestion full(params(QuestionCardKind::radio));
    ASSERT_NE(full.shell()->rationaleLabel(), nullptr);
}

TEST_F(QuestionCards, TheKeyboardPicksWithSpaceAndSubmitsWithEnter)
{
    QWidget window;
    // The window is the parent and deletes the card, so the card is made with `new` and not freed
    // here.
    auto *card = new MultiSelectQuestion(params(QuestionCardKind::multiSelect), &window);
    window.resize(600, 400);
    card->resize(600, 400);
    window.show();
    window.activateWindow();
    // Keyboard focus needs an active window; without one the `hasFocus` check would fail for
    // reasons unrelated to the card.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QuestionPill *first = card->pills().at(0);
    first->setFocus(Qt::TabFocusReason);
    QTest::keyClick(first, Qt::Key_Space);
    EXPECT_TRUE(first->isPicked());
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_TRUE(card->pills().at(1)->hasFocus()) << "Tab moves to the next option";
    // Focus jumps straight to the button instead of tabbing through the remaining pills. Only v0
    // was picked, by Space, so it is the whole answer.
    card->shell()->submitButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(card->shell()->submitButton(), Qt::Key_Return);
    ASSERT_EQ(answers.size(), 1);
    EXPECT_EQ(answers.at(0).selectedValues, QStringList { "v0" });
}

} // namespace
