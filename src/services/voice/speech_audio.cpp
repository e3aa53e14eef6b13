// The audio side of SpeechService: the microphone, speech detection, sending
// audio and playing the spoken replies.
#include "platform/core/audio/audio_capture_source.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "services/voice/speech_service.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <QtEndian>
#include <cmath>
#include <nlohmann/json.hpp>

namespace {
void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("SpeechService: ") + line;
}

void audioLog(const QString &line)
{
    qDebug().noquote() << QStringLiteral("🔊 [SpeechService] ") + line;
}

// The random name keeps a new reply from overwriting a file the player may still have open.
// Success is judged by the file on disk, so an empty reply throws too. The caller owns the file
// and has to delete it.
QString writeReplyFile(const QString &folder, const QByteArray &bytes, const QString &extension)
{
    QString path = QDir(folder).filePath(
        QStringLiteral("response_%1.%2").arg(QUuid::createUuid().toString(QUuid::WithoutBraces), extension));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    // Flushes the buffered bytes; the size read below could otherwise be too small.
    file.close();
    const QFileInfo info(path);
    if (!info.exists())
        throw std::runtime_error("Temp file creation failed");
    if (info.size() == 0) {
        QFile::remove(path);
        throw std::runtime_error("Temp file is empty");
    }
    return path;
}
} // namespace

// Counts two bytes to a sample: 640 bytes are 320 samples.
double SpeechService::calculateVolume(const QByteArray &bytes)
{
    return voice::rms(bytes, bytes.size() / 2.0);
}

// Averages up to five entries from the front of the list, the oldest ones since handleVAD()
// appends at the back, and takes 30 percent of that within 0.05 to 0.12. A mean of 0.3 gives 0.09,
// 0.1 is raised from 0.03 to 0.05, and 0.5 is cut from 0.15 to 0.12.
double SpeechService::adaptiveThreshold(const QList<double> &history)
{
    if (history.size() < 3)
        return 0.05;
    const qsizetype count = std::min<qsizetype>(5, history.size());
    double sum = 0.0;
    for (qsizetype i = 0; i < count; ++i)
        sum += history.at(i);
    return std::clamp(sum / static_cast<double>(count) * 0.3, 0.05, 0.12);
}

QString SpeechService::replyExtension(const QByteArray &bytes)
{
    // The cast matters: where char is signed, the byte 0xFF reads as -1 and would not equal 0xFF.
    if (bytes.size() >= 2 && static_cast<quint8>(bytes.at(0)) == 0xFF) {
        const auto second = static_cast<quint8>(bytes.at(1));
        if (second == 0xFB || second == 0xF3 || second == 0xF2)
            return QStringLiteral("mp3");
    }
    // Also the answer for data shorter than two bytes. playResponseAudio() gives a reply named mp3
    // a second try as wav, but not the reverse.
    return QStringLiteral("wav");
}

void SpeechService::startListening()
{
    setState(SpeechState::Listening);
    AudioCaptureSource *capture = m_deps.capture.get();
    if (!capture) {
        log(QStringLiteral("Failed to start recording: no microphone"));
        enterError();
        return;
    }
    // Dropping earlier connections first keeps a repeated call from delivering each chunk twice.
    disconnect(m_chunkConnection);
    disconnect(m_captureFailConnection);
    // Connected before start(), so that neither the first chunk nor an error raised while starting
    // is missed.
    m_chunkConnection = connect(capture, &AudioCaptureSource::chunk, this, &SpeechService::processAudioChunk);
    m_captureFailConnection = connect(capture, &AudioCaptureSource::failed, this, [this](const QString &error) {
        audioLog(QStringLiteral("Recording error: ") + error);
        enterError();
    });
    // playResponseAudio() reads this to decide whether there is a recording to stop.
    m_microphoneSubscribed = true;
    if (!capture->start()) {
        const QString error = capture->errorString();
        audioLog(QStringLiteral("Failed to start recording: ") + error);
        if (error.contains(QLatin1String("timeout")) || error.contains(QLatin1String("voice processing")))
            audioLog(QStringLiteral("The platform's audio engine rejected the capture configuration"));
        enterError();
    }
}

