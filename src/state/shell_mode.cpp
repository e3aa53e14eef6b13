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
        return { QStringLiteral("/profile"), QStringLiteral("/onboarding"), QStringLiteral("/decisions"),
            QStringLiteral("/goals"), QStringLiteral("/strategies"), QStringLiteral("/input-streams"),
            QStringLiteral("/subjects"), QStringLiteral("/routines"), QStringLiteral("/sequences"),
            QStringLiteral("/projects"), QStringLiteral("/settings/accounts"), QStringLiteral("/configurations") };
    case ShellMode::CommandCenter:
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
    return {};
}
} // namespace

QList<ShellMode> allShellModes()
{
    return { ShellMode::Dashboard, ShellMode::Conversation, ShellMode::Setup, ShellMode::CommandCenter,
        ShellMode::Settings, ShellMode::Scope };
}

bool pathHasPrefix(const QString &path, const QString &prefix)
{
    return path == prefix || (path.startsWith(prefix) && path.size() > prefix.size() && path.at(prefix.size()) == u'/');
}

std::optional<ShellMode> modeForPath(const QString &path)
{
    for (ShellMode mode : allShellModes())
        for (const QString &prefix : prefixesFor(mode))
            if (pathHasPrefix(path, prefix))
                return mode;
    return std::nullopt;
}

bool isConversationSurface(const QString &path)
{
    for (const QString &prefix : prefixesFor(ShellMode::Conversation))
        if (pathHasPrefix(path, prefix))
            return true;
    return false;
}

QString shellModeLabel(ShellMode mode)
{
    switch (mode) {
    case ShellMode::Dashboard:
        return QStringLiteral("Dashboard");
    case ShellMode::Conversation:
        return QStringLiteral("New conversation");
    case ShellMode::Setup:
        return QStringLiteral("Setup");
    case ShellMode::CommandCenter:
        return QStringLiteral("Command Center");
    case ShellMode::Settings:
        return QStringLiteral("Settings");
    case ShellMode::Scope:
        return QStringLiteral("What you run");
    }
    return {};
}

QString shellModeRoute(ShellMode mode)
{
    switch (mode) {
    case ShellMode::Dashboard:
        return QStringLiteral("/dashboard");
    case ShellMode::Conversation:
        return QStringLiteral("/unified-home");
    case ShellMode::Setup:
        return QStringLiteral("/profile/research-context");
    case ShellMode::CommandCenter:
        return QStringLiteral("/ccc");
    case ShellMode::Settings:
        return QStringLiteral("/settings/privacy");
    case ShellMode::Scope:
        return QStringLiteral("/scope");
    }
    return {};
}

QString shellModeIconAsset(ShellMode mode)
{
    switch (mode) {
    case ShellMode::Dashboard:
        return BrandConfig::asset(QStringLiteral("monogram.svg"));
    case ShellMode::Conversation:
        return QStringLiteral("assets/icons/conversation.svg");
    case ShellMode::Setup:
        return QStringLiteral("assets/icons/setup.svg");
    case ShellMode::CommandCenter:
        return QStringLiteral("assets/icons/ccc.svg");
    case ShellMode::Settings:
        return QStringLiteral("assets/icons/settings.svg");
    case ShellMode::Scope:
        return QStringLiteral("assets/icons/target.svg");
    }
    return {};
}
