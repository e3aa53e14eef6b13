/*
 * Shows a CSV buffer as an editable grid under a toolbar, with a filter field for each column and
 * popup menus for rows and columns. Row edits go through the model and name their row by id,
 * because sorting and filtering make the place on screen differ from the place in the buffer.
 * Column edits change the buffer directly and then call rebuild, which also clears the sort and
 * the current cell. The toolbar acts on the current cell, while a menu carries the row id or
 * column index it was opened for. Typed filter text waits for a pause before the model applies it,
 * and the column widths and sort indicator are saved before the model resets and put back after.
 */
#include "widgets/artifact_panel/csv/csv_grid_view.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/documents/csv_buffer.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/popup_layer.h"
#include "theme/ui/themed_color.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"
#include "widgets/artifact_panel/csv/csv_grid_table.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kMenuWidth = 220;

// The prompt a view starts with. It is held in m_renamePrompt as a callable, so renameColumn does
// not depend on this dialog; an answer of nullopt leaves the column as it was.
QCoro::Task<std::optional<QString>> askColumnNameWithDialog(QWidget *parent, QString current)
{
    return showElegantTextPrompt(parent,
        { QStringLiteral("Rename column"), QStringLiteral("Column name"), std::move(current),
            QStringLiteral("Rename") });
}

// The actions' icons: glyphs of the icon font, drawn from its own face.
constexpr char32_t kInsertRowGlyph = 0xE891; // rows-2-plus-bottom
constexpr char32_t kDuplicateRowGlyph = 0xE09E; // copy
constexpr char32_t kDeleteRowsGlyph = 0xE0AE; // delete
constexpr char32_t kInsertColumnGlyph = 0xE88B; // columns-2-plus-right
constexpr char32_t kRenameColumnGlyph = 0xE1F9; // pencil
constexpr char32_t kMoveLeftGlyph = 0xE048; // arrow-left
constexpr char32_t kMoveRightGlyph = 0xE049; // arrow-right
constexpr char32_t kDeleteColumnGlyph = 0xE1B2; // x

} // namespace

