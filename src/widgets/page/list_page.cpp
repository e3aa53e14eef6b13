#include "widgets/page/list_page.h"

#include "theme/app_theme.h"
#include "theme/ui/centered_layouts.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/pagination/pagination_footer.h"
#include "theme/ui/pull_to_refresh.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "widgets/page/page_reloads.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// The pull's own wait: the rows show the reload's progress instead.
QCoro::Task<void> nothingToWait()
{
    co_return;
}

QWidget *skeletonRows(int count, const std::function<QWidget *()> &row)
{
    auto [column, layout] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    for (int i = 0; i < count; ++i)
        layout->addWidget(row ? row() : new ShimmerListItem);
    return column;
}

QWidget *composerRoom(int height)
{
    auto *room = new QWidget;
    room->setObjectName(QStringLiteral("listComposerRoom"));
    room->setFixedHeight(height);
    return room;
}

// A table's row of cells: the columns in their shares and the fixed
// trailing column; the columns marked wide-only leave a narrow row.
class TableLine : public QWidget
{
public:
    TableLine(const ListTable &table, const QList<QWidget *> &cells, QWidget *trailing)
    {
        auto *line = kit::rowLayout(this, { 12, 10, 12, 10 }, 12);
        for (qsizetype i = 0; i < table.columns.size(); ++i) {
            QWidget *cell = cells.value(i);
            if (!cell)
                cell = new QWidget;
            line->addWidget(cell, table.columns[i].stretch);
            if (table.columns[i].wideOnly)
                m_wideOnly.append(cell);
        }
        if (table.trailingWidth > 0) {
            auto *end = new QWidget;
            end->setObjectName(QStringLiteral("listTableTrailing"));
            end->setFixedWidth(table.trailingWidth);
            auto *endLine = kit::rowLayout(end, { 0, 0, 0, 0 });
            endLine->addStretch(1);
            if (trailing)
                endLine->addWidget(trailing);
            line->addWidget(end);
        }
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        for (QWidget *cell : std::as_const(m_wideOnly))
            cell->setVisible(width() >= ListTable::kWideRow);
    }

private:
    QList<QWidget *> m_wideOnly;
};

} // namespace

QWidget *ListTable::header() const
{
    QList<QWidget *> titles;
    for (const ListColumn &column : columns) {
        auto *title = kit::text(
            TextRole::BodySmall, column.title, [] { return AppTheme::txtSecondary(); }, 600);
        title->setObjectName(QStringLiteral("listColumnTitle"));
        title->setMaxLines(1);
        titles.append(title);
    }
    auto *header = new TableLine(*this, titles, nullptr);
    header->setObjectName(QStringLiteral("listTableHeader"));
    return header;
}

QWidget *ListTable::line(const QList<QWidget *> &cells, QWidget *trailing) const
{
    return new TableLine(*this, cells, trailing);
}

// Holds one row: a tap opens it (or toggles it while selecting), a press
// held for half a second starts selecting with it. Both go through the
// page, which outlives its rows.
class ListRowHost : public QWidget
{
public:
    ListRowHost(const ListPageBase *page, QString id, QWidget *row, ListRowState state)
        : m_page(const_cast<ListPageBase *>(page))
        , m_id(std::move(id))
        , m_table(page->isTable())
        , m_state(state)
    {
        setObjectName(QStringLiteral("listRow:") + m_id);
        auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
        if (row)
            layout->addWidget(row);
        setCursor(Qt::PointingHandCursor);
    }

    static constexpr std::chrono::milliseconds kLongPress = 500ms;

    // Holds another row's id and state, its row filled by `fill`.
    bool refill(const QString &id, ListRowState state, const std::function<bool(QWidget *row)> &fill)
    {
        QLayoutItem *item = layout()->itemAt(0);
        QWidget *row = item ? item->widget() : nullptr;
        if (!row || !fill(row))
            return false;
        m_id = id;
        setObjectName(QStringLiteral("listRow:") + m_id);
        m_state = state;
        m_hold.reset();
        m_longPressed = false;
        update();
        return true;
    }

