#pragma once

#include "platform/core/web_auth_flow.h"

#include <QString>
#include <QStringList>
#include <memory>

class QPluginLoader;

// The web sign-in the client installs at start-up: it loads the web engine
// plugin the first time a sign-in or connect window opens and hands every
// call on to the flow the plugin makes. Until then nothing of the web engine
// is mapped. A missing or broken plugin fails the sign-in with a message the
// sign-in page shows.
class OnDemandWebAuthFlow : public WebAuthFlow
{
public:
    // The plugin's base name; the platform's prefix and suffix are added.
    static constexpr char kPluginName[] = "client_web_engine_auth";

    // Looks for the plugin in the executable's own folder.
    OnDemandWebAuthFlow();
    // Looks in the given folders, in order (tests point at the build tree).
    explicit OnDemandWebAuthFlow(QStringList pluginFolders);
    ~OnDemandWebAuthFlow() override;

    QCoro::Task<WebAuthResult> authenticate(
        QUrl url, QString callbackScheme, std::chrono::milliseconds timeout = std::chrono::seconds(300)) override;
    // Before the first sign-in there is no browser session to forget.
    void resetSession() override;

    bool isLoaded() const { return m_flow != nullptr; }
    // Why the last load failed; empty while none did.
    QString loadError() const { return m_loadError; }

private:
    bool load();

    QStringList m_folders;
    std::unique_ptr<QPluginLoader> m_loader;
    std::unique_ptr<WebAuthFlow> m_flow;
    QString m_loadError;
};
