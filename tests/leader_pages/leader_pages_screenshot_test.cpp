#include "leader_fixture.h"
#include "page_screenshots.h"
#include "pages/settings/notifications_settings_page.h"

using namespace testsupport;

namespace {

class LeaderPagesScreenshots : public LeaderPagesTest
{
};

TEST_F(LeaderPagesScreenshots, NotificationPreferences)
{
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_notifications"), [this] { return new NotificationsSettingsPage(context); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("digestTime:evening")) != nullptr; });
}

} // namespace
