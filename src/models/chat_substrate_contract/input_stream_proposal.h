#pragma once

#include "utils/ordered_json_writer.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <optional>

// A watched source as the assistant proposes it in the chat. Texts take any
// JSON value's text form; unknown words take the documented fallback.

enum class InputStreamProvider {
    Twitter,
    Youtube,
    Linkedin,
    Reddit,
    Instagram,
    Facebook,
    MetaAds,
    News,
    RtspCamera,
    Email,
    Connection,
    ManualCsv,
    WebhookGeneric,
};
enum class InputStreamKind { Webhook, Poll, Clock, Push, Manual };
enum class InputStreamWebhookMode { Realtime, Aggregated };
enum class InputStreamProposalDisposition { Create, Update };

InputStreamProvider inputStreamProviderFromWire(const QString &word);
QString toWire(InputStreamProvider provider);
InputStreamKind inputStreamKindFromWire(const QString &word);
QString toWire(InputStreamKind kind);
// Upper-cased; "REALTIME" is realtime and every other word aggregated.
InputStreamWebhookMode inputStreamWebhookModeFromWire(const QString &word);
QString toWire(InputStreamWebhookMode mode);
InputStreamProposalDisposition inputStreamDispositionFromWire(const QString &word);

// "Check every 2 hours" and the like.
QString describeWithCadence(InputStreamKind kind, std::optional<qint64> cadenceMinutes);

struct InputStreamSpec
{
    QString name;
    QString source;
    InputStreamProvider provider = InputStreamProvider::WebhookGeneric;
    InputStreamKind kind = InputStreamKind::Poll;
    std::optional<qint64> cadenceMinutes;
    std::optional<InputStreamWebhookMode> webhookMode;
    std::optional<qint64> aggregationWindowMinutes;
    std::optional<QString> subjectId;
    QStringList tags;
    std::optional<QString> updatesStreamId;

    static InputStreamSpec fromJson(const QJsonObject &json);
    OrderedJson toJson() const;
    // Name and source replaced; the cadence only when one is given.
    InputStreamSpec copyWith(std::optional<qint64> cadence, const QString &newName, const QString &newSource) const;
    bool operator==(const InputStreamSpec &) const = default;
};

// One entry of an input-stream payload; none without a "spec" map.
struct InputStreamProposal
{
    InputStreamSpec spec;
    InputStreamProposalDisposition disposition = InputStreamProposalDisposition::Create;
    std::optional<QString> existingStreamName;

    static std::optional<InputStreamProposal> fromJson(const QJsonObject &json);
};
