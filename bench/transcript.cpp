// The conversation view over long transcripts, side by side with a naive
// QListView + delegate over the same rows in the same run: opening at 1,000
// and 10,000 messages, a scroll pass from the bottom to the top (wheel steps
// in stretches over the whole transcript, a fling, scrollbar jumps, an
// animated return to the end), a page of 50 older messages put on top, and a
// 20,000-token reply streamed into a 1,000-message conversation. Prints a
// table and exits non-zero when a goal is missed or the rows were never
// painted. The rows are the chat's own (its bubble builder, code coloured by
// the plugin the client loads), in the app's theme on the conversation
// page's colour. Run offscreen, in Release.
//
// Memory: the bench runs itself again as a child process beside the
// stand-in service, once as the bare themed window (the baseline) and once
// with the chat screen on the stand-in's 1,000-message conversation paged
// back to its start, and reads each child's PSS while idle.
#include "services/chat/transcript.h"

#include "bench_support.h"
#include "config/env_config.h"
#include "pages/conversation/chat_widget.h"
#include "pages/conversation/conversation_detail_page.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "state/floating_composer_session.h"
#include "testing/build_tree_plugins.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/markdown/code_highlighter.h"
#include "widget_bench.h"
#include "widgets/chat/chat_message_bubble_builder.h"
#include "widgets/chat/message_row_state_store.h"
#include "widgets/transcript/conversation_view.h"
#include "widgets/transcript/message_row_widget.h"
#include "widgets/transcript/plain_message_row.h"
#include "widgets/transcript/transcript_list_view.h"
#include "widgets/transcript/transcript_scroll_controller.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <sys/resource.h>

namespace {

constexpr double kFrameMs = 16.7;
// A smoke run checks the same work over fewer rows and tokens.
const int kSmall = benchsupport::smoke() ? 100 : 1000;
const int kLarge = benchsupport::smoke() ? 1000 : 10000;
const int kTokens = benchsupport::smoke() ? 400 : 20000;
// The scroll pass: a wheel notch a frame, in stretches spread over the whole
// transcript (3,000 steps of the ~30,000 from the end to the top).
constexpr int kWheelPixels = 120;
const int kStretches = benchsupport::smoke() ? 3 : 30;
const int kStretchSteps = benchsupport::smoke() ? 20 : 100;

// Messages with the mix a real conversation has: short user questions,
// assistant markdown of 200 to 3,000 characters with lists, code and tables,
// some cards' worth of text, a few progress messages (no row).
QList<ConversationMessage> generateMessages(int count, quint32 seed = 11, qint64 startSecs = 1700000000)
{
    QRandomGenerator random(seed);
    const QString words[] = { "launch", "post", "week", "audience", "budget", "draft", "review", "café", "team",
        "schedule", "campaign", "insight", "metric", "channel", "story" };
    const auto sentence = [&](int length) {
        QString text;
        while (text.size() < length)
            text += words[random.bounded(15)] + QLatin1Char(' ');
        return text.trimmed();
    };
    QList<ConversationMessage> messages;
    messages.reserve(count);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(startSecs, Qt::UTC);
    for (int i = 0; i < count; ++i) {
        Message message;
        message.id = QStringLiteral("m-%1").arg(i);
        message.createdAt = start.addSecs(i * 30);
        const int kind = random.bounded(100);
        QString text;
        if (kind < 45) {
            message.direction = MessageDirection::OUTBOUND; // the user's
            text = sentence(20 + random.bounded(160));
        } else if (kind < 90) {
            message.direction = MessageDirection::INBOUND;
            const int length = 200 + random.bounded(2800);
            text = QStringLiteral("## Plan\n\n") + sentence(length / 3) + QStringLiteral("\n\n- ") + sentence(60)
                + QStringLiteral("\n- ") + sentence(60) + QStringLiteral("\n\n```\nlet x = 1;\nprint(x)\n```\n\n");
            if (random.bounded(4) == 0)
                text += QStringLiteral("| a | b |\n|---|---|\n| 1 | 2 |\n| 3 | 4 |\n\n");
            text += sentence(length / 2);
        } else if (kind < 97) {
            message.direction = MessageDirection::INBOUND;
            text = QStringLiteral("**Proposal**: ") + sentence(300);
        } else {
            message.direction = MessageDirection::INBOUND;
            message.messageType = QStringLiteral("progress");
            text = QStringLiteral("Working…");
        }
        message.content = text;
        messages.append(ConversationMessage { message.createdAt, text, {}, message });
    }
    return messages;
}

// A source over a transcript, as the chat's is: rows with keys, change
// notices per row.
class BenchSource : public ConversationDataSource
{
public:
    explicit BenchSource(const QList<ConversationMessage> &rows)
    {
        m_messages.reserve(rows.size());
        for (const ConversationMessage &row : rows)
            m_messages.append(*row.message);
        m_transcript.assign(m_messages);
        connect(&m_transcript, &Transcript::rowsInserted, this, &ConversationDataSource::rowsInserted);
        connect(&m_transcript, &Transcript::rowsRemoved, this, &ConversationDataSource::rowsRemoved);
        connect(&m_transcript, &Transcript::reset, this, &ConversationDataSource::rowsReset);
        connect(&m_transcript, &Transcript::rowRevised, this, [this](Transcript::Key key) {
            if (const int row = m_transcript.rowOf(key); row >= 0)
                emit rowRevised(row);
        });
    }
    Transcript &rows() { return m_transcript; }
    // The messages as the chat service holds them, for the bubbles' headers.
    const QList<Message> &chatMessages() const { return m_messages; }

