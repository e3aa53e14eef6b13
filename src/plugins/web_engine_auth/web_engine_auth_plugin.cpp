#include "web_engine_auth_plugin.h"

#include "web_engine_auth_flow.h"

std::unique_ptr<WebAuthFlow> WebEngineAuthPlugin::createFlow()
{
    return std::make_unique<WebEngineAuthFlow>();
}
