#pragma once

#include <QAbstractTableModel>
#include <QFontMetrics>
#include <QHash>
#include <QList>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>

class QPainter;
class QTableView;
class ElegantCard;
class ElegantTableDelegate;
class ElegantTableHeader;

enum class ElegantSortDirection { ascending, descending };

struct ElegantTableSort
{
    int columnIndex = 0;
    ElegantSortDirection direction = ElegantSortDirection::descending;

    bool operator==(const ElegantTableSort &) const = default;
};

// A header tap on column i: unsorted → descending → ascending → unsorted;
// a column other than the sorted one starts at descending.
std::optional<ElegantTableSort> nextSort(const std::optional<ElegantTableSort> &current, int column);

struct ElegantColumnSizeContent
{
};
struct ElegantColumnSizeFixed
{
    qreal width = 0;
};
struct ElegantColumnSizeFlex
{
    int flex = 1;
};
using ElegantColumnSize = std::variant<ElegantColumnSizeContent, ElegantColumnSizeFixed, ElegantColumnSizeFlex>;

// What a custom cell painter is told about its row.
struct ElegantCellState
{
    bool hovered = false;
    bool striped = false;
};

// One column as the view sees it: rows by index.
struct ElegantTableColumnSpec
{
    QString label;
    bool sortable = false;
    ElegantColumnSize size = ElegantColumnSizeContent {};
    Qt::Alignment textAlign = Qt::AlignLeft;
    // Draws the cell instead of its text when set.
    std::function<void(QPainter &, const QRect &, int row, const ElegantCellState &)> paint;
    // A tap inside the cell's box (the rectangle paint is given) at a point
    // of that box; true takes the tap, so the row's own tap does not run.
    std::function<bool(const QRect &box, const QPoint &at, int row)> tap;
    // The text the pointer resting at a point of the cell's box shows; none
    // or empty: no tooltip.
    std::function<QString(const QRect &box, const QPoint &at, int row)> tooltip;
};

// The rows as a table model: it asks for texts by index and keeps no copy.
class ElegantTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    using CellText = std::function<QString(int row, int column)>;
    using RowLabel = std::function<QString(int row)>;

    explicit ElegantTableModel(QObject *parent = nullptr);

    // Replaces everything at once (one model reset).
    void setRows(int rowCount, QList<ElegantTableColumnSpec> columns, CellText text, RowLabel rowLabel);
    const QList<ElegantTableColumnSpec> &columns() const { return m_columns; }
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int m_rows = 0;
    QList<ElegantTableColumnSpec> m_columns;
    CellText m_text;
    RowLabel m_rowLabel;
};

// The kit's table: a card with a header row and uniform rows, painted by a
// delegate (no widget per cell), so a million rows scroll like a few.
// Controlled: it shows the rows in the order given and reports the sort a
// header tap asks for.
class ElegantTableView : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantTableView(QWidget *parent = nullptr);
    ~ElegantTableView() override;

    void setSort(std::optional<ElegantTableSort> sort);
    std::optional<ElegantTableSort> sort() const { return m_sort; }
    void setOnSortChanged(std::function<void(std::optional<ElegantTableSort>)> onSortChanged);
    void setOnRowTapped(std::function<void(int row)> onRowTapped);

    ElegantTableModel *model() const { return m_model; }
    QTableView *tableView() const { return m_view; }
    ElegantTableHeader *header() const { return m_header; }
    int hoveredRow() const { return m_hoveredRow; }
    // Cells the delegate has painted since creation.
    qint64 paintedCells() const;
    // Width of each column's text box (without the gaps between cells).
    int cellWidth(int column) const;

    // Rows taller than the default, for cells of two lines; the default
    // when not above it.
    void setRowHeight(int height);
    int rowHeight() const { return m_rowHeight; }
    // The box a column's painter is given for a row, in viewport
    // coordinates; empty when the row or column is not there.
    QRect cellBox(int row, int column) const;

    static constexpr int kRowHeight = 44;
    static constexpr int kCellGap = 12;
    static constexpr int kRowPadding = 16;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Measures content columns and lays the widths out again.
    void rowsReset();

