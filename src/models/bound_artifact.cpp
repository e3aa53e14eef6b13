/*
 * Maps documents bound to a conversation to and from JSON through one field table. Reading accepts
 * older key names and loose role spellings, while writing uses the table's own keys and upper-case
 * role words. The adapters above the table hold these differences, so fromJson and toJson only
 * hand it over.
 */
#include "models/bound_artifact.h"

#include "models/record_dates.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/record_fields.h"
#include "utils/wire_words.h"

namespace {
// The enumerators are lower-case, so the wire words are spelled out here and do not follow a
// renamed enumerator.
constexpr std::array kBoundArtifactRoleWords { WireWord { BoundArtifactRole::created, "CREATED" },
    WireWord { BoundArtifactRole::derived, "DERIVED" }, WireWord { BoundArtifactRole::referenced, "REFERENCED" } };

// The key when it is present and not null, else its older name; a wrong type
// in the key actually used throws.
std::optional<QString> artifactTextOr(const QJsonObject &json, const QString &key, const QString &fallbackKey)
{
    return json::isAbsent(json, key) ? json::optString(json, fallbackKey) : json::optString(json, key);
}

// An empty "artifactId" still wins over "id", because only a missing or null key falls back. This
// matters since equality and qHash rest on artifactId alone.
std::optional<QString> artifactIdOrId(const QJsonObject &json, const QString &key)
{
    return artifactTextOr(json, key, QStringLiteral("id"));
}

std::optional<QString> downloadUrlOrUrl(const QJsonObject &json, const QString &key)
{
    return artifactTextOr(json, key, QStringLiteral("url"));
}

// Compared ignoring case; any other word is REFERENCED.
BoundArtifactRole readArtifactRole(const QJsonObject &json, const QString &key)
{
    // The table's words are upper-case, so the text is raised first: "derived" becomes "DERIVED"
    // and matches.
    const QString role = json::string(json, key).toUpper();
    return wire::valueOr(kBoundArtifactRoleWords, std::optional<QString>(role), BoundArtifactRole::referenced);
}

QString writeArtifactRole(BoundArtifactRole role)
{
    return wire::wordOf(kBoundArtifactRoleWords, role, "REFERENCED");
}

// A text that is no date gives none.
constexpr auto readBoundAt = record::parsedText<parseIso8601>;

QString writeBoundAt(const std::optional<QDateTime> &time)
{
    // Dereferences without a check, so it relies on its table row keeping Emit::unlessNull, which
    // leaves out an unset time.
    return formatRecordDate(*time);
}

// Rows without unlessNull are written even when empty; the others belong to optional members.
// Removing unlessNull from boundAt would let an unset time reach writeBoundAt.
constexpr std::tuple kBoundArtifactFields {
    record::field<artifactIdOrId>("artifactId", &BoundArtifact::artifactId),
    record::field<json::optString>("kind", &BoundArtifact::kind),
    record::field<json::optString>("fileName", &BoundArtifact::fileName),
    record::field<readArtifactRole, writeArtifactRole>("role", &BoundArtifact::role),
    record::field<json::optString>("summary", &BoundArtifact::summary, record::Emit::unlessNull),
    record::field<downloadUrlOrUrl>("downloadUrl", &BoundArtifact::downloadUrl, record::Emit::unlessNull),
    record::field<readBoundAt, writeBoundAt>("boundAt", &BoundArtifact::boundAt, record::Emit::unlessNull),
    record::field<json::optString>("parentArtifactId", &BoundArtifact::parentArtifactId, record::Emit::unlessNull),
    record::field<json::optString>("fingerprint", &BoundArtifact::fingerprint, record::Emit::unlessNull),
};
} // namespace

QString toWire(BoundArtifactRole role)
{
    return writeArtifactRole(role);
}

BoundArtifact BoundArtifact::fromJson(const QJsonObject &json)
{
    return record::read<BoundArtifact>(json, kBoundArtifactFields);
}

// A record read from "id" and "url" is written with "artifactId" and "downloadUrl", so the older
// names do not survive a round trip.
QJsonObject BoundArtifact::toJson() const
{
    return record::writeQt(*this, kBoundArtifactFields);
}
