/*
 * Finds or creates the store an owner object holds, and derives the revision that separates one
 * payload's state from the next.
 */
#include "widgets/chat/cards/card_state_store.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

QString CardStateStore::payloadRevision(const QJsonValue &payload)
{
    // QJsonDocument holds an object or a list, so a scalar is wrapped in a list first: 5 is hashed
    // as [5].
    QByteArray bytes;
    if (payload.isObject())
        bytes = QJsonDocument(payload.toObject()).toJson(QJsonDocument::Compact);
    else if (payload.isArray())
        bytes = QJsonDocument(payload.toArray()).toJson(QJsonDocument::Compact);
    else
        bytes = QJsonDocument(QJsonArray { payload }).toJson(QJsonDocument::Compact);
    // 16 hex digits keep the first 64 bits of the hash.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex().left(16));
}

CardStateStore *CardStateStore::attachedTo(QObject *owner)
{
    if (!owner)
        return nullptr;
    if (auto *store = owner->findChild<CardStateStore *>(QString(), Qt::FindDirectChildrenOnly))
        return store;
    return new CardStateStore(owner);
}
