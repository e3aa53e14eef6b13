#pragma once

#include "config/routing/location.h"

#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

// What every page factory and redirect is handed.
struct RouteState
{
    Location location;
    QString fullPath; // the matched patterns joined, "" when nothing matched
    QHash<QString, QString> params;
    QVariant extra;
    QString pageKey;

    QString param(const QString &name) const { return params.value(name); }
    QString query(const QString &name, const QString &fallback = {}) const
    {
        return location.queryValue(name).value_or(fallback);
    }
};

enum class PageTransition { Standard, Fade, Platform, SlideFromLeft, SlideFromRight, Scale };
enum class NavigatorId { Root, Shell };

using RedirectFn = std::function<std::optional<QString>(const RouteState &)>;
// Factories return a new page (owned by the caller); nullptr when the page
// cannot be built, which the router treats as a failed navigation.
using PageFactory = std::function<QWidget *(const RouteState &)>;

struct RouteDef
{
    QString pattern; // "/tasks/:id", or a child's own part "member/:userId"
    PageFactory page; // empty for redirect-only routes
    PageTransition transition = PageTransition::Standard;
    RedirectFn redirect;
    // The family path the permission gate checks before this route's own
    // redirect runs.
    std::optional<QString> permissionFamily;
    NavigatorId navigator = NavigatorId::Shell;
    std::vector<RouteDef> children;
};

struct RouteMatch
{
    std::vector<const RouteDef *> chain; // outermost first
    std::vector<QString> chainPaths; // the location prefix each route matched
    QHash<QString, QString> params;
    QString fullPath;
};

// Whole-segment matching, depth first through children, first match wins;
// a literal route must therefore be declared before a parameter sibling.
class RouteTree
{
public:
    void add(RouteDef route) { m_routes.push_back(std::move(route)); }
    const std::vector<RouteDef> &routes() const { return m_routes; }
    std::optional<RouteMatch> match(const QString &path) const;

private:
    std::vector<RouteDef> m_routes;
};
