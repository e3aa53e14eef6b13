#pragma once

#include "models/literal_send_binding.h"

#include <QString>
#include <functional>
#include <optional>

// What a direct-message thread page is opened with, and the rules it derives
// from it: the drafts' platform word, the composer binding and the labels.
namespace dmthread {

// The messaging pages' accent (avatars, outgoing bubbles, unread marks).
inline constexpr unsigned kAccentRgb = 0xFFD97548;

struct ThreadParams
{
    QString conversationId;
    QString platform = QStringLiteral("facebook");
    QString pageId;
    std::optional<QString> recipientId;
    std::optional<QString> igAccountId;
    std::optional<QString> name;
};

// "WHATSAPP", "INSTAGRAM-DM", "FACEBOOK-MESSENGER", else the word upper-cased.
QString canonicalPlatform(const QString &platform);
// The composer's literal binding; none when the thread lacks an id its
// platform needs (then the composer stays chat-only on this thread).
std::optional<LiteralSendBinding> bindingFor(const ThreadParams &thread, std::function<void(const QString &)> onSent);
// "WhatsApp", "Instagram DM" or "Messenger".
QString channelLabel(const QString &platform);
// The name, else "Conversation".
QString title(const ThreadParams &thread);

} // namespace dmthread
