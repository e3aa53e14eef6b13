/*
 * Draws a spreadsheet-like table over a CSV grid of arbitrary length by giving Qt a small model
 * that covers just the rows fitting the viewport. Scrolling moves that window over the grid
 * instead of moving pixels, so the view's indexes are window rows, while the current cell, anchor
 * and selection corners are held as grid indexes. User input reaches Qt's view first, comes back
 * through the overridden handlers, is recorded in grid rows and then mirrored into the view's
 * selection model. While the table places things itself, a counter is raised so that the callbacks
 * Qt makes are not mistaken for the user's. The headers and the cell delegate translate window
 * rows to grid rows, and paint or measure with as little text layout as they can.
 */
#include "widgets/artifact_panel/csv/csv_grid_table.h"

#include "theme/app_theme.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextLayout>
#include <algorithm>

namespace {

// The column header's three bands: the letters, the names, the filters.
TextStyle headerLetterStyle()
{
    return { 12, 700, 0.5, 1.2, AppTheme::txtSecondary() };
}

TextStyle headerTitleStyle()
{
    return { 12, 600, 0.4, 1.2, AppTheme::txtSecondary() };
}

TextStyle headerFilterStyle(bool filtered)
{
    // A set filter gets the primary text colour and the heavier value, the placeholder the
    // tertiary colour, so paintSection can tell the two apart by this flag alone.
    return { 12, filtered ? 500 : 400, 0, 1.2, filtered ? AppTheme::txtPrimary() : AppTheme::txtTertiary() };
}

// A cell the style would draw as one line of text and nothing else.
bool isOneLineOfText(const QStyleOptionViewItem &option)
{
    constexpr QStyleOptionViewItem::ViewItemFeatures kBesideText = QStyleOptionViewItem::HasCheckIndicator
        | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    // With showDecorationSelected the highlight covers the whole item rather than the text alone.
    // paint clears the text before it asks the style for the background, so only that kind of
    // highlight still comes out right.
    return !(option.features & kBesideText) && option.showDecorationSelected && !option.text.isEmpty()
        && !option.text.contains(QChar::LineSeparator) && !option.text.contains(QLatin1Char('\n'));
}

// Lays the text out as a single line at the origin. The returned line refers to the layout's data,
// so the layout must outlive it.
QTextLine layOutLine(QTextLayout &layout, const QTextOption &textOption, int width)
{
    layout.setTextOption(textOption);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(width);
    line.setPosition(QPointF(0, 0));
    layout.endLayout();
    return line;
}

// The text of a one-line cell, drawn where and as the style draws an item
// view's text: inset by the focus frame's margin, laid out at the inset
// width, cut with the elide mode when wider, placed by the alignment, in
// the text or highlighted text colour. The style lays such a text out five
// times (three to place the cell's parts, one to cut it, one to draw it);
// a text that fits is laid out once here and drawn from that layout.
void drawCellLine(QPainter *painter, const QStyleOptionViewItem &option, const QStyle *style, const QWidget *widget)
{
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const QRect textRect = option.rect.adjusted(margin, 0, -margin, 0);
    QTextOption textOption;
    // With manual wrapping a line breaks only at explicit separators, so the single line holds the
    // whole text and its natural width shows whether it overflows.
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QTextLayout whole(option.text, option.font);
    const QTextLine line = layOutLine(whole, textOption, textRect.width());
    const QRect placed
        = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment, whole.boundingRect().size().toSize(), textRect);
    // Only the top comes from the aligned rectangle. The horizontal alignment is already applied
    // by the layout within the inset width, so adding the rectangle's left edge would shift the
    // text twice.
    const QPointF at(textRect.x(), placed.top());

    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    // An enabled cell in a view that is not active takes the inactive colours; a disabled one
    // keeps the disabled colours either way.
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool highlighted = (option.state & QStyle::State_Selected) && !(option.state & QStyle::State_Editing);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text));
    if (option.state & QStyle::State_Editing)
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
    // With a margin of 3, a cell 160 wide leaves 154 for text: a text 154 wide is drawn from the
    // first layout, one 170 wide is elided and laid out again.
    if (line.naturalTextWidth() > textRect.width()) {
        QTextLayout cut(
            QFontMetrics(option.font).elidedText(option.text, option.textElideMode, textRect.width()), option.font);
        layOutLine(cut, textOption, textRect.width());
        cut.draw(painter, at);
    } else {
        whole.draw(painter, at);
    }
    painter->restore();
}

} // namespace

CsvGridHeader::CsvGridHeader(QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setSectionsMovable(false);
    setHighlightSections(false);
    setDefaultSectionSize(160);
    setMinimumSectionSize(80);
}

