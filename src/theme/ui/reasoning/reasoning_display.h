#pragma once

#include "models/thinking_round.h"

#include <QList>
#include <QString>
#include <optional>

// The reasoning box's wording and timeline, as pure functions of the
// message's rounds, so the box and its tests read the same rules.
namespace reasoning_display {

// Trimmed, cut before the first line break, trimmed again.
QString firstLine(const QString &text);
// "850ms", "2.3s", "14s", "2m", "1m 5s"; negative counts as 0.
QString formatDurationMs(qint64 ms);

// A step is in flight while it has no status or is "executing".
bool isInFlight(const ThinkingStep &step);
bool hasDigest(const ThinkingStep &step);

bool batchIsSourceSearch(const QList<ThinkingStep> &steps);
QString liveBatchLabel(const QList<ThinkingStep> &steps); // "Checking 4 sources · 1/4"
QString settledBatchLabel(const QList<ThinkingStep> &steps); // "Searched 4 sources · 2.3s"

QString liveCapsuleText(const QList<ThinkingRound> &rounds, const std::optional<QString> &statusMessage);
QString composeSettledLine(
    const QList<ThinkingRound> &rounds, int sourceCount, const std::optional<QString> &durationLabel);

bool hasRows(const QList<ThinkingRound> &rounds);

enum class EntryKind { Reasoning, SoloStep, Batch };

struct Entry
{
    EntryKind kind = EntryKind::Reasoning;
    qint64 roundIndex = 0;
    QString reasoning; // reasoning entries
    QList<ThinkingStep> steps; // one for a solo step, the round's for a batch
    QString key; // unique among the entries
};

// The rows of the unfolded box, in order, each with a key that is unique
// among them (a repeated key gets "#2", "#3", ... so no row is lost).
QList<Entry> buildTimelineEntries(const QList<ThinkingRound> &rounds);

// The key of a step's row, before it is made unique: its tool call id, or
// its message when it has none.
QString stepKey(const ThinkingStep &step);
// Makes keys unique in order: the first keeps its key, later copies get
// "#2", "#3", ...
QStringList uniqueKeys(const QStringList &keys);

} // namespace reasoning_display
