#pragma once

#include <QList>

// Row heights of a long list as a Fenwick (binary indexed) tree: the offset of
// a row, the row at an offset and a height change all cost O(log N), so a
// list of 10,000 rows with estimated heights maps scroll positions to rows
// without walking it. Inserting or removing rows rebuilds the tree in O(N),
// which a page of older messages (a few per second at most) can afford.
class RowHeightTree
{
public:
    int size() const { return int(m_heights.size()); }
    int height(int row) const { return m_heights[row]; }
    qint64 total() const { return m_total; }

    void assign(QList<int> heights);
    void set(int row, int height);
    void insert(int first, const QList<int> &heights);
    void remove(int first, int count);

    // Sum of the heights of the rows before `row` (row may equal size()).
    qint64 offsetOf(int row) const;
    // The row whose span holds `offset`; the last row for offsets past the
    // end and 0 below the start; -1 when empty. Zero-height rows are skipped.
    int rowAt(qint64 offset) const;

private:
    void rebuild();

    QList<int> m_heights;
    QList<qint64> m_tree; // 1-based
    qint64 m_total = 0;
};
