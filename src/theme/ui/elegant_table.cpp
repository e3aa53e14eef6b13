/*
 * Shows rows as a card with a header and a body that paints its cells without a widget for each.
 * New rows reach the model first, then rowsReset measures the content columns and layoutColumns
 * turns all column sizes into header section widths, which the body follows. The delegate and the
 * header both read their column specs from the view's model and share the same padding helpers, so
 * labels and cells line up. Taps leave through callbacks: the header proposes a sort, the body
 * offers a tap to the cell's column before the row. The view never reorders rows itself.
 */
#include "theme/ui/elegant_table.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"

#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextLayout>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace {

constexpr char32_t kChevronUp = 0xE070;
constexpr char32_t kChevronDown = 0xE06D;
constexpr int kArrowGap = 4;
constexpr int kArrowPx = 14;
constexpr int kHeaderHeight = 44;
constexpr int kSampledRows = 1000;
// Enough for every sampled text of a table of ten content columns.
constexpr int kRememberedTextWidths = 10000;
constexpr QRgb kEmptyTextRgb = 0xFF7D8590;

// The outer edge of the first column gets the row padding of 16; elsewhere each side gets half the
// cell gap. Two neighbours thus contribute 6 + 6 = 12 between their texts. Painting, measuring and
// hit boxes must all go through this pair, or texts and taps drift apart.
int leadingPad(int column)
{
    return column == 0 ? ElegantTableView::kRowPadding : ElegantTableView::kCellGap / 2;
}

// A single column is both first and last, so it gets 16 on either side.
int trailingPad(int column, int count)
{
    return column == count - 1 ? ElegantTableView::kRowPadding : ElegantTableView::kCellGap / 2;
}

QFont headerFont()
{
    return TextStyle { 14, 600, 0.25, 1.4, {} }.font();
}

QFont cellFont()
{
    return AppTheme::textStyle(TextRole::BodyMedium).font();
}

// Drops vertical flags and falls back to left when no horizontal flag is set, so callers need to
// test only for right and centre.
Qt::Alignment horizontal(Qt::Alignment align)
{
    return align & Qt::AlignHorizontal_Mask ? align & Qt::AlignHorizontal_Mask : Qt::AlignLeft;
}

// The body: the table itself, which also says so when it has no rows.
class TableBody : public QTableView
{
public:
    using QTableView::QTableView;

protected:
    // The base class paints first, so the message lands on top of the cleared body. It opens its
    // own painter on the viewport, because that is the surface a scroll area paints on.
    void paintEvent(QPaintEvent *event) override
    {
        QTableView::paintEvent(event);
        if (model() && model()->rowCount() > 0)
            return;
        QPainter p(viewport());
        p.setFont(TextStyle { 16, 400, 0.2, 1.55, {} }.font());
        p.setPen(QColor::fromRgba(kEmptyTextRgb));
        const QRect text = viewport()->rect().adjusted(16, 24, -16, 0);
        p.drawText(QRect(text.left(), text.top(), text.width(), p.fontMetrics().height()),
            Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine, QStringLiteral("Nothing to show yet."));
    }
};

} // namespace

// Paints each cell from the model's text with one cached font: stripes,
// hover, elided text, or the column's own painter.
class ElegantTableDelegate : public QStyledItemDelegate
{
public:
    ElegantTableDelegate(ElegantTableView *table)
        : QStyledItemDelegate(table)
        , m_table(table)
        , m_font(cellFont())
        , m_metrics(m_font)
    {
        // Without wrapping, the single line created in drawCellText holds the whole text, so its
        // natural width can exceed the box and reveal that eliding is needed.
        m_option.setWrapMode(QTextOption::NoWrap);
    }