    bool isStriped() const { return m_table && m_state.striped; }
    bool isRuled() const { return m_table && !m_state.last; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (!m_table)
            return;
        QPainter painter(this);
        if (isStriped())
            painter.fillRect(rect(), AppTheme::subtleOverlay(0.04));
        if (isRuled())
            painter.fillRect(QRect(0, height() - 1, width(), 1), AppTheme::bdrMedium());
    }
    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_longPressed = false;
        m_hold = KitTimer::create();
        QPointer<ListRowHost> self(this);
        m_hold->start(kLongPress, [self] {
            if (!self || !self->m_page)
                return;
            self->m_longPressed = true;
            self->m_page->enterSelection(self->m_id);
        });
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton || !m_hold)
            return;
        m_hold.reset();
        if (m_longPressed || !m_page || !rect().contains(event->position().toPoint()))
            return;
        if (m_page->isSelecting())
            m_page->toggleSelected(m_id);
        else
            m_page->openRow(m_id);
    }

private:
    QPointer<ListPageBase> m_page;
    QString m_id;
    bool m_table = false;
    ListRowState m_state;
    std::unique_ptr<KitTimer> m_hold;
    bool m_longPressed = false;
};

ListPageBase::ListPageBase(const PageContext &context, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_spec(std::move(spec))
{ }

ListPageBase::~ListPageBase() = default;

void ListPageBase::attach(PagedResourceBase *resource)
{
    m_resource = resource;
    auto [header, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    if (m_spec.intro)
        column->addWidget(m_spec.intro);
    if (!m_spec.searchHint.isEmpty()) {
        m_search = new PageSearchField(m_spec.searchHint);
        connect(m_search, &PageSearchField::textChanged, this, &ListPageBase::searchEdited);
        if (m_spec.searchTrailing) {
            auto *row = new QHBoxLayout;
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(8);
            row->addWidget(m_search, 1);
            row->addWidget(m_spec.searchTrailing);
            column->addLayout(row);
        } else {
            column->addWidget(m_search);
        }
    } else if (m_spec.searchTrailing) {
        column->addWidget(m_spec.searchTrailing);
    }
    if (!m_spec.filters.isEmpty()) {
        QWidget *chips = buildChips();
        column->addWidget(chips, 0, Qt::AlignLeft);
        chips->setVisible(m_spec.filterChips);
    }
    if (m_spec.bulk) {
        m_bulkAction = new QAction(m_spec.bulk->label, this);
        m_bulkAction->setIcon(m_spec.bulk->icon);
        connect(m_bulkAction, &QAction::triggered, this,
            [this] { detachTask(runBulk(), this, "running a list's bulk action"); });
        m_selectAllAction = new QAction(QStringLiteral("Select all"), this);
        m_selectAllAction->setObjectName(QStringLiteral("listSelectAll"));
        connect(m_selectAllAction, &QAction::triggered, this, &ListPageBase::selectAllShown);
        m_clearSelectionAction = new QAction(QStringLiteral("Clear selection"), this);
        m_clearSelectionAction->setObjectName(QStringLiteral("listClearSelection"));
        connect(m_clearSelectionAction, &QAction::triggered, this, &ListPageBase::endSelection);
    }

    PageFrameSpec frame;
    frame.title = m_spec.title;
    frame.actions = m_spec.actions;
    frame.header = header;
    frame.introCard = m_spec.introCard;
    frame.fixedHeader = m_spec.fixedIntro;
    frame.onBack = [this] { back(); };
    frame.empty = [this]() -> QWidget * {
        return m_spec.empty ? m_spec.empty(m_query) : new ElegantEmptyState(U'○', QStringLiteral("Nothing here yet"));
    };
    frame.emptyPrint = m_spec.emptyPrint;
    frame.content = [this] { return contentEntries(); };
    frame.failure = m_spec.failure;
    frame.notFound = m_spec.notFound;
    if (m_spec.skeletonRows > 0)
        frame.skeleton = [count = m_spec.skeletonRows, row = m_spec.skeletonRow] { return skeletonRows(count, row); };
    frame.maxWidth = m_spec.maxWidth;
    frame.padding = m_spec.padding;
    if (m_spec.composerRoom)
        m_composerRoom = ComposerClearance::current(this);
    frame.nearEndAt = m_spec.loadMoreAt;
    frame.nearEndWithin = m_spec.loadMoreWithin;
    // A table's rows touch, so their shading and rules read as one table.
    if (m_spec.table)
        frame.rowSpacing = 0;
    else if (m_spec.rowSpacing)
        frame.rowSpacing = *m_spec.rowSpacing;
    frame.onNearEnd = [this] {
        if (m_spec.loadMoreOnScrollOnly && !m_frame->nearEndByScroll())
            return;
        // A further page that failed is asked again when the user scrolls
        // again, not on every redraw while the list stays at its end; where
        // the failure stands in place of the rows, only its button asks.
        if (m_resource->moreError() && (m_spec.failedPageReplacesRows || !m_frame->nearEndByScroll()))
            return;
        // A search over the loaded rows may leave too few to fill the page;
        // that alone asks the server for nothing.
        if (searchesLocally() && !m_query.search.isEmpty() && !m_frame->nearEndByScroll())
            return;
        m_resource->loadMore();
    };
    frame.scrollable = true;
    resource->setNumbered(m_spec.numberedPages);
    m_frame = new PageFrame(frame, resource);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);
    layout->addWidget(m_frame, 1);
    if (m_spec.numberedPages) {
        // Outside the frame, so it stays under a failed page too and the
        // user can still pick another page.
        m_footerHolder = new QWidget;
        m_footerHolder->setObjectName(QStringLiteral("listPageFooter"));
        kit::rowLayout(m_footerHolder, { 0, 0, 0, 0 });
        m_footerHolder->hide();
        layout->addWidget(m_footerHolder);
        connect(resource, &ResourceBase::changed, this, &ListPageBase::followPages);
    }
    if (m_spec.pullToRefresh)
        new FramePull(this, m_frame, [this] {
            if (m_spec.pullShowsPlaceholder) {
                if (m_resource->state() == ResourceState::Empty)
                    return nothingToWait();
                m_resource->load();
            } else {
                refreshRows();
            }
            if (m_spec.onRefresh)
                m_spec.onRefresh();
            return nothingToWait();
        });
    connect(resource, &PagedResourceBase::rowsAppended, this, &ListPageBase::itemsChanged);
    connect(resource, &PagedResourceBase::rowsReset, this, &ListPageBase::itemsChanged);
    resource->load();
}

QWidget *ListPageBase::buildChips()
{
    if (m_spec.multiPick) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("listFilterPills"));
        auto *flow = new FlowLayout(row);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ListFilter &filter : m_spec.filters) {
            auto *pill = new QuestionPill(
                QuestionPill::Style::Option, filter.label, [this, id = filter.id] { toggleFilter(id); });
            pill->setObjectName(QStringLiteral("listFilter:") + filter.id);
            flow->addWidget(pill);
            m_pills.append(pill);
        }
        return row;
    }
    m_chips = new ElegantSegmentedControlBase;
    QStringList labels;
    for (const ListFilter &filter : m_spec.filters)
        labels.append(filter.label);
    m_chips->setLabels(labels);
    m_query.filter = m_spec.filters.first().id;
    m_query.filters = { m_query.filter };
    connect(m_chips, &ElegantSegmentedControlBase::segmentTapped, this,
        [this](int index) { toggleFilter(m_spec.filters.value(index).id); });
    return m_chips;
}

