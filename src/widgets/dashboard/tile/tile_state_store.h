#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <any>

// What a user did to a tile that the next data for its module must not undo:
// open rows and accordions, and whatever a section keeps in its slot (queue
// edits, handled review rows and the like). Keyed by module id and owned by the page, so tiles
// and their children can be rebuilt at any time.
struct TileModuleState
{
    QSet<QString> expandedRows; // preview row ids
    int openSection = 0;
    bool suggestionsExpanded = false;

    // A section's own state under a key of its choosing; created empty on the
    // first call. T must be copyable (hold a shared_ptr for anything else).
    template<typename T> T &slot(const QString &key)
    {
        std::any &value = m_slots[key];
        if (!value.has_value() || value.type() != typeid(T))
            value = T {};
        return *std::any_cast<T>(&value);
    }

private:
    QHash<QString, std::any> m_slots;
};

class TileStateStore : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    TileModuleState &stateFor(const QString &moduleId) { return m_states[moduleId]; }
    bool has(const QString &moduleId) const { return m_states.contains(moduleId); }
    // A module taken off the page; its state goes with it.
    void forget(const QString &moduleId) { m_states.remove(moduleId); }

private:
    QHash<QString, TileModuleState> m_states;
};
