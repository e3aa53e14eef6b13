// Memory across a session, the way a user's session goes: the client's own
// start-up (its window, view and shell) against the stand-in service in a
// process of its own, signed in through the login form, then walked through
// the pages of the office, contacts, messages, social and ads, reports,
// rules, personalization and settings families one after another, in
// rounds. After each page and each round the event loop settles, the
// deferred deletes run and freed memory goes back to the system
// (malloc_trim), then the process's anonymous memory and the bytes malloc
// holds in use are read.
//
// The first round builds what a session keeps (caches, fonts and glyphs,
// the services the pages reach); from then on a round should keep nothing.
// Goal: the anonymous memory at the end of the last round at most 1 MB over
// its figure at the end of the first. The pages whose visits kept most over
// the later rounds are printed, so a page that keeps something per visit
// stands out.
//
// Work checks: the stand-in starts, the sign-in reaches the shell, every
// page of every round opens at its own location and asks the stand-in for
// something in the first round.
//
//     bench_page_rounds [rounds]      (default 5; a smoke run walks 2 rounds)
#include "app/app_router.h"
#include "app/app_view.h"
#include "app/client_main.h"
#include "app/main_window.h"
#include "bench_support.h"
#include "child_processes.h"
#include "config/brand_config.h"
#include "config/env_config.h"
#include "login_form_driving.h"
#include "platform/core/freed_memory.h"
#include "services/storage/memory_secure_store.h"
#include "shell/desktop_shell.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "widget_bench.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

// One page of each kind a user opens in a working session, lists and hubs
// of the families, in menu order.
const char *const kPages[] = {
    "/tasks",
    "/calendar",
    "/team",
    "/goals",
    "/projects",
    "/notes",
    "/contacts",
    "/my-supporters",
    "/messaging",
    "/notifications",
    "/configurations/whatsapp-templates",
    "/your-activity",
    "/analytics",
    "/ads",
    "/updates",
    "/reviews",
    "/audit",
    "/reports/by-subject",
    "/digests",
    "/decisions",
    "/strategies",
    "/subjects",
    "/profile",
    "/settings/accounts",
};

struct Sample
{
    qint64 anonymousKb = 0; // smaps_rollup's Anonymous
    qint64 inUseKb = 0; // malloc's bytes in use, its own mappings included
    qint64 mappedKb = 0; // of which in blocks mapped on their own
    qint64 arenaKb = 0; // what malloc's arenas hold from the system
    int threads = 0;
};

