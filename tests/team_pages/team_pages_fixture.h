#pragma once

#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "recording_ui_seams.h"
#include "routes/team_routes.h"
#include "shown_labels.h"
#include "theme/ui/kit_motion.h"

#include <QWidget>

// The team pages over the stand-in's team: a shown window, the test's own
// navigator and toasts, and a look for a line of text the page shows.
class TeamPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installTeamRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 900);
        window.show();
    }

    template<typename Page> Page *show(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static bool shows(QWidget *root, const QString &text) { return testsupport::showsLabel(root, text); }

    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context = testPageContext(&navigator, &notices);
    QWidget window;
};
