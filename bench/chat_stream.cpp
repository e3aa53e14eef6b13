// A long assistant turn as it comes off the wire: a 20,000-token reply after
// a reasoning timeline (reasoning tokens, tool steps with progress and
// results). Measures the stream reader alone over the recorded bytes in
// network-sized and in tiny chunks, and a whole turn through the real path
// (loopback HTTP, reader, event processing, transcript revisions), with the
// number of change notifications the throttles let through. Fails when the
// reader found other events than were recorded, the reply differs from the
// recording or the notices came more often than once a frame.
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "services/auth/auth_session.h"
#include "services/chat/chat_service.h"
#include "services/chat/sse_line_reader.h"
#include "services/http/dio_client.h"
#include "services/logging/file_logger.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>

namespace {

fake::FakeService *g_service = nullptr;

QByteArray line(const QJsonObject &event)
{
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject progress(const QString &text, const char *type, bool synthesis = false)
{
    QJsonObject metadata { { "type", QString::fromLatin1(type) } };
    if (synthesis)
        metadata.insert("isSynthesis", true);
    QJsonObject event { { "type", "progress" }, { "metadata", metadata } };
    if (!text.isNull())
        event.insert("text", text);
    return event;
}

// The recorded turn, and how many events it holds.
struct RecordedTurn
{
    QByteArray bytes;
    int events = 0;
    QString reply; // the reply text the turn must end with
};

constexpr int kReplyTokens = 20000;
const char *const kReply[] = { "Here", " is", " the", " plan", " for", " the", " week", ":", " first", ",", " the",
    " launch", " post", "; ", "then", " the", " café", " € ", "event", ".\n" };

const RecordedTurn &recordedTurn()
{
    static const RecordedTurn turn = [] {
        RecordedTurn t;
        auto add = [&t](const QJsonObject &event) {
            t.bytes += line(event);
            ++t.events;
        };
        add(QJsonObject { { "type", "meta" }, { "conversationId", "bench-c1" }, { "userMessageId", "u1" } });
        static const char *words[]
            = { "Looking", " at", " the", " week", "'s", " tasks", " and", " the", " calendar", ". " };
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 150; ++i)
                add(progress(QString::fromLatin1(words[i % 10]), "reasoning_token"));
            const QString id = QStringLiteral("tool-%1").arg(round);
            add(QJsonObject { { "type", "progress" },
                { "metadata",
                    QJsonObject { { "type", "tool_execution" }, { "toolCallId", id },
                        { "data", QJsonObject { { "toolName", "web_search" } } } } } });
            for (int s = 0; s < 5; ++s)
                add(QJsonObject { { "type", "progress" },
                    { "metadata",
                        QJsonObject { { "type", "tool_progress" },
                            { "data",
                                QJsonObject { { "stage", s < 4 ? "reading" : "done" },
                                    { "url", QStringLiteral("https://example.org/%1/%2").arg(round).arg(s) },
                                    { "toolCallId", id } } } } } });
            add(QJsonObject { { "type", "progress" },
                { "metadata",
                    QJsonObject { { "type", "tool_result" }, { "toolCallId", id }, { "durationMs", 840 },
                        { "resultDigest", "5 sources" } } } });
        }
        for (int i = 0; i < kReplyTokens; ++i) {
            add(progress(QString::fromUtf8(kReply[i % 20]), "llm_token", true));
            t.reply += QString::fromUtf8(kReply[i % 20]);
        }
        add(QJsonObject { { "type", "complete" } });
        t.bytes += "data: [DONE]\n\n";
        return t;
    }();
    return turn;
}

void BM_StreamReader(benchmark::State &state)
{
    const RecordedTurn &turn = recordedTurn();
    const qsizetype chunk = state.range(0);
    for (auto _ : state) {
        SseLineReader reader;
        qsizetype events = 0;
        for (qsizetype at = 0; at < turn.bytes.size(); at += chunk)
            events += reader.feed(turn.bytes.mid(at, chunk)).events.size();
        benchmark::DoNotOptimize(events);
        if (events != turn.events) {
            state.SkipWithError("the reader found other events than were recorded");
            break;
        }
    }
    state.counters["events/s"]
        = benchmark::Counter(double(turn.events) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * turn.bytes.size());
}
BENCHMARK(BM_StreamReader)->Arg(16384)->Arg(7)->Unit(benchmark::kMillisecond);

class BenchSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return QStringLiteral("bench-user"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override { }
};

// Times every event the application delivers, so the work of one network
// delivery (a batch of stream events applied to the transcript) can be told
// from the waiting around it.
class TimedApplication : public QCoreApplication
{
public:
    using QCoreApplication::QCoreApplication;
    std::function<void(qint64 nanoseconds)> onDelivered;

    // Only the UI thread's deliveries are timed. The network manager's thread
    // delivers through here too, and must not read the hook while the bench
    // replaces it.
    bool notify(QObject *receiver, QEvent *event) override
    {
        if (QThread::currentThread() != thread() || !onDelivered)
            return QCoreApplication::notify(receiver, event);
        QElapsedTimer timer;
        timer.start();
        const bool handled = QCoreApplication::notify(receiver, event);
        const qint64 spent = timer.nsecsElapsed();
        if (onDelivered)
            onDelivered(spent);
        return handled;
    }
};

TimedApplication *g_app = nullptr;