// The bands are of fixed heights, and the table reads only the height of
// its column header's hint. Qt's own hint measures the first and last
// hundred names in the header's font, which its painting never uses, and
// before the first frame that is a text layout a column for nothing.
QSize CsvGridHeader::sizeHint() const
{
    // The height is 26 + 36 + 45 = 107, whatever the model holds.
    return { length(), kLetterBand + kTitleBand + kFilterBand };
}

// Uses the section's viewport position, so the result follows horizontal scrolling and must be
// asked for again after a scroll or a resize. A column at x 160 and 160 wide gives a field at x
// 165, y 67, 150 wide and 35 high.
QRect CsvGridHeader::filterRect(int column) const
{
    const int top = kLetterBand + kTitleBand;
    return QRect(sectionViewportPosition(column), top, sectionSize(column), kFilterBand).adjusted(5, 5, -5, -5);
}

// Each band is drawn with the same style function paintSection uses, so the fonts match those of
// the real paint. The painter keeps the last band's font afterwards.
void CsvGridHeader::openFonts(QPainter &scrap) const
{
    const std::pair<TextStyle, QString> bands[] = {
        { headerLetterStyle(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") },
        { headerTitleStyle(), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz") },
        { headerFilterStyle(false), QStringLiteral("Filter") },
    };
    for (const auto &[style, text] : bands) {
        scrap.setFont(style.font());
        scrap.drawText(QPointF(0, 32), text);
    }
}

// Paints the three bands from top to bottom, each placed from the section's rectangle. Painter
// state is saved around it all because the pen, brush, font and antialiasing changed here would
// otherwise leak into the next section.
void CsvGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, AppTheme::documentCanvas());
    painter->setPen(AppTheme::documentGridLine());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(QPoint(rect.left(), rect.top() + kLetterBand), QPoint(rect.right(), rect.top() + kLetterBand));

    const TextStyle letterStyle = headerLetterStyle();
    painter->setFont(letterStyle.font());
    painter->setPen(letterStyle.color);
    const QRect letterRect(rect.left(), rect.top(), rect.width(), kLetterBand);
    painter->drawText(letterRect, Qt::AlignCenter, CsvGridModel::columnLetter(logicalIndex));

    const TextStyle titleStyle = headerTitleStyle();
    // No pen is set for the name: the one from the letters carries over, as both styles use the
    // secondary text colour. Changing the colour of one style means setting the pen here too.
    painter->setFont(titleStyle.font());
    const QRect titleRect
        = QRect(rect.left(), rect.top() + kLetterBand, rect.width(), kTitleBand).adjusted(10, 0, -10, 0);
    QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    QRect textRect = titleRect;
    // The arrow is drawn first and its 14 pixels are taken off before the name is elided, so the
    // two never overlap by more than the arrow's own excess. In a section 160 wide the name gets
    // 140, or 126 beside an arrow.
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        const QString arrow = sortIndicatorOrder() == Qt::AscendingOrder ? QStringLiteral("▲") : QStringLiteral("▼");
        painter->drawText(titleRect, Qt::AlignRight | Qt::AlignVCenter, arrow);
        textRect.adjust(0, 0, -14, 0);
    }
    title = painter->fontMetrics().elidedText(title, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, title);

    // The filter band: the column's filter, or a faint invitation to one.
    const int filterTop = rect.top() + kLetterBand + kTitleBand;
    painter->setPen(AppTheme::documentGridLine());
    painter->drawLine(QPoint(rect.left(), filterTop), QPoint(rect.right(), filterTop));
    const QRect box = QRect(rect.left(), filterTop, rect.width(), kFilterBand).adjusted(5, 5, -6, -6);
    // The header may sit on the window or on the grid itself; with any other model, or none, there
    // is no grid and the placeholder is drawn.
    const CsvGridModel *grid = CsvGridWindow::gridOf(model());
    const QString filter = grid ? grid->columnFilter(logicalIndex) : QString();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(filter.isEmpty() ? AppTheme::documentGridLine() : AppTheme::withOpacity(AppTheme::accent(), 0.6));
    painter->setBrush(Qt::NoBrush);
    // Half a pixel inwards puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing.
    painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    const TextStyle filterStyle = headerFilterStyle(!filter.isEmpty());
    painter->setFont(filterStyle.font());
    painter->setPen(filterStyle.color);
    const QRect filterText = box.adjusted(8, 0, -8, 0);
    painter->drawText(filterText, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(
            filter.isEmpty() ? QStringLiteral("Filter") : filter, Qt::ElideRight, filterText.width()));
    painter->restore();
}

