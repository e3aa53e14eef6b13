#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>

class CsvGridModel;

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

signals:
    void letterClicked(int column, QPoint windowPos);
    void filterClicked(int column);

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The row numbers. Its size hint measures only the first and last few
// labels: a row number's label only grows with the row, and Qt's own hint,
// which measures the first and last hundred, is dropped and measured again
// three times before a table's first frame. The hint is kept until the
// number of rows, the model, the font or the style changes.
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
    mutable QSize m_hint;
    // The number of rows the kept hint was measured for; -1 for none.
    mutable int m_hintRows = -1;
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
// starts editing.
class CsvGridTable : public QTableView
{
    Q_OBJECT

public:
    explicit CsvGridTable(QWidget *parent = nullptr);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
};