int threadCount()
{
    QFile file(QStringLiteral("/proc/self/status"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : file.readAll().split('\n'))
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    return 0;
}

std::optional<qint64> rollupKb(const char *field)
{
    QFile file(QStringLiteral("/proc/self/smaps_rollup"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray wanted = QByteArray(field) + ':';
    for (const QByteArray &line : file.readAll().split('\n')) {
        if (line.startsWith(wanted))
            return line.mid(wanted.size()).trimmed().split(' ').value(0).toLongLong();
    }
    return std::nullopt;
}

// Runs the event loop for the given time.
void settleFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What stays once everything let go has gone: posted deletes run, the
// pooled jobs done and their threads ended (the client ends an idle pooled
// thread soon, but on a loaded machine a page's last jobs may still be
// running when the reading is taken, and each such thread's stack would
// be counted), freed pages handed back.
Sample sample()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    QThreadPool::globalInstance()->waitForDone(10'000);
    QCoreApplication::processEvents();
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return { rollupKb("Anonymous").value_or(-1), qint64((info.uordblks + info.hblkhd) / 1024),
        qint64(info.hblkhd / 1024), qint64(info.arena / 1024), threadCount() };
}

bool waitFor(const std::function<bool()> &done, int ms)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        settleFor(10);
    }
    return true;
}

// The requests the stand-in has logged since the last call.
int requestsSince(QProcess &service)
{
    service.waitForReadyRead(0);
    return int(service.readAllStandardOutput().count("request "));
}

double mb(qint64 kb)
{
    return double(kb) / 1024.0;
}

// The anonymous memory of each mapping, by its start address, and the
// mapping's kind: the main heap, a thread's heap (the 64 MB regions malloc
// reserves for an arena), a thread's stack (a mapping under a guard page)
// or another anonymous mapping.
enum class MappingKind { MainHeap, File, Named, Reserved, ThreadStack, ThreadHeap, OtherAnonymous, Count };

// The kinds' names, in the order of the kinds.
constexpr const char *kKindNames[]
    = { "main heap", "file", "named", "reserved", "thread stack", "thread heap", "other anonymous" };
static_assert(std::size(kKindNames) == size_t(MappingKind::Count));

struct Mapping
{
    quint64 start = 0;
    quint64 end = 0;
    MappingKind kind = MappingKind::OtherAnonymous;
    qint64 anonymousKb = 0;
};

// Room for every mapping of the process, taken before the first round:
// what the readings keep from one round to the last must not sit in the
// heap among the pages' blocks, where each of them would keep a page of
// its own in use and be counted as what the rounds kept.
constexpr size_t kMappingRoom = 16384;

// Fills `mappings` (reserved beforehand, in the order of their addresses);
// the file's text and its lines are gone again when it returns.
void anonymousByMapping(std::vector<Mapping> &mappings)
{
    mappings.clear();
    QFile file(QStringLiteral("/proc/self/smaps"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    quint64 previousEnd = 0;
    bool previousGuard = false;
    Mapping *current = nullptr;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const QByteArray first = line.left(line.indexOf(' '));
        if (first.contains('-') && !first.endsWith(':')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            const QList<QByteArray> range = fields.value(0).split('-');
            bool startOk = false;
            bool endOk = false;
            const quint64 from = range.value(0).toULongLong(&startOk, 16);
            const quint64 to = range.value(1).toULongLong(&endOk, 16);
            if (!startOk || !endOk || fields.size() < 5) {
                current = nullptr;
                continue;
            }
            const QByteArray name = fields.size() > 5 ? fields.at(5) : QByteArray();
            const bool guard = fields.at(1).startsWith("---p");
            MappingKind kind = MappingKind::OtherAnonymous;
            if (name == "[heap]")
                kind = MappingKind::MainHeap;
            else if (!name.isEmpty())
                kind = name.startsWith('/') ? MappingKind::File : MappingKind::Named;
            else if (guard)
                kind = MappingKind::Reserved;
            // Asked first: a thread's heap also starts where the reserved
            // tail of the heap before it ends.
            else if ((from & (64ull * 1024 * 1024 - 1)) == 0)
                kind = MappingKind::ThreadHeap;
            else if (previousGuard && previousEnd == from && to - from <= 8ull * 1024 * 1024 + 4096)
                kind = MappingKind::ThreadStack;
            previousGuard = guard;
            previousEnd = to;
            current = nullptr;
            if (mappings.size() < mappings.capacity()) {
                mappings.push_back({ from, to, kind, 0 });
                current = &mappings.back();
            }
            continue;
        }
        if (current && line.startsWith("Anonymous:"))
            current->anonymousKb = line.mid(10).trimmed().split(' ').value(0).toLongLong();
    }
}

// What the anonymous memory grew by between two readings, summed by kind:
// what each mapping has now less what the mapping at its address had.
std::array<qint64, size_t(MappingKind::Count)> grownByKind(
    const std::vector<Mapping> &before, const std::vector<Mapping> &after)
{
    std::array<qint64, size_t(MappingKind::Count)> grown {};
    const auto byStart = [](const Mapping &mapping, quint64 start) { return mapping.start < start; };
    const auto at = [&byStart](const std::vector<Mapping> &mappings, quint64 start) -> const Mapping * {
        const auto found = std::lower_bound(mappings.begin(), mappings.end(), start, byStart);
        return found != mappings.end() && found->start == start ? &*found : nullptr;
    };
    for (const Mapping &mapping : after) {
        const Mapping *then = at(before, mapping.start);
        grown[size_t(mapping.kind)] += mapping.anonymousKb - (then ? then->anonymousKb : 0);
    }
    for (const Mapping &mapping : before)
        if (!at(after, mapping.start))
            grown[size_t(mapping.kind)] -= mapping.anonymousKb;
    return grown;
}

// What each thread's stack grew by between two readings, by the thread's
// name: a thread blocked in a call shows its stack pointer in
// /proc/self/task/<id>/syscall, and the mapping holding it is its stack.
void printStacksGrown(const std::vector<Mapping> &before, const std::vector<Mapping> &after)
{
    std::printf("  threads' stacks:");
    const QStringList tasks = QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile call(QStringLiteral("/proc/self/task/%1/syscall").arg(task));
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!call.open(QIODevice::ReadOnly) || !comm.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> fields = call.readAll().simplified().split(' ');
        bool ok = false;
        const quint64 sp = fields.size() >= 3 ? fields.at(fields.size() - 2).toULongLong(&ok, 16) : 0;
        if (!ok)
            continue;
        const auto holds = [sp](const Mapping &mapping) { return mapping.start <= sp && sp < mapping.end; };
        const auto now = std::find_if(after.begin(), after.end(), holds);
        if (now == after.end() || now->kind != MappingKind::ThreadStack)
            continue;
        const auto then = std::find_if(
            before.begin(), before.end(), [&now](const Mapping &mapping) { return mapping.start == now->start; });
        const qint64 grown = now->anonymousKb - (then == before.end() ? 0 : then->anonymousKb);
        std::printf(" %s %+lld kB (%lld kB);", comm.readAll().trimmed().constData(), static_cast<long long>(grown),
            static_cast<long long>(now->anonymousKb));
    }
    std::printf("\n");
}

} // namespace

