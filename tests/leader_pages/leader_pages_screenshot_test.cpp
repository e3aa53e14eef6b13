#include "leader_fixture.h"
#include "page_screenshots.h"
#include "pages/settings/notifications_settings_page.h"
#include "pages/settings/personal_settings_pages.h"
#include "theme/theme_provider.h"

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

TEST_F(LeaderPagesScreenshots, SettingsMenuPrivacyAndTheme)
{
    const auto hasRows
        = [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("listRowTile")) != nullptr; };
    ThemeProvider theme;
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_settings_menu"), [this] { return new SettingsPage(context); }, hasRows);
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_privacy_compact"),
        [this, &theme] { return new PrivacySettingsPage(context, &theme, false); }, hasRows);
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_privacy_expanded"),
        [this, &theme] { return new PrivacySettingsPage(context, &theme, true); },
        [](QWidget *page) { return page->findChild<QWidget *>(QStringLiteral("formField:newPassword")) != nullptr; });
    shootPageLightDarkWideNarrow(
        QStringLiteral("leader_theme"), [this, &theme] { return new ThemeSettingsPage(context, &theme); }, hasRows);
}

} // namespace
