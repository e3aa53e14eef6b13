#include "widgets/chat/chat_message_bubble_builder.h"

#include "widgets/chat/bubble_rows.h"
#include "widgets/chat/cards/content_extraction.h"
#include "widgets/chat/chat_row_factories.h"
#include "widgets/chat/interrupt_card_row.h"
#include "widgets/chat/interrupt_rows.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/chat/question_card_message.h"
#include "widgets/chat/resolved_interrupt_bar.h"

#include <QDebug>
#include <QJsonArray>
#include <QLocale>

namespace {

QJsonObject metaOf(const Message &message)
{
    return message.metadata.value_or(QJsonObject());
}

bool isResolvedInterrupt(const Message &message, QString *status)
{
    const QJsonObject meta = metaOf(message);
    const QJsonValue value = meta.value(QStringLiteral("interruptStatus"));
    if (meta.value(QStringLiteral("type")).toString() != QStringLiteral("interrupt") || value.isUndefined()
        || value.isNull() || value.toString() == QStringLiteral("PENDING"))
        return false;
    if (status)
        *status = value.toString();
    return true;
}

std::optional<ChatPayloadKind> payloadKindOf(const Message &message)
{
    const QJsonValue kind = metaOf(message).value(QLatin1String(chat_metadata_keys::payloadKind));
    return chatPayloadKindFromWire(kind.isString() ? std::optional<QString>(kind.toString()) : std::nullopt);
}

bool nonBlankText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

} // namespace

namespace bubble_rules {

bool isContentItem(const Message &message)
{
    const QJsonObject meta = metaOf(message);
    for (const char *key :
        { "mandateId", "matchedMandateIds", "relevanceScore", "smartBrevitySummary", "tweet", "newsItem", "video" })
        if (meta.contains(QLatin1String(key)))
            return true;
    return false;
}

bool isUserMessage(const Message &message)
{
    return message.role() == QStringLiteral("user") && !isContentItem(message);
}

MessageRowKind classify(const Message &message)
{
    if (isResolvedInterrupt(message, nullptr))
        return MessageRowKind::ResolvedBar;
    if (message.messageType == QStringLiteral("interrupt")) {
        const std::optional<ChatPayloadKind> kind = payloadKindOf(message);
        if (!kind)
            return message.isMultiItemInterrupt() ? MessageRowKind::MultiItemInterruptCard
                                                  : MessageRowKind::GenericInterruptCard;
        if (*kind == ChatPayloadKind::questionCardV1)
            return MessageRowKind::QuestionCard;
        if (isStrategyDraft(*kind))
            return MessageRowKind::StrategyDraftCard;
        return MessageRowKind::InterruptCard;
    }
    if (message.isProgress())
        return MessageRowKind::Empty;
    return isUserMessage(message) ? MessageRowKind::UserBubble : MessageRowKind::AssistantBubble;
}

bool hasCountingRound(const Message &message)
{
    for (const ThinkingRound &round : message.thinkingRounds())
        if ((round.reasoning && !round.reasoning->isEmpty()) || !round.steps.isEmpty())
            return true;
    return false;
}

bool shouldShowUserHeader(const QList<Message> &messages, int index)
{
    if (index <= 0 || index >= messages.size())
        return true;
    const Message &previous = messages[index - 1];
    const Message &current = messages[index];
    if (previous.role() != QStringLiteral("user") || previous.sentBy != current.sentBy)
        return true;
    return qAbs(previous.createdAt.msecsTo(current.createdAt)) > 5 * 60 * 1000;
}

QString userHeaderText(const Message &message, const std::optional<QString> &userId)
{
    QString time = QLocale().toString(message.createdAt.toLocalTime().time(), QStringLiteral("h:mm AP"));
    const QString name = message.senderName.value_or(QString()).trimmed();
    const bool otherSender = !message.sentBy || message.sentBy != userId;
    if (otherSender && !name.isEmpty())
        return name + QStringLiteral(" · ") + time;
    return time;
}

bool canEdit(const Message &message, bool serviceBusy)
{
    return !serviceBusy && !message.id.startsWith(QLatin1String("temp-")) && !message.content.trimmed().isEmpty()
        && metaOf(message).value(QStringLiteral("role")).toString() == QStringLiteral("user");
}

Spacing spacing(bool user, int index, int total)
{
    Spacing s;
    s.bottom = index == total - 1 ? 20 : (user ? 24 : 16);
    s.top = index == 0 ? 8 : (user ? 24 : 0);
    if (user) {
        s.left = 48;
        s.right = 16;
    }
    return s;
}

bool hasCardData(const Message &message, ContentMarkerScan *scan)
{
    const QJsonObject meta = metaOf(message);
    for (const char *key : { "sourceName", "relevanceScore", "mandateId", "mandateDescription" })
        if (meta.contains(QLatin1String(key)))
            return true;
    if (nonBlankText(meta.value(QStringLiteral("smartBrevitySummary")))
        || nonBlankText(meta.value(QStringLiteral("principalSummary"))))
        return true;
    const QJsonValue matched = meta.value(QStringLiteral("matchedMandateIds"));
    if (matched.isArray() && !matched.toArray().isEmpty())
        return true;
    // Older found-content messages carry their source and reason only as
    // bold marker lines of the text.
    return scan ? scan->hasMarkers(message.content) : hasContentMarkers(message.content);
}

bool isEmpty(const Message &message, bool user, const std::optional<QString> &statusMessage)
{
    if (!message.content.isEmpty())
        return false;
    if ((message.reasoning && !message.reasoning->isEmpty()) || !message.reasoningSteps().isEmpty())
        return false;
    if (statusMessage && !statusMessage->isEmpty())
        return false;
    if (!message.artifacts().isEmpty())
        return false;
    if (!user && hasCardData(message))
        return false;
    if (user && message.attachments && !message.attachments->isEmpty())
        return false;
    return true;
}

} // namespace bubble_rules