// Disconnects before stopping, so a last chunk or an error raised by stop() is no longer handled.
// The timer stops too, or it could report an end of speech for a recording that is over. The state
// and the speech flags are left to the caller.
void SpeechService::stopListening()
{
    disconnect(m_chunkConnection);
    disconnect(m_captureFailConnection);
    if (m_deps.capture)
        m_deps.capture->stop();
    m_silenceTimer.stop();
}

// Decides about sending before handleVAD() updates the speech state. The chunk that starts speech
// is therefore not sent itself: speech_started goes out first, and audio follows from the next
// loud chunk.
void SpeechService::processAudioChunk(const QByteArray &bytes)
{
    const double volume = calculateVolume(bytes);
    // The level this chunk is judged against leaves the chunk itself out.
    const double threshold = adaptiveThreshold(m_volumeHistory);
    if (!m_muted && m_hasStartedSpeech && volume > threshold) {
        log(QStringLiteral("Sending audio chunk - volume: %1, threshold: %2")
                .arg(volume, 0, 'f', 3)
                .arg(threshold, 0, 'f', 3));
        // Only frames that really went out count toward "audioChunks".
        if (sendAudioData(bytes))
            ++m_audioChunksSent;
    } else if (m_muted) {
        log(QStringLiteral("Audio chunk not sent (muted)"));
    } else if (!m_hasStartedSpeech) {
        log(QStringLiteral("Audio chunk not sent (speech not started yet)"));
    } else {
        log(QStringLiteral("Audio chunk not sent (silence detected)"));
    }
    // Runs for muted chunks as well, so the history and the start and end of speech are tracked
    // while muted.
    handleVAD(volume);
}

// Judges the volume against a history that already includes it, so the result can differ from the
// sending test. After two chunks of 0.3, one of 0.06 beats the 0.05 used there, but counts as
// silence here: 0.22 * 0.3 = 0.066.
void SpeechService::handleVAD(double volume)
{
    if (m_volumeHistory.size() >= kHistoryLength)
        m_volumeHistory.removeFirst();
    m_volumeHistory.append(volume);
    const double threshold = adaptiveThreshold(m_volumeHistory);
    // Logs only in the first 100 ms of each clock second, which keeps most chunks out of the log.
    if (nowMs() % 1000 < 100)
        log(QStringLiteral("VAD volume: %1, threshold: %2, silent chunks: %3")
                .arg(volume, 0, 'f', 3)
                .arg(threshold, 0, 'f', 3)
                .arg(m_silentChunks));

    if (volume > threshold) {
        m_silentChunks = 0;
        m_silenceTimer.stop();
        // The flag limits speech_started to one per utterance; onSilenceTimer() clears it for the
        // next.
        if (!m_hasStartedSpeech && m_state == SpeechState::Listening) {
            log(QStringLiteral("Speech detected, sending speech_started"));
            m_hasStartedSpeech = true;
            m_speechStartMs = nowMs();
            m_audioChunksSent = 0;
            OrderedJson message = OrderedJson::object();
            message["type"] = "speech_started";
            sendMessage(message);
        }
        // Comes after the start test, which needs Listening. Sound heard while processing thus
        // first changes the state, and the next loud chunk sends speech_started.
        if (m_state == SpeechState::Processing)
            setState(SpeechState::Listening);
        return;
    }
    ++m_silentChunks;
    // A timer already running is left alone, since restarting it on each quiet chunk would keep
    // putting off the end. The minimum count lets short dips between words pass.
    if (!m_silenceTimer.isActive() && m_hasStartedSpeech && m_state == SpeechState::Listening
        && m_silentChunks >= kSilentChunksBeforeTimer) {
        log(QStringLiteral("Silence detected (%1 chunks), starting %2ms timer")
                .arg(m_silentChunks)
                .arg(m_deps.timing.endOfSpeech.count()));
        m_silenceTimer.start(m_deps.timing.endOfSpeech);
    }
}

