// The calendar over loopback against the stand-in: the month's events on
// their days, the selected day's cards, and a failed read shown as the
// error with Retry, never as a month without events.
#include "async_wait.h"
#include "calendar_page_fixture.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "pages/office/calendar_page.h"
#include "routes/calendar_routes.h"
#include "shown_labels.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/kit_motion.h"
#include "utils/calendar/calendar_utils.h"

#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

class CalendarPageTest : public CalendarPageFixture
{
protected:
    // Static, so a lambda that captures just the page can call it, as the wait at the end of the
    // last test does.
    static bool shows(QWidget *root, const QString &text) { return testsupport::showsLabel(root, text); }

    // Keeps the page's order, so comparing with a list of ids checks count and order as well as
    // which events are there.
    static QStringList ids(const QList<TrackedEvent> &events)
    {
        QStringList out;
        for (const TrackedEvent &event : events)
            out.append(event.id);
        return out;
    }
};

} // namespace

TEST_F(CalendarPageTest, ShowsTheMonthsEventsAndTheSelectedDaysCards)
{
    CalendarPage *page = open();
    // The read is asynchronous and record() is null until its answer is in. The ASSERT ends the
    // test here if that never happens, before the next line dereferences it.
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    EXPECT_EQ(page->record()->events.size(), 6);
    const fake::Request asked = service->requests(fake::Host::Api, "/events").first();
    EXPECT_EQ(asked.query.queryItemValue("limit"), "all");
    EXPECT_EQ(asked.query.queryItemValue("status"), "ACTIVE");

    // Today (the 5th) has the volunteer call; the 3rd the quarterly review.
    EXPECT_TRUE(shows(page, QStringLiteral("Today's Events")));
    EXPECT_EQ(ids(page->dayEvents()), QStringList { "evt-today" });
    EXPECT_TRUE(shows(page, QStringLiteral("Volunteer call")));

    auto *month = page->findChild<ElegantCalendarWidget *>(QStringLiteral("calendarMonth"));
    ASSERT_NE(month, nullptr);
    // The widget's signal is emitted directly in place of a click on a day, so the test doesn't
    // depend on where the grid draws the 3rd.
    emit month->dateSelected(QDateTime(QDate(2026, 3, 3), QTime(12, 0)));
    EXPECT_EQ(ids(page->dayEvents()), QStringList { "evt-review" });
    EXPECT_TRUE(shows(page, QStringLiteral("Events for March 3, 2026")));
    EXPECT_TRUE(shows(page, QStringLiteral("Quarterly review")));
    EXPECT_FALSE(shows(page, QStringLiteral("Volunteer call")));
    // The month stays the same widget while only the selection moves.
    EXPECT_EQ(page->findChild<ElegantCalendarWidget *>(QStringLiteral("calendarMonth")), month);

    // The 4th lies in a month that did load but has no events of its own, so the empty text is
    // right here.
    emit month->dateSelected(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
    EXPECT_TRUE(page->dayEvents().isEmpty());
    EXPECT_TRUE(shows(page, QStringLiteral("No events scheduled")));
}

TEST_F(CalendarPageTest, AFailedReadIsAnErrorWithRetryNotAnEmptyMonth)
{
    // The fault must be in place before open(), because the page reads on its own. The failing
    // read uses it up: the retry below gets all six events with nothing cleared in between.
    service->fault(fake::Host::Api, "GET", "/events",
        fake::Fault { 500, R"({"status":"error","message":"The calendar is resting"})" });
    CalendarPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "Failed to load events");
    // Neither the month nor the empty-day text may appear, since either would tell the user that
    // the days are free.
    EXPECT_EQ(page->findChild<ElegantCalendarWidget *>(QStringLiteral("calendarMonth")), nullptr);
    EXPECT_FALSE(shows(page, QStringLiteral("No events today")));

    page->resource()->retry();
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    EXPECT_EQ(page->record()->events.size(), 6);
    EXPECT_TRUE(shows(page, QStringLiteral("Volunteer call")));
}

// A pull (F5 here) reads the events again and, whatever day was picked,
// shows today's events once they are in.
TEST_F(CalendarPageTest, APullReadsTheEventsAgainAndComesBackToToday)
{
    CalendarPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    auto *month = page->findChild<ElegantCalendarWidget *>(QStringLiteral("calendarMonth"));
    ASSERT_TRUE(month);
    // Moves the selection off today first; otherwise a pull that left the selection alone would
    // pass too.
    emit month->dateSelected(QDateTime(QDate(2026, 3, 4), QTime(12, 0)));
    ASSERT_TRUE(shows(page, QStringLiteral("No events scheduled")));
    // Opening the page has already read the events, so the pull is measured as a difference from
    // that count.
    const auto reads = [this] { return int(service->requests(fake::Host::Api, QStringLiteral("/events")).size()); };
    const int before = reads();
    // The key goes to the month inside the page, so F5 has to work while a child has the focus.
    month->setFocus();
    QTest::keyClick(month, Qt::Key_F5);
    // The count rises when the request reaches the service, which is before the page has the
    // answer, so the end of the refresh is awaited as well.
    ASSERT_TRUE(waitUntil([&] { return reads() == before + 1 && !page->resource()->isRefreshing(); }));
    EXPECT_TRUE(waitUntil([page] { return shows(page, QStringLiteral("Today's Events")); }));
    EXPECT_TRUE(CalendarUtils::isSameDay(page->selectedDate(), calendarTestNow()));
}