QCoro::Task<void> runTurn(ChatService *chat, bool *sent)
{
    co_await chat->sendMessage(QStringLiteral("What should I do this week?"));
    *sent = true;
}

// The reply's length after each token, to tell which token a delivery reached.
QList<qsizetype> replyLengths()
{
    QList<qsizetype> lengths;
    qsizetype length = 0;
    for (int i = 0; i < kReplyTokens; ++i) {
        length += QString::fromUtf8(kReply[i % 20]).size();
        lengths.append(length);
    }
    return lengths;
}

// The whole turn on loopback, from the send until the stream has ended:
// network, reader, event processing, the reasoning timeline and the
// transcript. The reply must come out exactly as recorded. Reports the time
// per event where the reply reaches token 1,000 and token 20,000 (the same
// when the work per event does not grow with the reply) and the change
// notices against one per 16 ms frame.
void BM_TurnThroughChatService(benchmark::State &state)
{
    const RecordedTurn &turn = recordedTurn();
    QList<fake::Chunk> chunks;
    for (qsizetype at = 0; at < turn.bytes.size(); at += 16384)
        chunks.append({ turn.bytes.mid(at, 16384), 0 });
    g_service->route(fake::Host::Ai, "POST", "/conversation/respond",
        [chunks](const fake::Request &) { return fake::Response::sse(chunks); });
    const QList<qsizetype> lengths = replyLengths();
    // Token windows around token 1,000 and the last ones before 20,000.
    const auto window
        = [&](qsizetype tokens) { return std::upper_bound(lengths.begin(), lengths.end(), tokens) - lengths.begin(); };
    double notices = 0;
    double elapsedMs = 0;
    double lastNoticeSum = 0;
    double earlyNs = 0, earlyTokens = 0, lateNs = 0, lateTokens = 0;
    for (auto _ : state) {
        ChatService chat { DioClient::instance() };
        int changes = 0;
        QElapsedTimer clock;
        qint64 lastNoticeMs = 0;
        QObject::connect(&chat, &ChatService::changed, [&] {
            ++changes;
            lastNoticeMs = clock.elapsed();
        });
        qsizetype lastLength = 0;
        g_app->onDelivered = [&](qint64 spent) {
            const QList<Message> messages = chat.messages();
            if (messages.size() < 2 || messages.last().direction != MessageDirection::INBOUND)
                return;
            const qsizetype length = messages.last().content.size();
            if (length <= lastLength)
                return;
            const qsizetype from = window(lastLength);
            const qsizetype to = window(length);
            lastLength = length;
            if (from >= 500 && to <= 1500) {
                earlyNs += double(spent);
                earlyTokens += double(to - from);
            } else if (from >= kReplyTokens - 1500 && to < kReplyTokens) {
                lateNs += double(spent);
                lateTokens += double(to - from);
            }
        };
        clock.start();
        bool sent = false;
        auto task = runTurn(&chat, &sent);
        while (!sent || chat.isStreaming() || chat.isSending())
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        const qint64 elapsed = clock.elapsed();
        g_app->onDelivered = nullptr;
        // The last notice may wait out its frame after the stream ended.
        QElapsedTimer settle;
        settle.start();
        while (settle.elapsed() < 40)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
        elapsedMs += double(elapsed);
        notices += changes;
        const QList<Message> messages = chat.messages();
        if (!chat.error().value_or(QString()).isEmpty() || messages.isEmpty()
            || messages.last().content != turn.reply) {
            state.SkipWithError("the reply differs from the recording");
            break;
        }
        lastNoticeSum += double(lastNoticeMs);
        if (double(changes) > double(lastNoticeMs) / 16.0 + 1) {
            static std::string why;
            why = "more change notices than one per 16 ms frame: " + std::to_string(changes) + " in "
                + std::to_string(lastNoticeMs) + " ms";
            state.SkipWithError(why.c_str());
            break;
        }
    }
    const double iterations = double(state.iterations());
    state.counters["events/s"] = benchmark::Counter(double(turn.events) * iterations, benchmark::Counter::kIsRate);
    state.counters["turn ms"] = elapsedMs / iterations;
    state.counters["notices"] = notices / iterations;
    // Notices are spaced a frame apart from the first (at the send) to the last.
    state.counters["notice bound"] = lastNoticeSum / iterations / 16.0 + 1;
    state.counters["ns/event@1k"] = earlyTokens > 0 ? earlyNs / earlyTokens : 0;
    state.counters["ns/event@20k"] = lateTokens > 0 ? lateNs / lateTokens : 0;
}
BENCHMARK(BM_TurnThroughChatService)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(benchsupport::iterations(3))
    ->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    TimedApplication app(argc, argv);
    g_app = &app;
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}")); // keep the debug lines out of the numbers
    fake::FakeService service;
    if (!service.startEphemeral())
        return 1;
    g_service = &service;
    benchsupport::useStandIn(service);
    benchsupport::signIn(benchsupport::RefreshToken::Without);
    BenchSession session;
    AuthSession::install(&session);
    PreferenceStore::instance().setFileForTesting(scratch.filePath("prefs.ini"));
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));
    benchsupport::CheckingReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    AuthSession::install(nullptr);
    benchsupport::Verdicts verdicts;
    verdicts.check("the reader and the turn delivered the recording, a notice a frame at most", !reporter.failed());
    return verdicts.exitCode();
}
