/*
 * Counts and cuts text by grapheme. Everything rests on one list of boundary positions, in which
 * entry n is the offset just after the first n graphemes.
 */
#include "utils/grapheme_limit.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

// Positions of every grapheme boundary in the text, 0 and size() included.
QList<int> boundaries(const QString &text)
{
    QList<int> out { 0 };
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    while (finder.toNextBoundary() != -1)
        out.append(int(finder.position()));
    if (out.last() != text.size())
        out.append(int(text.size()));
    return out;
}

} // namespace

int graphemeCount(const QString &text)
{
    if (text.isEmpty())
        return 0;
    return int(boundaries(text).size()) - 1;
}

QString leftGraphemes(const QString &text, int max)
{
    if (max <= 0)
        return {};
    const QList<int> marks = boundaries(text);
    if (marks.size() - 1 <= max)
        return text;
    return text.left(marks.at(max));
}

QString fitInsertion(const QString &before, int from, int to, const QString &insert, int max)
{
    // from is clamped first because it is the lower bound for to; a reversed range becomes an
    // empty one.
    from = std::clamp(from, 0, int(before.size()));
    to = std::clamp(to, from, int(before.size()));
    const QString head = before.left(from);
    const QString tail = before.mid(to);
    // Counts the joined text, since graphemes can merge where the pieces meet.
    const auto fits = [&](const QString &run) { return graphemeCount(head + run + tail) <= max; };
    if (fits(insert))
        return insert;
    // Whole graphemes only; the count grows with the run, so search it.
    const QList<int> marks = boundaries(insert);
    int low = 0;
    int high = int(marks.size()) - 1;
    while (low < high) {
        // Rounds up so the range shrinks each time: with low 0 and high 1, rounding down would
        // test 0 forever.
        const int mid = (low + high + 1) / 2;
        if (fits(insert.left(marks.at(mid))))
            low = mid;
        else
            high = mid - 1;
    }
    return insert.left(marks.at(low));
}
