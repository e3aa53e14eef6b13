// The stream reader against a browser-style reader on the same bytes: about
// 15 MB of a long assistant turn in the stand-in service's wire shape, read
// in 16 KiB, 64 B and 7 B chunks, with and without JSON decoding of each
// event. The same bytes go to a file that bench/peer/parse.mjs reads through
// TextDecoder and eventsource-parser; one run prints both throughputs and
// the ratio. Both sides must report the recording's event count and last
// event text, or the run fails. Ours and the peer take turns (A B A B, three
// rounds), so a ratio holds while the machine's speed drifts; the ratio
// printed is the median of the rounds' ratios. Beside them, in the same
// rounds, the reader as it was before its text tokens were read into their
// fields: every event a QJsonObject from Qt's parser.
//
// Run it through bench/peer/run, which installs the peer and builds this in
// Release. A smoke run reads a smaller recording once and goes without the
// peer when its package is not installed.
#include "bench_support.h"
#include "services/chat/sse_line_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

const qsizetype kRecordingBytes = benchsupport::smoke() ? 300'000 : 15'000'000;
const int kRounds = benchsupport::rounds(3);
constexpr qsizetype kChunkSizes[] = { 16384, 64, 7 };

QJsonObject token(const QString &text, const char *kind, bool synthesis = false)
{
    QJsonObject metadata { { "type", QString::fromLatin1(kind) } };
    if (synthesis)
        metadata.insert("isSynthesis", true);
    return QJsonObject { { "type", "progress" }, { "text", text }, { "metadata", metadata } };
}

struct Recording
{
    QByteArray bytes;
    qsizetype events = 0;
    QString lastText; // "text" of the last event
    QByteArray lastPayload; // the last event's JSON as sent
};

// Rounds of reasoning and tool steps, then reply tokens, as the stand-in
// sends a turn, until the recording is about kRecordingBytes long.
const Recording &recording()
{
    static const Recording r = [] {
        Recording out;
        auto add = [&out](const QJsonObject &object) {
            out.lastPayload = QJsonDocument(object).toJson(QJsonDocument::Compact);
            out.lastText = object.value("text").toString();
            out.bytes += "data: " + out.lastPayload + "\n\n";
            ++out.events;
        };
        add(QJsonObject { { "type", "meta" }, { "conversationId", "conv-bench-1" }, { "userMessageId", "msg-1" } });
        static const char *reasoning[] = { "Reading ", "your ", "goals ", "and ", "the ", "calendar ", "first. " };
        for (int round = 0; round < 8; ++round) {
            for (int i = 0; i < 150; ++i)
                add(token(QString::fromLatin1(reasoning[i % 7]), "reasoning_token"));
            add(QJsonObject { { "type", "progress" },
                { "metadata", QJsonObject { { "type", "thinking" }, { "message", "Checking the calendar" } } } });
            const QString id = QStringLiteral("tool-%1").arg(round);
            add(QJsonObject { { "type", "progress" },
                { "metadata",
                    QJsonObject { { "type", "tool_execution" }, { "toolCallId", id },
                        { "data", QJsonObject { { "toolName", "web_search" } } } } } });
            add(QJsonObject { { "type", "progress" },
                { "metadata",
                    QJsonObject { { "type", "tool_result" }, { "toolCallId", id }, { "durationMs", 840 },
                        { "resultDigest", "5 sources" } } } });
        }
        static const char *reply[] = { "Here ", "is ", "a ", "plan ", "for ", "the ", "launch", ": ", "the ", "café ",
            "first, ", "then ", "the ", "post ", "(€ 40) ", "and ", "a ", "short ", "review", ".\n" };
        for (int i = 0; out.bytes.size() < kRecordingBytes; ++i)
            add(token(QString::fromUtf8(reply[i % 20]), "llm_token", true));
        add(token(QString::fromUtf8("That is the whole plan — good luck \xF0\x9F\x9A\x80"), "llm_token", true));
        out.bytes += "data: [DONE]\n\n";
        return out;
    }();
    return r;
}

struct Outcome
{
    qsizetype events = 0;
    QString lastText;
};

QByteArrayView chunkAt(const QByteArray &bytes, qsizetype at, qsizetype size)
{
    return QByteArrayView(bytes.constData() + at, qMin(size, bytes.size() - at));
}

