#include "models/screen_snapshot.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
constexpr std::array kIntentWords { WireWord { ScreenIntent::addGoal, "add_goal" },
    WireWord { ScreenIntent::editGoalRestructure, "edit_goal_restructure" } };

// An unknown word is no intent.
constexpr auto readScreenIntent = record::parsedText<screenIntentFromWire>;

QJsonValue writeScreenIntent(const std::optional<ScreenIntent> &intent)
{
    return toWire(*intent);
}

constexpr std::tuple kModuleFields {
    record::field<json::optString>("moduleId", &ScreenSnapshotModule::moduleId),
    record::field<json::optString>("title", &ScreenSnapshotModule::title),
    record::field<chat_payload::numberAsInteger>("itemCount", &ScreenSnapshotModule::itemCount),
    record::field<json::optString>("summary", &ScreenSnapshotModule::summary, record::Emit::unlessNull),
    record::field<jsonrules::objectIfObject>("envelope", &ScreenSnapshotModule::envelope),
};

constexpr std::tuple kSnapshotFields {
    record::field<json::optString>("source", &ScreenSnapshot::source),
    record::field<json::optString>("capturedAt", &ScreenSnapshot::capturedAt),
    record::field<record::objectRecords<ScreenSnapshotModule>>("modules", &ScreenSnapshot::modules),
    record::field<readScreenIntent, writeScreenIntent>("intent", &ScreenSnapshot::intent, record::Emit::unlessNull),
    record::field<json::optString>("targetEntityId", &ScreenSnapshot::targetEntityId, record::Emit::unlessNull),
};
} // namespace

QString toWire(ScreenIntent intent)
{
    return wire::wordOf(kIntentWords, intent, "edit_goal_restructure");
}

std::optional<ScreenIntent> screenIntentFromWire(const QString &text)
{
    return wire::valueOf(kIntentWords, text);
}

ScreenSnapshotModule ScreenSnapshotModule::fromJson(const QJsonObject &json)
{
    return record::read<ScreenSnapshotModule>(json, kModuleFields);
}

QJsonObject ScreenSnapshotModule::toJson() const
{
    return record::writeQt(*this, kModuleFields);
}

ScreenSnapshot ScreenSnapshot::fromJson(const QJsonObject &json)
{
    return record::read<ScreenSnapshot>(json, kSnapshotFields);
}

QJsonObject ScreenSnapshot::toJson() const
{
    return record::writeQt(*this, kSnapshotFields);
}

QList<QStringList> screenSnapshotEnvelopeOrders(const nlohmann::ordered_json &snapshot)
{
    QList<QStringList> orders;
    if (!snapshot.is_object())
        return orders;
    const auto modules = snapshot.find("modules");
    if (modules == snapshot.end() || !modules->is_array())
        return orders;
    for (const nlohmann::ordered_json &module : *modules) {
        if (!module.is_object())
            continue; // skipped by fromJson too
        QStringList keys;
        const auto envelope = module.find("envelope");
        if (envelope != module.end() && envelope->is_object()) {
            for (const auto &entry : envelope->items())
                keys.append(QString::fromStdString(entry.key()));
        }
        orders.append(keys);
    }
    return orders;
}
