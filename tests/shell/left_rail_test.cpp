// The rail in the shell, as a user meets it: the "What you run" icon comes
// and goes with the subjects the service lists, and every rail control is
// reached with Tab and pressed with the keyboard.
#include "app/theme_provider_control.h"
#include "auth/session_fixture.h"
#include "services/http/dio_client.h"
#include "shell/desktop_shell.h"
#include "shell/left_rail.h"
#include "state/shell_chrome_state.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "view_models/scope_context_view_model.h"
#include "view_models/team_context_view_model.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::await;

namespace {
class StillTheme : public ThemeControl
{
public:
    Mode mode() const override { return Mode::System; }
    void cycle() override { ++cycles; }
    int cycles = 0;
};

class RailTest : public SessionTest
{
protected:
    void serveSubjects(const QStringList &names)
    {
        QJsonArray list;
        for (const QString &name : names)
            list.append(QJsonObject { { "id", "id-" + name }, { "name", name }, { "category", "FARM" } });
        service->route(fake::Host::Api, "GET", "/user/operates-subjects", [list](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "data", list } });
        });
    }

    QStringList labels(LeftRail *rail) const
    {
        QStringList shown;
        for (RailIcon *icon : rail->visibleModeIcons())
            shown << icon->label();
        return shown;
    }

    RecordingNavigator nav;
    StillTheme theme;
};
} // namespace

TEST_F(RailTest, TheScopeIconFollowsTheSubjectsTheServiceLists)
{
    ScopeContextViewModel scope { DioClient::instance() };
    DesktopShell shell(auth(), DioClient::instance(), &theme, nullptr);
    shell.resize(1280, 800);
    shell.setLocation("/tasks");
    shell.setMiddleColumnHolders({ nullptr, &scope, {} });
    shell.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shell));
    LeftRail *rail = shell.rail();
    EXPECT_EQ(rail->visibleModeIcons().size(), 5);

    serveSubjects({ "North farm", "South farm" });
    await(scope.loadAvailable());
    ASSERT_EQ(rail->visibleModeIcons().size(), 6);
    EXPECT_EQ(labels(rail).last(), "What you run");
    await(scope.setCurrent(QStringLiteral("id-South farm")));
    EXPECT_EQ(labels(rail).last(), "South farm");
    RailIcon *icon = rail->iconFor(ShellMode::Scope);
    QTest::mouseClick(icon, Qt::LeftButton, {}, icon->rect().center());
    EXPECT_EQ(nav.locations.last(), "/scope");

    // The user stopped running anything: the icon goes again.
    serveSubjects({});
    await(scope.loadAvailable());
    EXPECT_EQ(rail->visibleModeIcons().size(), 5);
}

TEST_F(RailTest, TabReachesEveryRailControlAndTheKeysPressThem)
{
    QWidget window;
    window.resize(400, 800);
    auto *before = new QWidget(&window);
    before->setFocusPolicy(Qt::StrongFocus);
    auto *rail = new LeftRail(&theme, auth(), &window);
    rail->move(0, 40);
    rail->resize(LeftRail::kWidth, 700);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    before->setFocus();

    // Tab goes through the mode icons in order, then the chrome at the foot.
    QList<QAbstractButton *> expected;
    for (RailIcon *icon : rail->visibleModeIcons())
        expected << icon;
    expected << rail->consoleToggle() << rail->themeToggle();
    for (QAbstractButton *control : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control) << control->objectName().toStdString();
    }

    // Enter and Space on a focused icon go to its mode's page.
    const std::pair<ShellMode, Qt::Key> presses[]
        = { { ShellMode::Setup, Qt::Key_Return }, { ShellMode::Settings, Qt::Key_Space } };
    for (const auto &[mode, key] : presses) {
        RailIcon *icon = rail->iconFor(mode);
        icon->setFocus(Qt::TabFocusReason);
        QTest::keyClick(icon, key);
        ASSERT_FALSE(nav.locations.isEmpty());
        EXPECT_EQ(nav.locations.last(), shellModeRoute(mode));
        // The focused icon shows it: the accent ring is drawn.
        const QImage look = icon->grab().toImage();
        EXPECT_EQ(look.pixelColor(1, look.height() / 2).rgb(), ShellLook::accent().rgb());
    }
    // A click leaves the focus where it was.
    before->setFocus();
    RailIcon *dash = rail->iconFor(ShellMode::Dashboard);
    QTest::mouseClick(dash, Qt::LeftButton, {}, dash->rect().center());
    EXPECT_EQ(nav.locations.last(), "/dashboard");
    EXPECT_EQ(QApplication::focusWidget(), before);
}

TEST_F(RailTest, TheHoverFillFollowsThePointerFromIconToIcon)
{
    QWidget window;
    window.resize(400, 800);
    auto *rail = new LeftRail(&theme, auth(), &window);
    rail->resize(LeftRail::kWidth, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    RailIcon *first = rail->iconFor(ShellMode::Setup);
    RailIcon *second = rail->iconFor(ShellMode::Settings);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->backgroundColor().isValid());

    const auto at = [&window](RailIcon *icon) { return icon->mapTo(&window, icon->rect().center()); };
    QTest::mouseMove(&window, at(first));
    ASSERT_TRUE(testsupport::waitUntil([&] { return first->isHovered(); }));
    EXPECT_EQ(first->backgroundColor(), ShellLook::bgCard());
    EXPECT_FALSE(second->isHovered());

    QTest::mouseMove(&window, at(second));
    ASSERT_TRUE(testsupport::waitUntil([&] { return second->isHovered() && !first->isHovered(); }));
    EXPECT_FALSE(first->backgroundColor().isValid());
    EXPECT_EQ(second->backgroundColor(), ShellLook::bgCard());

    QTest::mouseMove(&window, QPoint(300, 700));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !second->isHovered(); }));
    EXPECT_FALSE(second->backgroundColor().isValid());
}

// A theme picked on the rail recolours the rail's own controls, each in the
// new theme's text colour: the console toggle once kept the last theme's
// and all but vanished on the dark rail.
TEST_F(RailTest, AThemePickedOnTheRailRecoloursItsControls)
{
    ThemeProvider provider;
    ThemeController controller(&provider);
    ThemeProviderControl control(&provider);
    QWidget window;
    window.resize(400, 800);
    auto *rail = new LeftRail(&control, auth(), &window);
    rail->resize(LeftRail::kWidth, 700);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QList<QColor> texts;
    // System, light, dark, and back to the system's.
    for (int click = 0; click < 3; ++click) {
        SCOPED_TRACE(click);
        ChromeIconButton *toggle = rail->themeToggle();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        texts.append(ShellLook::txtPrimary());
        EXPECT_EQ(rail->consoleToggle()->currentIconColor(), texts.last());
        EXPECT_EQ(toggle->currentIconColor(), texts.last());
    }
    EXPECT_EQ(provider.themeMode(), ThemeMode::System);
    EXPECT_NE(texts.at(0), texts.at(1)) << "light and dark differ";
}
