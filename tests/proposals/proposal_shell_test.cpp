// The shell and its field parts: what they show, and that a rebuild keeps
// the card's own editors (same object, text and focus).
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QApplication>
#include <QLineEdit>
#include <gtest/gtest.h>

using namespace proposal_fields;

// Checks the text helpers of the proposal fields with tables of input and expected output, then
// two widgets built on them. The shell receives its blocks through repeated setContent calls and
// must release the widgets it was lent without deleting them. The goal card relies on that:
// toggling edit mode or choosing a chip rebuilds what is shown, while the same editor, with its
// text and focus, goes back in.
TEST(ProposalFields, ReadOnlyValueLines)
{
    struct Case
    {
        QString text;
        ReadOnlyForm form;
        QStringList shown;
    };
    // MultiLine trims the whole text, splits it at newlines and leaves out blank lines, so "Eggs
    // per bird " keeps its inner trailing space. SingleText keeps its line breaks as one entry.
    // Text with nothing to show becomes a single dash.
    const QList<Case> cases {
        { "  \n \n", ReadOnlyForm::MultiLine, { "—" } },
        { "", ReadOnlyForm::SingleText, { "—" } },
        { "a\n\nb", ReadOnlyForm::MultiLine, { "a", "b" } },
        { "a\n\nb", ReadOnlyForm::SingleText, { "a\n\nb" } },
        { "  Eggs per bird \nHigher is better", ReadOnlyForm::MultiLine, { "Eggs per bird ", "Higher is better" } },
    };
    for (const Case &c : cases) {
        ReadOnlyValue value(c.form);
        value.setText(c.text);
        EXPECT_EQ(value.shownLines(), c.shown) << c.text.toStdString();
    }
}

TEST(ProposalFields, UpdateBadgeSentence)
{
    struct Case
    {
        std::optional<QString> name;
        QString noun, verb, expected;
    };
    // The name is trimmed, and a blank one reads like a missing one. Markup in a name has to come
    // through as typed.
    const QList<Case> cases {
        { QString(" Q3 eggs "), "goal", "update", "I found \"Q3 eggs\" already — I'll update it in place." },
        { QString("   "), "goal", "update", "I found this goal already — I'll update it in place." },
        { std::nullopt, "stream", "update", "I found this stream already — I'll update it in place." },
        { std::nullopt, "widget", "refresh", "I found this widget already — I'll refresh it in place." },
        { QString("<b>x</b>"), "rule", "update", "I found \"<b>x</b>\" already — I'll update it in place." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(updateBadgeText(c.name, c.noun, c.verb), c.expected);
}

TEST(ProposalFields, DatesAndNumbers)
{
    EXPECT_EQ(formatDayMonYear(QDate(2026, 3, 5)), "5 Mar 2026");
    EXPECT_EQ(formatDayMonYear(QDate(2026, 12, 31)), "31 Dec 2026");
    struct Case
    {
        QString text;
        std::optional<double> value;
    };
    // Spaces around a number and exponents are accepted. Words for infinity and not-a-number, a
    // value too large for a double such as 1e999, and a decimal comma all give no value.
    const QList<Case> cases { { "200", 200 }, { " 12.5 ", 12.5 }, { "1e3", 1000 }, { "-4", -4 }, { "abc", {} },
        { "", {} }, { "inf", {} }, { "nan", {} }, { "1e999", {} }, { "1,5", {} } };
    for (const Case &c : cases)
        EXPECT_EQ(parseFiniteDecimal(c.text), c.value) << c.text.toStdString();
}

TEST(InteractiveProposalCard, ShowsOnlyTheBlocksItIsGivenAndNeverDeletesTheCardsWidgets)
{
    QWidget owner;
    auto *shell = new InteractiveProposalCard(&owner);
    auto *badge = new QWidget(&owner);
    auto *body = new QLineEdit(&owner);
    // A QPointer turns null when its object is deleted, so these guards tell a widget that was
    // merely taken out from one that was destroyed.
    QPointer<QWidget> badgeGuard(badge), bodyGuard(body);

    // An empty hero title and empty heard text count as absent, so both read back as no value.
    // Heard text made of spaces is not empty and is shown, as the next call checks.
    shell->setContent({ .heading = "Here's what I drafted for you", .heroTitle = QString(), .heardText = QString() });
    EXPECT_EQ(shell->headingText(), "Here's what I drafted for you");
    EXPECT_FALSE(shell->heroText());
    EXPECT_FALSE(shell->heardShown());
    EXPECT_TRUE(shell->fieldKeys().isEmpty());

    shell->setContent({ .heading = "h",
        .heroTitle = QString("Grow"),
        .heardText = QString("   "),
        .badge = badge,
        .fields = { { "name", "Goal name", QString("A short, memorable label."), body } } });
    EXPECT_EQ(shell->heroText(), "Grow");
    EXPECT_EQ(shell->heardShown(), "   "); // blanks still show the block
    EXPECT_EQ(shell->fieldLabel("name"), "GOAL NAME");

    // Leaves out the badge and the field, so the shell has to give both back to the card alive.
    shell->setContent({ .heading = "h" });
    ASSERT_TRUE(badgeGuard);
    ASSERT_TRUE(bodyGuard);
    // The owner is never shown, so isVisible() would be false anyway. isVisibleTo() asks whether
    // the editor would appear along with its owner, which tests that it was really hidden.
    EXPECT_FALSE(body->isVisibleTo(&owner));
}

TEST(GoalProposalCardEditing, ToggleKeepsTheSameEditorItsTextAndFocus)
{
    GoalSpec spec;
    spec.name = "168 eggs";
    GoalProposalCard card(spec);
    card.resize(480, 600);
    card.show();
    // A widget reports focus only in an active window, so the focus check below depends on this
    // and on show().
    QApplication::setActiveWindow(&card);
    EXPECT_FALSE(card.shell()->fieldKeys().contains("name"));
    EXPECT_EQ(card.shell()->heroText(), "168 eggs");

    card.editToggle()->press();
    QLineEdit *editor = card.nameField()->lineEdit();
    editor->setFocus();
    editor->setText("  Two hundred eggs ");
    card.chooseDirection(GoalMetricDirection::LowerIsBetter); // a chip rebuilds the card
    EXPECT_EQ(card.nameField()->lineEdit(), editor);
    EXPECT_TRUE(editor->hasFocus());
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "name", "metric", "target", "horizon" }));

    // Editing is on at this point, so three presses go off, on, off and the card ends up read-only
    // after several rebuilds.
    card.editToggle()->press();
    card.editToggle()->press();
    card.editToggle()->press();
    EXPECT_FALSE(card.isEditing());
    EXPECT_EQ(card.nameField()->lineEdit(), editor);
    EXPECT_EQ(editor->text(), "  Two hundred eggs ");
    // The hero line shows the name trimmed, while the editor keeps the spaces exactly as typed.
    EXPECT_EQ(card.shell()->heroText(), "Two hundred eggs");
}
