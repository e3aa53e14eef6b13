#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "models/pagination/pagination_state.h"
#include "theme/ui/pull_to_refresh.h"

#include <QCoroTask>
#include <QMargins>
#include <QWidget>
#include <any>
#include <exception>
#include <functional>
#include <optional>

class LazyWidgetList;
class QStackedLayout;

// The parameters of a paged list over items of type T: the list itself
// holds type-erased ones, and its typed face fills them from typed ones.
template<typename T> struct PaginatedListOptionsOf
{
    std::function<QCoro::Task<PaginatedResponse<T>>(PaginationParams)> fetchPage;
    std::function<QWidget *(QWidget *parent, const T &item, int index)> itemBuilder;
    // Shown when page 1 has no items; the list takes ownership.
    QWidget *emptyWidget = nullptr;
    // Absent: the kit's FriendlyErrorView with a retry.
    std::function<QWidget *(std::exception_ptr error, std::function<void()> retry)> errorBuilder;
    std::function<QWidget *()> skeletonBuilder;
    int skeletonCount = 5;
    QMargins padding;
    // The share of the scroll range past which the next page loads.
    double loadMoreThreshold = 0.8;
    int pageSize = 20;
    std::function<void(const QList<T> &)> onItemsChanged;
};
using PaginatedListOptions = PaginatedListOptionsOf<std::any>;

// An endless list that loads page 1 when first shown and the next page when
// the user scrolls far enough. Placeholder rows while page 1 loads, an error
// view with a retry when it fails, the empty view when it has no items, else
// the rows, built only as they come into view. Pull down (a wheel past the
// top, F5 or Ctrl+R) reloads from page 1; answers to any earlier load are
// then dropped, so a late next page never lands on the fresh first one.
class PaginatedListViewBase : public QWidget
{
    Q_OBJECT
public:
    explicit PaginatedListViewBase(PaginatedListOptions options, QWidget *parent = nullptr);
    ~PaginatedListViewBase() override;

    // The rows' column: on expanded layouts the width less 192, at most
    // 1280, when that is positive; otherwise the full width.
    static int contentWidth(int available, bool expanded);

    PaginationState state() const { return m_state; }
    const QList<std::any> &erasedItems() const { return m_items; }
    std::optional<PaginationMeta> pagination() const { return m_pagination; }
    bool isLoadingMore() const { return m_loadingMore; }
    bool hasReachedEnd() const { return m_reachedEnd; }
    LazyWidgetList *list() const { return m_list; }
    // The view shown now: skeleton, error, empty or the list.
    QWidget *currentView() const;
    QWidget *emptyWidget() const { return m_empty; }

    // Reloads from page 1 (pull to refresh, retry, a changed query).
    void refresh();
    // Room kept free under the last row (the floating composer).
    void setBottomClearance(int clearance);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<void> loadInitialPage();
    QCoro::Task<void> loadNextPage();
    void onScroll(int value, int maximum);
    void showState();
    void showError();
    void applyPadding();
    void reportItems();

    PaginatedListOptions m_options;
    PaginationState m_state = PaginationState::Initial;
    QList<std::any> m_items;
    std::optional<PaginationMeta> m_pagination;
    std::exception_ptr m_error;
    bool m_loadingMore = false;
    bool m_reachedEnd = false;
    bool m_started = false;
    // Raised by every first-page load; answers from an older one are dropped.
    int m_generation = 0;
    int m_clearance = 0;
    WheelPull m_pull;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_skeleton = nullptr;
    QWidget *m_errorView = nullptr;
    QWidget *m_empty = nullptr;
    LazyWidgetList *m_list = nullptr;
};

// The typed face of the list: T is whatever the page's service returns.
template<typename T> class PaginatedListView : public PaginatedListViewBase
{
public:
    using Options = PaginatedListOptionsOf<T>;

    explicit PaginatedListView(Options options, QWidget *parent = nullptr)
        : PaginatedListViewBase(erase(std::move(options)), parent)
    { }

    QList<T> items() const { return unwrap(erasedItems()); }

private:
    static QList<T> unwrap(const QList<std::any> &erased)
    {
        QList<T> out;
        out.reserve(erased.size());
        for (const std::any &item : erased)
            out.append(std::any_cast<const T &>(item));
        return out;
    }

    static QCoro::Task<PaginatedResponse<std::any>> fetchErased(
        std::function<QCoro::Task<PaginatedResponse<T>>(PaginationParams)> fetch, PaginationParams params)
    {
        PaginatedResponse<T> page = co_await fetch(params);
        PaginatedResponse<std::any> erased;
        erased.items.reserve(page.items.size());
        for (T &item : page.items)
            erased.items.append(std::any(std::move(item)));
        erased.pagination = page.pagination;
        erased.metadata = page.metadata;
        co_return erased;
    }

    static PaginatedListOptions erase(Options typed)
    {
        PaginatedListOptions options;
        options.fetchPage
            = [fetch = std::move(typed.fetchPage)](PaginationParams params) { return fetchErased(fetch, params); };
        options.itemBuilder = [build = std::move(typed.itemBuilder)](QWidget *parent, const std::any &item, int index) {
            return build(parent, std::any_cast<const T &>(item), index);
        };
        options.emptyWidget = typed.emptyWidget;
        options.errorBuilder = std::move(typed.errorBuilder);
        options.skeletonBuilder = std::move(typed.skeletonBuilder);
        options.skeletonCount = typed.skeletonCount;
        options.padding = typed.padding;
        options.loadMoreThreshold = typed.loadMoreThreshold;
        options.pageSize = typed.pageSize;
        if (typed.onItemsChanged)
            options.onItemsChanged
                = [changed = std::move(typed.onItemsChanged)](const QList<std::any> &items) { changed(unwrap(items)); };
        return options;
    }
};
