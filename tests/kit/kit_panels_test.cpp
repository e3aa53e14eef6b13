/*
 * Opens kit overlays on a shown 1000 by 700 window, drives them with synthetic keys and clicks,
 * and checks what the caller gets back. A typical test calls a show function, keeps the task it
 * returns, finds the parts by object name, acts on them and only then awaits the task; awaiting
 * earlier would wait for an answer that no input has caused yet. ModalPresence is a shared
 * counter, so several tests check that it is back at zero once an overlay has closed. The snack
 * bar and tile tests have no task to await and read counters and widget state directly.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/kit_notice_sink.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

// The overlays a page opens through the modal host and the toast column:
// the destructive confirm, the side panel, the time and titled date
// pickers, and the snack bar.
class KitPanels : public KitOverlayTest
{
protected:
    // The window must be active before a test starts: QApplication::focusWidget() is null while
    // none of the program's windows has the focus, and many key presses here are sent to whatever
    // widget it returns.
    void SetUp() override
    {
        KitOverlayTest::SetUp();
        window.activateWindow();
        // A fatal failure in SetUp makes gtest skip the test body, so no test goes on to type into
        // a window that never got the focus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    static QWidget *focused() { return QApplication::focusWidget(); }
};

// Runs each key sequence twice, first against showElegantConfirm and then against
// confirmDestructive, so that the two forms can be compared on the same input.
TEST_F(KitPanels, DestructiveConfirmStartsOnCancelAndAnswersByKeys)
{
    struct Case
    {
        const char *what;
        QList<Qt::Key> keys;
        // Three answers are kept apart: true for the confirm button, false for Cancel and nullopt
        // for Escape, which leaves without choosing either button.
        std::optional<bool> expected;
    };
    const Case cases[] = {
        { "Enter on the first focus", { Qt::Key_Return }, false },
        { "Tab to Delete, Space", { Qt::Key_Tab, Qt::Key_Space }, true },
        { "Tab to Delete, Enter", { Qt::Key_Tab, Qt::Key_Return }, true },
        { "Escape", { Qt::Key_Escape }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto task = showElegantConfirm(&window,
            { .title = QStringLiteral("Stop watching \u201cAcme\u201d?"),
                .confirmLabel = QStringLiteral("Stop watching"),
                .body = QStringLiteral("You can always start watching again later."),
                .destructive = true });
        auto *confirm = find<TextActionButton>(QStringLiteral("dialogConfirm"));
        ASSERT_NE(confirm, nullptr) << "red text, not the main call to action";
        EXPECT_EQ(confirm->text(), QStringLiteral("Stop watching"));
        EXPECT_EQ(focused(), find<QWidget>(QStringLiteral("dialogCancel"))) << "the safe choice has the focus";
        // The focus is looked up again for every key because Tab moves it. In the second case Tab
        // goes to Cancel, and Space then goes to the confirm button that Tab reached.
        for (Qt::Key key : c.keys)
            QTest::keyClick(focused(), key);
        EXPECT_EQ(testsupport::await(std::move(task)), c.expected);
        EXPECT_EQ(ModalPresence::instance().count(), 0);

        // The one-call form answers yes only for the confirm button.
        auto asked = confirmDestructive(&window, QStringLiteral("Remove Member"),
            QStringLiteral("Are you sure you want to remove Ada from the team?"), QStringLiteral("Remove"),
            QStringLiteral("Keep"));
        EXPECT_EQ(find<TextActionButton>(QStringLiteral("dialogConfirm"))->text(), QStringLiteral("Remove"));
        EXPECT_EQ(focused(), find<QWidget>(QStringLiteral("dialogCancel")));
        for (Qt::Key key : c.keys)
            QTest::keyClick(focused(), key);
        // The plain bool folds nullopt into false: for Escape, c.expected == true compares an
        // empty optional with true and gives false, the same as Cancel.
        EXPECT_EQ(testsupport::await(std::move(asked)), c.expected == true);
    }
}

// Deletes the widget that asked while the dialog is still pending, then tries to say yes anyway.
// The awaited answer must be false, so that a caller does not carry on with the deletion on behalf
// of a widget that is gone.
TEST_F(KitPanels, ADestructiveConfirmWhoseAskerWentIsNoConsent)
{
    auto *asker = new QWidget(&window);
    auto asked = confirmDestructive(
        asker, QStringLiteral("Delete Decision"), QStringLiteral("This cannot be undone."), QStringLiteral("Delete"));
    // A QPointer, since deleting the asker may take the dialog and its button along. It then turns
    // null, and the block below is skipped instead of using a dangling pointer.
    const QPointer<TextActionButton> confirm = find<TextActionButton>(QStringLiteral("dialogConfirm"));
    ASSERT_NE(confirm, nullptr);
    delete asker;
    if (confirm) {
        // If the button outlives the asker, Space on it is the strongest yes a user could give,
        // and even that must not count.
        confirm->setFocus();
        QTest::keyClick(confirm, Qt::Key_Space);
    }
    EXPECT_FALSE(testsupport::await(std::move(asked))) << "a caller that goes on would touch a deleted widget";
}

// Checks the panel's place and its four ways of closing, of which only the one started by the
// content carries a value. A last round opens the panel in a window too narrow for its normal
// width.
TEST_F(KitPanels, SidePanelHugsTheRightEdgeAndClosesWithOrWithoutAValue)
{
    enum class Close { Button, Escape, Outside, Content };
    struct Case
    {
        const char *what;
        Close close;
        // An empty optional means closed without a value, which differs from an optional that
        // holds a QVariant.
        std::optional<QVariant> expected;
    };
    const Case cases[] = {
        { "close button", Close::Button, std::nullopt },
        { "Escape", Close::Escape, std::nullopt },
        { "outside", Close::Outside, std::nullopt },
        { "the content", Close::Content, QVariant(QStringLiteral("saved")) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new field for each round, because the one from the round before was handed to a panel
        // that has closed since.
        auto *content = new QLineEdit;
        content->setObjectName(QStringLiteral("panelField"));
        auto task = showElegantSidePanel(&window, content, { .title = QStringLiteral("Post insights"), .width = 420 });
        auto *panel = find<ElegantSidePanel>(QStringLiteral("sidePanel"));
        ASSERT_NE(panel, nullptr);
        // With a width of 420 in a window of 1000 the left edge lies at 1000 - 420 = 580, and the
        // panel takes the full height of 700.
        EXPECT_EQ(panel->geometry(), QRect(1000 - 420, 0, 420, 700));
        EXPECT_EQ(find<ElegantLabel>(QStringLiteral("sidePanelTitle"))->text(), QStringLiteral("Post insights"));
        EXPECT_EQ(ModalPresence::instance().count(), 1);
        switch (c.close) {
        case Close::Button:
            QTest::mouseClick(find<QWidget>(QStringLiteral("sidePanelClose")), Qt::LeftButton);
            break;
        case Close::Escape:
            QTest::keyClick(focused(), Qt::Key_Escape);
            break;
        case Close::Outside:
            // The click goes to the overlay itself, at x = 100, well left of the panel's edge at
            // 580, so it lands beside the panel.
            QTest::mouseClick(window.modals().topModal(), Qt::LeftButton, {}, QPoint(100, 300));
            break;
        case Close::Content:
            // The content closes its own overlay: closeModal gets the field, not the panel or the
            // overlay, and the string comes back from the task wrapped in a QVariant.
            closeModal(content, QStringLiteral("saved"));
            break;
        }
        EXPECT_EQ(testsupport::await(std::move(task)), c.expected);
        EXPECT_EQ(ModalPresence::instance().count(), 0);
    }

    // A window narrower than the panel gives it all of its width.
    window.resize(360, 640);
    // Lets pending events from the resize run before the panel opens, so that it is measured
    // against 360 by 640 and not the old size.
    QCoreApplication::processEvents();
    auto task = showElegantSidePanel(&window, new QWidget);
    EXPECT_EQ(find<ElegantSidePanel>(QStringLiteral("sidePanel"))->geometry(), QRect(0, 0, 360, 640));
    // Closing without a value ends the task with nullopt, the same answer as the close button
    // gives.
    closeModal(find<ElegantSidePanel>(QStringLiteral("sidePanel")));
    EXPECT_EQ(testsupport::await(std::move(task)), std::nullopt);
}

// A panel with a barrier label keeps a stray click beside it from closing
// it; its close button and Escape still close it.
TEST_F(KitPanels, ALabelledBarrierHoldsTheSidePanelOpenOnAClick)
{
    enum class Close { Button, Escape };
    for (const Close close : { Close::Button, Close::Escape }) {
        SCOPED_TRACE(close == Close::Button ? "close button" : "Escape");
        auto task = showElegantSidePanel(&window, new QLineEdit,
            { .title = QStringLiteral("Post Insights"), .barrierLabel = QStringLiteral("Shut") });
        // Held in a QPointer because the overlay can be deleted once it closes. The check after
        // the click tests the pointer first, so an overlay that did go fails the assertion and is
        // not dereferenced.
        QPointer<ModalOverlay> barrier = window.modals().topModal();
        ASSERT_TRUE(barrier);
        EXPECT_EQ(barrier->accessibleName(), QStringLiteral("Shut"));
        QTest::mouseClick(barrier, Qt::LeftButton, {}, QPoint(100, 300));
        // Gives a close that was only queued by the click the chance to happen, so the next check
        // cannot pass merely by looking too soon.
        QCoreApplication::processEvents();
        ASSERT_TRUE(barrier && barrier->isOpen()) << "a click beside the panel leaves it open";
        EXPECT_EQ(ModalPresence::instance().count(), 1);
        if (close == Close::Button)
            QTest::mouseClick(find<QWidget>(QStringLiteral("sidePanelClose")), Qt::LeftButton);
        else
            QTest::keyClick(focused(), Qt::Key_Escape);
        EXPECT_EQ(testsupport::await(std::move(task)), std::nullopt);
        EXPECT_EQ(ModalPresence::instance().count(), 0);
    }
}

// Raises the hour by one key press in both cases. Return hands back the edited time, while Escape
// drops the edit and answers nothing.
TEST_F(KitPanels, TimePickerAnswersTheEditedMinuteOrNothing)
{
    struct Case
    {
        const char *what;
        bool done; // else Escape
        std::optional<QTime> expected;
    };
    const Case cases[] = { { "Done", true, QTime(10, 30) }, { "Escape", false, std::nullopt } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The 42 seconds are there to be lost: 9:30:42 with the hour raised by one must come back
        // as 10:30:00.
        auto task = showElegantTimePicker(&window, QTime(9, 30, 42),
            { .title = QStringLiteral("Start time"), .helpText = QStringLiteral("Ads run from this time.") });
        auto *edit = find<QTimeEdit>(QStringLiteral("timePickerEdit"));
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(focused(), edit);
        EXPECT_EQ(find<ElegantLabel>(QStringLiteral("pickerHelp"))->text(), QStringLiteral("Ads run from this time."));
        // Up changes the current section only, so the hour is selected first; the minutes stay at
        // 30.
        edit->setCurrentSection(QDateTimeEdit::HourSection);
        QTest::keyClick(edit, Qt::Key_Up);
        EXPECT_EQ(edit->time().hour(), 10);
        QTest::keyClick(focused(), c.done ? Qt::Key_Return : Qt::Key_Escape);
        EXPECT_EQ(testsupport::await(std::move(task)), c.expected) << "seconds dropped";
    }
    // The Cancel button is tried on its own, without options or an edit, and must answer like
    // Escape.
    auto cancel = showElegantTimePicker(&window, QTime(8, 0));
    QTest::mouseClick(find<QWidget>(QStringLiteral("timePickerCancel")), Qt::LeftButton);
    EXPECT_EQ(testsupport::await(std::move(cancel)), std::nullopt);
}

TEST_F(KitPanels, DatePickerTakesTheCallersTitleAndHelp)
{
    // The first allowed date, 1 May, lies before the starting day of 4 May, so the start is a
    // valid choice and Done can return it without a click on any day.
    auto task = showElegantDatePicker(&window, QDate(2026, 5, 4).startOfDay(),
        ElegantDatePickerOptions { .title = QStringLiteral("Special day"),
            .helpText = QStringLiteral("We remind you a week before."),
            .firstDate = QDate(2026, 5, 1) });
    // The cast gives null when the top overlay's panel is not a PickerCard, which the assertion
    // catches before the title is read.
    auto *card = qobject_cast<PickerCard *>(window.modals().topModal()->panel());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->title(), QStringLiteral("Special day"));
    EXPECT_EQ(find<ElegantLabel>(QStringLiteral("pickerHelp"))->text(), QStringLiteral("We remind you a week before."));
    QTest::mouseClick(find<QWidget>(QStringLiteral("datePickerDone")), Qt::LeftButton);
    EXPECT_EQ(testsupport::await(std::move(task)), QDate(2026, 5, 4).startOfDay());
}

TEST_F(KitPanels, SnackBarActionRunsOnceAndClosesTheBar)
{
    int undos = 0;
    showSnackBar(&window, QStringLiteral("Note deleted"),
        { .actionLabel = QStringLiteral("Undo"), .onAction = [&] { ++undos; } });
    ASSERT_EQ(window.toasts().count(), 1);
    auto *action = find<TextActionButton>(QStringLiteral("toastAction0"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Undo"));
    // Pressed again while the bar is leaving: still one undo.
    action->press();
    // Nothing runs between the two presses, so the button is still there for the second one and
    // the action itself must refuse to run again. The bar must also have left the count without
    // waiting for the event loop.
    action->press();
    EXPECT_EQ(undos, 1);
    EXPECT_EQ(window.toasts().count(), 0);

    showSnackBar(&window, QStringLiteral("Couldn't load more. Pull to retry."), { .variant = ToastVariant::Error });
    ASSERT_EQ(window.toasts().count(), 1);
    // find() returns visible widgets only, so a button of the first bar that lingers hidden is not
    // mistaken for one on this bar.
    EXPECT_EQ(find<QWidget>(QStringLiteral("toastAction0")), nullptr) << "no action, no button";
}

// What a page asks its context for reaches the window's sink: the bar on the
// column with its message, its own time and its one action, clicked once.
TEST_F(KitPanels, TheWindowsSinkDrawsASnackBarWithItsTimeAndAction)
{
    KitNoticeSink sink({}, &window);
    int retries = 0;
    // The call goes through the base type, so it is the virtual interface that is tested and not a
    // method of KitNoticeSink alone.
    NoticeSink &notices = sink;
    notices.showSnackBar(QStringLiteral("Couldn't load more. Pull to retry."),
        { .actionLabel = QStringLiteral("Retry"),
            .onAction = [&] { ++retries; },
            .variant = ToastVariant::Error,
            .duration = std::chrono::milliseconds(6000) });
    ASSERT_EQ(window.toasts().count(), 1);
    const Toast &bar = window.toasts().toasts().first()->toast();
    EXPECT_EQ(bar.title, QStringLiteral("Couldn't load more. Pull to retry."));
    EXPECT_EQ(bar.variant, ToastVariant::Error);
    EXPECT_EQ(bar.duration, std::chrono::milliseconds(6000));
    auto *action = find<TextActionButton>(QStringLiteral("toastAction0"));
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->text(), QStringLiteral("Retry"));
    ASSERT_TRUE(testsupport::waitUntil([action] { return action->isVisible(); }));
    QTest::mouseClick(action, Qt::LeftButton, {}, action->rect().center());
    EXPECT_EQ(retries, 1);
}

TEST_F(KitPanels, StatTileShowsADeltaOnlyWhenGivenAndAPagesOwnColour)
{
    // The tile is on the stack although the window is its parent. It is destroyed first, as the
    // window belongs to the fixture, and a QWidget leaves its parent when it is destroyed, so it
    // is not deleted twice.
    ElegantStatTile tile(QStringLiteral("128"), QStringLiteral("Footfall"), ElegantTone::Success, &window);
    tile.show();
    // findChild is used instead of the fixture's find(), which skips hidden widgets and would miss
    // this label while it has no delta to show.
    auto *delta = tile.findChild<ElegantLabel *>(QStringLiteral("statDelta"));
    ASSERT_NE(delta, nullptr);
    EXPECT_FALSE(delta->isVisible());
    EXPECT_EQ(tile.valueColor(), toneColor(ElegantTone::Success));
    tile.setDelta(QStringLiteral("+12%"), ElegantTone::Success);
    EXPECT_TRUE(delta->isVisible());
    EXPECT_EQ(tile.delta(), QStringLiteral("+12%"));
    tile.setValueColor(QColor(0xFF7E57C2));
    EXPECT_EQ(tile.valueColor(), QColor(0xFF7E57C2));
    // nullopt removes the page's own colour, and the tile falls back to the colour of its tone.
    tile.setValueColor(std::nullopt);
    EXPECT_EQ(tile.valueColor(), toneColor(ElegantTone::Success));
    // An empty delta hides the label again, so a tile can lose its delta after having had one.
    tile.setDelta(QString());
    EXPECT_FALSE(delta->isVisible());
}

} // namespace
