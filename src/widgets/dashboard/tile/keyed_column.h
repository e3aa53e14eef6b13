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
// when its key is new or its fingerprint (what it was built from) changed;
// the others stay the same objects and merely move into the new order.
class KeyedColumn
{
public:
    struct Entry
    {
        QString key;
        QByteArray fingerprint;
        std::function<QWidget *(QWidget *parent)> build; // may return nullptr
    };

    KeyedColumn(QWidget *owner, QVBoxLayout *layout);

    // Returns how many children were built.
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
