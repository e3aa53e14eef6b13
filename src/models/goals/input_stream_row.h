#pragma once

#include "models/chat_substrate_contract/input_stream_proposal.h"
#include "models/wire_enum.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// A tracked input stream as the input streams page lists it. The provider,
// kind and delivery enumerations are the chat's stream-proposal ones.

enum class InputStreamRowStatus { active, paused, failed, archived };
// Debug names are lower-case: "InputStreamRowStatus.paused".
template<> struct WireEnum<InputStreamRowStatus>
{
    static constexpr const char *name = "InputStreamRowStatus";
    static constexpr std::array words { WireWord { InputStreamRowStatus::active, "ACTIVE", "active" },
        WireWord { InputStreamRowStatus::paused, "PAUSED", "paused" },
        WireWord { InputStreamRowStatus::failed, "FAILED", "failed" },
        WireWord { InputStreamRowStatus::archived, "ARCHIVED", "archived" } };
};

// Upper-cased; anything but PAUSED, FAILED or ARCHIVED (none too) is active.
InputStreamRowStatus inputStreamRowStatusFromWire(const std::optional<QString> &word);

struct InputStreamRow
{
    QString id;
    // Never empty while a provider or source is known: "facebook: p1".
    QString name;
    std::optional<QString> displayName;
    std::optional<QString> description;
    InputStreamProvider provider = InputStreamProvider::WebhookGeneric;
    QString source;
    InputStreamKind kind = InputStreamKind::Poll;
    InputStreamRowStatus status = InputStreamRowStatus::active;
    std::optional<qint64> cadenceMinutes;
    // Only the values inside "config" count.
    std::optional<InputStreamWebhookMode> webhookMode;
    std::optional<qint64> aggregationWindowMinutes;
    std::optional<QString> subjectId;
    std::optional<QString> subjectName;
    QStringList tags;
    std::optional<QString> lastError;

    // Throws JsonShapeError where a checked key holds another type.
    static InputStreamRow fromJson(const QJsonObject &json);
    bool operator==(const InputStreamRow &) const = default;
};

struct InputStreamListResult
{
    QList<InputStreamRow> items;
    qint64 total = 0;
};
