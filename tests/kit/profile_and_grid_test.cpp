/*
 * Covers the icon grid and the profile card. The grid tests check column arithmetic, the choice of
 * icon and the place of the dot, partly on bare layout functions and partly on shown or grabbed
 * widgets. The card tests build VelmorinCardView from real buttons that count their presses, then
 * check which actions stay inline, which fold into the menu, and who receives a tap.
 */
#include "kit_test_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/icon_grid.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/velmorin_card.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TEST(IconGrid, TilesWrapInRowsOfTheColumnCount)
{
    QList<IconGridItem> items;
    for (int i = 0; i < 9; ++i)
        items.append({ QStringLiteral("calendar"), std::nullopt, QStringLiteral("Item %1").arg(i), [] {} });
    IconGrid grid(items);
    // The height depends on the width through the number of rows, so the grid is asked for it
    // before it is shown.
    grid.resize(400, grid.heightForWidth(400));
    grid.show();
    QCoreApplication::processEvents();
    ASSERT_EQ(grid.tiles().size(), 9);
    // Four columns with three gaps of 16: (400 - 48) / 4 = 88. Tile 3 therefore starts at 312 and
    // ends exactly at 400.
    EXPECT_EQ(grid.tiles().at(0)->width(), 88);
    EXPECT_EQ(grid.tiles().at(3)->x(), 3 * (88 + 16));
    EXPECT_EQ(grid.tiles().at(4)->y(), grid.tiles().at(0)->height() + 20) << "a second row of four";
    EXPECT_EQ(grid.tiles().at(8)->x(), 0) << "the last tile starts the third row at the left";
    EXPECT_GT(grid.tiles().at(8)->y(), grid.tiles().at(4)->y());

    EXPECT_DOUBLE_EQ(IconGridLayout::tileWidth(400, 0, 16), 400) << "no columns act as one";
    // Three gaps take 48 of the 20 px, which would leave -28 to share out; the result is held at
    // 0.
    EXPECT_DOUBLE_EQ(IconGridLayout::tileWidth(20, 4, 16), 0) << "narrower than the gaps: zero, never negative";
}

TEST(IconGrid, TheSvgWinsAndNamesStayInTheIconFolder)
{
    IconGridTile both({ QStringLiteral("calendar"), char32_t(0xE151), QStringLiteral("Calendar") }, {});
    IconGridTile glyph({ std::nullopt, char32_t(0xE151), QStringLiteral("Search") }, {});
    IconGridTile neither({ std::nullopt, std::nullopt, QStringLiteral("Label only") }, {});
    // A name with path separators yields no asset at all, so the tile falls back to no icon and
    // does not load a file from outside the folder.
    IconGridTile escape({ QStringLiteral("../../secret"), std::nullopt, QStringLiteral("x") }, {});
    EXPECT_EQ(both.iconKind(), QStringLiteral("svg"));
    EXPECT_EQ(glyph.iconKind(), QStringLiteral("glyph"));
    EXPECT_EQ(neither.iconKind(), QStringLiteral("none"));
    EXPECT_EQ(escape.iconKind(), QStringLiteral("none"));
    EXPECT_EQ(IconGridLayout::assetFor(QStringLiteral("flag-usa")), QStringLiteral("assets/icons/flag-usa.svg"));
    EXPECT_EQ(IconGridLayout::assetFor(QStringLiteral("a/b")), std::nullopt);
}

TEST(IconGrid, TheDotSitsOutsideTheIconAndIsNotClipped)
{
    IconGridTile tile({ std::nullopt, char32_t(0xE151), QStringLiteral("Requests"), [] {}, true }, {});
    tile.resize(88, IconGridTile::heightFor({}));
    const QRectF icon = tile.iconRect();
    const QRectF dot = tile.dotRect();
    EXPECT_DOUBLE_EQ(dot.top(), icon.top() - 4);
    EXPECT_DOUBLE_EQ(dot.right(), icon.right() + 4);
    // The dot reaches 4 px past the icon's top and right edges, so the tile has to leave that much
    // room around the icon or the dot would be cut off.
    EXPECT_TRUE(QRectF(tile.rect()).contains(dot));
    const QImage shot = tile.grab().toImage();
    // The dot's centre, above and right of the icon's corner, is orange.
    const QColor outside = shot.pixelColor(QPointF(icon.right() + 1, icon.top() - 1).toPoint());
    // Loose bounds, high red and low blue, accept a blended edge pixel but not a neutral light or
    // dark background.
    EXPECT_GT(outside.red(), 180);
    EXPECT_LT(outside.blue(), 120);
}

