#include "models/menu_counts.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/ordered_json_writer.h"

#include <nlohmann/json.hpp>

namespace {
struct CountField
{
    const char *key;
    int MenuCounts::*field;
};

// Every count but decisions, which has its older key.
constexpr CountField kCounts[] = {
    { "playbooks", &MenuCounts::playbooks },
    { "operatesSubjects", &MenuCounts::operatesSubjects },
    { "goals", &MenuCounts::goals },
    { "strategies", &MenuCounts::strategies },
    { "competitors", &MenuCounts::competitors },
    { "routines", &MenuCounts::routines },
    { "sequences", &MenuCounts::sequences },
    { "projects", &MenuCounts::projects },
    { "notificationsUnread", &MenuCounts::notificationsUnread },
    { "broadcastsPending", &MenuCounts::broadcastsPending },
    { "tasks", &MenuCounts::tasks },
    { "notes", &MenuCounts::notes },
    { "documents", &MenuCounts::documents },
    { "team", &MenuCounts::team },
    { "contacts", &MenuCounts::contacts },
    { "supporters", &MenuCounts::supporters },
    { "leaders", &MenuCounts::leaders },
};
} // namespace

MenuCounts MenuCounts::fromJson(const OrderedJson &ordered)
{
    // The counts do not depend on key order; the Qt form has the readers.
    const QJsonObject json = ordered_json::toQtObject(ordered);
    MenuCounts out;
    for (const CountField &count : kCounts)
        out.*count.field = jsonrules::truncated(json, QLatin1String(count.key));
    // A "decisions" of 0 wins; only a missing or null one defers to "mandates".
    const std::optional<int> decisions = jsonrules::optTruncated(json, QStringLiteral("decisions"));
    out.decisions = decisions ? *decisions : jsonrules::truncated(json, QStringLiteral("mandates"));

    // The menus list the providers in the order the service sent them.
    if (ordered.is_object()) {
        const auto streams = ordered.find("inputStreamsByProvider");
        if (streams != ordered.end() && streams->is_object()) {
            for (const auto &entry : streams->items()) {
                if (entry.value().is_number())
                    out.inputStreamsByProvider.append(
                        { QString::fromStdString(entry.key()), jsonrules::truncateToInt(entry.value().get<double>()) });
            }
        }
    }
    return out;
}

int MenuCounts::byKey(const QString &key) const
{
    if (key == QLatin1String("decisions") || key == QLatin1String("mandates"))
        return decisions;
    for (const CountField &count : kCounts) {
        if (key == QLatin1String(count.key))
            return this->*count.field;
    }
    return 0;
}