    // Fills the background over the full cell rectangle, then hands only the padded box to the
    // text or to the column's painter, so stripes and hover run unbroken across the gaps. Hover
    // wins over the stripe: an odd row under the pointer gets the hover colour alone.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++m_painted;
        const int row = index.row();
        const int column = index.column();
        const ElegantCellState state { row == m_table->hoveredRow(), row % 2 == 1 };
        if (state.hovered)
            painter->fillRect(option.rect, AppTheme::subtleOverlay(0.05));
        else if (state.striped)
            painter->fillRect(option.rect, QColor(0, 0, 0, qRound(0.025 * 255)));
        const QList<ElegantTableColumnSpec> &columns = m_table->model()->columns();
        const int count = int(columns.size());
        const QRect box = option.rect.adjusted(leadingPad(column), 0, -trailingPad(column, count), 0);
        const ElegantTableColumnSpec &spec = columns.at(column);
        if (spec.paint) {
            // The same painter goes on to the next cells, so whatever pen, font or transform a
            // column's painter leaves behind must be undone here.
            painter->save();
            spec.paint(*painter, box, row, state);
            painter->restore();
            return;
        }
        drawCellText(*painter, box, m_table->model()->cellText(row, column), horizontal(spec.textAlign));
    }

    // The width is 0 because layoutColumns alone decides widths; only the row height is
    // meaningful.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return { 0, m_table->rowHeight() };
    }

    // rowsReset measures with these metrics, so a column's width is worked out in the very font
    // its cells are drawn with.
    const QFontMetrics &metrics() const { return m_metrics; }
    qint64 painted() const { return m_painted; }

private:
    // Shapes the text once: the same layout tells whether it fits and
    // draws it. Eliding, which shapes again, is left to text that does not
    // fit, and content columns are measured so that sampled rows do.
    void drawCellText(QPainter &painter, const QRect &box, const QString &text, Qt::Alignment align) const
    {
        if (text.isEmpty() || box.width() <= 0)
            return;
        QTextLayout layout(text, m_font);
        layout.setTextOption(m_option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        line.setLineWidth(box.width());
        layout.endLayout();
        qreal width = line.naturalTextWidth();
        if (width > box.width()) {
            // Replacing the text discards the old line, so the layout must be run again and both
            // line and width taken anew; the alignment below depends on the width of the shortened
            // text.
            layout.setText(m_metrics.elidedText(text, Qt::ElideRight, box.width()));
            layout.beginLayout();
            line = layout.createLine();
            line.setLineWidth(box.width());
            layout.endLayout();
            width = line.naturalTextWidth();
        }
        qreal x = box.left();
        // QRect::right() is the last pixel inside the box, hence the + 1. A box starting at 6 and
        // 100 wide has right() 105, so a text 40 wide starts at 106 - 40 = 66.
        if (align & Qt::AlignRight)
            x = box.right() + 1 - width;
        else if (align & Qt::AlignHCenter)
            x = box.left() + (box.width() - width) / 2;
        // The height is that of the laid line, and y is rounded when drawing, so an odd leftover
        // does not put the text on half a unit.
        const qreal y = box.top() + (box.height() - line.height()) / 2;
        painter.setPen(AppTheme::txtPrimary());
        layout.draw(&painter, QPointF(x, std::round(y)));
    }

    ElegantTableView *m_table;
    QFont m_font;
    QFontMetrics m_metrics;
    QTextOption m_option;
    mutable qint64 m_painted = 0;
};

// The header row: labels with the sort arrow; only sortable columns take taps.
class ElegantTableHeader : public QHeaderView
{
public:
    ElegantTableHeader(ElegantTableView *table)
        : QHeaderView(Qt::Horizontal, table)
        , m_table(table)
        , m_font(headerFont())
    {
        setObjectName(QStringLiteral("elegantTableHeader"));
        // Qt's own clicking, moving and resizing of sections are off; the mouse handlers below
        // decide what a tap is, and layoutColumns sets the widths in code, which Fixed still
        // permits.
        setSectionsClickable(false);
        setSectionsMovable(false);
        setHighlightSections(false);
        setSectionResizeMode(QHeaderView::Fixed);
        // Lets layoutColumns give a section exactly the width it computed, with no style minimum
        // widening it and breaking the sum.
        setMinimumSectionSize(0);
        setFixedHeight(kHeaderHeight);
        setMouseTracking(true);
    }

    std::function<void(int)> onTapped;

