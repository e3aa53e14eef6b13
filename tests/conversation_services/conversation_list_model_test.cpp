// The sidebar's conversation list model over a source the test answers by
// hand: each change must reach a view as the rows it touches (never a reset),
// replies to older loads are dropped, and a refused delete changes nothing.
#include "view_models/conversation_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QStringList>
#include <coroutine>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace {

// A reply the test hands over when it chooses; ready at once when answered
// before it is awaited. The task awaits `wait()`, a small handle: the
// promise may copy what it awaits, so the waiter is kept here, not in it.
template<typename T> class ParkedReply
{
public:
    struct Wait
    {
        ParkedReply *reply;
        bool await_ready() const noexcept { return reply->answered(); }
        void await_suspend(std::coroutine_handle<> waiter) const noexcept { reply->m_waiter = waiter; }
        T await_resume() const
        {
            if (reply->m_error)
                std::rethrow_exception(reply->m_error);
            return *reply->m_value;
        }
    };
    Wait wait() { return { this }; }

    bool answered() const { return m_value.has_value() || m_error; }
    void answer(T value)
    {
        m_value = std::move(value);
        wake();
    }
    void fail()
    {
        m_error = std::make_exception_ptr(std::runtime_error("offline"));
        wake();
    }

private:
    void wake()
    {
        if (m_waiter)
            std::exchange(m_waiter, {}).resume();
    }
    std::optional<T> m_value;
    std::exception_ptr m_error;
    std::coroutine_handle<> m_waiter;
};

using PageReply = ParkedReply<PaginatedResponse<Conversation>>;

Conversation conversation(const QString &id, const QString &title = {})
{
    Conversation c;
    c.id = id;
    c.title = title.isEmpty() ? id + QStringLiteral(" title") : title;
    c.createdAt = QDateTime::fromMSecsSinceEpoch(0, Qt::UTC);
    c.updatedAt = c.createdAt;
    return c;
}

PaginatedResponse<Conversation> pageOf(const QList<Conversation> &items, bool hasNext)
{
    PaginatedResponse<Conversation> page;
    page.items = items;
    page.pagination.hasNext = hasNext;
    return page;
}

QList<Conversation> listOf(const QStringList &ids)
{
    QList<Conversation> out;
    for (const QString &id : ids)
        out.append(conversation(id));
    return out;
}

// Records every request; page replies and delete outcomes wait for the test.
class HandAnsweredSource
{
public:
    struct Fetch
    {
        PaginationParams params;
        std::optional<QString> source;
        std::optional<QString> search;
        std::shared_ptr<PageReply> reply;
    };

    ConversationListSource source()
    {
        return {
            [this](PaginationParams params, std::optional<QString> source, std::optional<QString> search) {
                return fetch(params, std::move(source), std::move(search));
            },
            [this](QString id) { return remove(std::move(id)); },
        };
    }

    QList<Fetch> fetches;
    QStringList deleted;
    QList<std::shared_ptr<ParkedReply<bool>>> deletes;

private:
    QCoro::Task<PaginatedResponse<Conversation>> fetch(
        PaginationParams params, std::optional<QString> source, std::optional<QString> search)
    {
        auto reply = std::make_shared<PageReply>();
        fetches.append({ params, std::move(source), std::move(search), reply });
        const auto waiting = reply->wait();
        co_return co_await waiting;
    }
    QCoro::Task<bool> remove(QString id)
    {
        auto outcome = std::make_shared<ParkedReply<bool>>();
        deleted.append(id);
        deletes.append(outcome);
        const auto waiting = outcome->wait();
        co_return co_await waiting;
    }
};

QStringList idsOf(const ConversationListModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out.append(model.data(model.index(row), ConversationListModel::IdRole).toString());
    return out;
}

// What a view was told, as "first-last" ranges per signal.
class RowSignals
{
public:
    explicit RowSignals(ConversationListModel *model)
        : m_inserted(model, &QAbstractItemModel::rowsInserted)
        , m_removed(model, &QAbstractItemModel::rowsRemoved)
        , m_moved(model, &QAbstractItemModel::rowsMoved)
        , m_changed(model, &QAbstractItemModel::dataChanged)
        , m_reset(model, &QAbstractItemModel::modelReset)
        , m_layout(model, &QAbstractItemModel::layoutChanged)
    { }