ChatMessageBubbleBuilder::ChatMessageBubbleBuilder(ChatBubbleHostConfig config, MessageRowEnvironment environment)
    : m_config(std::move(config))
    , m_environment(environment)
{ }

std::unique_ptr<MessageRow> ChatMessageBubbleBuilder::buildRow(
    int index, const std::optional<QString> &statusMessage) const
{
    return buildMessageBubble(m_config.messages.at(index), index, int(m_config.messages.size()), statusMessage);
}

std::unique_ptr<MessageRow> ChatMessageBubbleBuilder::buildMessageBubble(
    const Message &message, int index, int total, const std::optional<QString> &statusMessage) const
{
    using Look = PlainLineRow::Look;
    const MessageRowKind kind = bubble_rules::classify(message);
    const ChatRowFactories &factories = ChatRowFactories::instance();
    try {
        switch (kind) {
        case MessageRowKind::ResolvedBar: {
            QString status;
            isResolvedInterrupt(message, &status);
            return std::make_unique<ResolvedInterruptBarRow>(message, status, m_environment);
        }
        case MessageRowKind::InterruptCard:
            return std::make_unique<InterruptCardRow>(message, *payloadKindOf(message), m_environment);
        case MessageRowKind::GenericInterruptCard:
            return std::make_unique<GenericInterruptRow>(message, m_environment);
        case MessageRowKind::MultiItemInterruptCard:
            if (factories.multiItem)
                return factories.multiItem(message, m_environment);
            // Until the multi-item card is installed, the plain card answers.
            return std::make_unique<GenericInterruptRow>(message, m_environment);
        case MessageRowKind::StrategyDraftCard:
            if (factories.strategyDraft)
                return factories.strategyDraft(message, m_environment);
            return std::make_unique<PlainLineRow>(
                message, kind, QStringLiteral("(strategy draft could not be rendered — no card)"), Look { 14, true });
        case MessageRowKind::QuestionCard:
            return buildQuestionCardRow(message, m_environment);
        case MessageRowKind::Empty:
            return std::make_unique<PlainLineRow>(message, kind, QString());
        case MessageRowKind::UserBubble:
        case MessageRowKind::AssistantBubble:
            break;
        }
        const bool user = kind == MessageRowKind::UserBubble;
        if (bubble_rules::isEmpty(message, user, statusMessage))
            return std::make_unique<PlainLineRow>(message, MessageRowKind::Empty, QString());
        const bubble_rules::Spacing spacing = bubble_rules::spacing(user, index, total);
        if (user) {
            std::optional<QString> header;
            if (bubble_rules::shouldShowUserHeader(m_config.messages, index))
                header = bubble_rules::userHeaderText(message, m_config.userId);
            return std::make_unique<UserBubbleRow>(message, m_environment, spacing, header);
        }
        // A streamed reply comes here on every revision: the view's scan
        // of its text reads only what the last revision did not finish.
        ContentMarkerScan *scan = m_environment.state ? &m_environment.state->contentMarkerScan(message.id) : nullptr;
        if (bubble_rules::hasCardData(message, scan) && factories.contentCard)
            return factories.contentCard(message, m_environment);
        return std::make_unique<AssistantBubbleRow>(message, m_environment, spacing, statusMessage);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[ChatMessageBubbleBuilder] row %1 failed: %2")
                                  .arg(message.id, QString::fromUtf8(error.what()));
        const bool user = kind == MessageRowKind::UserBubble;
        return std::make_unique<PlainLineRow>(message, kind,
            user ? QStringLiteral("Error rendering message: ") + message.content
                 : QStringLiteral("Error: ") + QString::fromUtf8(error.what()),
            Look { 14, false, user ? Look::Tone::Secondary : Look::Tone::Error, 16 });
    }
}