    // Also answers false for -1, which logicalIndexAt returns where there is no section, so the
    // mouse handlers can pass its result straight in.
    bool isSortable(int section) const
    {
        const auto &columns = m_table->model()->columns();
        return section >= 0 && section < columns.size() && columns.at(section).sortable;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(viewport());
        p.fillRect(viewport()->rect(), AppTheme::subtleOverlay(0.04));
        // The base class opens its own painter on the same viewport, and only one may be active on
        // it at a time. The tint goes under the sections because paintSection fills no background.
        p.end();
        QHeaderView::paintEvent(event);
    }

    // Places label and arrow as one block. With a label 50 wide and the arrow's 4 + 14, the block
    // is 68 wide, and right alignment puts the arrow, not the label, against the box's edge. The
    // label is elided to what the arrow leaves free.
    void paintSection(QPainter *painter, const QRect &rect, int section) const override
    {
        const auto &columns = m_table->model()->columns();
        if (section < 0 || section >= columns.size())
            return;
        const ElegantTableColumnSpec &spec = columns.at(section);
        const QRect box = rect.adjusted(leadingPad(section), 0, -trailingPad(section, int(columns.size())), 0);
        const std::optional<ElegantTableSort> sort = m_table->sort();
        const bool arrow = sort && sort->columnIndex == section;
        const QFontMetrics metrics(m_font);
        const int arrowWidth = arrow ? kArrowGap + kArrowPx : 0;
        const QString label = metrics.elidedText(spec.label, Qt::ElideRight, std::max(box.width() - arrowWidth, 0));
        const int content = metrics.horizontalAdvance(label) + arrowWidth;
        int left = box.left();
        const Qt::Alignment align = horizontal(spec.textAlign);
        if (align & Qt::AlignRight)
            left = box.right() + 1 - content;
        else if (align & Qt::AlignHCenter)
            left = box.left() + (box.width() - content) / 2;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setFont(m_font);
        painter->setPen(AppTheme::txtSecondary());
        painter->drawText(QRect(left, box.top(), content - arrowWidth, box.height()),
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, label);
        if (arrow) {
            const QRectF at(left + content - kArrowPx, box.center().y() - kArrowPx / 2.0 + 1, kArrowPx, kArrowPx);
            Icon::paintGlyph(*painter, sort->direction == ElegantSortDirection::ascending ? kChevronUp : kChevronDown,
                QColor::fromRgba(AppTheme::accentRgb), at, kArrowPx);
        }
        painter->restore();
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        setCursor(isSortable(logicalIndexAt(event->position().toPoint())) ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

    void mousePressEvent(QMouseEvent *event) override { m_pressed = logicalIndexAt(event->position().toPoint()); }

    // A tap counts only when press and release fall on the same sortable section. Sliding to
    // another column before letting go cancels it, and m_pressed is cleared either way so that a
    // later release cannot match an old press.
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const int section = logicalIndexAt(event->position().toPoint());
        const bool tapped = section == m_pressed && isSortable(section);
        m_pressed = -1;
        if (tapped && onTapped)
            onTapped(section);
    }

private:
    ElegantTableView *m_table;
    QFont m_font;
    int m_pressed = -1;
};

std::optional<ElegantTableSort> nextSort(const std::optional<ElegantTableSort> &current, int column)
{
    if (!current || current->columnIndex != column)
        return ElegantTableSort { column, ElegantSortDirection::descending };
    if (current->direction == ElegantSortDirection::descending)
        return ElegantTableSort { column, ElegantSortDirection::ascending };
    return std::nullopt;
}

// --- model ---

ElegantTableModel::ElegantTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{ }

// Count, columns and callbacks change between the begin and end of one reset, so an attached view
// does not combine the new count with the old callbacks. A negative count becomes 0. Column widths
// are not touched here; rowsReset has to follow.
void ElegantTableModel::setRows(int rowCount, QList<ElegantTableColumnSpec> columns, CellText text, RowLabel rowLabel)
{
    beginResetModel();
    m_rows = std::max(rowCount, 0);
    m_columns = std::move(columns);
    m_text = std::move(text);
    m_rowLabel = std::move(rowLabel);
    endResetModel();
}

// Does not check its range: the indexes go to the callback as they are, so callers must stay
// within the current rows and columns. Without a callback every cell is empty.
QString ElegantTableModel::cellText(int row, int column) const
{
    return m_text ? m_text(row, column) : QString();
}

// The table is flat, so a valid parent, meaning a cell, has no children; columnCount follows the
// same rule.
int ElegantTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int ElegantTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant ElegantTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid())
        return {};
    if (role == Qt::DisplayRole)
        return cellText(index.row(), index.column());
    // The label describes the row, so each cell of a row reports the same accessible text.
    if (role == Qt::AccessibleTextRole && m_rowLabel)
        return m_rowLabel(index.row());
    return {};
}

