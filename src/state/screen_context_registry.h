#pragma once

#include "models/screen_snapshot.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

// Collects, per dashboard tile, what the tile shows, so a message sent from the
// dashboard can tell the assistant what is on screen. Insertion order is kept
// (a key registered again keeps its place), which is why this is not a QMap.
class ScreenContextRegistry
{
public:
    static ScreenContextRegistry &dashboard();

    explicit ScreenContextRegistry(QString name)
        : m_name(std::move(name))
    { }

    const QString &name() const { return m_name; }
    void registerModule(const QString &key, const ScreenSnapshotModule &module);
    void unregisterModule(const QString &key);
    void clearAll();
    bool isEmpty() const { return m_modules.isEmpty(); }

    // Nothing while no module is registered.
    std::optional<ScreenSnapshot> snapshot() const;

private:
    QString m_name;
    QList<QPair<QString, ScreenSnapshotModule>> m_modules;
};
