/*
 * Exercises the anchored and at-the-pointer menus, from pure placement arithmetic to real clicks
 * and keys sent to a shown window. The placement tests feed rectangles to PopupPlacement and need
 * no widgets. The others share one window with an anchor button and a text field, open a menu
 * through a callback or a coroutine, find it again with openMenu and act on it with tapRow or a
 * key. A handle reports dismissal at once, while the menu widget is looked for again after events
 * have run.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/owned_popup.h"
#include "theme/ui/popup_layer.h"
#include "theme/ui/popup_placement.h"
#include "utils/detached_task.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <memory>

namespace {

class PopupMenus : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        // Turned off before a menu opens, so that geometry and visibility can be read right after
        // a show or a dismiss and not halfway through a transition.
        KitMotion::setAnimationsEnabled(false);
        window.resize(1000, 700);
        anchor = new QPushButton(QStringLiteral("Menu"), &window);
        anchor->setGeometry(100, 100, 80, 32);
        field = new QLineEdit(&window);
        field->setGeometry(300, 100, 200, 30);
        window.show();
        ModalHost::instance().setWindow(&window);
        QCoreApplication::processEvents();
    }
    void TearDown() override { KitTest::TearDown(); }

    // Searches the window's children and skips hidden menus, so a dismissed menu that is still a
    // child does not count as open. Null means no menu is showing in this window; menus of other
    // windows are not found.
    ElegantPopupMenu *openMenu() const
    {
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }
    // Clicks the centre of the row in the menu's own coordinates. The row has to be inside the
    // visible part of the list first, which matters for a scrolled menu.
    static void tapRow(ElegantPopupMenu *menu, int row)
    {
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->rowRect(row).center());
    }

    // Row 1 is disabled and row 3 starts out selected; the tests below rely on these positions.
    // Values and labels differ ("d" against "Delta"), so a pick that reported the label would be
    // noticed.
    QList<ElegantPopupItem<QString>> items() const
    {
        return {
            { "a", "Alpha", char32_t(0xE151) },
            { "b", "Beta", std::nullopt, std::nullopt, false },
            { "c", "Gamma", std::nullopt, std::nullopt, true, true },
            { "d", "Delta", std::nullopt, std::nullopt, true, false, true },
        };
    }

    QWidget window;
    QPushButton *anchor = nullptr;
    QLineEdit *field = nullptr;
};

TEST(PopupPlacement, LeftKeepsTheMarginAndTriesTheOtherEdgeFirst)
{
    struct Case
    {
        const char *what;
        qreal overlay;
        QRectF anchor;
        PopupAlign align;
        qreal left;
    };
    // The menu is 240 wide and keeps 8 px from the edges. At 900 a start-aligned menu would reach
    // 1140 of 1000, so it takes the end edge: 940 - 240 = 700. With an overlay of 300 neither edge
    // works (100 + 240 = 340, 150 - 240 = -90), so it is clamped to 300 - 240 - 8 = 52. With 200
    // the clamp itself would give -48, and the left margin wins.
    const Case cases[] = {
        { "start overflows, end fits", 1000, QRectF(900, 0, 40, 30), PopupAlign::start, 700 },
        { "end under the margin, start fits", 1000, QRectF(20, 0, 40, 30), PopupAlign::end, 20 },
        { "neither fits: clamped", 300, QRectF(100, 0, 50, 30), PopupAlign::start, 52 },
        { "narrower than the menu: pinned at the margin", 200, QRectF(100, 0, 50, 30), PopupAlign::start, 8 },
        { "start fits", 1000, QRectF(100, 0, 40, 30), PopupAlign::start, 100 },
        { "end fits", 1000, QRectF(400, 0, 40, 30), PopupAlign::end, 200 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(PopupPlacement::anchoredLeft(c.anchor, c.overlay, 240, c.align), c.left) << c.what;
}

TEST(PopupPlacement, TopOpensDownUnlessOnlyAboveHasRoom)
{
    struct Case
    {
        const char *what;
        QRectF anchor;
        qreal overlay;
        int rows;
        qreal top;
    };
    // There is a 4 px gap to the anchor on either side. In the first case 200 px remain under the
    // anchor's bottom at 532, too few for 256, and 500 lie above, so the top is 500 - 4 - 256 =
    // 240. In the second neither side holds 256 and the 200 below beat the 150 above: 182 + 4 =
    // 186. In the fourth, going up would give 100 - 260 = -160, which the margin raises to 8.
    const Case cases[] = {
        // Five rows are estimated at 256 px.
        { "little room below, more above: up", QRectF(0, 500, 40, 32), 732, 5, 500 - 260 },
        { "as much room below as above: down", QRectF(0, 150, 40, 32), 382, 5, 186 },
        { "room below: down", QRectF(0, 100, 40, 32), 700, 5, 136 },
        { "up but not past the margin", QRectF(0, 100, 40, 32), 150, 5, 8 },
        { "header only: estimated 16", QRectF(0, 670, 40, 20), 700, 0, 670 - 20 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(
            PopupPlacement::anchoredTop(c.anchor, c.overlay, ElegantPopupMenu::estimatedHeight(c.rows)), c.top)
            << c.what;
    // This is an estimate used for placing, not the drawn height: a menu without rows measures 12
    // in HeaderWithoutRowsIsJustTheHeader.
    EXPECT_DOUBLE_EQ(ElegantPopupMenu::estimatedHeight(0), 16);
}

TEST_F(PopupMenus, APickReportsTheValueAndClosesWithoutTakingFocus)
{
    field->setFocus();
    QCoreApplication::processEvents();
    QStringList picked;
    ElegantPopupHandle handle = showElegantPopup<QString>(anchor, items(), [&](const QString &v) { picked.append(v); });
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(handle.isDismissed());
    EXPECT_TRUE(field->hasFocus()) << "the menu leaves the caret where it was";
    EXPECT_EQ(ModalPresence::instance().count(), 0);
    // Under the anchor, 4 px below it, left edges lined up.
    EXPECT_EQ(menu->mapTo(&window, menu->boxRect().topLeft()), QPoint(100, 136));

    // The tap on the disabled row must also leave the menu open, since the hover checks and the
    // second tap use the same menu.
    tapRow(menu, 1);
    EXPECT_TRUE(picked.isEmpty()) << "a disabled row takes no taps";
    QTest::mouseMove(menu, menu->rowRect(1).center());
    EXPECT_EQ(menu->hoveredRow(), -1) << "and shows no hover";
    QTest::mouseMove(menu, menu->rowRect(3).center());
    EXPECT_EQ(menu->hoveredRow(), 3);

    tapRow(menu, 3);
    EXPECT_EQ(picked, QStringList { "d" });
    // The handle is already dismissed when the tap returns; events run before the search for a
    // visible menu.
    EXPECT_TRUE(handle.isDismissed());
    QCoreApplication::processEvents();
    EXPECT_EQ(openMenu(), nullptr);
}

TEST_F(PopupMenus, ClosingRules)
{
    struct Case
    {
        const char *what;
        bool dismissOnSelect;
        bool multiSelect;
        std::function<void(PopupMenus &, ElegantPopupHandle &, ElegantPopupMenu *)> act;
        bool open;
    };
    // Each case opens a fresh menu, performs one act and states whether the menu is still open.
    // The multi-select case keeps dismissOnSelect true on purpose: multiSelect overrides it.
    const Case cases[] = {
        { "dismissOnSelect false stays open", false, false,
            [](PopupMenus &, ElegantPopupHandle &, ElegantPopupMenu *m) { tapRow(m, 0); }, true },
        { "multi-select stays open", true, true,
            [](PopupMenus &, ElegantPopupHandle &, ElegantPopupMenu *m) { tapRow(m, 0); }, true },
        { "a press outside closes", true, false,
            [](PopupMenus &t, ElegantPopupHandle &, ElegantPopupMenu *) {
                // The menu's parent widget receives presses beside the menu. The point (900, 600)
                // is well clear of a menu that starts at (100, 136).
                QTest::mouseClick(t.openMenu()->parentWidget(), Qt::LeftButton, {}, QPoint(900, 600));
            },
            false },
        { "the handle closes", true, false,
            [](PopupMenus &, ElegantPopupHandle &h, ElegantPopupMenu *) {
                // Dismissing twice must be harmless, as a handle can outlive its menu.
                h.dismiss();
                h.dismiss();
            },
            false },
        { "hiding the anchor closes", true, false,
            [](PopupMenus &t, ElegantPopupHandle &, ElegantPopupMenu *) { t.anchor->hide(); }, false },
        { "hiding another widget of the window leaves it open", true, false,
            [](PopupMenus &t, ElegantPopupHandle &, ElegantPopupMenu *) { t.field->hide(); }, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Two of the acts hide these widgets, and a hidden anchor opens no menu, so both are shown
        // again before each case.
        anchor->show();
        field->show();
        int calls = 0;
        ElegantPopupHandle handle = showElegantPopup<QString>(anchor, items(), [&](const QString &) { ++calls; },
            { .dismissOnSelect = c.dismissOnSelect, .multiSelect = c.multiSelect });
        ElegantPopupMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        c.act(*this, handle, menu);
        QCoreApplication::processEvents();
        EXPECT_EQ(openMenu() != nullptr, c.open);
        // The handle and the widget have to agree: an open menu with a dismissed handle, or the
        // reverse, fails here.
        EXPECT_EQ(handle.isDismissed(), !c.open);
        handle.dismiss();
        QCoreApplication::processEvents();
    }
}

TEST_F(PopupMenus, MultiSelectTogglesEqualValuesTogether)
{
    // Rows 0 and 2 both carry the value 1 and only row 0 is given as selected. Selection is kept
    // by value, so row 2 shows as selected too.
    QList<ElegantPopupItem<int>> rows { { 1, "One", {}, {}, true, false, true }, { 2, "Two" }, { 1, "One again" } };
    QList<int> reported;
    ElegantPopupHandle handle
        = showElegantPopup<int>(anchor, rows, [&](const int &v) { reported.append(v); }, { .multiSelect = true });
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(menu->isRowSelected(0));
    EXPECT_TRUE(menu->isRowSelected(2)) << "the same value is checked wherever it stands";
    tapRow(menu, 2);
    EXPECT_FALSE(menu->isRowSelected(0));
    tapRow(menu, 1);
    EXPECT_TRUE(menu->isRowSelected(1));
    // The callback gets the toggled value and not its new state: 1 was switched off and 2 was
    // switched on, yet both are reported the same way, in tap order.
    EXPECT_EQ(reported, (QList<int> { 1, 2 }));
    handle.dismiss();
}

TEST_F(PopupMenus, ALongListScrollsInsteadOfRunningOffTheWindow)
{
    QList<ElegantPopupItem<int>> rows;
    for (int i = 0; i < 30; ++i)
        rows.append({ i, QStringLiteral("Row %1").arg(i) });
    int picked = -1;
    ElegantPopupHandle handle = showElegantPopup<int>(anchor, rows, [&](const int &v) { picked = v; });
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // The box must end 8 px or more above the bottom of the 700 px window, so the menu is cut to
    // the room it has and the last row starts outside the rows' viewport.
    EXPECT_LE(menu->mapTo(&window, menu->boxRect().bottomLeft()).y(), 700 - 8);
    EXPECT_FALSE(menu->rowsViewport().contains(menu->rowRect(29)));
    // Each event is one wheel notch downwards. Forty are sent for thirty rows, so the surplus also
    // checks that scrolling stops at the end of the list and does not run past it.
    for (int i = 0; i < 40; ++i) {
        QWheelEvent wheel(menu->rowsViewport().center(), menu->mapToGlobal(menu->rowsViewport().center()), {},
            { 0, -120 }, Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(menu, &wheel);
    }
    // An assertion that ends the test, because tapRow would otherwise click a point outside the
    // visible rows. The rectangle of row 29 has to follow the scroll offset for this to hold.
    ASSERT_TRUE(menu->rowsViewport().contains(menu->rowRect(29)));
    tapRow(menu, 29);
    EXPECT_EQ(picked, 29);
    EXPECT_TRUE(handle.isDismissed());
}

TEST_F(PopupMenus, NothingToAnchorToShowsNothing)
{
    auto *hidden = new QPushButton(&window);
    hidden->hide();
    auto *empty = new QPushButton(&window);
    empty->setGeometry(0, 0, 0, 0);
    empty->show();
    // Three targets that give no usable anchor: a hidden one, a shown one of zero size and null.
    // Each yields a handle that is dismissed from the start and can still be dismissed again, so
    // callers need no check of their own.
    for (QWidget *target :
        { static_cast<QWidget *>(hidden), static_cast<QWidget *>(empty), static_cast<QWidget *>(nullptr) }) {
        ElegantPopupHandle handle = showElegantPopup<QString>(target, items(), [](const QString &) {});
        EXPECT_TRUE(handle.isDismissed());
        EXPECT_EQ(openMenu(), nullptr);
        handle.dismiss();
    }
}

TEST_F(PopupMenus, HeaderWithoutRowsIsJustTheHeader)
{
    auto *header = new QWidget;
    header->setFixedHeight(40);
    ElegantPopupHandle handle
        = showElegantPopup<QString>(anchor, {}, [](const QString &) {}, { .header = header, .menuWidth = 200 });
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->boxRect().size(), QSize(200, 6 + 40 + 6)) << "no divider under a header without rows";
    handle.dismiss();
    ElegantPopupHandle bare = showElegantPopup<QString>(anchor, {}, [](const QString &) {});
    ASSERT_NE(openMenu(), nullptr);
    // Only the 6 px padding at the top and bottom is left. Such an empty menu still opens and
    // still closes on a press outside.
    EXPECT_EQ(openMenu()->boxRect().height(), 12);
    QTest::mouseClick(openMenu()->parentWidget(), Qt::LeftButton, {}, QPoint(900, 600));
    EXPECT_TRUE(bare.isDismissed());
}

TEST(PopupPlacement, AtThePointerClampsInsideTheWindow)
{
    struct Case
    {
        QPoint at;
        QSize window;
        int rows;
        QPoint topLeft;
    };
    // The menu is 180 wide and 40 px per row plus 12 high, kept 8 px inside the window. At x 1150
    // it would end at 1330, so it moves to 1200 - 8 - 180 = 1012; at y 780 a 52 px menu moves to
    // 800 - 8 - 52 = 740. A window smaller than the menu pins it to the top left margin, so (100,
    // 100) becomes (8, 8).
    const Case cases[] = {
        { { 1150, 100 }, { 1200, 800 }, 1, { 1012, 100 } },
        { { 300, 780 }, { 1200, 800 }, 1, { 300, 740 } },
        { { 2, 3 }, { 1200, 800 }, 1, { 8, 8 } },
        { { 100, 100 }, { 150, 40 }, 3, { 8, 8 } },
        { { 100, 100 }, { 1200, 800 }, 0, { 100, 100 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(PopupPlacement::atPointer(c.at, c.window, QSize(180, 40 * c.rows + 12)), c.topLeft);
}

TEST_F(PopupMenus, ChooseAnswersTheRowOnceOrNothingWhenDismissed)
{
    enum class Close { TapRow, TapDisabled, PressOutside, Escape, HideAnchor };
    struct Case
    {
        const char *what;
        bool atPointer;
        Close close;
        std::optional<QString> result;
    };
    const Case cases[] = {
        { "anchored, a row", false, Close::TapRow, "c" },
        { "anchored, a disabled row, then outside", false, Close::TapDisabled, std::nullopt },
        { "anchored, outside", false, Close::PressOutside, std::nullopt },
        { "anchored, Escape", false, Close::Escape, std::nullopt },
        { "anchored, anchor hidden", false, Close::HideAnchor, std::nullopt },
        { "at the pointer, a row", true, Close::TapRow, "c" },
        { "at the pointer, Escape", true, Close::Escape, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        anchor->show();
        // A dismissed menu gives nullopt, which is also what answer starts with. The counter is
        // what proves that the coroutine resumed.
        int answers = 0;
        std::optional<QString> answer;
        // The coroutine reads its captures through this lambda object, so the lambda is a named
        // local that lives until the wait below is over. A temporary would be gone while the menu
        // is still open.
        auto run = [&]() -> QCoro::Task<void> {
            if (c.atPointer)
                answer = co_await chooseElegantPopupAt(&window, window.mapToGlobal(QPoint(990, 100)), items());
            else
                answer = co_await chooseElegantPopup(anchor, items());
            ++answers;
        };
        // A QCoro task starts running when it is called and stops at the first wait, so the menu
        // is already open when this returns.
        detachTask(run(), &window, "the menu held open");
        ElegantPopupMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(ModalPresence::instance().count(), 0) << "a menu is no modal";
        if (c.atPointer) {
            // Moved in from the right edge by the menu's width.
            EXPECT_EQ(menu->mapTo(&window, menu->boxRect().topLeft()).x(), 1000 - 240 - 8);
        }
        switch (c.close) {
        case Close::TapRow:
            tapRow(menu, 2);
            tapRow(menu, 0); // the menu is already gone: no second answer
            break;
        case Close::TapDisabled:
            tapRow(menu, 1);
            // The coroutine must still be waiting here; the press outside is then what ends it,
            // with no value.
            ASSERT_EQ(answers, 0) << "a disabled row answers nothing";
            QTest::mouseClick(menu->parentWidget(), Qt::LeftButton, {}, QPoint(600, 600));
            break;
        case Close::PressOutside:
            QTest::mouseClick(menu->parentWidget(), Qt::LeftButton, {}, QPoint(600, 600));
            break;
        case Close::Escape:
            // The key goes to the text field and not to the menu, so the menu has to catch Escape
            // without holding the focus.
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case Close::HideAnchor:
            anchor->hide();
            break;
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return answers == 1; }));
        EXPECT_EQ(answer, c.result);
        EXPECT_EQ(openMenu(), nullptr);
        // Gives a late second answer the chance to arrive before the count is checked again.
        QCoreApplication::processEvents();
        EXPECT_EQ(answers, 1);
    }
}

TEST_F(PopupMenus, ArrowsAndEnterPickARowWhileThePageKeepsTheFocus)
{
    field->setFocus();
    QSignalSpy returns(field, &QLineEdit::returnPressed);
    // The outer optional says whether the coroutine has finished, the inner one whether a row was
    // picked. A single optional could not tell a waiting menu from a dismissed one.
    std::optional<std::optional<QString>> answer;
    auto run = [&]() -> QCoro::Task<void> { answer = co_await chooseElegantPopup(anchor, items()); };
    detachTask(run(), &window, "the menu held open");
    ElegantPopupMenu *menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // Nothing highlighted yet: Enter is still the field's.
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(returns.count(), 1);
    EXPECT_FALSE(answer.has_value());
    struct Step
    {
        Qt::Key key;
        int highlighted;
    };
    // The rows that can be reached are 0, 2 and 3. The first Down lands on row 0 although row 3
    // starts selected, so the highlight does not begin at the selection. Up from row 0 wraps to
    // row 3, which Enter then picks.
    const Step steps[] = {
        { Qt::Key_Down, 0 }, { Qt::Key_Down, 2 }, // past the disabled row
        { Qt::Key_Up, 0 }, { Qt::Key_Up, 3 }, // round to the last
    };
    for (const Step &step : steps) {
        QTest::keyClick(field, step.key);
        EXPECT_EQ(menu->hoveredRow(), step.highlighted) << QTest::toString(step.key);
    }
    EXPECT_EQ(QApplication::focusWidget(), field);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(testsupport::waitUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, QStringLiteral("d"));
    // Still the one signal from the Enter sent before anything was highlighted.
    EXPECT_EQ(returns.count(), 1) << "the Enter that picked went to the menu only";
}

TEST_F(PopupMenus, ChooseWakesWhenTheWindowGoesAway)
{
    // A second top-level window, so that it can be deleted with its menu open while the fixture's
    // window, which the task is tied to, lives on.
    auto *other = new QWidget;
    other->resize(400, 300);
    other->show();
    QCoreApplication::processEvents();
    bool woke = false;
    // Starts with a value, so that the nullopt at the end can only come from the resumed
    // coroutine.
    std::optional<QString> answer = QStringLiteral("unset");
    auto run = [&]() -> QCoro::Task<void> {
        answer = co_await chooseElegantPopupAt(other, other->mapToGlobal(QPoint(20, 20)), items());
        woke = true;
    };
    detachTask(run(), &window, "the menu held open");
    ASSERT_FALSE(woke);
    delete other;
    ASSERT_TRUE(testsupport::waitUntil([&] { return woke; }));
    EXPECT_EQ(answer, std::nullopt);
}

TEST_F(PopupMenus, AnOwnedMenusPickReachesOnlyAStandingOwner)
{
    // The owner is no ancestor of the anchor: its going does not close the
    // menu, so the pick itself must find it gone.
    for (const bool ownerGoes : { false, true }) {
        SCOPED_TRACE(ownerGoes ? "owner gone" : "owner standing");
        // Only the lifetime of this object matters. In the second round it is destroyed between
        // opening and tapping; the menu is still there to be tapped, but the callback must not
        // run.
        auto owner = std::make_unique<QObject>();
        QStringList picked;
        showOwnedPopup<QString>(owner.get(), anchor, items(), [&](const QString &v) { picked.append(v); });
        ElegantPopupMenu *menu = openMenu();
        ASSERT_NE(menu, nullptr);
        if (ownerGoes)
            owner.reset();
        tapRow(menu, 3);
        EXPECT_EQ(picked, ownerGoes ? QStringList() : QStringList { "d" });
        QCoreApplication::processEvents();
    }
}

} // namespace
