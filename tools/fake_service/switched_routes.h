#pragma once

#include "fake_service.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

namespace fake {

// What a route's failure switch does to one request: a reply in place of
// the route's own, or the route's own reply held back, or nothing.
struct SwitchedReply
{
    std::optional<Response> instead;
    std::optional<int> delayMs;

    static SwitchedReply none() { return {}; }
    static SwitchedReply replace(Response reply) { return { std::move(reply), std::nullopt }; }
    static SwitchedReply slow(int delayMs) { return { std::nullopt, delayMs }; }
};

// Asked with the route's pattern on every request, before the route runs.
using SwitchLookup = std::function<SwitchedReply(const QString &pattern)>;

// Registers routes on one host that each answer through their failure switch
// first, so a test can make any of them fail, stall or answer nonsense.
class SwitchedRoutes
{
public:
    SwitchedRoutes(FakeService &service, SwitchLookup lookup, Host host = Host::Api);

    void operator()(const QByteArray &method, const QString &pattern, Handler handler) const;

private:
    FakeService &m_service;
    SwitchLookup m_lookup;
    Host m_host;
};

// The service's error reply: {"status": "error", "message": …}.
Response errorReply(int status, const QString &message);

// A 200 whose body is JSON, but not the object any client reads.
inline constexpr char kNotAnObjectBody[] = "[\"not\",\"an\",\"object\"]";

} // namespace fake
