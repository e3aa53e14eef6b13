/*
 * Navigation is checked against a table that maps route prefixes to permission names, and the
 * answer comes from the team view model in the context. checkRoutePermission ties the steps
 * together: it skips users without a current team, looks up the name the route needs, asks for it,
 * and on a refusal queues a notice and hands back the home route for the caller to go to. The
 * remaining functions turn permission and role names into words and count the flags that are on.
 */
#include "utils/permission_utils.h"

#include "services/notice_sink.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"

#include <QDebug>
#include <QPair>
#include <QTimer>
#include <array>

namespace {
// Ordered: the first prefix that matches decides.
const std::array<QPair<const char *, const char *>, 25> kRoutePermissions { {
    { "/tasks", "task_view" },
    { "/calendar", "calendar_view" },
    { "/analytics", "analytics_access" },
    { "/audit", "analytics_access" },
    { "/team", "team_view" },
    { "/associates", "team_view" },
    { "/notes", "notes_management" },
    { "/contacts", "contacts_view" },
    { "/content", "content_management" },
    { "/updates", "social_media_view" },
    { "/digests", "content_management" },
    { "/digest", "content_management" },
    { "/decisions", "mandates_view" },
    // What the leader watches: a leader who withholds "View subjects" from a
    // member keeps the page from them too.
    { "/subjects", "subjects_view" },
    { "/documents", "files_management" },
    { "/conversation", "ai_chat" },
    { "/chat", "ai_chat" },
    { "/my-leaders", "leader_support_view" },
    { "/goals", "goals_view" },
    { "/profile/brand-kit", "brand_kit_view" },
    { "/profile/what-i-make", "skill_usage" },
    { "/configurations/whatsapp-templates", "messaging_view" },
    { "/configurations/email-templates", "messaging_view" },
    { "/configurations/sms-templates", "messaging_view" },
    { "/configurations/voice-templates", "messaging_view" },
} };

// Labels for the notice and for other places that show a permission. Two names may share a label,
// as analytics_view and analytics_access do.
const std::array<QPair<const char *, const char *>, 20> kDisplayNames { {
    { "content_management", "Content Management" },
    { "content_approval", "Content Approval" },
    { "team_management", "Team Management" },
    { "team_view", "View Team" },
    { "task_management", "Task Management" },
    { "task_view", "View Tasks" },
    { "calendar_management", "Calendar Management" },
    { "calendar_view", "View Calendar" },
    { "analytics_view", "View Analytics" },
    { "analytics_access", "View Analytics" },
    { "analytics_export", "Export Analytics" },
    { "social_media_management", "Social Media Management" },
    { "social_media_view", "View Social Media" },
    { "notes_management", "Manage Notes" },
    { "files_management", "Manage Files" },
    { "leader_support_view", "View Leaders" },
    { "leader_support_manage", "Manage Leader Support" },
    { "goals_management", "Manage Goals" },
    { "goals_view", "View Goals" },
    { "subjects_view", "View Subjects" },
} };
} // namespace

