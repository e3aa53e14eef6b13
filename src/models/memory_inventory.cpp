/*
 * Reads the assistant's memory from JSON, going from the inventory to its sections and from there
 * to the notes. Sections are lenient about a wrong type, while notes are strict.
 */
#include "models/memory_inventory.h"

#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"

#include <QJsonArray>

namespace {

MemorySection memorySectionAt(const QJsonObject &json, const char *key)
{
    // A missing key gives an undefined value, which is no object either, so it also ends as an
    // empty section.
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isObject() ? MemorySection::fromJson(value.toObject()) : MemorySection {};
}

} // namespace

MemoryNote MemoryNote::fromJson(const QJsonObject &json)
{
    MemoryNote note;
    note.id = json::optString(json, QStringLiteral("id")).value_or(QString());
    const QString title = json::optString(json, QStringLiteral("title")).value_or(QString()).trimmed();
    // "  Plan " becomes "Plan"; for a missing or blank title the member's default placeholder
    // stays.
    if (!title.isEmpty())
        note.title = title;
    note.content = json::optString(json, QStringLiteral("content")).value_or(QString());
    // Not kept, but checked like the rest.
    (void)json::optArray(json, QStringLiteral("tags"));
    (void)json::optArray(json, QStringLiteral("playbookTags"));
    // These calls keep nothing; they are here only for the type check.
    jsonrules::checkText(json, QStringLiteral("updatedAt"));
    jsonrules::checkText(json, QStringLiteral("source"));
    jsonrules::checkText(json, QStringLiteral("subjectId"));
    return note;
}

MemorySection MemorySection::fromJson(const QJsonObject &json)
{
    MemorySection section;
    // The fallback is the section's own list, still empty at this point.
    section.items = record::objectRecords<MemoryNote>(json, QStringLiteral("items")).value_or(section.items);
    return section;
}

MemoryInventory MemoryInventory::fromJson(const QJsonObject &json)
{
    MemoryInventory inventory;
    inventory.playbook = memorySectionAt(json, "playbook");
    inventory.dailyBriefs = memorySectionAt(json, "dailyBriefs");
    inventory.topicBriefs = memorySectionAt(json, "topicBriefs");
    inventory.pendingReview = memorySectionAt(json, "pendingReview");
    return inventory;
}

bool MemoryInventory::isEmpty() const
{
    // Notes pending review count too, so an inventory holding nothing else is not empty.
    return playbook.items.isEmpty() && dailyBriefs.items.isEmpty() && topicBriefs.items.isEmpty()
        && pendingReview.items.isEmpty();
}
