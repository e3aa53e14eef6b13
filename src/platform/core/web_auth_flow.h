#pragma once

#include <QCoroTask>
#include <QString>
#include <QUrl>
#include <chrono>

// The system web sign-in facility: open a provider's page and wait for the
// redirect to the edition's callback scheme. The callers tell a window the
// user closed apart from every other failure.
struct WebAuthResult
{
    enum class Outcome { Callback, ClosedByUser, TimedOut, Failed };

    Outcome outcome = Outcome::Failed;
    QUrl callbackUrl; // set for Callback
    QString error; // set for Failed

    bool succeeded() const { return outcome == Outcome::Callback; }
};

class WebAuthFlow
{
public:
    virtual ~WebAuthFlow() = default;

    // Opens url and completes with the first navigation to callbackScheme://,
    // when the user closes the window, or after the time-out.
    virtual QCoro::Task<WebAuthResult> authenticate(
        QUrl url, QString callbackScheme, std::chrono::milliseconds timeout = std::chrono::seconds(300))
        = 0;

    // Forgets the browser session (cookies of the providers), so the next
    // sign-in can choose another account.
    virtual void resetSession() = 0;

    // The installed flow; the window installs the web view flow at start-up,
    // tests install a scripted one.
    static WebAuthFlow *current();
    static void install(WebAuthFlow *flow);
};
