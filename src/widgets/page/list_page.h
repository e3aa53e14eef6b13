#pragma once

#include "services/navigator.h"
#include "theme/ui/keyed_column.h"
#include "theme/ui/page_frame.h"
#include "utils/kit_timer.h"
#include "utils/paged_resource.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QIcon>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class PageFrame;
class PageSearchField;
class QuestionPill;
class PaginationFooter;
class ElegantSegmentedControlBase;

// What a list asks the server for beyond the page: the applied search
// (trimmed unless the list takes it as typed) and the picked filter chips'
// ids. `filters` holds every picked id in the order they were picked;
// `filter` the one pick of single-pick chips (with several, the first
// picked).
struct ListQuery
{
    QString search;
    QString filter;
    QStringList filters;

    bool operator==(const ListQuery &) const = default;
};

struct ListFilter
{
    QString id;
    QString label;
};

// A bulk action on the selected rows, asked first through the confirm dialog.
struct ListBulkAction
{
    QString label;
    // Shown in the top bar in place of the label (which becomes its tip).
    QIcon icon;
    QString confirmTitle;
    std::function<QString(int count)> confirmBody;
    QString confirmLabel;
    // Sends it for the selected ids in the order they were picked; answers
    // the success toast's title, or throws.
    std::function<QCoro::Task<QString>(QStringList ids)> run;
    QString failureTitle;
};

struct ListRowState
{
    bool selecting = false;
    bool selected = false;
    // The row's place among the rows shown: every second one (from the
    // second) is shaded, and the last has no rule under it.
    bool striped = false;
    bool last = false;
};

// One column of a table list: its title and its share of the width. A
// column marked wideOnly is left out of a row narrower than kWideRow, so
// the name and the first cell stay readable.
struct ListColumn
{
    QString title;
    int stretch = 1;
    bool wideOnly = false;
};

// A list drawn as a table: a header row of column titles above the rows,
// which line up under it when built with line().
struct ListTable
{
    QList<ListColumn> columns;
    // An untitled column of this width at the end (zero: none).
    int trailingWidth = 0;

    static constexpr int kWideRow = 720;

    // The titles in their columns.
    QWidget *header() const;
    // A row's cells, one per column in order, and the trailing cell.
    QWidget *line(const QList<QWidget *> &cells, QWidget *trailing = nullptr) const;
};

// The list page's frame, search, filter chips and selection; the rows come
// from the typed ListPage below.
class ListPageBase : public QWidget
{
    Q_OBJECT

public:
    struct Spec
    {
        QString title;
        // What the failure's title names ("I had trouble loading <subject>").
        std::optional<QString> subject;
        // Empty: no search field.
        QString searchHint;
        std::chrono::milliseconds debounce { 300 };
        // The search applied as typed, blanks kept, in place of trimmed.
        bool searchAsTyped = false;
        QList<ListFilter> filters;
        // Chips that each toggle on their own (none picked: no filter), in
        // place of the one pick (the first chip to start with).
        bool multiPick = false;
        // False: the chips are not drawn; the page offers the filters through
        // its own control (a pill's menu) and picks them with toggleFilter.
        bool filterChips = true;
        QList<QAction *> actions;
        // Above the search field (an introduction card).
        QWidget *intro = nullptr;
        // A dismissible introduction above the page that does not scroll.
        QWidget *introCard = nullptr;
        // Above the search and the rows, staying while they scroll (a tab
        // bar, the page's own controls).
        QWidget *fixedIntro = nullptr;
        // On the search field's row, at its right (a page's own filter buttons).
        QWidget *searchTrailing = nullptr;
        // The card for no rows; told the query, so "nothing matches" can differ.
        std::function<QWidget *(const ListQuery &)> empty;
        // What that card is drawn from beyond the query, when the page's own
        // state can change it (a changed print builds it again).
        std::function<QByteArray()> emptyPrint;
        // The failure card in the page's own words (else the translated
        // ones), and for a list the service says is not there (404).
        PageFailureWords failure;
        std::optional<PageFailureWords> notFound;
        // The share of the scroll range past which the next page loads; or,
        // when set, the distance in pixels from the end within which it does.
        double loadMoreAt = 0.85;
        std::optional<int> loadMoreWithin;
        // Further pages only when the user scrolls near the end: a page that
        // fits the view, a redraw or a change of layout asks for nothing.
        bool loadMoreOnScrollOnly = false;
        std::optional<ListBulkAction> bulk;
        // The rows as a table: its header row first, every second row
        // shaded, a rule under every row but the last.
        std::optional<ListTable> table;
        // Row-shaped placeholders while the first page loads (zero: the
        // frame's plain bars); each built by skeletonRow, else a list row's.
        int skeletonRows = 0;
        std::function<QWidget *()> skeletonRow;
        // F5, Ctrl+R or a wheel pull past the top reloads page 1 while the
        // rows stay shown until it answers.
        bool pullToRefresh = false;
        // The pull shows the first page's placeholder until page 1 answers,
        // in place of keeping the rows; a list with no rows is not pulled.
        bool pullShowsPlaceholder = false;
        // Run beside the rows' own refresh on a pull (another list the same
        // pull reloads).
        std::function<void()> onRefresh;
        // The centred column's widest (the scaffold's default when unset).
        std::optional<double> maxWidth;
        // Around the search, the chips and the rows.
        QMargins padding;
        // Between the rows (the frame's own spacing when unset; none in a table).
        std::optional<int> rowSpacing;
        // Keeps room under the last row for the floating composer.
        bool composerRoom = false;
        // One page at a time with page numbers under the rows, in place of
        // further pages loaded as the user scrolls. The footer shows from two
        // pages on; a new search or filter starts again at page 1.
        bool numberedPages = false;
        // A further page that failed shows the failure card (in the page's
        // own words) in place of the rows, as a failed first page does; its
        // button loads page 1 again. Otherwise the rows stay with the
        // failure under them, asked again as the user scrolls on.
        bool failedPageReplacesRows = false;
    };

