#include "async_wait.h"
#include "manual_kit_timers.h"
#include "page_context_support.h"
#include "page_test_helpers.h"
#include "recording_ui_seams.h"
#include "services/auth/auth_service.h"
#include "services/http/http_types.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/app_drawer.h"
#include "theme/ui/app_scaffold.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "widgets/page/list_page.h"
#include "widgets/page/list_page_composer.h"

#include <QCoroSignal>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

struct Row
{
    QString id;
    QString name;
    QString tag;

    bool operator==(const Row &) const = default;
};

QList<Row> rows(std::initializer_list<const char *> ids)
{
    QList<Row> out;
    for (const char *id : ids)
        out.append({ QString::fromLatin1(id), QString::fromLatin1(id), {} });
    return out;
}

// The list's pages, answered by hand and in any order: call n (from 1) waits
// for its own answer.
class Pages : public QObject
{
    Q_OBJECT

public:
    struct Call
    {
        PaginationParams params;
        ListQuery query;
    };
    struct Answer
    {
        QList<Row> rows;
        bool more = false;
        bool fails = false;
    };

    // Fails what is still waiting and lets each load end, so no load
    // outlives the test. The answer reaches a waiting load by a queued
    // call, so this must run while the pages are still alive.
    void closeAll()
    {
        for (int n = 1; n <= calls.size(); ++n)
            if (!answers.contains(n))
                answers.insert(n, { {}, false, true });
        emit answered();
        EXPECT_TRUE(testsupport::waitUntil([this] { return waiting == 0; })) << "a load never ended";
    }

    QCoro::Task<PaginatedResponse<Row>> fetch(PaginationParams params, ListQuery query)
    {
        calls.append({ params, std::move(query) });
        const int mine = int(calls.size());
        ++waiting;
        const auto ended = qScopeGuard([this] { --waiting; });
        while (!answers.contains(mine))
            co_await qCoro(this, &Pages::answered);
        const Answer answer = answers.value(mine);
        if (answer.fails)
            throw HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500, {});
        PaginatedResponse<Row> page;
        page.items = answer.rows;
        page.pagination.hasNext = answer.more;
        co_return page;
    }
    void answer(int call, QList<Row> shown, bool more = false) { settle(call, { std::move(shown), more, false }); }
    void fail(int call) { settle(call, { {}, false, true }); }

    QList<Call> calls;
    QHash<int, Answer> answers;
    int waiting = 0;

signals:
    void answered();

private:
    void settle(int call, const Answer &answer)
    {
        answers.insert(call, answer);
        emit answered();
        QCoreApplication::sendPostedEvents();
    }
};

class ListPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(500, 800);
        window.show();
        ModalHost::instance().setWindow(&window);
    }
    void TearDown() override
    {
        delete page;
        pages.closeAll();
        Navigator::install(nullptr);
    }

    ListPage<Row> *open(ListPageBase::Spec spec, ListPage<Row>::Rows extra = {})
    {
        extra.fetch
            = [this](PaginationParams params, ListQuery query) { return pages.fetch(params, std::move(query)); };
        extra.id = [](const Row &row) { return row.id; };
        extra.fingerprint = [](const Row &row) { return (row.name + u'|' + row.tag).toUtf8(); };
        if (!extra.row)
            extra.row = [](const Row &row, ListRowState) { return new QLabel(row.name); };
        if (spec.title.isEmpty())
            spec.title = QStringLiteral("Things");
        page = new ListPage<Row>(context, std::move(spec), std::move(extra), &window);
        page->resize(window.size());
        page->show();
        return page;
    }
    QStringList rowKeys() const
    {
        QStringList keys = page->frame()->shownKeys();
        keys.removeIf([](const QString &key) { return !key.startsWith(QStringLiteral("row:")); });
        return keys;
    }
    // Placeholders on screen (the ones replaced are hidden until deleted).
    qsizetype shimmerRows() const
    {
        const QList<ShimmerListItem *> all = page->findChildren<ShimmerListItem *>();
        return std::count_if(all.cbegin(), all.cend(), [this](ShimmerListItem *row) { return row->isVisibleTo(page); });
    }
    bool shows(const char *name) const
    {
        const QList<QWidget *> all = page->findChildren<QWidget *>(QString::fromLatin1(name));
        return std::any_of(all.cbegin(), all.cend(), [this](QWidget *w) { return w->isVisibleTo(page); });
    }
    QScrollArea *scroll() const { return page->frame()->scaffold()->findChild<QScrollArea *>(); }
    // The top bar's button of an action, as shown now.
    QToolButton *topButton(const char *action) const
    {
        for (QToolButton *button : page->findChildren<QToolButton *>())
            if (button->defaultAction() && button->defaultAction()->objectName() == QLatin1String(action)
                && button->isVisibleTo(page))
                return button;
        return nullptr;
    }
    QColor pixelAt(QWidget *widget, QPoint at)
    {
        return window.grab().toImage().pixelColor(widget->mapTo(&window, at));
    }
    static void tap(QWidget *widget)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(5, 5));
    }

    ManualKitTimers timers;
    Pages pages;
    RecordingNavigator navigator;
    PageContext context = testPageContext(&navigator);
    QWidget window;
    ListPage<Row> *page = nullptr;
};

} // namespace

