/*
 * Loads pages through coroutines and shows a skeleton, the list, an empty view or an error view,
 * picked by showState() from m_state. The first show or a refresh() runs loadInitialPage();
 * scrolling goes through onScroll() to loadNextPage(), which appends. The list's row count follows
 * m_items, plus one loading row while a next page is on its way. After each wait a load checks
 * that the widget still exists and that m_generation is unchanged before it touches any member.
 */
#include "theme/ui/pagination/paginated_list_view.h"

#include "theme/responsive_utils.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/lazy_widget_list.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QDebug>
#include <QKeyEvent>
#include <QPointer>
#include <QScrollBar>
#include <QStackedLayout>
#include <QWheelEvent>
#include <algorithm>

namespace {

constexpr int kDesktopGutter = 192;
constexpr int kMaxColumn = 1280;

// The placeholder rows: a fixed short column that does not scroll, each
// row centred to the list's column.
class SkeletonRows : public QWidget
{
public:
    SkeletonRows(const std::function<QWidget *()> &build, int count, QMargins padding, QWidget *parent)
        : QWidget(parent)
        , m_padding(padding)
    {
        setObjectName(QStringLiteral("paginatedSkeleton"));
        // Without a builder the loop never runs and the placeholder stays blank.
        for (int i = 0; build && i < count; ++i) {
            QWidget *row = build();
            row->setParent(this);
            m_rows.append(row);
        }
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // The column is worked out from the full width, then kept within the padding. Expanded,
        // 1400 wide with 16 on each side: 1368 is available, the column is 1208, and left is 16 +
        // 160 / 2 = 96.
        const int available = std::max(0, width() - m_padding.left() - m_padding.right());
        const int w = std::min(available,
            PaginatedListViewBase::contentWidth(
                available + m_padding.left() + m_padding.right(), ResponsiveUtils::isExpanded(this)));
        const int left = m_padding.left() + (available - w) / 2;
        int y = m_padding.top();
        for (QWidget *row : m_rows) {
            const int h = row->hasHeightForWidth() ? row->heightForWidth(w) : row->sizeHint().height();
            row->setGeometry(left, y, w, h);
            y += h;
        }
    }

private:
    QList<QWidget *> m_rows;
    QMargins m_padding;
};

// Rethrows the stored error to reach its type; anything not derived from std::exception gets
// default details. The pointer must not be null, which showState() checks before it calls
// showError().
FailureDetails detailsOf(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return FailureDetails::of(e);
    } catch (...) {
        return {};
    }
}

} // namespace

// Expanded, 1000 gives 808 and 1600 gives 1280, while 150 stays 150 because the gutter would leave
// nothing. Negative widths count as 0.
int PaginatedListViewBase::contentWidth(int available, bool expanded)
{
    available = std::max(0, available);
    if (expanded && available - kDesktopGutter > 0)
        return std::min(available - kDesktopGutter, kMaxColumn);
    return available;
}

PaginatedListViewBase::PaginatedListViewBase(PaginatedListOptions options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("paginatedListView"));
    setFocusPolicy(Qt::StrongFocus);
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);

    m_list = new LazyWidgetList(this);
    m_list->setBuilder([this](QWidget *rowParent, int index) -> QWidget * {
        // The one index past the items is the extra row that loadNextPage() adds while it waits.
        if (index < m_items.size())
            return m_options.itemBuilder(rowParent, m_items.at(index), index);
        return new PaginationLoadingIndicator(rowParent);
    });
    m_list->setColumnWidth([this](int width) { return contentWidth(width, ResponsiveUtils::isExpanded(this)); });
    connect(m_list, &LazyWidgetList::scrolled, this, &PaginatedListViewBase::onScroll);
    // A list that fits its view never moves; a wheel or drag on it counts
    // as moving, or a short first page would hide the rest for good.
    connect(m_list, &LazyWidgetList::scrollAttempted, this, [this] { onScroll(0, 0); });
    m_list->viewport()->installEventFilter(this);
    m_stack->addWidget(m_list);
    applyPadding();

    m_skeleton = new SkeletonRows(m_options.skeletonBuilder, m_options.skeletonCount, m_options.padding, this);
    m_stack->addWidget(m_skeleton);
    // A plain widget stands in when no empty view was given, so showState() has one to switch to.
    m_empty = m_options.emptyWidget ? m_options.emptyWidget : new QWidget;
    m_stack->addWidget(m_empty);
    showState();
}

