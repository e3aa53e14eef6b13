#pragma once

#include <QDateTime>
#include <QList>

// One row of a merged transcript: a message (by its position in the source's
// list) or an approval cell (by its position in the cells' list).
struct TranscriptEntry
{
    int messageIndex = -1;
    int cellIndex = -1;
    bool isMessage() const { return messageIndex >= 0; }
};

// Merges approval cells into messages by time without sorting the messages:
// the source's order is the truth (a broadcast-progress message may sit below
// an older acknowledgement on purpose, and an optimistic message carries the
// local clock). Each cell goes before the first message that is later than
// it; at equal times the message comes first; cells keep their own order at
// equal times; a cell without a valid time goes last.
QList<TranscriptEntry> mergeTranscriptEntries(const QList<QDateTime> &messageTimes, const QList<QDateTime> &cellTimes);