QVariant ElegantTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_columns.size())
        return m_columns.at(section).label;
    return {};
}

// --- view ---

ElegantTableView::ElegantTableView(QWidget *parent)
    : QWidget(parent)
    , m_card(new ElegantCard(this))
    , m_view(new TableBody(m_card))
    , m_model(new ElegantTableModel(this))
{
    setObjectName(QStringLiteral("elegantTable"));
    m_card->setPadding({});
    m_card->setRadius(6);
    m_card->setChild(m_view);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_card);

    // The delegate and the header must exist before the viewport's event filter is installed
    // below, because a resize seen by that filter runs layoutColumns, which uses the header. The
    // view does not own its delegate; the parent given here does.
    m_delegate = new ElegantTableDelegate(this);
    m_header = new ElegantTableHeader(this);
    m_header->onTapped = [this](int column) { headerTapped(column); };
    m_view->setHorizontalHeader(m_header);
    m_view->setModel(m_model);
    m_view->setItemDelegate(m_delegate);
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setShowGrid(false);
    m_view->setWordWrap(false);
    m_view->setCornerButtonEnabled(false);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_view->verticalHeader()->hide();
    m_view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_view->verticalHeader()->setMinimumSectionSize(kRowHeight);
    m_view->verticalHeader()->setDefaultSectionSize(kRowHeight);
    // An opaque body in the card's colour: a see-through one would make every
    // scroll repaint the card and its shadow behind it too.
    m_view->viewport()->setAutoFillBackground(true);
    applyBodyColour();
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->setCursor(Qt::PointingHandCursor);
    m_view->viewport()->installEventFilter(this);
    // The signal carries only an index, so the point comes from m_pressedAt, noted by eventFilter
    // at the press. The column's tap is asked first, and the row's callback runs only if there is
    // none or it returns false.
    connect(m_view, &QTableView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid())
            return;
        const auto &columns = m_model->columns();
        if (index.column() < columns.size() && columns.at(index.column()).tap) {
            const QRect box = cellBox(index.row(), index.column());
            if (columns.at(index.column()).tap(box, m_pressedAt, index.row()))
                return;
        }
        if (m_onRowTapped)
            m_onRowTapped(index.row());
    });
}

ElegantTableView::~ElegantTableView() = default;

// Sets both Base and Window, so the body has the card's colour whichever of the two roles is used
// to fill it. The colour is read anew on each call, which is how a theme switch gets through.
void ElegantTableView::applyBodyColour()
{
    QPalette palette = m_view->viewport()->palette();
    palette.setColor(QPalette::Base, AppTheme::bgCard());
    palette.setColor(QPalette::Window, AppTheme::bgCard());
    m_view->viewport()->setPalette(palette);
    m_view->setPalette(palette);
}

void ElegantTableView::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The theme's switch reaches every widget as a palette change.
    if (event->type() == QEvent::PaletteChange && !m_applyingPalette) {
        // Guards against re-entry: a palette change raised while the colours are being set must
        // not start another round.
        m_applyingPalette = true;
        applyBodyColour();
        m_applyingPalette = false;
    }
}

// Moves the arrow only. It does not call the sort callback, so an owner may call it from inside
// that callback without a loop, and only the header needs repainting because the rows stay as they
// are.
void ElegantTableView::setSort(std::optional<ElegantTableSort> sort)
{
    if (sort == m_sort)
        return;
    m_sort = sort;
    m_header->viewport()->update();
}

void ElegantTableView::setOnSortChanged(std::function<void(std::optional<ElegantTableSort>)> onSortChanged)
{
    m_onSortChanged = std::move(onSortChanged);
}

void ElegantTableView::setOnRowTapped(std::function<void(int)> onRowTapped)
{
    m_onRowTapped = std::move(onRowTapped);
}

