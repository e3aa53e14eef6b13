#include "services/dashboard/widget_permission_filter.h"

#include <QLatin1StringView>

namespace {
struct CardPermission
{
    QLatin1StringView segment;
    QLatin1StringView permission;
};

constexpr CardPermission kCardPermissions[] = {
    { QLatin1StringView("tasks"), QLatin1StringView("task_view") },
    { QLatin1StringView("task"), QLatin1StringView("task_view") },
    { QLatin1StringView("calendar"), QLatin1StringView("calendar_view") },
    { QLatin1StringView("events"), QLatin1StringView("calendar_view") },
    { QLatin1StringView("content"), QLatin1StringView("content_management") },
    { QLatin1StringView("notes"), QLatin1StringView("notes_management") },
    { QLatin1StringView("note"), QLatin1StringView("notes_management") },
    { QLatin1StringView("analytics"), QLatin1StringView("analytics_access") },
    { QLatin1StringView("stats"), QLatin1StringView("analytics_access") },
    { QLatin1StringView("team"), QLatin1StringView("team_view") },
    { QLatin1StringView("associates"), QLatin1StringView("team_view") },
    { QLatin1StringView("social"), QLatin1StringView("social_media_view") },
    { QLatin1StringView("broadcast"), QLatin1StringView("social_media_view") },
    { QLatin1StringView("files"), QLatin1StringView("files_management") },
    { QLatin1StringView("documents"), QLatin1StringView("files_management") },
};
} // namespace

std::optional<QString> WidgetPermissionFilter::getRequiredPermission(const QString &widgetId)
{
    const qsizetype cut = widgetId.indexOf(QLatin1Char('_'));
    const QString segment = (cut < 0 ? widgetId : widgetId.left(cut)).toLower();
    for (const CardPermission &entry : kCardPermissions)
        if (segment == entry.segment)
            return QString(entry.permission);
    return std::nullopt;
}

QList<HomeWidget> WidgetPermissionFilter::filter(
    const QList<HomeWidget> &widgets, const std::optional<WidgetPermissionContext> &context)
{
    if (!context || context->hasOwnWorkspace)
        return widgets;
    QList<HomeWidget> kept;
    for (const HomeWidget &widget : widgets) {
        const std::optional<QString> permission = getRequiredPermission(widget.id);
        if (!permission || (context->hasPermission && context->hasPermission(*permission)))
            kept.append(widget);
    }
    return kept;
}