    QList<ConversationMessage> messages() const override { return {}; }
    QList<HitlInterruptCell> hitlCells() const override { return {}; }
    bool isLoading() const override { return false; }
    std::optional<QString> errorMessage() const override { return std::nullopt; }
    QCoro::Task<void> initialLoad() override { co_return; }
    QCoro::Task<void> refresh() override { co_return; }
    QCoro::Task<void> handleHitlAction(QString, HitlAction) override { co_return; }
    void dispose() override { }
    const Transcript *transcript() const override { return &m_transcript; }

private:
    QList<Message> m_messages;
    Transcript m_transcript;
};

// The chat's rows, as its widget builds them: each message a bubble from the
// bubble builder over the whole conversation, a row without a message plain.
ConversationView::Options chatOptions(const BenchSource &source, MessageRowStateStore &store)
{
    const auto make = [&source, &store](const ConversationMessage &message,
                          const MessageRowContext &context) -> std::unique_ptr<MessageRow> {
        if (!message.message)
            return nullptr;
        const ChatMessageBubbleBuilder bubbles(
            { source.chatMessages(), QStringLiteral("c"), QStringLiteral("me") }, { nullptr, &store });
        return bubbles.buildMessageBubble(*message.message, context.index, context.total, context.statusMessage);
    };
    ConversationView::Options options;
    options.messageBuilder = PlainMessageRow::withPaintedRows(make);
    return options;
}

// Counts the chat's bubble rows painted (a plain row stands in only where
// the builder makes none), so a bench that drew nothing, or drew plain rows
// in place of the bubbles it measures, fails.
class PaintCounter : public QObject
{
public:
    int painted = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && qobject_cast<MessageRowWidget *>(watched))
            ++painted;
        return false;
    }
};

// Counts the viewport lines painted (the bounding height of each paint).
class ExposedLines : public QObject
{
public:
    int lines = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            lines += static_cast<QPaintEvent *>(event)->rect().height();
        return false;
    }
};

// The view as the conversation page shows it: on the page's colour, which
// the transcript fills itself.
void asOnThePage(ConversationView *view)
{
    view->listView()->setBackgroundFill([] { return AppTheme::bg(); });
}

// Paints now what the window has left to paint, as its next frame would:
// only the areas marked dirty, not the whole window.
void paintPending(QWidget &window)
{
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(&window, &request);
}

// This thread's processor time and how often it gave up the processor
// (blocked: waiting for the raster engine's helper threads, among others).
struct ThreadClock
{
    ThreadClock()
    {
        timespec now {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        cpuMs = double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
        rusage usage {};
        getrusage(RUSAGE_THREAD, &usage);
        waits = usage.ru_nvcsw;
    }
    double cpuMs = 0;
    long waits = 0;
};

// The naive view: every row's size asked of a laid-out text document.
class NaiveModel : public QAbstractListModel
{
public:
    explicit NaiveModel(const QList<ConversationMessage> &rows)
        : m_rows(rows)
    { }
    int rowCount(const QModelIndex &) const override { return int(m_rows.size()); }
    QVariant data(const QModelIndex &index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows[index.row()].text) : QVariant();
    }

private:
    const QList<ConversationMessage> &m_rows;
};

