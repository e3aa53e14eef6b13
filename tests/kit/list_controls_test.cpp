/*
 * Checks the list toolbar, the segmented control, the search field and the flow layout mostly
 * through measured positions and sizes. The toolbar tests build a bar of a chosen width, let its
 * layout run and then measure the pixels between its parts, which is why showing the bar and
 * processing events come before any measurement. Other tests send clicks and keys and record what
 * the callbacks report. Animations are off in the fixture, so states can be read right after a
 * change.
 */
#include "kit_test_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/popup_layer.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

class ListControls : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
    }
    void TearDown() override { KitTest::TearDown(); }

    // Builds a filter or sort with two choices and a callback that does nothing, for tests that
    // care about layout and labels only. pill() turns the typed dropdown into the untyped form
    // that the toolbar's options take.
    static ListControlsPill pill(const QString &label)
    {
        return ListControlsDropdown<QString> { label, { { "a", "A" }, { "b", "B" } }, [](const QString &) {} }.pill();
    }
    // The toolbar as its own window of a width (below 840: no card).
    static std::unique_ptr<ElegantListControls> toolbar(ElegantListControlsOptions options, int width)
    {
        auto bar = std::make_unique<ElegantListControls>(std::move(options));
        bar->resize(width, 200);
        bar->show();
        QCoreApplication::processEvents();
        return bar;
    }
    // Measures from the right edge of one widget to the left edge of the other in window
    // coordinates, so the two may have different parents but must share a window. A left widget
    // ending at x = 100 and a right one starting at x = 112 give 12.
    static int gap(QWidget *left, QWidget *right)
    {
        return right->mapTo(right->window(), QPoint(0, 0)).x()
            - left->mapTo(left->window(), QPoint(left->width(), 0)).x();
    }
};

TEST_F(ListControls, WideFromSixHundredFortyPixels)
{
    // The two widths on either side of the limit: 639 is still narrow, 640 is already wide.
    for (const auto &[width, wide] : { std::pair { 639, false }, std::pair { 640, true } }) {
        auto bar = toolbar({ .search = new PageSearchField("Search"), .filters = { pill("Status") } }, width);
        EXPECT_EQ(bar->isWide(), wide) << width;
        EXPECT_FALSE(bar->isCarded()) << "no card below the expanded layout";
    }
}

TEST_F(ListControls, WideRowGaps)
{
    auto *search = new PageSearchField("Search");
    auto *primary = new PrimaryButton("New");
    auto bar
        = toolbar({ .search = search, .filters = { pill("Status"), pill("Owner") }, .primaryAction = primary }, 800);
    ASSERT_TRUE(bar->isWide());
    const auto pills = bar->filterPills();
    EXPECT_EQ(gap(search, pills.at(0)), 12);
    EXPECT_EQ(gap(pills.at(0), pills.at(1)), 8);
    EXPECT_EQ(gap(pills.at(1), primary), 12);
    // The button's right edge is at the bar's full width, so no free space is left over at the end
    // of the row.
    EXPECT_EQ(primary->mapTo(bar.get(), QPoint(primary->width(), 0)).x(), 800) << "the search box takes the free width";

    auto *lone = new PrimaryButton("New");
    auto sortOnly = toolbar({ .sort = pill("Newest"), .primaryAction = lone }, 800);
    EXPECT_EQ(sortOnly->sortPill()->mapTo(sortOnly.get(), QPoint(0, 0)).x(), 0) << "no gap before a lone sort";
    EXPECT_EQ(gap(sortOnly->sortPill(), lone), 12);
}

TEST_F(ListControls, NarrowRunSpacing)
{
    auto *first = new QPushButton("One");
    auto *second = new QPushButton("Two");
    auto bar = toolbar({ .filters = { pill("Status"), pill("Owner") }, .actions = { first, second } }, 600);
    ASSERT_FALSE(bar->isWide());
    const auto pills = bar->filterPills();
    // A horizontal gap means something only between widgets on the same line, so this has to hold
    // before the gap is measured.
    ASSERT_EQ(pills.at(0)->y(), pills.at(1)->y());
    // With 8 between neighbouring items, a spacer of 8 that is itself an item makes 8 + 8 + 8 =
    // 24.
    EXPECT_EQ(gap(pills.at(0), pills.at(1)), 24) << "the gap between pills counts as an item";
    // Pill and button widths depend on the font, so the actions may wrap to the next line. The gap
    // to the last pill is checked only when they did not.
    if (first->y() == pills.at(1)->y()) {
        EXPECT_EQ(gap(pills.at(1), first), 8);
    }
    EXPECT_EQ(gap(first, second), 24);
}