// While the first page loads, the rows' placeholders stand where the rows
// will; a failed load is the failure with Retry, never the empty card, and
// Retry shows the placeholders again.
TEST_F(ListPageTest, FirstPageShowsSkeletonRowsAndAFailureStaysAnError)
{
    struct Case
    {
        int skeletonRows;
        qsizetype shimmerRows;
    };
    for (const Case &c : { Case { 0, 0 }, Case { 3, 3 }, Case { 6, 6 } }) {
        SCOPED_TRACE(c.skeletonRows);
        ListPageBase::Spec spec;
        spec.skeletonRows = c.skeletonRows;
        open(spec);
        EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:loading" });
        EXPECT_EQ(shimmerRows(), c.shimmerRows);

        pages.fail(int(pages.calls.size()));
        EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:error" });
        EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("pageFrameEmpty")));

        page->resource()->retry();
        EXPECT_EQ(shimmerRows(), c.shimmerRows);
        pages.answer(int(pages.calls.size()), rows({ "a", "b" }));
        EXPECT_EQ(rowKeys(), QStringList({ "row:a", "row:b" }));
        delete page;
        page = nullptr;
    }
}

// A list that a model outside the page holds: the page asks the model for
// the first load and again on Retry and on F5, and shows what the model
// shows: the placeholders, the rows, the failure in the model's own words,
// and an empty card built again when what it says changes.
TEST_F(ListPageTest, AHeldListShowsWhatItsModelHoldsAndAsksItToLoad)
{
    QList<bool> starts;
    auto *held = new HeldList<Row>([&starts](bool first) { starts.append(first); });
    QString emptyWords = QStringLiteral("Nothing yet");
    ListPageBase::Spec spec;
    spec.title = QStringLiteral("Held");
    spec.pullToRefresh = true;
    spec.skeletonRows = 2;
    spec.failure.actionLabel = QStringLiteral("Retry");
    spec.empty = [&emptyWords](const ListQuery &) -> QWidget * { return new QLabel(emptyWords); };
    spec.emptyPrint = [&emptyWords] { return emptyWords.toUtf8(); };
    ListPage<Row>::Rows shown;
    shown.id = [](const Row &row) { return row.id; };
    shown.row = [](const Row &row, ListRowState) { return new QLabel(row.name); };
    page = new ListPage<Row>(context, spec, shown, held, &window);
    page->resize(window.size());
    page->show();
    EXPECT_EQ(starts, QList<bool> { true });
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:loading" });
    EXPECT_EQ(shimmerRows(), 2);

    held->showRows(rows({ "a", "b" }));
    EXPECT_EQ(rowKeys(), QStringList({ "row:a", "row:b" }));
    EXPECT_EQ(page->items().size(), 2);

    held->showFailure(QStringLiteral("Failed to load things"));
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:error" });
    auto *failure = page->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(failure && failure->button());
    EXPECT_EQ(failure->error().title, "Failed to load things");
    EXPECT_EQ(failure->button()->text(), "Retry");
    QTest::mouseClick(failure->button(), Qt::LeftButton);
    EXPECT_EQ(starts, QList<bool>({ true, false })) << "Retry asks the model again";
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:loading" });

    held->showRows({});
    auto emptyText = [this] {
        auto *label = testsupport::shownChild<QLabel>(page, QStringLiteral("pageFrameEmpty"));
        return label ? label->text() : QString();
    };
    EXPECT_EQ(emptyText(), "Nothing yet");
    emptyWords = QStringLiteral("Coming soon");
    held->showRows({});
    page->frame()->refresh();
    EXPECT_EQ(emptyText(), "Coming soon") << "an empty card whose words changed is built again";

    held->showRows(rows({ "c" }));
    QTest::keyClick(scroll(), Qt::Key_F5);
    EXPECT_EQ(starts, QList<bool>({ true, false, false })) << "F5 asks the model again";
    EXPECT_EQ(rowKeys(), QStringList { "row:c" }) << "the rows stay until the model shows otherwise";
    held->showLoading();
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:loading" });
    EXPECT_EQ(starts.size(), 3) << "showing the model's loading asks it for nothing";
}

