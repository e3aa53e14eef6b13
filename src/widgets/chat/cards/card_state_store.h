#pragma once

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <memory>
#include <typeindex>

// Where the interactive state of the chat's cards lives (typed text, open
// rows, the answer in flight), outside the widgets: the transcript may
// destroy and rebuild a card at any notice or scroll, and the rebuilt card
// must show, and send, what the user left. Keyed by interrupt id and payload
// revision, so a new revision of the same interrupt starts clean. One store
// per conversation view; dropping the store drops every card's state.
class CardStateStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // The store that lives as long as a view's own state object (created
    // with it on first use), so the cards of one view share it.
    static CardStateStore *attachedTo(QObject *owner);

    // A short digest of the payload as sent.
    static QString payloadRevision(const QJsonValue &payload);

    template<typename T> std::shared_ptr<T> stateFor(const QString &interruptId, const QString &revision)
    {
        const QString key = interruptId + QChar(0x1F) + revision;
        Entry &entry = m_entries[key];
        if (!entry.state || entry.type != std::type_index(typeid(T))) {
            entry.state = std::make_shared<T>();
            entry.type = std::type_index(typeid(T));
        }
        return std::static_pointer_cast<T>(entry.state);
    }

    void clear() { m_entries.clear(); }
    qsizetype size() const { return m_entries.size(); }

private:
    struct Entry
    {
        std::shared_ptr<void> state;
        std::type_index type = std::type_index(typeid(void));
    };
    QHash<QString, Entry> m_entries;
};