CsvGridView::CsvGridView(CsvBuffer *buffer, QWidget *parent)
    : QWidget(parent)
    , m_buffer(buffer)
    , m_renamePrompt(askColumnNameWithDialog)
{
    m_model = new CsvGridModel(buffer, this);
    m_filterPause = KitTimer::create();
    // A filter run in the background ends at a moment the view does not choose, so the model
    // announces both sides of its reset. setColumnFilter makes the same two calls itself.
    connect(m_model, &CsvGridModel::filterAboutToApply, this, [this] { keepColumnsBeforeFilter(); });
    connect(m_model, &CsvGridModel::filterApplied, this, [this] { restoreColumnsAfterFilter(); });

    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    QWidget *toolbar = buildToolbar();
    layout->addWidget(toolbar);

    QFont cells = TextStyle { 14, 300, 0.25, 1.3, AppTheme::txtPrimary() }.font();
    // Shaping is most of the cost of painting the cells; Latin text looks
    // the same without it (kerning aside), and scripts that need it are
    // still shaped.
    cells.setStyleStrategy(QFont::PreferNoShaping);
    // The table is made in the cells' font. Its own headers, made by Qt's
    // table and replaced below, and ours measure their font as they are
    // made: in the view's font that opens a font engine the grid never
    // draws with, in the cells' font the one the first paint needs.
    setFont(cells);
    m_table = new CsvGridTable(this);
    // Set on the table itself: the view's font is reset a few lines below, and a font the table
    // merely inherited would be lost with it.
    m_table->setFont(cells);
    auto *header = new CsvGridHeader(m_table);
    m_table->setHorizontalHeader(header);
    m_table->setVerticalHeader(new CsvRowHeader(m_table));
    setFont(QFont());
    // Uniform rows, set before the model: the row header takes the rows in
    // their final mode and size at once, and the table places the grid's
    // rows by that size.
    QHeaderView *rows = m_table->verticalHeader();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(32);
    // The fonts too: a font change resizes every section of the header.
    rows->setFont(TextStyle { 12, 400, 0, 1.2, AppTheme::txtTertiary() }.font());
    m_table->setItemDelegate(new CsvCellDelegate(m_model, m_table));
    m_table->setSelectionMode(QAbstractItemView::ContiguousSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectItems);
    // CurrentChanged asks for the editor as soon as a cell becomes current, so a click or an arrow
    // key is enough to start typing.
    m_table->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::AnyKeyPressed);
    m_table->setWordWrap(false);
    m_table->setTextElideMode(Qt::ElideRight);
    m_table->setAlternatingRowColors(true);
    m_table->setCornerButtonEnabled(false);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);

    rows->setMinimumWidth(76);
    rows->setDefaultAlignment(Qt::AlignCenter);
    rows->setSectionsMovable(true);
    rows->setContextMenuPolicy(Qt::CustomContextMenu);
    rows->setCursor(Qt::PointingHandCursor);
    // A row number opens the row menu; it neither selects the row nor
    // starts editing its first cell.
    disconnect(rows, &QHeaderView::sectionPressed, m_table, nullptr);
    // setVerticalHeader made both of these connections, so they can be cut only after it. A click
    // on a row number is then left to the sectionClicked handler below.
    disconnect(rows, &QHeaderView::sectionEntered, m_table, nullptr);
    header->setSectionResizeMode(QHeaderView::Interactive);
    // Section -1 means no sorted column. It is set before sorting is enabled, because enabling it
    // sorts at once by whatever the indicator shows, and the rows should start in the buffer's
    // order.
    header->setSortIndicator(-1, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);

    // Colours through the palette, not a style sheet: a style sheet on the
    // table costs several times the first frame of a bare table. Set at once,
    // then kept through every theme switch.
    using Colour = QColor (*)();
    // Each role is paired with a function rather than a colour, so the same entry gives the colour
    // for the current theme now and for another theme later.
    const std::pair<QPalette::ColorRole, Colour> colours[] = {
        { QPalette::Base, [] { return AppTheme::documentCanvas(); } },
        { QPalette::Window, [] { return AppTheme::documentCanvas(); } },
        { QPalette::Button, [] { return AppTheme::documentCanvas(); } },
        { QPalette::AlternateBase, [] { return QColor::fromRgba(AppTheme::isDark() ? 0xFF252525 : 0xFFF7F7F7); } },
        { QPalette::Text, [] { return AppTheme::txtPrimary(); } },
        { QPalette::ButtonText, [] { return AppTheme::txtTertiary(); } },
        { QPalette::Mid, [] { return AppTheme::documentGridLine(); } },
        { QPalette::Highlight, [] { return AppTheme::withOpacity(AppTheme::accent(), 0.25); } },
        { QPalette::HighlightedText, [] { return AppTheme::txtPrimary(); } },
    };
    // Starts from the table's own palette, so the roles not listed above keep their colours.
    QPalette tablePalette = m_table->palette();
    for (const auto &[role, colour] : colours)
        tablePalette.setColor(role, colour());
    m_table->setPalette(tablePalette);
    for (const auto &[role, colour] : colours)
        kit::followThemeColor(m_table, role, colour);
    m_table->setFrameShape(QFrame::NoFrame);
    layout->addWidget(m_table, 1);

    // The rows come last. A large file's records may still be being found
    // on a worker thread, and the model's first question waits for them:
    // what needs no rows is made ready before it (the widgets polished, the
    // toolbar measured, the fonts of the cells, row numbers and column
    // header opened), where showing the grid would do it after the rows.
    ensurePolished();
    toolbar->sizeHint();
    {
        // Drawn once off screen: the glyph caches then hold the common glyphs
        // of each font before the first paint asks for them.
        QImage scrap(64, 64, QImage::Format_RGB32);
        // Nothing reads the image, which is not even filled; only the caches warmed by drawing
        // matter. The painter is declared after the image so that it is destroyed first, as a
        // painter must not outlive what it paints on.
        QPainter painter(&scrap);
        painter.setFont(cells);
        painter.drawText(
            QPointF(0, 32), QStringLiteral("0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz .,-"));
        painter.setFont(rows->font());
        painter.drawText(QPointF(0, 32), QStringLiteral("0123456789"));
        header->openFonts(painter);
        // The toolbar's: the icon font's face and glyphs, its labels' texts.
        for (const PanelIconButton *button : toolbar->findChildren<PanelIconButton *>())
            Icon::paintGlyph(painter, button->glyph(), Qt::black, QRectF(0, 0, 32, 32), PanelIconButton::kIconPx);
        for (const QLabel *label : toolbar->findChildren<QLabel *>()) {
            painter.setFont(label->font());
            painter.drawText(QPointF(0, 32), label->text());
        }
    }
    // The table shows the rows that fit its viewport: its row header keeps
    // a section for those only, however long the document.
    m_table->setRows(m_model);

    // Connected only now, so the signals sent while the table was being set up do not reach these
    // handlers. The starting state is therefore set by hand above, such as the movable row
    // sections.
    connect(m_table, &CsvGridTable::currentCellChanged, this, &CsvGridView::onCurrentChanged);
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { setNameBox(QString()); });
    connect(header, &CsvGridHeader::letterClicked, this,
        [this](int column, QPoint windowPos) { showColumnMenu(column, windowPos); });
    connect(header, &QHeaderView::sortIndicatorChanged, this, [this] { updateRowDragging(); });
    connect(header, &CsvGridHeader::filterClicked, this, [this](int column) { openFilterEditor(column); });
    // The field sits over one column's band: a scroll or a resize moves the
    // band from under it.
    connect(m_table->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { closeFilterEditor(); });
    // Putting the column widths back after a filter resizes sections too. Without the flag, each
    // filter applied while the user types would close the field being typed in.
    connect(header, &QHeaderView::sectionResized, this, [this] {
        if (!m_applyingFilter)
            closeFilterEditor();
    });
    // A section counts only the rows on screen, so it is turned into a grid row first and then
    // into a row id. The click signal carries no position, hence the cursor's.
    const auto rowMenuAtSection = [this](int section) {
        const std::optional<qint64> id = m_model->rowIdAt(m_table->rowWindow()->gridRow(section));
        if (id)
            showRowMenu(*id, window()->mapFromGlobal(QCursor::pos()));
    };
    connect(rows, &QHeaderView::sectionClicked, this, rowMenuAtSection);
    connect(rows, &QWidget::customContextMenuRequested, this,
        [this, rows](QPoint pos) { rowMenuAtSectionFromHeader(rows, pos); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](QPoint pos) {
        const std::optional<qint64> id = m_model->rowIdAt(m_table->gridRowAt(pos.y()));
        if (id)
            showRowMenu(*id, m_table->viewport()->mapTo(window(), pos));
    });
    // Rows dragged by their number: the order on screen becomes the buffer's.
    // The row header holds the rows shown; the one dragged moves among all.
    connect(rows, &QHeaderView::sectionMoved, this, [this, rows](int, int from, int to) {
        // from and to are places among the rows shown. With row 100 shown first, a drag from 2 to
        // 5 moves grid row 102 to 105.
        const int first = m_table->firstShownRow();
        QList<qint64> ids;
        // A filter hides rows: an order of some rows is no order of all.
        if (m_buffer && m_model->rowCount() == m_buffer->rowCount()) {
            ids.reserve(m_model->rowCount());
            for (int row = 0; row < m_model->rowCount(); ++row) {
                // One row without an id spoils the whole order: the list is emptied and the drag
                // changes nothing in the model.
                const std::optional<qint64> id = m_model->rowIdAt(row);
                if (!id) {
                    ids.clear();
                    break;
                }
                ids.append(*id);
            }
        }
        if (!ids.isEmpty() && first + from < ids.size() && first + to < ids.size()) {
            ids.move(first + from, first + to);
            m_model->moveRowsToDisplayOrder(ids);
        }
        // The header's own order is never kept: the rows under it change
        // as the grid scrolls.
        if (rows->sectionsMoved()) {
            // moveSection sends sectionMoved again, which would enter this handler as if the user
            // had dragged another row.
            const QSignalBlocker quiet(rows);
            // Puts each section back at its own number, from the first on. After a drag of 0 to 2
            // the order is 1, 2, 0; moving section 0 from place 2 to place 0 gives 0, 1, 2, and
            // the remaining steps move nothing.
            for (int visual = 0; visual < rows->count(); ++visual)
                rows->moveSection(rows->visualIndex(visual), visual);
        }
    });
}

