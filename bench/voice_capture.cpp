// Capture to frames sent: a spoken utterance (espeak-ng and sox, or tone
// bursts when they are missing) plays through the PCM file source at the
// microphone's real pace into a voice conversation with the stand-in service.
// It reports the process CPU time per second of audio captured (the target is
// at most 2 % of one core; the stand-in's side of the socket is counted too)
// and the latency from the last chunk of each utterance that can count as
// speech to its "speech_complete" frame at the server (by design at least
// 1.5 s: five quiet chunks, then the 1 s end-of-speech wait). The run fails
// unless every utterance ended and the audio frames the client counted really
// arrived at the server.
//
// Build and run in Release:
//   cmake -S . -B build/release-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DCLIENT_BUILD_TESTS=ON
//   cmake --build build/release-bench --target bench_voice_capture && build/release-bench/bench/bench_voice_capture
#include "bench_service.h"
#include "bench_support.h"
#include "config/env_config.h"
#include "fake_service.h"
#include "platform/core/audio/pcm_file_capture_source.h"
#include "platform/core/audio/pcm_format.h"
#include "platform/core/audio/recording_playback_sink.h"
#include "routes/voice_routes.h"
#include "services/voice/speech_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtEndian>
#include <benchmark/benchmark.h>
#include <cmath>
#include <ctime>
#include <functional>

namespace {

// A smoke run plays one (the audio goes at the microphone's real pace).
double g_cpuPercent = -1; // of one core per second of audio; unset until measured
const int kUtterances = benchsupport::smoke() ? 1 : 3;
constexpr int kGapMs = 2500; // quiet after each utterance: room for its end-of-speech

double processCpuSeconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// 16 kHz mono PCM of one spoken phrase, or tone bursts without the tools.
QByteArray utterancePcm(const QTemporaryDir &dir)
{
    const QString espeak = QStandardPaths::findExecutable(QStringLiteral("espeak-ng"));
    const QString sox = QStandardPaths::findExecutable(QStringLiteral("sox"));
    const QString raw = dir.filePath(QStringLiteral("spoken.wav"));
    const QString out = dir.filePath(QStringLiteral("utterance.wav"));
    if (!espeak.isEmpty() && !sox.isEmpty()
        && QProcess::execute(espeak, { QStringLiteral("-w"), raw, QStringLiteral("What is on my calendar today") }) == 0
        && QProcess::execute(sox,
               { raw, QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"), QStringLiteral("1"),
                   QStringLiteral("-b"), QStringLiteral("16"), out })
            == 0) {
        PcmFileCaptureSource reader;
        if (reader.load(out))
            return reader.pcm();
    }
    std::fprintf(stderr, "espeak-ng or sox missing: tone bursts stand in for speech\n");
    QByteArray pcm(pcm::kSampleRate * 2 * 2, '\0');
    for (int i = 0; i < pcm::kSampleRate * 2; ++i) {
        const bool burst = (i / 4000) % 2 == 0;
        const double value = burst ? 12000.0 * std::sin(2.0 * M_PI * 300.0 * i / pcm::kSampleRate) : 0.0;
        qToLittleEndian<qint16>(static_cast<qint16>(value), pcm.data() + 2 * i);
    }
    return pcm;
}

// Index of the last chunk that can count as speech: the detector's threshold
// never goes below 0.05, so anything quieter is silence to it.
int lastLoudChunk(const QByteArray &pcm)
{
    int last = -1;
    for (qsizetype at = 0, index = 0; at < pcm.size(); at += pcm::kChunkBytes, ++index) {
        if (SpeechService::calculateVolume(pcm.mid(at, pcm::kChunkBytes)) > 0.05)
            last = static_cast<int>(index);
    }
    return last;
}

// Runs the event loop, idle between events, until `done` holds (checked every
// 20 ms): a loop that polls would itself be what the bench measures.
void runUntil(const std::function<bool()> &done)
{
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done())
            loop.quit();
    });
    check.start(20);
    if (!done())
        loop.exec();
}

QCoro::Task<std::optional<QString>> benchToken()
{
    co_return QStringLiteral("bench-token");
}

void quietHandler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