// F5, Ctrl+R and a wheel pull past the top ask for page 1 again while the
// rows stay; of overlapping refreshes only the newest applies, and a list
// without the option ignores the keys.
TEST_F(ListPageTest, PullToRefreshKeepsTheRowsAndTheNewestAnswerApplies)
{
    ListPageBase::Spec spec;
    spec.pullToRefresh = true;
    open(spec);
    pages.answer(1, rows({ "a", "b" }));
    ASSERT_TRUE(scroll());

    QTest::keyClick(scroll(), Qt::Key_F5);
    ASSERT_EQ(pages.calls.size(), 2);
    EXPECT_EQ(pages.calls[1].params.page, 1);
    EXPECT_EQ(rowKeys(), QStringList({ "row:a", "row:b" })) << "the rows stay while the reload runs";
    EXPECT_TRUE(shows("listRefreshing"));

    QTest::keyClick(scroll(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(pages.calls.size(), 3);
    pages.answer(3, rows({ "c" }));
    EXPECT_EQ(rowKeys(), QStringList { "row:c" });
    EXPECT_FALSE(shows("listRefreshing"));
    pages.answer(2, rows({ "late" }));
    EXPECT_EQ(rowKeys(), QStringList { "row:c" }) << "an older refresh answering late is dropped";

    QWheelEvent pull(QPointF(20, 20), scroll()->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(scroll()->viewport(), &pull);
    ASSERT_EQ(pages.calls.size(), 4);
    pages.fail(4);
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:error" }) << "a failed refresh is not shown as rows";

    // A wider window changes the frame's layout and its scroll area; the
    // keys still reach the list.
    window.resize(1600, 900);
    page->resize(window.size());
    ASSERT_TRUE(scroll());
    const qsizetype wide = pages.calls.size();
    QTest::keyClick(scroll(), Qt::Key_F5);
    EXPECT_EQ(pages.calls.size(), wide + 1);
    pages.answer(int(pages.calls.size()), rows({ "a" }));

    delete page;
    open({});
    const qsizetype before = pages.calls.size();
    pages.answer(int(before), rows({ "a" }));
    QTest::keyClick(scroll(), Qt::Key_F5);
    EXPECT_EQ(pages.calls.size(), before);
}

// A list the server does not filter: a changed search or chip filters the
// rows loaded, asks nothing, and shows the empty card told the query when
// none is kept; a picked row the query hides leaves the selection.
TEST_F(ListPageTest, ClientSideFilterNarrowsTheLoadedRowsWithoutAsking)
{
    ListPageBase::Spec spec;
    spec.searchHint = QStringLiteral("Search");
    spec.filters
        = { { QStringLiteral("all"), QStringLiteral("All") }, { QStringLiteral("red"), QStringLiteral("Red") } };
    spec.bulk = ListBulkAction { QStringLiteral("Delete"), {}, {}, {}, {}, {} };
    QStringList emptyFor;
    spec.empty = [&emptyFor](const ListQuery &query) {
        emptyFor.append(query.search);
        return new QLabel(QStringLiteral("none"));
    };
    ListPage<Row>::Rows extra;
    extra.matches = [](const Row &row, const ListQuery &query) {
        return row.name.contains(query.search, Qt::CaseInsensitive) && (query.filter != "red" || row.tag == "red");
    };
    open(spec, extra);
    pages.answer(1, { { "1", "Apple", "red" }, { "2", "Banana", "" }, { "3", "Cherry", "red" } });
    EXPECT_EQ(rowKeys(), QStringList({ "row:1", "row:2", "row:3" }));
    page->enterSelection(QStringLiteral("2"));

    QTest::keyClicks(page->searchField()->lineEdit(), "an");
    timers.advance(300ms);
    EXPECT_EQ(rowKeys(), QStringList { "row:2" });
    EXPECT_EQ(page->selectedIds(), QStringList { "2" });

    page->toggleFilter(QStringLiteral("red"));
    EXPECT_TRUE(rowKeys().isEmpty());
    EXPECT_EQ(emptyFor, QStringList { "an" });
    EXPECT_TRUE(page->selectedIds().isEmpty()) << "a hidden row is not acted on";
    EXPECT_FALSE(page->isSelecting());

    page->searchField()->lineEdit()->clear();
    timers.advance(300ms);
    EXPECT_EQ(rowKeys(), QStringList({ "row:1", "row:3" }));
    EXPECT_EQ(pages.calls.size(), 1) << "the server was asked once";
}

// Multi-pick chips toggle on their own and send every picked id in the
// order picked; single-pick chips start on the first and send it alone.
TEST_F(ListPageTest, MultiPickChipsSendEveryPickedId)
{
    ListPageBase::Spec spec;
    spec.filters = { { QStringLiteral("open"), QStringLiteral("Open") },
        { QStringLiteral("mine"), QStringLiteral("Mine") }, { QStringLiteral("late"), QStringLiteral("Late") } };
    open(spec);
    EXPECT_EQ(pages.calls[0].query.filter, "open");
    EXPECT_EQ(pages.calls[0].query.filters, QStringList { "open" });
    EXPECT_TRUE(page->filterPills().isEmpty());
    delete page;
    pages.answer(1, {});

    spec.multiPick = true;
    open(spec);
    ASSERT_EQ(page->filterPills().size(), 3);
    EXPECT_TRUE(pages.calls[1].query.filters.isEmpty()) << "nothing picked to start with";
    pages.answer(2, rows({ "a" }));

    const auto tapPill = [this](const char *id) {
        QTest::mouseClick(
            page->findChild<QuestionPill *>(QStringLiteral("listFilter:") + QLatin1String(id)), Qt::LeftButton);
    };
    tapPill("late");
    tapPill("open");
    ASSERT_EQ(pages.calls.size(), 4);
    EXPECT_EQ(pages.calls[2].query.filters, QStringList { "late" });
    EXPECT_EQ(pages.calls[3].query.filters, QStringList({ "late", "open" })) << "in the order picked";
    EXPECT_EQ(pages.calls[3].query.filter, "late");
    EXPECT_EQ(pages.calls[3].params.page, 1);
    tapPill("late");
    EXPECT_EQ(pages.calls.last().query.filters, QStringList { "open" });
    EXPECT_TRUE(page->filterPills()[0]->isPicked());
    EXPECT_FALSE(page->filterPills()[2]->isPicked());
}

// A wide window centres the rows in a column of the given width; a route
// that always shows the floating composer keeps room under the last row.
TEST_F(ListPageTest, CentredColumnAndRoomForTheComposer)
{
    ListPageBase::Spec spec;
    spec.maxWidth = 640;
    window.resize(1600, 900);
    open(spec);
    pages.answer(1, rows({ "a" }));
    auto *body = page->findChild<V2CenteredBody *>();
    ASSERT_TRUE(body);
    EXPECT_EQ(body->column()->width(), V2CenteredBody::columnWidth(body->width(), 640));
    EXPECT_LE(body->column()->width(), 640);
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("listComposerRoom")));
    delete page;

    navigator.current = QStringLiteral("/goals");
    Navigator::install(&navigator);
    window.resize(500, 800);
    spec.composerRoom = true;
    open(spec);
    pages.answer(2, rows({ "a" }));
    auto *room = page->findChild<QWidget *>(QStringLiteral("listComposerRoom"));
    ASSERT_TRUE(room);
    EXPECT_EQ(room->height(), 160) << "the room kept before the composer is measured";
    EXPECT_EQ(page->frame()->shownKeys().last(), "end:composerRoom");
}

// A further page that failed is asked again when the user scrolls again,
// never by the redraw that shows its failure while the list stays at its end.
TEST_F(ListPageTest, AFailedFurtherPageIsAskedAgainOnlyOnTheNextScroll)
{
    window.resize(500, 300);
    open({});
    QList<Row> many;
    for (int i = 0; i < 30; ++i)
        many.append({ QString::number(i), QStringLiteral("row %1").arg(i), {} });
    pages.answer(1, many, true);
    QScrollBar *bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([this] { return pages.calls.size() == 2; }));
    pages.fail(2);
    ASSERT_TRUE(page->resource()->moreError());
    // The failure's row and every redraw after it leave the next page alone.
    QCoreApplication::processEvents();
    page->frame()->refresh();
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.calls.size(), 2);

    bar->setValue(0);
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages.calls.size(), 3);
    EXPECT_EQ(pages.calls[2].params.page, 2);
    pages.answer(3, rows({ "last" }));
    EXPECT_TRUE(page->findChild<QWidget *>(QStringLiteral("listRow:last")));
}