CsvGridView::~CsvGridView()
{
    // The menu's choice callback holds this view, so the menu is closed before the view goes.
    closeMenu();
    // Its focus leaves as the view is torn down: it must not call back.
    if (m_filterEditor) {
        disconnect(m_filterEditor, nullptr, this, nullptr);
        delete m_filterEditor.data();
    }
}

// Dragging a row sets the buffer's order, which makes sense only while the grid shows all rows in
// that order. A sorted column or an active filter therefore turns dragging off; call this whenever
// either may have changed.
void CsvGridView::updateRowDragging()
{
    const bool sorted = m_table->horizontalHeader()->sortIndicatorSection() >= 0;
    m_table->verticalHeader()->setSectionsMovable(!sorted && !m_model->isFiltered());
}

// First half of a pair: restoreColumnsAfterFilter must follow, since it alone clears
// m_applyingFilter, and until then a resized column does not close the filter field.
void CsvGridView::keepColumnsBeforeFilter()
{
    // A reset of the model starts the header's sections again.
    QHeaderView *header = m_table->horizontalHeader();
    m_keptWidths.clear();
    m_keptWidths.reserve(header->count());
    for (int i = 0; i < header->count(); ++i)
        m_keptWidths.append(header->sectionSize(i));
    m_keptSortSection = header->sortIndicatorSection();
    m_keptSortOrder = header->sortIndicatorOrder();
    m_applyingFilter = true;
}