Outcome readDecoded(const QByteArray &bytes, qsizetype chunk)
{
    SseLineReader reader;
    Outcome outcome;
    StreamEvent last;
    for (qsizetype at = 0; at < bytes.size() && !reader.isDone(); at += chunk) {
        // Network chunks come as byte arrays; a raw view copies nothing.
        const QByteArrayView piece = chunkAt(bytes, at, chunk);
        const SseLineReader::Batch batch = reader.feed(QByteArray::fromRawData(piece.data(), piece.size()));
        outcome.events += batch.events.size();
        if (!batch.events.isEmpty())
            last = batch.events.constLast();
    }
    outcome.lastText = last.toObject().value(QLatin1String("text")).toString();
    return outcome;
}

Outcome readFramed(const QByteArray &bytes, qsizetype chunk)
{
    SseLineReader reader;
    Outcome outcome;
    std::string last; // reused: assign keeps the capacity
    for (qsizetype at = 0; at < bytes.size() && !reader.isDone(); at += chunk) {
        reader.feedPayloads(chunkAt(bytes, at, chunk), [&](QByteArrayView payload) {
            ++outcome.events;
            last.assign(payload.data(), size_t(payload.size()));
        });
    }
    outcome.lastText = QString::fromStdString(last);
    return outcome;
}

void BM_SseReader(benchmark::State &state)
{
    const Recording &r = recording();
    const qsizetype chunk = state.range(0);
    const bool decodeJson = state.range(1) != 0;
    Outcome outcome;
    // The fastest pass is what both sides report: on a busy machine it is
    // the one least disturbed by other work.
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        outcome = decodeJson ? readDecoded(r.bytes, chunk) : readFramed(r.bytes, chunk);
        benchmark::DoNotOptimize(outcome.events);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const QString expected = decodeJson ? r.lastText : QString::fromUtf8(r.lastPayload);
    if (outcome.events != r.events || outcome.lastText != expected)
        state.SkipWithError("the reader did not return the recorded events");
    state.SetBytesProcessed(qint64(state.iterations()) * r.bytes.size());
    state.counters["best_bytes_per_second"] = double(r.bytes.size()) / best;
    state.SetLabel(decodeJson ? "json" : "framing");
}
BENCHMARK(BM_SseReader)
    ->ArgsProduct({ { kChunkSizes[0], kChunkSizes[1], kChunkSizes[2] }, { 0, 1 } })
    ->ArgNames({ "chunk", "json" })
    ->Unit(benchmark::kMillisecond)
    ->MinTime(benchsupport::minTime(0.7));

// The reader as it was before text tokens were read into their fields: every
// event's payload decoded by Qt's parser into a QJsonObject, in network-sized
// chunks. Timed in the same rounds, its ratio to the peer is the "before".
void BM_QtObjectReader(benchmark::State &state)
{
    const Recording &r = recording();
    Outcome outcome;
    double best = std::numeric_limits<double>::max();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        SseLineReader reader;
        QList<QJsonObject> events;
        outcome = {};
        for (qsizetype at = 0; at < r.bytes.size() && !reader.isDone(); at += kChunkSizes[0]) {
            events.clear();
            reader.feedPayloads(chunkAt(r.bytes, at, kChunkSizes[0]), [&events](QByteArrayView json) {
                const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromRawData(json.data(), json.size()));
                if (doc.isObject())
                    events.append(doc.object());
            });
            outcome.events += events.size();
            if (!events.isEmpty())
                outcome.lastText = events.constLast().value(QLatin1String("text")).toString();
        }
        benchmark::DoNotOptimize(outcome.events);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (outcome.events != r.events || outcome.lastText != r.lastText)
        state.SkipWithError("the reader did not return the recorded events");
    state.counters["best_bytes_per_second"] = double(r.bytes.size()) / best;
}
BENCHMARK(BM_QtObjectReader)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(0.7));

// Qt's JSON decoding alone over the same event texts, already cut out: what
// every event cost while each became a QJsonObject.
void BM_QtJsonAlone(benchmark::State &state)
{
    const Recording &r = recording();
    QList<QByteArray> payloads;
    SseLineReader reader;
    reader.feedPayloads(r.bytes, [&payloads](QByteArrayView payload) { payloads.append(payload.toByteArray()); });
    double best = std::numeric_limits<double>::max();
    qsizetype objects = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        objects = 0;
        for (const QByteArray &payload : std::as_const(payloads)) {
            const QJsonObject object = QJsonDocument::fromJson(payload).object();
            objects += object.isEmpty() ? 0 : 1;
        }
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    if (objects != r.events)
        state.SkipWithError("not every event decoded");
    state.counters["best_bytes_per_second"] = double(r.bytes.size()) / best;
}
BENCHMARK(BM_QtJsonAlone)->Unit(benchmark::kMillisecond)->MinTime(benchsupport::minTime(0.7));