// A list that asks within a distance of its end: a long list scrolled far
// past the share the default uses asks nothing until the last pixels.
TEST_F(ListPageTest, AListThatAsksNearItsEndWaitsForTheLastPixels)
{
    window.resize(500, 300);
    ListPageBase::Spec spec;
    spec.loadMoreWithin = 200;
    open(std::move(spec));
    QList<Row> many;
    for (int i = 0; i < 200; ++i)
        many.append({ QString::number(i), QStringLiteral("row %1").arg(i), {} });
    pages.answer(1, many, true);
    QScrollBar *bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 2000; }));
    bar->setValue(bar->maximum() - 250);
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.calls.size(), 1) << "250 px from the end of " << bar->maximum();
    bar->setValue(bar->maximum() - 150);
    ASSERT_TRUE(testsupport::waitUntil([this] { return pages.calls.size() == 2; }));
    EXPECT_EQ(pages.calls[1].params.page, 2);
    pages.answer(2, rows({ "last" }));
}

// A wider window gives the frame a new scroll area; scrolling it to the end
// still asks for the next page.
TEST_F(ListPageTest, TheNextPageLoadsAfterAChangeOfLayout)
{
    window.resize(500, 300);
    open({});
    QList<Row> many;
    for (int i = 0; i < 60; ++i)
        many.append({ QString::number(i), QStringLiteral("row %1").arg(i), {} });
    pages.answer(1, many, true);
    // The compact list settles at its top first: nothing more to ask yet.
    QScrollBar *compact = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([compact] { return compact->maximum() > 0; }));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_EQ(pages.calls.size(), 1);
    window.resize(1600, 300);
    page->resize(window.size());
    QScrollBar *bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([this] { return pages.calls.size() == 2; }));
    EXPECT_EQ(pages.calls[1].params.page, 2);
    pages.answer(2, rows({ "last" }));
}