void CsvGridView::restoreColumnsAfterFilter()
{
    QHeaderView *header = m_table->horizontalHeader();
    // Bounded by both counts, so a header that comes back with fewer or more columns is still
    // handled; extra columns keep the size they got.
    for (int i = 0; i < m_keptWidths.size() && i < header->count(); ++i)
        header->resizeSection(i, m_keptWidths[i]);
    // Set only when it differs, because a changed indicator makes the table sort again.
    if (header->sortIndicatorSection() != m_keptSortSection || header->sortIndicatorOrder() != m_keptSortOrder)
        header->setSortIndicator(m_keptSortSection, m_keptSortOrder);
    // Cleared after the widths are back, so that the resizes above count as the filter's own and
    // not the user's.
    m_applyingFilter = false;
    updateRowDragging();
    header->viewport()->update();
}

// Applies the filter within the call, unlike the typed text, which flushTypedFilter hands to the
// background. The columns are saved and restored around it here.
void CsvGridView::setColumnFilter(int column, const QString &text)
{
    keepColumnsBeforeFilter();
    m_model->setColumnFilter(column, text);
    restoreColumnsAfterFilter();
}

// Applies the waiting text now. It runs when the pause ends and also from closeFilterEditor, so
// closing the field early does not lose the last keystrokes. With no text waiting it only stops
// the timer.
void CsvGridView::flushTypedFilter()
{
    m_filterPause->stop();
    if (!m_typedFilter)
        return;
    // This is a copy of the pair, because the reset on the next line destroys the original.
    const auto [column, text] = *m_typedFilter;
    m_typedFilter.reset();
    m_model->setColumnFilterInBackground(column, text);
}

// At most one field is open: an earlier one is closed first, which also applies its waiting text.
// Returns null when the column does not exist. The field is a child of the header's viewport, so
// the filter band's rectangle can be used as its geometry.
QLineEdit *CsvGridView::openFilterEditor(int column)
{
    closeFilterEditor();
    auto *header = static_cast<CsvGridHeader *>(m_table->horizontalHeader());
    if (column < 0 || column >= header->count())
        return nullptr;
    auto *editor = new QLineEdit(header->viewport());
    editor->setObjectName(QStringLiteral("csvFilterEditor"));
    editor->setPlaceholderText(QStringLiteral("Filter"));
    editor->setFrame(false);
    editor->setFont(TextStyle { 12, 500, 0, 1.2, AppTheme::txtPrimary() }.font());
    // Filled before textChanged is connected, so showing the filter already in force does not
    // count as typing and apply it again.
    editor->setText(m_model->columnFilter(column));
    editor->setGeometry(header->filterRect(column).adjusted(1, 1, -1, -1));
    connect(editor, &QLineEdit::textChanged, this, [this, column](const QString &text) {
        // Each change replaces the waiting text, so typing "a", "ab", "abc" within one pause
        // applies only "abc".
        m_typedFilter = std::pair { column, text };
        m_filterPause->start(kFilterPause, [this] { flushTypedFilter(); });
    });
    // Sent on Return and when the focus leaves, so either of them closes the field.
    connect(editor, &QLineEdit::editingFinished, this, [this] { closeFilterEditor(); });
    m_filterEditor = editor;
    editor->show();
    editor->setFocus();
    return editor;
}

void CsvGridView::closeFilterEditor()
{
    flushTypedFilter();
    if (!m_filterEditor)
        return;
    QLineEdit *editor = m_filterEditor;
    // Forgotten before it is hidden: hiding takes the focus away, which can send editingFinished
    // and call this method again. That inner call then finds no editor and no waiting text, and
    // returns.
    m_filterEditor = nullptr;
    editor->hide();
    // Deleted later, not here, because this may be running inside one of the editor's own signals.
    editor->deleteLater();
}

void CsvGridView::rowMenuAtSectionFromHeader(QHeaderView *rows, QPoint pos)
{
    // Below the last row the index is -1, which becomes no id and so opens no menu.
    const int section = rows->logicalIndexAt(pos);
    const std::optional<qint64> id
        = section < 0 ? std::nullopt : m_model->rowIdAt(m_table->rowWindow()->gridRow(section));
    if (id)
        showRowMenu(*id, rows->mapTo(window(), pos));
}

// The width is 0, so the text never makes the toolbar wider; the label takes the width its layout
// or a fixed size gives it, and only the height follows the font.
QSize CsvToolbarLabel::sizeHint() const
{
    return { 0, fontMetrics().height() };
}

QSize CsvToolbarLabel::minimumSizeHint() const
{
    return sizeHint();
}

void CsvToolbarLabel::setElided(bool elided)
{
    m_elided = elided;
    update();
}

