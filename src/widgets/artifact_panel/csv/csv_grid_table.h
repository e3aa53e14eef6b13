#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QHeaderView>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTableView>
#include <optional>

class CsvGridModel;

// The grid's rows a table shows: as many as fit its viewport, from a first
// row on. A table over it keeps a row header section for these rows only,
// however long the document. The table drives it: it places it and passes
// on what changed in the grid's rows.
class CsvGridWindow : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit CsvGridWindow(CsvGridModel *rows, QObject *parent = nullptr);

    CsvGridModel *rows() const { return m_rows; }
    int firstRow() const { return m_first; }
    int size() const { return m_size; }
    // The grid row a row of the window shows.
    int gridRow(int windowRow) const { return m_first + windowRow; }
    // The grid row of an index of a window, or of the grid itself.
    static int gridRowOf(const QModelIndex &index);
    // The grid behind a window, or the grid itself.
    static const CsvGridModel *gridOf(const QAbstractItemModel *model);

    // Shows `size` rows from `first` on; the rows shown change in place.
    void place(int first, int size);
    // After rows of the grid came, went or moved: the window's rows follow.
    void rowsChanged();
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles);
    void beginReset() { beginResetModel(); }
    // The rows shown are counted again within the reset.
    void endReset();
    void beginLayoutChange() { emit layoutAboutToBeChanged(); }
    void endLayoutChange();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    void sort(int column, Qt::SortOrder order) override;

private:
    int shownRows() const;
    void refreshShown();

    CsvGridModel *m_rows;
    int m_first = 0;
    int m_size = 0;
    // The rows the window reported, as the views know them.
    int m_count = 0;
};

// The two-row column header: the column letter above the CSV header name.
// A click on the letter asks for the column menu; a click on the name
// sorts, as the table provides it.
class CsvGridHeader : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int kLetterBand = 26;
    static constexpr int kTitleBand = 36;
    static constexpr int kFilterBand = 45;

    explicit CsvGridHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    // Where a column's filter field goes, in the header's coordinates.
    QRect filterRect(int column) const;
    // Draws the common glyphs of its bands' fonts with a painter of scrap,
    // so its first paint finds them opened and cached.
    void openFonts(QPainter &scrap) const;

signals:
    void letterClicked(int column, QPoint windowPos);
    void filterClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The row numbers of the rows shown. Its size hint measures only the first
// and last few labels: a row number's label only grows with the row, and
// Qt's own hint, which measures the first and last hundred, is dropped and
// measured again three times before a table's first frame. The hint is
// kept until the number of rows, the last label, the model, the font or
// the style changes, and each label's size until the model, the font or
// the style changes. A row number's size depends on its text alone (the
// grid's labels differ in nothing else), and the rows shown change by a few
// labels at a time: the table places its window of rows again as it is laid
// out (three times before its first frame) and a scroll shifts the labels,
// so a new hint measures only the labels it has not measured before.
class CsvRowHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit CsvRowHeader(QWidget *parent = nullptr);
    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

protected:
    void changeEvent(QEvent *event) override;

private:
    QSize labelSize(int section) const;
    void forgetMeasures();

    mutable QSize m_hint;
    // The number of rows the kept hint was measured for; -1 for none.
    mutable int m_hintRows = -1;
    // The last label it was measured with: the labels follow the rows shown.
    mutable QString m_hintLast;
    // The labels measured, by text; emptied when it outgrows a long scroll.
    mutable QHash<QString, QSize> m_labelSizes;
};

// Draws a cell on one line cut with an ellipsis and marks the current cell;
// its editor writes every keystroke to the buffer, so the document turns
// dirty before the edit is committed.
class CsvCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CsvCellDelegate(CsvGridModel *model, QTableView *view);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    // One line cut with an ellipsis, without the focus frame (the current
    // cell is marked by paint).
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    CsvGridModel *m_model;
    QTableView *m_view;
};

// The table: Enter commits and moves one row down; a row number click never
// starts editing. It shows the grid's rows through a CsvGridWindow and
// places the uniform rows itself: its vertical scroll bar runs over every
// row of the grid and moves the window, the keys move over the grid's rows,
// and the current cell and the selection are kept in the grid's rows, so
// they hold while their rows are scrolled away. Its own model and
// selection model are the window's, showing what of them is in it.
class CsvGridTable : public QTableView
{
    Q_OBJECT

public:
    // The selected cells, in the grid's rows.
    struct CellRange
    {
        int top;
        int left;
        int bottom;
        int right;
    };

    explicit CsvGridTable(QWidget *parent = nullptr);

    void setRows(CsvGridModel *rows);
    CsvGridModel *rows() const { return m_rows; }
    CsvGridWindow *rowWindow() const { return m_window; }
    // The grid row at a height of the viewport; -1 for none.
    int gridRowAt(int y) const;
    // The grid row shown first.
    int firstShownRow() const;
    // Scrolls no more than needed for the grid row to be shown whole.
    void showGridRow(int row);

    // The current cell as an index of the grid; invalid for none.
    QModelIndex currentCell() const { return m_current; }
    // Makes a cell of the grid current, as a click does; a shown table
    // scrolls to it, a hidden one keeps its rows.
    void setCurrentCell(int row, int column);
    std::optional<CellRange> selectedCells() const;

    void doItemsLayout() override;

signals:
    // The current cell of the grid changed (not when only scrolled).
    void currentCellChanged();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void setSelection(const QRect &rect, QItemSelectionModel::SelectionFlags command) override;
    void selectAll() override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int fullRows() const;
    QModelIndex windowIndex(const QModelIndex &cell) const;
    // Moves the window to start at a grid row (clamped) and fits it to the
    // viewport.
    void placeWindow(int first);
    void placeScrollBar();
    // The window's current index and selection from the grid's.
    void placeCurrent(bool reopenEditor);
    void mirrorSelection();
    // Around a change of the grid's rows: an open editor is written to its
    // cell and closed before the rows under it change, and opened again
    // where its cell went.
    void beginRowsChange();
    void endRowsChange();
    void closeOpenEditor();

    CsvGridModel *m_rows = nullptr;
    CsvGridWindow *m_window = nullptr;
    QPersistentModelIndex m_current;
    QPersistentModelIndex m_anchor;
    // Two opposite corners of the selection.
    QPersistentModelIndex m_cornerA;
    QPersistentModelIndex m_cornerB;
    // Above 0 while the table moves the window or sets its own indexes:
    // what Qt's view does then is not the user's.
    int m_placing = 0;
    int m_inCurrentChange = 0;
    // A cell made current partly shown: scrolled to once Qt's view is done.
    bool m_revealPending = false;
    // A shift key or a drag extends the selection from its anchor.
    bool m_extending = false;
    bool m_editingBeforeChange = false;
};