class NaiveDelegate : public QStyledItemDelegate
{
public:
    mutable int painted = 0;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QTextDocument document;
        document.setMarkdown(index.data().toString());
        document.setTextWidth(option.rect.width() > 0 ? option.rect.width() : 1200);
        return { int(document.textWidth()), int(document.size().height()) + 16 };
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        ++painted;
        QTextDocument document;
        document.setMarkdown(index.data().toString());
        document.setTextWidth(option.rect.width());
        painter->save();
        painter->translate(option.rect.topLeft());
        document.drawContents(painter);
        painter->restore();
    }
};

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

struct OpenResult
{
    double total = 0;
    double onePass = 0; // merge, keys and estimates: the part that grows with N
    int built = 0;
    int painted = 0;
};

OpenResult openOurs(const QList<ConversationMessage> &rows, PaintCounter &counter)
{
    OpenResult result;
    // The engine holds the rows before the screen opens.
    BenchSource source(rows);
    QElapsedTimer timer;
    timer.start();
    TranscriptScrollController controller;
    MessageRowStateStore store;
    QWidget window;
    window.resize(1280, 800);
    auto *view = new ConversationView(&source, &controller, chatOptions(source, store), &window);
    asOnThePage(view);
    view->setGeometry(0, 0, 1280, 800);
    result.onePass = msSince(timer);
    const int painted = counter.painted;
    window.show();
    QCoreApplication::processEvents(); // the window is exposed: the paint is real
    view->listView()->layoutNow();
    window.repaint();
    result.total = msSince(timer);
    result.built = view->listView()->buildCount();
    result.painted = counter.painted - painted;
    return result;
}

double openNaive(const QList<ConversationMessage> &rows, int *painted)
{
    QElapsedTimer timer;
    timer.start();
    NaiveModel model(rows);
    NaiveDelegate delegate;
    QListView view;
    view.resize(1280, 800);
    view.setItemDelegate(&delegate);
    view.setWordWrap(true);
    view.setModel(&model);
    view.show();
    view.doItemsLayout();
    view.scrollToBottom();
    QCoreApplication::processEvents();
    view.viewport()->repaint();
    const double elapsed = msSince(timer);
    *painted = delegate.painted;
    return elapsed;
}

struct FrameStats
{
    QList<double> frames;
    QList<double> cpu; // this thread's processor time, per frame
    QList<double> waits; // times this thread gave up the processor, per frame
    QStringList slow; // which step, for the frames over budget
    QString phase;
    int placeholderFrames = 0;
    double p99() const
    {
        QList<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        return sorted.isEmpty() ? 0 : sorted[std::min<qsizetype>(sorted.size() - 1, sorted.size() * 99 / 100)];
    }
    static double percentile(QList<double> values, int p)
    {
        std::sort(values.begin(), values.end());
        return values.isEmpty() ? 0 : values[std::min<qsizetype>(values.size() - 1, values.size() * p / 100)];
    }
    double worst() const { return frames.isEmpty() ? 0 : *std::max_element(frames.cbegin(), frames.cend()); }
    int over() const
    {
        return int(std::count_if(frames.cbegin(), frames.cend(), [](double ms) { return ms > kFrameMs; }));
    }
};

benchsupport::Verdicts g_verdicts;

// ---- memory ----

constexpr double kPssGoalMb = 80.0;
int idleMs()
{
    return benchsupport::smoke() ? 200 : 2000;
}
// The stand-in's long conversation the memory run opens.
const int kMemoryMessages = benchsupport::smoke() ? 10 : 1000;