// Elided against the present width at every call, so the text follows a resize without being
// stored again.
QString CsvToolbarLabel::shownText() const
{
    return m_elided ? fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width()) : text();
}

// QLabel does not elide text itself, so an elided label draws its own; otherwise the usual
// painting is kept.
void CsvToolbarLabel::paintEvent(QPaintEvent *event)
{
    if (!m_elided) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    style()->drawItemText(
        &painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(), foregroundRole());
}

// The buttons read the current cell when they are clicked, not when they are built. Without a
// current cell most of them do nothing, while the two insert buttons add at the end.
QWidget *CsvGridView::buildToolbar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("csvGridToolbar"));
    bar->setFixedHeight(40);
    bar->setAttribute(Qt::WA_StyledBackground);
    kit::followThemeStyleSheet(bar, [] {
        return QStringLiteral("#csvGridToolbar { background: %1; border-bottom: 0.5px solid %2; }")
            .arg(AppTheme::panelSurface().name(), AppTheme::bdrMedium().name());
    });
    auto *row = kit::rowLayout(bar, { 8, 0, 8, 0 }, 0);

    m_nameBoxLabel = new CsvToolbarLabel(bar);
    m_nameBoxLabel->setObjectName(QStringLiteral("csvNameBox"));
    m_nameBoxLabel->setFixedSize(60, 24);
    m_nameBoxLabel->setAlignment(Qt::AlignCenter);
    m_nameBoxLabel->setTextFormat(Qt::PlainText);
    row->addWidget(m_nameBoxLabel);
    // Comes after the label is made, since it writes to it. The name is still empty at this point,
    // so no nameBoxChanged is sent.
    setNameBox(QString());
    row->addWidget(new PanelChromeDivider(bar));

    const auto add = [&](char32_t glyph, const QString &label, std::function<void()> action) {
        row->addWidget(new PanelIconButton(label, glyph, std::move(action), std::nullopt, bar));
    };
    add(kInsertRowGlyph, QStringLiteral("Insert row below"), [this] { insertRowFromToolbar(); });
    add(kDuplicateRowGlyph, QStringLiteral("Duplicate row"), [this] { duplicateCurrentRow(); });
    add(kDeleteRowsGlyph, QStringLiteral("Delete selected row(s)"), [this] { deleteSelectedRows(); });
    row->addWidget(new PanelChromeDivider(bar));
    add(kInsertColumnGlyph, QStringLiteral("Insert column"), [this] { insertColumnFromToolbar(); });
    add(kRenameColumnGlyph, QStringLiteral("Rename column"), [this] { renameColumnFromToolbar(); });
    add(kMoveLeftGlyph, QStringLiteral("Move column left"), [this] { moveColumnFromToolbar(-1); });
    add(kMoveRightGlyph, QStringLiteral("Move column right"), [this] { moveColumnFromToolbar(1); });
    add(kDeleteColumnGlyph, QStringLiteral("Delete column"), [this] { deleteColumnFromToolbar(); });

    auto *hint = new CsvToolbarLabel(QStringLiteral("Click a column letter or right-click a row for actions"), bar);
    hint->setObjectName(QStringLiteral("csvGridHint"));
    hint->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    hint->setElided(true);
    hint->setMinimumWidth(0);
    // Ignored, together with a minimum width of 0, lets the hint shrink to nothing, so a narrow
    // panel cuts this text short instead of being held open by it.
    hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    kit::followThemeStyleSheet(
        hint, [] { return QStringLiteral("color: %1; font-size: 12px;").arg(AppTheme::txtTertiary().name()); });
    row->addWidget(hint, 1);
    row->addSpacing(4);
    return bar;
}

// The dash for an empty name is only for display: m_nameBox and the signal carry the empty text.
// The signal is sent only on a change, while the style is set at each call because its text colour
// depends on whether the name is empty.
void CsvGridView::setNameBox(const QString &text)
{
    const bool changed = text != m_nameBox;
    m_nameBox = text;
    const bool empty = text.isEmpty();
    m_nameBoxLabel->setText(empty ? QStringLiteral("—") : text);
    // The flag is captured by value, since the function is called again at theme switches, long
    // after this call has returned.
    kit::followThemeStyleSheet(m_nameBoxLabel, [empty] {
        return QStringLiteral("background: %1; border: 0.5px solid %2; border-radius: 4px;"
                              " font-size: 12px; font-weight: 600; color: %3;")
            .arg(AppTheme::documentCanvas().name(), AppTheme::bdrHairline().name(QColor::HexArgb),
                (empty ? AppTheme::txtTertiary() : AppTheme::txtPrimary()).name());
    });
    if (changed)
        emit nameBoxChanged(text);
}