qint64 ElegantTableView::paintedCells() const
{
    return m_delegate->painted();
}

// Gives the section's width less its padding, the same room the delegate has for text. A first
// column 102 wide among several gives 102 - 16 - 6 = 80.
int ElegantTableView::cellWidth(int column) const
{
    const int count = m_model->columnCount();
    if (column < 0 || column >= count)
        return 0;
    return std::max(m_header->sectionSize(column) - leadingPad(column) - trailingPad(column, count), 0);
}

// Reports the next sort without storing it. The arrow stays put until the owner answers with
// setSort, and the order changes only when the owner supplies sorted rows.
void ElegantTableView::headerTapped(int column)
{
    if (m_onSortChanged)
        m_onSortChanged(nextSort(m_sort, column));
}

void ElegantTableView::rowsReset()
{
    // One width per content column, the widest of its header and a sample of
    // its rows, so header and cells line up (measuring every row of a
    // million would cost seconds).
    const auto &columns = m_model->columns();
    const int rows = m_model->rowCount();
    const QFontMetrics header(headerFont());
    const QFontMetrics &cells = m_delegate->metrics();
    // Integer division keeps the step at 1 up to 1,999 rows, all of which are measured; 2,500 rows
    // give step 2 and 1,250 samples, a million give step 1,000 and 1,000 samples. A wider text in
    // a skipped row is elided when drawn.
    const int step = std::max(1, rows / kSampledRows);
    m_contentWidths.clear();
    for (int c = 0; c < columns.size(); ++c) {
        if (!std::holds_alternative<ElegantColumnSizeContent>(columns.at(c).size)) {
            // A placeholder keeps the list's indexes equal to the column indexes, which
            // layoutColumns relies on.
            m_contentWidths.append(0);
            continue;
        }
        // Room for the arrow is counted for each sortable column even while unsorted, so sorting
        // by it neither shifts widths nor cuts the label.
        int widest
            = header.horizontalAdvance(columns.at(c).label) + (columns.at(c).sortable ? kArrowGap + kArrowPx : 0);
        for (int r = 0; r < rows; r += step)
            widest = std::max(widest, cellTextWidth(cells, m_model->cellText(r, c)));
        // horizontalAdvance is rounded to a whole number while the delegate compares the
        // fractional width. A text of 50.4 measures 50, and the extra unit makes the box 51, so it
        // is not elided.
        m_contentWidths.append(widest + 1);
    }
    layoutColumns();
}

// Looks a text up before shaping it. The stored widths are valid for one font only, so other
// metrics empty the store, as does reaching the limit, which bounds its memory when texts keep
// changing.
int ElegantTableView::cellTextWidth(const QFontMetrics &cells, const QString &text)
{
    if (!m_textWidthsFont || !(*m_textWidthsFont == cells) || m_textWidths.size() >= kRememberedTextWidths) {
        m_textWidths.clear();
        m_textWidthsFont = cells;
    }
    const auto known = m_textWidths.constFind(text);
    if (known != m_textWidths.constEnd())
        return *known;
    const int width = cells.horizontalAdvance(text);
    m_textWidths.insert(text, width);
    return width;
}

