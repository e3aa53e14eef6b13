#pragma once

#include "platform/ui/web_auth_flow_plugin.h"

#include <QObject>

// The entry point the client's plugin loader asks for a sign-in flow.
class WebEngineAuthPlugin : public QObject, public WebAuthFlowPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID WebAuthFlowPlugin_iid)
    Q_INTERFACES(WebAuthFlowPlugin)

public:
    std::unique_ptr<WebAuthFlow> createFlow() override;
};
