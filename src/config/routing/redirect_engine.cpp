/*
 * Decides where a navigation ends. Each pass of resolve() matches the current location, asks the
 * top-level rules and then walks the matched chain from the outermost route inward; the first
 * redirect to a different location starts another pass. When nothing redirects, a matched route is
 * the result, and otherwise found stays false with the text first asked for.
 */
#include "config/routing/redirect_engine.h"

#include <QSet>

namespace {
RouteState stateFor(const Location &location, const std::optional<RouteMatch> &match, const QVariant &extra)
{
    RouteState state;
    state.location = location;
    state.extra = extra;
    if (match) {
        state.fullPath = match->fullPath;
        state.params = match->params;
        // The key includes the query, so "/a?x=1" and "/a?x=2" get different keys. It stays empty
        // when no route matched.
        state.pageKey = location.text();
    }
    return state;
}

QString homeOf(const RedirectContext &context)
{
    const QString home = context.homeLocation ? context.homeLocation() : QString();
    return home.isEmpty() ? QStringLiteral("/login") : home;
}
} // namespace

std::optional<QString> RedirectEngine::topLevelRedirect(const RouteState &state, const RedirectContext &context)
{
    const bool a = context.authenticated;
    const QString &p = state.fullPath;
    if (state.location.path == QLatin1String("/"))
        return a ? homeOf(context) : QStringLiteral("/login");
    // While a sign-in is in progress the user stays on /login, even though already authenticated.
    if (a && p == QLatin1String("/login") && !context.loginInProgress)
        return homeOf(context);
    if (a)
        return std::nullopt;
    const bool isPublic = p == QLatin1String("/login") || p.startsWith(QLatin1String("/onboarding"))
        || p.startsWith(QLatin1String("/collect-email")) || p == QLatin1String("/contact")
        || p == QLatin1String("/help");
    if (isPublic)
        return std::nullopt;
    if (context.logLine)
        context.logLine(QStringLiteral("[ROUTER] Redirecting to /login: fullPath=%1 loggedIn=%2")
                            .arg(p, a ? QStringLiteral("true") : QStringLiteral("false")));
    return QStringLiteral("/login");
}

Resolution RedirectEngine::resolve(
    const RouteTree &tree, const QString &location, const QVariant &extra, const RedirectContext &context)
{
    Resolution result;
    result.failedLocation = location;
    Location current = Location::parse(location);
    QSet<QString> passed { current.text() };
    int redirects = 0;
    bool redirected = false;

    for (;;) {
        const std::optional<RouteMatch> match = tree.match(current.path);
        // The tree never matches "/", but topLevelRedirect() still sends it on, so a redirect to
        // it is not a dead end.
        if (redirected && !match && current.path != QLatin1String("/"))
            return result; // a redirect to a location without a route
        const RouteState state = stateFor(current, match, extra);

        std::optional<QString> next = topLevelRedirect(state, context);
        if (!next && match) {
            for (const RouteDef *route : match->chain) {
                if (route->permissionFamily && context.checkFamily)
                    next = context.checkFamily(*route->permissionFamily);
                if (!next && route->redirect)
                    next = route->redirect(state);
                if (next)
                    break;
            }
        }
        if (next) {
            const Location target = Location::parse(*next);
            // A redirect to the current location counts as none, so a guard may name its own page
            // without looping.
            if (target.text() != current.text()) {
                // The fifth redirect is still followed and the sixth gives up. Coming back to a
                // location already passed, as in /a to /b to /a, gives up at once.
                if (++redirects > kMaxRedirects || passed.contains(target.text()))
                    return result;
                passed.insert(target.text());
                current = target;
                redirected = true;
                continue;
            }
        }
        if (!match)
            return result;
        result.found = true;
        result.state = state;
        result.match = *match;
        return result;
    }
}