void ListPageBase::toggleFilter(const QString &id)
{
    const auto at = std::find_if(
        m_spec.filters.cbegin(), m_spec.filters.cend(), [&id](const ListFilter &filter) { return filter.id == id; });
    if (at == m_spec.filters.cend())
        return;
    if (!m_spec.multiPick) {
        m_chips->setSelectedIndex(int(at - m_spec.filters.cbegin()));
        if (id == m_query.filter)
            return;
        m_query.filter = id;
        m_query.filters = { id };
        refilter();
        return;
    }
    const bool on = !m_query.filters.contains(id);
    if (on)
        m_query.filters.append(id);
    else
        m_query.filters.removeAll(id);
    m_pills[at - m_spec.filters.cbegin()]->setPicked(on);
    m_query.filter = m_query.filters.value(0);
    refilter();
}

QList<KeyedColumn::Entry> ListPageBase::contentEntries() const
{
    if (m_spec.failedPageReplacesRows && m_resource->moreError() && !m_resource->isLoadingMore()) {
        FriendlyError error = m_resource->moreError()->friendly();
        if (m_spec.failure.title)
            error.title = *m_spec.failure.title;
        if (m_spec.failure.message)
            error.message = *m_spec.failure.message;
        const QString label = m_spec.failure.actionLabel.value_or(QString());
        QPointer<PagedResourceBase> resource = m_resource;
        std::function<void()> again = [resource] {
            if (resource)
                resource->load();
        };
        return { { QStringLiteral("more:failed"), (error.title + u'\n' + error.message).toUtf8(),
            [error, label, again](QWidget *) -> QWidget * {
                auto *card = label.isEmpty() ? new FriendlyErrorView(error, again)
                                             : new FriendlyErrorView(error, label, again);
                card->setObjectName(QStringLiteral("listPageFailed"));
                return card;
            },
            {} } };
    }
    QList<KeyedColumn::Entry> entries = rowEntries();
    const bool searchedHere = searchesLocally() && !m_query.search.isEmpty();
    // The header is the same for every page of rows: one kept while a load
    // shows its placeholder heads the rows again when they come.
    if (m_spec.table && !entries.isEmpty())
        entries.prepend(
            { QStringLiteral("table:header"), {}, [table = *m_spec.table](QWidget *) { return table.header(); },
                [](QWidget *kept) {
                    kept->setObjectName(QStringLiteral("listTableHeader"));
                    return true;
                },
                QByteArrayLiteral("listTableHeader") });
    if (entries.isEmpty() && (filtersLocally() || searchedHere) && !m_resource->isLoadingMore()) {
        // Loaded rows, none of which the query keeps: the empty card, told the query.
        const QByteArray print = (m_query.search + u'\n' + m_query.filters.join(u'\n')).toUtf8();
        entries.append({ QStringLiteral("state:noMatch"), print,
            [this](QWidget *) -> QWidget * {
                QWidget *card = m_spec.empty ? m_spec.empty(m_query)
                                             : new ElegantEmptyState(U'○', QStringLiteral("Nothing matches"));
                card->setObjectName(QStringLiteral("listNoMatch"));
                return card;
            },
            {} });
    }
    if (m_spec.pullToRefresh && m_resource->isRefreshing())
        entries.prepend({ QStringLiteral("refresh:loading"), {},
            [](QWidget *) {
                auto *spinner = new LoadingIndicator;
                spinner->setObjectName(QStringLiteral("listRefreshing"));
                return spinner;
            },
            {} });
    if (m_resource->isLoadingMore())
        entries.append({ QStringLiteral("more:loading"), {}, [](QWidget *) { return new LoadingIndicator; }, {} });
    else if (m_resource->moreError())
        entries.append({ QStringLiteral("more:error"), {},
            [message = m_resource->moreError()->message](
                QWidget *) { return kit::text(TextRole::BodySmall, message, [] { return AppTheme::txtSecondary(); }); },
            {} });
    if (m_spec.composerRoom) {
        const int room = m_composerRoom;
        if (room > 0)
            entries.append({ QStringLiteral("end:composerRoom"), QByteArray::number(room),
                [room](QWidget *) { return composerRoom(room); }, {} });
    }
    return entries;
}

