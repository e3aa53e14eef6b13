#include "platform/core/web_auth_flow.h"

namespace {
WebAuthFlow *g_flow = nullptr;
}

WebAuthFlow *WebAuthFlow::current()
{
    return g_flow;
}

void WebAuthFlow::install(WebAuthFlow *flow)
{
    g_flow = flow;
}