    QStringList inserted() const { return ranges(m_inserted, 1, 2); }
    QStringList removed() const { return ranges(m_removed, 1, 2); }
    QStringList moved() const
    {
        QStringList out;
        for (const QList<QVariant> &args : m_moved)
            out.append(QStringLiteral("%1>%2").arg(args.at(1).toInt()).arg(args.at(4).toInt()));
        return out;
    }
    QStringList changed() const
    {
        QStringList out;
        for (const QList<QVariant> &args : m_changed)
            out.append(QStringLiteral("%1-%2")
                           .arg(args.at(0).value<QModelIndex>().row())
                           .arg(args.at(1).value<QModelIndex>().row()));
        return out;
    }
    qsizetype resets() const { return m_reset.count() + m_layout.count(); }

private:
    static QStringList ranges(const QSignalSpy &spy, int first, int last)
    {
        QStringList out;
        for (const QList<QVariant> &args : spy)
            out.append(QStringLiteral("%1-%2").arg(args.at(first).toInt()).arg(args.at(last).toInt()));
        return out;
    }
    QSignalSpy m_inserted;
    QSignalSpy m_removed;
    QSignalSpy m_moved;
    QSignalSpy m_changed;
    QSignalSpy m_reset;
    QSignalSpy m_layout;
};

// Answers the one request still open with `ids`.
void answerLast(HandAnsweredSource &source, const QStringList &ids, bool hasNext = false)
{
    ASSERT_FALSE(source.fetches.isEmpty());
    ASSERT_FALSE(source.fetches.last().reply->answered());
    source.fetches.last().reply->answer(pageOf(listOf(ids), hasNext));
}

} // namespace

class ConversationListModelTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        tester.reset();
        model.reset();
        source.fetches.clear();
        source.deletes.clear();
        source.deleted.clear();
        model = std::make_unique<ConversationListModel>(source.source(), [this] { return clock; });
        tester = std::make_unique<QAbstractItemModelTester>(
            model.get(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // The first page, "a", "b", "c", with more to come.
    void loadFirstPage()
    {
        auto task = model->load(false);
        answerLast(source, { "a", "b", "c" }, true);
        ASSERT_FALSE(model->isLoading());
        ASSERT_EQ(idsOf(*model), (QStringList { "a", "b", "c" }));
    }

    QDateTime clock = QDateTime::fromMSecsSinceEpoch(1'000'000'000, Qt::UTC);
    HandAnsweredSource source;
    std::unique_ptr<ConversationListModel> model;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ConversationListModelTest, EachChangeTouchesOnlyItsRows)
{
    struct Case
    {
        const char *name;
        std::function<void(ConversationListModelTest &)> act;
        QStringList rowsAfter;
        QStringList inserted;
        QStringList removed;
        QStringList moved;
        QStringList changed;
    };
    auto reloadWith = [](QStringList ids, QList<Conversation> extra = {}) {
        return [ids, extra](ConversationListModelTest &t) {
            auto task = t.model->load(true);
            QList<Conversation> items = listOf(ids);
            for (const Conversation &c : extra)
                for (Conversation &item : items)
                    if (item.id == c.id)
                        item = c;
            t.source.fetches.last().reply->answer(pageOf(items, false));
        };
    };
    const Case cases[] = {
        { "reload with the same rows", reloadWith({ "a", "b", "c" }), { "a", "b", "c" }, {}, {}, {}, {} },
        { "reload with one new and one gone", reloadWith({ "n", "a", "c" }), { "n", "a", "c" }, { "0-0" }, { "1-1" },
            {}, {} },
        { "reload with a renamed row", reloadWith({ "a", "b", "c" }, { conversation("b", "Renamed") }),
            { "a", "b", "c" }, {}, {}, {}, { "1-1" } },
        { "reload in another order", reloadWith({ "c", "a", "b" }), { "c", "a", "b" }, {}, {}, { "2>0" }, {} },
        { "reload with nothing", reloadWith({}), {}, {}, { "0-2" }, {}, {} },
        { "load more",
            [](ConversationListModelTest &t) {
                auto task = t.model->loadMore();
                EXPECT_TRUE(t.model->isLoadingMore());
                answerLast(t.source, { "d", "e" });
                EXPECT_FALSE(t.model->isLoadingMore());
                EXPECT_EQ(t.model->page(), 2);
                EXPECT_FALSE(t.model->hasMore());
            },
            { "a", "b", "c", "d", "e" }, { "3-4" }, {}, {}, {} },
        { "filter change",
            [](ConversationListModelTest &t) {
                t.model->toggleSource(ConversationSource::NEW_TWEET);
                EXPECT_TRUE(t.model->isLoading()) << "the old rows no longer answer the query";
                EXPECT_EQ(t.source.fetches.last().source, QString("NEW_TWEET"));
                answerLast(t.source, { "t" });
                EXPECT_FALSE(t.model->isLoading());
            },
            { "t" }, { "0-0" }, { "0-2" }, {}, {} },
        { "delete success",
            [](ConversationListModelTest &t) {
                auto task = t.model->remove("b");
                EXPECT_EQ(idsOf(*t.model), (QStringList { "a", "b", "c" })) << "the row stays until the reply";
                t.source.deletes.last()->answer(true);
            },
            { "a", "c" }, {}, { "1-1" }, {}, {} },
        { "delete refused",
            [](ConversationListModelTest &t) {
                auto task = t.model->remove("b");
                t.source.deletes.last()->answer(false);
            },
            { "a", "b", "c" }, {}, {}, {}, {} },
        { "delete that fails to reach the server",
            [](ConversationListModelTest &t) {
                auto task = t.model->remove("c");
                t.source.deletes.last()->fail();
            },
            { "a", "b", "c" }, {}, {}, {}, {} },
        { "delete done while a reload listed the row again",
            [](ConversationListModelTest &t) {
                auto remove = t.model->remove("b");
                auto reload = t.model->load(true);
                answerLast(t.source, { "a", "b", "c" });
                t.source.deletes.last()->answer(true);
            },
            { "a", "c" }, {}, { "1-1" }, {}, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        loadFirstPage();
        RowSignals spy(model.get());
        c.act(*this);
        EXPECT_EQ(idsOf(*model), c.rowsAfter);
        EXPECT_EQ(spy.inserted(), c.inserted);
        EXPECT_EQ(spy.removed(), c.removed);
        EXPECT_EQ(spy.moved(), c.moved);
        EXPECT_EQ(spy.changed(), c.changed);
        EXPECT_EQ(spy.resets(), 0) << "a change must not reset the model";
    }
}

TEST_F(ConversationListModelTest, RepliesToOlderLoadsAreDropped)
{
    loadFirstPage();
    // A slow reply for the first filter arrives after the one for the second.
    model->toggleSource(ConversationSource::NEW_TWEET);
    model->toggleSource(ConversationSource::USER_INITIATED);
    ASSERT_EQ(source.fetches.size(), 3);
    EXPECT_EQ(source.fetches[2].source, QString("NEW_TWEET,USER_INITIATED"));
    source.fetches[2].reply->answer(pageOf(listOf({ "both" }), true));
    source.fetches[1].reply->answer(pageOf(listOf({ "old-filter" }), false));
    EXPECT_EQ(idsOf(*model), QStringList { "both" });
    EXPECT_TRUE(model->hasMore());

    // A next page that answers after a page-1 load started belongs to the
    // old list.
    auto more = model->loadMore();
    auto again = model->loadMore(); // one next page at a time
    ASSERT_EQ(source.fetches.size(), 4);
    EXPECT_EQ(source.fetches[3].params.page, 2);
    auto reload = model->load(true);
    source.fetches[3].reply->answer(pageOf(listOf({ "p2" }), false));
    EXPECT_FALSE(model->isLoadingMore());
    EXPECT_EQ(idsOf(*model), QStringList { "both" });
    answerLast(source, { "both", "x" }, true);
    EXPECT_EQ(idsOf(*model), (QStringList { "both", "x" }));
    EXPECT_EQ(model->page(), 1);

    // A failed page-1 load keeps the rows and ends the loading state.
    model->applyQuery("  needle ");
    EXPECT_EQ(source.fetches.last().search, QString("needle"));
    EXPECT_TRUE(model->isLoading());
    source.fetches.last().reply->fail();
    EXPECT_FALSE(model->isLoading());
    EXPECT_EQ(idsOf(*model), (QStringList { "both", "x" }));
    EXPECT_FALSE(model->applyQuery("needle")) << "the same search twice is one request";
}

TEST_F(ConversationListModelTest, UnforcedLoadsAreSpacedAndTheCurrentRowIsMarked)
{
    loadFirstPage();
    const int generation = model->loadGeneration();
    clock = clock.addMSecs(ConversationListModel::kLoadSpacingMs - 1);
    auto early = model->load(false);
    EXPECT_EQ(model->loadGeneration(), generation);
    clock = clock.addMSecs(1);
    auto due = model->load(false);
    EXPECT_EQ(model->loadGeneration(), generation + 1);
    answerLast(source, { "a", "b", "c" });

    RowSignals spy(model.get());
    model->setCurrentId(QString("b"));
    model->setCurrentId(QString("c"));
    model->setCurrentId(QString("c"));
    EXPECT_EQ(spy.changed(), (QStringList { "1-1", "1-1", "2-2" }));
    EXPECT_FALSE(model->data(model->index(1), ConversationListModel::CurrentRole).toBool());
    EXPECT_TRUE(model->data(model->index(2), ConversationListModel::CurrentRole).toBool());
}