// Chooses the action by height: y 0 to 25 is the letter band, 26 to 61 the name and 62 on the
// filter. The name band falls through to Qt, which sorts from it, as does a press beside the last
// column, where no section is found.
void CsvGridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pos.y() < kLetterBand && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        const int column = logicalIndexAt(pos);
        if (column >= 0) {
            emit letterClicked(column, mapTo(window(), pos));
            // Returning here keeps the press from Qt's header, which would otherwise begin a sort
            // click or a section resize.
            event->accept();
            return;
        }
    }
    if (pos.y() >= kLetterBand + kTitleBand && event->button() == Qt::LeftButton) {
        const int column = logicalIndexAt(pos);
        if (column >= 0) {
            emit filterClicked(column);
            event->accept();
            return;
        }
    }
    QHeaderView::mousePressEvent(event);
}

CsvRowHeader::CsvRowHeader(QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
{
    // As the table's own row header is.
    setSectionsClickable(true);
    setHighlightSections(true);
}

// Takes the largest of the first and last eight labels. An empty header gives a hint of 0 by 0.
QSize CsvRowHeader::sizeHint() const
{
    constexpr int kMeasured = 8;
    const int sections = count();
    const QString last = sections > 0 && model()
        ? model()->headerData(logicalIndex(sections - 1), Qt::Vertical, Qt::DisplayRole).toString()
        : QString();
    // The count alone is not enough: a scroll keeps the number of sections but changes their
    // labels, for example from 1 to 21 into 990 to 1010, which needs more width.
    if (sections == m_hintRows && last == m_hintLast)
        return m_hint;
    QSize hint(0, 0);
    for (int i = 0; i < std::min(sections, kMeasured); ++i)
        hint = hint.expandedTo(labelSize(i));
    // Starting no lower than section 8 keeps a label from being visited twice: with 21 sections
    // this covers 13 to 20, with 10 only 8 and 9, and with 8 or fewer nothing.
    for (int i = std::max(kMeasured, sections - kMeasured); i < sections; ++i)
        hint = hint.expandedTo(labelSize(i));
    m_hint = hint;
    m_hintRows = sections;
    m_hintLast = last;
    return hint;
}

// Keyed by the label's text and not by section, because the same section shows another number
// after each scroll. Needs a model; sizeHint calls it only for existing sections.
QSize CsvRowHeader::labelSize(int section) const
{
    // Bounds what a scroll over a long document keeps measured.
    constexpr qsizetype kKeptLabels = 1024;
    const QString label = model()->headerData(section, Qt::Vertical, Qt::DisplayRole).toString();
    if (const auto kept = m_labelSizes.constFind(label); kept != m_labelSizes.cend())
        return *kept;
    // The whole store is dropped at once when full; the labels in view are then measured again on
    // demand.
    if (m_labelSizes.size() >= kKeptLabels)
        m_labelSizes.clear();
    const QSize size = sectionSizeFromContents(section);
    m_labelSizes.insert(label, size);
    return size;
}

void CsvRowHeader::forgetMeasures()
{
    // No section count equals -1, so the next sizeHint cannot return the kept hint.
    m_hintRows = -1;
    m_labelSizes.clear();
}

void CsvRowHeader::setModel(QAbstractItemModel *model)
{
    // Forgotten before the base class takes the model, so a hint it asks for on the way is
    // measured from the new labels.
    forgetMeasures();
    QHeaderView::setModel(model);
}

void CsvRowHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        forgetMeasures();
    QHeaderView::changeEvent(event);
}

CsvCellDelegate::CsvCellDelegate(CsvGridModel *model, QTableView *view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
{ }

// Makes the line edit and ties it to the row's id, looked up once now. The index is a window row
// and names another grid row after a scroll, whereas the id keeps the keystrokes going to the row
// the editor was opened on. If the grid has no id for the row, the editor opens without writing as
// one types.
QWidget *CsvCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setTextMargins(6, 0, 6, 0);
    const std::optional<qint64> rowId = m_model->rowIdAt(CsvGridWindow::gridRowOf(index));
    const int column = index.column();
    if (rowId) {
        // The guarded pointer lets the slot do nothing if the editor outlives the grid.
        QPointer<CsvGridModel> model = m_model;
        const qint64 id = *rowId;
        // textEdited fires for the user's typing but not for setText, so filling the editor with
        // the cell's value does not count as an edit. The editor is also the context object, so
        // the connection ends with it.
        connect(editor, &QLineEdit::textEdited, editor, [model, id, column](const QString &text) {
            if (model)
                model->writeCell(id, column, text);
        });
    }
    return editor;
}

void CsvCellDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    option->textElideMode = Qt::ElideRight;
    // Clearing the wrap flag also matters to paint: isOneLineOfText turns down a cell that has it,
    // which would send every such cell down the slower path.
    option->features &= ~QStyleOptionViewItem::WrapText;
    option->state &= ~QStyle::State_HasFocus;
}

void CsvCellDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // The cell is read once, through initStyleOption.
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    const QWidget *widget = cell.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    if (isOneLineOfText(cell)) {
        // The style draws the cell's background; its text is drawn here.
        QStyleOptionViewItem background = cell;
        // Only the text is cleared; the state and the background brush stay, so selection and
        // hover look as the style draws them.
        background.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        drawCellLine(painter, cell, style, widget);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
    // The view's current index is a window index and is invalid while the current cell is scrolled
    // away, so no visible cell is marked then. The mark goes on last, over the background and
    // text.
    if (m_view->currentIndex() == index) {
        painter->save();
        painter->fillRect(option.rect, AppTheme::withOpacity(AppTheme::accent(), 0.05));
        painter->setPen(AppTheme::withOpacity(AppTheme::accent(), 0.4));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

CsvGridWindow::CsvGridWindow(CsvGridModel *rows, QObject *parent)
    : QAbstractTableModel(parent)
    , m_rows(rows)
{ }

// Lets callers take an index from either model: a window's row is shifted by its first row, any
// other index is taken to be a grid row already.
int CsvGridWindow::gridRowOf(const QModelIndex &index)
{
    if (const auto *window = qobject_cast<const CsvGridWindow *>(index.model()))
        return window->gridRow(index.row());
    return index.row();
}

// Gives null for a null model or one that is neither a window nor a grid, so callers must check.
const CsvGridModel *CsvGridWindow::gridOf(const QAbstractItemModel *model)
{
    if (const auto *window = qobject_cast<const CsvGridWindow *>(model))
        return window->rows();
    return qobject_cast<const CsvGridModel *>(model);
}

int CsvGridWindow::shownRows() const
{
    // The window may reach past the grid's end: 100 rows with a window of 21 from row 95 show 5,
    // and a first row beyond the end shows 0.
    return std::clamp(m_rows->rowCount() - m_first, 0, m_size);
}

// Brings the reported row count in line and then announces all shown rows as changed. Rows are
// added or removed only at the bottom, whatever really moved: sliding from row 0 to row 10 of a
// long grid keeps the count, so the views keep their sections and merely repaint with new
// contents.
void CsvGridWindow::refreshShown()
{
    const int count = shownRows();
    if (count > m_count) {
        beginInsertRows({}, m_count, count - 1);
        // The count changes between the begin and end calls, as Qt requires: rowCount must give
        // the old value before and the new one after.
        m_count = count;
        endInsertRows();
    } else if (count < m_count) {
        beginRemoveRows({}, count, m_count - 1);
        m_count = count;
        endRemoveRows();
    }
    if (m_count > 0) {
        emit dataChanged(index(0, 0), index(m_count - 1, std::max(0, columnCount() - 1)));
        emit headerDataChanged(Qt::Vertical, 0, m_count - 1);
    }
}

void CsvGridWindow::place(int first, int size)
{
    if (first == m_first && size == m_size)
        return;
    m_first = std::max(0, first);
    m_size = std::max(0, size);
    refreshShown();
}

void CsvGridWindow::rowsChanged()
{
    // Keeps the first row on an existing row, or at 0 for an empty grid. This is a coarse bound;
    // the table's placeWindow then applies the tighter one that depends on the viewport.
    m_first = std::clamp(m_first, 0, std::max(0, m_rows->rowCount() - 1));
    refreshShown();
}

void CsvGridWindow::endReset()
{
    m_first = std::clamp(m_first, 0, std::max(0, m_rows->rowCount() - 1));
    // The count is assigned directly, without insert or remove signals, since the views drop
    // everything they know at the end of the reset. It must be set before endResetModel, when they
    // count again.
    m_count = shownRows();
    endResetModel();
}

void CsvGridWindow::endLayoutChange()
{
    // Ends the layout change with the old row count; a differing count is then reported by
    // ordinary inserts or removes.
    emit layoutChanged();
    refreshShown();
}

void CsvGridWindow::forwardDataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    // Cuts the changed rows to those shown. With the window at row 50 showing 21 rows, a change of
    // grid rows 45 to 55 becomes window rows 0 to 5, and a change wholly above or below leaves top
    // greater than bottom and emits nothing.
    const int top = std::max(topLeft.row() - m_first, 0);
    const int bottom = std::min(bottomRight.row() - m_first, m_count - 1);
    if (top <= bottom)
        emit dataChanged(index(top, topLeft.column()), index(bottom, bottomRight.column()), roles);
}

int CsvGridWindow::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

int CsvGridWindow::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows->columnCount();
}

QVariant CsvGridWindow::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    return m_rows->data(m_rows->index(gridRow(index.row()), index.column()), role);
}

bool CsvGridWindow::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!index.isValid())
        return false;
    return m_rows->setData(m_rows->index(gridRow(index.row()), index.column()), value, role);
}

QVariant CsvGridWindow::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only row sections are shifted, so the row header shows grid numbers; columns are the same in
    // both models.
    return m_rows->headerData(orientation == Qt::Vertical ? gridRow(section) : section, orientation, role);
}

