#pragma once

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <optional>

// How a document came into a conversation.
enum class BoundArtifactRole {
    created, // "CREATED"
    derived, // "DERIVED"
    referenced, // "REFERENCED"
};

QString toWire(BoundArtifactRole role);

// A document that belongs to a conversation. Two records are the same
// document when their artifactId is; the other fields are ignored.
struct BoundArtifact
{
    QString artifactId;
    QString kind; // "markdown", "csv", "xlsx", "image", ...
    QString fileName;
    std::optional<QString> summary;
    BoundArtifactRole role = BoundArtifactRole::referenced;
    std::optional<QString> downloadUrl;
    std::optional<QDateTime> boundAt;
    std::optional<QString> parentArtifactId;
    std::optional<QString> fingerprint; // content hash of the version bound

    // Reads "artifactId" (else "id") and "downloadUrl" (else "url"); "role"
    // ignoring case, REFERENCED for anything else. A text key holding another
    // type throws JsonShapeError; a "boundAt" text that is no date gives none.
    static BoundArtifact fromJson(const QJsonObject &json);
    // Always "artifactId", "kind", "fileName", "role"; the rest only when set.
    QJsonObject toJson() const;

    bool operator==(const BoundArtifact &other) const { return artifactId == other.artifactId; }
};

inline size_t qHash(const BoundArtifact &artifact, size_t seed = 0)
{
    return qHash(artifact.artifactId, seed);
}
