#include "pages/office/task_list_view.h"

#include "theme/app_theme.h"
#include "utils/task_visuals.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace {

constexpr int kWideFrom = 720;

taskcard::Row cardRow(const TaskRow &row, bool hovered)
{
    return { &row.task(), row.depth, row.expandable, row.expanded, row.updating, hovered };
}

} // namespace

TaskRowDelegate::TaskRowDelegate(const TaskListModel *model, std::function<taskcard::Look(int width)> look,
    std::function<int()> width, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_look(std::move(look))
    , m_width(std::move(width))
{ }

void TaskRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TaskRow *row = m_model->row(index.row());
    if (!row)
        return;
    switch (row->kind) {
    case TaskRow::Kind::header:
        taskcard::paintHeader(painter, option.rect, row->label, row->count, row->tone, row->foldable, row->open);
        return;
    case TaskRow::Kind::loading:
        taskcard::paintLoading(painter, option.rect, row->depth);
        return;
    case TaskRow::Kind::task:
        taskcard::paint(
            painter, option.rect, cardRow(*row, option.state & QStyle::State_MouseOver), m_look(option.rect.width()));
        return;
    }
}

QSize TaskRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const TaskRow *row = m_model->row(index.row());
    if (!row)
        return {};
    const int width = m_width ? m_width() : option.rect.width();
    switch (row->kind) {
    case TaskRow::Kind::header:
        return { width, taskcard::headerHeight() };
    case TaskRow::Kind::loading:
        return { width, taskcard::loadingHeight() };
    case TaskRow::Kind::task: {
        const taskcard::Look look = m_look(width);
        const qint64 day = look.today.toJulianDay();
        if (row->measuredWidth != width || row->measuredDay != day) {
            ++m_measured;
            row->measuredHeight = taskcard::height(cardRow(*row, false), look);
            row->measuredWidth = width;
            row->measuredDay = day;
        }
        return { width, row->measuredHeight };
    }
    }
    return {};
}

TaskListView::TaskListView(bool board, QWidget *parent)
    : QListView(parent)
    , m_model(new TaskListModel(this))
    , m_board(board)
{
    setModel(m_model);
    m_delegate = new TaskRowDelegate(
        m_model, [this](int width) { return look(width); }, [this] { return rowWidth(); }, this);
    setItemDelegate(m_delegate);
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    verticalScrollBar()->setSingleStep(24);
}

taskcard::Look TaskListView::look(int width) const
{
    taskcard::Look look;
    look.board = m_board;
    look.wide = width >= kWideFrom;
    look.width = width;
    // Asked for every row the view lays out: the clock is read at most
    // once a second, not ten thousand times a layout.
    if (!m_nowAge.isValid() || m_nowAge.elapsed() > 1000) {
        m_now = m_clock ? m_clock() : QDateTime::currentDateTime();
        m_today = m_now.toLocalTime().date();
        // Held as the same instant in UTC: the due dates it is compared
        // with are UTC, and a comparison with a local time looks the zone
        // up again (a file status read) for every row.
        m_startOfToday = taskrules::startOfLocalDay(m_today).toUTC();
        m_nowAge.start();
    }
    look.now = m_now;
    look.today = m_today;
    look.startOfToday = m_startOfToday;
    look.members = m_members;
    return look;
}

int TaskListView::rowWidth() const
{
    const int width = viewport()->width();
    // Rows that cannot all fit will bring the scroll bar in, which takes its
    // width from the viewport. Measured at that width from the start, a long
    // list's rows are measured once, not once more as the bar shows.
    if (verticalScrollBarPolicy() != Qt::ScrollBarAsNeeded || verticalScrollBar()->isVisibleTo(this))
        return width;
    if (qint64(m_model->rowCount()) * taskcard::shortestRowHeight() <= viewport()->height())
        return width;
    if (m_barExtent < 0) {
        // Asked of the style once, not for every row a layout measures.
        const QScrollBar *bar = verticalScrollBar();
        m_barExtent = style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, bar) ? 0 : bar->sizeHint().width();
    }
    return std::max(1, width - m_barExtent);
}

int TaskListView::rowsMeasured() const
{
    return m_delegate->rowsMeasured();
}

QRect TaskListView::rectOf(const QString &key) const
{
    const int row = m_model->indexOf(key);
    return row < 0 ? QRect() : visualRect(m_model->index(row));
}

void TaskListView::tapAt(QPoint pos)
{
    const QModelIndex index = indexAt(pos);
    const TaskRow *row = m_model->row(index.row());
    if (!row)
        return;
    if (row->kind == TaskRow::Kind::header) {
        if (row->foldable)
            Q_EMIT headerTapped(row->status);
        return;
    }
    if (row->kind != TaskRow::Kind::task)
        return;
    const QRect rect = visualRect(index);
    const taskcard::Hit hit = taskcard::hit(rect, cardRow(*row, false), look(rect.width()), pos);
    if (hit != taskcard::Hit::none)
        Q_EMIT taskTapped(row->task().id, hit, viewport()->mapToGlobal(pos));
}

void TaskListView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        tapAt(event->position().toPoint());
    QListView::mouseReleaseEvent(event);
}

void TaskListView::doItemsLayout()
{
    m_laidWidth = rowWidth();
    QListView::doItemsLayout();
}

void TaskListView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::StyleChange)
        m_barExtent = -1;
    QListView::changeEvent(event);
}

bool TaskListView::viewportEvent(QEvent *event)
{
    // Card heights follow the width (tags move beside the meta line), so a
    // viewport of a new width, the list's own or the scroll bar's coming or
    // going, lays the rows out again; a new height moves no row. Asked for
    // at once: the rows a list shows first (its tasks, just answered) wait
    // for no delay.
    if (event->type() == QEvent::Resize && rowWidth() != m_laidWidth)
        scheduleDelayedItemsLayout();
    return QListView::viewportEvent(event);
}