qint64 ownPssKb()
{
    QFile rollup(QStringLiteral("/proc/self/smaps_rollup"));
    if (!rollup.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Pss:\\s+(\\d+)\\s+kB"), QRegularExpression::MultilineOption)
              .match(QString::fromLatin1(rollup.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

void idle(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool waitFor(const std::function<bool()> &condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// The child: a themed window, empty or with the chat screen on the long
// conversation. Prints "pss <name> <kB>" lines.
int memoryChild(const QString &mode, int messages)
{
    const QStringList hosts = qEnvironmentVariable("VELMORIN_BENCH_HOSTS").split(u' ', Qt::SkipEmptyParts);
    if (hosts.size() == 4)
        EnvConfig::overrideHostsForTesting({ hosts[0], hosts[1], hosts[3], hosts[2] });
    auto store = std::make_unique<MemorySecureStore>();
    store->set(QString::fromLatin1(SecureKeys::kAccessToken), QStringLiteral("demo-access-owner"));
    store->set(QString::fromLatin1(SecureKeys::kRefreshToken), QStringLiteral("demo-refresh-owner"));
    store->set(QString::fromLatin1(SecureKeys::kTokenExpiresAt),
        QString::number(QDateTime::currentMSecsSinceEpoch() + 3600000));
    SecureStore::setInstance(std::move(store));
    ThemeProvider provider;
    ThemeController theme(&provider);
    theme.apply(false);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    QCoreApplication::processEvents();
    if (mode == QLatin1String("shell")) {
        idle(idleMs());
        std::printf("pss shell %lld\n", ownPssKb());
        return 0;
    }
    FloatingComposerSession composer;
    ChatWidget::Deps deps;
    deps.composer = &composer;
    ConversationDetailPage::Params params;
    params.conversationId = QStringLiteral("conv-demo-long-%1").arg(messages);
    auto *page = new ConversationDetailPage(params, deps, DioClient::instance(), &window);
    page->setGeometry(0, 0, 1280, 800);
    page->show();
    ChatWidget *chat = page->chatWidget();
    ChatService *service = chat->chatService();
    if (!waitFor([&] { return service->messages().size() >= std::min(50, messages); }, 20000)) {
        std::fprintf(stderr, "the conversation did not open\n");
        return 1;
    }
    // The reader pages back to the first message, 20 pages of 50.
    TranscriptListView *list = chat->conversationView()->listView();
    const bool paged = waitFor(
        [&] {
            if (!service->isLoadingOlder())
                chat->scrollController()->jumpTo(0);
            return !service->hasMoreMessages() && !service->isLoadingOlder();
        },
        120000);
    if (!paged || service->messages().size() != messages) {
        std::fprintf(stderr, "paged back to %lld messages\n", qlonglong(service->messages().size()));
        return 1;
    }
    list->jumpToEnd();
    idle(idleMs());
    std::printf("pss chat1000 %lld\n", ownPssKb());
    // Once through the whole transcript: the kept rows stay capped.
    for (qint64 y = 0; y <= list->maxPosition(); y += list->viewportHeight() / 2) {
        list->jumpTo(y);
        QCoreApplication::processEvents();
    }
    list->jumpToEnd();
    idle(idleMs());
    std::printf("pss chat1000_scrolled %lld\n", ownPssKb());
    return 0;
}

struct MemoryResult
{
    std::map<QString, double> mb;
    bool ok = false;
};

MemoryResult measureMemory(const QString &self)
{
    MemoryResult result;
    const QString serviceExecutable
        = QFileInfo(self).dir().filePath(QStringLiteral("../tools/fake_service/fake_service_server"));
    // On free ports: another copy may hold the fixed ones.
    QProcess service;
    service.start(serviceExecutable, { QStringLiteral("--ephemeral") });
    QByteArray said;
    while (!said.contains('\n') && service.waitForReadyRead(20000))
        said += service.readAll();
    const QRegularExpressionMatch hosts
        = QRegularExpression(QStringLiteral("api=(\\S+) auth=(\\S+) sm=(\\S+) ai=(\\S+)"))
              .match(QString::fromUtf8(said));
    if (!hosts.hasMatch()) {
        std::printf("  the stand-in service did not start: %s\n", said.constData());
        return result;
    }
    result.ok = true;
    for (const char *mode : { "shell", "chat1000" }) {
        QTemporaryDir home;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("VELMORIN_BENCH_HOSTS"),
            QStringList { hosts.captured(1), hosts.captured(2), hosts.captured(3), hosts.captured(4) }.join(u' '));
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(
            self, { QStringLiteral("--memory-child"), QString::fromLatin1(mode), QString::number(kMemoryMessages) });
        if (!child.waitForFinished(240000) || child.exitCode() != 0) {
            std::printf("  %s: the child failed: %s\n", mode, child.readAllStandardError().right(500).constData());
            result.ok = false;
            child.kill();
            continue;
        }
        const QStringList lines = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            const QStringList parts = line.split(QLatin1Char(' '));
            if (parts.size() == 3 && parts[0] == QLatin1String("pss"))
                result.mb[parts[1]] = parts[2].toDouble() / 1024.0;
        }
    }
    if (service.state() == QProcess::Running) {
        service.terminate();
        if (!service.waitForFinished(3000))
            service.kill();
    }
    return result;
}

} // namespace

int main(int argc, char **argv)
{
    benchsupport::WidgetBenchApp app(argc, argv, benchsupport::Motion::On);
    // The code-colouring plugin sits beside the client in the build tree.
    CodeHighlighter::setPluginFolders({ QStringLiteral(CLIENT_BUILD_TREE_PLUGIN_DIR) });
    if (argc == 4 && QByteArray(argv[1]) == "--memory-child")
        return memoryChild(QString::fromLatin1(argv[2]), QByteArray(argv[3]).toInt());
    // The app's palette and style sheet, as a user's window has them
    // (without them the platform style's scroll bar paints a tall gradient
    // groove the app never shows).
    ThemeProvider provider;
    ThemeController theme(&provider);
    theme.apply(false);
    std::printf("rows: the chat's bubbles; code colouring; the app's theme\n");
    g_verdicts.check("the code-colouring plugin is loaded",
        !CodeHighlighter::instance().highlight(QStringLiteral("python"), QStringLiteral("x = 1")).isEmpty());
    PaintCounter counter;
    app.installEventFilter(&counter);

    // The small transcript is the large one's last rows: an open shows the
    // end, so both opens paint the same rows and their ratio is what the
    // length costs. Two different ends differ by what they paint (a table,
    // a long answer), which had decided the ratio run by run.
    const QList<ConversationMessage> rows10k = generateMessages(kLarge);
    const QList<ConversationMessage> rows1k = rows10k.mid(kLarge - kSmall);

    // ---- open ----
    // The whole run stays near a minute: an open of 10,000 naive rows lays
    // out every row's document, and the scroll pass walks all 10,000 rows a
    // wheel step a frame, so each is done as few times as its figure needs.
    // An open of ours takes a few milliseconds, so it runs in enough rounds
    // for a steady median; the naive view's takes seconds and runs once.
    constexpr int kOpenRounds = 15;
    constexpr int kNaiveRound = 7; // the naive view once, between ours
    QElapsedTimer phase;
    phase.start();
    std::printf("open (1280x800, to the first paint at the end; median of %d, the naive view once in the middle)\n",
        benchsupport::rounds(kOpenRounds));
    QList<double> ours1k;
    QList<double> ours10k;
    QList<double> pass10k;
    int built = 0;
    int oursPainted = 0;
    int naivePainted = 0;
    QList<double> naive1k;
    QList<double> naive10k;
    for (int run = 0; run < benchsupport::rounds(kOpenRounds); ++run) {
        ours1k.append(openOurs(rows1k, counter).total);
        const OpenResult result = openOurs(rows10k, counter);
        ours10k.append(result.total);
        pass10k.append(result.onePass);
        built = result.built;
        oursPainted = result.painted;
        if (run == std::min(kNaiveRound, benchsupport::rounds(kOpenRounds) - 1)) {
            naive1k.append(openNaive(rows1k, &naivePainted));
            naive10k.append(openNaive(rows10k, &naivePainted));
        }
    }
    const double o1 = median(ours1k);
    const double o10 = median(ours10k);
    const double n1 = median(naive1k);
    const double n10 = median(naive10k);
    std::printf("  %-26s %8d %8d %10s\n", "", kSmall, kLarge, "large/small");
    std::printf("  %-26s %8.1fms %8.1fms %8.2fx\n", "conversation view", o1, o10, o10 / o1);
    std::printf("  %-26s %8.1fms %8.1fms %8.2fx\n", "naive QListView + delegate", n1, n10, n10 / n1);
    std::printf("  %-26s %8.2fx %8.2fx\n", "naive / conversation view", n1 / o1, n10 / o10);
    std::printf("  %d: one pass over the rows (merge, keys, estimates) %.1f ms; rows built %d\n", kLarge,
        median(pass10k), built);
    g_verdicts.check("rows were painted, our bubbles and the naive view's", naivePainted > 0 && oursPainted > 0);
    g_verdicts.goal("open: t(10,000) / t(1,000) <= 1.5", o10 / o1 <= 1.5);
    g_verdicts.goal("open of 10,000: the naive view >= 5x slower", n10 / o10 >= 5);

    // ---- scroll ----
    std::printf("scroll (10,000 rows, 1280x800; per frame: the step, posted events, and at once the paint of what "
                "the step left to paint, as the window's next frame would)\n");
    BenchSource source(rows10k);
    TranscriptScrollController controller;
    MessageRowStateStore rowStates;
    const ConversationView::Options options = chatOptions(source, rowStates);
    std::printf("  (open took %.1f s)\n", double(phase.restart()) / 1000);
    FrameStats passStats;
    bool passReachedTop = false;
    bool passPainted = false;
    int passWheelFrames = 0;
    QList<double> wheelExposed; // viewport lines painted per wheel frame
    int viewportHeight = 0;
    {
        QWidget window;
        window.resize(1280, 800);
        auto *view = new ConversationView(&source, &controller, options, &window);
        asOnThePage(view);
        view->setGeometry(0, 0, 1280, 800);
        window.show();
        QCoreApplication::processEvents();
        TranscriptListView *list = view->listView();
        list->layoutNow();
        window.repaint();
        viewportHeight = list->viewportHeight();
        ExposedLines exposed;
        list->viewport()->installEventFilter(&exposed);
        const int paintedBefore = counter.painted;
        FrameStats stats;
        const auto frame = [&](const std::function<void()> &step) {
            const ThreadClock before;
            QElapsedTimer timer;
            timer.start();
            step();
            QCoreApplication::sendPostedEvents();
            paintPending(window);
            stats.frames.append(msSince(timer));
            const ThreadClock after;
            stats.cpu.append(after.cpuMs - before.cpuMs);
            stats.waits.append(double(after.waits - before.waits));
            if (stats.frames.last() > kFrameMs)
                stats.slow << QStringLiteral("%1 %2 ms").arg(stats.phase).arg(stats.frames.last(), 0, 'f', 1);
            if (list->placeholdersPainted() > 0)
                ++stats.placeholderFrames;
            // Rows let go of are deleted as the event loop would between
            // frames; kept, every hidden row is moved with each scroll.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        const auto wheel = [&](int pixels) {
            const QPoint at(640, 400);
            QWheelEvent event(at, list->viewport()->mapToGlobal(at), QPoint(0, pixels), QPoint(0, pixels), Qt::NoButton,
                Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(list->viewport(), &event);
        };
        // Settles the view where a jump left it, untimed: the rows around
        // the viewport built and painted.
        const auto settle = [&] {
            for (int i = 0; i < 20; ++i)
                list->layoutNow();
            QCoreApplication::sendPostedEvents();
            paintPending(window);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };
        // (a) wheel steps, a notch a frame, in stretches spread evenly over
        // the whole transcript from the end to the top; the last ends at the
        // top.
        int wheelFrames = 0;
        stats.phase = QStringLiteral("wheel");
        const qint64 stretch = qint64(kStretchSteps) * kWheelPixels;
        for (int s = 0; s < kStretches; ++s) {
            const qint64 max = list->maxPosition();
            const qint64 from = s == 0 ? max : stretch + (max - stretch) * (kStretches - 1 - s) / (kStretches - 1);
            if (s > 0) {
                list->jumpTo(from);
                settle();
            }
            const bool last = s == kStretches - 1;
            for (int step = 0; list->position() > 0 && (last ? step < 4 * kStretchSteps : step < kStretchSteps);
                 ++step) {
                exposed.lines = 0;
                frame([&] { wheel(kWheelPixels); });
                wheelExposed.append(exposed.lines);
                ++wheelFrames;
            }
        }
        const bool reachedTop = list->position() == 0;
        // (b) a fling from the end: 60 frames decaying from 8,000 px/s.
        list->jumpToEnd();
        settle();
        stats.phase = QStringLiteral("fling");
        double velocity = 8000;
        for (int i = 0; i < 60; ++i) {
            frame([&] { list->jumpTo(list->position() - qint64(velocity / 60)); });
            velocity *= 0.93;
        }
        // (c) 20 scrollbar jumps to random places.
        QRandomGenerator random(5);
        stats.phase = QStringLiteral("jump");
        for (int i = 0; i < 20; ++i)
            frame(
                [&] { list->verticalScrollBar()->setValue(random.bounded(list->verticalScrollBar()->maximum() + 1)); });
        // (d) from the top back to the end, animated.
        list->jumpTo(0);
        settle();
        stats.phase = QStringLiteral("to the end");
        controller.animateToEnd(300);
        QElapsedTimer guard;
        guard.start();
        // A frame is a step of the animation: the loop sleeps, untimed, to
        // its next tick, then handles what is due and paints. Timed at every
        // wake of the event loop, the pass had counted thousands of
        // near-empty frames, which hid the real ones in its percentiles.
        while (list->isAnimating() && guard.elapsed() < 3000) {
            QThread::msleep(16);
            frame([&] { QCoreApplication::processEvents(); });
        }
        const bool painted = counter.painted > paintedBefore && list->isAtEnd();
        passStats = stats;
        passReachedTop = reachedTop;
        passPainted = painted;
        passWheelFrames = wheelFrames;
        delete view;
    }
    const FrameStats &stats = passStats;
    const bool reachedTop = passReachedTop;
    const int wheelFrames = passWheelFrames;
    std::printf("  frames %lld (wheel %d in %d stretches, to the top: %s), over 16.7 ms: %d, p95 %.2f ms, p99 %.2f ms, "
                "worst %.2f ms, frames with placeholders: %d\n",
        qlonglong(stats.frames.size()), wheelFrames, kStretches, reachedTop ? "yes" : "no", stats.over(),
        FrameStats::percentile(stats.frames, 95), FrameStats::percentile(stats.frames, 99), stats.worst(),
        stats.placeholderFrames);
    // A frame long on the wall but short on the processor waited: for a
    // processor, or for the raster engine's helper threads (each wait a
    // switch away from this thread).
    std::printf("  on the processor: p95 %.2f ms, frames over 16.7 ms %lld; waits per frame: median %.0f, p95 %.0f\n",
        FrameStats::percentile(stats.cpu, 95),
        qlonglong(std::count_if(stats.cpu.cbegin(), stats.cpu.cend(), [](double ms) { return ms > kFrameMs; })),
        FrameStats::percentile(stats.waits, 50), FrameStats::percentile(stats.waits, 95));
    const double exposedMedian = FrameStats::percentile(wheelExposed, 50);
    std::printf("  viewport lines painted per wheel step: median %.0f of %d\n", exposedMedian, viewportHeight);
    if (!stats.slow.isEmpty())
        std::printf("  over budget: %s\n", qPrintable(stats.slow.mid(0, 40).join(QStringLiteral(", "))));
    g_verdicts.goal("scroll: 0 frames over 16.7 ms", stats.over() == 0);
    g_verdicts.check("scroll: the pass reached the top and bubble rows were painted", reachedTop && passPainted);
    // A step moves the pixels already painted: only the strip it uncovers
    // (and rows built or measured as they come in) is painted again.
    g_verdicts.check("scroll: a wheel step paints less than half the viewport (median)",
        !wheelExposed.isEmpty() && exposedMedian < viewportHeight / 2.0);

    // ---- prepend ----
    std::printf("  (scroll took %.1f s)\n", double(phase.restart()) / 1000);
    std::printf("prepend (pages of 50 older messages on top of 10,000, reading mid-list)\n");
    {
        // Older messages: earlier than every message already shown.
        const QList<ConversationMessage> older = generateMessages(500, 99, 1700000000 - 500 * 30);
        BenchSource prependSource(rows10k);
        TranscriptScrollController prependController;
        QWidget prependWindow;
        prependWindow.resize(1280, 800);
        auto *prependView = new ConversationView(
            &prependSource, &prependController, chatOptions(prependSource, rowStates), &prependWindow);
        asOnThePage(prependView);
        prependView->setGeometry(0, 0, 1280, 800);
        prependWindow.show();
        QCoreApplication::processEvents();
        TranscriptListView *prependList = prependView->listView();
        prependList->layoutNow();
        prependList->jumpTo(prependList->maxPosition() / 2);
        prependWindow.repaint();
        QList<double> times;
        double worstDrift = 0;
        for (int page = 0; page < 10; ++page) {
            int anchorRow = 0;
            while (prependList->rowViewportY(anchorRow) < 0)
                ++anchorRow;
            const QString anchorId = prependSource.rows().at(anchorRow).id;
            const qint64 before = prependList->rowViewportY(anchorRow);
            QElapsedTimer timer;
            timer.start();
            QList<Message> page50;
            for (const ConversationMessage &row : older.mid(older.size() - (page + 1) * 50, 50))
                page50.append(*row.message);
            prependSource.rows().prepend(page50);
            prependList->layoutNow();
            prependWindow.repaint();
            times.append(msSince(timer));
            const int moved = anchorRow + 50;
            if (prependSource.rows().at(moved).id != anchorId)
                std::printf("  (anchor row lookup failed)\n");
            worstDrift = std::max(worstDrift, double(std::abs(prependList->rowViewportY(moved) - before)));
        }
        QStringList each;
        for (double t : std::as_const(times))
            each << QString::number(t, 'f', 1);
        std::printf("  pages (ms): %s\n", qPrintable(each.join(QStringLiteral(" "))));
        std::printf("  per page: median %.2f ms, worst %.2f ms; anchor drift worst %.0f px\n", median(times),
            *std::max_element(times.cbegin(), times.cend()), worstDrift);
        g_verdicts.goal("prepend: each page <= 16.7 ms", *std::max_element(times.cbegin(), times.cend()) <= kFrameMs);
        g_verdicts.check("prepend: the anchor row within 1 px", worstDrift <= 1);
    }

    // ---- stream ----
    std::printf("stream (20,000 tokens into the last of 1,000 messages, one event a frame)\n");
    {
        BenchSource streamSource(rows1k);
        Message reply;
        reply.id = QStringLiteral("reply");
        reply.direction = MessageDirection::INBOUND;
        reply.createdAt = QDateTime::currentDateTimeUtc();
        streamSource.rows().append(reply);
        TranscriptScrollController streamController;
        QWidget streamWindow;
        streamWindow.resize(1280, 800);
        auto *streamView = new ConversationView(
            &streamSource, &streamController, chatOptions(streamSource, rowStates), &streamWindow);
        asOnThePage(streamView);
        streamView->setGeometry(0, 0, 1280, 800);
        streamWindow.show();
        QCoreApplication::processEvents();
        TranscriptListView *streamList = streamView->listView();
        streamList->layoutNow();
        streamWindow.repaint();
        // Bold words too: a reply with "**" in it is asked on each revision
        // whether its lines make a found-content card.
        const char *const tokens[] = { "Here", " is", " the", " plan", " for", " the", " week", ":", " first", ",",
            " the", " **launch**", " post", "; ", "then", " the", " café", " € ", "event", ".\n\n" };
        QString text;
        const int painted = counter.painted;
        QList<double> perFrame;
        const int last = streamSource.rows().size() - 1;
        // Tokens arriving within one frame are laid out and painted together,
        // as the engine's throttle hands them over: about 8 tokens a frame.
        constexpr int kTokensPerFrame = 8;
        for (int token = 0; token < kTokens; token += kTokensPerFrame) {
            for (int i = 0; i < kTokensPerFrame; ++i)
                text += QString::fromUtf8(tokens[(token + i) % 20]);
            QElapsedTimer timer;
            timer.start();
            streamSource.rows().edit(last).content = text;
            streamSource.rows().flushRevisions();
            streamList->layoutNow();
            streamWindow.repaint();
            perFrame.append(msSince(timer));
        }
        const auto band = [&](int fromToken) {
            const int from = fromToken / kTokensPerFrame;
            return median(perFrame.mid(from, 100));
        };
        const double early = band(1000);
        const double middle = band(10000);
        const double late = band(19000);
        std::printf(
            "  per frame (median of 100 frames) at 1k tokens %.2f ms, 10k %.2f ms, 20k %.2f ms; worst %.2f ms\n", early,
            middle, late, *std::max_element(perFrame.cbegin(), perFrame.cend()));
        g_verdicts.goal(
            "stream: every frame <= 16.7 ms", *std::max_element(perFrame.cbegin(), perFrame.cend()) <= kFrameMs);
        // Flat: the reply's length adds no more than half a millisecond a
        // frame from 1k to 20k tokens (the text compare and cut scan are
        // linear but tiny, the found-content check reads only the lines a
        // revision finished; layout and paint are of the open tail only).
        g_verdicts.goal(
            "stream: per-frame work flat in the reply's length (20k within 0.5 ms of 1k)", late - early <= 0.5);
        std::printf("  rows painted during the stream: %d; at the end: %s\n", counter.painted - painted,
            streamList->isAtEnd() ? "yes" : "no");
        g_verdicts.check("stream: the reply was painted and the end kept in view",
            counter.painted > painted && streamList->isAtEnd());
    }

    // ---- memory ----
    std::printf("memory (PSS of a separate process, idle %d ms, 1280x800)\n", idleMs());
    {
        const MemoryResult memory = measureMemory(QCoreApplication::applicationFilePath());
        const auto value = [&](const char *name) {
            const auto found = memory.mb.find(QString::fromLatin1(name));
            return found == memory.mb.end() ? -1.0 : found->second;
        };
        const double shell = value("shell");
        const double chat = value("chat1000");
        const double scrolled = value("chat1000_scrolled");
        std::printf("  %-52s %8.1f MB\n", "empty shell (themed window)", shell);
        std::printf(
            "  %-52s %8.1f MB (+%.1f)\n", "chat screen, 1,000 messages paged in, at the end", chat, chat - shell);
        std::printf("  %-52s %8.1f MB (+%.1f)\n", "the same after one pass over the whole transcript", scrolled,
            scrolled - shell);
        g_verdicts.check("memory: measured in both processes", memory.ok && shell > 0 && chat > 0 && scrolled > 0);
        g_verdicts.goal("memory: PSS with 1,000 messages open, idle <= 80 MB", chat > 0 && chat <= kPssGoalMb);
        g_verdicts.goal("memory: still <= 80 MB after scrolling it all", scrolled > 0 && scrolled <= kPssGoalMb);
    }

    return g_verdicts.exitCode();
}
