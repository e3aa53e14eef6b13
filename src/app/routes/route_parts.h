#pragma once

#include "config/routing/route_tree.h"

#include <QString>
#include <functional>
#include <optional>

// A route that `page` builds, shown with `transition`.
RouteDef pageRoute(QString pattern, PageTransition transition, PageFactory page);

// A route the permission gate checks against `family` before `page` builds
// it.
RouteDef gatedRoute(QString pattern, QString family, PageTransition transition, PageFactory page);

// The path parameter `name` back to the id it encodes; none for one that
// cannot be an id ("", "." or ".."), so nothing opens for it.
std::optional<QString> recordIdParam(const RouteState &state, const QString &name);

// A page built around the record the path parameter `name` names; no page
// at all (a failed navigation) when the parameter cannot be an id.
PageFactory recordPage(QString name, std::function<QWidget *(const QString &id)> page);
