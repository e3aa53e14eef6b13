/*
 * Reads a connection's stream settings and the reply to attaching a widget from JSON, and answers
 * simple questions about the words they hold. The settings are filled through field tables, one
 * for the stream and one for the decisions nested in it. Edits never touch an existing object: a
 * set of optional changes is laid over a copy. The kind, mode and outcome stay plain texts, so the
 * yes-or-no methods compare them with fixed words.
 */
#include "models/connection_stream_settings.h"

#include "models/chat_substrate_contract/chat_payload_reader.h"
#include "utils/json_reader.h"
#include "utils/record_changes.h"
#include "utils/record_fields.h"

namespace {

constexpr std::tuple kBoundDecisionFields {
    record::field<json::optString>("id", &BoundDecisionSummary::id),
    record::field<json::optString>("summary", &BoundDecisionSummary::summary),
    record::field<json::optString>("scope", &BoundDecisionSummary::scope),
};

// Each row ties a JSON key to the member it fills and to the reader that checks it. A member added
// to the struct needs a row here, or nothing from the JSON reaches it.
constexpr std::tuple kStreamSettingsFields {
    record::field<json::optString>("id", &ConnectionStreamSettings::id),
    record::field<json::optString>("kind", &ConnectionStreamSettings::kind),
    record::field<json::optString>("provider", &ConnectionStreamSettings::provider),
    record::field<json::optString>("source", &ConnectionStreamSettings::source),
    record::field<json::optString>("schemaTag", &ConnectionStreamSettings::schemaTag),
    record::field<json::optString>("webhookMode", &ConnectionStreamSettings::webhookMode),
    // Truncated toward zero after a range check: a number beyond 64 bits throws.
    record::field<chat_payload::numberAsInteger>(
        "aggregationWindowMinutes", &ConnectionStreamSettings::aggregationWindowMinutes),
    record::field<chat_payload::numberAsInteger>("cadenceMinutes", &ConnectionStreamSettings::cadenceMinutes),
    record::field<json::optString>("status", &ConnectionStreamSettings::status),
    record::field<chat_payload::textList>("watchedSurfaces", &ConnectionStreamSettings::watchedSurfaces),
    record::field<record::exactTrue>("messagingBehavior", &ConnectionStreamSettings::messagingBehavior),
    record::field<record::objectRecords<BoundDecisionSummary>>(
        "boundDecisions", &ConnectionStreamSettings::boundDecisions),
};

} // namespace

BoundDecisionSummary BoundDecisionSummary::fromJson(const QJsonObject &json)
{
    return record::read<BoundDecisionSummary>(json, kBoundDecisionFields);
}

ConnectionStreamSettings ConnectionStreamSettings::fromJson(const QJsonObject &json)
{
    return record::read<ConnectionStreamSettings>(json, kStreamSettingsFields);
}

ConnectionStreamSettings ConnectionStreamSettings::copyWith(const Changes &changes) const
{
    // Pairs each optional edit with the member it replaces. A member added to Changes needs a row
    // here as well, otherwise its edit would be dropped without an error. With only cadenceMinutes
    // set to 30, the window, the surfaces and the webhook mode stay as they were.
    static constexpr std::tuple kChanges {
        record::change(&Changes::aggregationWindowMinutes, &ConnectionStreamSettings::aggregationWindowMinutes),
        record::change(&Changes::cadenceMinutes, &ConnectionStreamSettings::cadenceMinutes),
        record::change(&Changes::watchedSurfaces, &ConnectionStreamSettings::watchedSurfaces),
        record::change(&Changes::webhookMode, &ConnectionStreamSettings::webhookMode),
    };
    return record::copyWith(*this, changes, kChanges);
}

// Not the opposite of isPollKind(): a kind outside both pairs, such as "webhook" in lower case,
// makes both false, so neither answer can be inferred from the other.
bool ConnectionStreamSettings::isWebhookKind() const
{
    return kind == QLatin1String("WEBHOOK") || kind == QLatin1String("PUSH");
}

bool ConnectionStreamSettings::isPollKind() const
{
    return kind == QLatin1String("POLL") || kind == QLatin1String("CLOCK");
}

// True for settings built without any JSON, because the mode starts as "AGGREGATED".
bool ConnectionStreamSettings::isAggregated() const
{
    return webhookMode == QLatin1String("AGGREGATED");
}

AttachedWidget AttachedWidget::fromJson(const QJsonObject &json)
{
    AttachedWidget widget;
    // The member's own starting value, "created", is handed over as the fallback, so a reply that
    // falls back on it counts as new in isNew().
    widget.outcome = json::string(json, QStringLiteral("outcome"), widget.outcome);
    // Not kept, but a wrong kind means the reply is not what we think it is.
    for (const char *key : { "subjectId", "subjectName", "widgetInstanceId", "shapeId" })
        json::optString(json, QLatin1String(key));
    // The result is dropped on purpose, as in the loop above; the call is made for its type check
    // alone.
    json::optBool(json, QStringLiteral("subjectCreated"));
    return widget;
}

// Any other outcome, an empty text included, means the widget is not new.
bool AttachedWidget::isNew() const
{
    return outcome == QLatin1String("created") || outcome == QLatin1String("attached")
        || outcome == QLatin1String("cloned");
}
