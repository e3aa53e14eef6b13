#pragma once

#include "models/api_enums.h"
#include "models/conversation.h"

#include <QString>
#include <functional>
#include <optional>

class CleanChatListItem;
class QWidget;

// The icon asset for where a conversation came from; none for the sources
// that have no picture of their own.
std::optional<QString> conversationSourceAsset(ConversationSource source);

// One row of a conversation list: title, last message, source icon, time.
// Never drawn as selected.
CleanChatListItem *makeConversationCard(
    const Conversation &conversation, std::function<void()> onTap, QWidget *parent = nullptr);
