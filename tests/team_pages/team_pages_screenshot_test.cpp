#include "async_wait.h"
#include "fake_service_fixture.h"
#include "pages/team/team_member_detail_page.h"
#include "pages/team/team_member_edit_page.h"
#include "pages/team/team_page.h"
#include "recording_ui_seams.h"
#include "routes/team_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <gtest/gtest.h>

using namespace testsupport;

namespace {

class TeamPagesScreenshots : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installTeamRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
    }

    void shoot(const QString &name, const std::function<QWidget *(const PageContext &)> &build,
        const std::function<bool(QWidget *)> &ready)
    {
        RecordingNavigator navigator;
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            &navigator, nullptr, {} };
        ThemeProvider provider;
        ThemeController controller(&provider);
        for (const bool dark : { false, true }) {
            controller.apply(dark);
            for (const int width : { 1280, 600 }) {
                QWidget window;
                window.resize(width, 900);
                QWidget *page = build(context);
                page->setParent(&window);
                page->resize(window.size());
                window.show();
                EXPECT_TRUE(waitUntil([&] { return ready(page); })) << name.toStdString();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                QCoreApplication::processEvents();
                const QString file = screenshotPath(
                    QStringLiteral("team_%1_%2_%3")
                        .arg(name, QString::number(width), dark ? QStringLiteral("dark") : QStringLiteral("light")));
                EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
            }
        }
        controller.apply(false);
    }
};

} // namespace

TEST_F(TeamPagesScreenshots, RosterProfileAndEditor)
{
    shoot(
        "roster", [](const PageContext &context) { return new TeamPage(context); },
        [](QWidget *page) { return static_cast<TeamPage *>(page)->items().size() == 4; });
    shoot(
        "member", [](const PageContext &context) { return new TeamMemberDetailPage(context, "user-admin"); },
        [](QWidget *page) { return static_cast<TeamMemberDetailPage *>(page)->view()->record() != nullptr; });
    shoot(
        "edit", [](const PageContext &context) { return new TeamMemberEditPage(context, "user-member"); },
        [](QWidget *page) { return static_cast<TeamMemberEditPage *>(page)->switchFor("task_view") != nullptr; });
}
