/*
 * Keeps an ordered list of keyed modules and copies them, with a name and a capture time, into one
 * snapshot on request. Modules come and go by key, and an empty key is ignored both ways.
 */
#include "state/screen_context_registry.h"

#include <QDateTime>

ScreenContextRegistry &ScreenContextRegistry::dashboard()
{
    static ScreenContextRegistry registry(QStringLiteral("dashboard"));
    return registry;
}

void ScreenContextRegistry::registerModule(const QString &key, const ScreenSnapshotModule &module)
{
    if (key.isEmpty())
        return;
    // A linear search replaces the value in place, so a repeated key never adds a second entry.
    for (auto &entry : m_modules) {
        if (entry.first == key) {
            entry.second = module;
            return;
        }
    }
    m_modules.append({ key, module });
}

void ScreenContextRegistry::unregisterModule(const QString &key)
{
    if (key.isEmpty())
        return;
    m_modules.removeIf([&](const auto &entry) { return entry.first == key; });
}

void ScreenContextRegistry::clearAll()
{
    m_modules.clear();
}

std::optional<ScreenSnapshot> ScreenContextRegistry::snapshot() const
{
    if (m_modules.isEmpty())
        return std::nullopt;
    ScreenSnapshot snap;
    snap.source = m_name;
    snap.capturedAt = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    // The keys stay behind; only the modules are copied.
    for (const auto &entry : m_modules)
        snap.modules.append(entry.second);
    return snap;
}
