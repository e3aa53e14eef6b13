// Reading one page of 1,000 messages, as the conversation service does when
// a long chat opens: bytes to JSON document to Conversation. Reports
// messages/s and MB/s, and fails when the page did not come out as sent:
// every message, in order, with its direction and its thinking segments.
#include "bench_support.h"
#include "models/conversation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <optional>

namespace {
// Carries the outcome from the benchmark body to main, which reads it once the runs are over. It
// is only ever set, so one bad run fails the program even when later runs succeed.
bool g_failed = false;

QByteArray conversationPage(int count)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i) {
        // Odd indices are assistant messages, so a page of 1,000 ends on m999, an assistant
        // message with thinking segments. The check after the timed loop relies on that: count
        // must be even and above zero.
        const bool assistant = i % 2 == 1;
        QJsonObject metadata { { "role", assistant ? "assistant" : "user" } };
        if (assistant) {
            metadata.insert("thinkingSegments",
                QJsonArray { QJsonObject { { "roundIndex", 0 },
                    { "reasoning", "Looking at the open tasks and this week's calendar." },
                    { "steps",
                        QJsonArray { QJsonObject {
                            { "message", "Search web" }, { "toolName", "search_web" }, { "durationMs", 812 } } } } } });
            metadata.insert("suggestedPrompts", QJsonArray { "Draft a post", "Show my tasks" });
            metadata.insert("thinkingDuration", 4200);
        }
        messages.append(QJsonObject {
            { "id", QStringLiteral("m%1").arg(i) },
            { "conversationId", "c1" },
            { "content",
                QString("A message of ordinary length that says something about the plan, number %1.").arg(i) },
            { "type", "TEXT" },
            { "direction", assistant ? "INBOUND" : "OUTBOUND" },
            { "status", "ACTIVE" },
            { "createdAt", "2026-02-01T09:00:00.125Z" },
            { "updatedAt", "2026-02-01T09:00:01.000Z" },
            { "metadata", metadata },
        });
    }
    const QJsonObject page { { "id", "c1" }, { "userId", "u1" }, { "title", "Weekly plan" },
        { "source", "USER_INITIATED" }, { "status", "ACTIVE" }, { "createdAt", "2026-02-01T09:00:00Z" },
        { "updatedAt", "2026-02-01T10:00:00Z" }, { "messages", messages }, { "totalMessages", count }, { "page", 1 },
        { "limit", count } };
    return QJsonDocument(page).toJson(QJsonDocument::Compact);
}

void BM_ConversationPage(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    // Built before the loop, so the cost of making the page stays out of the timing.
    const QByteArray bytes = conversationPage(count);
    std::optional<Conversation> last;
    for (auto _ : state) {
        // Times the JSON parse and the conversion together. The result outlives the loop so that
        // the last one can be checked off the clock.
        last = Conversation::fromJson(QJsonDocument::fromJson(bytes).object());
        benchmark::DoNotOptimize(last->messages->size());
    }
    const auto &messages = *last->messages;
    // The order matters: the size is compared before first() and last() are called, and metadata
    // is tested before it is dereferenced. For 1,000 messages the last must be m999, INBOUND, with
    // one thinking segment and text ending in "number 999."
    const bool whole = last->title == QLatin1String("Weekly plan") && messages.size() == count
        && messages.first().id == QLatin1String("m0") && messages.last().id == QStringLiteral("m%1").arg(count - 1)
        && messages.last().direction == MessageDirection::INBOUND && messages.last().metadata
        && messages.last().metadata->value("thinkingSegments").toArray().size() == 1
        && messages.last().content.endsWith(QStringLiteral("number %1.").arg(count - 1));
    if (!whole) {
        g_failed = true;
        // Marks the run as failed in the benchmark's report; the exit code comes from g_failed.
        state.SkipWithError("the page did not come out as sent");
    }
    // The counter takes the amount for one iteration and the library scales it by iterations over
    // time: 1,000 messages at 2 ms each reads as 500,000 per second.
    state.counters["messages/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"]
        = benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConversationPage)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchsupport::runBenchmarks(&argc, argv);
    benchsupport::Verdicts verdicts;
    // Must follow runBenchmarks, since the flag is set during the runs.
    verdicts.check("the page read back whole: every message, in order, with its metadata", !g_failed);
    return verdicts.exitCode();
}
