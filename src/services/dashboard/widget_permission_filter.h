#pragma once

#include "models/dashboard/home_widget.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// Who looks at the dashboard, as far as the cards' permissions go.
struct WidgetPermissionContext
{
    // Users in their own workspace see every card.
    bool hasOwnWorkspace = false;
    std::function<bool(const QString &permission)> hasPermission;
};

// Drops the cards the user's team role may not see. A card's permission
// follows from the first segment of its id, so cards of modules the table
// does not name are always shown.
class WidgetPermissionFilter
{
public:
    // Without a context, or in the own workspace, the list comes back as it
    // was; otherwise the cards whose permission is none or granted, in order.
    static QList<HomeWidget> filter(
        const QList<HomeWidget> &widgets, const std::optional<WidgetPermissionContext> &context);
    // The permission a card needs, none when anyone may see it.
    static std::optional<QString> getRequiredPermission(const QString &widgetId);
};