// An intro that stays: the rows scroll under it in an area of their own,
// which loads the next page and takes F5, though the intro holds a sideways
// scroll area of its own; the rows keep the spacing the list asks for.
TEST_F(ListPageTest, AFixedIntroStaysWhileTheRowsScrollUnderIt)
{
    window.resize(500, 400);
    ListPageBase::Spec spec;
    auto *intro = new QWidget;
    auto *introColumn = new QVBoxLayout(intro);
    auto *sideways = new QScrollArea;
    sideways->setFixedHeight(50);
    sideways->setWidget(new QLabel(QStringLiteral("Tabs and pills")));
    introColumn->addWidget(sideways);
    spec.fixedIntro = intro;
    spec.pullToRefresh = true;
    spec.rowSpacing = 4;
    open(std::move(spec));
    QList<Row> many;
    for (int i = 0; i < 60; ++i)
        many.append({ QString::number(i), QStringLiteral("row %1").arg(i), {} });
    pages.answer(1, many, true);
    ASSERT_TRUE(testsupport::waitUntil([this] { return page->findChild<QWidget *>(QStringLiteral("listRow:1")); }));
    QWidget *first = page->findChild<QWidget *>(QStringLiteral("listRow:0"));
    QWidget *second = page->findChild<QWidget *>(QStringLiteral("listRow:1"));
    auto *rowsArea = page->frame()->findChild<QScrollArea *>(QStringLiteral("pageFrameScroll"));
    ASSERT_TRUE(rowsArea && first && second);
    EXPECT_TRUE(rowsArea->isAncestorOf(first));
    EXPECT_FALSE(rowsArea->isAncestorOf(intro)) << "the intro is not scrolled";
    EXPECT_EQ(second->mapTo(page, QPoint()).y() - first->mapTo(page, QPoint()).y() - first->height(), 4);

    const QPoint introAt = intro->mapTo(page, QPoint());
    QScrollBar *bar = rowsArea->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_TRUE(testsupport::waitUntil([this] { return pages.calls.size() == 2; }));
    EXPECT_EQ(pages.calls[1].params.page, 2);
    EXPECT_EQ(intro->mapTo(page, QPoint()), introAt);
    EXPECT_TRUE(intro->isVisible());
    pages.answer(2, rows({ "last" }));

    QTest::keyClick(rowsArea, Qt::Key_F5);
    ASSERT_TRUE(testsupport::waitUntil([this] { return pages.calls.size() == 3; }));
    EXPECT_EQ(pages.calls[2].params.page, 1);
    pages.answer(3, many);
}

