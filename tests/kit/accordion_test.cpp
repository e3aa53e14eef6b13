#include "async_wait.h"
#include "kit_test_support.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"

#include <QBoxLayout>
#include <QElapsedTimer>
#include <QTest>
#include <QVariantAnimation>
#include <gtest/gtest.h>

namespace {

bool settles(ElegantAccordion *a)
{
    return testsupport::waitUntil([a] { return !a->isAnimating(); });
}

class Accordions : public KitTest
{
public:
    ElegantAccordion *make(ElegantAccordionOptions options)
    {
        options.header = new ElegantLabel(QStringLiteral("Why we paused the campaign"));
        auto *body = new QWidget;
        body->setFixedHeight(120);
        options.body = body;
        options.onExpansionChanged = [this](bool open) { reports.append(open); };
        auto *accordion = new ElegantAccordion(std::move(options), &window);
        window.layout()->addWidget(accordion);
        window.show();
        QCoreApplication::processEvents();
        return accordion;
    }
    void SetUp() override
    {
        KitTest::SetUp();
        window.resize(500, 600);
        auto *column = new QVBoxLayout(&window);
        column->addStretch(1);
    }
    static void tap(ElegantAccordion *a)
    {
        QTest::mouseClick(a->headerArea(), Qt::LeftButton, {}, a->headerArea()->rect().center());
        QCoreApplication::processEvents();
    }

    QWidget window;
    QList<bool> reports;
};

TEST_F(Accordions, InitiallyExpandedOpensWithoutAnimatingAndATapClosesOver220ms)
{
    ElegantAccordion *a = make({ .initiallyExpanded = true });
    EXPECT_TRUE(a->isExpanded());
    EXPECT_FALSE(a->isAnimating());
    EXPECT_DOUBLE_EQ(a->chevronTurns(), 0.5);
    // Divider plus the 120 px body in 16 px padding.
    EXPECT_GE(a->visibleBodyHeight(), 120 + 32);
    tap(a);
    EXPECT_EQ(reports, QList<bool> { false });
    EXPECT_TRUE(a->isAnimating());
    // Half-way through its 220 ms, set on the animation's own clock: a busy
    // machine cannot carry it past the middle before the check.
    auto *animation = a->findChild<QVariantAnimation *>();
    ASSERT_NE(animation, nullptr);
    animation->setCurrentTime(110);
    EXPECT_GT(a->progress(), 0.1);
    EXPECT_LT(a->progress(), 0.9);
    // Tapped again mid-way: back from where it is, without a jump to
    // either end (a slow machine may let the animation run on a little
    // during the tap, but only forwards).
    const qreal mid = a->progress();
    tap(a);
    EXPECT_GE(a->progress(), mid - 0.01);
    EXPECT_TRUE(settles(a));
    EXPECT_TRUE(a->isExpanded());
    EXPECT_EQ(reports, (QList<bool> { false, true }));
}

TEST_F(Accordions, AControlledAccordionOnlyReportsAndMovesWhenTold)
{
    KitMotion::setAnimationsEnabled(false);
    ElegantAccordion *a = make({ .expanded = false });
    tap(a);
    tap(a);
    EXPECT_FALSE(a->isExpanded()) << "the caller ignored the requests";
    EXPECT_EQ(reports, (QList<bool> { true, true }));
    EXPECT_EQ(a->visibleBodyHeight(), 0);
    reports.clear();
    a->setExpanded(true);
    EXPECT_TRUE(a->isExpanded());
    EXPECT_GT(a->visibleBodyHeight(), 0);
    EXPECT_TRUE(reports.isEmpty()) << "a change from the caller is not reported back";
    a->setExpanded(true);
    EXPECT_TRUE(reports.isEmpty());
    KitMotion::setAnimationsEnabled(true);
}

TEST_F(Accordions, SetExpandedAnimates)
{
    ElegantAccordion *a = make({ .expanded = false });
    a->setExpanded(true);
    EXPECT_TRUE(a->isAnimating());
    EXPECT_TRUE(settles(a));
    EXPECT_DOUBLE_EQ(a->progress(), 1);
}

TEST(ListSectionCard, RowsDividersAndLeadingIcons)
{
    int taps = 0;
    QList<ElegantListRow> rows;
    rows.append({ QStringLiteral("assets/icons/calendar.svg"), char32_t(0xE151), QStringLiteral("Calendar"), nullptr,
        true, [&] { ++taps; } });
    rows.append({ std::nullopt, char32_t(0xE151), QStringLiteral("Search") });
    rows.append({ std::nullopt, std::nullopt,
        QStringLiteral("A rather long title for a settings row that wraps onto a second line and then some more so "
                       "it is cut") });
    ElegantListSectionCard card(QStringLiteral("WORKSPACE"), rows);
    card.resize(320, card.sizeHint().height());
    card.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(card.dividerCount(), 2);
    ASSERT_EQ(card.rowTiles().size(), 3);
    auto *first = static_cast<ElegantListRowTile *>(card.rowTiles().at(0));
    auto *second = static_cast<ElegantListRowTile *>(card.rowTiles().at(1));
    auto *third = static_cast<ElegantListRowTile *>(card.rowTiles().at(2));
    EXPECT_EQ(first->leadingKind(), QStringLiteral("svg"));
    EXPECT_EQ(second->leadingKind(), QStringLiteral("glyph"));
    EXPECT_EQ(third->leadingKind(), QStringLiteral("blank"));
    EXPECT_EQ(first->titleLabel()->mapTo(first, QPoint()).x(), third->titleLabel()->mapTo(third, QPoint()).x())
        << "a blank slot keeps titles aligned";
    EXPECT_EQ(static_cast<ElegantLabel *>(third->titleLabel())->visibleLines(200).size(), 2);
    EXPECT_NE(first->findChild<QWidget *>(QStringLiteral("listRowDot")), nullptr);
    EXPECT_EQ(second->findChild<QWidget *>(QStringLiteral("listRowDot")), nullptr);

    QTest::mouseClick(first, Qt::LeftButton, {}, first->rect().center());
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(second->isTappable());
    EXPECT_EQ(second->focusPolicy(), Qt::NoFocus) << "Tab skips a row that opens nothing";

    ElegantListSectionCard empty(QStringLiteral("EMPTY"), {});
    EXPECT_EQ(empty.dividerCount(), 0);
    EXPECT_TRUE(empty.rowTiles().isEmpty());
}

} // namespace