void SpeechService::onSilenceTimer()
{
    // State or flag may have changed since the timer was started, so both are tested again.
    if (m_state != SpeechState::Listening || !m_hasStartedSpeech) {
        log(QStringLiteral("Silence timer triggered but conditions not met - state: %1, hasStartedSpeech: %2")
                .arg(toText(m_state))
                .arg(m_hasStartedSpeech));
        return;
    }
    log(QStringLiteral("End of speech detected (1000ms silence), sending speech_complete"));
    setState(SpeechState::Processing);
    // Stops further chunks from being sent and lets the next loud one open a new utterance.
    m_hasStartedSpeech = false;
    // Runs up to now, so the closing silence is included: speech begun at 2000 ms with the timer
    // firing at 5000 ms gives 3000.
    const qint64 duration = m_speechStartMs ? nowMs() - *m_speechStartMs : 0;
    OrderedJson message = OrderedJson::object();
    message["type"] = "speech_complete";
    message["data"]["speechDuration"] = duration;
    message["data"]["audioChunks"] = m_audioChunksSent;
    sendMessage(message);
    m_speechStartMs.reset();
    m_audioChunksSent = 0;
    m_silentChunks = 0;
}

// True means the frame was handed to the socket, not that it arrived. While too much is still
// waiting to go out, audio is dropped rather than queued, which bounds memory and keeps the server
// from hearing old sound.
bool SpeechService::sendAudioData(const QByteArray &bytes)
{
    if (!m_socket || m_socketGone) {
        log(QStringLiteral("Cannot send audio - not connected"));
        return false;
    }
    if (m_socket->bytesToWrite() > kMaxPendingSendBytes) {
        // A zero count marks the first drop of a jam, so it is logged once and not for every
        // chunk.
        if (m_droppedSendBytes == 0)
            audioLog(QStringLiteral("Send buffer full (%1 bytes pending): dropping audio until the server reads")
                         .arg(m_socket->bytesToWrite()));
        m_droppedSendBytes += bytes.size();
        return false;
    }
    if (m_droppedSendBytes > 0) {
        audioLog(QStringLiteral("Server reads again; %1 bytes of audio were dropped").arg(m_droppedSendBytes));
        m_droppedSendBytes = 0;
    }
    m_socket->sendBinaryMessage(bytes);
    return true;
}

// The service keeps track of one reply file at a time. The comparison prevents deleting the file
// that is about to be recorded.
void SpeechService::replaceReplyFile(const QString &path)
{
    if (m_replyFile != path)
        deleteReplyFile();
    m_replyFile = path;
}

void SpeechService::deleteReplyFile()
{
    if (m_replyFile.isEmpty())
        return;
    // remove() also fails when the file is already gone, which is no error here. The path is
    // forgotten in either case, so a failed deletion is not tried again.
    if (!QFile::remove(m_replyFile) && QFile::exists(m_replyFile))
        audioLog(QStringLiteral("Error deleting temp file: ") + m_replyFile);
    m_replyFile.clear();
}

