#include "widgets/chat/cards/content_card_row.h"

#include "widgets/chat/cards/card_state_store.h"
#include "widgets/chat/cards/content_extraction.h"
#include "widgets/chat/cards/content_message_card.h"
#include "widgets/chat/message_row_state_store.h"

namespace {
// Header band, a few lines of body and the summary rows.
constexpr qreal kEstimatedCardHeight = 260;
} // namespace

ContentCardRow::ContentCardRow(Message message, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, true)
{ }

QString ContentCardRow::cardContent(const Message &message)
{
    const ExtractedContentData extracted = extractContentFromText(message.content);
    return extracted.sourceName || extracted.relevanceReason ? extracted.body : message.content;
}

QJsonObject ContentCardRow::cardMetadata(const Message &message)
{
    const ExtractedContentData extracted = extractContentFromText(message.content);
    QJsonObject merged;
    if (extracted.sourceName)
        merged.insert(QStringLiteral("sourceName"), *extracted.sourceName);
    if (extracted.sourceUrl)
        merged.insert(QStringLiteral("sourceUrl"), *extracted.sourceUrl);
    if (extracted.relevanceReason)
        merged.insert(QStringLiteral("relevanceReason"), *extracted.relevanceReason);
    const QJsonObject metadata = message.metadata.value_or(QJsonObject());
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        merged.insert(it.key(), it.value());
    return merged;
}

qreal ContentCardRow::estimatedCardHeight(qreal) const
{
    return kEstimatedCardHeight;
}

QString ContentCardRow::liveWidgetKey() const
{
    return QStringLiteral("content:") + message().id;
}

QWidget *ContentCardRow::makeLiveWidget(QWidget *parent)
{
    std::shared_ptr<ContentMessageCard::Flags> flags;
    if (CardStateStore *store = CardStateStore::attachedTo(environment().state))
        flags = store->stateFor<ContentMessageCard::Flags>(QStringLiteral("content:") + message().id, QString());
    return new ContentMessageCard(cardContent(message()), cardMetadata(message()), message().createdAt, flags, parent);
}
