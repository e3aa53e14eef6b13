/*
 * Reads artifact records out of chat event JSON, merges them into a message's metadata and picks
 * out those not yet announced. The list from parse can feed both storeOn, which checks for
 * duplicates against the message itself, and takeFresh, which checks against ids the tracker
 * remembers. Separately, preOpen turns a running tool call into a signal, at most once per file
 * name. What the tracker remembers lasts until reset.
 */
#include "services/chat/artifact_tracker.h"

#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonArray>
#include <QStringList>

namespace {

void log(const QString &line)
{
    qDebug().noquote() << line;
}

// A value of another type and an empty string both give the fallback, so callers need only one
// isEmpty test.
QString textOr(const QJsonValue &value, const QString &fallback = {})
{
    return value.isString() && !value.toString().isEmpty() ? value.toString() : fallback;
}

} // namespace

// Afterwards, ids and file names seen before count as new and can be announced or pre-opened
// again.
void ArtifactTracker::reset()
{
    m_announcedIds.clear();
    m_preOpenedFileNames.clear();
}

QList<BoundArtifact> ArtifactTracker::parse(const QJsonObject &event)
{
    const QJsonObject metadata = event.value(QStringLiteral("metadata")).toObject();
    const QJsonValue topLevel = event.value(QStringLiteral("artifacts"));
    const QJsonValue inMeta = metadata.value(QStringLiteral("artifacts"));
    const QJsonValue breakdown = metadata.value(QStringLiteral("toolCallBreakdown"));
    log(QStringLiteral("[ChatService] _captureArtifacts called: metaType=%1 topLevelArtifacts=%2 metaArtifacts=%3 "
                       "toolCallBreakdown=%4")
            .arg(metadata.value(QStringLiteral("type")).toString(),
                topLevel.isArray() ? QStringLiteral("true") : QStringLiteral("false"),
                inMeta.isArray() ? QStringLiteral("true") : QStringLiteral("false"),
                metadata.contains(QStringLiteral("toolCallBreakdown")) ? json::textForm(breakdown)
                                                                       : QStringLiteral("<none>")));
    // The two lists are never merged: a top-level array wins even when it is empty, and the
    // metadata's is read only when the top level has no array.
    const QJsonArray raw = topLevel.isArray() ? topLevel.toArray() : inMeta.isArray() ? inMeta.toArray() : QJsonArray();
    QList<BoundArtifact> parsed;
    for (const QJsonValue &entry : raw) {
        if (!entry.isObject())
            continue;
        try {
            parsed.append(BoundArtifact::fromJson(entry.toObject()));
        } catch (const std::exception &) {
            // A malformed entry is skipped like a non-object one.
        }
    }
    return parsed;
}

void ArtifactTracker::storeOn(Message &message, const QList<BoundArtifact> &artifacts)
{
    QJsonObject meta = message.metadata.value_or(QJsonObject());
    QJsonArray stored;
    QSet<QString> ids;
    // Entries already on the message are kept as raw JSON, so fields BoundArtifact does not know
    // survive; non-objects are dropped.
    for (const QJsonValue &entry : meta.value(QStringLiteral("artifacts")).toArray()) {
        if (!entry.isObject())
            continue;
        stored.append(entry);
        ids.insert(entry.toObject().value(QStringLiteral("artifactId")).toString());
    }
    for (const BoundArtifact &artifact : artifacts) {
        // The first copy of an id wins, also within the incoming list: with a and b stored,
        // incoming b, c, c leaves a, b, c, and the stored b is not refreshed.
        if (ids.contains(artifact.artifactId))
            continue;
        ids.insert(artifact.artifactId);
        stored.append(artifact.toJson());
    }
    // Only this key is replaced, so the other metadata stays. It is written even when the list is
    // empty.
    meta.insert(QStringLiteral("artifacts"), stored);
    message.metadata = meta;
}

QList<BoundArtifact> ArtifactTracker::takeFresh(const QList<BoundArtifact> &artifacts)
{
    QList<BoundArtifact> fresh;
    QStringList labels;
    for (const BoundArtifact &artifact : artifacts) {
        if (m_announcedIds.contains(artifact.artifactId))
            continue;
        // Recorded as it is handed out: after a call with a and b, a call with b and c returns
        // only c.
        m_announcedIds.insert(artifact.artifactId);
        fresh.append(artifact);
        labels.append(artifact.kind + QLatin1Char(':') + artifact.fileName);
    }
    if (!fresh.isEmpty())
        log(QStringLiteral("[ChatService] artifacts arrived (%1 new): %2")
                .arg(fresh.size())
                .arg(labels.join(QStringLiteral(", "))));
    return fresh;
}

std::optional<ArtifactPreOpenSignal> ArtifactTracker::preOpen(const QJsonObject &data, const QJsonObject &metadata)
{
    // A status key in data decides even when its value is null; metadata is asked only when the
    // key is absent.
    const QJsonValue status = data.contains(QStringLiteral("status")) ? data.value(QStringLiteral("status"))
                                                                      : metadata.value(QStringLiteral("status"));
    // A missing or null status counts as executing. A status that is not a string reads as empty
    // text and gives no signal.
    if (!status.isUndefined() && !status.isNull() && status.toString() != QStringLiteral("executing"))
        return std::nullopt;
    const QJsonValue args = data.value(QStringLiteral("args"));
    if (!args.isObject())
        return std::nullopt;
    const QString fileName = textOr(args.toObject().value(QStringLiteral("fileName")));
    const QString kind = textOr(args.toObject().value(QStringLiteral("kind")));
    // Checked before the name is remembered, so a call still lacking its kind does not use up the
    // one signal for that file.
    if (fileName.isEmpty() || kind.isEmpty() || m_preOpenedFileNames.contains(fileName))
        return std::nullopt;
    m_preOpenedFileNames.insert(fileName);
    // An empty summary string is passed on as set, unlike an empty file name or kind, which stops
    // the signal.
    const QJsonValue summary = args.toObject().value(QStringLiteral("summary"));
    // The file name is only a title for the panel; nothing here treats it as a path.
    ArtifactPreOpenSignal signal { fileName, kind,
        summary.isString() ? std::optional<QString>(summary.toString()) : std::nullopt };
    log(QStringLiteral("[ChatService] artifact pre-open: fileName=%1 kind=%2 summary=%3")
            .arg(fileName, kind, signal.summary ? QStringLiteral("<set>") : QStringLiteral("<none>")));
    return signal;
}
