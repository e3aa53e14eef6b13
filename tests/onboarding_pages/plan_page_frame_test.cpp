// The plan pages' frame: how a state's widgets leave the column when the
// page draws the next one.
#include "pages/onboarding_v2/plan_page_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

QWidget *columnHolder(QVBoxLayout *column)
{
    return column->parentWidget();
}

TEST(PlanPageFrame, ClearingFromInsideAClickLetsTheClickFinishThenDeletesTheOldState)
{
    QWidget page;
    const PlanPageFrame frame = buildPlanPageFrame(&page, PlanPageFrameParams::forRoute({}, {}));
    auto *button = new QPushButton(QStringLiteral("Try again"));
    frame.column->addWidget(button);
    QPointer<QPushButton> watched(button);
    bool redrawn = false;
    QObject::connect(button, &QPushButton::clicked, [&] {
        // The page redraws from inside the click, as a retry does.
        clearPlanColumn(frame.column);
        frame.column->addWidget(new QLabel(QStringLiteral("Loading")));
        redrawn = true;
    });
    button->click(); // the button is still used after its signal returns

    ASSERT_TRUE(redrawn);
    // Out of the page at once, so nothing finds the old state's widgets...
    EXPECT_FALSE(page.findChildren<QPushButton *>().contains(watched.data()));
    EXPECT_EQ(frame.column->count(), 1);
    // ...and gone once the loop turns.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull());
}

TEST(PlanPageFrame, ClearingTakesTheWidgetsOfNestedRowsToo)
{
    QWidget page;
    const PlanPageFrame frame = buildPlanPageFrame(&page, PlanPageFrameParams::forRoute({}, {}));
    auto *row = new QHBoxLayout;
    auto *left = new QLabel(QStringLiteral("Left"));
    auto *right = new QLabel(QStringLiteral("Right"));
    row->addWidget(left);
    row->addWidget(right);
    frame.column->addLayout(row);
    frame.column->addStretch(1);
    QPointer<QLabel> watchedLeft(left);
    QPointer<QLabel> watchedRight(right);

    clearPlanColumn(frame.column);

    EXPECT_EQ(frame.column->count(), 0);
    EXPECT_TRUE(columnHolder(frame.column)->findChildren<QLabel *>().isEmpty());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchedLeft.isNull());
    EXPECT_TRUE(watchedRight.isNull());
}

} // namespace