void CsvGridView::onCurrentChanged()
{
    const QModelIndex current = m_table->currentCell();
    if (!current.isValid()) {
        setNameBox(QString());
        return;
    }
    // Rows count from 0 in the model and from 1 on screen, so row 4 under the letter C reads C5.
    // It names the place in the grid as shown, not the row's place in the buffer.
    setNameBox(CsvGridModel::columnLetter(current.column()) + QString::number(current.row() + 1));
}

// Checked against the buffer's present width because callers use the result as a buffer index. It
// is also nullopt when the buffer is gone, so callers that got a column need no check of their
// own.
std::optional<int> CsvGridView::currentColumn() const
{
    const QModelIndex current = m_table->currentCell();
    if (!current.isValid() || !m_buffer || current.column() >= m_buffer->columnCount())
        return std::nullopt;
    return current.column();
}

std::optional<qint64> CsvGridView::currentRowId() const
{
    const QModelIndex current = m_table->currentCell();
    if (!current.isValid())
        return std::nullopt;
    return m_model->rowIdAt(current.row());
}

// Gives the ids in the order shown. With the current cell in row 5 and a selection over rows 3 to
// 7 that contains it, the result is those five rows; if the selection lies elsewhere, only row 5.
// No current cell gives an empty list.
QList<qint64> CsvGridView::selectedRowIds() const
{
    const QModelIndex current = m_table->currentCell();
    if (!current.isValid())
        return {};
    int first = current.row();
    int last = current.row();
    // The range being selected runs from the current cell to its other
    // corner; a selection elsewhere does not count.
    if (const std::optional<CsvGridTable::CellRange> cells = m_table->selectedCells()) {
        if (current.row() >= cells->top && current.row() <= cells->bottom && current.column() >= cells->left
            && current.column() <= cells->right) {
            first = cells->top;
            last = cells->bottom;
        }
    }
    QList<qint64> ids;
    for (int row = std::max(0, first); row <= last && row < m_model->rowCount(); ++row) {
        if (const std::optional<qint64> id = m_model->rowIdAt(row))
            ids.append(*id);
    }
    return ids;
}

// Starts the grid afresh after the buffer's columns changed. The sort indicator is a column index,
// which may now stand for another column, so it is cleared before the model rebuilds.
void CsvGridView::rebuild()
{
    closeMenu();
    closeFilterEditor();
    m_table->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_model->rebuild();
    m_table->setCurrentIndex(QModelIndex());
    setNameBox(QString());
}

void CsvGridView::insertRowFromToolbar()
{
    if (!m_buffer)
        return;
    if (const std::optional<qint64> id = currentRowId()) {
        runRowAction(RowAction::InsertBelow, *id);
        return;
    }
    // With no current row the new one goes last, both in the grid and in the buffer; the two
    // counts differ while a filter hides rows.
    m_model->insertRowAt(m_model->rowCount(), m_buffer->rowCount());
}

void CsvGridView::duplicateCurrentRow()
{
    if (const std::optional<qint64> id = currentRowId())
        runRowAction(RowAction::Duplicate, *id);
}

void CsvGridView::deleteSelectedRows()
{
    deleteRows(selectedRowIds());
}

void CsvGridView::insertColumnFromToolbar()
{
    if (!m_buffer)
        return;
    const std::optional<int> column = currentColumn();
    // To the right of the current column, or after the last one when there is none.
    insertColumnAt(column ? *column + 1 : int(m_buffer->columnCount()));
}

void CsvGridView::renameColumnFromToolbar()
{
    if (const std::optional<int> column = currentColumn())
        renameColumnAt(*column);
}

void CsvGridView::moveColumnFromToolbar(int step)
{
    if (const std::optional<int> column = currentColumn())
        moveColumnAt(*column, step);
}

void CsvGridView::deleteColumnFromToolbar()
{
    if (const std::optional<int> column = currentColumn())
        runColumnAction(ColumnAction::Delete, *column);
}

// The caller has checked m_buffer. The name counts the new column in: with three columns it is
// column_4, wherever it is inserted.
void CsvGridView::insertColumnAt(int at)
{
    // The generated name is not checked against the headers: two columns
    // may share it.
    m_buffer->insertColumn(at, QStringLiteral("column_%1").arg(m_buffer->columnCount() + 1));
    rebuild();
}

// A move past either edge returns before anything changes, so the sort and the current cell
// survive it.
void CsvGridView::moveColumnAt(int column, int step)
{
    const int count = int(m_buffer->columnCount());
    const int target = column + step;
    if (column < 0 || column >= count || target < 0 || target >= count)
        return;
    QList<qsizetype> order(count);
    std::iota(order.begin(), order.end(), qsizetype(0));
    // The list holds, for each new place, the old column index. Moving column 1 of four to the
    // right turns 0 1 2 3 into 0 2 3 and then 0 2 1 3. After the removal the target is already the
    // right place for a step either way.
    order.removeAt(column);
    order.insert(target, column);
    m_buffer->reorderColumns(order);
    rebuild();
}

