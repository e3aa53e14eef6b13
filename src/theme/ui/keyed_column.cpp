/*
 * Brings a layout's children in line with a list of entries in one pass of sync(): unwanted
 * children are given up first, then each entry keeps, updates, refits or builds its widget, and
 * the layout is refilled last if needed. m_children holds the wanted widgets by key, m_order their
 * sequence and m_spares the hidden ones by kind. Widgets are held through QPointer, so one
 * destroyed elsewhere reads as null and counts as absent.
 */
#include "theme/ui/keyed_column.h"

#include <QSet>
#include <QVBoxLayout>

KeyedColumn::KeyedColumn(QWidget *owner, QVBoxLayout *layout)
    : m_owner(owner)
    , m_layout(layout)
{ }

void KeyedColumn::giveUp(const Held &held)
{
    if (!held.widget)
        return;
    held.widget->hide();
    if (held.reuse.isEmpty()) {
        held.widget->deleteLater();
        return;
    }
    QList<QPointer<QWidget>> &spares = m_spares[held.reuse];
    // Spares destroyed meanwhile are dropped first, so they don't use up the limit.
    spares.removeIf([](const QPointer<QWidget> &spare) { return !spare; });
    if (spares.size() >= kMaxSpares) {
        held.widget->deleteLater();
        return;
    }
    // Nothing finds a spare by the name it had while shown.
    held.widget->setObjectName(QString());
    spares.append(held.widget);
}

QWidget *KeyedColumn::takeSpare(const Entry &entry)
{
    // Without update there is no way to put the entry's data into an old widget.
    if (entry.reuse.isEmpty() || !entry.update)
        return nullptr;
    auto it = m_spares.find(entry.reuse);
    // The latest spare is tried first. With spares A and B, B is offered; if it declines it is
    // deleted and A is offered next.
    while (it != m_spares.end() && !it->isEmpty()) {
        QPointer<QWidget> spare = it->takeLast();
        if (!spare)
            continue;
        if (entry.update(spare))
            return spare;
        spare->deleteLater();
    }
    return nullptr;
}

qsizetype KeyedColumn::spareCount(const QByteArray &kind) const
{
    qsizetype count = 0;
    for (const QPointer<QWidget> &spare : m_spares.value(kind))
        count += spare ? 1 : 0;
    return count;
}

int KeyedColumn::sync(const QList<Entry> &entries)
{
    int built = 0;
    int updated = 0;
    QSet<QString> wanted;
    for (const Entry &entry : entries)
        wanted.insert(entry.key);
    // The children no key wants go first, so the new keys can take them.
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (!wanted.contains(it.key())) {
            giveUp(*it);
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
    QStringList order;
    for (const Entry &entry : entries) {
        auto it = m_children.find(entry.key);
        if (it != m_children.end() && it->widget && it->fingerprint == entry.fingerprint) {
            order.append(entry.key);
            continue;
        }
        if (it != m_children.end() && it->widget && entry.update && entry.update(it->widget)) {
            it->fingerprint = entry.fingerprint;
            ++updated;
            order.append(entry.key);
            continue;
        }
        // Here the old widget could not take the new data, so it is deleted and not kept as a
        // spare.
        if (it != m_children.end() && it->widget) {
            it->widget->hide();
            it->widget->deleteLater();
        }
        if (QWidget *spare = takeSpare(entry)) {
            m_children.insert(entry.key, { spare, entry.fingerprint, entry.reuse });
            ++updated;
            order.append(entry.key);
            continue;
        }
        QWidget *widget = entry.build ? entry.build(m_owner) : nullptr;
        ++built;
        if (!widget) {
            // The key stays out of order too, so keys() does not list it and child() gives
            // nullptr.
            m_children.remove(entry.key);
            continue;
        }
        widget->hide();
        m_children.insert(entry.key, { widget, entry.fingerprint, entry.reuse });
        order.append(entry.key);
    }
    // A build can put a new widget under an unchanged sequence of keys, hence the second test.
    if (order != m_order || built > 0) {
        // Deleting a layout item leaves its widget alive. Everything is taken out, so the layout
        // must hold nothing but this column's children.
        while (m_layout->count() > 0)
            delete m_layout->takeAt(0);
        for (const QString &key : order)
            m_layout->addWidget(m_children.value(key).widget);
        m_order = order;
    }
    // Fresh widgets and former spares are still hidden here; they appear once they have their
    // place.
    for (const QString &key : m_order) {
        if (QWidget *widget = m_children.value(key).widget)
            widget->show();
    }
    return built + updated;
}

QWidget *KeyedColumn::child(const QString &key) const
{
    return m_children.value(key).widget;
}