TEST_F(ListControls, EmptyToolbar)
{
    auto narrow = toolbar({}, 600);
    EXPECT_EQ(narrow->sizeHint().height(), 0) << "nothing at all: a zero-size box";
    // A window at least 840 wide is the expanded layout: the card stays.
    QWidget window;
    window.resize(1000, 400);
    // Here the bar is a child of a wide window, unlike the bars from toolbar(), which are windows
    // themselves.
    auto *bar = new ElegantListControls({}, &window);
    bar->setGeometry(0, 0, 1000, 200);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(bar->isCarded());
}

TEST_F(ListControls, PillMenusOpenAtTheirWidths)
{
    // Declared before the window, so it outlives the bar whose callback writes to it by reference.
    QStringList picked;
    QWidget window;
    window.resize(800, 600);
    ModalHost::instance().setWindow(&window);
    auto *bar = new ElegantListControls(
        { .filters = { ListControlsDropdown<QString> { "Status", { { "open", "Open" }, { "done", "Done" } },
              [&](const QString &v) {
                  picked.append(v);
              } }.pill() },
            .sort = pill("Newest") },
        &window);
    bar->setGeometry(0, 0, 800, 100);
    window.show();
    QCoreApplication::processEvents();
    struct Case
    {
        ElegantDropdownButton *pill;
        int width;
    };
    // The filter's menu is 240 wide and the sort's 220. The width also tells the loop which menu
    // it has open, as only the filter's callback records a choice.
    for (const Case &c : { Case { bar->filterPills().at(0), 240 }, Case { bar->sortPill(), 220 } }) {
        QTest::mouseClick(c.pill, Qt::LeftButton);
        ElegantPopupHandle menu = bar->lastMenu();
        ASSERT_FALSE(menu.isDismissed());
        auto *box = menu.layer()->findChild<ElegantPopupMenu *>();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->boxRect().width(), c.width);
        if (c.width == 240) {
            // Row 1 is the second choice. Its value "done" is reported, not its label "Done".
            QTest::mouseClick(box, Qt::LeftButton, {}, box->rowRect(1).center());
            EXPECT_EQ(picked, QStringList { "done" });
        }
        // Closes the menu before the next pill is clicked, so that lastMenu() and the click are
        // not affected by one still open.
        menu.dismiss();
    }
}

TEST_F(ListControls, ANewFilterCountRebuildsThePills)
{
    auto bar = toolbar({ .filters = { pill("Status"), pill("Owner") } }, 800);
    // Keeps the pointers, so the comparison below shows that the very same widgets were reused
    // with new labels, not replaced by equal ones.
    const auto before = bar->filterPills();
    bar->setFilters({ pill("State"), pill("Team") });
    EXPECT_EQ(bar->filterPills(), before) << "the same count keeps the pills";
    EXPECT_EQ(bar->filterPills().at(0)->label(), "State");
    bar->setFilters({ pill("State") });
    ASSERT_EQ(bar->filterPills().size(), 1);
}

TEST_F(ListControls, SegmentedControl)
{
    const QList<ElegantSegmentedOption<int>> options { { 1, "1x size" }, { 2, "2x size" }, { 3, "3x size" } };
    QList<int> changes;
    // The value 9 matches none of the options 1, 2 and 3, which tests the fallback to the first
    // segment.
    ElegantSegmentedControl<int> control(options, 9, [&](const int &v) { changes.append(v); });
    control.show();
    const QFontMetricsF metrics(TextStyle { 14, 600, 0.2, 1.4, {} }.font());
    const qreal widest = std::max({ metrics.horizontalAdvance("1x size"), metrics.horizontalAdvance("2x size"),
        metrics.horizontalAdvance("3x size") });
    // Every segment is as wide as the widest label, rounded up, plus 40. A widest label of 51.3
    // would give 52 + 40 = 92.
    EXPECT_EQ(control.segmentWidth(), std::ceil(widest) + 40);
    EXPECT_EQ(control.selectedIndex(), 0) << "no match selects the first";
    EXPECT_EQ(control.segmentRect(2).width(), control.segmentRect(0).width());

    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(0).center().toPoint());
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center().toPoint());
    EXPECT_EQ(changes, (QList<int> { 1, 3 })) << "a tap on the selected segment reports it too";
    // setSelected takes an option's value while the thumb position is an index: value 3 is the
    // third option, at index 2.
    control.setSelected(3);
    EXPECT_EQ(control.thumbPosition(), 2);

    ElegantSegmentedControl<int> none({}, 0, {});
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
}

