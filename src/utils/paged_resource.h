#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"
#include "utils/resource.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <functional>

// The list side of a paged resource: the rows loaded so far, whether the
// server has more, and the next page's own loading and failure (the rows
// shown stay when only a further page fails).
class PagedResourceBase : public ResourceBase
{
    Q_OBJECT

public:
    using ResourceBase::ResourceBase;

    bool hasMore() const { return m_hasMore; }
    bool isLoadingMore() const { return m_loadingMore; }
    const std::optional<ResourceError> &moreError() const { return m_moreError; }
    qint64 pagesLoaded() const { return m_pagesLoaded; }

    // Numbered pages: each load asks for one page, whose rows replace the
    // ones shown, in place of further pages appended as the user scrolls.
    void setNumbered(bool numbered) { m_numbered = numbered; }
    bool isNumbered() const { return m_numbered; }
    // The page a numbered list asks for (1 until another is chosen).
    qint64 requestedPage() const { return m_requestedPage; }
    // The server's page count from the last page that arrived; kept when a
    // page fails, so the user can still pick another one.
    qint64 totalPages() const { return m_totalPages; }
    // Asks for that page of a numbered list (page 1 at least); only the
    // newest page asked for applies.
    void loadPage(qint64 page);

    // Asks for the next page when the list is shown, has more and no
    // further page is on its way; a new load drops its answer.
    void loadMore();

signals:
    // The rows start over (a load or a reload's first page).
    void rowsReset();
    void rowsAppended(int first, int count);
    void rowChanged(int row);

protected:
    virtual void startPage(quint64 sequence, qint64 page) = 0;
    virtual int rowCount() const = 0;
    void startLoad(quint64 sequence) override;
    // A page of the current sequence arrived; the typed resource has
    // already stored its rows.
    void pageArrived(quint64 sequence, qint64 page, int first, int count, bool serverHasMore, bool valueChanged);
    void pageFailed(quint64 sequence, qint64 page, const std::exception_ptr &error);
    bool wantsPoll() const override { return true; }
    // A numbered page arrived empty past the server's last page (rows were
    // removed meanwhile): asks for the last page instead, in the same load.
    bool movedToLastPage(quint64 sequence, qint64 page, qint64 totalPages, bool empty);
    void setTotalPages(qint64 totalPages) { m_totalPages = totalPages; }

private:
    bool m_numbered = false;
    qint64 m_requestedPage = 1;
    qint64 m_totalPages = 0;
    bool m_hasMore = false;
    bool m_loadingMore = false;
    std::optional<ResourceError> m_moreError;
    qint64 m_pagesLoaded = 0;
};

// A list loaded a page at a time (page 1 on load and reload, then each
// further page on loadMore), with the same numbering as Resource: only the
// newest load's pages apply.
template<typename T> class PagedResource : public PagedResourceBase
{
public:
    using Loader = std::function<QCoro::Task<PaginatedResponse<T>>(PaginationParams)>;

    struct TypedOptions
    {
        Options base;
        qint64 pageSize = 20;
    };

    explicit PagedResource(Loader loader, TypedOptions options = {}, QObject *parent = nullptr)
        : PagedResourceBase(options.base, parent)
        , m_loader(std::move(loader))
        , m_pageSize(options.pageSize)
    { }

    const QList<T> &items() const { return m_items; }
    qint64 pageSize() const { return m_pageSize; }

    // Replaces one shown row (an edit answered with the new record).
    void replaceItem(int row, T item)
    {
        if (row < 0 || row >= m_items.size())
            return;
        m_items[row] = std::move(item);
        emit rowChanged(row);
    }

protected:
    void startPage(quint64 sequence, qint64 page) override
    {
        QPointer<PagedResource> self(this);
        // Page 1 asks for our size; a further page for the size the server
        // said it pages by (a service that caps what it was asked for).
        const qint64 limit = page > 1 && m_reportedLimit > 0 && !isNumbered() ? m_reportedLimit : m_pageSize;
        detachTask(run(m_loader, PaginationParams { page, limit }, self, sequence), this, "loading a page of a list");
    }
    int rowCount() const override { return int(m_items.size()); }
    // Puts rows in place of the loaded ones (what a held list's owner
    // shows); true when they differ.
    bool replaceItems(QList<T> items)
    {
        if constexpr (resource_detail::HasEquality<T>::value)
            if (m_items == items)
                return false;
        m_items = std::move(items);
        emit rowsReset();
        return true;
    }
    void dropValue() override
    {
        const bool had = !m_items.isEmpty();
        m_items.clear();
        if (had)
            emit rowsReset();
    }

private:
    static QCoro::Task<void> run(Loader loader, PaginationParams params, QPointer<PagedResource> self, quint64 sequence)
    {
        std::exception_ptr failure;
        std::optional<PaginatedResponse<T>> answer;
        try {
            answer = co_await loader(params);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || !self->isCurrent(sequence))
            co_return;
        if (failure) {
            self->pageFailed(sequence, params.page, failure);
            co_return;
        }
        const bool serverHasMore = answer->pagination.hasNext && !answer->items.isEmpty();
        self->m_reportedLimit = answer->pagination.limit;
        if (self->isNumbered()) {
            if (self->movedToLastPage(sequence, params.page, answer->pagination.totalPages, answer->items.isEmpty()))
                co_return;
            self->setTotalPages(answer->pagination.totalPages);
        }
        if (params.page <= 1 || self->isNumbered()) {
            bool same = false;
            if constexpr (resource_detail::HasEquality<T>::value)
                same = self->m_items == answer->items;
            if (!same) {
                self->m_items = std::move(answer->items);
                emit self->rowsReset();
            }
            self->pageArrived(sequence, params.page, 0, same ? 0 : int(self->m_items.size()), serverHasMore, !same);
            co_return;
        }
        const int first = int(self->m_items.size());
        self->m_items.append(std::move(answer->items));
        self->pageArrived(sequence, params.page, first, int(self->m_items.size()) - first, serverHasMore, true);
    }

    Loader m_loader;
    qint64 m_pageSize;
    qint64 m_reportedLimit = 0;
    QList<T> m_items;
};

