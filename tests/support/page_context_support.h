#pragma once

#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/page_context.h"

#include <functional>

// The page context a test hands a page: the process's session, modal host
// and refresh bus, with the test's own navigator, toasts and clock (none:
// no navigation, no toasts, the system clock).
inline PageContext testPageContext(
    Navigator *navigator = nullptr, NoticeSink *notices = nullptr, std::function<QDateTime()> clock = {})
{
    return PageContext { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), navigator, notices, std::move(clock) };
}
