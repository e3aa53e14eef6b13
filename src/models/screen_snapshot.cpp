#include "models/screen_snapshot.h"

#include <QJsonArray>

ScreenSnapshotModule ScreenSnapshotModule::fromJson(const QJsonObject &json)
{
    ScreenSnapshotModule m;
    m.moduleId = json.value(QStringLiteral("moduleId")).toString();
    m.title = json.value(QStringLiteral("title")).toString();
    const QJsonValue count = json.value(QStringLiteral("itemCount"));
    if (count.isDouble())
        m.itemCount = static_cast<int>(count.toDouble());
    const QJsonValue summary = json.value(QStringLiteral("summary"));
    if (summary.isString())
        m.summary = summary.toString();
    const QJsonValue envelope = json.value(QStringLiteral("envelope"));
    if (envelope.isObject())
        m.envelope = envelope.toObject().toVariantMap();
    return m;
}

QJsonObject ScreenSnapshotModule::toJson() const
{
    QJsonObject json{{QStringLiteral("moduleId"), moduleId},
                     {QStringLiteral("title"), title},
                     {QStringLiteral("itemCount"), itemCount}};
    if (summary)
        json.insert(QStringLiteral("summary"), *summary);
    json.insert(QStringLiteral("envelope"), QJsonObject::fromVariantMap(envelope));
    return json;
}

namespace {
std::optional<ScreenIntent> intentFromWire(const QString &word)
{
    if (word == QLatin1String("add_goal"))
        return ScreenIntent::AddGoal;
    if (word == QLatin1String("edit_goal_restructure"))
        return ScreenIntent::EditGoalRestructure;
    return std::nullopt;
}

QString intentToWire(ScreenIntent intent)
{
    return intent == ScreenIntent::AddGoal ? QStringLiteral("add_goal") : QStringLiteral("edit_goal_restructure");
}
} // namespace

ScreenSnapshot ScreenSnapshot::fromJson(const QJsonObject &json)
{
    ScreenSnapshot s;
    const QJsonValue source = json.value(QStringLiteral("source"));
    if (source.isString())
        s.source = source.toString();
    s.capturedAt = json.value(QStringLiteral("capturedAt")).toString();
    const QJsonValue modules = json.value(QStringLiteral("modules"));
    if (modules.isArray()) {
        for (const QJsonValue &m : modules.toArray())
            if (m.isObject())
                s.modules.append(ScreenSnapshotModule::fromJson(m.toObject()));
    }
    s.intent = intentFromWire(json.value(QStringLiteral("intent")).toString());
    const QJsonValue target = json.value(QStringLiteral("targetEntityId"));
    if (target.isString())
        s.targetEntityId = target.toString();
    return s;
}

QJsonObject ScreenSnapshot::toJson() const
{
    QJsonArray list;
    for (const ScreenSnapshotModule &m : modules)
        list.append(m.toJson());
    QJsonObject json{{QStringLiteral("source"), source},
                     {QStringLiteral("capturedAt"), capturedAt},
                     {QStringLiteral("modules"), list}};
    if (intent)
        json.insert(QStringLiteral("intent"), intentToWire(*intent));
    if (targetEntityId)
        json.insert(QStringLiteral("targetEntityId"), *targetEntityId);
    return json;
}
