#include "models/screen_snapshot.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

namespace {
constexpr std::array kIntentWords { WireWord { ScreenIntent::addGoal, "add_goal" },
    WireWord { ScreenIntent::editGoalRestructure, "edit_goal_restructure" } };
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
    ScreenSnapshotModule m;
    m.moduleId = json::string(json, QStringLiteral("moduleId"));
    m.title = json::string(json, QStringLiteral("title"));
    m.itemCount = chat_payload::numberAsInteger(json, QStringLiteral("itemCount")).value_or(0);
    m.summary = json::optString(json, QStringLiteral("summary"));
    const QJsonValue envelope = json.value(QStringLiteral("envelope"));
    if (envelope.isObject())
        m.envelope = envelope.toObject();
    return m;
}

QJsonObject ScreenSnapshotModule::toJson() const
{
    QJsonObject json {
        { QStringLiteral("moduleId"), moduleId },
        { QStringLiteral("title"), title },
        { QStringLiteral("itemCount"), itemCount },
        { QStringLiteral("envelope"), envelope },
    };
    if (summary)
        json.insert(QStringLiteral("summary"), *summary);
    return json;
}

ScreenSnapshot ScreenSnapshot::fromJson(const QJsonObject &json)
{
    ScreenSnapshot s;
    s.source = json::string(json, QStringLiteral("source"), QStringLiteral("dashboard"));
    s.capturedAt = json::string(json, QStringLiteral("capturedAt"));
    const QJsonValue modules = json.value(QStringLiteral("modules"));
    if (modules.isArray()) {
        for (const QJsonValue &item : modules.toArray()) {
            if (item.isObject())
                s.modules.append(ScreenSnapshotModule::fromJson(item.toObject()));
        }
    }
    if (const std::optional<QString> intent = json::optString(json, QStringLiteral("intent")))
        s.intent = screenIntentFromWire(*intent);
    s.targetEntityId = json::optString(json, QStringLiteral("targetEntityId"));
    return s;
}

QJsonObject ScreenSnapshot::toJson() const
{
    QJsonArray moduleList;
    for (const ScreenSnapshotModule &m : modules)
        moduleList.append(m.toJson());
    QJsonObject json {
        { QStringLiteral("source"), source },
        { QStringLiteral("capturedAt"), capturedAt },
        { QStringLiteral("modules"), moduleList },
    };
    if (intent)
        json.insert(QStringLiteral("intent"), toWire(*intent));
    if (targetEntityId)
        json.insert(QStringLiteral("targetEntityId"), *targetEntityId);
    return json;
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
