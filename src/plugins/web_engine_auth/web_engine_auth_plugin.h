#pragma once

#include "platform/ui/embedded_web_view.h"
#include "platform/ui/web_auth_flow_plugin.h"

#include <QObject>

// The entry point the client's plugin loader asks for a sign-in flow, and
// for the locked-down views of outside pages.
class WebEngineAuthPlugin : public QObject, public WebAuthFlowPlugin, public EmbeddedWebViewPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebAuthFlowPlugin_iid)
    Q_INTERFACES(WebAuthFlowPlugin EmbeddedWebViewPlugin)

public:
    std::unique_ptr<WebAuthFlow> createFlow() override;
    std::unique_ptr<EmbeddedWebView> createView(QWidget *parent) override;
};