// A table list: its header row stands above the rows with the column
// titles, every second row is shaded, and only the last has no rule under
// it; rows built with the table's line sit under the titles.
TEST_F(ListPageTest, ATableHasItsHeaderRowStripesAndNoRuleUnderTheLastRow)
{
    ListPageBase::Spec spec;
    spec.table = ListTable { { { QStringLiteral("Name"), 3 }, { QStringLiteral("Email"), 2, true } }, 56 };
    ListPage<Row>::Rows extra;
    extra.row = [table = *spec.table](const Row &row, ListRowState) {
        return table.line({ new QLabel(row.name), new QLabel(row.name + QStringLiteral("@x")) });
    };
    open(spec, extra);
    pages.answer(1, rows({ "a", "b", "c" }));
    QStringList keys = page->frame()->shownKeys();
    EXPECT_EQ(keys, QStringList({ "table:header", "row:a", "row:b", "row:c" }));
    auto *header = page->findChild<QWidget *>(QStringLiteral("listTableHeader"));
    ASSERT_TRUE(header);
    QStringList titles;
    for (ElegantLabel *title : header->findChildren<ElegantLabel *>(QStringLiteral("listColumnTitle")))
        titles.append(title->text());
    EXPECT_EQ(titles, QStringList({ "Name", "Email" }));

    QCoreApplication::processEvents();
    QWidget *a = page->findChild<QWidget *>(QStringLiteral("listRow:a"));
    QWidget *b = page->findChild<QWidget *>(QStringLiteral("listRow:b"));
    QWidget *c = page->findChild<QWidget *>(QStringLiteral("listRow:c"));
    ASSERT_TRUE(a && b && c);
    // Sampled at the left edge, where no cell draws.
    const auto middle = [](QWidget *row) { return QPoint(2, row->height() / 2); };
    const auto bottom = [](QWidget *row) { return QPoint(2, row->height() - 1); };
    EXPECT_NE(pixelAt(b, middle(b)), pixelAt(a, middle(a))) << "the second row is shaded";
    EXPECT_EQ(pixelAt(c, middle(c)), pixelAt(a, middle(a))) << "the first and third are not";
    EXPECT_NE(pixelAt(a, bottom(a)), pixelAt(a, middle(a))) << "a rule under the first row";
    EXPECT_EQ(pixelAt(c, bottom(c)), pixelAt(c, middle(c))) << "none under the last";
    EXPECT_EQ(b->geometry().top(), a->geometry().bottom() + 1) << "the rows touch, as a table's";

    // The 500 px window is narrow: the wide-only column leaves header and rows alike.
    const QList<ElegantLabel *> headerTitles = header->findChildren<ElegantLabel *>();
    ASSERT_EQ(headerTitles.size(), 2);
    EXPECT_FALSE(headerTitles[1]->isVisibleTo(header));

    // Without rows there is no header over the empty card.
    page->setSearch(QStringLiteral("zzz"));
    pages.answer(2, {});
    EXPECT_FALSE(page->frame()->shownKeys().contains("table:header"));
}

