/*
 * Drives the switch, check box, slider, tab strip and tap area with simulated mouse and key
 * events, and compares their values with the signals and callbacks they send. Each test adds its
 * controls to the fixture's column, then shows the window, since key focus needs an active window.
 * The recurring rule is that one real change gives one report, and an action that changes nothing
 * gives none.
 */
#include "kit_test_support.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/tap_area.h"

#include <QBoxLayout>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The column is created as the window's layout, so the window owns it and every control added to
// it.
class KitControls : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        window.resize(600, 300);
        column = new QVBoxLayout(&window);
    }

    // Adding to the column also gives the widget its parent. The concrete type is returned so that
    // a test can create, add and keep a control in one expression.
    template<typename T> T *add(T *widget)
    {
        column->addWidget(widget);
        return widget;
    }
    // Call this after the controls are added. A failed wait ends only this helper, and the test
    // goes on with a window that may not take keys.
    void showWindow()
    {
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QWidget window;
    QVBoxLayout *column = nullptr;
};

// Each two-state control flips once per click, Space or Enter, reports the
// flip once through its signal and its callback, and ignores a value set
// by its owner.
TEST_F(KitControls, TwoStateControlsFlipOncePerActionAndNotOnAnOwnersSet)
{
    int switchCalls = 0;
    int boxCalls = 0;
    auto *toggle = add(new ElegantSwitch(false, [&](bool) { ++switchCalls; }));
    auto *box
        = add(new ElegantCheckBox(QStringLiteral("I own the rights to this font"), false, [&](bool) { ++boxCalls; }));
    showWindow();
    struct Control
    {
        // The two widget classes are reached through functions, and their signals by name, because
        // member pointers of different classes would not fit into one table.
        const char *what;
        QWidget *widget;
        std::function<bool()> value;
        std::function<void(bool)> set;
        const char *signal;
        int *calls;
    };
    const Control controls[] = {
        { "switch", toggle, [&] { return toggle->isOn(); }, [&](bool on) { toggle->setOn(on); }, SIGNAL(toggled(bool)),
            &switchCalls },
        { "check box", box, [&] { return box->isChecked(); }, [&](bool on) { box->setChecked(on); },
            SIGNAL(toggled(bool)), &boxCalls },
    };
    for (const Control &c : controls) {
        SCOPED_TRACE(c.what);
        QSignalSpy spy(c.widget, c.signal);
        QTest::mouseClick(c.widget, Qt::LeftButton, {}, QPoint(8, c.widget->height() / 2));
        EXPECT_TRUE(c.value());
        ASSERT_EQ(spy.count(), 1);
        EXPECT_TRUE(spy.at(0).at(0).toBool());
        // The click turned the control on, Space turns it off and Return turns it on again: three
        // flips, three signals and three callbacks.
        QTest::keyClick(c.widget, Qt::Key_Space);
        EXPECT_FALSE(c.value());
        QTest::keyClick(c.widget, Qt::Key_Return);
        EXPECT_TRUE(c.value());
        EXPECT_EQ(spy.count(), 3);
        EXPECT_EQ(*c.calls, 3);
        // The value really changes here, from on to off, so the unchanged count shows that setting
        // it from code is silent.
        c.set(false);
        EXPECT_FALSE(c.value());
        EXPECT_EQ(spy.count(), 3) << "the owner's own value is no user change";
        // A press dragged off the control before release does nothing.
        QTest::mousePress(c.widget, Qt::LeftButton, {}, QPoint(8, c.widget->height() / 2));
        QTest::mouseRelease(c.widget, Qt::LeftButton, {}, QPoint(-40, -40));
        EXPECT_FALSE(c.value());
        EXPECT_EQ(spy.count(), 3);
    }
}

TEST_F(KitControls, TabReachesEachControlInTurn)
{
    auto *toggle = add(new ElegantSwitch(false));
    auto *box = add(new ElegantCheckBox(QStringLiteral("Remember")));
    auto *slider = add(new ElegantSlider(1, 10, 5));
    auto *tabs = add(new ElegantTabStrip({ QStringLiteral("People"), QStringLiteral("Lists") }));
    auto *area = add(new TapArea);
    // An empty tap area has no content to give it height.
    area->setMinimumHeight(30);
    showWindow();
    toggle->setFocus(Qt::TabFocusReason);
    // Each key goes to whatever holds the focus, so one wrong stop also upsets the stops after it.
    // The list's type is spelled out because the pointers are of different classes.
    for (QWidget *next : std::initializer_list<QWidget *> { box, slider, tabs, area }) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->metaObject()->className();
    }
}

