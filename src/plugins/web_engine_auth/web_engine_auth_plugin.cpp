/*
 * Each call makes a new sign-in flow or locked-down view and hands its ownership to the caller.
 */
#include "web_engine_auth_plugin.h"

#include "locked_down_web_view.h"
#include "web_engine_auth_flow.h"

std::unique_ptr<WebAuthFlow> WebEngineAuthPlugin::createFlow()
{
    return std::make_unique<WebEngineAuthFlow>();
}

std::unique_ptr<EmbeddedWebView> WebEngineAuthPlugin::createView(QWidget *parent)
{
    return std::make_unique<LockedDownWebView>(parent);
}
