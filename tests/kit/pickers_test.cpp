/*
 * Opens the option picker and the date picker as modals over a real window and works them by mouse
 * and keyboard. Opening one returns a task that stays pending while the card is up; a choice, a
 * cancel or a dismissal closes the card, and the awaited result tells a value from no answer. The
 * card is found through the ModalHost singleton, so the window has to be registered there before
 * anything opens. ModalPresence counts the open modals, and several tests check that it falls back
 * to 0. A test awaits its task before it opens the next picker, so the helpers find the right
 * card.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Pickers : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        // With animations off, a card is at its final size and position when a test measures or
        // clicks it.
        KitMotion::setAnimationsEnabled(false);
        window.resize(1000, 800);
        window.show();
        window.activateWindow();
        // Keyboard focus is given inside an active window, and several tests send keys to the
        // focused widget or check the focus, so activation has to be complete first.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        ModalHost::instance().setWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override { KitTest::TearDown(); }

    // Looks the card up afresh on each call, since it exists just while a picker is open. Gives
    // null when no modal is open or when the top one is not a picker.
    static PickerCard *card()
    {
        ModalOverlay *overlay = ModalHost::instance().topModal();
        return overlay ? qobject_cast<PickerCard *>(overlay->panel()) : nullptr;
    }
    static PickerList *list() { return card() ? card()->findChild<PickerList *>() : nullptr; }
    // Clicks the middle of the row's own rectangle, so hit testing is covered as well. The
    // assertion leaves this helper, not the test that called it.
    static void tapRow(int row)
    {
        PickerList *rows = list();
        ASSERT_NE(rows, nullptr);
        QTest::mouseClick(rows, Qt::LeftButton, {}, rows->rowRect(row).center());
    }
    // The point lies in the overlay's top left corner, outside the centred card, so the click
    // lands on the barrier.
    static void tapBarrier() { QTest::mouseClick(ModalHost::instance().topModal(), Qt::LeftButton, {}, QPoint(5, 5)); }
    // Needs an open card, as it looks inside card() without a check. Null therefore means that the
    // card has no child of that name and type.
    template<typename T> static T *child(const char *name) { return card()->findChild<T *>(QLatin1String(name)); }

    // Row 2 carries an empty value on purpose: choosing it must not look like a dismissal.
    static QList<ElegantPickerItem<QString>> zones()
    {
        return { { "utc", "UTC" }, { "ber", "Berlin" }, { "", "Not set" }, { "ny", "New York" } };
    }

    QWidget window;
};

TEST_F(Pickers, TheSelectedOptionIsInertAndAnotherAnswersItsValue)
{
    // The task runs up to its first suspension when it is called, so the card is already there on
    // the next line.
    auto task = showElegantPicker<QString>(&window, "Time zone", zones(), QString("ber"));
    ASSERT_NE(list(), nullptr);
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    EXPECT_TRUE(list()->isSelected(1));
    tapRow(1);
    EXPECT_NE(ModalHost::instance().topModal(), nullptr) << "tapping the current option changes nothing";
    tapRow(2);
    const auto choice = testsupport::await(std::move(task));
    ASSERT_TRUE(choice.has_value()) << "an empty value is still a choice";
    // The choice wraps its value, so "no answer" is an empty optional and "Not set" is a choice
    // holding an empty string.
    EXPECT_EQ(choice->value, QString());
    EXPECT_EQ(ModalPresence::instance().count(), 0);
}

TEST_F(Pickers, DismissalsAnswerNothingAndLowerThePresence)
{
    struct Case
    {
        const char *what;
        std::function<void()> dismiss;
    };
    const Case cases[] = {
        { "barrier", [] { tapBarrier(); } },
        { "escape", [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); } },
    };
    for (const Case &c : cases) {
        auto task = showElegantPicker<QString>(&window, "Time zone", zones(), std::nullopt);
        ASSERT_EQ(ModalPresence::instance().count(), 1) << c.what;
        c.dismiss();
        EXPECT_FALSE(testsupport::await(std::move(task)).has_value()) << c.what;
        EXPECT_EQ(ModalPresence::instance().count(), 0) << c.what;
    }
}

TEST_F(Pickers, TheKeyboardMovesThroughTheRowsAndEnterChooses)
{
    auto task = showElegantPicker<QString>(&window, "Time zone", zones(), QString("utc"));
    ASSERT_NE(list(), nullptr);
    EXPECT_TRUE(list()->hasFocus()) << "the rows take the focus on open";
    // The first Down lands on row 0, the current "utc". Had it gone on to row 1, Return would have
    // answered "ber" and closed the card.
    QTest::keyClick(list(), Qt::Key_Down);
    QTest::keyClick(list(), Qt::Key_Return);
    EXPECT_NE(ModalHost::instance().topModal(), nullptr) << "Enter on the current option does nothing";
    // End goes to the last row, row 3, whose value is "ny".
    QTest::keyClick(list(), Qt::Key_End);
    QTest::keyClick(list(), Qt::Key_Return);
    const auto choice = testsupport::await(std::move(task));
    ASSERT_TRUE(choice.has_value());
    EXPECT_EQ(choice->value, QStringLiteral("ny"));
}

// Marks come from comparing values and not from a position: with 1 selected, rows 0 and 2 of the
// first case are both marked. A selected value that is not in the list marks nothing and is no
// error.
TEST_F(Pickers, MarksFollowValueEquality)
{
    struct Case
    {
        const char *what;
        QList<ElegantPickerItem<int>> items;
        std::optional<int> selected;
        QList<bool> marked;
    };
    const Case cases[] = {
        { "duplicates all marked", { { 1, "a" }, { 2, "b" }, { 1, "c" } }, 1, { true, false, true } },
        { "no match marks none", { { 1, "a" }, { 2, "b" } }, 9, { false, false } },
        { "nothing selected", { { 1, "a" } }, std::nullopt, { false } },
        { "empty list", {}, 1, {} },
    };
    for (const Case &c : cases) {
        auto task = showElegantPicker<int>(&window, "Pick", c.items, c.selected);
        ASSERT_NE(list(), nullptr) << c.what;
        QList<bool> marked;
        for (int i = 0; i < list()->rowCount(); ++i)
            marked.append(list()->isSelected(i));
        EXPECT_EQ(marked, c.marked) << c.what;
        EXPECT_EQ(card()->title(), QStringLiteral("Pick")) << "the header shows even over no rows";
        // Ends this round's picker and waits for it, so the next round does not open over a card
        // that is still up.
        tapBarrier();
        testsupport::await(std::move(task));
    }
}

TEST_F(Pickers, ALongListScrollsUnderAFixedHeaderWithinTheCardLimits)
{
    QList<ElegantPickerItem<int>> many;
    // Forty rows need far more than the 480 px the card may take, so the rest has to scroll.
    for (int i = 0; i < 40; ++i)
        many.append({ i, QStringLiteral("Option %1").arg(i) });
    auto task = showElegantPicker<int>(&window, "Pick", many, 0);
    ASSERT_NE(card(), nullptr);
    QCoreApplication::processEvents();
    EXPECT_EQ(card()->boxRect().height(), 480);
    EXPECT_EQ(card()->boxRect().width(), 420);
    auto *area = card()->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    EXPECT_GT(area->verticalScrollBar()->maximum(), 0);
    const QRect areaBefore = area->geometry();
    area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
    EXPECT_EQ(area->geometry(), areaBefore) << "only the rows move; the header stays";
    EXPECT_GE(area->geometry().top(), card()->boxRect().top() + 44);
    tapBarrier();
    testsupport::await(std::move(task));

    // A short list takes only the height it needs; a narrow window keeps 24 px a side.
    window.resize(360, 800);
    QCoreApplication::processEvents();
    auto small = showElegantPicker<int>(&window, "Pick", { { 1, "One" } }, std::nullopt);
    EXPECT_LT(card()->boxRect().height(), 100);
    // The window is 360 wide and 24 px stay free on either side, so 312 px remain, well under the
    // card's limit of 420.
    EXPECT_EQ(card()->geometry().width(), 360 - 48);
    tapBarrier();
    testsupport::await(std::move(small));
}

// The answer is a day, so the initial 15:30 is dropped even when Done is pressed with nothing
// changed.
TEST_F(Pickers, DoneAnswersTheDayAtMidnight)
{
    const QDateTime initial(QDate(2026, 3, 18), QTime(15, 30));
    auto untouched = showElegantDatePicker(&window, initial, std::nullopt, std::nullopt);
    EXPECT_EQ(card()->title(), QStringLiteral("Pick a due date"));
    EXPECT_EQ(child<TextActionButton>("datePickerClear"), nullptr) << "no clear action, no clear button";
    EXPECT_LE(card()->boxRect().width(), 380);
    child<TextActionButton>("datePickerDone")->press();
    EXPECT_EQ(testsupport::await(std::move(untouched)), QDateTime(QDate(2026, 3, 18), QTime(0, 0)));

    auto picked = showElegantDatePicker(&window, initial, std::nullopt, std::nullopt);
    auto *calendar = card()->findChild<ElegantCalendarWidget *>();
    ASSERT_NE(calendar, nullptr);
    EXPECT_TRUE(calendar->hasFocus());
    QTest::mouseClick(calendar, Qt::LeftButton, {}, calendar->dayRect(25).center().toPoint());
    EXPECT_NE(ModalHost::instance().topModal(), nullptr) << "a day tap only selects";
    // Moves on from the clicked day: 25 becomes 26, which shows that mouse and keyboard work on
    // the same selection.
    QTest::keyClick(calendar, Qt::Key_Right);
    QTest::keyClick(calendar, Qt::Key_Return);
    EXPECT_EQ(testsupport::await(std::move(picked)), QDate(2026, 3, 26).startOfDay()) << "Enter is Done";
    EXPECT_EQ(ModalPresence::instance().count(), 0);
}

TEST_F(Pickers, ClearRunsOnceAndCancelAndTheBarrierAnswerNothing)
{
    int cleared = 0;
    // Passing a clear action is what makes the clear button appear. The task answers nothing here,
    // just as for a cancel, so the callback is the caller's one sign that the date was cleared.
    auto clear
        = showElegantDatePicker(&window, QDateTime::currentDateTime(), std::nullopt, std::nullopt, [&] { ++cleared; });
    auto *button = child<TextActionButton>("datePickerClear");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Clear due date"));
    button->press();
    EXPECT_FALSE(testsupport::await(std::move(clear)).has_value());
    EXPECT_EQ(cleared, 1);

    auto cancel = showElegantDatePicker(&window, QDateTime::currentDateTime(), std::nullopt, std::nullopt);
    child<TextActionButton>("datePickerCancel")->press();
    EXPECT_FALSE(testsupport::await(std::move(cancel)).has_value());

    auto barrier = showElegantDatePicker(&window, QDateTime::currentDateTime(), std::nullopt, std::nullopt);
    EXPECT_EQ(ModalPresence::instance().count(), 1);
    tapBarrier();
    EXPECT_FALSE(testsupport::await(std::move(barrier)).has_value());
    EXPECT_EQ(ModalPresence::instance().count(), 0);
}

TEST_F(Pickers, TheCardFollowsTheCalendarsHeight)
{
    auto task = showElegantDatePicker(&window, QDate(2026, 3, 18).startOfDay(), std::nullopt, std::nullopt);
    auto *calendar = card()->findChild<ElegantCalendarWidget *>();
    // March 2026 begins on a Sunday, so in weeks that start on Sunday its 31 days fit in five
    // rows. August begins on a Saturday: 6 blank cells and 31 days make 37, more than the 35 that
    // five rows hold.
    const int fiveRows = card()->height();
    calendar->setSelectedDate(QDate(2026, 8, 3).startOfDay());
    // Two passes, because handling the calendar's new height may post further layout work for the
    // card around it.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_GT(card()->height(), fiveRows) << "August 2026 needs a sixth row";
    EXPECT_GE(calendar->height(), calendar->heightForWidth(calendar->width()));
    tapBarrier();
    testsupport::await(std::move(task));
}

} // namespace
