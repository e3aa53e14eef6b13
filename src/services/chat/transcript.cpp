#include "services/chat/transcript.h"

#include <algorithm>
#include <utility>

int Transcript::rowOf(Key key) const
{
    // Keys grow with insertion, but a page prepended later has larger keys
    // than the rows below it, so search from the end where most lookups land.
    for (qsizetype i = m_keys.size() - 1; i >= 0; --i)
        if (m_keys[i] == key)
            return int(i);
    return -1;
}

int Transcript::indexOf(const QString &id) const
{
    for (qsizetype i = m_rows.size() - 1; i >= 0; --i)
        if (m_rows[i].id == id)
            return int(i);
    return -1;
}

void Transcript::append(const Message &message)
{
    m_rows.append(message);
    m_keys.append(nextKey());
    emit rowsInserted(size() - 1, 1);
}

void Transcript::prepend(const QList<Message> &messages)
{
    if (messages.isEmpty())
        return;
    // In place, last first: each prepend takes the room the list keeps at
    // its front, where building a new list would copy every row already held
    // (10,000 of them in a long conversation) for each page of 50.
    for (auto it = messages.crbegin(); it != messages.crend(); ++it)
        m_rows.prepend(*it);
    QList<Key> keys;
    keys.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i)
        keys.append(nextKey());
    for (auto it = keys.crbegin(); it != keys.crend(); ++it)
        m_keys.prepend(*it);
    emit rowsInserted(0, int(messages.size()));
}

void Transcript::revise(int row, const Message &message)
{
    if (row < 0 || row >= size())
        return;
    m_rows[row] = message;
    m_revised.insert(m_keys[row]);
}

Message &Transcript::edit(int row)
{
    m_revised.insert(m_keys[row]);
    return m_rows[row];
}

void Transcript::removeRows(int first, int count)
{
    if (first < 0 || count <= 0 || first + count > size())
        return;
    for (int i = first; i < first + count; ++i)
        m_revised.remove(m_keys[i]);
    m_rows.remove(first, count);
    m_keys.remove(first, count);
    emit rowsRemoved(first, count);
}

void Transcript::removeIf(const std::function<bool(const Message &)> &condition)
{
    // From the end, one range at a time, so each notice's rows are still
    // where it says.
    int row = size() - 1;
    while (row >= 0) {
        if (!condition(m_rows[row])) {
            --row;
            continue;
        }
        int first = row;
        while (first > 0 && condition(m_rows[first - 1]))
            --first;
        removeRows(first, row - first + 1);
        row = first - 1;
    }
}

void Transcript::assign(const QList<Message> &messages)
{
    bool sameRows = messages.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < messages.size(); ++i)
        sameRows = messages[i].id == m_rows[i].id;
    if (sameRows) {
        for (qsizetype i = 0; i < messages.size(); ++i)
            if (!(messages[i] == m_rows[i]))
                revise(int(i), messages[i]);
        return;
    }
    m_rows = messages;
    m_keys.clear();
    m_keys.reserve(messages.size());
    for (qsizetype i = 0; i < messages.size(); ++i)
        m_keys.append(nextKey());
    m_revised.clear();
    emit reset();
}

void Transcript::flushRevisions()
{
    if (m_revised.isEmpty())
        return;
    QList<Key> revised = std::exchange(m_revised, {}).values();
    std::sort(revised.begin(), revised.end());
    for (Key key : revised)
        emit rowRevised(key);
}
