// A quick sideways drag is a swipe; a slow one, one at exactly the
// threshold or a mostly vertical one is not, wherever in the widget it
// starts, a child placed later included.
#include "swipe_drag.h"
#include "theme/ui/swipe_fling.h"

#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <optional>

namespace {

using testsupport::DragPoint;
using Direction = SwipeFling::Direction;

TEST(SwipeFling, OnlyAQuickSidewaysDragIsASwipe)
{
    struct Case
    {
        const char *what;
        QList<DragPoint> points;
        std::optional<Direction> flung;
    };
    const Case cases[] = {
        { "600 px/s to the right", { { { 100, 100 }, 0 }, { { 130, 102 }, 50 }, { { 160, 104 }, 100 } },
            Direction::Right },
        { "600 px/s to the left", { { { 300, 100 }, 0 }, { { 270, 100 }, 50 }, { { 240, 100 }, 100 } },
            Direction::Left },
        { "exactly 500 px/s", { { { 100, 100 }, 0 }, { { 125, 100 }, 50 }, { { 150, 100 }, 100 } }, std::nullopt },
        { "slow", { { { 100, 100 }, 0 }, { { 150, 100 }, 500 }, { { 200, 100 }, 1000 } }, std::nullopt },
        { "quick but mostly down", { { { 100, 100 }, 0 }, { { 140, 200 }, 50 }, { { 160, 300 }, 100 } }, std::nullopt },
        // A slow drag that ends in a quick flick counts by its end.
        { "slow, then a flick", { { { 100, 100 }, 0 }, { { 110, 100 }, 900 }, { { 150, 100 }, 950 } },
            Direction::Right },
        { "a click", { { { 100, 100 }, 0 }, { { 100, 100 }, 80 } }, std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget over;
        over.resize(400, 400);
        std::optional<Direction> flung;
        new SwipeFling(&over, [&flung](Direction d) { flung = d; });
        testsupport::dragThrough(&over, c.points);
        EXPECT_EQ(flung, c.flung);
    }
}

TEST(SwipeFling, ADragOverAChildAddedLaterCounts)
{
    QWidget over;
    over.resize(400, 400);
    int swipes = 0;
    new SwipeFling(&over, [&swipes](Direction) { ++swipes; });
    auto *layout = new QVBoxLayout(&over);
    auto *row = new QWidget;
    layout->addWidget(row);
    auto *label = new QLabel(QStringLiteral("row"), row);
    testsupport::dragThrough(label, { { { 10, 10 }, 0 }, { { 60, 10 }, 40 }, { { 110, 10 }, 80 } });
    EXPECT_EQ(swipes, 1);
}

} // namespace
