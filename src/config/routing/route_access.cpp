#include "config/routing/route_access.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<const char *, const char *>, 23> kRoutePermissions{{
    {"/tasks", "task_view"},
    {"/calendar", "calendar_view"},
    {"/analytics", "analytics_access"},
    {"/audit", "analytics_access"},
    {"/team", "team_view"},
    {"/notes", "notes_management"},
    {"/contacts", "contacts_view"},
    {"/content", "content_management"},
    {"/updates", "social_media_view"},
    {"/digests", "content_management"},
    {"/digest", "content_management"},
    {"/decisions", "mandates_view"},
    {"/documents", "files_management"},
    {"/conversation", "ai_chat"},
    {"/chat", "ai_chat"},
    {"/my-leaders", "leader_support_view"},
    {"/goals", "goals_view"},
    {"/profile/brand-kit", "brand_kit_view"},
    {"/profile/what-i-make", "skill_usage"},
    {"/configurations/whatsapp-templates", "messaging_view"},
    {"/configurations/email-templates", "messaging_view"},
    {"/configurations/sms-templates", "messaging_view"},
    {"/configurations/voice-templates", "messaging_view"},
}};

constexpr std::array<std::pair<const char *, const char *>, 19> kDisplayNames{{
    {"content_management", "Content Management"},
    {"content_approval", "Content Approval"},
    {"team_management", "Team Management"},
    {"team_view", "View Team"},
    {"task_management", "Task Management"},
    {"task_view", "View Tasks"},
    {"calendar_management", "Calendar Management"},
    {"calendar_view", "View Calendar"},
    {"analytics_view", "View Analytics"},
    {"analytics_access", "View Analytics"},
    {"analytics_export", "Export Analytics"},
    {"social_media_management", "Social Media Management"},
    {"social_media_view", "View Social Media"},
    {"notes_management", "Manage Notes"},
    {"files_management", "Manage Files"},
    {"leader_support_view", "View Leaders"},
    {"leader_support_manage", "Manage Leader Support"},
    {"goals_management", "Manage Goals"},
    {"goals_view", "View Goals"},
}};
} // namespace

std::optional<QString> requiredPermissionFor(const QString &location)
{
    const QString path = location.section(u'?', 0, 0);
    for (const auto &[key, permission] : kRoutePermissions)
        if (path == QLatin1String(key))
            return QString::fromLatin1(permission);
    for (const auto &[key, permission] : kRoutePermissions)
        if (path.startsWith(QLatin1String(key)))
            return QString::fromLatin1(permission);
    return std::nullopt;
}

QString permissionDisplayName(const QString &permission)
{
    for (const auto &[key, label] : kDisplayNames)
        if (permission == QLatin1String(key))
            return QString::fromLatin1(label);
    return permission;
}