PaginatedListViewBase::~PaginatedListViewBase() = default;

QWidget *PaginatedListViewBase::currentView() const
{
    return m_stack->currentWidget();
}

void PaginatedListViewBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_started)
        return;
    // Set once, so hiding and showing the list again keeps its rows and scroll position instead of
    // loading anew.
    m_started = true;
    detachTask(loadInitialPage(), this, "paged list: first page");
}

void PaginatedListViewBase::refresh()
{
    // Also marks the list as started, so a refresh before the first show is not followed by a
    // second load from showEvent().
    m_started = true;
    detachTask(loadInitialPage(), this, "paged list: reload");
}

void PaginatedListViewBase::setBottomClearance(int clearance)
{
    m_clearance = std::max(0, clearance);
    applyPadding();
}

void PaginatedListViewBase::applyPadding()
{
    // Starts from the original padding each time, so a new clearance replaces the previous one
    // rather than adding to it.
    QMargins padding = m_options.padding;
    if (m_clearance > 0)
        padding.setBottom(padding.bottom() + m_clearance);
    m_list->setPadding(padding);
}

void PaginatedListViewBase::reportItems()
{
    if (m_options.onItemsChanged)
        m_options.onItemsChanged(m_items);
}

QCoro::Task<void> PaginatedListViewBase::loadInitialPage()
{
    // A refresh while page 1 is already loading does nothing; the running load carries on.
    if (m_state == PaginationState::Loading)
        co_return;
    m_state = PaginationState::Loading;
    m_error = nullptr;
    const int generation = ++m_generation;
    // A next page still on its way belongs to the old list.
    m_loadingMore = false;
    showState();
    // The widget may be destroyed during the wait. The pointer and the copy of the fetch function
    // live in the coroutine's frame, so both stay usable after that.
    QPointer<PaginatedListViewBase> self(this);
    const auto fetch = m_options.fetchPage;
    const PaginationParams params { 1, m_options.pageSize };
    try {
        PaginatedResponse<std::any> page = co_await fetch(params);
        if (!self || generation != self->m_generation)
            co_return;
        qInfo().noquote() << QStringLiteral("[PaginatedListView] Loaded page 1: %1 items").arg(page.items.size());
        qInfo().noquote() << QStringLiteral("[PaginatedListView] hasNext: %1, total: %2")
                                 .arg(page.pagination.hasNext ? QStringLiteral("true") : QStringLiteral("false"))
                                 .arg(page.pagination.total);
        // The items must be in place before the list is reset, because the row builder reads
        // m_items.
        m_items = std::move(page.items);
        m_pagination = page.pagination;
        m_state = PaginationState::Loaded;
        m_reachedEnd = !page.pagination.hasNext;
        m_list->reset(int(m_items.size()));
        showState();
        reportItems();
    } catch (...) {
        if (!self || generation != self->m_generation)
            co_return;
        // Items from an earlier load stay in m_items behind the error view, and the Error state
        // keeps loadNextPage() from running.
        m_error = std::current_exception();
        m_state = PaginationState::Error;
        showState();
    }
}

