#include "models/pending_action_snapshot.h"

#include "utils/iso8601.h"

namespace {
QString textOf(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 16);
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return {};
}
} // namespace

PendingActionSnapshot PendingActionSnapshot::fromJson(const QJsonObject &json)
{
    PendingActionSnapshot snapshot;
    snapshot.id = textOf(json.value(QStringLiteral("id")));
    const QString status = textOf(json.value(QStringLiteral("status")));
    if (!status.isEmpty())
        snapshot.status = status;
    const QString created = json.value(QStringLiteral("createdAt")).toString();
    if (!created.isEmpty()) {
        if (const std::optional<QDateTime> parsed = parseIso8601(created))
            snapshot.createdAt = parsed->toLocalTime();
    }
    if (json.value(QStringLiteral("rejectionReason")).isString())
        snapshot.rejectionReason = json.value(QStringLiteral("rejectionReason")).toString();
    if (json.value(QStringLiteral("payload")).isObject())
        snapshot.payload = json.value(QStringLiteral("payload")).toObject();
    return snapshot;
}

QJsonObject PendingActionSnapshot::toJson() const
{
    QJsonObject json { { QStringLiteral("id"), id }, { QStringLiteral("status"), status },
        { QStringLiteral("createdAt"), createdAt.toUTC().toString(Qt::ISODateWithMs) },
        { QStringLiteral("payload"), payload } };
    if (rejectionReason)
        json.insert(QStringLiteral("rejectionReason"), *rejectionReason);
    return json;
}

PendingActionSnapshot PendingActionSnapshot::copyWith(const QString &newStatus) const
{
    PendingActionSnapshot copy = *this;
    copy.status = newStatus;
    copy.optimistic = true;
    return copy;
}

PendingActionApiError::PendingActionApiError(QString message, std::optional<QString> outcome, std::optional<int> status)
    : m_message(std::move(message))
    , m_outcome(std::move(outcome))
    , m_status(status)
    , m_what(m_message.toUtf8())
{ }