    ~ListPageBase() override;

    const ListQuery &query() const { return m_query; }
    const QString &title() const { return m_spec.title; }
    const std::optional<QString> &subject() const { return m_spec.subject; }
    PageFrame *frame() const { return m_frame; }
    PageSearchField *searchField() const { return m_search; }
    bool isSelecting() const { return m_selecting; }
    QStringList selectedIds() const { return m_selected; }
    bool isRunningBulk() const { return m_bulkRunning; }
    QList<QuestionPill *> filterPills() const { return m_pills; }

    // The top bar's actions outside selection mode.
    void setActions(QList<QAction *> actions);
    // Starts again at page 1 with the query as it is.
    void reload();
    // Numbered pages: asks for that page (the footer's choice).
    void showPage(qint64 page);
    // Asks for the page shown again (page 1 unless numbered); past the
    // server's last page it shows the last one.
    void reloadPage();
    // The page numbers under the rows (none unless numbered, or while the
    // server has one page or none).
    PaginationFooter *pageFooter() const { return m_footer; }
    // Asks for page 1 again while the rows shown stay until it answers; the
    // newest of several applies.
    void refreshRows();
    // Picks or unpicks a filter chip by id (multi-pick), or picks it (single).
    void toggleFilter(const QString &id);
    // Puts the text in the search field and applies it at once.
    void setSearch(const QString &text);
    // The page's own filter state changed: the loaded rows are filtered
    // again where the list filters them, else page 1 is asked again.
    void refilter();
    void enterSelection(const QString &id);
    void toggleSelected(const QString &id);
    void endSelection();
    // Picks every row shown, in place of the picks made so far.
    void selectAllShown();
    // Asks, then runs the bulk action on the selection; one at a time.
    QCoro::Task<void> runBulk();

protected:
    ListPageBase(const PageContext &context, Spec spec, QWidget *parent);
    // Called once by the typed page, with its resource.
    void attach(PagedResourceBase *resource);
    virtual QList<KeyedColumn::Entry> rowEntries() const = 0;
    virtual QStringList loadedIds() const = 0;
    virtual void openRow(const QString &id) = 0;
    // Whether the rows are filtered here by the query (the server ignores it).
    virtual bool filtersLocally() const { return false; }
    // Whether only the search is applied here to the loaded rows, while the
    // filter chips still go to the server.
    virtual bool searchesLocally() const { return false; }
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    // A row host: a tap opens or toggles, a long press starts selecting; in
    // a table it shades the row and rules it off as its state says.
    QWidget *hostRow(const QString &id, QWidget *row, ListRowState state) const;
    // Gives a row host made by hostRow another row: `fill` puts the item
    // into the row it holds; false when it cannot.
    bool refillRow(
        QWidget *host, const QString &id, ListRowState state, const std::function<bool(QWidget *row)> &fill) const;
    ListRowState rowState(const QString &id) const;
    bool isTable() const { return m_spec.table.has_value(); }

