#include "calendar_now.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "page_screenshots.h"
#include "pages/office/calendar_page.h"
#include "routes/calendar_routes.h"
#include "theme/ui/kit_motion.h"

#include <gtest/gtest.h>

using testsupport::shootPageLightDarkWideNarrow;

namespace {

class CalendarPageScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installCalendarRoutes(*service, &calendarTestNow);
        // Set before a page is built, so no picture catches a transition halfway.
        KitMotion::setAnimationsEnabled(false);
    }

    PageContext context = testPageContext(nullptr, nullptr, &calendarTestNow);
};

} // namespace

TEST_F(CalendarPageScreenshots, MonthAndTodaysEvents)
{
    shootPageLightDarkWideNarrow(
        "calendar", [this] { return new CalendarPage(context); },
        [](QWidget *page) { return static_cast<CalendarPage *>(page)->record() != nullptr; });
}
