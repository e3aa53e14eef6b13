#include "app/startup.h"

#include "utils/exception_text.h"

#include <exception>

QString keychainProbeLine(bool access, bool refresh, const std::optional<QString> &expiry)
{
    auto word = [](bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); };
    return QStringLiteral("[COLD_START] Keychain probe: access=%1 refresh=%2 expiry=%3")
        .arg(word(access), word(refresh), expiry.value_or(QStringLiteral("null")));
}

namespace { } // namespace

QCoro::Task<void> runStartup(StartupHooks h)
{
    h.console(QStringLiteral("[MAIN] 🚀 App starting..."));
    h.initUiBinding();
    co_await h.envInit();

    try {
        h.initWindow();
        h.whenWindowReady([h] { h.showAndFocus(); });
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        h.console(QStringLiteral("[MAIN] Window manager initialization failed: ") + error);
        h.log(QStringLiteral("[MAIN] Window manager initialization failed: ") + error);
    }
    // Whether or not the window became ready, make sure it is shown.
    h.schedule(kShowFallback, [h] {
        try {
            if (!h.windowVisible())
                h.showAndFocus();
        } catch (...) { }
    });

    h.consoleInit();
    h.console(QStringLiteral("[MAIN] Interface binding initialized"));
    h.installErrorHandler();
    co_await h.appVersionInit();
    h.startUpdateChecks();

    if (h.prepareView)
        h.prepareView();

    std::exception_ptr probeError;
    try {
        const std::optional<QString> access = co_await h.readSecure(QStringLiteral("access_token"));
        const std::optional<QString> refresh = co_await h.readSecure(QStringLiteral("refresh_token"));
        const std::optional<QString> expiry = co_await h.readSecure(QStringLiteral("token_expires_at"));
        h.log(keychainProbeLine(access.has_value(), refresh.has_value(), expiry));
    } catch (...) {
        probeError = std::current_exception();
    }
    if (probeError)
        h.log(QStringLiteral("[COLD_START] Keychain probe FAILED: ") + exceptionText(probeError));

    h.console(QStringLiteral("[MAIN] Push messaging skipped: not supported on this platform"));
    h.log(QStringLiteral("[MAIN] Push messaging skipped: not supported on this platform"));

    h.console(QStringLiteral("[MAIN] About to initialize DioClient..."));
    std::exception_ptr dioError;
    try {
        co_await h.dioInit();
    } catch (...) {
        dioError = std::current_exception();
    }
    if (dioError)
        h.console(QStringLiteral("[MAIN] ❌ DioClient initialization failed: ") + exceptionText(dioError));
    else
        h.console(QStringLiteral("[MAIN] ✅ DioClient initialization completed successfully"));

    h.console(QStringLiteral("[MAIN] About to initialize NotificationService (critical only)..."));
    co_await h.notificationInitCritical();
    h.console(QStringLiteral("[MAIN] ✅ NotificationService critical initialization complete"));

    h.console(QStringLiteral("[MAIN] About to initialize AuthService..."));
    // A throwing initialisation must not leave the user without a window:
    // treat it as signed out and go on.
    std::exception_ptr authError;
    try {
        co_await h.authInitialize();
    } catch (...) {
        authError = std::current_exception();
    }
    if (authError)
        h.console(QStringLiteral("[MAIN] ❌ AuthService initialization failed: ") + exceptionText(authError));
    const bool signedIn = !authError && h.authHasUser();
    h.setAuthenticated(signedIn);
    h.console(QStringLiteral("[MAIN] ✅ AuthService initialized, authenticated: ")
        + (signedIn ? QStringLiteral("true") : QStringLiteral("false")));

    h.console(QStringLiteral("[MAIN] AppModules and FileLogger will initialize after first frame"));
    h.log(QStringLiteral("[APP_START] Application started - logging system initialized"));

    h.console(QStringLiteral("[MAIN] 🎉 Running app..."));
    h.runApp();
    h.console(QStringLiteral("[MAIN] 🎉 App is now running!"));
}
