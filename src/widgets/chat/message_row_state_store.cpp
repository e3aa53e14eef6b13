#include "widgets/chat/message_row_state_store.h"

#include "models/message.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

size_t qHash(const InterruptStateKey &key, size_t seed)
{
    return qHashMulti(seed, key.interruptId, key.payloadRevision);
}

QString payloadRevision(const Message &message)
{
    const QJsonValue payload = hitlPayload(message);
    if (payload.isUndefined())
        return {};
    // Wrapped in a list so scalars digest too; QJsonDocument writes object
    // keys sorted, so equal payloads give equal text.
    const QByteArray text = QJsonDocument(QJsonArray { payload }).toJson(QJsonDocument::Compact);
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Sha1).toHex());
}

InterruptStateKey interruptStateKey(const Message &message)
{
    return { hitlProposalId(message), payloadRevision(message) };
}

std::shared_ptr<HitlCardState> MessageRowStateStore::interruptCard(const InterruptStateKey &key)
{
    std::shared_ptr<HitlCardState> &state = m_cards[key];
    if (!state)
        state = std::make_shared<HitlCardState>();
    return state;
}

std::shared_ptr<const HitlCardState> MessageRowStateStore::findInterruptCard(const InterruptStateKey &key) const
{
    return m_cards.value(key);
}

std::shared_ptr<QuestionCardState> MessageRowStateStore::questionCard(const InterruptStateKey &key)
{
    std::shared_ptr<QuestionCardState> &state = m_questions[key];
    if (!state)
        state = std::make_shared<QuestionCardState>();
    return state;
}

MessageEditorState &MessageRowStateStore::editor(const QString &messageId)
{
    return m_editors[messageId];
}

const MessageEditorState *MessageRowStateStore::findEditor(const QString &messageId) const
{
    const auto it = m_editors.constFind(messageId);
    return it == m_editors.constEnd() ? nullptr : &it.value();
}

void MessageRowStateStore::setExpanded(const QString &key, bool expanded)
{
    if (expanded)
        m_expanded.insert(key, true);
    else
        m_expanded.remove(key);
}

bool MessageRowStateStore::toggleExpanded(const QString &key)
{
    const bool next = !isExpanded(key);
    setExpanded(key, next);
    return next;
}

void MessageRowStateStore::markCopied(const QString &messageId, qint64 nowMs)
{
    m_copiedAt.insert(messageId, nowMs);
}

bool MessageRowStateStore::isCopied(const QString &messageId, qint64 nowMs) const
{
    const auto it = m_copiedAt.constFind(messageId);
    return it != m_copiedAt.constEnd() && nowMs - it.value() < 1500;
}

void MessageRowStateStore::clear()
{
    m_copiedAt.clear();
    m_cards.clear();
    m_questions.clear();
    m_editors.clear();
    m_expanded.clear();
    m_markerScans.clear();
}
