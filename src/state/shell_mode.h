#pragma once

#include <QList>
#include <QString>
#include <optional>

// The shell's modes, in matching order: the first mode with a prefix that
// covers a path wins ("/settings/accounts" is setup, not settings).
enum class ShellMode { Dashboard, Conversation, Setup, CommandCenter, Settings, Scope };

QList<ShellMode> allShellModes();
std::optional<ShellMode> modeForPath(const QString &path);
// True when the path equals the prefix or continues it with "/".
bool pathHasPrefix(const QString &path, const QString &prefix);
// The conversation surfaces (the conversation mode's prefixes).
bool isConversationSurface(const QString &path);

// What the rail shows and where a click goes, per mode.
QString shellModeLabel(ShellMode mode);
QString shellModeRoute(ShellMode mode);
QString shellModeIconAsset(ShellMode mode);
