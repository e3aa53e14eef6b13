#include "pages/conversation/conversation_card.h"

#include "theme/app_theme.h"
#include "theme/ui/clean_list_rows.h"

std::optional<QString> conversationSourceAsset(ConversationSource source)
{
    const auto platform
        = [](const char *provider) { return AppTheme::providerIconAsset(QString::fromLatin1(provider)); };
    switch (source) {
    case ConversationSource::NEW_NEWS:
        return platform("news");
    case ConversationSource::NEW_TWEET:
        return platform("twitter");
    case ConversationSource::NEW_LINKEDIN_POST:
        return platform("linkedin");
    case ConversationSource::NEW_YOUTUBE_VIDEO:
        return platform("youtube");
    case ConversationSource::NEW_FACEBOOK_POST:
        return platform("facebook");
    case ConversationSource::NEW_INSTAGRAM_POST:
        return platform("instagram");
    case ConversationSource::NEW_REDDIT_POST:
        return platform("reddit");
    case ConversationSource::USER_INITIATED:
        return QStringLiteral("assets/icons/conversation.svg");
    case ConversationSource::NEW_EVENT:
        return QStringLiteral("assets/icons/calendar.svg");
    case ConversationSource::CONTENT_PROPOSAL:
    case ConversationSource::SETUP_SESSION:
    case ConversationSource::OTHERS:
        break;
    }
    return std::nullopt;
}

CleanChatListItem *makeConversationCard(const Conversation &conversation, std::function<void()> onTap, QWidget *parent)
{
    CleanChatListItem::Params params;
    params.title = conversation.title;
    if (conversation.messages && !conversation.messages->isEmpty())
        params.lastMessage = conversation.messages->last().content;
    params.iconAsset
        = conversationSourceAsset(conversation.source).value_or(QStringLiteral("assets/icons/conversation.svg"));
    params.updatedAt = conversation.updatedAt;
    params.selected = false;
    params.onTap = std::move(onTap);
    auto *card = new CleanChatListItem(std::move(params), parent);
    card->setObjectName(QStringLiteral("conversationCard"));
    return card;
}