Qt::ItemFlags CsvGridWindow::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return m_rows->flags(m_rows->index(gridRow(index.row()), index.column()));
}

void CsvGridWindow::sort(int column, Qt::SortOrder order)
{
    // Sorts the entire grid, not just the rows shown. The window learns of the result through the
    // signals connected in setRows.
    m_rows->sort(column, order);
}

CsvGridTable::CsvGridTable(QWidget *parent)
    : QTableView(parent)
{ }

// Puts a window between the grid and Qt's view and routes the grid's signals through it. The table
// is the window's parent; the grid is only pointed to and must outlive its use here.
void CsvGridTable::setRows(CsvGridModel *rows)
{
    m_rows = rows;
    m_window = new CsvGridWindow(rows, this);
    setModel(m_window);
    // Qt's table places its row header at the section its scroll bar's
    // value names whenever the window's row count changes; the bar counts
    // the grid's rows and the window always starts at its top.
    connect(verticalHeader(), &QHeaderView::sectionCountChanged, this, [this] { verticalHeader()->setOffset(0); });
    connect(rows, &QAbstractItemModel::dataChanged, m_window, &CsvGridWindow::forwardDataChanged);
    connect(rows, &QAbstractItemModel::headerDataChanged, m_window,
        [this](Qt::Orientation orientation, int first, int last) {
            // Row sections of the grid do not match the window's, so only column changes are
            // passed on; row labels are refreshed together with the window's rows.
            if (orientation == Qt::Horizontal)
                emit m_window->headerDataChanged(orientation, first, last);
        });
    connect(rows, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // Held up until the reset is over, so the current cell Qt clears meanwhile is not recorded
        // as a user's move.
        ++m_placing;
        m_window->beginReset();
    });
    connect(rows, &QAbstractItemModel::modelReset, this, [this] {
        m_window->endReset();
        --m_placing;
        // placeWindow returns early when neither its first row nor its size changes, so the scroll
        // bar is set separately: the grid's length may still differ.
        placeWindow(m_window->firstRow());
        placeScrollBar();
    });
    connect(rows, &QAbstractItemModel::layoutAboutToBeChanged, this, [this] {
        // The editor has to be closed before the window announces its layout change, while its
        // index still names the cell it was opened on.
        beginRowsChange();
        m_window->beginLayoutChange();
    });
    connect(rows, &QAbstractItemModel::layoutChanged, this, [this] {
        m_window->endLayoutChange();
        endRowsChange();
    });
    connect(rows, &QAbstractItemModel::rowsAboutToBeInserted, this, [this] { beginRowsChange(); });
    connect(rows, &QAbstractItemModel::rowsInserted, this, [this] { endRowsChange(); });
    connect(rows, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { beginRowsChange(); });
    connect(rows, &QAbstractItemModel::rowsRemoved, this, [this] { endRowsChange(); });
    placeWindow(0);
}

void CsvGridTable::beginRowsChange()
{
    ++m_placing;
    // Read before the editor is closed, because closing it ends the editing state. endRowsChange
    // uses it to open the editor again.
    m_editingBeforeChange = state() == EditingState;
    closeOpenEditor();
}

// Refreshes the window while the counter is still up, then places everything again. The last three
// steps are explicit because placeWindow does nothing if the window stays where it was, though the
// current cell may now be on another row.
void CsvGridTable::endRowsChange()
{
    m_window->rowsChanged();
    --m_placing;
    placeWindow(m_window->firstRow());
    placeScrollBar();
    placeCurrent(m_editingBeforeChange);
    m_editingBeforeChange = false;
}

void CsvGridTable::closeOpenEditor()
{
    // Leaving the current cell writes its editor to its cell and closes it.
    if (!selectionModel() || !selectionModel()->currentIndex().isValid())
        return;
    ++m_placing;
    const EditTriggers triggers = editTriggers();
    // Edit triggers are off while the index changes, so that no trigger for a changed current cell
    // opens an editor. The raised counter keeps m_current, which is how the cell is found again
    // later.
    setEditTriggers(NoEditTriggers);
    selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    setEditTriggers(triggers);
    --m_placing;
}

int CsvGridTable::fullRows() const
{
    // Counts rows that fit completely: 610 pixels at 30 a row give 20. The inner bound avoids
    // dividing by zero, the outer one keeps paging and scrolling moving by at least one row in a
    // tiny viewport.
    return std::max(1, viewport()->height() / std::max(1, verticalHeader()->defaultSectionSize()));
}

int CsvGridTable::firstShownRow() const
{
    return m_window ? m_window->firstRow() : 0;
}

int CsvGridTable::gridRowAt(int y) const
{
    const int row = rowAt(y);
    // rowAt gives a window row, or -1 below the last one; -1 is passed on and not shifted into a
    // grid row.
    return row < 0 || !m_window ? -1 : m_window->gridRow(row);
}