void ListPageBase::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    followComposer();
}

void ListPageBase::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    followComposer();
}

void ListPageBase::followComposer()
{
    if (!m_spec.composerRoom || !m_frame)
        return;
    const int room = ComposerClearance::current(this);
    if (room == m_composerRoom)
        return;
    m_composerRoom = room;
    m_frame->refresh();
}

void ListPageBase::setActions(QList<QAction *> actions)
{
    m_spec.actions = std::move(actions);
    redraw();
}

void ListPageBase::reload()
{
    if (!m_resource)
        return;
    if (m_spec.numberedPages)
        m_resource->loadPage(1);
    else
        m_resource->load();
}

void ListPageBase::showPage(qint64 page)
{
    if (!m_resource || !m_spec.numberedPages)
        return;
    // A page chosen while a search waits for its pause drops that search.
    if (m_debounce)
        m_debounce->stop();
    m_resource->loadPage(page);
}

void ListPageBase::reloadPage()
{
    if (m_resource)
        m_resource->load();
}

void ListPageBase::followPages()
{
    const qint64 page = m_resource->requestedPage();
    const qint64 total = m_resource->totalPages();
    if (page == m_footerPage && total == m_footerTotal)
        return;
    m_footerPage = page;
    m_footerTotal = total;
    // The old footer may be running the tap that chose the page.
    if (m_footer) {
        m_footer->hide();
        m_footer->deleteLater();
        m_footer = nullptr;
    }
    m_footerHolder->setVisible(total > 1);
    if (total <= 1)
        return;
    m_footer = new PaginationFooter(page, total, [this](qint64 chosen) { showPage(chosen); });
    m_footerHolder->layout()->addWidget(m_footer);
}

void ListPageBase::refreshRows()
{
    if (m_resource)
        m_resource->reload();
}

void ListPageBase::setSearch(const QString &text)
{
    if (m_debounce)
        m_debounce->stop();
    if (m_search && m_search->text() != text) {
        const QSignalBlocker quiet(m_search);
        m_search->setText(text);
    }
    applySearch(text);
}

void ListPageBase::refilter()
{
    if (!filtersLocally()) {
        reload();
        return;
    }
    // The server does not filter: the loaded rows are filtered again, and a
    // picked row the query hides leaves the selection.
    itemsChanged();
    redraw();
}

