/*
 * Keeps row heights beside a Fenwick tree of their partial sums, with the total cached. A single
 * height change updates the tree in place, while changes in the number of rows go through
 * rebuild(). Lookups rely on heights not being negative, since prefix sums must not fall.
 */
#include "widgets/transcript/row_height_tree.h"

#include <bit>

void RowHeightTree::assign(QList<int> heights)
{
    m_heights = std::move(heights);
    rebuild();
}

void RowHeightTree::rebuild()
{
    const int n = size();
    m_tree.fill(0, n + 1);
    m_total = 0;
    for (int i = 0; i < n; ++i) {
        m_tree[i + 1] += m_heights[i];
        m_total += m_heights[i];
        // Each node passes its finished sum to the next node covering it, so one pass is enough:
        // node 3 adds to node 4.
        const int parent = (i + 1) + ((i + 1) & -(i + 1));
        if (parent <= n)
            m_tree[parent] += m_tree[i + 1];
    }
}

void RowHeightTree::set(int row, int height)
{
    // Widened before subtracting, as the sums are 64-bit.
    const qint64 delta = qint64(height) - m_heights[row];
    if (delta == 0)
        return;
    m_heights[row] = height;
    m_total += delta;
    for (int i = row + 1; i <= size(); i += i & -i)
        m_tree[i] += delta;
}

void RowHeightTree::insert(int first, const QList<int> &heights)
{
    m_heights.insert(first, heights.size(), 0);
    for (int i = 0; i < heights.size(); ++i)
        m_heights[first + i] = heights[i];
    rebuild();
}

void RowHeightTree::remove(int first, int count)
{
    m_heights.remove(first, count);
    rebuild();
}

qint64 RowHeightTree::offsetOf(int row) const
{
    qint64 sum = 0;
    for (int i = row; i > 0; i -= i & -i)
        sum += m_tree[i];
    return sum;
}

int RowHeightTree::rowAt(qint64 offset) const
{
    const int n = size();
    if (n == 0)
        return -1;
    if (offset < 0)
        offset = 0;
    // Descend to the largest prefix whose sum stays <= offset: that prefix's
    // length is the row holding the offset.
    int position = 0;
    qint64 remaining = offset;
    for (int step = int(std::bit_floor(unsigned(n))); step > 0; step >>= 1) {
        const int next = position + step;
        // With heights 10, 0, 20 and offset 10, step 2 takes the prefix of 10 and step 1 refuses
        // the next 20, giving row 2; the <= is what skips the empty row 1.
        if (next <= n && m_tree[next] <= remaining) {
            position = next;
            remaining -= m_tree[next];
        }
    }
    return position >= n ? n - 1 : position;
}
