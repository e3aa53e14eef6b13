#pragma once

#include "platform/core/web_auth_flow.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QWebEngineProfile;

// The web sign-in in an embedded browser window. The callback scheme is
// caught inside the browser (a scheme handler and the navigation check), so
// no other program on the machine can hand the client a forged callback.
// The browser profile is off the record: nothing of a sign-in outlives it,
// and it is made only when the first sign-in opens.
class WebEngineAuthFlow : public QObject, public WebAuthFlow
{
    Q_OBJECT

public:
    explicit WebEngineAuthFlow(QObject *parent = nullptr);
    ~WebEngineAuthFlow() override;

    QCoro::Task<WebAuthResult> authenticate(
        QUrl url, QString callbackScheme, std::chrono::milliseconds timeout = std::chrono::seconds(300)) override;
    void resetSession() override;

    // The window of the running sign-in, for tests.
    QWidget *window() const { return m_window; }

Q_SIGNALS:
    void finished(const WebAuthResult &result);

private:
    // The profile, made on first use after the callback scheme is registered:
    // the engine takes new schemes only before its first profile.
    QWebEngineProfile *profile(const QString &callbackScheme);
    void finish(const WebAuthResult &result);

    QWebEngineProfile *m_profile = nullptr;
    QPointer<QWidget> m_window;
    bool m_running = false;
    bool m_awaitingResult = false;
};
