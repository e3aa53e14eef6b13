#include "theme/ui/keyed_column.h"

#include <QSet>
#include <QVBoxLayout>

KeyedColumn::KeyedColumn(QWidget *owner, QVBoxLayout *layout)
    : m_owner(owner)
    , m_layout(layout)
{ }

int KeyedColumn::sync(const QList<Entry> &entries)
{
    int built = 0;
    int updated = 0;
    QSet<QString> wanted;
    QStringList order;
    for (const Entry &entry : entries) {
        wanted.insert(entry.key);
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
        if (it != m_children.end() && it->widget) {
            it->widget->hide();
            it->widget->deleteLater();
        }
        QWidget *widget = entry.build ? entry.build(m_owner) : nullptr;
        ++built;
        if (!widget) {
            m_children.remove(entry.key);
            continue;
        }
        widget->hide();
        m_children.insert(entry.key, { widget, entry.fingerprint });
        order.append(entry.key);
    }
    for (auto it = m_children.begin(); it != m_children.end();) {
        if (!wanted.contains(it.key())) {
            if (it->widget) {
                it->widget->hide();
                it->widget->deleteLater();
            }
            it = m_children.erase(it);
        } else {
            ++it;
        }
    }
    if (order != m_order || built > 0) {
        while (m_layout->count() > 0)
            delete m_layout->takeAt(0);
        for (const QString &key : order)
            m_layout->addWidget(m_children.value(key).widget);
        m_order = order;
    }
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
