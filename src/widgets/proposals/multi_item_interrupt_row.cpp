/*
 * Places the multi-item approval card in the chat as a live row: it derives a key for the card
 * from the message, tells when the card must be kept, and builds it on request. The card's answer
 * goes to the chat service under the same proposal id. install() must run before the row factory
 * can make these rows.
 */
#include "widgets/proposals/multi_item_interrupt_row.h"

#include "services/chat/chat_service.h"
#include "utils/detached_task.h"
#include "widgets/chat/chat_row_factories.h"
#include "widgets/chat/payload_kind_registry.h"
#include "widgets/proposals/multi_item_hitl_card.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>

namespace {

// Header, the blanket pills and per item a line, its pills and a note.
constexpr qreal kCardChrome = 150;
constexpr qreal kPerItem = 120;

} // namespace

MultiItemInterruptRow::MultiItemInterruptRow(Message message, MessageRowEnvironment environment)
    : LiveCardRow(std::move(message), environment, true)
{ }

QString MultiItemInterruptRow::liveWidgetKey() const
{
    QJsonArray items;
    for (const QJsonObject &item : message().multiItemHitlItems())
        items.append(item);
    // Takes 16 hex digits of a hash over the items, so the same proposal with changed items gets a
    // different key.
    const QByteArray digest
        = QCryptographicHash::hash(QJsonDocument(items).toJson(QJsonDocument::Compact), QCryptographicHash::Sha1)
              .toHex()
              .left(16);
    return QStringLiteral("multi:") + hitlProposalId(message()) + QLatin1Char(':') + QString::fromLatin1(digest);
}

bool MultiItemInterruptRow::pinsLiveWidget() const
{
    // With no live card the cast gives null, and nothing is pinned.
    const auto *card = qobject_cast<const MultiItemHitlCard *>(liveWidget());
    return card && card->isTouched();
}

qreal MultiItemInterruptRow::estimatedCardHeight(qreal) const
{
    // Three items give 150 + 3 × 120 = 510; the width passed in plays no part.
    return kCardChrome + kPerItem * qreal(message().multiItemHitlItems().size());
}

QWidget *MultiItemInterruptRow::makeLiveWidget(QWidget *parent)
{
    const Message &m = message();
    // The card's callback may outlive the service; the answer is then dropped.
    QPointer<ChatService> chat(environment().chat);
    return new MultiItemHitlCard(
        hitlProposalId(m), m.multiItemHitlItems(), m.multiItemHeader().value_or(m.content), m.multiItemMandateContext(),
        [chat](const QString &interruptId, const QString &json) {
            // The service refuses a second answer while one is on its way,
            // so a double click sends once.
            if (chat)
                detachTask(chat->sendInterruptResponse(interruptId, json), chat, "multi-item answer");
        },
        parent);
}

void MultiItemInterruptRow::install()
{
    ChatRowFactories::instance().multiItem = [](const Message &message, const MessageRowEnvironment &environment) {
        return std::unique_ptr<MessageRow>(std::make_unique<MultiItemInterruptRow>(message, environment));
    };
}
