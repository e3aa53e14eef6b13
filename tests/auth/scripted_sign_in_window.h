#pragma once

#include "config/brand_config.h"
#include "platform/core/web_auth_flow.h"

#include <QList>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>

// Stands in for the browser sign-in window while alive: records every page it
// is asked to open and answers with whatever `answer` makes of that page.
class ScriptedSignInWindow : public WebAuthFlow
{
public:
    ScriptedSignInWindow() { WebAuthFlow::install(this); }
    ~ScriptedSignInWindow() override { WebAuthFlow::install(nullptr); }

    QCoro::Task<WebAuthResult> authenticate(QUrl url, QString scheme, std::chrono::milliseconds timeout) override
    {
        opened.append(url);
        schemes.append(scheme);
        timeouts.append(timeout);
        co_return answer(url);
    }
    void resetSession() override { }

    // The app's own callback address, without a query.
    static QUrl callbackUrl()
    {
        QUrl back;
        back.setScheme(BrandConfig::callbackUrlScheme());
        back.setHost("callback");
        return back;
    }

    std::function<WebAuthResult(const QUrl &)> answer;
    QList<QUrl> opened;
    QStringList schemes;
    QList<std::chrono::milliseconds> timeouts;
};
