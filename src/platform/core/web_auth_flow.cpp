/*
 * Keeps one process-wide raw pointer to the sign-in flow, null until install sets it, and never
 * deletes it.
 */
#include "platform/core/web_auth_flow.h"

#include "utils/process_wide.h"

namespace {
WebAuthFlow *g_flow = nullptr;
const ProcessWide::Registrar kFlowReset("WebAuthFlow.current", [] { g_flow = nullptr; });
} // namespace

WebAuthFlow *WebAuthFlow::current()
{
    return g_flow;
}

void WebAuthFlow::install(WebAuthFlow *flow)
{
    g_flow = flow;
}