using Case = std::pair<qsizetype, bool>; // chunk size, JSON decoded

// Keeps each case's throughput while printing as usual.
class CollectingReporter : public benchmark::ConsoleReporter
{
public:
    std::map<Case, double> bytesPerSecond;
    double jsonAloneBytesPerSecond = 0;
    double qtObjectsBytesPerSecond = 0;
    bool failed = false;

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs) {
            if (run.error_occurred) {
                failed = true;
                continue;
            }
            const auto rate = run.counters.find("best_bytes_per_second");
            if (rate != run.counters.end() && run.run_name.function_name == "BM_QtJsonAlone")
                jsonAloneBytesPerSecond = rate->second.value;
            if (rate != run.counters.end() && run.run_name.function_name == "BM_QtObjectReader")
                qtObjectsBytesPerSecond = rate->second.value;
            const QStringList args = QString::fromStdString(run.run_name.args).split('/');
            if (rate == run.counters.end() || args.size() != 2 || run.run_type != Run::RT_Iteration)
                continue;
            const Case key { args[0].section(':', 1).toLongLong(), args[1].section(':', 1).toInt() != 0 };
            bytesPerSecond[key] = rate->second.value;
        }
    }
};

struct PeerResult
{
    double bytesPerSecond = 0;
    qsizetype events = 0;
    QString lastText;
};