// Translates a grid index into the window's model. A cell scrolled out of the window gives an
// invalid index: with 21 rows from row 50, grid row 60 becomes row 10, while rows 49 and 71 give
// none.
QModelIndex CsvGridTable::windowIndex(const QModelIndex &cell) const
{
    if (!m_window || !cell.isValid())
        return {};
    const int row = cell.row() - m_window->firstRow();
    if (row < 0 || row >= m_window->rowCount())
        return {};
    return m_window->index(row, cell.column());
}

void CsvGridTable::placeWindow(int first)
{
    if (!m_window)
        return;
    const int full = fullRows();
    // The last position still fills the viewport: with 100 rows and 20 fitting, the first row is
    // at most 80. A grid shorter than the viewport stays at 0.
    first = std::clamp(first, 0, std::max(0, m_rows->rowCount() - full));
    // One row more than fits whole covers the strip left at the bottom.
    const int size = full + 1;
    // This early return also ends the recursion when Qt's geometry updates call back into the
    // placing.
    if (first == m_window->firstRow() && size == m_window->size())
        return;
    const bool moving = first != m_window->firstRow();
    ++m_placing;
    // Taken before the editor is closed. Only a move closes it; a mere change of size leaves the
    // cell where it is and its editor open.
    const bool editing = moving && state() == EditingState;
    if (moving)
        closeOpenEditor();
    m_window->place(first, size);
    verticalHeader()->setOffset(0);
    --m_placing;
    placeScrollBar();
    // After a move the editor comes back only if its cell is still in the window; otherwise it
    // stays closed with its text written.
    placeCurrent(editing);
}

void CsvGridTable::placeScrollBar()
{
    if (!m_window)
        return;
    const int full = fullRows();
    QScrollBar *bar = verticalScrollBar();
    // Setting the range or value makes Qt call scrollContentsBy, which the counter stops from
    // placing the window again.
    ++m_placing;
    // The bar counts rows and its maximum is the same bound placeWindow clamps to, so every
    // position it can take is a valid first row.
    bar->setRange(0, std::max(0, m_rows->rowCount() - full));
    bar->setPageStep(full);
    bar->setSingleStep(1);
    bar->setValue(m_window->firstRow());
    --m_placing;
}

void CsvGridTable::placeCurrent(bool reopenEditor)
{
    if (!m_window || !selectionModel())
        return;
    // Invalid when the current cell is scrolled away; the view then has no current index while
    // m_current keeps the cell.
    const QModelIndex cell = windowIndex(m_current);
    ++m_placing;
    if (selectionModel()->currentIndex() != cell) {
        const EditTriggers triggers = editTriggers();
        setEditTriggers(NoEditTriggers);
        // NoUpdate leaves the selection alone, as mirrorSelection sets it below from the grid's
        // corners.
        selectionModel()->setCurrentIndex(cell, QItemSelectionModel::NoUpdate);
        setEditTriggers(triggers);
    }
    if (reopenEditor && cell.isValid())
        edit(cell);
    mirrorSelection();
    --m_placing;
}

std::optional<CsvGridTable::CellRange> CsvGridTable::selectedCells() const
{
    // The corners are persistent indexes, so removing the row of either one makes it invalid and
    // ends the selection.
    if (!m_cornerA.isValid() || !m_cornerB.isValid())
        return std::nullopt;
    // The corners may lie either way round, since a selection can be extended up or left of its
    // anchor.
    return CellRange { std::min(m_cornerA.row(), m_cornerB.row()), std::min(m_cornerA.column(), m_cornerB.column()),
        std::max(m_cornerA.row(), m_cornerB.row()), std::max(m_cornerA.column(), m_cornerB.column()) };
}

// Shows the part of the grid's selection that lies in the window. A selection of rows 10 to 200,
// seen through 21 rows from row 50, becomes window rows 0 to 20; one wholly outside clears the
// view's selection but leaves the corners as they are.
void CsvGridTable::mirrorSelection()
{
    QItemSelectionModel *selection = selectionModel();
    if (!m_window || !selection)
        return;
    const std::optional<CellRange> cells = selectedCells();
    const int first = m_window->firstRow();
    const int top = cells ? std::max(cells->top, first) - first : 0;
    const int bottom = cells ? std::min(cells->bottom, first + m_window->rowCount() - 1) - first : -1;
    if (!cells || top > bottom) {
        if (selection->hasSelection())
            selection->clearSelection();
        return;
    }
    const QItemSelection shown(m_window->index(top, cells->left), m_window->index(bottom, cells->right));
    // Selected only when different, which spares the views a needless change signal on each call.
    if (selection->selection() != shown)
        selection->select(shown, QItemSelectionModel::ClearAndSelect);
}

