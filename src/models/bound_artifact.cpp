#include "models/bound_artifact.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/wire_words.h"

namespace {
constexpr std::array kBoundArtifactRoleWords { WireWord { BoundArtifactRole::created, "CREATED" },
    WireWord { BoundArtifactRole::derived, "DERIVED" }, WireWord { BoundArtifactRole::referenced, "REFERENCED" } };
} // namespace

QString toWire(BoundArtifactRole role)
{
    return wire::wordOf(kBoundArtifactRoleWords, role, "REFERENCED");
}

BoundArtifact BoundArtifact::fromJson(const QJsonObject &json)
{
    const auto either = [&json](const QString &key, const QString &fallbackKey) {
        return json::isAbsent(json, key) ? json::optString(json, fallbackKey) : json::optString(json, key);
    };
    BoundArtifact a;
    a.artifactId = either(QStringLiteral("artifactId"), QStringLiteral("id")).value_or(QString());
    a.kind = json::string(json, QStringLiteral("kind"));
    a.fileName = json::string(json, QStringLiteral("fileName"));
    const QString role = json::string(json, QStringLiteral("role")).toUpper();
    a.role = wire::valueOr(kBoundArtifactRoleWords, std::optional<QString>(role), a.role);
    a.summary = json::optString(json, QStringLiteral("summary"));
    a.downloadUrl = either(QStringLiteral("downloadUrl"), QStringLiteral("url"));
    if (const std::optional<QString> boundAt = json::optString(json, QStringLiteral("boundAt")))
        a.boundAt = parseIso8601(*boundAt);
    a.parentArtifactId = json::optString(json, QStringLiteral("parentArtifactId"));
    a.fingerprint = json::optString(json, QStringLiteral("fingerprint"));
    return a;
}

QJsonObject BoundArtifact::toJson() const
{
    QJsonObject json {
        { QStringLiteral("artifactId"), artifactId },
        { QStringLiteral("kind"), kind },
        { QStringLiteral("fileName"), fileName },
        { QStringLiteral("role"), toWire(role) },
    };
    if (summary)
        json.insert(QStringLiteral("summary"), *summary);
    if (downloadUrl)
        json.insert(QStringLiteral("downloadUrl"), *downloadUrl);
    if (boundAt)
        json.insert(QStringLiteral("boundAt"), formatRecordDate(*boundAt));
    if (parentArtifactId)
        json.insert(QStringLiteral("parentArtifactId"), *parentArtifactId);
    if (fingerprint)
        json.insert(QStringLiteral("fingerprint"), *fingerprint);
    return json;
}