// Writes the reply to a file, opens it, plays it and leaves the ending to watchPlayback(). Other
// calls can run during each co_await, so the generation and file path are compared afterwards; if
// either has changed, this call returns without touching the player again.
QCoro::Task<void> SpeechService::playResponseAudio(QByteArray bytes)
{
    const int generation = m_generation;
    setState(SpeechState::Speaking);
    audioLog(QStringLiteral("Playing response audio (%1 bytes)").arg(bytes.size()));
    if (m_microphoneSubscribed) {
        audioLog(QStringLiteral("Stopping recording during playback to prevent feedback"));
        stopListening();
    } else {
        audioLog(QStringLiteral("No recording active, proceeding with playback"));
    }
    // A newer reply supersedes this one's watch.
    disconnect(m_playerStateConnection);
    disconnect(m_playerErrorConnection);
    try {
        AudioPlaybackSink *player = m_deps.player.get();
        if (!player)
            throw std::runtime_error("No audio player");
        const QString extension = replyExtension(bytes);
        if (bytes.size() >= 4)
            audioLog(QStringLiteral("First bytes: ") + QString::fromLatin1(bytes.left(4).toHex(' ')));
        if (bytes.size() >= 4 && extension == QLatin1String("wav") && !bytes.startsWith("RIFF"))
            audioLog(QStringLiteral("Unknown audio format, treating as WAV"));
        replaceReplyFile(writeReplyFile(m_deps.tempFolder, bytes, extension));
        const QString firstFile = m_replyFile;
        player->setVolume(1.0);
        auto duration = co_await player->open(firstFile);
        if (generation != m_generation || m_replyFile != firstFile) {
            // Stopped or superseded meanwhile: that path already deleted its file.
            co_return;
        }
        if (!duration || duration->count() == 0) {
            audioLog(QStringLiteral("Player reports no duration (file of %1 bytes, exists: %2)")
                         .arg(QFileInfo(firstFile).size())
                         .arg(QFileInfo::exists(firstFile)));
            if (extension == QLatin1String("mp3")) {
                // The guess from two bytes may be wrong, so the same data is tried once more under
                // the other extension. The member is switched before the first file is removed, so
                // it names the file now in use.
                const QString wavFile = writeReplyFile(m_deps.tempFolder, bytes, QStringLiteral("wav"));
                m_replyFile = wavFile;
                if (!QFile::remove(firstFile))
                    audioLog(QStringLiteral("Error deleting original temp file: ") + firstFile);
                duration = co_await player->open(wavFile);
                if (generation != m_generation || m_replyFile != wavFile)
                    co_return;
            }
        }
        // Reached without a duration too; a reply that can't be played then shows up through the
        // player's error signal.
        player->play();
        audioLog(QStringLiteral("Playback started (state %1, duration %2 ms)")
                     .arg(static_cast<int>(player->state()))
                     .arg(duration ? duration->count() : 0));
        watchPlayback(generation);
    } catch (const std::exception &e) {
        // An error from a superseded reply must not delete the newer one's file or reopen the
        // microphone.
        if (generation != m_generation)
            co_return;
        audioLog(QStringLiteral("Error playing response audio: ") + QString::fromUtf8(e.what()));
        deleteReplyFile();
        resumeAfterReply(QStringLiteral("Greeting playback failed, starting to listen anyway"));
    }
}

// The generation is copied into both handlers, so onPlaybackEnded() can tell when a signal belongs
// to a reply that was stopped meanwhile.
void SpeechService::watchPlayback(int generation)
{
    AudioPlaybackSink *player = m_deps.player.get();
    m_playerStateConnection
        = connect(player, &AudioPlaybackSink::stateChanged, this, [this, generation](AudioPlaybackSink::State state) {
              audioLog(QStringLiteral("Player state: %1").arg(static_cast<int>(state)));
              if (state == AudioPlaybackSink::State::Completed)
                  onPlaybackEnded(generation, false, {});
          });
    m_playerErrorConnection = connect(player, &AudioPlaybackSink::playbackError, this,
        [this, generation](const QString &error) { onPlaybackEnded(generation, true, error); });
    // A reply that already finished before we watched counts as finished.
    if (player->state() == AudioPlaybackSink::State::Completed)
        onPlaybackEnded(generation, false, {});
}

void SpeechService::onPlaybackEnded(int generation, bool failed, const QString &error)
{
    // Disconnecting first means a reply that reports both an error and completion is handled once.
    disconnect(m_playerStateConnection);
    disconnect(m_playerErrorConnection);
    if (generation != m_generation)
        return;
    deleteReplyFile();
    if (failed) {
        audioLog(QStringLiteral("Playback error: ") + error);
        resumeAfterReply(QStringLiteral("Playback failed, starting to listen anyway"));
    } else {
        audioLog(QStringLiteral("Playback completed"));
        resumeAfterReply(QStringLiteral("Greeting completed, starting to listen"));
    }
}

// Shared by success and failure, so a reply that can't be played still leads back to listening.
// While a greeting is awaited only the state changes; otherwise the greeting timer is stopped, so
// that it can't open the microphone a second time.
void SpeechService::resumeAfterReply(const QString &listenLine)
{
    if (m_awaitingGreeting) {
        // The greeting may still come: its timer keeps running and opens the
        // microphone if it does not.
        setState(SpeechState::Listening);
        return;
    }
    m_greetingTimer.stop();
    audioLog(listenLine);
    startListening();
}
