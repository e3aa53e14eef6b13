/*
 * Shows a batch of proposals as a painted list and turns the user's keep or drop choices into the
 * event sent on approval. The model owns the rows and their flags; geometryFor() computes one
 * row's layout from them, and painting, size hints and hit tests share it, so a click lands on
 * what was drawn. Clicks and keys reach the table through event filters and flip flags in the
 * model, whose signals make fitHeight() measure the rows again. The approval widget finally reads
 * the dropped indices and pairs them with the proposal entries it holds, so rows and entries must
 * have the same order.
 */
#include "widgets/proposals/batch_proposal_table.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"

#include <QBoxLayout>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyledItemDelegate>
#include <QTextLayout>

namespace {

constexpr int kPad = 12;
constexpr int kGap = 8;
constexpr int kChevron = 20;
constexpr int kIcon = 14;
constexpr qreal kRadius = 10;

QFont titleFont()
{
    return TextStyle { 14, 500, 0.1, 1.3, {} }.font();
}
QFont subtitleFont()
{
    return TextStyle { 13, 400, 0.1, 1.35, {} }.font();
}
QFont chipFont()
{
    return TextStyle { 12, 600, 0.2, 1.2, {} }.font();
}
QFont detailFont()
{
    QFont font = TextStyle { 12, 400, 0, 1.35, {} }.font();
    // The family comes from the system's fixed font; the style hint steers the choice towards a
    // monospace face if that family cannot be matched.
    font.setFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    font.setStyleHint(QFont::Monospace);
    return font;
}

QSize chipSize(const QString &text)
{
    const QFontMetrics m(chipFont());
    // Leaves 8 pixels beside the text and 4 above and below: a text 30 wide and 15 high gets a
    // chip of 46 by 23.
    return { m.horizontalAdvance(text) + 16, m.height() + 8 };
}

// Platforms without an icon are skipped, so the result can be shorter than the input and its
// positions need not match. An empty result means the row reserves no icon strip.
QStringList iconsFor(const QStringList &platforms)
{
    QStringList out;
    for (const QString &platform : platforms)
        if (const std::optional<QString> asset = AppTheme::providerIconAsset(platform))
            out << *asset;
    return out;
}

// The subtitle wrapped to at most two lines, the second cut with an ellipsis.
QStringList subtitleLines(const QString &text, int width)
{
    QStringList lines;
    if (text.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(subtitleFont());
    QTextLayout layout(text, subtitleFont());
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The line has to be given its width before its start and length mean anything, since that
        // is when the text is broken.
        line.setLineWidth(width);
        if (lines.size() == 1) {
            // The second line takes the whole remaining text rather than its own wrapped part, so
            // elidedText() sees the overflow and adds the ellipsis. simplified() turns line breaks
            // in that rest into spaces.
            lines << metrics.elidedText(text.mid(line.textStart()).simplified(), Qt::ElideRight, width);
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return lines;
}

// Where everything of one row goes, for painting and for hit tests alike.
struct RowGeometry
{
    QRect line;
    QRect title;
    QRect category;
    QStringList subtitle;
    QRect subtitleArea;
    QRect platforms;
    QRect chevron;
    QRect keep;
    QRect details;
};

// Stacks title, subtitle and icons downwards from the top of rect, then centres the controls on
// the height this gives. Only the left, top and width of rect are used, so sizeHint() can pass a
// height of zero and read the real one from the result. Parts a row lacks keep an empty rectangle,
// which callers test before painting. The kept flag matters because "Keep" and "Drop" can differ
// in width, which changes the room for text.
RowGeometry geometryFor(const QRect &rect, const BatchProposalRow &row, bool kept, bool expanded)
{
    RowGeometry g;
    const QFontMetrics titleMetrics(titleFont());
    const QFontMetrics subMetrics(subtitleFont());
    const QSize keep = chipSize(BatchProposalTable::keepChipText(kept));
    const int controls = keep.width() + (row.detailLines.isEmpty() ? 0 : kChevron + kGap);
    const int left = rect.left() + kPad;
    // What is left for text after both pads, the controls and a gap. With a width of 400 and a
    // keep chip of 50, a row with details has 78 of controls and 290 for text; without details it
    // has 318.
    const int blockWidth = qMax(0, rect.width() - 2 * kPad - controls - kGap);
    int y = rect.top() + kPad;
    const QSize category = row.categoryLabel ? chipSize(*row.categoryLabel) : QSize();
    const int titleWidth = qMax(0, blockWidth - (row.categoryLabel ? category.width() + kGap : 0));
    const int titleHeight = qMax(titleMetrics.height(), category.height());
    // The title takes no more than its text needs, plus one pixel of slack against needless
    // eliding, so the category chip follows the words directly.
    g.title = QRect(left, y, qMin(titleWidth, titleMetrics.horizontalAdvance(row.title) + 1), titleHeight);
    if (row.categoryLabel)
        g.category = QRect(
            g.title.right() + kGap, y + (titleHeight - category.height()) / 2, category.width(), category.height());
    y += titleHeight;
    g.subtitle = subtitleLines(row.subtitle.value_or(QString()), blockWidth);
    if (!g.subtitle.isEmpty()) {
        y += 2;
        g.subtitleArea = QRect(left, y, blockWidth, int(g.subtitle.size()) * subMetrics.lineSpacing());
        y += g.subtitleArea.height();
    }
    if (!iconsFor(row.platforms).isEmpty()) {
        y += 4;
        g.platforms = QRect(left, y, blockWidth, kIcon);
        y += kIcon;
    }
    // A short row still has to hold the keep chip, so the taller of the text block and the chip
    // decides where the line ends.
    const int lineBottom = qMax(y, rect.top() + kPad + keep.height()) + kPad;
    g.line = QRect(rect.left(), rect.top(), rect.width(), lineBottom - rect.top());
    const int controlsTop = rect.top() + (g.line.height() - keep.height()) / 2;
    // QRect::right() is the last pixel inside, hence the + 1: in a rect of 400 starting at 0, a
    // chip of 50 covers 338 to 387 and leaves 12 pixels free.
    g.keep = QRect(rect.right() - kPad - keep.width() + 1, controlsTop, keep.width(), keep.height());
    if (!row.detailLines.isEmpty())
        g.chevron
            = QRect(g.keep.left() - kGap - kChevron, rect.top() + (g.line.height() - kChevron) / 2, kChevron, kChevron);
    if (expanded && !row.detailLines.isEmpty()) {
        const QFontMetrics detail(detailFont());
        // Details start below the main line and are not part of g.line, so opening a row does not
        // move its controls. Two lines with a spacing of 16 need 48 pixels, 8 of them padding at
        // each end.
        g.details = QRect(
            rect.left(), lineBottom, rect.width(), int(row.detailLines.size()) * detail.lineSpacing() + 2 * (kPad - 4));
    }
    return g;
}

void paintChip(QPainter &p, const QRect &r, const QString &text, ElegantTone tone)
{
    const QColor color = toneColor(tone);
    paintFilledRoundedRect(p, QRectF(r), AppTheme::withOpacity(color, 0.12), 6);
    p.setFont(chipFont());
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

void paintChevron(QPainter &p, const QRect &r, bool up)
{
    const QPointF c = QRectF(r).center();
    // The sign turns the shape: with -3 the middle point lies above the two ends and the chevron
    // points up, with 3 it points down.
    const qreal d = up ? -3 : 3;
    p.setPen(QPen(AppTheme::txtSecondary(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(
        QPolygonF { QPointF(c.x() - 5, c.y() - d), QPointF(c.x(), c.y() + d), QPointF(c.x() + 5, c.y() - d) });
}

// Paints and measures rows straight from the model's BatchProposalRow rather than through data(),
// since the flags and details are not exposed as roles. It is parented to the view because
// setItemDelegate() does not take ownership.
class BatchRowDelegate : public QStyledItemDelegate
{
public:
    BatchRowDelegate(BatchProposalTableModel *model, QListView *view)
        : QStyledItemDelegate(view)
        , m_model(model)
        , m_view(view)
    { }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int i = index.row();
        const BatchProposalRow &row = m_model->row(i);
        const bool kept = m_model->isKept(i);
        const RowGeometry g = geometryFor(option.rect, row, kept, m_model->isExpanded(i));
        // The view reuses one painter for its rows, so opacity, font and pen must be restored or
        // they would leak into the next row.
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // Applies until restore(), so a dropped row fades as a whole, chips and details included.
        p->setOpacity(kept ? 1.0 : 0.45);
        if (BatchProposalTable::isTinted(i))
            p->fillRect(g.line, AppTheme::withOpacity(AppTheme::accent(), 0.05));
        p->setFont(titleFont());
        p->setPen(AppTheme::txtPrimary());
        p->drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(titleFont()).elidedText(row.title, Qt::ElideRight, g.title.width()));
        if (row.categoryLabel)
            paintChip(*p, g.category, *row.categoryLabel, ElegantTone::Neutral);
        if (!g.subtitle.isEmpty()) {
            p->setFont(subtitleFont());
            p->setPen(AppTheme::txtTertiary());
            const int step = QFontMetrics(subtitleFont()).lineSpacing();
            for (qsizetype l = 0; l < g.subtitle.size(); ++l)
                p->drawText(
                    QRect(g.subtitleArea.left(), g.subtitleArea.top() + int(l) * step, g.subtitleArea.width(), step),
                    Qt::AlignLeft | Qt::AlignVCenter, g.subtitle[l]);
        }
        if (!g.platforms.isEmpty()) {
            int x = g.platforms.left();
            for (const QString &asset : iconsFor(row.platforms)) {
                // Rendered for the device's pixel ratio so the icon stays sharp on high density
                // screens.
                const QImage icon = tintedSvg(
                    asset, QSizeF(kIcon, kIcon), AppTheme::txtSecondary(), p->device()->devicePixelRatioF());
                p->drawImage(QRectF(x, g.platforms.top(), kIcon, kIcon), icon);
                x += kIcon + 6;
            }
        }
        if (!g.chevron.isEmpty())
            paintChevron(*p, g.chevron, m_model->isExpanded(i));
        paintChip(
            *p, g.keep, BatchProposalTable::keepChipText(kept), kept ? ElegantTone::Success : ElegantTone::Neutral);
        if (!g.details.isEmpty()) {
            const bool striped = BatchProposalTable::isTinted(i);
            // The details get a stronger tint than the line above, and more so on striped rows, so
            // the opened area stands out in both cases.
            p->fillRect(g.details, AppTheme::withOpacity(AppTheme::accent(), striped ? 0.10 : 0.06));
            p->setFont(detailFont());
            p->setPen(AppTheme::txtTertiary());
            const int step = QFontMetrics(detailFont()).lineSpacing();
            int y = g.details.top() + kPad - 4;
            for (const QString &detail : row.detailLines) {
                p->drawText(QRect(g.details.left() + kPad, y, g.details.width() - 2 * kPad, step),
                    Qt::AlignLeft | Qt::AlignVCenter, detail);
                y += step;
            }
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const int i = index.row();
        // Rows span the list: their height follows the width the subtitle wraps in.
        const int width = qMax(1, m_view->viewport()->width() > 1 ? m_view->viewport()->width() : option.rect.width());
        // Uses the same flags as paint(), so the height reserved matches what is drawn. A closed
        // row has an empty details rectangle, which adds 0.
        const RowGeometry g
            = geometryFor(QRect(0, 0, width, 0), m_model->row(i), m_model->isKept(i), m_model->isExpanded(i));
        return { width, g.line.height() + g.details.height() };
    }

    RowGeometry geometryOf(const QRect &rect, int i) const
    {
        return geometryFor(rect, m_model->row(i), m_model->isKept(i), m_model->isExpanded(i));
    }

private:
    BatchProposalTableModel *m_model;
    QListView *m_view;
};

// The list's frame: rounded outer corners that clip the rows.
class RoundedListView : public QListView
{
public:
    using QListView::QListView;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        {
            // The inner scope ends this painter before the base class opens its own on the
            // viewport, as two painters cannot be active on one widget. The background goes below
            // the rows and the outline, drawn last, above their stripes.
            SmoothPainter p(viewport());
            paintFilledRoundedRect(p, QRectF(viewport()->rect()), AppTheme::bgCard(), kRadius);
        }
        QListView::paintEvent(event);
        SmoothPainter p(viewport());
        paintOutlinedRoundedRect(p, QRectF(viewport()->rect()), Qt::NoBrush, AppTheme::bdrNeutral(), kRadius);
    }
};

} // namespace

// The flag lists are sized from m_rows, not from the moved-from parameter, which relies on m_rows
// being declared first. Rows start kept and closed.
BatchProposalTableModel::BatchProposalTableModel(QList<BatchProposalRow> rows, QObject *parent)
    : QAbstractListModel(parent)
    , m_rows(std::move(rows))
    , m_keep(m_rows.size(), true)
    , m_expanded(m_rows.size(), false)
{ }

int BatchProposalTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant BatchProposalTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const BatchProposalRow &row = m_rows.at(index.row());
    if (role == Qt::DisplayRole)
        return row.title;
    // Screen readers get the painted choice as words, such as "Weekly digest, Keep", since the
    // chip is no widget of its own.
    if (role == Qt::AccessibleTextRole)
        return row.title + QStringLiteral(", ") + BatchProposalTable::keepChipText(isKept(index.row()));
    return {};
}

void BatchProposalTableModel::toggleKeep(int index)
{
    if (index < 0 || index >= m_keep.size())
        return;
    m_keep[index] = !m_keep[index];
    // Also makes the table measure again: the other chip text may have another width and wrap the
    // subtitle differently.
    emit dataChanged(this->index(index), this->index(index));
}

void BatchProposalTableModel::toggleExpanded(int index)
{
    // Rows without details are refused here, so their expanded flag stays false whether the
    // request came from the mouse or the keyboard.
    if (index < 0 || index >= m_expanded.size() || m_rows.at(index).detailLines.isEmpty())
        return;
    m_expanded[index] = !m_expanded[index];
    // A new height: the view lays the rows out again.
    emit layoutAboutToBeChanged();
    // The rows keep their order, so no persistent index has to be updated between the two signals.
    emit layoutChanged();
}

QList<int> BatchProposalTableModel::droppedIndices() const
{
    QList<int> out;
    for (qsizetype i = 0; i < m_keep.size(); ++i)
        if (!m_keep[i])
            out << int(i);
    return out;
}

bool BatchProposalTableModel::allDropped() const
{
    return !m_keep.contains(true);
}

BatchProposalTable::BatchProposalTable(const QString &title, QList<BatchProposalRow> rows, QWidget *parent)
    : QWidget(parent)
    , m_model(new BatchProposalTableModel(std::move(rows), this))
    , m_title(new ElegantLabel(title, this))
    , m_view(new RoundedListView(this))
{
    setObjectName(QStringLiteral("batchProposalTable"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    m_title->setStyle(TextStyle { 15, 500, 0.1, 1.4, {} });
    m_title->setColorFunction([] { return AppTheme::txtPrimary(); });
    column->addWidget(m_title);

    m_view->setObjectName(QStringLiteral("batchRows"));
    m_view->setModel(m_model);
    m_view->setItemDelegate(new BatchRowDelegate(m_model, m_view));
    m_view->setFrameShape(QFrame::NoFrame);
    m_view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // fitHeight() makes the list as tall as its rows, so there is nothing to scroll inside it.
    m_view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    m_view->setUniformItemSizes(false);
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMouseTracking(true);
    // The viewport must not fill itself, or its square background would cover the corners outside
    // the rounded frame.
    m_view->viewport()->setAutoFillBackground(false);
    m_view->setStyleSheet(QStringLiteral("QListView{background:transparent;}"));
    // Mouse events are delivered to the viewport but key events to the view, so both need the
    // filter.
    m_view->viewport()->installEventFilter(this);
    m_view->installEventFilter(this);
    column->addWidget(m_view);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, &BatchProposalTable::fitHeight);
    connect(m_model, &QAbstractItemModel::dataChanged, this, &BatchProposalTable::fitHeight);
    // The connections react to later changes only; the first height has to be set by hand.
    fitHeight();
}

QString BatchProposalTable::title() const
{
    return m_title->text();
}

// The index must name an existing row, as the geometry reads that row from the model. The cast
// relies on the constructor having installed a BatchRowDelegate. visualRect() already accounts for
// the view's position, so the result can be compared with mouse positions in the viewport.
QRect BatchProposalTable::keepChipRect(int index) const
{
    const auto *delegate = static_cast<BatchRowDelegate *>(m_view->itemDelegate());
    return delegate->geometryOf(m_view->visualRect(m_model->index(index)), index).keep;
}

QRect BatchProposalTable::chevronRect(int index) const
{
    const auto *delegate = static_cast<BatchRowDelegate *>(m_view->itemDelegate());
    return delegate->geometryOf(m_view->visualRect(m_model->index(index)), index).chevron;
}

QStringList BatchProposalTable::platformIcons(int index) const
{
    return index >= 0 && index < m_model->rowCount() ? iconsFor(m_model->row(index).platforms) : QStringList();
}

bool BatchProposalTable::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::MouseButtonRelease) {
        const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
        const QModelIndex index = m_view->indexAt(at);
        if (index.isValid()) {
            // The rectangles are computed afresh from the current flags, so they follow a row that
            // has just opened or changed its chip.
            if (keepChipRect(index.row()).contains(at))
                m_model->toggleKeep(index.row());
            else if (chevronRect(index.row()).contains(at))
                m_model->toggleExpanded(index.row());
        }
        // Releases are consumed even when they hit no control, so the list view does not act on
        // them itself.
        return true;
    }
    if (watched == m_view && event->type() == QEvent::KeyPress) {
        // Space keeps or drops the current row, Enter opens its details.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Without a current row this is -1, and the key goes on to the view's normal handling.
        const int row = m_view->currentIndex().row();
        if (row >= 0 && key->key() == Qt::Key_Space) {
            m_model->toggleKeep(row);
            return true;
        }
        if (row >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            m_model->toggleExpanded(row);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void BatchProposalTable::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitHeight();
}

// Adds up the row heights, so rows of 48, 66 and 48 give a list of 162. The sum depends on the
// width and the flags but not on the current height, so a resize caused by setFixedHeight()
// arrives at the same value and settles. Without rows the height is 1.
void BatchProposalTable::fitHeight()
{
    // The table shows every row: it sits in the chat's own scroll.
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, m_view->viewport()->width() > 0 ? m_view->viewport()->width() : width(), 0);
    int height = 0;
    for (int i = 0; i < m_model->rowCount(); ++i)
        height += m_view->itemDelegate()->sizeHint(option, m_model->index(i)).height();
    m_view->setFixedHeight(qMax(height, 1));
    // A flag can change while the total height stays the same, and then no resize would trigger a
    // new layout or repaint.
    m_view->doItemsLayout();
    m_view->viewport()->update();
}

BatchProposalApproval::BatchProposalApproval(
    const QString &title, QList<BatchProposalRow> rows, std::vector<OrderedJson> entries, QWidget *parent)
    : QWidget(parent)
    , m_table(new BatchProposalTable(title, std::move(rows), this))
    , m_entries(std::move(entries))
{
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_table);
}

// With three entries and the second row dropped, the confirm event carries the three entries and
// the index list 1. Entries are not filtered, because the indices count positions in the full
// list. A table without rows counts as fully dropped and therefore gives the cancel event.
std::shared_ptr<const ChatResumeEvent> BatchProposalApproval::approveEvent(const QString &proposalId) const
{
    if (m_table->allDropped())
        return std::make_shared<CancelProposalEventV1>(proposalId);
    QList<qint64> dropped;
    for (const int index : m_table->droppedIndices())
        dropped << index;
    return std::make_shared<ConfirmProposalEventV1>(proposalId, m_entries, dropped);
}
