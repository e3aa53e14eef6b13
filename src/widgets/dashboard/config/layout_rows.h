#pragma once

#include "theme/ui/button.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QVBoxLayout;

// The order after a row moved from one place to another, where `to` counts
// the moved row itself (a row moved down lands one before it). Positions
// outside the list leave it as it is.
QStringList movedShapeIds(QStringList ids, int from, int to);

// Rows the user puts in a new order by dragging their grip (only the grip
// starts a drag; the dragged row floats above the others with a shadow), or
// with Alt+Up and Alt+Down on a focused row. It reports a move and leaves
// the new order to its owner, which rebuilds the rows.
class ReorderableRows : public QWidget
{
    Q_OBJECT
public:
    explicit ReorderableRows(QWidget *parent = nullptr);

    // Each content goes in a row behind a grip; the rows take ownership.
    void setRows(const QList<QWidget *> &contents);
    int rowCount() const { return int(m_rows.size()); }
    QWidget *row(int index) const { return m_rows.value(index); }
    QWidget *grip(int index) const;

    // The drag as the grip reports it, in this widget's coordinates.
    void beginDrag(int index, int y);
    void dragTo(int y);
    void endDrag();
    bool isDragging() const { return m_dragIndex.has_value(); }

signals:
    // `to` counts the moved row (see movedShapeIds).
    void moved(int from, int to);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int dropSlot() const;

    QVBoxLayout *m_layout;
    QList<QWidget *> m_rows;
    std::optional<int> m_dragIndex;
    int m_grabOffset = 0;
};