// Selecting: the bar offers "Select all" (every row shown, in place of the
// picks so far) and "Clear selection" beside the bulk action; picks stay
// across pages and searches, and the bulk action gets them all.
TEST_F(ListPageTest, SelectAllAndClearSelectionAndPicksKeptAcrossPagesAndSearches)
{
    ListPageBase::Spec spec;
    spec.searchHint = QStringLiteral("Search");
    spec.numberedPages = true;
    QStringList sent;
    ListBulkAction remove;
    remove.label = QStringLiteral("Remove");
    remove.confirmLabel = QStringLiteral("Remove");
    remove.run = [&sent](QStringList ids) -> QCoro::Task<QString> {
        sent = ids;
        co_return QStringLiteral("Removed");
    };
    spec.bulk = remove;
    open(spec);
    pages.answer(1, rows({ "a", "b", "c" }), true);
    EXPECT_FALSE(topButton("listSelectAll")) << "only while selecting";

    // A long press through the window starts selecting.
    QWidget *b = page->findChild<QWidget *>(QStringLiteral("listRow:b"));
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    timers.advance(500ms);
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(page->isSelecting());
    ASSERT_TRUE(topButton("listSelectAll"));
    ASSERT_TRUE(topButton("listClearSelection"));
    QTest::mouseClick(topButton("listClearSelection"), Qt::LeftButton);
    EXPECT_FALSE(page->isSelecting());
    EXPECT_TRUE(page->selectedIds().isEmpty());

    page->enterSelection(QStringLiteral("c"));
    QTest::mouseClick(topButton("listSelectAll"), Qt::LeftButton);
    EXPECT_EQ(page->selectedIds(), QStringList({ "a", "b", "c" })) << "every row shown, in their order";

    // Another page and a search: the picks of page 1 stay.
    page->showPage(2);
    pages.answer(2, rows({ "d", "e" }));
    EXPECT_EQ(page->selectedIds(), QStringList({ "a", "b", "c" }));
    tap(page->findChild<QWidget *>(QStringLiteral("listRow:e")));
    page->setSearch(QStringLiteral("x"));
    pages.answer(3, rows({ "f" }));
    EXPECT_TRUE(page->isSelecting());
    EXPECT_EQ(page->selectedIds(), QStringList({ "a", "b", "c", "e" }));

    detachTask(page->runBulk(), page, "bulk");
    ModalOverlay *top = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&top] { return (top = ModalHost::instance().topModal()) != nullptr; }));
    auto *confirm = top->findChild<QWidget *>(QStringLiteral("dialogConfirm"));
    ASSERT_TRUE(confirm);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&sent] { return !sent.isEmpty(); }));
    EXPECT_EQ(sent, QStringList({ "a", "b", "c", "e" })) << "rows no longer shown are acted on too";
}

#include "list_page_test.moc"

// Rows under headings: rows that share a heading are drawn together under
// it, the headings in the order of their first row, across every page
// loaded; only the first heading is told it is first.
TEST_F(ListPageTest, RowsSharingAHeadingAreDrawnUnderItAcrossPages)
{
    window.resize(500, 300);
    ListPageBase::Spec spec;
    ListPage<Row>::Rows extra;
    extra.heading = [](const Row &row) { return row.tag; };
    extra.headingRow = [](const QString &heading, bool first) {
        auto *label = new QLabel(heading + (first ? QStringLiteral(" (first)") : QString()));
        label->setObjectName(QStringLiteral("heading"));
        return label;
    };
    open(std::move(spec), std::move(extra));
    QList<Row> first;
    for (int i = 0; i < 30; ++i)
        first.append(
            { QString::number(i), QString::number(i), i % 3 == 1 ? QStringLiteral("B") : QStringLiteral("A") });
    pages.answer(1, first, true);
    const auto layout = [this] {
        QStringList keys = page->frame()->shownKeys();
        keys.removeIf([](const QString &key) { return key.startsWith(QStringLiteral("more:")); });
        return keys;
    };
    QStringList expected { "heading:A" };
    for (int i = 0; i < 30; ++i)
        if (i % 3 != 1)
            expected.append("row:" + QString::number(i));
    expected.append("heading:B");
    for (int i = 1; i < 30; i += 3)
        expected.append("row:" + QString::number(i));
    EXPECT_EQ(layout(), expected);

    QScrollBar *bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages.calls.size(), 2);
    pages.answer(2, { { "x", "x", "C" }, { "y", "y", "A" }, { "z", "z", "B" } });
    expected.insert(expected.indexOf("heading:B"), "row:y");
    expected.append({ "row:z", "heading:C", "row:x" });
    EXPECT_EQ(layout(), expected) << "a later page's rows join the headings already drawn";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList headings;
    for (QLabel *label : page->findChildren<QLabel *>(QStringLiteral("heading")))
        headings.append(label->text());
    headings.sort();
    EXPECT_EQ(headings, QStringList({ "A (first)", "B", "C" }));
}

