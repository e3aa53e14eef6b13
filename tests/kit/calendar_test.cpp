#include "kit_test_support.h"
#include "theme/ui/calendar_grid.h"
#include "theme/ui/elegant_calendar_widget.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

TrackedEvent eventOn(QDate day, EventType type = EventType::Meeting)
{
    TrackedEvent event;
    event.id = QStringLiteral("e%1").arg(day.toJulianDay());
    event.date = day.startOfDay();
    event.type = type;
    return event;
}

TEST(CalendarGrid, MonthLayoutCountsBlanksFromSunday)
{
    struct Case
    {
        QDate month;
        int blanks;
        int days;
        int rows;
    };
    const Case cases[] = {
        { QDate(2026, 3, 17), 0, 31, 5 }, // starts on a Sunday
        { QDate(2026, 8, 1), 6, 31, 6 }, // a Saturday start with 31 days
        { QDate(2026, 2, 1), 0, 28, 4 }, // Sunday start, 28 days: exactly four weeks
        { QDate(2024, 2, 1), 4, 29, 5 }, // leap February from a Thursday
    };
    for (const Case &c : cases) {
        const CalendarGrid::MonthLayout layout = CalendarGrid::monthLayout(c.month);
        EXPECT_EQ(layout.blanks, c.blanks) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(layout.days, c.days) << c.month.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(layout.rows, c.rows) << c.month.toString(Qt::ISODate).toStdString();
    }
}

TEST(CalendarGrid, YearPagesAndHeaders)
{
    EXPECT_EQ(CalendarGrid::yearPageStart(2026), 2016);
    EXPECT_EQ(CalendarGrid::yearPageStart(2016), 2016);
    EXPECT_EQ(CalendarGrid::yearPageStart(2015), 2004);
    const QDate march(2026, 3, 1);
    EXPECT_EQ(CalendarGrid::headerPrimary(CalendarView::Days, march, 2016), QStringLiteral("March"));
    EXPECT_EQ(CalendarGrid::headerSecondary(CalendarView::Days, march), QStringLiteral("2026"));
    EXPECT_EQ(CalendarGrid::headerPrimary(CalendarView::Months, march, 2016), QStringLiteral("2026"));
    EXPECT_EQ(CalendarGrid::headerSecondary(CalendarView::Months, march), QStringLiteral("Pick a month"));
    EXPECT_EQ(CalendarGrid::headerPrimary(CalendarView::Years, march, 2016), QStringLiteral("2016 \u2013 2027"));
    EXPECT_EQ(CalendarGrid::headerSecondary(CalendarView::Years, march), QStringLiteral("Pick a year"));
    EXPECT_EQ(CalendarGrid::dayKey(QDate(2026, 3, 5)), QStringLiteral("2026-03-05"));
}

TEST(CalendarGrid, EventsIndexSpansThreeMonthsAndRecursObservances)
{
    const QList<TrackedEvent> events = {
        eventOn(QDate(2026, 2, 27)), eventOn(QDate(2026, 4, 30)),
        eventOn(QDate(2026, 5, 1)), // two months on: outside the index
        eventOn(QDate(2019, 3, 8), EventType::Religious),
        eventOn(QDate(2019, 3, 9), EventType::Meeting), // a plain event of another year
    };
    const auto index = CalendarGrid::eventsIndex(QDate(2026, 3, 1), events);
    EXPECT_TRUE(index.contains(QStringLiteral("2026-02-27")));
    EXPECT_TRUE(index.contains(QStringLiteral("2026-04-30")));
    EXPECT_FALSE(index.contains(QStringLiteral("2026-05-01")));
    EXPECT_TRUE(index.contains(QStringLiteral("2026-03-08"))) << "a religious day recurs every year";
    EXPECT_FALSE(index.contains(QStringLiteral("2026-03-09")));
    EXPECT_EQ(index.size(), 3);
}

