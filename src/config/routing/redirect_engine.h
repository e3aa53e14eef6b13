#pragma once

#include "config/routing/route_tree.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

// The inputs of the redirects: the sign-in flags, the home location and the
// permission gate, plus where the "[ROUTER]" line and the denial go.
struct RedirectContext
{
    bool authenticated = false;
    bool loginInProgress = false;
    std::function<QString()> homeLocation;
    // The gate of a family path: a location when the user is turned away.
    std::function<std::optional<QString>(const QString &family)> checkFamily;
    std::function<void(const QString &line)> logLine;
};

// Where a navigation ends: a page chain, or the not-found page with the text
// of the location that failed.
struct Resolution
{
    bool found = false;
    RouteState state;
    RouteMatch match;
    QString failedLocation;
};

class RedirectEngine
{
public:
    static constexpr int kMaxRedirects = 5;

    static Resolution resolve(
        const RouteTree &tree, const QString &location, const QVariant &extra, const RedirectContext &context);
    // The top-level rules alone, exposed for tests of the public set.
    static std::optional<QString> topLevelRedirect(const RouteState &state, const RedirectContext &context);
};
