#include "models/connection_stream_settings.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QJsonValue>

namespace {

// Only the elements of a list that are objects; any other value is no list.
QList<QJsonObject> streamSettingsObjects(const QJsonValue &value)
{
    QList<QJsonObject> objects;
    if (!value.isArray())
        return objects;
    for (const QJsonValue &item : value.toArray()) {
        if (item.isObject())
            objects.append(item.toObject());
    }
    return objects;
}

} // namespace

BoundDecisionSummary BoundDecisionSummary::fromJson(const QJsonObject &json)
{
    BoundDecisionSummary rule;
    rule.id = json::string(json, QStringLiteral("id"));
    rule.summary = json::string(json, QStringLiteral("summary"));
    rule.scope = json::string(json, QStringLiteral("scope"));
    return rule;
}

ConnectionStreamSettings ConnectionStreamSettings::fromJson(const QJsonObject &json)
{
    ConnectionStreamSettings s;
    s.id = json::string(json, QStringLiteral("id"));
    s.kind = json::string(json, QStringLiteral("kind"), s.kind);
    s.provider = json::string(json, QStringLiteral("provider"));
    s.source = json::string(json, QStringLiteral("source"));
    s.schemaTag = json::string(json, QStringLiteral("schemaTag"));
    s.webhookMode = json::string(json, QStringLiteral("webhookMode"), s.webhookMode);
    // Truncated toward zero after a range check: a number beyond 64 bits throws.
    s.aggregationWindowMinutes = chat_payload::numberAsInteger(json, QStringLiteral("aggregationWindowMinutes"))
                                     .value_or(s.aggregationWindowMinutes);
    s.cadenceMinutes = chat_payload::numberAsInteger(json, QStringLiteral("cadenceMinutes")).value_or(s.cadenceMinutes);
    s.status = json::string(json, QStringLiteral("status"), s.status);
    if (const QJsonValue surfaces = json.value(QStringLiteral("watchedSurfaces")); surfaces.isArray()) {
        for (const QJsonValue &item : surfaces.toArray()) {
            if (item.isString())
                s.watchedSurfaces.append(item.toString());
        }
    }
    s.messagingBehavior = json.value(QStringLiteral("messagingBehavior")) == QJsonValue(true);
    for (const QJsonObject &rule : streamSettingsObjects(json.value(QStringLiteral("boundDecisions"))))
        s.boundDecisions.append(BoundDecisionSummary::fromJson(rule));
    return s;
}

ConnectionStreamSettings ConnectionStreamSettings::copyWith(const Changes &changes) const
{
    ConnectionStreamSettings next = *this;
    if (changes.aggregationWindowMinutes)
        next.aggregationWindowMinutes = *changes.aggregationWindowMinutes;
    if (changes.cadenceMinutes)
        next.cadenceMinutes = *changes.cadenceMinutes;
    if (changes.watchedSurfaces)
        next.watchedSurfaces = *changes.watchedSurfaces;
    if (changes.webhookMode)
        next.webhookMode = *changes.webhookMode;
    return next;
}

bool ConnectionStreamSettings::isWebhookKind() const
{
    return kind == QLatin1String("WEBHOOK") || kind == QLatin1String("PUSH");
}

bool ConnectionStreamSettings::isPollKind() const
{
    return kind == QLatin1String("POLL") || kind == QLatin1String("CLOCK");
}

bool ConnectionStreamSettings::isAggregated() const
{
    return webhookMode == QLatin1String("AGGREGATED");
}

AttachedWidget AttachedWidget::fromJson(const QJsonObject &json)
{
    AttachedWidget widget;
    widget.outcome = json::string(json, QStringLiteral("outcome"), widget.outcome);
    // Not kept, but a wrong kind means the reply is not what we think it is.
    for (const char *key : { "subjectId", "subjectName", "widgetInstanceId", "shapeId" })
        json::optString(json, QLatin1String(key));
    json::optBool(json, QStringLiteral("subjectCreated"));
    return widget;
}

bool AttachedWidget::isNew() const
{
    return outcome == QLatin1String("created") || outcome == QLatin1String("attached")
        || outcome == QLatin1String("cloned");
}