int main(int argc, char *argv[])
{
    const bool smoke = benchsupport::smoke();
    // As the client's own start-up does, before any thread.
    FreedMemory::setUpAsTheClient();
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On, benchsupport::DrawOn::OwnXServer);
    QApplication::setApplicationName(BrandConfig::appName());
    const QStringList args = app.arguments();
    const int rounds = smoke ? 2 : std::max(2, args.size() > 1 ? args.at(1).toInt() : 5);
    // Long enough for a page's reads to be answered and drawn.
    const int settleMs = smoke ? 150 : 600;
    benchsupport::Verdicts verdicts;

    const QString serviceExecutable
        = QDir(app.applicationDirPath()).filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    if (!benchprocess::allBuilt({ serviceExecutable }, "bench_page_rounds"))
        return 2;
    QProcess service;
    service.start(serviceExecutable, { QStringLiteral("--ephemeral"), QStringLiteral("--log-requests") });
    QByteArray said;
    while (!said.contains('\n') && service.waitForReadyRead(20'000))
        said += service.readAllStandardOutput();
    const auto host = [&said](const char *name) {
        return QRegularExpression(QLatin1String(name) + QStringLiteral("=(\\S+)"))
            .match(QString::fromUtf8(said))
            .captured(1);
    };
    if (!verdicts.check("the stand-in started", !host("api").isEmpty()))
        return verdicts.exitCode();
    EnvConfig::overrideHostsForTesting({ host("api"), host("auth"), host("ai"), host("sm") });
    SecureStore::setInstance(std::make_unique<MemorySecureStore>());

    std::optional<ClientStartup> startup;
    startup.emplace();
    const bool login = waitFor(
        [&] { return loginform::visibleChild<ElegantTextField>(startup->window(), QStringLiteral("loginEmailField")); },
        60'000);
    if (!verdicts.check("the login form came up", login))
        return verdicts.exitCode();
    QLineEdit *password = loginform::typeDemoOwner(startup->window());
    if (!verdicts.check("the login form took the demo owner", password))
        return verdicts.exitCode();
    loginform::pressEnter(password);
    const bool signedIn
        = waitFor([&] { return startup->view()->shell() && startup->view()->shell()->isVisible(); }, 60'000);
    if (!verdicts.check("the sign-in reached the shell", signedIn))
        return verdicts.exitCode();
    // The page the shell lands on, with its stream.
    settleFor(smoke ? 500 : 3'000);
    requestsSince(service);

    AppRouter *router = startup->view()->router();
    const Sample signedInSample = sample();
    std::vector<Sample> ends;
    // Everything the walk records is made room for here, before it starts.
    ends.reserve(size_t(rounds));
    // The mappings at the end of the first round and of the last.
    std::vector<Mapping> firstEnd;
    std::vector<Mapping> lastEnd;
    firstEnd.reserve(kMappingRoom);
    lastEnd.reserve(kMappingRoom);
    // Per page, what its visits after the first round kept in use.
    constexpr size_t kPageCount = std::size(kPages);
    std::array<qint64, kPageCount> keptKb {};
    bool everyPageOpened = true;
    QStringList silent;
    int asked = 0;
    QString notOpened;
    // In use after each page of each round, the round's start first: what a
    // page's visit kept is how much more its point of the walk holds than a
    // round before, beyond what the point before it grew.
    std::vector<std::vector<qint64>> inUse(static_cast<size_t>(rounds));
    for (std::vector<qint64> &points : inUse)
        points.reserve(kPageCount + 1);
    for (int round = 0; round < rounds; ++round) {
        inUse[size_t(round)].push_back(sample().inUseKb);
        for (const char *page : kPages) {
            const QString location = QString::fromLatin1(page);
            router->go(location);
            if (round == 0)
                waitFor([&] { return (asked += requestsSince(service)) > 0; }, 30'000);
            settleFor(settleMs);
            if (router->currentLocation() != location && everyPageOpened) {
                everyPageOpened = false;
                notOpened = location + QStringLiteral(" showed ") + router->currentLocation();
            }
            if (round == 0 && asked == 0)
                silent << location;
            asked = 0;
            requestsSince(service);
            inUse[size_t(round)].push_back(sample().inUseKb);
        }
        // A page of static text, so the last page goes too.
        router->go(QStringLiteral("/profile/help"));
        settleFor(settleMs);
        ends.push_back(sample());
        anonymousByMapping(round == 0 ? firstEnd : lastEnd);
        const Sample &end = ends.back();
        std::printf("round %d: anonymous %6.1f MB, malloc in use %6.1f MB (%.1f MB in blocks of their own), arenas "
                    "%6.1f MB, %d threads\n",
            round + 1, mb(end.anonymousKb), mb(end.inUseKb), mb(end.mappedKb), mb(end.arenaKb), end.threads);
        std::fflush(stdout);
        if (round > 0) {
            const std::vector<qint64> &now = inUse[size_t(round)];
            const std::vector<qint64> &then = inUse[size_t(round) - 1];
            for (size_t i = 1; i < now.size(); ++i)
                keptKb[i - 1] += (now[i] - then[i]) - (now[i - 1] - then[i - 1]);
        }
    }
    verdicts.check("every page opened at its own location in every round", everyPageOpened);
    if (!everyPageOpened)
        std::printf("    %s\n", qPrintable(notOpened));
    std::printf("pages that asked the stand-in for nothing on their first visit: %s\n",
        silent.isEmpty() ? "none" : qPrintable(silent.join(QStringLiteral(", "))));
    verdicts.check("every page asked the stand-in for something", silent.isEmpty());

    std::vector<std::pair<qint64, QString>> byPage;
    byPage.reserve(kPageCount);
    for (size_t i = 0; i < kPageCount; ++i)
        byPage.emplace_back(keptKb[i], QString::fromLatin1(kPages[i]));
    std::sort(byPage.begin(), byPage.end(), std::greater<>());
    std::printf("signed in: anonymous %.1f MB, malloc in use %.1f MB\n", mb(signedInSample.anonymousKb),
        mb(signedInSample.inUseKb));
    std::printf("kept in use by the visits of rounds 2 to %d (most first):", rounds);
    for (size_t i = 0; i < std::min<size_t>(6, byPage.size()); ++i)
        std::printf(" %s %+.0f kB;", qPrintable(byPage[i].second), double(byPage[i].first));
    std::printf("\n");
    const qint64 grownKb = ends.back().anonymousKb - ends.front().anonymousKb;
    const qint64 grownInUseKb = ends.back().inUseKb - ends.front().inUseKb;
    std::printf(
        "rounds 2 to %d kept %+.2f MB anonymous, %+.2f MB malloc in use; round 1 took %+.1f MB over signed in\n",
        rounds, mb(grownKb), mb(grownInUseKb), mb(ends.front().anonymousKb - signedInSample.anonymousKb));
    std::printf("  of which by mapping:");
    const auto grownKinds = grownByKind(firstEnd, lastEnd);
    for (size_t kind = 0; kind < grownKinds.size(); ++kind)
        if (grownKinds[kind] != 0)
            std::printf(" %s %+lld kB;", kKindNames[kind], static_cast<long long>(grownKinds[kind]));
    std::printf("\n");
    printStacksGrown(firstEnd, lastEnd);
    verdicts.goal("rounds after the first keep under 1 MB in all", grownKb < 1024);

    startup.reset();
    service.kill();
    service.waitForFinished(5'000);
    return verdicts.exitCode();
}
