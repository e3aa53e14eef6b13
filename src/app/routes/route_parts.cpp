/*
 * Small builders for route definitions, with the gated form resting on the plain one, and one
 * shared way to read a record's id from the path, so that its pages refuse the same bad ids.
 */
#include "app/routes/route_parts.h"

#include "utils/path_segment.h"

RouteDef pageRoute(QString pattern, PageTransition transition, PageFactory page)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.transition = transition;
    route.page = std::move(page);
    return route;
}

RouteDef gatedRoute(QString pattern, QString family, PageTransition transition, PageFactory page)
{
    RouteDef route = pageRoute(std::move(pattern), transition, std::move(page));
    route.permissionFamily = std::move(family);
    return route;
}

std::optional<QString> recordIdParam(const RouteState &state, const QString &name)
{
    // Decoding comes before the check, so an encoded form of ".." is judged by what it decodes to.
    const QString id = pathsegment::decode(state.param(name));
    if (!pathsegment::usable(id))
        return std::nullopt;
    return id;
}

PageFactory recordPage(QString name, std::function<QWidget *(const QString &id)> page)
{
    // The name and the builder are moved into the factory, which owns them for as long as the
    // route exists.
    return [name = std::move(name), page = std::move(page)](const RouteState &state) -> QWidget * {
        const std::optional<QString> id = recordIdParam(state, name);
        return id ? page(*id) : nullptr;
    };
}
