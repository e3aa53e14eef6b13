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
// and merely move into the new order.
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
    };

    KeyedColumn(QWidget *owner, QVBoxLayout *layout);

    // Returns how many children were built or took new data in place.
    int sync(const QList<Entry> &entries);
    QWidget *child(const QString &key) const;
    QStringList keys() const { return m_order; }
    bool isEmpty() const { return m_order.isEmpty(); }

private:
    struct Held
    {
        QPointer<QWidget> widget;
        QByteArray fingerprint;
    };
    QWidget *m_owner;
    QVBoxLayout *m_layout;
    QHash<QString, Held> m_children;
    QStringList m_order;
};
