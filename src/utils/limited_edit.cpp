/*
 * Finds the run an edit inserted by comparing the text before and after, then keeps as many of its
 * leading graphemes as the limit leaves room for. Positions are UTF-16 units, while the limit
 * counts graphemes. For example, "abcd" to "abXYZcd" with max 5 gives prefix 2, suffix 2 and
 * budget 1, so the text is "abXcd", the cursor 3 and the cut 3 to 5.
 */
#include "utils/limited_edit.h"

#include "utils/grapheme_limit.h"

#include <QTextBoundaryFinder>
#include <algorithm>

namespace {

bool isBoundary(const QString &text, int position)
{
    if (position <= 0 || position >= text.size())
        return true;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.setPosition(position);
    return finder.isAtBoundary();
}

} // namespace

std::optional<LimitedEdit> limitEdit(const QString &before, const QString &after, int max)
{
    max = std::max(max, 0);
    if (graphemeCount(after) <= max)
        return std::nullopt;

    // The inserted run lies between the longest common prefix and suffix,
    // both widened to grapheme boundaries so a cut never lands inside one.
    const int shorter = int(std::min(before.size(), after.size()));
    int prefix = 0;
    while (prefix < shorter && before.at(prefix) == after.at(prefix))
        ++prefix;
    while (prefix > 0 && !isBoundary(after, prefix))
        --prefix;
    // Stopping at shorter - prefix keeps the suffix from overlapping the prefix: "aa" to "aaa"
    // gives prefix 2, suffix 0.
    int suffix = 0;
    while (suffix < shorter - prefix && before.at(before.size() - 1 - suffix) == after.at(after.size() - 1 - suffix))
        ++suffix;
    while (suffix > 0 && !isBoundary(after, int(after.size()) - suffix))
        --suffix;

    const int insertEnd = int(after.size()) - suffix;
    const QString inserted = after.mid(prefix, insertEnd - prefix);
    const QString rest = after.left(prefix) + after.mid(insertEnd);
    // This is 0 when the text around the run already fills or exceeds the limit; nothing inserted
    // is kept then.
    const int budget = std::max(max - graphemeCount(rest), 0);
    const QString kept = leftGraphemes(inserted, budget);

    LimitedEdit edit;
    edit.text = after.left(prefix) + kept + after.mid(insertEnd);
    edit.cursor = prefix + int(kept.size());
    edit.cutFrom = edit.cursor;
    edit.cutTo = insertEnd;
    return edit;
}
