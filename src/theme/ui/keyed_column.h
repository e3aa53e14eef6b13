#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QVBoxLayout;

// A column of child views kept by identity key: a child is built again only
// when its key is new or its fingerprint (what it was built from) changed
// and it cannot take the new data itself; the others stay the same objects
// and merely move into the new order. A child of a reusable kind that is
// no longer wanted is kept hidden, without its name, and handed to the next
// new key of its kind to take that key's data, so a list whose rows change
// (a search, a reload) fills the rows it has in place of building new ones.
class KeyedColumn
{
public:
    struct Entry
    {
        QString key;
        QByteArray fingerprint;
        std::function<QWidget *(QWidget *parent)> build; // may return nullptr
        // Given the child made for this key before, puts the new data into
        // it and returns true, or returns false to have it built again.
        // None: a changed child is always built again.
        std::function<bool(QWidget *shown)> update;
        // The kind of child it is (empty: none): a child of this kind given
        // up by another key is offered to update before one is built.
        QByteArray reuse;
    };

    // Spares kept of one kind; further ones given up are deleted.
    static constexpr qsizetype kMaxSpares = 64;

    KeyedColumn(QWidget *owner, QVBoxLayout *layout);

    // Returns how many children were built or took new data in place.
    int sync(const QList<Entry> &entries);
    QWidget *child(const QString &key) const;
    QStringList keys() const { return m_order; }
    bool isEmpty() const { return m_order.isEmpty(); }
    // The hidden children of a kind waiting for a key.
    qsizetype spareCount(const QByteArray &kind) const;

private:
    struct Held
    {
        QPointer<QWidget> widget;
        QByteArray fingerprint;
        QByteArray reuse;
    };
    // Puts a child no key wants among its kind's spares, or deletes it.
    void giveUp(const Held &held);
    // A spare of the kind that took the entry's data, or nullptr.
    QWidget *takeSpare(const Entry &entry);

    QWidget *m_owner;
    QVBoxLayout *m_layout;
    QHash<QString, Held> m_children;
    QStringList m_order;
    QHash<QByteArray, QList<QPointer<QWidget>>> m_spares;
};