QCoro::Task<void> PaginatedListViewBase::loadNextPage()
{
    // The state check also blocks next pages during a reload, when m_pagination still describes
    // the old list.
    if (m_loadingMore || m_reachedEnd || !m_pagination || m_state != PaginationState::Loaded)
        co_return;
    m_loadingMore = true;
    const int generation = m_generation;
    const int loaded = int(m_items.size());
    // Makes room for the loading row: with 20 items the count becomes 21, and index 20 builds the
    // indicator.
    m_list->setCount(loaded + 1);
    QPointer<PaginatedListViewBase> self(this);
    const auto fetch = m_options.fetchPage;
    // The service's own limit; a page without one keeps ours.
    const qint64 limit = m_pagination->limit > 0 ? m_pagination->limit : m_options.pageSize;
    // The next number follows the page the service last reported, not a counter kept here.
    const PaginationParams params { m_pagination->page + 1, limit };
    try {
        PaginatedResponse<std::any> page = co_await fetch(params);
        if (!self || generation != self->m_generation)
            co_return;
        // The loading row goes first, so the new rows start at its index. With 20 items and 20
        // more, the count runs 21, 20, 40, and m_items grows before append() so the builder finds
        // the new entries.
        m_list->setCount(loaded);
        m_items.append(page.items);
        m_pagination = page.pagination;
        m_loadingMore = false;
        m_reachedEnd = !page.pagination.hasNext;
        m_list->append(int(page.items.size()));
        reportItems();
    } catch (...) {
        // A stale failure must leave m_loadingMore and the row count alone, since they now belong
        // to the reloaded list.
        if (!self || generation != self->m_generation)
            co_return;
        // Quietly: the next scroll past the threshold asks again.
        m_loadingMore = false;
        m_list->setCount(loaded);
    }
}

void PaginatedListViewBase::onScroll(int value, int maximum)
{
    if (m_loadingMore || m_reachedEnd)
        return;
    // With a maximum of 1000 and a threshold of 0.8 this asks from 800 on. A maximum of 0 passes
    // at value 0, which is what the scrollAttempted handler relies on.
    if (value >= maximum * m_options.loadMoreThreshold)
        detachTask(loadNextPage(), this, "paged list: next page");
}

void PaginatedListViewBase::showState()
{
    switch (m_state) {
    case PaginationState::Loading:
        m_stack->setCurrentWidget(m_skeleton);
        return;
    case PaginationState::Error:
        if (m_error) {
            showError();
            return;
        }
        break;
    case PaginationState::Loaded:
        if (m_items.isEmpty()) {
            m_stack->setCurrentWidget(m_empty);
            return;
        }
        break;
    case PaginationState::Initial:
        break;
    }
    // Reached before the first load, with items loaded, or in an Error state that holds no
    // exception.
    m_stack->setCurrentWidget(m_list);
}

void PaginatedListViewBase::showError()
{
    if (m_errorView) {
        m_stack->removeWidget(m_errorView);
        // Deletion is deferred because a retry whose fetch fails at once can get here while the
        // old view's button is still handling its click.
        m_errorView->deleteLater();
    }
    const auto retry = [self = QPointer<PaginatedListViewBase>(this)] {
        if (self)
            self->refresh();
    };
    if (m_options.errorBuilder)
        m_errorView = m_options.errorBuilder(m_error, retry);
    else
        m_errorView = new FriendlyErrorView(detailsOf(m_error), std::nullopt, retry);
    m_stack->addWidget(m_errorView);
    m_stack->setCurrentWidget(m_errorView);
}

void PaginatedListViewBase::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 || (event->key() == Qt::Key_R && event->modifiers() & Qt::ControlModifier)) {
        event->accept();
        refresh();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool PaginatedListViewBase::eventFilter(QObject *watched, QEvent *event)
{
    // Pull to refresh: wheeling up past the top of the list.
    if (watched == m_list->viewport() && event->type() == QEvent::Wheel) {
        if (m_pull.add(*static_cast<QWheelEvent *>(event), m_list->verticalScrollBar()->value() == 0))
            refresh();
    }
    // The wheel event is passed on even when it triggered a reload.
    return QWidget::eventFilter(watched, event);
}
