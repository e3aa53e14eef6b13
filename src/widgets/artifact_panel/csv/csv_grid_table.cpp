#include "widgets/artifact_panel/csv/csv_grid_table.h"

#include "theme/app_theme.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"

#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

namespace {

// A cell the style would draw as one line of text and nothing else.
bool isOneLineOfText(const QStyleOptionViewItem &option)
{
    constexpr QStyleOptionViewItem::ViewItemFeatures kBesideText = QStyleOptionViewItem::HasCheckIndicator
        | QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::WrapText;
    return !(option.features & kBesideText) && option.showDecorationSelected && !option.text.isEmpty()
        && !option.text.contains(QChar::LineSeparator) && !option.text.contains(QLatin1Char('\n'));
}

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
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(option.direction);
    textOption.setAlignment(QStyle::visualAlignment(option.direction, option.displayAlignment));
    QTextLayout whole(option.text, option.font);
    const QTextLine line = layOutLine(whole, textOption, textRect.width());
    const QRect placed
        = QStyle::alignedRect(Qt::LeftToRight, option.displayAlignment, whole.boundingRect().size().toSize(), textRect);
    const QPointF at(textRect.x(), placed.top());

    QPalette::ColorGroup group = option.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(option.state & QStyle::State_Active))
        group = QPalette::Inactive;
    const bool highlighted = (option.state & QStyle::State_Selected) && !(option.state & QStyle::State_Editing);
    painter->save();
    painter->setClipRect(option.rect);
    painter->setPen(option.palette.color(group, highlighted ? QPalette::HighlightedText : QPalette::Text));
    if (option.state & QStyle::State_Editing)
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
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

QSize CsvGridHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(kLetterBand + kTitleBand + kFilterBand);
    return size;
}

QRect CsvGridHeader::filterRect(int column) const
{
    const int top = kLetterBand + kTitleBand;
    return QRect(sectionViewportPosition(column), top, sectionSize(column), kFilterBand).adjusted(5, 5, -5, -5);
}

void CsvGridHeader::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    painter->save();
    painter->fillRect(rect, AppTheme::documentCanvas());
    painter->setPen(AppTheme::documentGridLine());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->drawLine(QPoint(rect.left(), rect.top() + kLetterBand), QPoint(rect.right(), rect.top() + kLetterBand));

    TextStyle letterStyle { 12, 700, 0.5, 1.2, AppTheme::txtSecondary() };
    painter->setFont(letterStyle.font());
    painter->setPen(letterStyle.color);
    const QRect letterRect(rect.left(), rect.top(), rect.width(), kLetterBand);
    painter->drawText(letterRect, Qt::AlignCenter, CsvGridModel::columnLetter(logicalIndex));

    TextStyle titleStyle { 12, 600, 0.4, 1.2, AppTheme::txtSecondary() };
    painter->setFont(titleStyle.font());
    const QRect titleRect
        = QRect(rect.left(), rect.top() + kLetterBand, rect.width(), kTitleBand).adjusted(10, 0, -10, 0);
    QString title = model() ? model()->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString() : QString();
    QRect textRect = titleRect;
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
    const auto *grid = qobject_cast<const CsvGridModel *>(model());
    const QString filter = grid ? grid->columnFilter(logicalIndex) : QString();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(filter.isEmpty() ? AppTheme::documentGridLine() : AppTheme::withOpacity(AppTheme::accent(), 0.6));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5));
    TextStyle filterStyle { 12, filter.isEmpty() ? 400 : 500, 0, 1.2,
        filter.isEmpty() ? AppTheme::txtTertiary() : AppTheme::txtPrimary() };
    painter->setFont(filterStyle.font());
    painter->setPen(filterStyle.color);
    const QRect filterText = box.adjusted(8, 0, -8, 0);
    painter->drawText(filterText, Qt::AlignLeft | Qt::AlignVCenter,
        painter->fontMetrics().elidedText(
            filter.isEmpty() ? QStringLiteral("Filter") : filter, Qt::ElideRight, filterText.width()));
    painter->restore();
}

void CsvGridHeader::mousePressEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (pos.y() < kLetterBand && (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)) {
        const int column = logicalIndexAt(pos);
        if (column >= 0) {
            emit letterClicked(column, mapTo(window(), pos));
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

QSize CsvRowHeader::sizeHint() const
{
    constexpr int kMeasured = 8;
    const int sections = count();
    if (sections == m_hintRows)
        return m_hint;
    QSize hint(0, 0);
    for (int i = 0; i < std::min(sections, kMeasured); ++i)
        hint = hint.expandedTo(sectionSizeFromContents(i));
    for (int i = std::max(kMeasured, sections - kMeasured); i < sections; ++i)
        hint = hint.expandedTo(sectionSizeFromContents(i));
    m_hint = hint;
    m_hintRows = sections;
    return hint;
}

void CsvRowHeader::setModel(QAbstractItemModel *model)
{
    m_hintRows = -1;
    QHeaderView::setModel(model);
}

void CsvRowHeader::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_hintRows = -1;
    QHeaderView::changeEvent(event);
}

CsvCellDelegate::CsvCellDelegate(CsvGridModel *model, QTableView *view)
    : QStyledItemDelegate(view)
    , m_model(model)
    , m_view(view)
{ }

QWidget *CsvCellDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &index) const
{
    auto *editor = new QLineEdit(parent);
    editor->setFrame(false);
    editor->setTextMargins(6, 0, 6, 0);
    const std::optional<qint64> rowId = m_model->rowIdAt(index.row());
    const int column = index.column();
    if (rowId) {
        QPointer<CsvGridModel> model = m_model;
        const qint64 id = *rowId;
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
        background.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
        drawCellLine(painter, cell, style, widget);
    } else {
        style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);
    }
    if (m_view->currentIndex() == index) {
        painter->save();
        painter->fillRect(option.rect, AppTheme::withOpacity(AppTheme::accent(), 0.05));
        painter->setPen(AppTheme::withOpacity(AppTheme::accent(), 0.4));
        painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}

CsvGridTable::CsvGridTable(QWidget *parent)
    : QTableView(parent)
{ }

void CsvGridTable::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableView::closeEditor(editor, hint);
    if (hint != QAbstractItemDelegate::SubmitModelCache)
        return;
    const QModelIndex current = currentIndex();
    if (current.isValid() && current.row() + 1 < model()->rowCount())
        setCurrentIndex(model()->index(current.row() + 1, current.column()));
}
