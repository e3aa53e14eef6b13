#pragma once

// What the screenshot tests share: where the PNGs go, and a window holding
// the real route table, router and desktop shell as the application wires
// them (the shell follows every location the router reaches).
#include "app/app_router.h"
#include "app/client_services.h"
#include "app/route_table.h"
#include "async_wait.h"
#include "pages/fallback/not_found_page.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "shell/desktop_shell.h"
#include "state/auth_state.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/zoom_provider.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QVBoxLayout>
#include <memory>
#include <vector>

namespace shellshots {

// build/screenshots, next to the build folder of the test binaries.
inline QString shotsFolder()
{
    return testsupport::screenshotsFolder();
}

inline QString shotPath(const QString &name)
{
    return testsupport::screenshotPath(name);
}

// Long enough for layouts, deferred rebuilds and posted deletes to run.
inline void settle()
{
    testsupport::spinFor(std::chrono::milliseconds(60));
}

class StaticTheme : public ThemeControl
{
public:
    explicit StaticTheme(Mode mode = Mode::System)
        : m_mode(mode)
    { }
    Mode mode() const override { return m_mode; }
    void cycle() override { }

private:
    Mode m_mode;
};

class SignedInAccess : public RouteAccess
{
public:
    QString homeLocation() const override { return QStringLiteral("/dashboard"); }
    bool isTeamMember() const override { return false; }
    bool hasPermission(const QString &) const override { return true; }
};

// A top-level window with the route table (plus `extraRoutes`) behind a
// signed-in access; the router is installed as the navigator while it lives,
// and the window's sign-in state (signed out until a test signs it in) as
// the client's.
struct ShellWindow
{
    AuthState auth;
    QWidget window;
    PageHost *root = nullptr;
    SignedInAccess access;
    StaticTheme theme;
    ZoomProvider zoom;
    std::unique_ptr<AppRouter> router;

    explicit ShellWindow(
        std::vector<RouteDef> extraRoutes = {}, ThemeControl::Mode themeMode = ThemeControl::Mode::System)
        : theme(themeMode)
    {
        AuthState::install(&auth);
        window.setObjectName(QStringLiteral("mainWindow"));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        root = new PageHost(&window);
        layout->addWidget(root);
        AppRouter::Setup setup;
        setup.routes = buildRouteTable(ClientServices::production());
        for (RouteDef &route : extraRoutes)
            setup.routes.add(std::move(route));
        setup.rootHost = root;
        setup.access = &access;
        setup.shellFactory = [this]() -> ShellFrame * {
            return new DesktopShell(AuthService::instance(), DioClient::instance(), &theme, &zoom);
        };
        setup.notFoundFactory = [](const QString &l) -> QWidget * { return new NotFoundPage(l, {}); };
        router = std::make_unique<AppRouter>(std::move(setup));
        Navigator::install(router.get());
        QObject::connect(router.get(), &AppRouter::locationChanged, &window, [this](const QString &l) {
            if (auto *s = shell())
                s->setLocation(l);
        });
    }
    ~ShellWindow() { Navigator::install(nullptr); }
    ShellWindow(const ShellWindow &) = delete;
    ShellWindow &operator=(const ShellWindow &) = delete;

    // Shows the window at `width`x800 on `location`; false when the window
    // was never exposed.
    [[nodiscard]] bool showAt(int width, const QString &location)
    {
        window.resize(width, 800);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window))
            return false;
        router->go(location);
        settle();
        return true;
    }

    DesktopShell *shell() const { return qobject_cast<DesktopShell *>(router->shellFrame()); }
    void settle() const { shellshots::settle(); }
};

} // namespace shellshots