// Pads every column, then shares what is left of the viewport among the flex columns. In a
// viewport of 500, a content column of 80 and flexes 1 and 2 start at 102, 12 and 22, leaving 364.
// The shares are 121 and 242, the last flex takes the remaining 1, and the widths 102, 133 and 265
// add up to 500.
void ElegantTableView::layoutColumns()
{
    const auto &columns = m_model->columns();
    const int count = int(columns.size());
    if (count == 0)
        return;
    QList<int> widths(count, 0);
    int used = 0;
    int flexSum = 0;
    for (int c = 0; c < count; ++c) {
        const ElegantColumnSize &size = columns.at(c).size;
        int base = 0;
        // A layout can run after the model has new columns but before rowsReset has measured them,
        // so a missing width counts as 0 until then.
        if (std::holds_alternative<ElegantColumnSizeContent>(size))
            base = c < m_contentWidths.size() ? m_contentWidths.at(c) : 0;
        else if (const auto *fixed = std::get_if<ElegantColumnSizeFixed>(&size))
            base = int(std::round(std::max(fixed->width, 0.0)));
        else if (const auto *flex = std::get_if<ElegantColumnSizeFlex>(&size))
            flexSum += std::max(flex->flex, 0);
        widths[c] = base + leadingPad(c) + trailingPad(c, count);
        used += widths[c];
    }
    // When the columns need more than the viewport has, nothing is left to share and flex columns
    // shrink to their padding alone.
    const int free = std::max(m_view->viewport()->width() - used, 0);
    if (flexSum > 0) {
        int given = 0;
        int lastFlex = -1;
        for (int c = 0; c < count; ++c) {
            const auto *flex = std::get_if<ElegantColumnSizeFlex>(&columns.at(c).size);
            if (!flex || flex->flex <= 0)
                continue;
            // The product is taken in 64 bits, since a large flex value times the free width could
            // overflow an int.
            const int share = int(qint64(free) * flex->flex / flexSum);
            widths[c] += share;
            given += share;
            lastFlex = c;
        }
        if (lastFlex >= 0)
            widths[lastFlex] += free - given;
    }
    for (int c = 0; c < count; ++c)
        m_header->resizeSection(c, widths.at(c));
}

void ElegantTableView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutColumns();
}

// Repaints just the row left and the row entered, which keeps pointer movement cheap however many
// rows show. -1 means no row and is skipped, so entering or leaving the table repaints one row.
void ElegantTableView::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    const int before = m_hoveredRow;
    m_hoveredRow = row;
    for (const int r : { before, row }) {
        if (r < 0)
            continue;
        m_view->viewport()->update(QRect(0, m_view->rowViewportPosition(r), m_view->viewport()->width(), m_rowHeight));
    }
}

// Heights below 44 are raised to 44, so 30 gives 44 and 60 stays 60. The delegate's size hint and
// the hover repaint use the same stored value and must agree with the sections set here.
void ElegantTableView::setRowHeight(int height)
{
    m_rowHeight = std::max(height, int(kRowHeight));
    m_view->verticalHeader()->setMinimumSectionSize(m_rowHeight);
    m_view->verticalHeader()->setDefaultSectionSize(m_rowHeight);
}

// visualRect already accounts for scrolling, so the box matches the one the delegate passes to a
// column's painter. Tap and tooltip callbacks get this same box and can repeat the painter's
// geometry to find what was hit.
QRect ElegantTableView::cellBox(int row, int column) const
{
    const int count = m_model->columnCount();
    if (row < 0 || row >= m_model->rowCount() || column < 0 || column >= count)
        return {};
    return m_view->visualRect(m_model->index(row, column))
        .adjusted(leadingPad(column), 0, -trailingPad(column, count), 0);
}

// Watches the body's viewport, where the pointer events arrive, and passes on everything but the
// tooltips it answers, so the view still turns presses into clicks.
bool ElegantTableView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport()) {
        if (event->type() == QEvent::MouseButtonPress)
            m_pressedAt = static_cast<QMouseEvent *>(event)->position().toPoint();
        if (event->type() == QEvent::ToolTip) {
            const QPoint at = static_cast<QHelpEvent *>(event)->pos();
            const QModelIndex index = m_view->indexAt(at);
            const auto &columns = m_model->columns();
            if (index.isValid() && index.column() < columns.size() && columns.at(index.column()).tooltip) {
                const QString text
                    = columns.at(index.column()).tooltip(cellBox(index.row(), index.column()), at, index.row());
                if (!text.isEmpty())
                    QToolTip::showText(
                        static_cast<QHelpEvent *>(event)->globalPos(), kit::plainToolTip(text), m_view->viewport());
                else
                    QToolTip::hideText();
                // Consumed even when the text is empty: the column has answered for this point,
                // and an old tooltip has just been hidden.
                return true;
            }
        }
        if (event->type() == QEvent::MouseMove)
            setHoveredRow(m_view->rowAt(static_cast<QMouseEvent *>(event)->position().toPoint().y()));
        else if (event->type() == QEvent::Leave)
            setHoveredRow(-1);
        else if (event->type() == QEvent::Resize)
            layoutColumns();
    }
    return QWidget::eventFilter(watched, event);
}
