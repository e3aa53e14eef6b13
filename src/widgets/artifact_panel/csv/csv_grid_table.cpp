#include "widgets/artifact_panel/csv/csv_grid_table.h"

#include "theme/app_theme.h"
#include "widgets/artifact_panel/csv/csv_grid_model.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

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
    // The base class reads the cell through initStyleOption: reading it here
    // too would ask the model for every role of every cell twice a frame.
    QStyledItemDelegate::paint(painter, option, index);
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