void CsvGridTable::showGridRow(int row)
{
    if (!m_window)
        return;
    const int first = m_window->firstRow();
    const int full = fullRows();
    // With 20 whole rows from row 50, row 40 moves the window to 40 and row 75 moves it to 56,
    // where row 75 is the last whole one. Rows 50 to 69 move nothing.
    if (row < first)
        placeWindow(row);
    else if (row > first + full - 1)
        placeWindow(row - full + 1);
}

void CsvGridTable::setCurrentCell(int row, int column)
{
    if (!m_rows || row < 0 || row >= m_rows->rowCount() || column < 0 || column >= m_rows->columnCount())
        return;
    if (!isVisible()) {
        // As Qt's view does for a hidden table: no scroll and no editor.
        m_current = m_anchor = m_cornerA = m_cornerB = m_rows->index(row, column);
        placeCurrent(false);
        emit currentCellChanged();
        return;
    }
    // The row must be in the window first, or windowIndex would give an invalid index and clear
    // the current cell.
    showGridRow(row);
    setCurrentIndex(windowIndex(m_rows->index(row, column)));
}

// Records a move made by the user in the grid's rows. The base class runs first, with a counter
// telling scrollTo that it is being called from inside, and changes made by the table's own
// placing stop before the grid's state is touched.
void CsvGridTable::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    ++m_inCurrentChange;
    QTableView::currentChanged(current, previous);
    --m_inCurrentChange;
    if (m_placing)
        return;
    const QModelIndex cell
        = current.isValid() ? m_rows->index(m_window->gridRow(current.row()), current.column()) : QModelIndex();
    m_current = cell;
    if (!cell.isValid()) {
        m_anchor = m_cornerA = m_cornerB = QPersistentModelIndex();
    } else if (m_extending && m_anchor.isValid()) {
        // The anchor stays and the other corner follows: from an anchor in row 5, two Shift+Down
        // presses select rows 5 to 7. A plain move instead collapses the selection and anchor to
        // the new cell.
        m_cornerA = m_anchor;
        m_cornerB = cell;
    } else {
        m_anchor = m_cornerA = m_cornerB = cell;
    }
    mirrorSelection();
    emit currentCellChanged();
    // The scroll put off by scrollTo happens now, when Qt no longer holds a window index that
    // moving the window would turn into another cell. A nested call leaves it to the outermost
    // one.
    if (m_revealPending && !m_inCurrentChange) {
        m_revealPending = false;
        if (m_current.isValid())
            showGridRow(m_current.row());
    }
}

void CsvGridTable::setSelection(const QRect &, QItemSelectionModel::SelectionFlags)
{
    // The selection follows the current cell in the grid's rows (see
    // currentChanged): a rectangle of the viewport names only the window's.
}

void CsvGridTable::selectAll()
{
    if (!m_rows || m_rows->rowCount() == 0 || m_rows->columnCount() == 0)
        return;
    // Only the corners are set: the current cell and the anchor stay, so a later Shift move
    // extends from the old anchor and replaces this selection.
    m_cornerA = m_rows->index(0, 0);
    m_cornerB = m_rows->index(m_rows->rowCount() - 1, m_rows->columnCount() - 1);
    mirrorSelection();
}

// Works out the target in grid rows, brings it into the window and returns its window index.
// Without a current cell Qt's own logic picks one among the rows shown.
QModelIndex CsvGridTable::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!m_rows || !m_current.isValid())
        return QTableView::moveCursor(cursorAction, modifiers);
    const int rows = m_rows->rowCount();
    const int columns = m_rows->columnCount();
    if (rows == 0 || columns == 0)
        return {};
    int row = m_current.row();
    int column = m_current.column();
    // In a right-to-left layout the next column to the left has the higher number, so the two
    // moves are exchanged.
    if (isRightToLeft()) {
        if (cursorAction == MoveLeft)
            cursorAction = MoveRight;
        else if (cursorAction == MoveRight)
            cursorAction = MoveLeft;
    }
    const bool control = modifiers & Qt::ControlModifier;
    switch (cursorAction) {
    case MoveUp:
        --row;
        break;
    case MoveDown:
        ++row;
        break;
    case MovePageUp:
        row -= fullRows();
        break;
    case MovePageDown:
        row += fullRows();
        break;
    case MoveLeft:
        --column;
        break;
    case MoveRight:
        ++column;
        break;
    case MoveHome:
        column = 0;
        if (control)
            row = 0;
        break;
    case MoveEnd:
        column = columns - 1;
        if (control)
            row = rows - 1;
        break;
    case MoveNext:
        // Next and previous wrap through rows and then round the grid: with 10 rows and 3 columns,
        // the step after row 9, column 2 is row 0, column 0. The other moves stop at the edges
        // through the clamp below.
        if (++column == columns) {
            column = 0;
            row = row + 1 == rows ? 0 : row + 1;
        }
        break;
    case MovePrevious:
        if (--column < 0) {
            column = columns - 1;
            row = row == 0 ? rows - 1 : row - 1;
        }
        break;
    }
    row = std::clamp(row, 0, rows - 1);
    column = std::clamp(column, 0, columns - 1);
    // Moving the window also puts the view's current index in its new place. With 20 rows from row
    // 0 and row 19 current, a step down moves the window to 1, the current cell to window row 18,
    // and returns window row 19; had it not moved, Qt would see no change.
    showGridRow(row);
    return windowIndex(m_rows->index(row, column));
}

