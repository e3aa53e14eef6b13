/*
 * Wraps each route handler so that a switch lookup runs first and can replace or delay the reply.
 */
#include "switched_routes.h"

#include <QJsonObject>

namespace fake {

SwitchedRoutes::SwitchedRoutes(FakeService &service, SwitchLookup lookup, Host host)
    : m_service(service)
    , m_lookup(std::move(lookup))
    , m_host(host)
{ }

void SwitchedRoutes::operator()(const QByteArray &method, const QString &pattern, Handler handler) const
{
    // The lookup is captured by copy, so registered routes don't depend on this object staying
    // alive.
    m_service.route(m_host, method, pattern, [lookup = m_lookup, pattern, handler](const Request &request) {
        SwitchedReply switched = lookup(pattern);
        // A replacement skips the handler entirely, and any delay set beside it is ignored.
        if (switched.instead)
            return *std::move(switched.instead);
        Response reply = handler(request);
        if (switched.delayMs)
            reply.delayMs = *switched.delayMs;
        return reply;
    });
}

Response errorReply(int status, const QString &message)
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", message } }, status);
}

} // namespace fake