TEST_F(KitControls, SliderMovesByKeysAndPointerInWholeStepsWithinItsRange)
{
    auto *slider = add(new ElegantSlider(1, 10, 5));
    showWindow();
    QSignalSpy changed(slider, &ElegantSlider::valueChanged);
    QSignalSpy committed(slider, &ElegantSlider::valueCommitted);
    struct Step
    {
        Qt::Key key;
        int value;
    };
    // Every row goes on from the value the row before left, starting at 5. Up and Right raise the
    // value, Down and Left lower it, Home and End jump to the limits, and PageUp here takes 1 to
    // 2.
    const Step steps[] = {
        { Qt::Key_Right, 6 },
        { Qt::Key_Up, 7 },
        { Qt::Key_Left, 6 },
        { Qt::Key_End, 10 },
        { Qt::Key_Right, 10 }, // at the end: no change, no signal
        { Qt::Key_Home, 1 },
        { Qt::Key_Down, 1 },
        { Qt::Key_PageUp, 2 },
    };
    int expectedSignals = 0;
    int previous = slider->value();
    for (const Step &s : steps) {
        QTest::keyClick(slider, s.key);
        EXPECT_EQ(slider->value(), s.value) << QTest::toString(s.key);
        // A signal is expected only when the value differs from the one before. Two of the eight
        // keys change nothing, Right at 10 and Down at 1, so both counters end at 6. A key commits
        // its change at once, unlike a drag.
        if (s.value != previous)
            ++expectedSignals;
        previous = s.value;
        EXPECT_EQ(changed.count(), expectedSignals);
        EXPECT_EQ(committed.count(), expectedSignals);
    }

    // A press at the far right takes the maximum; a drag to the knob of 4
    // lands on 4 however far it passed; one commit on release.
    changed.clear();
    committed.clear();
    // The press moves the value from 1 or above straight to 10 and the drag from 10 to 4, which
    // makes two changes, while the commit waits for the release.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() - 1, slider->height() / 2));
    EXPECT_EQ(slider->value(), 10);
    // The event is built by hand to state that the left button is held during the move. It lands
    // two pixels beside the knob's place for 4 and must still snap to 4.
    QMouseEvent move(QEvent::MouseMove, slider->knobCentre(4) + QPointF(2, 0), slider->mapToGlobal(QPoint()),
        Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &move);
    EXPECT_EQ(slider->value(), 4);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, slider->knobCentre(4).toPoint());
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(committed.count(), 1);

    // The owner's value is clamped and snapped to the steps.
    slider->setStep(3);
    // With a step of 3 from 1 the allowed values are 1, 4, 7 and 10. 99 is cut to 10, which is on
    // the grid; 5 is one away from 4 and two away from 7, so it becomes 4.
    slider->setValue(99);
    EXPECT_EQ(slider->value(), 10);
    slider->setValue(5);
    EXPECT_EQ(slider->value(), 4) << "1 + 3k nearest to 5";
}

TEST_F(KitControls, TabStripReportsEachChangeOnce)
{
    auto *tabs
        = add(new ElegantTabStrip({ QStringLiteral("People"), QStringLiteral("Lists"), QStringLiteral("Blocked") }));
    showWindow();
    // From tab 0, the first click reports 2 and the next two nothing. Left reports 1, Home 0, Left
    // at the first tab nothing and End 2. Setting 0 from code reports 0, so this control, unlike
    // the switch, does announce its owner's changes; index 7 is ignored.
    QSignalSpy spy(tabs, &ElegantTabStrip::currentChanged);
    EXPECT_EQ(tabs->currentIndex(), 0);
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center());
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(2).center()); // already current
    QTest::mouseClick(tabs, Qt::LeftButton, {}, QPoint(tabs->width() - 2, 5)); // beside the tabs
    QTest::keyClick(tabs, Qt::Key_Left);
    QTest::keyClick(tabs, Qt::Key_Home);
    QTest::keyClick(tabs, Qt::Key_Left); // at the first tab
    QTest::keyClick(tabs, Qt::Key_End);
    tabs->setCurrentIndex(0);
    tabs->setCurrentIndex(7); // out of range
    QList<int> seen;
    for (const QList<QVariant> &args : spy)
        seen.append(args.at(0).toInt());
    EXPECT_EQ(seen, QList<int>({ 2, 1, 0, 2, 0 }));
    EXPECT_EQ(tabs->currentIndex(), 0);

    // Fewer labels keep the current tab in range and report the move.
    tabs->setCurrentIndex(2);
    // Drops the report of the move to tab 2, so that only the one caused by the new labels is
    // counted.
    spy.clear();
    // One label leaves 0 as the only valid index, so the current tab falls from 2 to 0.
    tabs->setLabels({ QStringLiteral("People") });
    EXPECT_EQ(tabs->currentIndex(), 0);
    EXPECT_EQ(spy.count(), 1);
}

TEST_F(KitControls, TapAreaActsOnLeftClickEnterAndSpaceOnly)
{
    int taps = 0;
    auto *area = add(new TapArea([&] { ++taps; }));
    area->setMinimumHeight(40);
    showWindow();
    QTest::mouseClick(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseClick(area, Qt::RightButton, {}, QPoint(10, 10));
    QTest::mouseClick(area, Qt::BackButton, {}, QPoint(10, 10));
    QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(-30, -30)); // released outside
    // Of the five mouse actions only the first counts: the right and back buttons are ignored, and
    // a press released outside is cancelled.
    EXPECT_EQ(taps, 1);
    area->setFocus(Qt::TabFocusReason);
    QTest::keyClick(area, Qt::Key_Return);
    QTest::keyClick(area, Qt::Key_Enter);
    QTest::keyClick(area, Qt::Key_Space);
    QTest::keyClick(area, Qt::Key_A);
    // Return, Enter and Space add three to the earlier one; the letter key adds nothing.
    EXPECT_EQ(taps, 4);
}

} // namespace