void CsvGridView::renameColumnAt(int column)
{
    if (column < 0 || column >= m_buffer->columnCount())
        return;
    detachTask(renameColumn(column, m_buffer->headers().at(column)), this, "rename a column");
}

// A coroutine that outlives the call that started it, so the old name is taken by value. That name
// is also what tells, after the wait, whether the index still means the same column.
QCoro::Task<void> CsvGridView::renameColumn(int column, QString current)
{
    // The view can be destroyed while the prompt is open. This pointer lives in the coroutine and
    // is tested first, before any member is read through the view.
    QPointer<CsvGridView> self = this;
    const std::optional<QString> answer = co_await m_renamePrompt(this, current);
    // The name goes to the column it was asked for: not when the view, its
    // table or that column is gone, or the column now holds another name.
    if (!self || !m_buffer || !answer || column >= m_buffer->columnCount() || m_buffer->headers().at(column) != current)
        co_return;
    const QString name = answer->trimmed();
    // An answer of spaces only counts as no answer, so a column cannot be given a blank name here.
    if (name.isEmpty())
        co_return;
    m_buffer->renameColumn(column, name);
    rebuild();
}

void CsvGridView::runColumnAction(ColumnAction action, int column)
{
    if (!m_buffer)
        return;
    // The copied column stays after a paste, so it can be pasted again; with none copied, nothing
    // changes and the grid is not rebuilt.
    const auto pasteColumn = [this](int at) {
        if (!m_copiedColumn)
            return;
        m_buffer->insertColumn(at, m_copiedColumn->header + QStringLiteral(" (copy)"), m_copiedColumn->cells);
        rebuild();
    };
    switch (action) {
    case ColumnAction::InsertLeft:
        insertColumnAt(column);
        break;
    case ColumnAction::InsertRight:
        insertColumnAt(column + 1);
        break;
    case ColumnAction::MoveLeft:
        moveColumnAt(column, -1);
        break;
    case ColumnAction::MoveRight:
        moveColumnAt(column, 1);
        break;
    case ColumnAction::Rename:
        renameColumnAt(column);
        break;
    case ColumnAction::Copy:
        // Checked here because headers().at() must not be called with an index out of range.
        if (column >= 0 && column < m_buffer->columnCount())
            m_copiedColumn = CopiedColumn { m_buffer->headers().at(column), m_buffer->columnCells(column) };
        break;
    case ColumnAction::PasteBefore:
        pasteColumn(column);
        break;
    case ColumnAction::PasteAfter:
        pasteColumn(column + 1);
        break;
    case ColumnAction::Delete:
        // The buffer keeps its only column; the grid is rebuilt anyway.
        m_buffer->deleteColumn(column);
        rebuild();
        break;
    }
}

// A new row needs two places, one in the grid and one in the buffer. For a row at buffer position
// 7 shown in grid row 2, inserting below gives grid row 3 and position 8; inserting above gives 2
// and 7. An id the buffer no longer knows changes nothing.
void CsvGridView::insertRowRelative(qint64 rowId, bool below, const std::optional<QStringList> &values)
{
    const qsizetype position = m_buffer->indexOfRowId(rowId);
    if (position < 0)
        return;
    const int shown = m_model->displayRowOf(rowId);
    // A row that is not shown has no neighbour in the grid, so the new one is added at the grid's
    // end, though its buffer position is still beside the given row.
    const int at = shown < 0 ? m_model->rowCount() : shown + (below ? 1 : 0);
    QStringList cells = values.value_or(QStringList());
    // The row may have been copied when there were more columns; the surplus cells are dropped. A
    // shorter row is passed on as it is.
    if (cells.size() > m_buffer->columnCount())
        cells.resize(m_buffer->columnCount());
    m_model->insertRowAt(at, position + (below ? 1 : 0), cells);
}

