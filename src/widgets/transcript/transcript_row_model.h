#pragma once

#include <QtGlobal>

class QWidget;

// What a TranscriptListView asks of the rows it shows. Rows have keys that
// stay the same while the row lives, so the view can keep its scroll anchor
// and its realised widgets across inserts, removals and reloads. Only rows in
// and near the viewport are ever built.
class TranscriptRowModel
{
public:
    using Key = quint64;

    virtual ~TranscriptRowModel() = default;

    virtual int rowCount() const = 0;
    virtual Key rowKey(int row) const = 0;
    // A cheap guess (O(1)) used until the row is built and measured.
    virtual int estimateHeight(int row, int width) const = 0;
    // The row's widget, parented by the view; nullptr for a row that draws
    // nothing (it takes no height).
    virtual QWidget *createRow(int row, QWidget *parent) = 0;
    // Brings a built row up to date in place; false asks for a new widget.
    virtual bool refreshRow(QWidget *widget, int row)
    {
        Q_UNUSED(widget);
        Q_UNUSED(row);
        return false;
    }
};
