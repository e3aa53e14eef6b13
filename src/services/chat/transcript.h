#pragma once

#include "models/message.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <functional>

// The messages of one conversation, in order, each row with a key that stays
// the same while the row lives (its message id may change, from a temporary
// id to the server's). Every change says what it did, so a list view can
// apply it without re-reading the whole transcript: rows inserted (range),
// rows removed (range), a row revised (key), the whole transcript reset.
//
// Revisions are collected and announced together (flushRevisions), so a
// reply streamed token by token is one revision per notice, not per token.
class Transcript : public QObject
{
    Q_OBJECT

public:
    using Key = quint64;

    using QObject::QObject;

    const QList<Message> &messages() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const Message &at(int row) const { return m_rows[row]; }
    Key keyAt(int row) const { return m_keys[row]; }
    // -1 when the key is gone.
    int rowOf(Key key) const;
    // Searches from the end, where the streamed reply is.
    int indexOf(const QString &id) const;

    void append(const Message &message);
    void prepend(const QList<Message> &messages);
    void revise(int row, const Message &message);
    // For changes made in place (streamed text); the row is announced as revised.
    Message &edit(int row);
    void removeAt(int row) { removeRows(row, 1); }
    void removeRows(int first, int count);
    void removeIf(const std::function<bool(const Message &)> &condition);
    // A new list: rows whose ids keep their order are revised in place;
    // anything else resets the transcript.
    void assign(const QList<Message> &messages);
    void clear() { assign({}); }

    // Announces the rows revised since the last call.
    void flushRevisions();

signals:
    void rowsInserted(int first, int count);
    void rowsRemoved(int first, int count);
    void rowRevised(Transcript::Key key);
    void reset();

private:
    Key nextKey() { return ++m_lastKey; }

    QList<Message> m_rows;
    QList<Key> m_keys;
    QSet<Key> m_revised;
    Key m_lastKey = 0;
};