// Runs the peer script over the file; empty when it could not run.
std::map<Case, PeerResult> runPeer(const QString &file, const std::map<Case, double> &cases, QString *problem)
{
    std::map<Case, PeerResult> results;
    const QString script = qEnvironmentVariable("SSE_PEER_SCRIPT", QStringLiteral("bench/peer/parse.mjs"));
    if (!QFile::exists(script)) {
        *problem = QStringLiteral("no peer script at %1 (run bench/peer/run)").arg(script);
        return results;
    }
    QStringList args { script, file, QStringLiteral("--min-seconds=%1").arg(benchsupport::smoke() ? 0.001 : 0.7) };
    QList<qsizetype> chunks;
    for (const auto &[key, rate] : cases) {
        if (!chunks.contains(key.first))
            chunks.append(key.first);
    }
    for (qsizetype chunk : chunks)
        args.append(QString::number(chunk));
    QProcess node;
    node.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    node.start(QStringLiteral("node"), args);
    if (!node.waitForFinished(10 * 60 * 1000) || node.exitStatus() != QProcess::NormalExit || node.exitCode() != 0) {
        *problem = QStringLiteral("the peer script failed: %1").arg(node.errorString());
        return results;
    }
    for (const QByteArray &line : node.readAllStandardOutput().split('\n')) {
        const QJsonObject row = QJsonDocument::fromJson(line).object();
        if (row.isEmpty())
            continue;
        const Case key { qsizetype(row.value("chunk").toInteger()), row.value("json").toBool() };
        results[key] = { row.value("bytesPerSecond").toDouble(), qsizetype(row.value("events").toInteger()),
            row.value("lastText").toString() };
    }
    return results;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::initialize(&argc, argv);
    benchsupport::Verdicts verdicts;

    const Recording &r = recording();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("turn.sse"));
    QFile out(file);
    if (!dir.isValid() || !out.open(QIODevice::WriteOnly) || out.write(r.bytes) != r.bytes.size()) {
        std::fprintf(stderr, "could not write the recording to %s\n", qPrintable(file));
        return 1;
    }
    out.close();

    // Without the peer's package a smoke run checks our side alone.
    const QString script = qEnvironmentVariable("SSE_PEER_SCRIPT", QStringLiteral("bench/peer/parse.mjs"));
    const bool peerInstalled = QFileInfo::exists(QFileInfo(script).dir().filePath(QStringLiteral("node_modules")));
    const bool withPeer = peerInstalled || !benchsupport::smoke();
    if (!withPeer)
        std::printf("the peer is not installed (bench/peer/run installs it): our side only\n");

    std::map<Case, std::vector<double>> ours;
    std::map<Case, std::vector<double>> theirs;
    std::map<Case, std::vector<double>> ratios;
    double jsonAlone = 0;
    std::vector<double> qtObjectRatios; // the reader as before against the peer, 16 KiB, per round
    bool oursFailed = false;
    bool peerMismatch = false;
    for (int round = 0; round < kRounds; ++round) {
        std::printf("\nround %d of %d: ours\n", round + 1, kRounds);
        CollectingReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        oursFailed = oursFailed || reporter.failed || reporter.bytesPerSecond.empty();
        jsonAlone = std::max(jsonAlone, reporter.jsonAloneBytesPerSecond);
        if (oursFailed || !withPeer)
            continue;
        std::printf("round %d of %d: the peer\n", round + 1, kRounds);
        QString problem;
        const std::map<Case, PeerResult> peer = runPeer(file, reporter.bytesPerSecond, &problem);
        if (peer.empty()) {
            std::fprintf(
                stderr, "%s\n", qPrintable(problem.isEmpty() ? QStringLiteral("the peer printed nothing") : problem));
            peerMismatch = true;
            break;
        }
        for (const auto &[key, rate] : reporter.bytesPerSecond) {
            const auto found = peer.find(key);
            const QString expected = key.second ? r.lastText : QString::fromUtf8(r.lastPayload);
            if (found == peer.end() || found->second.events != r.events || found->second.lastText != expected) {
                std::printf("%-8lld %-8s the peer did not return the recorded events\n", qlonglong(key.first),
                    key.second ? "json" : "framing");
                peerMismatch = true;
                continue;
            }
            if (key == Case { kChunkSizes[0], true } && reporter.qtObjectsBytesPerSecond > 0)
                qtObjectRatios.push_back(reporter.qtObjectsBytesPerSecond / found->second.bytesPerSecond);
            ours[key].push_back(rate);
            theirs[key].push_back(found->second.bytesPerSecond);
            ratios[key].push_back(rate / found->second.bytesPerSecond);
        }
    }
    benchmark::Shutdown();

    std::printf(
        "\n%zu bytes, %lld events, %d rounds taken in turn\n", size_t(r.bytes.size()), qlonglong(r.events), kRounds);
    std::printf("%-8s %-8s %12s %12s %8s\n", "chunk", "decode", "ours GB/s", "peer GB/s", "ratio");
    for (const auto &[key, values] : ratios)
        std::printf("%-8lld %-8s %12.3f %12.3f %7.2fx\n", qlonglong(key.first), key.second ? "json" : "framing",
            benchsupport::median(ours[key]) / 1e9, benchsupport::median(theirs[key]) / 1e9,
            benchsupport::median(values));
    if (!qtObjectRatios.empty())
        std::printf("the reader as before (every event a QJsonObject), 16 KiB chunks: %.2fx the peer\n",
            benchsupport::median(qtObjectRatios));
    if (jsonAlone > 0)
        std::printf("Qt's JSON decoding alone: %.3f GB/s over the same bytes\n", jsonAlone / 1e9);
    verdicts.check("our reader returned the recorded events in every case", !oursFailed);
    if (withPeer)
        verdicts.check("the peer ran and returned the recorded events", !peerMismatch && !ratios.empty());
    // The goals: with each event's JSON decoded, twice the peer in network
    // sized chunks and still ahead of it in the smallest ones; framing alone
    // ahead in every size.
    const auto ratioOf = [&ratios](qsizetype chunk, bool json) {
        const auto found = ratios.find(Case { chunk, json });
        return found == ratios.end() ? 0.0 : benchsupport::median(found->second);
    };
    if (!ratios.empty()) {
        verdicts.goal("events with JSON, 16 KiB chunks: >= 2x the peer", ratioOf(16384, true) >= 2.0);
        verdicts.goal("events with JSON, 64 B and 7 B chunks: ahead of the peer",
            ratioOf(64, true) > 1.0 && ratioOf(7, true) > 1.0);
        verdicts.goal("framing alone ahead of the peer in every chunk size",
            ratioOf(16384, false) > 1.0 && ratioOf(64, false) > 1.0 && ratioOf(7, false) > 1.0);
    }
    return verdicts.exitCode();
}