void CsvGridTable::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (m_placing || !m_window || !index.isValid() || index.model() != m_window)
        return;
    // Kept as a grid row, because once the window is placed again the same window row names
    // another row of the grid.
    const int row = m_window->gridRow(index.row());
    const int column = index.column();
    const int first = m_window->firstRow();
    const bool shownWhole = row >= first && row < first + fullRows();
    if (m_inCurrentChange) {
        // Qt's view goes on with this index once this returns: the window
        // moves after it.
        m_revealPending = !shownWhole;
    } else if (hint == PositionAtTop) {
        placeWindow(row);
    } else if (hint == PositionAtBottom) {
        placeWindow(row - fullRows() + 1);
    } else if (hint == PositionAtCenter) {
        placeWindow(row - fullRows() / 2);
    } else {
        showGridRow(row);
    }
    // Across, as Qt's table scrolls.
    const QModelIndex shown = windowIndex(m_rows->index(row, column));
    // Looked up again after any placing, as the index passed in may be stale by now.
    if (!shown.isValid())
        return;
    // Qt's scrollTo is used for the horizontal part only; what it does to the vertical bar is
    // ignored through the counter and then undone by placeScrollBar.
    ++m_placing;
    QTableView::scrollTo(shown, EnsureVisible);
    --m_placing;
    placeScrollBar();
}

void CsvGridTable::scrollContentsBy(int dx, int dy)
{
    // Only the horizontal part goes to Qt. A vertical scroll makes the bar's value the window's
    // first row, and the rows are repainted in place.
    if (dx)
        QTableView::scrollContentsBy(dx, 0);
    if (dy && !m_placing)
        placeWindow(verticalScrollBar()->value());
}

void CsvGridTable::updateGeometries()
{
    // The base class ranges the bar for the few rows it knows, which can change its value; without
    // the counter that would be taken for a scroll and throw the window back towards the top.
    ++m_placing;
    QTableView::updateGeometries();
    --m_placing;
    // Qt's table moves its row header to its scroll bar's value, which here
    // counts the grid's rows: the window's first row is at the top.
    verticalHeader()->setOffset(0);
    if (!m_window)
        return;
    // Qt's table has just ranged the bar over the window's rows, even when
    // called back from the table's own placing.
    if (!m_placing)
        placeWindow(m_window->firstRow());
    placeScrollBar();
}

void CsvGridTable::doItemsLayout()
{
    QTableView::doItemsLayout();
    // Qt's layout also positions the row header by the scroll bar's value, so the offset is put
    // back to the window's top.
    verticalHeader()->setOffset(0);
}

void CsvGridTable::keyPressEvent(QKeyEvent *event)
{
    // Set only while Qt handles the key, so that the currentChanged it causes sees whether Shift
    // was held.
    m_extending = event->modifiers() & Qt::ShiftModifier;
    QTableView::keyPressEvent(event);
    m_extending = false;
    // Qt may have changed the view's selection by its own rules, so the grid's is put back over
    // it.
    mirrorSelection();
}

void CsvGridTable::mousePressEvent(QMouseEvent *event)
{
    m_extending = event->modifiers() & Qt::ShiftModifier;
    QTableView::mousePressEvent(event);
    m_extending = false;
    mirrorSelection();
}

void CsvGridTable::mouseMoveEvent(QMouseEvent *event)
{
    // A drag extends from the cell that was pressed, which currentChanged kept as the anchor.
    m_extending = event->buttons() & Qt::LeftButton;
    QTableView::mouseMoveEvent(event);
    m_extending = false;
    if (event->buttons() & Qt::LeftButton)
        mirrorSelection();
}

void CsvGridTable::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    mirrorSelection();
}

void CsvGridTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    // Qt's view closes the editor with the same hint when the current cell
    // moves to another row: the cell it moved to stays current.
    if (hint != QAbstractItemDelegate::SubmitModelCache || m_placing || m_inCurrentChange)
        return;
    const QModelIndex current = m_current;
    // On the last row the current cell stays where it is.
    if (current.isValid() && current.row() + 1 < m_rows->rowCount())
        setCurrentCell(current.row() + 1, current.column());
}
