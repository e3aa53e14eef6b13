// Reading one page of 1,000 messages, as the conversation service does when
// a long chat opens: bytes to JSON document to Conversation. Reports
// messages/s and MB/s.
#include "models/conversation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

QByteArray conversationPage(int count)
{
    QJsonArray messages;
    for (int i = 0; i < count; ++i) {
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
    const QByteArray bytes = conversationPage(count);
    for (auto _ : state) {
        const Conversation c = Conversation::fromJson(QJsonDocument::fromJson(bytes).object());
        benchmark::DoNotOptimize(c.messages->size());
    }
    state.counters["messages/s"] = benchmark::Counter(double(count), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"]
        = benchmark::Counter(double(bytes.size()) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ConversationPage)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
