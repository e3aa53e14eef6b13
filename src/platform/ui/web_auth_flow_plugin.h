#pragma once

#include "platform/core/web_auth_flow.h"

#include <QtPlugin>
#include <memory>

// What the web engine plugin offers: the embedded-browser sign-in. The plugin
// is the only binary that links the web engine, so the client maps it only
// when a sign-in or connect window first opens.
class WebAuthFlowPlugin
{
public:
    virtual ~WebAuthFlowPlugin() = default;

    // A new sign-in flow; the caller owns it and deletes it before the
    // application object goes.
    virtual std::unique_ptr<WebAuthFlow> createFlow() = 0;
};

#define WebAuthFlowPlugin_iid "client.WebAuthFlowPlugin/1"
Q_DECLARE_INTERFACE(WebAuthFlowPlugin, WebAuthFlowPlugin_iid)