    const PageContext &m_context;

private:
    friend class ListRowHost;
    void searchEdited(const QString &text);
    void applySearch(const QString &text);
    // The composer's room follows the window's layout.
    void followComposer();
    QWidget *buildChips();
    QList<KeyedColumn::Entry> contentEntries() const;
    void itemsChanged();
    // Builds the page numbers again when the page or the page count changed.
    void followPages();
    void redraw();
    void back();

    Spec m_spec;
    PagedResourceBase *m_resource = nullptr;
    PageFrame *m_frame = nullptr;
    PageSearchField *m_search = nullptr;
    ElegantSegmentedControlBase *m_chips = nullptr;
    QList<QuestionPill *> m_pills;
    QWidget *m_footerHolder = nullptr;
    PaginationFooter *m_footer = nullptr;
    qint64 m_footerPage = 0;
    qint64 m_footerTotal = 0;
    int m_composerRoom = 0;
    QAction *m_bulkAction = nullptr;
    QAction *m_selectAllAction = nullptr;
    QAction *m_clearSelectionAction = nullptr;
    std::unique_ptr<KitTimer> m_debounce;
    ListQuery m_query;
    bool m_selecting = false;
    QStringList m_selected;
    bool m_bulkRunning = false;
};

// A list page over a paged resource: rows by key, a row opening its detail
// location, the query handed to every page's fetch.
template<typename T> class ListPage : public ListPageBase
{
public:
    struct Rows
    {
        std::function<QCoro::Task<PaginatedResponse<T>>(PaginationParams, ListQuery)> fetch;
        // Or the reply's body, read here item by item with `read`: a malformed
        // item is left out with a line, a body that is no list fails the load.
        std::function<QCoro::Task<QJsonValue>(PaginationParams, ListQuery)> fetchReply;
        std::function<T(const QJsonObject &)> read;
        qint64 pageSize = 20;
        std::function<QString(const T &)> id;
        // What the row is drawn from; a changed fingerprint builds it again.
        std::function<QByteArray(const T &)> fingerprint;
        std::function<QWidget *(const T &, ListRowState)> row;
        // Or puts an item into a row built before for another (or for the
        // same one drawn from other data): the rows a search or a reload
        // gives up are filled in place of building new ones. False builds
        // the row instead.
        std::function<bool(QWidget *row, const T &, ListRowState)> refill;
        // Where a tap on the row goes (none: nowhere).
        std::function<std::optional<QString>(const T &)> detailLocation;
        // Whether a loaded row is shown for the query, for lists the server
        // does not filter: a changed query then filters the loaded rows
        // instead of asking again.
        std::function<bool(const T &, const ListQuery &)> matches;
        // Or whether a loaded row holds the search (trimmed, never empty),
        // for lists the server filters but does not search: a changed
        // search filters the rows loaded so far and asks for nothing, and
        // only the user's own scroll loads a further page meanwhile.
        std::function<bool(const T &, const QString &)> searches;
        // Rows under headings: each row's heading; the rows that share one
        // are drawn together under it, the headings in the order of their
        // first row among the rows loaded, the rows in list order inside.
        std::function<QString(const T &)> heading;
        // The heading's widget, told whether it is the first.
        std::function<QWidget *(const QString &heading, bool first)> headingRow;
    };

    ListPage(const PageContext &context, Spec spec, Rows rows, QWidget *parent = nullptr)
        : ListPageBase(context, std::move(spec), parent)
        , m_rows(std::move(rows))
    {
        auto fetch = m_rows.fetch;
        if (m_rows.fetchReply)
            fetch = [fetchReply = m_rows.fetchReply, read = m_rows.read, list = title()](PaginationParams params,
                        ListQuery query) { return readReply(fetchReply, read, list, params, std::move(query)); };
        m_resource = new PagedResource<T>([this, fetch](PaginationParams params) { return fetch(params, query()); },
            { { .subject = subject() }, m_rows.pageSize }, this);
        attach(m_resource);
    }

    // Over rows a model outside the page loads and holds (a HeldList): they
    // come from `source`, which the page takes over; `rows.fetch` is unused.
    ListPage(const PageContext &context, Spec spec, Rows rows, PagedResource<T> *source, QWidget *parent = nullptr)
        : ListPageBase(context, std::move(spec), parent)
        , m_rows(std::move(rows))
        , m_resource(source)
    {
        source->setParent(this);
        attach(m_resource);
    }

    const QList<T> &items() const { return m_resource->items(); }
    PagedResource<T> *resource() const { return m_resource; }

protected:
    QList<KeyedColumn::Entry> rowEntries() const override
    {
        QList<const T *> visible;
        for (const T &item : m_resource->items())
            if (shown(item))
                visible.append(&item);
        if (m_rows.heading)
            visible = underHeadings(visible);
        QList<KeyedColumn::Entry> entries;
        for (qsizetype at = 0; at < visible.size(); ++at) {
            const T &item = *visible[at];
            const QString id = m_rows.id(item);
            if (m_rows.heading && (at == 0 || m_rows.heading(*visible[at - 1]) != m_rows.heading(item))) {
                const QString heading = m_rows.heading(item);
                const bool first = at == 0;
                entries.append({ QStringLiteral("heading:") + heading, heading.toUtf8() + (first ? "|first" : ""),
                    [build = m_rows.headingRow, heading, first](
                        QWidget *) -> QWidget * { return build ? build(heading, first) : new QWidget; },
                    {} });
            }
            ListRowState state = rowState(id);
            state.striped = at % 2 == 1;
            state.last = at == visible.size() - 1;
            QByteArray print = m_rows.fingerprint ? m_rows.fingerprint(item) : QByteArray();
            print += state.selecting ? (state.selected ? "|on" : "|off") : "";
            if (isTable())
                print += QByteArray(state.striped ? "|striped" : "") + (state.last ? "|last" : "");
            std::function<bool(QWidget *)> refill;
            if (m_rows.refill)
                refill = [this, item, id, state](QWidget *shown) {
                    return refillRow(shown, id, state, [&](QWidget *row) { return m_rows.refill(row, item, state); });
                };
            entries.append({ QStringLiteral("row:") + id, print,
                [this, item, id, state](QWidget *) { return hostRow(id, m_rows.row(item, state), state); },
                std::move(refill), m_rows.refill ? QByteArrayLiteral("listRow") : QByteArray() });
        }
        return entries;
    }
    QStringList loadedIds() const override
    {
        QStringList ids;
        for (const T &item : m_resource->items())
            if (shown(item))
                ids.append(m_rows.id(item));
        return ids;
    }
    bool filtersLocally() const override { return bool(m_rows.matches); }
    bool searchesLocally() const override { return bool(m_rows.searches); }
    void openRow(const QString &id) override
    {
        for (const T &item : m_resource->items()) {
            if (m_rows.id(item) != id)
                continue;
            const std::optional<QString> location = m_rows.detailLocation ? m_rows.detailLocation(item) : std::nullopt;
            if (location && m_context.navigator)
                m_context.navigator->push(*location);
            return;
        }
    }

private:
    // The rows grouped by heading, in the order each heading first appears.
    QList<const T *> underHeadings(const QList<const T *> &rows) const
    {
        QStringList headings;
        QList<QList<const T *>> groups;
        for (const T *item : rows) {
            const QString heading = m_rows.heading(*item);
            qsizetype at = headings.indexOf(heading);
            if (at < 0) {
                at = headings.size();
                headings.append(heading);
                groups.append(QList<const T *> {});
            }
            groups[at].append(item);
        }
        QList<const T *> ordered;
        ordered.reserve(rows.size());
        for (const QList<const T *> &group : std::as_const(groups))
            ordered += group;
        return ordered;
    }

    bool shown(const T &item) const
    {
        if (m_rows.matches && !m_rows.matches(item, query()))
            return false;
        return !m_rows.searches || query().search.isEmpty() || m_rows.searches(item, query().search);
    }

    static QCoro::Task<PaginatedResponse<T>> readReply(decltype(Rows::fetchReply) fetchReply,
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        std::function<T(const QJsonObject &)> read, QString list, PaginationParams params, ListQuery query)
    {
        const QJsonValue body = co_await fetchReply(params, std::move(query));
        co_return readListReply<T>(body, read, list);
    }

    Rows m_rows;
    PagedResource<T> *m_resource = nullptr;
};
