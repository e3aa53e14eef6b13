// A long assistant turn as it comes off the wire: a 20,000-token reply after
// a reasoning timeline (reasoning tokens, tool steps with progress and
// results). Measures the stream reader alone over the recorded bytes in
// network-sized and in tiny chunks, and a whole turn through the real path
// (loopback HTTP, reader, event processing, transcript revisions), with the
// number of change notifications the 80 ms throttle lets through.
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

#include <benchmark/benchmark.h>

namespace {

fake::FakeService *g_service = nullptr;

QByteArray line(const QJsonObject &event)
{
    return "data: " + QJsonDocument(event).toJson(QJsonDocument::Compact) + "\n\n";
}

QJsonObject progress(const QString &text, const char *type, bool synthesis = false)
{
    QJsonObject metadata{{"type", QString::fromLatin1(type)}};
    if (synthesis)
        metadata.insert("isSynthesis", true);
    QJsonObject event{{"type", "progress"}, {"metadata", metadata}};
    if (!text.isNull())
        event.insert("text", text);
    return event;
}

// The recorded turn, and how many events it holds.
struct RecordedTurn
{
    QByteArray bytes;
    int events = 0;
};

const RecordedTurn &recordedTurn()
{
    static const RecordedTurn turn = [] {
        RecordedTurn t;
        auto add = [&t](const QJsonObject &event) {
            t.bytes += line(event);
            ++t.events;
        };
        add(QJsonObject{{"type", "meta"}, {"conversationId", "bench-c1"}, {"userMessageId", "u1"}});
        static const char *words[] = {"Looking", " at", " the", " week", "'s", " tasks", " and", " the", " calendar", ". "};
        for (int round = 0; round < 4; ++round) {
            for (int i = 0; i < 150; ++i)
                add(progress(QString::fromLatin1(words[i % 10]), "reasoning_token"));
            const QString id = QStringLiteral("tool-%1").arg(round);
            add(QJsonObject{{"type", "progress"},
                            {"metadata", QJsonObject{{"type", "tool_execution"}, {"toolCallId", id},
                                                     {"data", QJsonObject{{"toolName", "web_search"}}}}}});
            for (int s = 0; s < 5; ++s)
                add(QJsonObject{{"type", "progress"},
                                {"metadata", QJsonObject{{"type", "tool_progress"},
                                                         {"data", QJsonObject{{"stage", s < 4 ? "reading" : "done"},
                                                                              {"url", QStringLiteral("https://example.org/%1/%2").arg(round).arg(s)},
                                                                              {"toolCallId", id}}}}}});
            add(QJsonObject{{"type", "progress"},
                            {"metadata", QJsonObject{{"type", "tool_result"}, {"toolCallId", id}, {"durationMs", 840},
                                                     {"resultDigest", "5 sources"}}}});
        }
        static const char *reply[] = {"Here", " is", " the", " plan", " for", " the", " week", ":", " first", ",",
                                      " the", " launch", " post", "; ", "then", " the", " café", " € ", "event", ".\n"};
        for (int i = 0; i < 20000; ++i)
            add(progress(QString::fromUtf8(reply[i % 20]), "llm_token", true));
        add(QJsonObject{{"type", "complete"}});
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
    }
    state.counters["events/s"] = benchmark::Counter(double(turn.events) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.SetBytesProcessed(qint64(state.iterations()) * turn.bytes.size());
}
BENCHMARK(BM_StreamReader)->Arg(16384)->Arg(7)->Unit(benchmark::kMillisecond);

class BenchSession : public AuthSession
{
public:
    std::optional<QString> sessionUserId() const override { return QStringLiteral("bench-user"); }
    QCoro::Task<void> signOut(QString) override { co_return; }
    void refreshSessionContextInBackground() override {}
};

QCoro::Task<void> runTurn(ChatService *chat, bool *done)
{
    const QString question = QStringLiteral("What should I do this week?");
    co_await chat->sendMessage(question);
    *done = true;
}

// The whole turn on loopback: network, reader, event processing, the
// reasoning timeline and the transcript revisions.
void BM_TurnThroughChatService(benchmark::State &state)
{
    const RecordedTurn &turn = recordedTurn();
    QList<fake::Chunk> chunks;
    for (qsizetype at = 0; at < turn.bytes.size(); at += 16384)
        chunks.append({turn.bytes.mid(at, 16384), 0});
    g_service->route(fake::Host::Ai, "POST", "/conversation/respond",
                     [chunks](const fake::Request &) { return fake::Response::sse(chunks); });
    double notifications = 0;
    double elapsedMs = 0;
    for (auto _ : state) {
        ChatService chat;
        int changes = 0;
        QObject::connect(&chat, &ChatService::changed, [&changes] { ++changes; });
        QElapsedTimer clock;
        clock.start();
        bool done = false;
        auto task = runTurn(&chat, &done);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
        elapsedMs += double(clock.elapsed());
        notifications += changes;
        if (chat.messages().isEmpty() || !chat.error().value_or(QString()).isEmpty())
            state.SkipWithError("the turn did not complete");
    }
    state.counters["events/s"] = benchmark::Counter(double(turn.events) * double(state.iterations()),
                                                    benchmark::Counter::kIsRate);
    state.counters["notifications"] = notifications / double(state.iterations());
    // What the 80 ms throttle allows over the turn's length, plus the
    // unthrottled ones (meta, tool steps, the end).
    state.counters["throttle bound"] = elapsedMs / double(state.iterations()) / 80.0 + 1;
}
BENCHMARK(BM_TurnThroughChatService)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir scratch;
    qputenv("HOME", scratch.path().toUtf8());
    QCoreApplication app(argc, argv);
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}")); // keep the debug lines out of the numbers
    fake::FakeService service;
    if (!service.startEphemeral())
        return 1;
    g_service = &service;
    EnvConfig::overrideHostsForTesting({service.baseUrl(fake::Host::Api), service.baseUrl(fake::Host::Auth),
                                        service.baseUrl(fake::Host::Ai), service.baseUrl(fake::Host::Sm)});
    auto store = std::make_unique<MemorySecureStore>();
    store->set(SecureKeys::kAccessToken, "bench-token");
    store->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 24LL * 3600 * 1000));
    SecureStore::setInstance(std::move(store));
    BenchSession session;
    AuthSession::install(&session);
    PreferenceStore::instance().setFileForTesting(scratch.filePath("prefs.ini"));
    FileLogger::setDocumentsFolderForTesting(scratch.filePath("Documents"));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    AuthSession::install(nullptr);
    return 0;
}