void ListPageBase::searchEdited(const QString &text)
{
    if (!m_debounce)
        m_debounce = KitTimer::create();
    m_debounce->start(m_spec.debounce, [this, text] { applySearch(text); });
}

void ListPageBase::applySearch(const QString &text)
{
    const QString applied = m_spec.searchAsTyped ? text : text.trimmed();
    if (applied == m_query.search)
        return;
    m_query.search = applied;
    if (searchesLocally()) {
        itemsChanged();
        redraw();
        return;
    }
    refilter();
}

void ListPageBase::itemsChanged()
{
    // Picks stay across pages and searches the server answers, so rows no
    // longer shown are still acted on; of a list filtered here, a picked row
    // the query hides leaves the selection.
    if (m_selected.isEmpty() || !filtersLocally())
        return;
    const QStringList loaded = loadedIds();
    const qsizetype before = m_selected.size();
    m_selected.removeIf([&loaded](const QString &id) { return !loaded.contains(id); });
    if (m_selected.size() == before)
        return;
    if (m_selected.isEmpty())
        m_selecting = false;
    redraw();
}

ListRowState ListPageBase::rowState(const QString &id) const
{
    return { m_selecting, m_selected.contains(id) };
}

QWidget *ListPageBase::hostRow(const QString &id, QWidget *row, ListRowState state) const
{
    return new ListRowHost(this, id, row, state);
}

bool ListPageBase::refillRow(
    QWidget *host, const QString &id, ListRowState state, const std::function<bool(QWidget *row)> &fill) const
{
    auto *rowHost = dynamic_cast<ListRowHost *>(host);
    return rowHost && rowHost->refill(id, state, fill);
}

void ListPageBase::enterSelection(const QString &id)
{
    if (!m_spec.bulk)
        return;
    m_selecting = true;
    if (!m_selected.contains(id))
        m_selected.append(id);
    redraw();
}

void ListPageBase::toggleSelected(const QString &id)
{
    if (m_selected.removeAll(id) == 0)
        m_selected.append(id);
    if (m_selected.isEmpty())
        m_selecting = false;
    redraw();
}

void ListPageBase::selectAllShown()
{
    if (!m_spec.bulk)
        return;
    m_selecting = true;
    m_selected = loadedIds();
    redraw();
}

void ListPageBase::endSelection()
{
    m_selecting = false;
    m_selected.clear();
    redraw();
}

void ListPageBase::back()
{
    if (m_selecting) {
        endSelection();
        return;
    }
    if (!m_context.navigator)
        return;
    if (m_context.navigator->canPop())
        m_context.navigator->pop();
    else
        m_context.navigator->go(QStringLiteral("/unified-home"));
}

void ListPageBase::redraw()
{
    if (m_selecting) {
        m_frame->setTitle(QString::number(m_selected.size()) + QStringLiteral(" selected"));
        m_frame->setActions(m_bulkRunning || !m_bulkAction
                ? QList<QAction *> {}
                : QList<QAction *> { m_selectAllAction, m_clearSelectionAction, m_bulkAction });
    } else {
        m_frame->setTitle(m_spec.title);
        m_frame->setActions(m_spec.actions);
    }
    m_frame->refresh();
}

QCoro::Task<void> ListPageBase::runBulk()
{
    if (!m_spec.bulk || m_selected.isEmpty() || m_bulkRunning)
        co_return;
    const ListBulkAction bulk = *m_spec.bulk;
    const QStringList ids = m_selected;
    QPointer<ListPageBase> self(this);
    ElegantConfirmOptions confirm;
    confirm.title = bulk.confirmTitle;
    confirm.body = bulk.confirmBody ? bulk.confirmBody(int(ids.size())) : QString();
    confirm.confirmLabel = bulk.confirmLabel;
    const std::optional<bool> agreed = co_await showElegantConfirm(this, confirm);
    if (!self || agreed != true)
        co_return;
    m_bulkRunning = true;
    redraw();
    std::optional<QString> done;
    try {
        done = co_await bulk.run(ids);
    } catch (...) {
        done.reset();
    }
    if (!self)
        co_return;
    m_bulkRunning = false;
    if (!done) {
        m_context.toast(ToastVariant::Error, bulk.failureTitle);
        redraw();
        co_return;
    }
    m_context.toast(ToastVariant::Success, *done);
    m_selecting = false;
    m_selected.clear();
    redraw();
    // Numbered pages stay on the page (or the last one left).
    if (m_spec.numberedPages)
        reloadPage();
    else
        reload();
}