void BM_VoiceCaptureToFramesSent(benchmark::State &state)
{
    QTemporaryDir dir;
    const QByteArray spoken = utterancePcm(dir);
    const int chunksPerUtterance = static_cast<int>((spoken.size() + pcm::kChunkBytes - 1) / pcm::kChunkBytes);
    QByteArray padded = spoken;
    padded.append(QByteArray(chunksPerUtterance * pcm::kChunkBytes - spoken.size(), '\0'));
    padded.append(QByteArray(pcm::kChunkBytes * kGapMs / pcm::kChunkMs, '\0'));
    const int chunksPerRound = static_cast<int>(padded.size() / pcm::kChunkBytes);
    const int lastLoud = lastLoudChunk(padded);
    QByteArray all;
    for (int i = 0; i < kUtterances; ++i)
        all.append(padded);

    for (auto _ : state) {
        fake::FakeService service;
        if (!service.startEphemeral()) {
            state.SkipWithError("the stand-in service did not start");
            return;
        }
        benchsupport::useStandIn(service);
        fake::ScriptedSocket script;
        script.onType(QStringLiteral("start_session"), { fake::SocketStep::text({ { "type", "session_started" } }) });
        QElapsedTimer clock;
        clock.start();
        QList<qint64> completedAt;
        QObject::connect(&script, &fake::ScriptedSocket::frameReceived, [&](const fake::SocketFrame &frame) {
            if (frame.type() == QLatin1String("speech_complete"))
                completedAt.append(clock.nsecsElapsed());
        });
        script.install(service, fake::Host::Ai, QStringLiteral("/velmorin/ws/:session"));

        auto microphone = std::make_shared<PcmFileCaptureSource>(PcmFileCaptureSource::Pacing::RealTime);
        microphone->setPcm(all);
        QList<qint64> lastLoudAt;
        int delivered = 0;
        QObject::connect(microphone.get(), &AudioCaptureSource::chunk, [&](const QByteArray &) {
            if (delivered % chunksPerRound == lastLoud)
                lastLoudAt.append(clock.nsecsElapsed());
            ++delivered;
        });
        SpeechTiming timing;
        timing.greetingWait = std::chrono::milliseconds(50);
        SpeechService speech(SpeechService::Dependencies { microphone, std::make_shared<RecordingPlaybackSink>(),
            [] { return benchToken(); }, timing, {}, dir.path() });

        auto start = speech.startConversation();
        runUntil([&] { return microphone->isOpen() || clock.elapsed() > 5000; });
        if (!microphone->isOpen()) {
            state.SkipWithError("the conversation never started listening");
            return;
        }
        const double cpuBefore = processCpuSeconds();
        const qint64 capturedFrom = clock.nsecsElapsed();
        const qint64 audioMs = static_cast<qint64>(kUtterances) * chunksPerRound * pcm::kChunkMs;
        runUntil([&] {
            return completedAt.size() >= kUtterances
                || clock.nsecsElapsed() - capturedFrom > (audioMs + 5000) * 1000000;
        });
        const double cpu = processCpuSeconds() - cpuBefore;
        const double audioSeconds = delivered * pcm::kChunkMs / 1000.0;

        int announced = 0;
        for (const fake::SocketFrame &frame : script.frames()) {
            if (frame.type() == QLatin1String("speech_complete"))
                announced += QJsonDocument::fromJson(frame.data)
                                 .object()
                                 .value(QStringLiteral("data"))
                                 .toObject()
                                 .value(QStringLiteral("audioChunks"))
                                 .toInt();
        }
        EnvConfig::clearHostOverridesForTesting();
        if (completedAt.size() < kUtterances || lastLoudAt.size() < kUtterances) {
            state.SkipWithError("an utterance never reached its end-of-speech frame");
            return;
        }
        if (script.binaryCount() == 0 || announced != script.binaryCount()) {
            state.SkipWithError("the audio frames announced were not the frames the server received");
            return;
        }
        double latencyMs = 0;
        for (int i = 0; i < kUtterances; ++i)
            latencyMs += static_cast<double>(completedAt.at(i) - lastLoudAt.at(i)) / 1e6;
        latencyMs /= kUtterances;
        const double cpuPercent = 100.0 * cpu / audioSeconds;
        state.counters["cpu_percent_of_core_per_audio_second"] = cpuPercent;
        state.counters["latency_last_loud_chunk_to_speech_complete_ms"] = latencyMs;
        state.counters["audio_frames_sent"] = script.binaryCount();
        state.counters["audio_seconds"] = audioSeconds;
        std::fprintf(stderr, "cpu %.3f %% of one core per audio second, latency %.0f ms, %d frames, %.1f s of audio\n",
            cpuPercent, latencyMs, script.binaryCount(), audioSeconds);
        g_cpuPercent = cpuPercent;
        speech.dispose();
    }
}

BENCHMARK(BM_VoiceCaptureToFramesSent)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The service's debug lines go to the console ring in the client; here
    // they would only measure the terminal.
    qInstallMessageHandler(quietHandler);
    benchsupport::CheckingReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    benchsupport::Verdicts verdicts;
    verdicts.check("every utterance ended; the frames announced arrived", !reporter.failed() && g_cpuPercent >= 0);
    verdicts.goal("capture <= 2 % of one core per second of audio", g_cpuPercent <= 2.0);
    return verdicts.exitCode();
}
