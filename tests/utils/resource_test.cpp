#include "manual_kit_timers.h"
#include "message_capture.h"
#include "services/http/http_types.h"
#include "utils/json_reader.h"
#include "utils/paged_resource.h"
#include "utils/resource.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QJsonArray>
#include <QList>
#include <QObject>
#include <QSignalSpy>
#include <QStringList>
#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A load the test answers by hand, in any order: each call of the loader
// opens one pending answer.
class Answers : public QObject
{
    Q_OBJECT

public:
    struct Pending
    {
        std::optional<QStringList> value;
        std::exception_ptr error;
        bool answered = false;
    };

    // A load the test left unanswered fails as the test ends, so the task
    // waiting on it finishes and frees what it holds.
    ~Answers() override
    {
        bool left = false;
        for (const std::shared_ptr<Pending> &open : pending) {
            if (!open->answered) {
                open->error = std::make_exception_ptr(std::runtime_error("the test ended"));
                open->answered = true;
                left = true;
            }
        }
        if (!left)
            return;
        emit answered();
        QCoreApplication::sendPostedEvents(this);
    }

    QCoro::Task<QStringList> next()
    {
        const int index = int(pending.size());
        pending.push_back(std::make_shared<Pending>());
        std::shared_ptr<Pending> mine = pending.back();
        while (!mine->answered)
            co_await qCoro(this, &Answers::answered);
        Q_UNUSED(index);
        if (mine->error)
            std::rethrow_exception(mine->error);
        co_return *mine->value;
    }

    void give(int index, QStringList value)
    {
        pending[index]->value = std::move(value);
        pending[index]->answered = true;
        emit answered();
        // The awaiting loads resume from the event queue.
        QCoreApplication::sendPostedEvents();
    }
    void throwAt(int index, std::exception_ptr error)
    {
        pending[index]->error = std::move(error);
        pending[index]->answered = true;
        emit answered();
        // The awaiting loads resume from the event queue.
        QCoreApplication::sendPostedEvents();
    }

    std::vector<std::shared_ptr<Pending>> pending;

signals:
    void answered();
};

std::exception_ptr httpFailure(int status, QByteArray body)
{
    return std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP %1").arg(status),
        status, std::move(body), QStringLiteral("GET"), QStringLiteral("/notes")));
}

} // namespace

// The states and changed(): empty and ready told apart, a failed load never
// shown as data, and only real changes notified.
TEST(Resource, StatesAndChangeNotices)
{
    Answers answers;
    Resource<QStringList> resource([&answers] { return answers.next(); }, { { QStringLiteral("your notes") } });
    QSignalSpy changes(&resource, &ResourceBase::changed);
    EXPECT_EQ(resource.state(), ResourceState::Idle);

    resource.load();
    EXPECT_EQ(resource.state(), ResourceState::Loading);
    EXPECT_EQ(changes.size(), 1);
    answers.give(0, {});
    EXPECT_EQ(resource.state(), ResourceState::Empty);

    resource.reload();
    EXPECT_TRUE(resource.isRefreshing());
    EXPECT_EQ(resource.state(), ResourceState::Empty) << "a reload keeps what is shown";
    answers.give(1, { QStringLiteral("a") });
    EXPECT_EQ(resource.state(), ResourceState::Ready);
    EXPECT_EQ(resource.value(), QStringList { QStringLiteral("a") });

    changes.clear();
    resource.reload();
    answers.give(2, { QStringLiteral("a") });
    // Refreshing on and off; the same answer changes nothing else.
    EXPECT_EQ(changes.size(), 2);

    resource.reload();
    answers.throwAt(3, httpFailure(500, R"({"message":"db down"})"));
    EXPECT_EQ(resource.state(), ResourceState::Error);
    EXPECT_FALSE(resource.value()) << "a failed reload must not leave the old answer shown as current";
    ASSERT_TRUE(resource.error());
    EXPECT_EQ(resource.error()->kind, ResourceErrorKind::Server);
    EXPECT_EQ(resource.error()->title, QStringLiteral("I had trouble loading your notes"));

    resource.retry();
    EXPECT_EQ(resource.state(), ResourceState::Loading);
    EXPECT_FALSE(resource.error());
}