TEST(CalendarGrid, RangeTests)
{
    const CalendarGrid::Range range { QDate(2026, 3, 10), QDate(2026, 11, 20) };
    EXPECT_TRUE(range.dayOutOfRange(QDate(2026, 3, 9)));
    EXPECT_FALSE(range.dayOutOfRange(QDate(2026, 3, 10)));
    EXPECT_FALSE(range.dayOutOfRange(QDate(2026, 11, 20)));
    EXPECT_TRUE(range.dayOutOfRange(QDate(2026, 11, 21)));
    EXPECT_TRUE(range.monthOutOfRange(2026, 2));
    EXPECT_FALSE(range.monthOutOfRange(2026, 3));
    EXPECT_TRUE(range.monthOutOfRange(2026, 12));
    EXPECT_TRUE(range.yearOutOfRange(2025));
    EXPECT_TRUE(range.yearOutOfRange(2027));
    const CalendarGrid::Range open;
    EXPECT_FALSE(open.dayOutOfRange(QDate(1, 1, 1)));
    EXPECT_FALSE(open.yearOutOfRange(9999));
}

class Calendar : public KitTest
{
public:
    void SetUp() override
    {
        KitTest::SetUp();
        calendar = std::make_unique<ElegantCalendarWidget>(QDateTime(QDate(2026, 3, 18), QTime(15, 30)));
        calendar->setClock([] { return QDateTime(QDate(2026, 7, 4), QTime(9, 15)); });
        calendar->resize(380, calendar->heightForWidth(380));
        calendar->show();
    }

    void click(const QRectF &rect) const
    {
        QTest::mouseClick(calendar.get(), Qt::LeftButton, {}, rect.center().toPoint());
    }

    std::unique_ptr<ElegantCalendarWidget> calendar;
};

TEST_F(Calendar, DayTapsSelectInRangeAndKeepTheMonth)
{
    calendar->setRange(QDate(2026, 3, 10), std::nullopt);
    QSignalSpy selected(calendar.get(), &ElegantCalendarWidget::dateSelected);
    QSignalSpy months(calendar.get(), &ElegantCalendarWidget::monthChanged);
    click(calendar->dayRect(9));
    EXPECT_EQ(selected.count(), 0) << "days before the first date ignore taps";
    click(calendar->dayRect(12));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(0).toDateTime(), QDate(2026, 3, 12).startOfDay());
    EXPECT_EQ(calendar->currentMonth(), QDate(2026, 3, 1));
    EXPECT_EQ(months.count(), 0);

    // The arrows page past the range all the same.
    click(calendar->previousRect());
    EXPECT_EQ(calendar->currentMonth(), QDate(2026, 2, 1));
    ASSERT_EQ(months.count(), 1);
    EXPECT_EQ(months.at(0).at(0).toDate(), QDate(2026, 2, 1));
}

TEST_F(Calendar, TheRangeDisablesMonthsAndYearsBeforeTheFirstDate)
{
    calendar->setRange(QDate(2026, 3, 10), std::nullopt);
    click(calendar->titleRect());
    ASSERT_EQ(calendar->view(), CalendarView::Months);
    EXPECT_EQ(calendar->headerSecondary(), QStringLiteral("Pick a month"));
    EXPECT_TRUE(calendar->isPickCellDisabled(0));
    EXPECT_TRUE(calendar->isPickCellDisabled(1));
    EXPECT_FALSE(calendar->isPickCellDisabled(2));
    QSignalSpy months(calendar.get(), &ElegantCalendarWidget::monthChanged);
    click(calendar->pickRect(1));
    EXPECT_EQ(calendar->view(), CalendarView::Months) << "a disabled month takes no tap";
    EXPECT_EQ(months.count(), 0);

    click(calendar->titleRect());
    ASSERT_EQ(calendar->view(), CalendarView::Years);
    EXPECT_EQ(calendar->headerPrimary(), QStringLiteral("2016 \u2013 2027"));
    EXPECT_TRUE(calendar->isPickCellDisabled(9)); // 2025
    EXPECT_FALSE(calendar->isPickCellDisabled(10)); // 2026
    click(calendar->nextRect());
    EXPECT_EQ(calendar->headerPrimary(), QStringLiteral("2028 \u2013 2039"));
}

TEST_F(Calendar, AYearPickGoesToMonthsSilentlyAndAMonthPickReports)
{
    calendar->setEvents({ eventOn(QDate(2029, 6, 14)) });
    click(calendar->titleRect());
    click(calendar->titleRect());
    click(calendar->nextRect()); // 2028 – 2039
    QSignalSpy months(calendar.get(), &ElegantCalendarWidget::monthChanged);
    click(calendar->pickRect(1)); // 2029
    EXPECT_EQ(calendar->view(), CalendarView::Months);
    EXPECT_EQ(calendar->headerPrimary(), QStringLiteral("2029"));
    EXPECT_EQ(months.count(), 0) << "the owner hears of the year once a month is picked";
    click(calendar->pickRect(5)); // June
    EXPECT_EQ(calendar->view(), CalendarView::Days);
    ASSERT_EQ(months.count(), 1);
    EXPECT_EQ(months.at(0).at(0).toDate(), QDate(2029, 6, 1));
    EXPECT_EQ(calendar->eventsOn(QDate(2029, 6, 14)).size(), 1) << "the index follows the displayed month";
    EXPECT_EQ(calendar->selectedDate().date(), QDate(2026, 3, 18)) << "paging leaves the selected day alone";
}