void CsvGridView::runRowAction(RowAction action, qint64 rowId)
{
    if (!m_buffer)
        return;
    switch (action) {
    case RowAction::InsertAbove:
    case RowAction::InsertBelow:
        insertRowRelative(rowId, action == RowAction::InsertBelow, std::nullopt);
        break;
    case RowAction::Duplicate:
        m_model->duplicateRowAt(rowId);
        break;
    case RowAction::Copy: {
        const qsizetype index = m_buffer->indexOfRowId(rowId);
        // The cells are kept, not the id, so the row can still be pasted after it was changed or
        // deleted.
        if (index >= 0)
            m_copiedRow = m_buffer->rowCells(index);
        break;
    }
    case RowAction::PasteAbove:
    case RowAction::PasteBelow:
        if (m_copiedRow)
            insertRowRelative(rowId, action == RowAction::PasteBelow, m_copiedRow);
        break;
    case RowAction::Delete: {
        const QList<qint64> selected = selectedRowIds();
        // A row inside the selection takes the whole selection with it; a row outside it is
        // deleted alone. With rows 3 to 7 selected, Delete on row 4 removes five rows, on row 9
        // just that one.
        deleteRows(selected.contains(rowId) ? selected : QList<qint64> { rowId });
        break;
    }
    }
}

// An empty list is the normal result of the toolbar's delete with no current cell, and it does not
// reach the model.
void CsvGridView::deleteRows(const QList<qint64> &ids)
{
    if (!m_buffer || ids.isEmpty())
        return;
    m_model->removeRowsById(ids);
}

void CsvGridView::closeMenu()
{
    m_menu.dismiss();
}

// Null once the menu is dismissed or its layer is gone. The pointer belongs to the layer, so it
// should be asked for again rather than kept.
ElegantPopupMenu *CsvGridView::openMenu() const
{
    if (m_menu.isDismissed() || !m_menu.layer())
        return nullptr;
    return qobject_cast<ElegantPopupMenu *>(m_menu.layer()->panel());
}

// Opening a menu closes the one before it. choose receives the index of the chosen item, and each
// caller turns that number into its action.
ElegantPopupMenu *CsvGridView::showMenuAt(QPoint windowPos, const QList<std::pair<QString, bool>> &items,
    bool lastDestructive, std::function<void(int)> choose)
{
    closeMenu();
    QList<ElegantPopupRow> rows;
    for (int i = 0; i < items.size(); ++i) {
        rows.append({ .label = items[i].first,
            .enabled = items[i].second,
            .destructive = lastDestructive && i == items.size() - 1,
            .group = i });
    }
    // The menu closes before the action runs, so an action that opens
    // another menu or a dialog finds this one gone.
    m_menu = showElegantPopupRowsAt(this, window()->mapToGlobal(windowPos), std::move(rows),
        [choose](int index) { choose(index); }, { .menuWidth = kMenuWidth });
    return openMenu();
}

ElegantPopupMenu *CsvGridView::showColumnMenu(int column, QPoint windowPos)
{
    // Read once as the menu opens: the paste items are disabled until a column has been copied.
    const bool canPaste = m_copiedColumn.has_value();
    const QList<std::pair<QString, bool>> items {
        { QStringLiteral("Insert column left"), true },
        { QStringLiteral("Insert column right"), true },
        { QStringLiteral("Move column left"), true },
        { QStringLiteral("Move column right"), true },
        { QStringLiteral("Rename column"), true },
        { QStringLiteral("Copy column"), true },
        { QStringLiteral("Paste column before"), canPaste },
        { QStringLiteral("Paste column after"), canPaste },
        { QStringLiteral("Delete column"), true },
    };
    // The index is cast straight to ColumnAction, so the items above must stand in the order of
    // its values: index 4, "Rename column", has to equal ColumnAction::Rename. An item added or
    // moved needs the same change in the enum.
    return showMenuAt(windowPos, items, true,
        [this, column](int choice) { runColumnAction(static_cast<ColumnAction>(choice), column); });
}

// Takes the row's id rather than its place, so the choice still finds the right row if the order
// changes while the menu is open. As with the column menu, the items must follow the order of
// RowAction's values.
ElegantPopupMenu *CsvGridView::showRowMenu(qint64 rowId, QPoint windowPos)
{
    const bool canPaste = m_copiedRow.has_value();
    const QList<std::pair<QString, bool>> items {
        { QStringLiteral("Insert row above"), true },
        { QStringLiteral("Insert row below"), true },
        { QStringLiteral("Duplicate row"), true },
        { QStringLiteral("Copy row"), true },
        { QStringLiteral("Paste row above"), canPaste },
        { QStringLiteral("Paste row below"), canPaste },
        { QStringLiteral("Delete row(s)"), true },
    };
    return showMenuAt(
        windowPos, items, true, [this, rowId](int choice) { runRowAction(static_cast<RowAction>(choice), rowId); });
}

// Returns null when the document holds no CSV buffer, so the caller must check. The view does not
// own the buffer; the view itself belongs to parent when one is given.
QWidget *createCsvEditor(const OpenArtifact &document, QWidget *parent)
{
    auto *buffer = document.buffer<CsvBuffer>();
    if (!buffer)
        return nullptr;
    return new CsvGridView(buffer, parent);
}
