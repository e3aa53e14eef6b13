/*
 * Maps route paths to shell modes and modes to what the rail shows. A path is tested against each
 * mode's prefix list in the order of allShellModes, and the first hit decides. The other direction
 * reads a fixed table of label, route and icon. Both tables are keyed by the same enum, so a new
 * mode needs an entry in each, and a place in allShellModes.
 */
#include "state/shell_mode.h"

#include "config/brand_config.h"

#include <QStringList>

namespace {
QStringList prefixesFor(ShellMode mode)
{
    switch (mode) {
    case ShellMode::Dashboard:
        return { QStringLiteral("/dashboard") };
    case ShellMode::Conversation:
        return { QStringLiteral("/unified-home"), QStringLiteral("/conversation"), QStringLiteral("/chat"),
            QStringLiteral("/chat-home"), QStringLiteral("/team-member-home"), QStringLiteral("/supporter-home"),
            QStringLiteral("/speech") };
    case ShellMode::Setup:
        // "/settings/accounts" also lies under the "/settings" prefix of the settings mode. It
        // ends up here only because Setup is tried earlier.
        return { QStringLiteral("/profile"), QStringLiteral("/onboarding"), QStringLiteral("/decisions"),
            QStringLiteral("/goals"), QStringLiteral("/strategies"), QStringLiteral("/input-streams"),
            QStringLiteral("/subjects"), QStringLiteral("/routines"), QStringLiteral("/sequences"),
            QStringLiteral("/projects"), QStringLiteral("/settings/accounts"), QStringLiteral("/configurations") };
    case ShellMode::CommandCenter:
        // Prefixes match whole path segments, so "/digest" does not cover "/digests" and both have
        // to be listed.
        return { QStringLiteral("/ccc"), QStringLiteral("/office"), QStringLiteral("/tasks"), QStringLiteral("/team"),
            QStringLiteral("/calendar"), QStringLiteral("/content"), QStringLiteral("/analytics"),
            QStringLiteral("/audit"), QStringLiteral("/mentions"), QStringLiteral("/automation"),
            QStringLiteral("/notes"), QStringLiteral("/documents"), QStringLiteral("/digests"),
            QStringLiteral("/digest"), QStringLiteral("/notifications"), QStringLiteral("/pending-action"),
            QStringLiteral("/broadcast"), QStringLiteral("/your-activity"), QStringLiteral("/associates"),
            QStringLiteral("/my-leaders"), QStringLiteral("/my-supporters"), QStringLiteral("/contacts"),
            QStringLiteral("/contact-lists"), QStringLiteral("/pipeline"), QStringLiteral("/messaging"),
            QStringLiteral("/updates"), QStringLiteral("/dunmir-card"), QStringLiteral("/reports") };
    case ShellMode::Settings:
        return { QStringLiteral("/settings"), QStringLiteral("/delete-account") };
    case ShellMode::Scope:
        return { QStringLiteral("/scope") };
    }
    // Reached only by a value outside the enum; an empty list matches no path.
    return {};
}
} // namespace

QList<ShellMode> allShellModes()
{
    // This order is the matching priority of modeForPath, so moving an entry can change the mode
    // of overlapping paths.
    return { ShellMode::Dashboard, ShellMode::Conversation, ShellMode::Setup, ShellMode::CommandCenter,
        ShellMode::Settings, ShellMode::Scope };
}

bool pathHasPrefix(const QString &path, const QString &prefix)
{
    // The size test keeps at() inside the string. "/chat/42" matches "/chat" because the next
    // character is a slash, while "/chat-home" does not.
    return path == prefix || (path.startsWith(prefix) && path.size() > prefix.size() && path.at(prefix.size()) == u'/');
}

std::optional<ShellMode> modeForPath(const QString &path)
{
    for (ShellMode mode : allShellModes())
        for (const QString &prefix : prefixesFor(mode))
            if (pathHasPrefix(path, prefix))
                return mode;
    // A path no mode claims gives no value rather than a default mode.
    return std::nullopt;
}

bool isConversationSurface(const QString &path)
{
    // Asks the conversation prefixes directly, without the priority order that modeForPath
    // applies.
    for (const QString &prefix : prefixesFor(ShellMode::Conversation))
        if (pathHasPrefix(path, prefix))
            return true;
    return false;
}

namespace {
// What the rail shows for a mode and where a click on it goes.
struct ModeFace
{
    ShellMode mode;
    const char *label;
    const char *route;
    const char *icon;
    bool brandIcon; // the icon is the edition's own asset
};

// Each route lies under a prefix of its own mode, so modeForPath leads from a clicked route back
// to the same mode. "/settings/privacy", for example, escapes the narrower "/settings/accounts" of
// setup.
constexpr ModeFace kModeFaces[] = {
    { ShellMode::Dashboard, "Dashboard", "/dashboard", "monogram.svg", true },
    { ShellMode::Conversation, "New conversation", "/unified-home", "assets/icons/conversation.svg", false },
    { ShellMode::Setup, "Setup", "/profile/research-context", "assets/icons/setup.svg", false },
    { ShellMode::CommandCenter, "Command Center", "/ccc", "assets/icons/ccc.svg", false },
    { ShellMode::Settings, "Settings", "/settings/privacy", "assets/icons/settings.svg", false },
    { ShellMode::Scope, "What you run", "/scope", "assets/icons/target.svg", false },
};

const ModeFace *faceOf(ShellMode mode)
{
    for (const ModeFace &face : kModeFaces)
        if (face.mode == mode)
            return &face;
    // The callers turn a missing row into an empty string, so they must keep testing for null.
    return nullptr;
}
} // namespace

QString shellModeLabel(ShellMode mode)
{
    const ModeFace *face = faceOf(mode);
    return face ? QString::fromUtf8(face->label) : QString();
}

QString shellModeRoute(ShellMode mode)
{
    const ModeFace *face = faceOf(mode);
    return face ? QString::fromUtf8(face->route) : QString();
}

QString shellModeIconAsset(ShellMode mode)
{
    const ModeFace *face = faceOf(mode);
    if (!face)
        return {};
    const QString icon = QString::fromUtf8(face->icon);
    // A brand icon is a bare file name that BrandConfig resolves; the others are already complete
    // asset paths.
    return face->brandIcon ? BrandConfig::asset(icon) : icon;
}