// Only the newest of overlapping loads applies, whichever answers first.
TEST(Resource, OnlyTheNewestAnswerApplies)
{
    Answers answers;
    Resource<QStringList> resource([&answers] { return answers.next(); });
    resource.load();
    resource.load();
    answers.give(1, { QStringLiteral("new") });
    answers.give(0, { QStringLiteral("old") });
    EXPECT_EQ(resource.value(), QStringList { QStringLiteral("new") });

    resource.reload();
    resource.stop();
    answers.throwAt(2, httpFailure(500, {}));
    EXPECT_EQ(resource.state(), ResourceState::Ready) << "a stopped load's failure must be dropped";
    EXPECT_FALSE(resource.isRefreshing());

    // A value set by hand (a save's answer) wins over a load on its way.
    resource.reload();
    resource.setValue({ QStringLiteral("saved") });
    answers.give(3, { QStringLiteral("stale") });
    EXPECT_EQ(resource.value(), QStringList { QStringLiteral("saved") });
}

// What a page does after its own re-read runs once, after the page's own
// handler has seen the answer, on a failure as on an answer, and never for
// a load the newer one replaced; nothing on its way runs it at once.
TEST(Resource, OnceSettledRunsAfterTheNewestReadOnce)
{
    Answers answers;
    Resource<QStringList> resource([&answers] { return answers.next(); });
    QObject context;
    QStringList seen;
    QObject::connect(&resource, &ResourceBase::changed, &context, [&] {
        if (resource.state() == ResourceState::Ready && !resource.isRefreshing())
            seen << QStringLiteral("handler ") + resource.value()->join(',');
    });
    resource.load();
    onceSettled(&resource, &context, [&] { seen << QStringLiteral("then"); });
    resource.reload();
    answers.give(0, { QStringLiteral("dropped") });
    EXPECT_TRUE(seen.isEmpty()) << "a replaced load settles nothing";
    answers.give(1, { QStringLiteral("a") });
    EXPECT_EQ(seen, (QStringList { QStringLiteral("handler a"), QStringLiteral("then") }));

    resource.reload();
    onceSettled(&resource, &context, [&] { seen << QStringLiteral("after failure"); });
    answers.throwAt(2, httpFailure(500, {}));
    resource.reload();
    answers.give(3, { QStringLiteral("b") });
    EXPECT_EQ(seen.mid(2), (QStringList { QStringLiteral("after failure"), QStringLiteral("handler b") }));

    int atOnce = 0;
    onceSettled(&resource, &context, [&] { ++atOnce; });
    EXPECT_EQ(atOnce, 1);
}

// The precondition keeps the resource idle and sends nothing; polling runs
// on the injected timer while the answer asks for it and ends with a failure.
TEST(Resource, PreconditionAndPolling)
{
    ManualKitTimers timers;
    Answers answers;
    bool allowed = false;
    Resource<QStringList>::TypedOptions options;
    options.base.precondition = [&allowed] { return allowed; };
    options.base.pollInterval = 4s;
    options.keepPolling = [](const QStringList &value) { return !value.contains(QStringLiteral("done")); };
    Resource<QStringList> resource([&answers] { return answers.next(); }, options);

    resource.load();
    EXPECT_EQ(resource.state(), ResourceState::Idle);
    EXPECT_TRUE(answers.pending.empty());

    allowed = true;
    resource.load();
    answers.give(0, { QStringLiteral("warming") });
    EXPECT_TRUE(resource.isPolling());
    timers.advance(4s);
    ASSERT_EQ(answers.pending.size(), 2u);
    EXPECT_TRUE(resource.isRefreshing());
    answers.give(1, { QStringLiteral("done") });
    EXPECT_FALSE(resource.isPolling()) << "an answer that is done ends the polling";

    resource.reload();
    answers.give(2, { QStringLiteral("warming") });
    allowed = false;
    timers.advance(4s);
    EXPECT_EQ(answers.pending.size(), 3u) << "the precondition stops the poll before it asks";
    EXPECT_EQ(resource.state(), ResourceState::Idle);

    allowed = true;
    resource.load();
    answers.throwAt(3, httpFailure(404, {}));
    EXPECT_FALSE(resource.isPolling());
}

