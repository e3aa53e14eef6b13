/*
 * Checks the scroll area that kit::plainScrollArea builds: it draws no frame or background of its
 * own and scrolls only vertically. The test lays one over a painted surface, gives it oversized
 * content and reads a pixel back from a grab.
 */
#include "kit_test_support.h"
#include "theme/ui/plain_scroll_area.h"

#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A surface in one colour, the card or sheet a scroll area sits on.
class Surface : public QWidget
{
public:
    explicit Surface(QColor colour)
        : m_colour(colour)
    { }

protected:
    void paintEvent(QPaintEvent *) override { QPainter(this).fillRect(rect(), m_colour); }

private:
    QColor m_colour;
};

using PlainScrollAreaTest = KitTest;

TEST_F(PlainScrollAreaTest, SurfaceShowsThroughAndNothingScrollsSideways)
{
    const QColor surfaceColour(0xFF3366CC);
    Surface surface(surfaceColour);
    surface.resize(300, 200);
    auto *column = new QVBoxLayout(&surface);
    column->setContentsMargins(0, 0, 0, 0);
    QScrollArea *scroll = kit::plainScrollArea(&surface, QStringLiteral("listScroll"));
    column->addWidget(scroll);
    auto *content = new QWidget;
    content->setMinimumSize(600, 900); // wider and taller than the view
    scroll->setWidget(content);
    // Must come after setWidget, because QScrollArea turns autoFillBackground on for the widget it
    // takes. Called earlier, the content would paint its own background and hide the surface
    // colour.
    content->setAutoFillBackground(false);
    surface.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&surface));

    EXPECT_EQ(scroll->objectName(), QStringLiteral("listScroll"));
    EXPECT_EQ(scroll->frameShape(), QFrame::NoFrame);
    EXPECT_FALSE(scroll->horizontalScrollBar()->isVisible()) << "no sideways bar, however wide the content";
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());

    const QImage shot = surface.grab().toImage();
    const QPoint inView = scroll->viewport()->mapTo(&surface, QPoint(10, 10));
    // The grab is in device pixels while inView is in logical ones, so at a ratio of 2 the point
    // (10, 10) is read at (20, 20).
    EXPECT_EQ(shot.pixelColor(inView * shot.devicePixelRatio()).rgba(), surfaceColour.rgba())
        << "the viewport paints nothing over the surface";

    // Without arguments there is no name and no parent, so the caller owns the area and deletes
    // it.
    QScrollArea *unnamed = kit::plainScrollArea();
    EXPECT_TRUE(unnamed->objectName().isEmpty());
    EXPECT_EQ(unnamed->parentWidget(), nullptr);
    delete unnamed;
}

} // namespace