class ProfileCard : public KitTest
{
public:
    // The button keeps the pointer to the counter, so the counter has to outlive every press.
    static PrimaryButton *button(const QString &text, int *count)
    {
        return new PrimaryButton(text, [count] { ++*count; });
    }
};

TEST_F(ProfileCard, MoreThanThreeActionsFoldIntoAMenu)
{
    int a = 0, b = 0, c = 0, d = 0;
    auto *plain = new QLabel(QStringLiteral("not a button"));
    VelmorinCardView four({ .title = QStringLiteral("Northside Bikes"),
        .actions = { button("Edit", &a), button("Share", &b), button("Archive", &c), plain } });
    // Up to three actions stay in the row. With four, two stay and the other two go behind the
    // overflow button, so the row still holds three controls.
    EXPECT_EQ(four.inlineActions().size(), 2);
    EXPECT_NE(four.overflowButton(), nullptr);
    ASSERT_EQ(four.overflowActions().size(), 2);
    // The index counts within the folded actions: 0 is Archive, the third action of the card, and
    // 1 is the label.
    four.activateOverflow(0);
    EXPECT_EQ(c, 1) << "the menu entry presses its button";
    four.overflowActions().first()->setEnabled(false);
    four.activateOverflow(0);
    EXPECT_EQ(c, 1) << "a disabled folded action does nothing";
    four.activateOverflow(1); // a label: nothing happens
    EXPECT_EQ(a + b + d, 0);

    VelmorinCardView three({ .title = QStringLiteral("x"),
        .actions = { button("Edit", &a), button("Share", &b), button("Archive", &c) } });
    EXPECT_EQ(three.inlineActions().size(), 3);
    EXPECT_EQ(three.overflowButton(), nullptr);
}

TEST_F(ProfileCard, EmptyPartsLeaveNoSpace)
{
    VelmorinCardView bare({ .title = QStringLiteral("Title only"), .subtitle = QString(), .description = QString() });
    // Looked up by object name: an empty text must create no label, since even a blank one could
    // take up height and spacing.
    EXPECT_EQ(bare.findChild<ElegantLabel *>(QStringLiteral("profileCardSubtitle")), nullptr);
    EXPECT_EQ(bare.findChild<ElegantLabel *>(QStringLiteral("profileCardDescription")), nullptr);
    VelmorinCardView full({ .title = QStringLiteral("Title only"),
        .subtitle = QStringLiteral("@north"),
        .description = QStringLiteral("We fix bikes.") });
    EXPECT_GT(full.sizeHint().height(), bare.sizeHint().height());
    int taps = 0;
    VelmorinCardView withAction({ .title = QStringLiteral("Title only"), .actions = { button("Edit", &taps) } });
    // A lower bound, at least 46 px more than the bare card, as the exact button height may be
    // larger than 30.
    EXPECT_GE(withAction.sizeHint().height(), bare.sizeHint().height() + 16 + 30) << "actions add their 16 px and row";
}

TEST_F(ProfileCard, TapsOutsideTheActionsCallOnTap)
{
    int taps = 0;
    int edits = 0;
    auto *edit = button("Edit", &edits);
    VelmorinCardView card(
        { .avatar = nullptr, .title = QStringLiteral("Northside Bikes"), .actions = { edit }, .onTap = [&] {
             ++taps;
         } });
    card.resize(400, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(card.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&card, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(taps, 1);
    QTest::mouseClick(edit, Qt::LeftButton, {}, edit->rect().center());
    EXPECT_EQ(edits, 1);
    // Qt passes a mouse event that a child ignores on to its parent, so an unchanged count shows
    // that the button kept the click from the card.
    EXPECT_EQ(taps, 1) << "a tap on an action is the action's";

    VelmorinCardView inert({ .title = QStringLiteral("x") });
    EXPECT_EQ(inert.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ProfileCard, DeletedActionsDropOut)
{
    int n = 0;
    QList<QWidget *> actions;
    for (const char *label : { "A", "B", "C", "D" })
        actions.append(button(label, &n));
    VelmorinCardView card({ .title = QStringLiteral("x"), .actions = actions });
    // A and B are inline, C and D are folded. D is deleted from outside, and the card has to
    // notice by itself: only C is left, index 1 no longer names an action, and activating it
    // presses nothing.
    delete actions.at(3);
    EXPECT_EQ(card.overflowActions().size(), 1);
    card.activateOverflow(1); // gone: nothing
    EXPECT_EQ(n, 0);
}

} // namespace
