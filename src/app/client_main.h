#pragma once

#include "app/client_services.h"
#include "services/service_locator.h"
#include "state/auth_state.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

class AppView;
class MainWindow;
class OnDemandWebAuthFlow;

// What the client sets up once its application object exists: the web
// sign-in (loaded on first use), the reconnect handler and the start-up
// steps, which run as a task once the event loop turns. Dropping it tears
// down the window and the view before the application object goes.
class ClientStartup
{
public:
    ClientStartup();
    ~ClientStartup();
    ClientStartup(const ClientStartup &) = delete;
    ClientStartup &operator=(const ClientStartup &) = delete;

    MainWindow *window() const;
    AppView *view() const;

private:
    // The client's sign-in state, installed while it lives; declared first,
    // it goes last, after everything that watches it.
    AuthState m_authState;
    // The locator the client's services are found through, installed while
    // it lives; it outlasts the view, whose dashboard layer registers in it.
    ServiceLocator m_locator;
    // The composition root: built once, handed to everything the steps build.
    ClientServices m_services;
    std::unique_ptr<OnDemandWebAuthFlow> m_webAuth;
    std::optional<QCoro::Task<void>> m_steps;
    // Ends the pending start of the steps, and the timers they set, with
    // this object.
    QObject m_context;
};

// The common start-up of both editions: builds the application, runs the
// start-up steps in order and enters the event loop.
int runClient(int argc, char *argv[]);