// A list that pages on only when the user scrolls: a first page that fits
// the view, or a change of layout, asks for nothing more; the user's own
// scroll to the end does.
TEST_F(ListPageTest, AListThatPagesOnlyOnTheUsersScrollAsksNothingByItself)
{
    struct Case
    {
        bool onScrollOnly;
        qsizetype callsAfterAShortPage;
    };
    for (const Case &c : { Case { false, 2 }, Case { true, 1 } }) {
        SCOPED_TRACE(c.onScrollOnly);
        window.resize(500, 800);
        ListPageBase::Spec spec;
        spec.loadMoreOnScrollOnly = c.onScrollOnly;
        open(std::move(spec));
        const qsizetype before = pages.calls.size();
        pages.answer(int(before), rows({ "a", "b" }), true);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(pages.calls.size() - before + 1, c.callsAfterAShortPage);
        // The further page asked for is answered, so no read outlives the page.
        for (qsizetype n = before + 1; n <= pages.calls.size(); ++n)
            pages.answer(int(n), {});
        delete page;
        page = nullptr;
    }

    window.resize(500, 300);
    ListPageBase::Spec spec;
    spec.loadMoreOnScrollOnly = true;
    spec.loadMoreWithin = 200;
    open(std::move(spec));
    QList<Row> many;
    for (int i = 0; i < 60; ++i)
        many.append({ QString::number(i), QStringLiteral("row %1").arg(i), {} });
    const qsizetype asked = pages.calls.size();
    pages.answer(int(asked), many, true);
    QScrollBar *bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    // A window tall enough for every row leaves nothing to scroll.
    window.resize(500, 4000);
    page->resize(window.size());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.calls.size(), asked);
    window.resize(500, 300);
    page->resize(window.size());
    bar = scroll()->verticalScrollBar();
    ASSERT_TRUE(testsupport::waitUntil([bar] { return bar->maximum() > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(pages.calls.size(), asked);
    bar->setValue(bar->maximum());
    ASSERT_EQ(pages.calls.size(), asked + 1);
    EXPECT_EQ(pages.calls.last().params.page, 2);
    pages.answer(int(asked + 1), rows({ "last" }));
}

// A pull that shows the placeholder: the rows give way to it until page 1
// answers; a list with no rows is not pulled.
TEST_F(ListPageTest, APullThatShowsThePlaceholderLeavesAnEmptyListAlone)
{
    ListPageBase::Spec spec;
    spec.pullToRefresh = true;
    spec.pullShowsPlaceholder = true;
    spec.skeletonRows = 2;
    open(std::move(spec));
    pages.answer(1, rows({ "a", "b" }), true);
    ASSERT_TRUE(scroll());
    QTest::keyClick(scroll(), Qt::Key_F5);
    ASSERT_EQ(pages.calls.size(), 2);
    EXPECT_EQ(pages.calls[1].params.page, 1);
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:loading" });
    EXPECT_EQ(shimmerRows(), 2);
    EXPECT_FALSE(shows("listRefreshing"));
    pages.answer(2, {});
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:empty" });

    QTest::keyClick(page->frame(), Qt::Key_F5);
    if (scroll())
        QTest::keyClick(scroll(), Qt::Key_F5);
    QWheelEvent pull(QPointF(20, 20), page->frame()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, 240),
        Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(page->frame(), &pull);
    EXPECT_EQ(pages.calls.size(), 2) << "the empty card is not pulled";
}

// The composer's count of rows by kind: each label once, where it first came,
// with how often it came.
TEST(CountedLabels, EachLabelOnceInTheOrderItFirstCame)
{
    const struct
    {
        QStringList labels;
        const char *told;
    } cases[] = {
        { {}, "" },
        { { "Stuck" }, "1 Stuck" },
        { { "Not started", "Stuck", "Not started", "Not started" }, "3 Not started, 1 Stuck" },
        { { "Paused", "Active", "Active", "Paused", "Done" }, "2 Paused, 2 Active, 1 Done" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(countedLabels(c.labels), c.told) << c.labels.join(u'|').toStdString();
}
