/*
 * Stands in for the web sign-in flow and loads the real one from a plugin at the first
 * authenticate. load finds the file, has the plugin make its flow and keeps that in m_flow, so
 * later sign-ins go straight to it. A failed load leaves m_flow null, so the next sign-in tries
 * again from the start. resetSession never starts a load.
 */
#include "platform/ui/on_demand_web_auth_flow.h"

#include "platform/core/plugin_files.h"
#include "platform/ui/web_auth_flow_plugin.h"
#include "platform/ui/web_engine_contexts.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QPluginLoader>

namespace {
// The sign-in page shows the text after "Exception:" as it stands.
const QString kMissingText
    = QStringLiteral("Exception: Sign-in with this provider is unavailable because a part of the app is missing. "
                     "Please reinstall the app, or sign in with your email.");

} // namespace

OnDemandWebAuthFlow::OnDemandWebAuthFlow()
    : OnDemandWebAuthFlow(QStringList { QCoreApplication::applicationDirPath() })
{ }

OnDemandWebAuthFlow::OnDemandWebAuthFlow(QStringList pluginFolders)
    : m_folders(std::move(pluginFolders))
{ }

// The plugin stays mapped after the flow goes: the web engine cannot be
// unloaded safely within one process.
OnDemandWebAuthFlow::~OnDemandWebAuthFlow() = default;

bool OnDemandWebAuthFlow::load()
{
    if (m_flow)
        return true;
    QString path;
    // The first folder that has the plugin wins; path stays empty when none does.
    for (const QString &folder : std::as_const(m_folders)) {
        path = pluginFileIn(folder, OnDemandWebAuthFlow::kPluginName);
        if (!path.isEmpty())
            break;
    }
    if (path.isEmpty()) {
        m_loadError
            = QStringLiteral("no %1 in %2").arg(QLatin1String(kPluginName), m_folders.join(QStringLiteral(", ")));
        return false;
    }
    prepareWebEngineContexts();
    // A retry replaces the loader of the failed attempt; destroying a QPluginLoader does not
    // unload its plugin.
    m_loader = std::make_unique<QPluginLoader>(path);
    auto *plugin = qobject_cast<WebAuthFlowPlugin *>(m_loader->instance());
    if (!plugin) {
        m_loadError = m_loader->errorString();
        return false;
    }
    m_flow = plugin->createFlow();
    if (!m_flow) {
        m_loadError = QStringLiteral("the plugin at %1 made no sign-in flow").arg(path);
        return false;
    }
    // Drops the reason an earlier failed attempt may have left.
    m_loadError.clear();
    return true;
}

QCoro::Task<WebAuthResult> OnDemandWebAuthFlow::authenticate(
    QUrl url, QString callbackScheme, std::chrono::milliseconds timeout)
{
    if (!load()) {
        // The exact reason goes to the log only; the user sees the fixed text.
        qWarning().noquote() << "[WebAuth] The web sign-in could not load:" << m_loadError;
        co_return WebAuthResult { WebAuthResult::Outcome::Failed, {}, kMissingText };
    }
    const WebAuthResult result = co_await m_flow->authenticate(std::move(url), std::move(callbackScheme), timeout);
    co_return result;
}

void OnDemandWebAuthFlow::resetSession()
{
    if (m_flow)
        m_flow->resetSession();
}
