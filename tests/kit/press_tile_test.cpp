/*
 * Runs the same press, key and focus checks over three kinds of tile that share PressTile as their
 * base. tileKinds lists a factory for each kind, and place puts one tile in a shown window with a
 * tap counter, or without an action. The tests then drive it through the PressTile interface
 * alone, so a new kind is covered by adding it to the list.
 */
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/icon_grid.h"
#include "theme/ui/media/media_tile.h"

#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

using MakeTile = std::function<PressTile *(std::function<void()>, QWidget *)>;

struct TileKind
{
    const char *name;
    MakeTile make;
};

// Built once on first use and returned by reference. Each factory passes the callback on as it
// gets it, and an empty one makes a tile without an action.
const QList<TileKind> &tileKinds()
{
    static const QList<TileKind> kinds = {
        { "list row",
            [](std::function<void()> onTap, QWidget *parent) {
                ElegantListRow row;
                row.title = QStringLiteral("Billing");
                row.onTap = std::move(onTap);
                return new ElegantListRowTile(std::move(row), parent);
            } },
        { "icon grid tile",
            [](std::function<void()> onTap, QWidget *parent) {
                return new IconGridTile(
                    { std::nullopt, char32_t(0xE151), QStringLiteral("Calendar"), std::move(onTap) }, {}, parent);
            } },
        { "media tile",
            [](std::function<void()> onTap, QWidget *parent) {
                return new MediaTile({ MediaAssetType::image, QString() }, { 96, 86 }, std::move(onTap), parent);
            } },
    };
    return kinds;
}

// The window is the tile's parent and deletes it, so the tile pointer is valid only as long as
// this object lives.
struct Placed
{
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    PressTile *tile = nullptr;
    int taps = 0;
};

std::unique_ptr<Placed> place(const TileKind &kind, bool tappable)
{
    auto placed = std::make_unique<Placed>();
    std::function<void()> onTap;
    if (tappable)
        onTap = [p = placed.get()] { ++p->taps; };
    placed->tile = kind.make(std::move(onTap), placed->window.get());
    placed->tile->resize(120, 90);
    placed->window->resize(200, 200);
    placed->window->show();
    return placed;
}

TEST(PressTile, EveryTileTapsOnAClickReleasedInsideOrAnActivationKey)
{
    for (const auto &kind : tileKinds()) {
        auto placed = place(kind, true);
        PressTile *tile = placed->tile;
        const QPoint centre = tile->rect().center();
        EXPECT_EQ(tile->focusPolicy(), Qt::StrongFocus) << kind.name;
        EXPECT_EQ(tile->cursor().shape(), Qt::PointingHandCursor) << kind.name;

        QTest::mouseClick(tile, Qt::LeftButton, {}, centre);
        EXPECT_EQ(placed->taps, 1) << kind.name << ": a click taps";

        QTest::mousePress(tile, Qt::LeftButton, {}, centre);
        EXPECT_TRUE(tile->isPressed()) << kind.name << ": the press shows";
        // The release lands 10 px beyond the right edge. It has to clear the pressed state even
        // though it does not count as a tap.
        QTest::mouseRelease(tile, Qt::LeftButton, {}, QPoint(tile->width() + 10, centre.y()));
        EXPECT_FALSE(tile->isPressed()) << kind.name;
        EXPECT_EQ(placed->taps, 1) << kind.name << ": a press dragged off the tile does not tap";

        QTest::mouseClick(tile, Qt::RightButton, {}, centre);
        EXPECT_EQ(placed->taps, 1) << kind.name << ": other buttons do not tap";

        for (const auto key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Space })
            QTest::keyClick(tile, key);
        // One tap from the first click and one from each of the three keys; the dragged press and
        // the right click added none.
        EXPECT_EQ(placed->taps, 4) << kind.name << ": Return, Enter and Space each tap";
        QTest::keyClick(tile, Qt::Key_A);
        EXPECT_EQ(placed->taps, 4) << kind.name;
    }
}

TEST(PressTile, ATileWithoutAnActionTakesNoFocusAndNoPress)
{
    for (const auto &kind : tileKinds()) {
        auto placed = place(kind, false);
        PressTile *tile = placed->tile;
        EXPECT_FALSE(tile->isTappable()) << kind.name;
        EXPECT_EQ(tile->focusPolicy(), Qt::NoFocus) << kind.name << ": Tab skips it";
        QTest::mousePress(tile, Qt::LeftButton, {}, tile->rect().center());
        EXPECT_FALSE(tile->isPressed()) << kind.name << ": no pressed look";
        QTest::mouseRelease(tile, Qt::LeftButton, {}, tile->rect().center());
        // The action is an empty std::function, and calling one throws. The release and this key
        // therefore pass only if the tile checks for an action before it runs it.
        QTest::keyClick(tile, Qt::Key_Return);
    }
}

} // namespace
