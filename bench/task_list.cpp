// Opens "/tasks" with 10,000 tasks from a stand-in on loopback, against a
// bare QListView that shows the same tasks' titles read from the same reply
// bytes. The page is opened twice: as the list in a window 800 px wide, and
// as the board a user sees at the client's default window size. Each side
// runs in a fresh child process (so neither inherits the other's heap), on
// an X server of the bench's own in a measured run, twice, in turns:
//
//   first frame   from the request to the first frame Qt paints by itself
//                 with rows (no forced repaint); goal: the list and the
//                 board each within 1.5 times the bare list;
//   scroll pass   the page's list scrolled from top to bottom, a frame per
//                 step, each timed on the wall, on the processor and in the
//                 run queue; goal: no frame over 16.7 ms (60 Hz) but those
//                 over only by their wait for a core (the machine's load,
//                 not the page's painting), which are counted apart;
//   memory        the growth of the process's PSS from before the request
//                 to after the first frame; goal: the list and the board
//                 each within 2 times the bare list.
//
// The page side paints in the app's palette and style sheet, as a user's
// window has it (the platform style's scroll bar, which the app never shows,
// fills a tall gradient groove on the raster engine's helper threads every
// frame). The bare list is left as it was.
//
// Checks (a failed one fails every run): the list listed every task under
// its status group and painted its rows without building a widget per row,
// the board stood at the default width with every task in its columns, the
// list and the board worked out each card's height once to their first
// frame, and the bare list held every title.
#include "bench_service.h"
#include "bench_support.h"
#include "child_processes.h"
#include "frame_clock.h"
#include "pages/office/task_grid.h"
#include "pages/office/task_list_model.h"
#include "pages/office/task_list_view.h"
#include "pages/office/tasks_page.h"
#include "services/auth/auth_service.h"
#include "services/cache/data_cache.h"
#include "services/cache/reply_store.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"
#include "state/entity_refresh_bus.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/modal_host.h"
#include "widget_bench.h"

#include <QCoroTask>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QListView>
#include <QProcess>
#include <QScrollBar>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

namespace {

const int kTasks = benchsupport::smoke() ? 1000 : 10000;
constexpr double kBudgetMs = 1000.0 / 60.0;
constexpr int kWidth = 800;
constexpr int kHeight = 900;

QByteArray taskListBytes(int count)
{
    static const char *const statuses[] = { "PENDING", "IN_PROGRESS", "BLOCKED", "COMPLETED", "CANCELLED" };
    QJsonArray items;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("t%1").arg(i);
        QJsonObject task { { "id", id }, { "title", QStringLiteral("Prepare the ward newsletter, issue %1").arg(i) },
            { "status", statuses[i % 5] }, { "priority", i % 3 == 0 ? "HIGH" : "MEDIUM" },
            { "dueDate", QDateTime(QDate(2026, 1, 1).addDays(i % 400), QTime(17, 0), Qt::UTC).toString(Qt::ISODate) },
            { "assignedTo", "user-member" }, { "assignedToName", "Ben Member" }, { "ownerId", "user-me" },
            { "createdAt", "2026-01-01T09:00:00Z" }, { "updatedAt", "2026-01-02T09:00:00Z" },
            { "tags", QJsonArray { "print" } }, { "effectiveTags", QJsonArray { "print", "ward" } } };
        if (i % 4 == 0)
            task.insert("description", "Collect the stories, lay out the pages and send it to the printer.");
        items.append(task);
    }
    return QJsonDocument(QJsonObject { { "status", "success" }, { "data", items } }).toJson(QJsonDocument::Compact);
}

qint64 pssKb()
{
    const auto memory = benchprocess::memoryOf(QCoreApplication::applicationPid());
    return memory ? memory->pssKb : 0;
}

double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

bool spinUntil(const std::function<bool()> &done, int timeoutMs = 120000)
{
    return benchsupport::spinUntil(done, timeoutMs);
}

QCoro::Task<void> fetchBytes(QByteArray *into, bool *done)
{
    const HttpResponse response = co_await DioClient::instance().get(DioClient::url(QStringLiteral("/tasks")));
    *into = response.body;
    *done = true;
}

