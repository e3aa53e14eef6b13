/*
 * Interleaves messages and cells in one pass over the messages, taking cells from a list of
 * indices sorted by time. The input lists stay as they are, and each entry carries the index of
 * its message or cell.
 */
#include "widgets/transcript/transcript_entries.h"

#include <algorithm>
#include <numeric>

QList<TranscriptEntry> mergeTranscriptEntries(const QList<QDateTime> &messageTimes, const QList<QDateTime> &cellTimes)
{
    QList<TranscriptEntry> entries;
    entries.reserve(messageTimes.size() + cellTimes.size());
    if (cellTimes.isEmpty()) {
        for (int i = 0; i < messageTimes.size(); ++i)
            entries.append(TranscriptEntry { i, -1 });
        return entries;
    }
    QList<int> cells(cellTimes.size());
    std::iota(cells.begin(), cells.end(), 0);
    std::stable_sort(cells.begin(), cells.end(), [&](int a, int b) {
        const bool validA = cellTimes[a].isValid();
        const bool validB = cellTimes[b].isValid();
        // Valid times sort before invalid ones, so the first invalid cell met below means that no
        // valid one is left.
        if (validA != validB)
            return validA;
        return validA && cellTimes[a] < cellTimes[b];
    });
    int cell = 0;
    for (int i = 0; i < messageTimes.size(); ++i) {
        const QDateTime &at = messageTimes[i];
        // The strict comparison puts a message ahead of a cell with the same time. A message
        // without a valid time pulls no cells in before it.
        while (cell < cells.size() && at.isValid() && cellTimes[cells[cell]].isValid() && cellTimes[cells[cell]] < at)
            entries.append(TranscriptEntry { -1, cells[cell++] });
        entries.append(TranscriptEntry { i, -1 });
    }
    while (cell < cells.size())
        entries.append(TranscriptEntry { -1, cells[cell++] });
    return entries;
}