TEST_F(Calendar, TodayIgnoresThePastLastDateAndReportsDayThenMonth)
{
    calendar->setRange(std::nullopt, QDate(2026, 1, 31));
    click(calendar->titleRect()); // months: Today returns to days
    QStringList order;
    QObject::connect(calendar.get(), &ElegantCalendarWidget::dateSelected, calendar.get(),
        [&](const QDateTime &date) { order << QStringLiteral("day ") + date.toString(Qt::ISODate); });
    QObject::connect(calendar.get(), &ElegantCalendarWidget::monthChanged, calendar.get(),
        [&](const QDate &month) { order << QStringLiteral("month ") + month.toString(Qt::ISODate); });
    click(calendar->todayRect());
    EXPECT_EQ(order, (QStringList { "day 2026-07-04T09:15:00", "month 2026-07-01" }));
    EXPECT_EQ(calendar->view(), CalendarView::Days);
    EXPECT_EQ(calendar->currentMonth(), QDate(2026, 7, 1));
}

TEST_F(Calendar, TheOwnersDateIsAdoptedOnlyWhenItDiffers)
{
    click(calendar->nextRect());
    ASSERT_EQ(calendar->currentMonth(), QDate(2026, 4, 1));
    calendar->setSelectedDate(QDateTime(QDate(2026, 3, 18), QTime(15, 30)));
    EXPECT_EQ(calendar->currentMonth(), QDate(2026, 4, 1)) << "the same date moves nothing";
    calendar->setSelectedDate(QDate(2026, 9, 2).startOfDay());
    EXPECT_EQ(calendar->currentMonth(), QDate(2026, 9, 1));
    EXPECT_EQ(calendar->selectedDate().date(), QDate(2026, 9, 2));
}

TEST_F(Calendar, ArrowKeysMoveTheSelectionAcrossMonthsWithinTheRange)
{
    calendar->setSelectedDate(QDate(2026, 3, 30).startOfDay());
    calendar->setRange(std::nullopt, QDate(2026, 4, 3));
    QSignalSpy selected(calendar.get(), &ElegantCalendarWidget::dateSelected);
    QSignalSpy months(calendar.get(), &ElegantCalendarWidget::monthChanged);
    QTest::keyClick(calendar.get(), Qt::Key_Right);
    QTest::keyClick(calendar.get(), Qt::Key_Right);
    EXPECT_EQ(calendar->selectedDate().date(), QDate(2026, 4, 1));
    EXPECT_EQ(months.count(), 1);
    QTest::keyClick(calendar.get(), Qt::Key_Down);
    EXPECT_EQ(calendar->selectedDate().date(), QDate(2026, 4, 1)) << "a week on is past the last date";
    EXPECT_EQ(selected.count(), 2);
}

TEST_F(Calendar, AnInvertedRangeLocksEveryDayWithoutHarm)
{
    calendar->setRange(QDate(2026, 3, 20), QDate(2026, 3, 10));
    QSignalSpy selected(calendar.get(), &ElegantCalendarWidget::dateSelected);
    for (int d = 1; d <= 31; ++d)
        click(calendar->dayRect(d));
    EXPECT_EQ(selected.count(), 0);
    click(calendar->titleRect());
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ(calendar->isPickCellDisabled(i), i != 2) << "only March lies in both bounds' months: " << i;
}

TEST_F(Calendar, TheHeightFollowsTheRowsOfTheMonth)
{
    const int five = calendar->heightForWidth(380); // March 2026
    calendar->setSelectedDate(QDate(2026, 8, 5).startOfDay());
    const int six = calendar->heightForWidth(380);
    calendar->setSelectedDate(QDate(2026, 2, 5).startOfDay());
    const int four = calendar->heightForWidth(380);
    EXPECT_GT(six, five);
    EXPECT_GT(five, four);
}

} // namespace