// A list that a model outside the page loads and holds (an inbox merging
// several sources as each answers): its owner shows here what the model has
// (the placeholder, the rows, or the failure in the model's words), and
// every load the page asks for (the first, Retry, a pull) goes to `start`,
// told whether it is the first. A list page draws it as its own rows.
template<typename T> class HeldList : public PagedResource<T>
{
public:
    using Start = std::function<void(bool first)>;

    explicit HeldList(Start start, QObject *parent = nullptr)
        : PagedResource<T>({}, {}, parent)
        , m_start(std::move(start))
    { }

    // The model loads with nothing to show yet.
    void showLoading()
    {
        if (this->state() == ResourceState::Loading)
            return;
        m_quiet = true;
        this->load();
        m_quiet = false;
    }
    void showRows(QList<T> rows)
    {
        const bool changed = this->replaceItems(std::move(rows));
        this->settle(this->items().isEmpty(), changed);
    }
    // The failure in the model's own words (the card's only words), with Retry.
    void showFailure(const QString &words)
    {
        this->dropValue();
        this->settleFailed({ ResourceErrorKind::Other, std::nullopt, words, QString(), FriendlyErrorCta::Retry });
    }

protected:
    void startPage(quint64 /*sequence*/, qint64 page) override
    {
        if (m_quiet || page > 1)
            return;
        const bool first = !m_started;
        m_started = true;
        m_start(first);
    }

private:
    Start m_start;
    bool m_quiet = false;
    bool m_started = false;
};

namespace listreply {
// The page inside a list reply: the body must be an object whose "status", when
// given, is "success", holding (in its "data" object or itself) a list under
// "items". Anything else throws (a refusal with the server's words, when it gave
// some), so a reply that is no list is a failure to show with Retry, never an
// empty list.
QJsonObject pageOf(const QJsonValue &body);
// The line for one item left out of a list: its place and what was wrong.
void logSkipped(const QString &list, qsizetype index, const QString &fault);
} // namespace listreply

// A list reply's page read item by item: an item that is no object, or that
// `readItem` refuses (a JsonShapeError naming the key), is left out with a
// line, so one malformed record does not hide the others.
template<typename T>
PaginatedResponse<T> readListReply(
    const QJsonValue &body, const std::function<T(const QJsonObject &)> &readItem, const QString &list)
{
    const QJsonObject page = listreply::pageOf(body);
    const QJsonArray items = page.value(QStringLiteral("items")).toArray();
    PaginatedResponse<T> read;
    for (qsizetype index = 0; index < items.size(); ++index) {
        const QJsonValue item = items.at(index);
        if (!item.isObject()) {
            listreply::logSkipped(list, index, QStringLiteral("the item is not an object"));
            continue;
        }
        try {
            read.items.append(readItem(item.toObject()));
        } catch (const JsonShapeError &fault) {
            listreply::logSkipped(list, index, fault.message());
        }
    }
    if (const auto meta = json::optObject(page, QStringLiteral("pagination")))
        read.pagination = PaginationMeta::fromJson(*meta);
    else
        read.pagination = PaginationMeta { 1, 20, read.items.size(), 1, false, false };
    read.metadata = json::optObject(page, QStringLiteral("metadata"));
    return read;
}