namespace PermissionUtils {

std::optional<QString> getRequiredPermission(const QString &path)
{
    // Cuts the query off, so "/tasks?filter=open" is looked up as "/tasks".
    const QString route = path.section(QLatin1Char('?'), 0, 0);
    // The exact pass runs over the whole table first, so a route with its own row gets that row
    // even if a shorter key stands above it.
    for (const auto &[key, name] : kRoutePermissions) {
        if (route == QLatin1String(key))
            return QString::fromLatin1(name);
    }
    // Sub-paths are settled here: "/tasks/42" starts with "/tasks" and needs task_view. A key that
    // extends another must stand above it, or the shorter one would take its sub-paths.
    for (const auto &[key, name] : kRoutePermissions) {
        if (route.startsWith(QLatin1String(key)))
            return QString::fromLatin1(name);
    }
    // A route without a row needs no permission. "/profile" is such a route, since only two longer
    // paths below it are listed.
    return std::nullopt;
}

bool isTeamMember(const RouteContext &context)
{
    // A missing view model and a view model with no team selected give the same answer, false.
    return context.teamContext && context.teamContext->currentTeam().has_value();
}

bool hasPermission(const RouteContext &context, const QString &name)
{
    TeamContextViewModel *team = context.teamContext;
    const QString teamName = team ? QStringLiteral("TeamContextViewModel") : QStringLiteral("null");
    const QString leaderName = team && team->currentTeam() ? team->currentTeam()->leaderName : QStringLiteral("null");
    qDebug().noquote() << "[PermissionUtils] hasPermission(" + name + "): teamContext=" + teamName
            + ", currentTeam=" + leaderName;
    // checkRoutePermission has already ruled this case out, but hasPermission can also be called
    // directly, so it tests again before using the team.
    if (!team || !team->currentTeam()) {
        qDebug().noquote() << "[PermissionUtils] No team context, returning true";
        return true;
    }
    const bool granted = team->hasPermission(name);
    qDebug().noquote() << "[PermissionUtils] teamContext.hasPermission(" + name
            + ") = " + (granted ? QStringLiteral("true") : QStringLiteral("false"));
    return granted;
}

std::optional<QString> checkRoutePermission(const RouteContext &context, const QString &location)
{
    // Comes before the lookup, so without a team the table is not consulted and nothing is logged.
    if (!isTeamMember(context))
        return std::nullopt;
    const std::optional<QString> name = getRequiredPermission(location);
    if (!name || hasPermission(context, *name))
        return std::nullopt;
    // The redirect replaces the page first; the notice follows once the
    // router has finished the current event.
    QTimer::singleShot(0, [context, permission = *name] {
        // By the time this runs checkRoutePermission has returned, so the lambda works on its own
        // copies of the context and the name. The page may be gone too, and then no notice is
        // shown.
        if (context.mounted())
            showPermissionDeniedToast(context, permission);
    });
    return RoleBasedNavigation::getHomeRouteSync(context);
}

QString getPermissionDisplayName(const QString &name)
{
    for (const auto &[key, display] : kDisplayNames) {
        if (name == QLatin1String(key))
            return QString::fromLatin1(display);
    }
    // A name without a row comes back as it is, so callers always have something to show.
    return name;
}

QString getRoleDisplayName(const QString &role)
{
    // The comparison ignores case, so "admin" and "Admin" both give "Administrator". An unknown
    // role is returned in its original spelling, not in capitals.
    const QString upper = role.toUpper();
    if (upper == QLatin1String("ADMIN"))
        return QStringLiteral("Administrator");
    if (upper == QLatin1String("MEMBER"))
        return QStringLiteral("Team Member");
    if (upper == QLatin1String("VIEWER"))
        return QStringLiteral("Viewer");
    return role;
}

int countEnabledPermissions(const TeamMemberPermissions &p)
{
    // The list is kept by hand: a permission counts only once it is named here. The result lies
    // between 0 and 16.
    const std::optional<bool> counted[]
        = { p.contentManagement, p.contentApproval, p.teamManagement, p.teamView, p.taskManagement, p.taskView,
              p.calendarManagement, p.calendarView, p.analyticsView, p.analyticsExport, p.socialMediaManagement,
              p.socialMediaView, p.notesManagement, p.filesManagement, p.goalsManagement, p.goalsView };
    int count = 0;
    for (const std::optional<bool> &flag : counted)
        count += flag.value_or(false) ? 1 : 0;
    return count;
}

void showPermissionDeniedToast(const RouteContext &, const QString &name)
{
    NoticeSink *sink = NoticeSink::current();
    // With no sink registered the notice is dropped silently; the redirect does not depend on it.
    if (!sink)
        return;
    Toast toast;
    toast.title = QStringLiteral("Access denied");
    // Lowercased because the label ends a sentence: "View Tasks" becomes "view tasks".
    toast.message = QStringLiteral("You don't have permission to access ") + getPermissionDisplayName(name).toLower();
    toast.variant = ToastVariant::Warning;
    toast.duration = std::chrono::seconds(3);
    sink->showToast(toast);
}

} // namespace PermissionUtils
