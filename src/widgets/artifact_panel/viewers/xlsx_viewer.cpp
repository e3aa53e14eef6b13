/*
 * Shows a workbook one sheet at a time: a read-only table above a strip of tabs. The constructor
 * settles on an active sheet, writes it back to the buffer, then builds the tabs and the first
 * table. A click on a tab goes through selectSheet(), which updates the buffer and the strip
 * before the table is built anew. Cells reach the table through a sorting proxy, so sorting
 * reorders only the view and leaves the buffer's rows as they were.
 */
#include "widgets/artifact_panel/viewers/xlsx_viewer.h"

#include "services/documents/xlsx_buffer.h"
#include "theme/app_theme.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kSheetColumnWidth = 160;
constexpr int kSheetColumnMinimum = 80;

QString sheetTabStyle()
{
    // The colours become text here, so the sheet keeps those of the moment it is built. The
    // unselected tab has a transparent 2px top border as wide as the selected one's, so its text
    // does not shift when it is chosen.
    return QStringLiteral("QTabBar { background: %1; border-top: 1px solid %2; }"
                          "QTabBar::tab { background: transparent; color: %3; padding: 6px 14px; font-size: 12px;"
                          " border-right: 1px solid %2; border-top: 2px solid transparent; }"
                          "QTabBar::tab:selected { background: %4; color: %5; font-weight: 600;"
                          " border-top: 2px solid #D97548; }")
        .arg(AppTheme::panelSurface().name(), AppTheme::documentGridLine().name(), AppTheme::txtSecondary().name(),
            AppTheme::documentCanvas().name(), AppTheme::txtPrimary().name());
}

QString sheetGridStyle()
{
    // The read-only look: no fill on the current cell, grid lines in the
    // document's own colour.
    return QStringLiteral("QTableView { background: %1; color: %2; gridline-color: %3; border: none;"
                          " selection-background-color: transparent; selection-color: %2; }"
                          "QHeaderView::section { background: %1; color: %4; border: none;"
                          " border-right: 1px solid %3; border-bottom: 1px solid %3; padding: 4px 8px; }")
        .arg(AppTheme::documentCanvas().name(), AppTheme::txtPrimary().name(), AppTheme::documentGridLine().name(),
            AppTheme::txtSecondary().name());
}
} // namespace

// Headers and rows are read once and no reference to the buffer is kept. The model sends no change
// signals, so both lists must stay as they are after construction.
WorkbookSheetModel::WorkbookSheetModel(const XlsxBuffer &buffer, const QString &sheetName, QObject *parent)
    : QAbstractTableModel(parent)
    , m_headers(buffer.headersFor(sheetName))
    , m_body(buffer.bodyFor(sheetName))
{ }

QString WorkbookSheetModel::columnTitle(const QStringList &headers, int column)
{
    // value() gives an empty string past the end of the list, so a missing title and a blank one
    // end alike: column 2 becomes "Column 3".
    QString header = headers.value(column);
    if (!header.isEmpty())
        return header;
    return QStringLiteral("Column ") + QString::number(column + 1);
}

int WorkbookSheetModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent must report zero rows, as Qt expects of a flat
    // table.
    return parent.isValid() ? 0 : static_cast<int>(m_body.size());
}

int WorkbookSheetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant WorkbookSheetModel::data(const QModelIndex &index, int role) const
{
    // The proxy sorts by the display role unless told otherwise, so it compares these cells as
    // text.
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    // A short row shows empty cells; cells past the header are not shown.
    const QString text = m_body.at(index.row()).value(index.column());
    if (role == Qt::ToolTipRole)
        return text.isEmpty() ? QVariant() : QVariant(kit::plainToolTip(text));
    return text;
}

QVariant WorkbookSheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return section + 1;
    return columnTitle(m_headers, section);
}

Qt::ItemFlags WorkbookSheetModel::flags(const QModelIndex &index) const
{
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

XlsxViewer::XlsxViewer(XlsxBuffer *buffer, QWidget *parent)
    : QWidget(parent)
    , m_buffer(buffer)
{
    m_column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    const QStringList names = buffer ? buffer->sheetNames() : QStringList();
    if (names.isEmpty()) {
        QLabel *empty = ViewerSupport::plainLabel(QStringLiteral("Workbook contains no sheets."), this);
        empty->setAlignment(Qt::AlignCenter);
        QPalette palette = empty->palette();
        palette.setColor(QPalette::WindowText, AppTheme::txtSecondary());
        empty->setPalette(palette);
        m_column->addWidget(empty);
        m_empty = empty;
        // Leaves m_tabs and m_grid null and m_active empty. A null buffer ends here too.
        return;
    }
    // A remembered sheet counts only if the workbook has it; with sheets "A" and "B", a stored "C"
    // gives "A".
    const std::optional<QString> chosen = buffer->activeSheetName();
    m_active = chosen && names.contains(*chosen) ? *chosen : names.first();
    buffer->setActiveSheetName(m_active);

    m_tabs = new QTabBar(this);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    m_tabs->setDocumentMode(true);
    m_tabs->setElideMode(Qt::ElideNone);
    m_tabs->setStyleSheet(sheetTabStyle());
    for (const QString &name : names)
        m_tabs->addTab(name);
    m_tabs->setCurrentIndex(static_cast<int>(names.indexOf(m_active)));
    // tabBarClicked comes from the mouse and not from setCurrentIndex(), so selectSheet() can move
    // the strip without calling itself. The index is -1 for a click beside the tabs.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            selectSheet(m_tabs->tabText(index));
    });
    showSheet();
    m_column->addWidget(m_tabs);
}

QString XlsxViewer::emptyText() const
{
    auto *label = qobject_cast<QLabel *>(m_empty);
    return label ? label->text() : QString();
}

void XlsxViewer::selectSheet(const QString &name)
{
    // The QPointer turns null when the buffer is destroyed. An unknown name changes nothing.
    if (!m_buffer || !m_buffer->sheetNames().contains(name))
        return;
    m_active = name;
    m_buffer->setActiveSheetName(name);
    const QSignalBlocker quiet(m_tabs);
    m_tabs->setCurrentIndex(static_cast<int>(m_buffer->sheetNames().indexOf(name)));
    showSheet();
}

void XlsxViewer::showSheet()
{
    // Every switch builds a fresh table: scroll and selection start over.
    delete m_grid;
    m_grid = new QTableView(this);
    // The model and the proxy are children of the table, so deleting the table frees them as well.
    // Callers make sure that the buffer exists.
    auto *model = new WorkbookSheetModel(*m_buffer, m_active, m_grid);
    auto *sorted = new QSortFilterProxyModel(m_grid);
    sorted->setSourceModel(model);
    m_grid->setModel(sorted);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSortingEnabled(true);
    // Enabling sorting sorts at once by the header's current indicator; column -1 then brings back
    // the sheet's own row order, so this must come after it.
    m_grid->sortByColumn(-1, Qt::AscendingOrder);
    m_grid->setWordWrap(false);
    m_grid->setTextElideMode(Qt::ElideRight);
    m_grid->setStyleSheet(sheetGridStyle());
    m_grid->verticalHeader()->hide();
    QHeaderView *columns = m_grid->horizontalHeader();
    columns->setSectionsMovable(true);
    columns->setMinimumSectionSize(kSheetColumnMinimum);
    columns->setDefaultSectionSize(kSheetColumnWidth);
    columns->setHighlightSections(false);
    // Index 0 keeps the table above the tabs at each rebuild, and the stretch gives it the spare
    // height.
    m_column->insertWidget(0, m_grid, 1);
}

void XlsxViewer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::documentCanvas());
}