// Errors by status code; the server's own message reaches the user where
// it is meant for people, and a reply of the wrong shape is a plain sentence.
TEST(Resource, ErrorsByStatusCode)
{
    const struct
    {
        const char *name;
        std::exception_ptr error;
        ResourceErrorKind kind;
        QString message;
    } cases[] = {
        { "404 with message", httpFailure(404, R"({"message":"Note not found"})"), ResourceErrorKind::NotFound,
            QStringLiteral("Note not found") },
        { "409 with message", httpFailure(409, R"({"message":"Changed elsewhere"})"), ResourceErrorKind::Conflict,
            QStringLiteral("Changed elsewhere") },
        { "401", httpFailure(401, {}), ResourceErrorKind::SignIn,
            QStringLiteral("Your session has timed out. Sign in again to pick up where you left off.") },
        { "500 hides its text", httpFailure(500, R"({"message":"NullPointer at x.y"})"), ResourceErrorKind::Server,
            QStringLiteral("Something went wrong on my end. Give it a moment and try again.") },
        { "message text naming 404 on a 400", httpFailure(400, R"({"message":"404 is not a page size"})"),
            ResourceErrorKind::Other, QStringLiteral("404 is not a page size") },
        { "no connection",
            std::make_exception_ptr(HttpError(HttpError::Kind::ConnectionError, QStringLiteral("refused"))),
            ResourceErrorKind::Network,
            QStringLiteral("I couldn't get through just now. Check your connection and try again in a moment.") },
        { "malformed reply", std::make_exception_ptr(JsonShapeError(QStringLiteral("items: expected an array"))),
            ResourceErrorKind::BadReply,
            QStringLiteral("Something went wrong on my end. Give it another try in a moment.") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ResourceError error = ResourceError::of(c.error, QStringLiteral("your notes"));
        EXPECT_EQ(error.kind, c.kind);
        EXPECT_EQ(error.message, c.message);
    }
}

namespace {

class Pages : public QObject
{
    Q_OBJECT

public:
    struct Pending
    {
        PaginationParams params;
        std::optional<PaginatedResponse<QString>> value;
        std::exception_ptr error;
    };

    QCoro::Task<PaginatedResponse<QString>> next(PaginationParams params)
    {
        pending.push_back(std::make_shared<Pending>(Pending { params, std::nullopt, nullptr }));
        std::shared_ptr<Pending> mine = pending.back();
        while (!mine->value && !mine->error)
            co_await qCoro(this, &Pages::answered);
        if (mine->error)
            std::rethrow_exception(mine->error);
        co_return *mine->value;
    }

    void give(int index, QStringList items, bool hasNext, qint64 reportedLimit = 0)
    {
        PaginatedResponse<QString> page;
        page.items = items;
        page.pagination.page = pending[index]->params.page;
        page.pagination.limit = reportedLimit;
        page.pagination.hasNext = hasNext;
        pending[index]->value = page;
        emit answered();
        // The awaiting loads resume from the event queue.
        QCoreApplication::sendPostedEvents();
    }
    // Answers as a server holding `rows` rows would, with its page count.
    void serve(int index, int rows)
    {
        const PaginationParams params = pending[index]->params;
        PaginatedResponse<QString> page;
        for (qint64 row = (params.page - 1) * params.limit; row < std::min<qint64>(rows, params.page * params.limit);
             ++row)
            page.items.append(QString::number(row));
        page.pagination.page = params.page;
        page.pagination.limit = params.limit;
        page.pagination.total = rows;
        page.pagination.totalPages = (rows + params.limit - 1) / params.limit;
        page.pagination.hasNext = params.page < page.pagination.totalPages;
        pending[index]->value = page;
        emit answered();
        QCoreApplication::sendPostedEvents();
    }
    void fail(int index)
    {
        pending[index]->error = httpFailure(500, {});
        emit answered();
        // The awaiting loads resume from the event queue.
        QCoreApplication::sendPostedEvents();
    }

    std::vector<std::shared_ptr<Pending>> pending;

signals:
    void answered();
};

} // namespace

// Pages append with row notices; a failed further page keeps the rows; a
// new load drops a further page still on its way; an empty page with
// "more" does not ask forever.
TEST(PagedResource, PagesAppendAndOnlyTheNewestLoadApplies)
{
    Pages pages;
    PagedResource<QString> list([&pages](PaginationParams p) { return pages.next(p); }, { {}, 2 });
    QSignalSpy appended(&list, &PagedResourceBase::rowsAppended);
    QSignalSpy reset(&list, &PagedResourceBase::rowsReset);

    list.load();
    ASSERT_EQ(pages.pending.size(), 1u);
    EXPECT_EQ(pages.pending[0]->params, (PaginationParams { 1, 2 }));
    pages.give(0, { QStringLiteral("a"), QStringLiteral("b") }, true);
    EXPECT_EQ(list.state(), ResourceState::Ready);
    EXPECT_TRUE(list.hasMore());

    list.loadMore();
    list.loadMore(); // one further page at a time
    ASSERT_EQ(pages.pending.size(), 2u);
    EXPECT_EQ(pages.pending[1]->params.page, 2);
    pages.fail(1);
    EXPECT_EQ(list.items().size(), 2) << "a failed further page keeps the rows shown";
    EXPECT_TRUE(list.moreError());
    EXPECT_EQ(list.state(), ResourceState::Ready);

    list.loadMore();
    pages.give(2, { QStringLiteral("c") }, true);
    EXPECT_EQ(list.items(), (QStringList { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") }));
    ASSERT_EQ(appended.size(), 2);
    EXPECT_EQ(appended.at(1), (QList<QVariant> { 2, 1 }));

    list.loadMore();
    reset.clear();
    list.load(); // a new search starts again at page 1
    EXPECT_EQ(reset.size(), 1);
    pages.give(3, { QStringLiteral("late") }, false);
    EXPECT_EQ(list.state(), ResourceState::Loading) << "the older load's page must be dropped";
    pages.give(4, {}, true);
    EXPECT_EQ(list.state(), ResourceState::Empty);
    EXPECT_FALSE(list.hasMore());
    list.loadMore();
    EXPECT_EQ(pages.pending.size(), 5u);
}

// A further page asks for the size the server said it pages by (one that
// caps what it was asked for); page 1 of every load asks for ours, and a
// reply without a size keeps ours.
TEST(PagedResource, FurtherPagesFollowTheReportedLimit)
{
    Pages pages;
    PagedResource<QString> list([&pages](PaginationParams p) { return pages.next(p); }, { {}, 20 });
    list.load();
    pages.give(0, { QStringLiteral("a") }, true, 25);
    list.loadMore();
    ASSERT_EQ(pages.pending.size(), 2u);
    EXPECT_EQ(pages.pending[1]->params, (PaginationParams { 2, 25 }));
    pages.give(1, { QStringLiteral("b") }, true, 0);
    list.loadMore();
    EXPECT_EQ(pages.pending[2]->params, (PaginationParams { 3, 20 }));
    pages.give(2, { QStringLiteral("c") }, true, 25);
    list.reload();
    EXPECT_EQ(pages.pending[3]->params, (PaginationParams { 1, 20 }));
    pages.give(3, { QStringLiteral("a") }, false, 25);
}

// Numbered pages: the page asked for replaces the rows, the server's page
// count is read, and a page past the last one (rows removed meanwhile) shows
// the last page instead.
TEST(PagedResource, ANumberedPageReplacesTheRowsAndReadsThePageCount)
{
    struct Case
    {
        const char *name;
        int rows;
        qint64 asked;
        qsizetype shownRows;
        qint64 shownPage;
        qint64 totalPages;
        ResourceState state;
    };
    const Case cases[] = {
        { "no rows", 0, 1, 0, 1, 0, ResourceState::Empty },
        { "one full page", 25, 1, 25, 1, 1, ResourceState::Ready },
        { "first of two", 26, 1, 25, 1, 2, ResourceState::Ready },
        { "last page", 26, 2, 1, 2, 2, ResourceState::Ready },
        { "middle page", 60, 2, 25, 2, 3, ResourceState::Ready },
        { "past the last page", 26, 3, 1, 2, 2, ResourceState::Ready },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Pages pages;
        PagedResource<QString> list([&pages](PaginationParams p) { return pages.next(p); }, { {}, 25 });
        list.setNumbered(true);
        list.loadPage(c.asked);
        for (int index = 0; index < int(pages.pending.size()); ++index)
            pages.serve(index, c.rows);
        EXPECT_EQ(pages.pending.front()->params, (PaginationParams { c.asked, 25 }));
        EXPECT_EQ(list.items().size(), c.shownRows);
        EXPECT_EQ(list.requestedPage(), c.shownPage);
        EXPECT_EQ(list.totalPages(), c.totalPages);
        EXPECT_EQ(list.state(), c.state);
        if (c.shownRows > 0)
            EXPECT_EQ(list.items().front(), QString::number((c.shownPage - 1) * 25));
        list.loadMore();
        EXPECT_EQ(list.items().size(), c.shownRows) << "numbered pages never append";
    }
}

// Only the newest page asked for applies; a failed page is the failure (no
// rows from another page) and keeps the page count, and Retry asks that page.
TEST(PagedResource, OnlyTheNewestNumberedPageAppliesAndAFailedOneKeepsThePageCount)
{
    Pages pages;
    PagedResource<QString> list([&pages](PaginationParams p) { return pages.next(p); }, { {}, 25 });
    list.setNumbered(true);
    list.load();
    pages.serve(0, 80);
    EXPECT_EQ(list.totalPages(), 4);
    list.loadPage(2);
    list.loadPage(3);
    pages.serve(1, 80);
    EXPECT_EQ(list.state(), ResourceState::Loading) << "the older page must be dropped";
    pages.serve(2, 80);
    EXPECT_EQ(list.items().front(), QStringLiteral("50"));

    list.loadPage(4);
    pages.fail(3);
    EXPECT_EQ(list.state(), ResourceState::Error);
    EXPECT_TRUE(list.items().isEmpty());
    EXPECT_EQ(list.requestedPage(), 4);
    EXPECT_EQ(list.totalPages(), 4) << "the footer stays usable";
    list.load();
    ASSERT_EQ(pages.pending.size(), 5u);
    EXPECT_EQ(pages.pending[4]->params.page, 4);
    pages.serve(4, 80);
    EXPECT_EQ(list.items().size(), 5);
}

namespace {

// A row as list pages read them: "id" is required, "count" must be a whole
// number when given.
struct Row
{
    QString id;
    qint64 count = 0;
    static Row fromJson(const QJsonObject &json)
    {
        const std::optional<QString> id = json::optString(json, QStringLiteral("id"));
        if (!id)
            throw JsonShapeError(QStringLiteral("\"id\" is required"));
        return { *id, json::integer(json, QStringLiteral("count")) };
    }
};

} // namespace

TEST(ListReply, AMalformedItemIsSkippedAndAReplyThatIsNoListFails)
{
    const QJsonObject a { { "id", "a" } };
    const QJsonObject b { { "id", "b" }, { "count", 2 } };
    const QJsonObject pagination { { "page", 1 }, { "limit", 20 }, { "total", 9 }, { "totalPages", 1 },
        { "hasNext", true }, { "hasPrev", false } };
    auto envelope = [](const QJsonValue &data) { return QJsonObject { { "status", "success" }, { "data", data } }; };
    const struct
    {
        const char *name;
        QJsonValue body;
        QStringList ids; // empty with `fails`
        QStringList lines;
        bool fails = false;
    } cases[] = {
        { "all good", envelope(QJsonObject { { "items", QJsonArray { a, b } }, { "pagination", pagination } }),
            { "a", "b" }, {} },
        { "a wrong type names the key",
            envelope(QJsonObject { { "items", QJsonArray { a, QJsonObject { { "id", "x" }, { "count", 1.5 } }, b } } }),
            { "a", "b" }, { "[Rows] Skipped item 1 of the list: \"count\" is not a whole number" } },
        { "a missing key and an item that is no object",
            envelope(QJsonObject { { "items", QJsonArray { "oops", a, QJsonObject { { "count", 1 } } } } }), { "a" },
            { "[Rows] Skipped item 0 of the list: the item is not an object",
                "[Rows] Skipped item 2 of the list: \"id\" is required" } },
        { "a flat page", QJsonObject { { "items", QJsonArray { b } } }, { "b" }, {} },
        { "an empty list is no failure", envelope(QJsonObject { { "items", QJsonArray {} } }), {}, {} },
        { "not an object", QJsonArray { a }, {}, {}, true },
        { "an error status",
            QJsonObject { { "status", "error" }, { "data", QJsonObject { { "items", QJsonArray { a } } } } }, {}, {},
            true },
        { "an error status with the server's words",
            QJsonObject { { "status", "error" }, { "message", "down" },
                { "data", QJsonObject { { "items", QJsonArray { a } } } } },
            {}, {}, true },
        { "items not a list", envelope(QJsonObject { { "items", "a" } }), {}, {}, true },
        { "no items", envelope(QJsonObject {}), {}, {}, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::MessageCapture log;
        if (c.fails) {
            EXPECT_ANY_THROW(readListReply<Row>(c.body, &Row::fromJson, QStringLiteral("Rows")));
            continue;
        }
        const PaginatedResponse<Row> page = readListReply<Row>(c.body, &Row::fromJson, QStringLiteral("Rows"));
        QStringList ids;
        for (const Row &row : page.items)
            ids << row.id;
        EXPECT_EQ(ids, c.ids);
        QStringList skipped;
        for (const QString &line : log.lines())
            if (line.startsWith(QLatin1String("[Rows]")))
                skipped << line;
        EXPECT_EQ(skipped, c.lines);
    }
}

TEST(ListReply, ThePaginationOfTheReplyIsKept)
{
    const QJsonObject body { { "status", "success" },
        { "data",
            QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "a" } }, 5 } },
                { "pagination",
                    QJsonObject { { "page", 2 }, { "limit", 10 }, { "total", 12 }, { "totalPages", 2 },
                        { "hasNext", false }, { "hasPrevious", true } } } } } };
    const PaginatedResponse<Row> page = readListReply<Row>(body, &Row::fromJson, QStringLiteral("Rows"));
    EXPECT_EQ(page.pagination.page, 2);
    EXPECT_EQ(page.pagination.total, 12) << "the server's total, not the rows read";
    EXPECT_TRUE(page.pagination.hasPrevious);
}

#include "resource_test.moc"
