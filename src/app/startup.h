#pragma once

#include <QCoroTask>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

struct ClientServices;
class QObject;

// The start-up steps, in their fixed order, each behind a hook so the order
// itself can be tested without a keyring, a network or a display.
struct StartupHooks
{
    std::function<void(const QString &)> console; // the debug print (the ring keeps it once installed)
    std::function<void(const QString &)> log; // the log file
    std::function<void()> initUiBinding;
    std::function<QCoro::Task<void>()> envInit;
    // Creates the frameless window; may throw.
    std::function<void()> initWindow;
    std::function<void(std::function<void()> onReady)> whenWindowReady;
    std::function<void(std::chrono::milliseconds, std::function<void()>)> schedule;
    std::function<bool()> windowVisible;
    std::function<void()> showAndFocus;
    std::function<void()> consoleInit;
    std::function<void()> installErrorHandler;
    std::function<QCoro::Task<void>()> appVersionInit;
    std::function<void()> startUpdateChecks;
    std::function<QCoro::Task<std::optional<QString>>(QString key)> readSecure;
    std::function<QCoro::Task<void>()> dioInit;
    std::function<QCoro::Task<void>()> notificationInitCritical;
    std::function<QCoro::Task<void>()> authInitialize;
    std::function<bool()> authHasUser;
    std::function<void(bool)> setAuthenticated;
    // Optional, before the keyring is read: may build and show the view
    // of a start expected to end signed out, while the account is restored.
    std::function<void()> prepareView;
    std::function<void()> runApp;

    // The real window, with the given services, which outlive the hooks.
    // What the steps schedule runs only while `lifetime` lives: a fallback
    // left by a start that has gone never shows the window of the next.
    static StartupHooks production(const ClientServices &services, QObject *lifetime);
};

inline constexpr std::chrono::milliseconds kShowFallback { 5000 };

QCoro::Task<void> runStartup(StartupHooks hooks);
// The cold-start probe line: presence only, never a token value.
QString keychainProbeLine(bool access, bool refresh, const std::optional<QString> &expiry);