// One side in this process: prints "RESULT <json>" and returns the exit code.
int runSide(const QString &side)
{
    benchsupport::signIn();
    std::optional<ThemeProvider> provider;
    std::optional<ThemeController> theme;
    if (side != QLatin1String("bare")) {
        provider.emplace();
        theme.emplace(&*provider);
        theme->apply(false);
    }
    QTemporaryDir dir;
    PreferenceStore::instance().setFileForTesting(dir.filePath(QStringLiteral("prefs.ini")));
    ReplyStore::instance().setFolderForTesting(dir.filePath(QStringLiteral("replies")));
    QWidget window;
    if (side == QLatin1String("board"))
        window.setGeometry(benchsupport::clientWindowGeometry());
    else
        window.resize(kWidth, kHeight);
    window.show();
    ModalHost::instance().setWindow(&window);
    benchsupport::NaturalFrame frames;
    {
        QElapsedTimer shown;
        shown.start();
        if (frames.await(shown, &window, [] { return true; }) < 0)
            return 2;
    }
    const qint64 before = pssKb();
    QJsonObject result;
    QElapsedTimer clock;
    clock.start();
    if (side == QLatin1String("bare")) {
        QByteArray bytes;
        bool done = false;
        auto fetching = fetchBytes(&bytes, &done);
        if (!spinUntil([&] { return done; }))
            return 2;
        QStringList titles;
        for (const QJsonValue &item : QJsonDocument::fromJson(bytes).object().value("data").toArray())
            titles.append(item.toObject().value("title").toString());
        auto *model = new QStringListModel(titles, &window);
        auto *view = new QListView(&window);
        view->setModel(model);
        view->resize(window.size());
        view->show();
        const double shownAt = frames.await(clock, view->viewport(), [model] { return model->rowCount() > 0; });
        if (shownAt < 0)
            return 2;
        result.insert("firstFrameMs", shownAt);
        result.insert("rows", model->rowCount());
    } else {
        const PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
            DioClient::instance(), nullptr, nullptr, {} };
        auto *page = new TasksPage(context, nullptr, &window);
        page->resize(window.size());
        page->show();
        const bool board = side == QLatin1String("board");
        const double shownAt = frames.await(clock, &window, [&] {
            if (board)
                return page->board() && page->showsBoard() && !page->board()->shownColumns().isEmpty();
            return page->list() && page->list()->taskModel()->rowCount() > 0;
        });
        if (shownAt < 0)
            return 2;
        result.insert("firstFrameMs", shownAt);
        if (board) {
            QCoreApplication::processEvents();
            int onBoard = 0;
            int measured = 0;
            for (const BoardColumn &column : page->board()->shownColumns()) {
                onBoard += int(column.tasks.size());
                if (const TaskListView *view = page->board()->columnView(column.key))
                    measured += view->rowsMeasured();
            }
            result.insert("rows", onBoard);
            result.insert("measured", measured);
            result.insert("width", window.width());
            result.insert("pssGrowthKb", double(pssKb() - before));
            std::printf("RESULT %s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
            std::fflush(stdout);
            return 0;
        }
        TaskListView *list = page->list();
        int tasks = 0;
        int headers = 0;
        for (const TaskRow &row : list->taskModel()->rows()) {
            tasks += row.kind == TaskRow::Kind::task ? 1 : 0;
            headers += row.kind == TaskRow::Kind::header ? 1 : 0;
        }
        // Done and Cancelled start folded: their tasks are counted by their headers.
        int folded = 0;
        for (const TaskRow &row : list->taskModel()->rows())
            folded += row.kind == TaskRow::Kind::header && !row.open ? row.count : 0;
        result.insert("rows", tasks + folded);
        result.insert("measured", list->rowsMeasured());
        result.insert("shownTasks", tasks);
        result.insert("headers", headers);
        result.insert("rowWidgets", int(list->viewport()->findChildren<QWidget *>().size()));
        // The scroll pass: a frame per third of a screen, top to bottom.
        const qint64 after = pssKb();
        result.insert("pssGrowthKb", double(after - before));
        QScrollBar *bar = list->verticalScrollBar();
        const int step = std::max(1, list->viewport()->height() / 3);
        const benchsupport::RunQueueWait runQueue;
        std::vector<double> walls;
        std::vector<double> processor;
        int over = 0;
        int overOnProcessor = 0;
        int lateForACore = 0;
        for (int y = 0; y < bar->maximum() + step; y += step) {
            const int to = std::min(y, bar->maximum());
            const benchsupport::FrameTimes frame = benchsupport::timeFrame(runQueue, [&] {
                QElapsedTimer step;
                step.start();
                const bool moves = bar->value() != to;
                bar->setValue(to);
                if (moves)
                    frames.await(step, list->viewport(), [] { return true; });
            });
            walls.push_back(frame.wallMs);
            processor.push_back(frame.cpuMs);
            over += frame.over(kBudgetMs) ? 1 : 0;
            overOnProcessor += frame.overOnProcessor(kBudgetMs) ? 1 : 0;
            lateForACore += frame.lateForACore(kBudgetMs) ? 1 : 0;
        }
        result.insert("frames", int(walls.size()));
        result.insert("framesOver", over);
        result.insert("framesOverOnProcessor", overOnProcessor);
        result.insert("framesLateForACore", lateForACore);
        result.insert("schedulerStatistics", runQueue.available());
        result.insert("wallP50Ms", percentile(walls, 0.5));
        result.insert("wallP95Ms", percentile(walls, 0.95));
        result.insert("worstFrameMs", percentile(walls, 1.0));
        result.insert("processorP50Ms", percentile(processor, 0.5));
        result.insert("processorP95Ms", percentile(processor, 0.95));
        result.insert("processorWorstMs", percentile(processor, 1.0));
        result.insert("reachedEnd", bar->value() == bar->maximum());
        std::printf("RESULT %s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
        std::fflush(stdout);
        return 0;
    }
    QCoreApplication::processEvents();
    result.insert("pssGrowthKb", double(pssKb() - before));
    std::printf("RESULT %s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    std::fflush(stdout);
    return 0;
}

std::optional<QJsonObject> runChild(const QString &program, const QString &side, const QStringList &hosts)
{
    QProcess child;
    QStringList args { QStringLiteral("--side"), side };
    args += hosts;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(program, args);
    if (!child.waitForFinished(240000) || child.exitCode() != 0)
        return std::nullopt;
    for (const QByteArray &line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("RESULT "))
            return QJsonDocument::fromJson(line.mid(7)).object();
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On, benchsupport::DrawOn::OwnXServer);
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--side")); at > 0 && at + 5 < args.size() + 1) {
        EnvConfig::overrideHostsForTesting(
            { args.value(at + 2), args.value(at + 3), args.value(at + 4), args.value(at + 5) });
        return runSide(args.value(at + 1));
    }

    const QByteArray bytes = taskListBytes(kTasks);
    benchsupport::StandInThread standIn([bytes](fake::FakeService &service) {
        service.route(fake::Host::Api, "GET", QStringLiteral("/tasks"),
            [bytes](const fake::Request &) { return fake::Response::text(bytes, 200, "application/json"); });
        service.route(fake::Host::Api, "GET", QStringLiteral("/teams/members"), [](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", QJsonArray() } });
        });
    });
    benchsupport::Verdicts verdicts;
    if (!verdicts.check("the stand-in started", standIn.started()))
        return verdicts.exitCode();
    const fake::FakeService &service = standIn.service();
    const QStringList hosts { service.baseUrl(fake::Host::Api), service.baseUrl(fake::Host::Auth),
        service.baseUrl(fake::Host::Ai), service.baseUrl(fake::Host::Sm) };

    std::vector<double> pageFirst;
    std::vector<double> boardFirst;
    std::vector<double> bareFirst;
    std::vector<double> pageGrowth;
    std::vector<double> boardGrowth;
    std::vector<double> bareGrowth;
    std::optional<QJsonObject> lastPage;
    std::optional<QJsonObject> lastBoard;
    std::optional<QJsonObject> lastBare;
    const int rounds = benchsupport::smoke() ? 1 : 2;
    for (int round = 0; round < rounds; ++round) {
        lastBare = runChild(app.applicationFilePath(), QStringLiteral("bare"), hosts);
        lastPage = runChild(app.applicationFilePath(), QStringLiteral("page"), hosts);
        lastBoard = runChild(app.applicationFilePath(), QStringLiteral("board"), hosts);
        if (!lastBare || !lastPage || !lastBoard)
            break;
        bareFirst.push_back(lastBare->value("firstFrameMs").toDouble());
        pageFirst.push_back(lastPage->value("firstFrameMs").toDouble());
        boardFirst.push_back(lastBoard->value("firstFrameMs").toDouble());
        bareGrowth.push_back(lastBare->value("pssGrowthKb").toDouble());
        pageGrowth.push_back(lastPage->value("pssGrowthKb").toDouble());
        boardGrowth.push_back(lastBoard->value("pssGrowthKb").toDouble());
    }
    if (!verdicts.check("every side ran to its first frame", lastBare && lastPage && lastBoard))
        return verdicts.exitCode();

    const benchsupport::MedianRatio first = benchsupport::medianRatio(pageFirst, bareFirst);
    const benchsupport::MedianRatio boardFrame = benchsupport::medianRatio(boardFirst, bareFirst);
    const benchsupport::MedianRatio memory = benchsupport::medianRatio(pageGrowth, bareGrowth);
    const benchsupport::MedianRatio boardMemory = benchsupport::medianRatio(boardGrowth, bareGrowth);
    std::printf("tasks: %d, %s\n", kTasks, qPrintable(QGuiApplication::platformName()));
    std::printf("first frame with rows: list (%d px) %.1f ms, bare QListView %.1f ms, ratio %.2f (goal <= 1.5)\n",
        kWidth, first.first, first.second, first.ratio);
    std::printf("first frame with rows: board (%d px) %.1f ms, ratio %.2f (goal <= 1.5)\n",
        lastBoard->value("width").toInt(), boardFrame.first, boardFrame.ratio);
    std::printf("PSS growth: list %.0f kB, board %.0f kB, bare QListView %.0f kB, ratios %.2f and %.2f (goal <= 2.0)\n",
        memory.first, boardMemory.first, memory.second, memory.ratio, boardMemory.ratio);
    const int framesOver = lastPage->value("framesOver").toInt();
    const int late = lastPage->value("framesLateForACore").toInt();
    std::printf("scroll pass: %d frames, %d over %.1f ms on the wall (over on the processor %d, late only for a core "
                "%d; over without the late ones %d)\n",
        lastPage->value("frames").toInt(), framesOver, kBudgetMs, lastPage->value("framesOverOnProcessor").toInt(),
        late, framesOver - late);
    std::printf("  wall p50 %.2f, p95 %.2f, worst %.2f ms; processor p50 %.2f, p95 %.2f, worst %.2f ms\n",
        lastPage->value("wallP50Ms").toDouble(), lastPage->value("wallP95Ms").toDouble(),
        lastPage->value("worstFrameMs").toDouble(), lastPage->value("processorP50Ms").toDouble(),
        lastPage->value("processorP95Ms").toDouble(), lastPage->value("processorWorstMs").toDouble());
    if (!lastPage->value("schedulerStatistics").toBool())
        std::printf("  (no scheduler statistics here: no frame is counted late for a core)\n");
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("load average %.2f %.2f %.2f\n", load[0], load[1], load[2]);

    verdicts.check("the page listed every task", lastPage->value("rows").toInt() == kTasks);
    verdicts.check("the page grouped the tasks by status", lastPage->value("headers").toInt() == 5);
    verdicts.check("the page painted its rows without a widget per row", lastPage->value("rowWidgets").toInt() < 50);
    verdicts.check("the scroll pass reached the end", lastPage->value("reachedEnd").toBool());
    std::printf("card heights worked out to the first frame: list %d for %d cards, board %d for %d\n",
        lastPage->value("measured").toInt(), lastPage->value("shownTasks").toInt(),
        lastBoard->value("measured").toInt(), lastBoard->value("rows").toInt());
    verdicts.check("the page measured each card it lays out once",
        lastPage->value("measured").toInt() == lastPage->value("shownTasks").toInt());
    verdicts.check("the board measured each card once", lastBoard->value("measured").toInt() == kTasks);
    verdicts.check("the bare list held every title", lastBare->value("rows").toInt() == kTasks);
    verdicts.check("the board stood at the default width with every task",
        lastBoard->value("rows").toInt() == kTasks && lastBoard->value("width").toInt() >= TasksPage::kBoardFrom);
    if (!benchsupport::smoke())
        verdicts.check("the sides drew on an X server", benchsupport::onXServer());
    verdicts.goal("first frame within 1.5x the bare list", first.ratio <= 1.5);
    verdicts.goal("the board's first frame within 1.5x the bare list", boardFrame.ratio <= 1.5);
    verdicts.goal("no scroll frame over 16.7 ms but those late only for a core", framesOver - late == 0);
    verdicts.goal("PSS growth within 2x the bare list", memory.ratio <= 2.0);
    verdicts.goal("the board's PSS growth within 2x the bare list", boardMemory.ratio <= 2.0);
    return verdicts.exitCode();
}
