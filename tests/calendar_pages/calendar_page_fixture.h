#pragma once

#include "calendar_now.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "pages/office/calendar_page.h"
#include "recording_ui_seams.h"
#include "routes/calendar_routes.h"
#include "theme/ui/kit_motion.h"

#include <QWidget>

// The calendar page in a 1280 px window over the stand-in's month of events,
// on the tests' fixed "now", pushing into a recording navigator.
class CalendarPageFixture : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installCalendarRoutes(*service, &calendarTestNow);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
    }

    CalendarPage *open()
    {
        auto *page = new CalendarPage(context, &window);
        page->resize(window.size());
        page->show();
        return page;
    }

    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator, nullptr, &calendarTestNow);
    QWidget window;
};
