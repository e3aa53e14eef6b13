#pragma once

#include "models/bound_artifact.h"
#include "models/message.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

// A document a tool is about to create; the panel shows a loading state for it.
struct ArtifactPreOpenSignal
{
    QString fileName;
    QString kind;
    std::optional<QString> summary;

    bool operator==(const ArtifactPreOpenSignal &) const = default;
};

// The documents of a turn: stored once on the reply that brought them,
// announced once per turn, and the one a tool is about to create announced
// before it exists.
class ArtifactTracker
{
public:
    // A new turn announces again.
    void reset();

    // The documents an event carries (top level or in its metadata); malformed
    // entries are skipped.
    static QList<BoundArtifact> parse(const QJsonObject &event);
    // Adds to the message's "artifacts" the ones it does not hold yet.
    static void storeOn(Message &message, const QList<BoundArtifact> &artifacts);
    // The ones not announced yet in this turn, now marked announced.
    QList<BoundArtifact> takeFresh(const QList<BoundArtifact> &artifacts);
    // A tool step that is about to create a document, once per file name.
    std::optional<ArtifactPreOpenSignal> preOpen(const QJsonObject &data, const QJsonObject &metadata);

private:
    QSet<QString> m_announcedIds;
    QSet<QString> m_preOpenedFileNames;
};