TEST_F(ListControls, SearchFieldClearsThenReports)
{
    PageSearchField field("Search");
    // A start value that clearing cannot produce, so a callback that never ran is told apart from
    // one that saw an empty text.
    QString atClear = "unset";
    field.setOnClear([&] { atClear = field.text(); });
    field.show();
    EXPECT_FALSE(field.clearButton()->isVisible());
    QTest::keyClicks(field.lineEdit(), "a");
    EXPECT_TRUE(field.clearButton()->isVisible());
    QTest::mouseClick(field.clearButton(), Qt::LeftButton);
    EXPECT_EQ(atClear, "") << "onClear runs after the text is empty";
    EXPECT_FALSE(field.clearButton()->isVisible());
}

TEST_F(ListControls, SearchFieldFillAndFocusOutline)
{
    PageSearchField field("Search");
    field.resize(300, 44);
    field.show();
    // Inside the box left of the glyph, and on its top edge.
    const QPoint inside(6, 22);
    const QPoint edge(150, 0);
    struct Case
    {
        const char *what;
        std::function<QColor()> fill;
        bool focused;
        QColor expectedFill;
        QColor expectedEdge;
    };
    // The order matters. The focused case comes last because nothing takes the focus away again,
    // and its null fill also undoes the own fill of the case before it.
    const Case cases[] = {
        { "default", nullptr, false, AppTheme::bgCard(), AppTheme::bdrLight() },
        { "own fill", &AppTheme::bgSecondary, false, AppTheme::bgSecondary(), AppTheme::bdrLight() },
        { "focused", nullptr, true, AppTheme::bgCard(), QColor::fromRgba(0xFF3D4A94) },
    };
    // Allows each channel to be off by up to 6, so a red of 61 accepts 55 to 67.
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6
            && std::abs(a.blue() - b.blue()) <= 6;
    };
    for (const Case &c : cases) {
        field.setFillColor(c.fill);
        if (c.focused) {
            // A widget has the focus only inside the active window, so the field is activated
            // before its line edit asks for it.
            QApplication::setActiveWindow(&field);
            field.lineEdit()->setFocus();
            QCoreApplication::processEvents();
            ASSERT_TRUE(field.lineEdit()->hasFocus());
        }
        const QImage image = field.grab().toImage();
        EXPECT_TRUE(near(image.pixelColor(inside), c.expectedFill))
            << c.what << " fill " << qPrintable(image.pixelColor(inside).name());
        EXPECT_TRUE(near(image.pixelColor(edge), c.expectedEdge))
            << c.what << " edge " << qPrintable(image.pixelColor(edge).name());
    }
}

TEST(FlowLayoutTest, WrapsAndCentresEachLine)
{
    QWidget host;
    auto *flow = new FlowLayout(&host, 8, 8);
    QList<QWidget *> items;
    for (const QSize size : { QSize(100, 20), QSize(100, 40), QSize(100, 30), QSize(250, 10) }) {
        auto *w = new QWidget(&host);
        w->setFixedSize(size);
        flow->addWidget(w);
        items.append(w);
    }
    flow->setGeometry(QRect(0, 0, 320, 0));
    // Line 1 holds three items (316 px), 40 high; line 2 starts 8 lower.
    const QList<QPoint> expected { { 0, 10 }, { 108, 0 }, { 216, 5 }, { 0, 48 } };
    for (int i = 0; i < items.size(); ++i)
        EXPECT_EQ(items.at(i)->pos(), expected.at(i)) << i;
    // Two lines: 40 + 8 + 10 = 58. At a width of 1000 all four items fit in 574, so only the
    // tallest counts, which gives 40.
    EXPECT_EQ(flow->heightForWidth(320), 58);
    EXPECT_EQ(flow->heightForWidth(1000), 40);
}

} // namespace
