// The story project card: chapters added and removed (each remove button
// removes its own row after earlier removals), the picked date and what the
// card sends.
#include "async_wait.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/story_project_proposal_card.h"

#include <QJsonArray>
#include <QLineEdit>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// Edits a story project card through its fields and buttons and checks the spec it composes
// afterwards. The helper builds a payload with a blank title and four chapters, and any key in the
// extra object replaces or adds to those. The date test swaps in a picker that records the range
// it was offered, and a clock fixed at 1 March 2026, so the expected dates do not depend on the
// day of the run.
StoryProjectProposalPayloadV1 story(const QJsonObject &extra = {})
{
    QJsonObject json { { "proposalId", "p-1" }, { "workKind", "course" }, { "title", "  " },
        { "chapterPlan", QJsonArray { "One", "Two", "Three", "Four" } } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return *StoryProjectProposalPayloadV1::fromJson(json);
}

struct PickerCall
{
    QDate first, initial, last;
};

// The coroutine is a function of its own, so the date is copied into its frame and the picker
// lambda can stay an ordinary function whose captures need not outlive the call.
QCoro::Task<std::optional<QDate>> answer(std::optional<QDate> date)
{
    co_return date;
}

// The list is held by pointer and must outlive the card that keeps this picker. An empty date
// plays the part of a picker dismissed without a choice.
StoryProjectProposalCard::DatePicker recordingPicker(QList<PickerCall> *calls, std::optional<QDate> date)
{
    return [calls, date](QWidget *, QDate first, QDate initial, QDate last) {
        calls->append({ first, initial, last });
        return answer(date);
    };
}

QDateTime fixedNow()
{
    return QDateTime(QDate(2026, 3, 1), QTime(10, 0));
}

} // namespace

TEST(StoryProjectProposalCard, EachRemoveButtonRemovesItsOwnRow)
{
    struct Case
    {
        const char *name;
        QList<int> presses; // the row index pressed, as the rows stand at that moment
        QStringList left;
    };
    // Indexes refer to the rows left after the earlier presses. For { 0, 2 }, removing row 0
    // leaves Two, Three, Four, so row 2 is now Four and Two, Three remain.
    const QList<Case> cases {
        { "second", { 1 }, { "One", "Three", "Four" } },
        { "second, then the new second", { 1, 1 }, { "One", "Four" } },
        { "first, then the last", { 0, 2 }, { "Two", "Three" } },
        { "all from the end", { 3, 2, 1, 0 }, {} },
    };
    for (const Case &c : cases) {
        StoryProjectProposalCard card(story());
        card.setEditing(true);
        for (int index : c.presses)
            card.removeButton(index)->press();
        EXPECT_EQ(card.composeEditedSpec().chapterPlan, c.left) << c.name;
        // The placeholders must be renumbered after each removal: once Two is gone, the field
        // holding Three reads "Chapter 2 title".
        for (qsizetype i = 0; i < card.chapterCount(); ++i)
            EXPECT_EQ(
                card.chapterField(i)->lineEdit()->placeholderText(), QStringLiteral("Chapter %1 title").arg(i + 1))
                << c.name;
    }
    // A press on a button whose row was already removed earlier removes nothing else.
    StoryProjectProposalCard card(story());
    card.setEditing(true);
    // Both pointers are taken before any press. Once Two is removed, Three moves from index 2 to
    // index 1, so a button that remembered its old index would remove Four and leave One, Three.
    KitButtonBase *second = card.removeButton(1);
    KitButtonBase *third = card.removeButton(2);
    second->press();
    third->press();
    EXPECT_EQ(card.composeEditedSpec().chapterPlan, QStringList({ "One", "Four" }));
}

TEST(StoryProjectProposalCard, ComposeAndFallbacks)
{
    // A cadence of spaces counts as no cadence, so its field is not shown. The title is blank too,
    // which makes the hero text fall back to the work kind.
    StoryProjectProposalCard card(story({ { "cadence", "   " } }));
    EXPECT_EQ(card.shell()->heroText(), "New course");
    EXPECT_FALSE(card.shell()->fieldKeys().contains("cadence"));
    EXPECT_FALSE(card.shell()->fieldKeys().contains("targetDate"));
    // The missing target date gets a field only in edit mode, where there is a way to fill it in.
    card.setEditing(true);
    EXPECT_TRUE(card.shell()->fieldKeys().contains("targetDate"));
    EXPECT_EQ(card.findChild<QWidget *>("field_cadence")->findChild<ElegantLabel *>("fieldHelp")->text(),
        "Optional — how often you'll add to it.");
    card.addChapter(); // left empty: not sent
    card.titleField()->setText(" The course ");
    // Blanking an existing row drops that chapter, just as the untouched new row is dropped, so
    // four chapters plus one added still send three.
    card.chapterField(0)->setText("  ");
    const StoryProjectProposalPayloadV1 sent = card.composeEditedSpec();
    EXPECT_EQ(sent.title, "The course");
    EXPECT_EQ(sent.chapterPlan, QStringList({ "Two", "Three", "Four" }));
    EXPECT_FALSE(sent.cadence);
    // Unset optional values are left out of the entry altogether, not sent as null or as an empty
    // string.
    EXPECT_FALSE(card.editedEntries().front().contains("cadence"));
    EXPECT_FALSE(card.editedEntries().front().contains("targetDate"));

    EXPECT_EQ(StoryProjectProposalCard::formatDate(QString("2026-03-07")), "7 Mar 2026");
    // Text that does not parse as a date is shown as it stands, so a free-form answer is not lost.
    EXPECT_EQ(StoryProjectProposalCard::formatDate(QString("someday")), "someday");
    EXPECT_EQ(StoryProjectProposalCard::formatDate(QString("  ")), "");
}

TEST(StoryProjectProposalCard, PickingADate)
{
    struct Case
    {
        const char *name;
        QString stored;
        std::optional<QDate> picked;
        QDate initial;
        std::optional<QString> sent;
    };
    // The opening date is the stored one held within the range on offer, which runs from today to
    // 1 January five years on: 2026 gives 2031, so 2040 opens on 2031-01-01. That limit touches
    // only the picker. When it is dismissed, the stored text is sent unchanged, even 2040-01-01,
    // which lies outside the range.
    const QList<Case> cases {
        { "a past date opens on today", "2025-01-01", QDate(2026, 3, 7), QDate(2026, 3, 1), QString("2026-03-07") },
        { "a future date opens on itself", "2026-06-01", std::nullopt, QDate(2026, 6, 1), QString("2026-06-01") },
        { "past the range opens on its end", "2040-01-01", std::nullopt, QDate(2031, 1, 1), QString("2040-01-01") },
        { "not a date opens on today", "soon", QDate(2027, 1, 2), QDate(2026, 3, 1), QString("2027-01-02") },
    };
    for (const Case &c : cases) {
        QList<PickerCall> calls;
        StoryProjectProposalCard card(
            story({ { "targetDate", c.stored } }), recordingPicker(&calls, c.picked), fixedNow);
        testsupport::await(card.pickTargetDate());
        // The next checks read the first element, which an empty list does not have, so the test
        // must stop here if the picker was not called.
        ASSERT_EQ(calls.size(), 1) << c.name;
        EXPECT_EQ(calls.first().first, QDate(2026, 3, 1)) << c.name;
        EXPECT_EQ(calls.first().initial, c.initial) << c.name;
        EXPECT_EQ(calls.first().last, QDate(2031, 1, 1)) << c.name;
        EXPECT_EQ(card.composeEditedSpec().targetDate, c.sent) << c.name;
    }
}