private:
    void headerTapped(int column);
    void layoutColumns();
    void setHoveredRow(int row);
    void applyBodyColour();
    int cellTextWidth(const QFontMetrics &cells, const QString &text);

    ElegantCard *m_card;
    QTableView *m_view;
    ElegantTableHeader *m_header;
    ElegantTableDelegate *m_delegate;
    ElegantTableModel *m_model;
    std::optional<ElegantTableSort> m_sort;
    std::function<void(std::optional<ElegantTableSort>)> m_onSortChanged;
    std::function<void(int)> m_onRowTapped;
    QList<int> m_contentWidths;
    // Widths of cell texts measured before, in the cells' font: a reload of
    // the same rows shapes none of them again.
    QHash<QString, int> m_textWidths;
    std::optional<QFontMetrics> m_textWidthsFont;
    int m_hoveredRow = -1;
    int m_rowHeight = kRowHeight;
    QPoint m_pressedAt;
    bool m_applyingPalette = false;
};

template<typename T> struct ElegantTableColumn
{
    QString label;
    std::function<QString(const T &)> text;
    // Present: the column is sortable; the owner sorts by it.
    std::function<QVariant(const T &)> sortKey;
    ElegantColumnSize size = ElegantColumnSizeContent {};
    Qt::Alignment textAlign = Qt::AlignLeft;
    // Draws the cell itself when set (a chip, an icon).
    std::function<void(QPainter &, const QRect &, const T &, const ElegantCellState &)> paint;
    // A control inside the cell: true takes the tap from the row.
    std::function<bool(const QRect &box, const QPoint &at, const T &)> tap;
    std::function<QString(const QRect &box, const QPoint &at, const T &)> tooltip;
};

// The typed face of the table. The rows are an implicitly shared list, so
// passing them in copies nothing.
template<typename T> class ElegantTable : public ElegantTableView
{
public:
    explicit ElegantTable(QWidget *parent = nullptr)
        : ElegantTableView(parent)
    { }

    void setRows(QList<T> rows, QList<ElegantTableColumn<T>> columns, std::function<QString(const T &)> rowLabel = {})
    {
        m_rows = std::move(rows);
        m_columns = std::move(columns);
        QList<ElegantTableColumnSpec> specs;
        for (int c = 0; c < m_columns.size(); ++c) {
            const ElegantTableColumn<T> &column = m_columns.at(c);
            ElegantTableColumnSpec spec { column.label, bool(column.sortKey), column.size, column.textAlign, {} };
            if (column.paint) {
                spec.paint = [this, c](QPainter &p, const QRect &r, int row, const ElegantCellState &s) {
                    m_columns.at(c).paint(p, r, m_rows.at(row), s);
                };
            }
            if (column.tap) {
                spec.tap = [this, c](const QRect &box, const QPoint &at, int row) {
                    return row >= 0 && row < m_rows.size() && m_columns.at(c).tap(box, at, m_rows.at(row));
                };
            }
            if (column.tooltip) {
                spec.tooltip = [this, c](const QRect &box, const QPoint &at, int row) {
                    return row >= 0 && row < m_rows.size() ? m_columns.at(c).tooltip(box, at, m_rows.at(row))
                                                           : QString();
                };
            }
            specs.append(std::move(spec));
        }
        model()->setRows(
            int(m_rows.size()), std::move(specs),
            [this](int row, int column) {
                const auto &text = m_columns.at(column).text;
                return text ? text(m_rows.at(row)) : QString();
            },
            rowLabel ? ElegantTableModel::RowLabel([this, rowLabel](int row) { return rowLabel(m_rows.at(row)); })
                     : ElegantTableModel::RowLabel());
        rowsReset();
    }

    void setOnRowTap(std::function<void(const T &)> onRowTap)
    {
        setOnRowTapped([this, onRowTap](int row) {
            if (onRowTap && row >= 0 && row < m_rows.size())
                onRowTap(m_rows.at(row));
        });
    }

    const QList<T> &rows() const { return m_rows; }

private:
    QList<T> m_rows;
    QList<ElegantTableColumn<T>> m_columns;
};
