/*
 * Keeps one video edit as a parameter value and turns it into an MP4 on request. Edits such as
 * setTrim() copy m_params, change the copy and hand it to update(), which drops the last build and
 * adjusts the preview. exportVideo() lets one build run at a time, while runExport() renders a
 * snapshot of the parameters and keeps the result only if they still match at the end. The
 * artifact may be destroyed during a co_await, so both hold a QPointer and check it before using
 * members again. dispose() cancels a running build and removes the staged and built files.
 */
#include "services/video/editable_video_artifact.h"

#include "services/video/ffmpeg_service.h"
#include "utils/signal_within.h"

#include <QCryptographicHash>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QUuid>
#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace {

// An empty or missing path is skipped and a failed removal goes unreported, so clean-up code can
// call it for a file that may never have been written.
void deleteQuietly(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

QString temporaryPath(const QString &prefix, const QString &extension)
{
    return QDir::temp().filePath(prefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + extension);
}

} // namespace

EditableVideoArtifact::EditableVideoArtifact(
    VideoSourceInfo info, QString workingCopyPath, QString sourceUrl, QObject *parent)
    : EditableArtifact(parent)
    , m_info(info)
    , m_workingCopy(std::move(workingCopyPath))
    , m_sourceUrl(std::move(sourceUrl))
    , m_player(VideoPreviewPlayer::create())
{
    // Without a player the edit still works: later code checks m_player before using it, and a
    // build reads the working copy directly.
    if (!m_player) {
        m_playerFailed = true;
        return;
    }
    connect(m_player.get(), &VideoPreviewPlayer::ready, this, [this] {
        m_playerReady = true;
        notify();
    });
    connect(m_player.get(), &VideoPreviewPlayer::failed, this, [this](const QString &error) {
        qDebug().noquote() << "[EditableVideoArtifact] player init failed:" << error;
        m_playerFailed = true;
        notify();
    });
    connect(m_player.get(), &VideoPreviewPlayer::changed, this, &EditableVideoArtifact::enforceTrimBounds);
    // Opened after the connections are made, so a signal sent during open() is not missed.
    m_player->open(m_workingCopy);
}

EditableVideoArtifact::~EditableVideoArtifact()
{
    if (!m_disposed)
        dispose();
    // The working copy belongs to this edit: however the edit ends (leaving
    // edit mode, closing the panel, another document), it goes with it.
    deleteQuietly(m_workingCopy);
}

void EditableVideoArtifact::notify()
{
    if (!m_disposed)
        emit changed();
}

QString EditableVideoArtifact::fingerprint() const
{
    // The link's digest is cut to 16 of its 64 hex digits and the edit's is kept whole, giving 6 +
    // 16 + 1 + 64 = 87 characters.
    const QByteArray source = QCryptographicHash::hash(m_sourceUrl.toUtf8(), QCryptographicHash::Sha256).toHex();
    const QByteArray edit = QCryptographicHash::hash(m_params.canonical().toUtf8(), QCryptographicHash::Sha256).toHex();
    return QStringLiteral("video:") + QString::fromLatin1(source.left(16)) + QLatin1Char(':')
        + QString::fromLatin1(edit);
}

QByteArray EditableVideoArtifact::serialize() const
{
    // An applied edit resets m_baked, so the bytes of an earlier edit are not handed out here.
    if (!m_baked)
        throw std::logic_error("Video has not been built yet — call flush() before serialize().");
    return *m_baked;
}

QCoro::Task<void> EditableVideoArtifact::flush()
{
    if (!m_baked) {
        QCoro::Task<void> building = exportVideo(true);
        co_await std::move(building);
    }
    // exportVideo() can return quietly without a result, for example when the build it waited for
    // was cancelled.
    if (!m_baked)
        throw FfmpegException(QStringLiteral("The video couldn't be built, so there's nothing to save yet."));
}

void EditableVideoArtifact::onVisibilityChanged(bool visible)
{
    if (!visible && m_playerReady && m_player && m_player->isPlaying())
        m_player->pause();
}

void EditableVideoArtifact::update(const VideoEditParams &next)
{
    if (next.canonical() == m_params.canonical())
        return;
    const VideoEditParams previous = m_params;
    m_params = next;
    invalidateRender();
    markDirty();
    if (m_playerReady && m_player) {
        if (std::abs(next.speed - previous.speed) > 0.001)
            m_player->setPlaybackRate(next.speed);
        // The preview plays at full volume at most: 1.5 stays in the parameters for the build,
        // while the player gets 1.0.
        if (std::abs(next.originalVolume - previous.originalVolume) > 0.001)
            m_player->setVolume(std::clamp(next.originalVolume, 0.0, 1.0));
    }
    notify();
}

void EditableVideoArtifact::setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs)
{
    VideoEditParams next = m_params;
    next.trimStartMs = startMs.value_or(next.trimStartMs);
    next.trimEndMs = endMs.value_or(next.trimEndMs);
    update(next);
}

void EditableVideoArtifact::setCrop(const QRectF &fractions)
{
    // Stored as edges, not sizes: a left of 0.1 with a width of 0.5 gives a right of 0.6.
    VideoEditParams next = m_params;
    next.cropLeft = fractions.left();
    next.cropTop = fractions.top();
    next.cropRight = fractions.right();
    next.cropBottom = fractions.bottom();
    update(next);
}

void EditableVideoArtifact::setCropping(bool cropping)
{
    if (cropping == m_cropping)
        return;
    // Crop mode is not part of the parameters, so switching it keeps a finished build.
    m_cropping = cropping;
    if (cropping && m_playerReady && m_player)
        m_player->pause();
    notify();
}

void EditableVideoArtifact::rotate(bool clockwise)
{
    VideoEditParams next = m_params;
    // Three turns one way equal one turn back and avoid a negative remainder: from 0,
    // counter-clockwise gives 3 and clockwise gives 1.
    next.quarterTurns = (next.quarterTurns + (clockwise ? 1 : 3)) % 4;
    update(next);
}

void EditableVideoArtifact::toggleFlipH()
{
    VideoEditParams next = m_params;
    next.flipH = !next.flipH;
    update(next);
}

void EditableVideoArtifact::toggleFlipV()
{
    VideoEditParams next = m_params;
    next.flipV = !next.flipV;
    update(next);
}

void EditableVideoArtifact::setSpeed(double speed)
{
    VideoEditParams next = m_params;
    next.speed = speed;
    update(next);
}

void EditableVideoArtifact::setOriginalVolume(double volume)
{
    VideoEditParams next = m_params;
    next.originalVolume = volume;
    update(next);
}

void EditableVideoArtifact::setMusicVolume(const QString &trackId, double volume)
{
    VideoEditParams next = m_params;
    for (VideoAudioTrack &track : next.musicTracks) {
        if (track.id == trackId)
            track = track.copyWith(volume);
    }
    update(next);
}

QString EditableVideoArtifact::stagedExtension(const QString &name)
{
    // "song.MP3" gives ".MP3"; "song" and ".mp3" give nothing, as the dot is missing or comes
    // first.
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return {};
    QString extension = name.mid(dot);
    // Only a plain extension goes into the staged name.
    for (const QChar c : extension.mid(1)) {
        // A separator after the dot, as in "a.b/c", would put the staged file in another folder,
        // so the whole extension is dropped.
        if (!c.isLetterOrNumber())
            return {};
    }
    return extension;
}

void EditableVideoArtifact::addMusicTrack(const QString &name, const QString &path)
{
    // The id both names the file and identifies the track, so adding one song twice gives two
    // tracks with separate files.
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString staged = QDir::temp().filePath(QStringLiteral("dunmir_music_") + id + stagedExtension(name));
    if (!QFile::copy(path, staged)) {
        qDebug().noquote() << "[EditableVideoArtifact] could not stage music track:" << path;
        deleteQuietly(staged);
        m_error = QStringLiteral("Couldn't read that audio file.");
        m_phase = VideoRenderPhase::Error;
        notify();
        return;
    }
    // dispose() deletes the staged files only once, so a copy made after it has to be removed
    // here.
    if (m_disposed) {
        deleteQuietly(staged);
        return;
    }
    VideoEditParams next = m_params;
    next.musicTracks.append(VideoAudioTrack { id, staged, name, 1.0 });
    update(next);
}

void EditableVideoArtifact::removeMusicTrack(const QString &trackId)
{
    VideoEditParams next = m_params;
    // Runs backwards so that removing an entry doesn't shift the ones still to be visited.
    for (qsizetype i = next.musicTracks.size() - 1; i >= 0; --i) {
        if (next.musicTracks[i].id == trackId) {
            deleteQuietly(next.musicTracks[i].path);
            next.musicTracks.removeAt(i);
        }
    }
    update(next);
}

void EditableVideoArtifact::resetAll()
{
    m_cropping = false;
    if (!m_params.isIdentity(m_info.durationMs)) {
        for (const VideoAudioTrack &track : m_params.musicTracks)
            deleteQuietly(track.path);
        m_params = VideoEditParams::defaults();
        invalidateRender();
        if (m_playerReady && m_player) {
            m_player->setPlaybackRate(1.0);
            m_player->setVolume(1.0);
        }
    }
    notify();
}

void EditableVideoArtifact::invalidateRender()
{
    m_baked.reset();
    clearBakedFile();
    contentChanged();
    // A running build keeps its phase and progress; runExport() notices the changed parameters
    // when ffmpeg ends and discards the file.
    if (m_phase != VideoRenderPhase::Rendering) {
        m_phase = VideoRenderPhase::Idle;
        m_progress = 0.0;
        m_error.reset();
    }
}

void EditableVideoArtifact::clearBakedFile()
{
    const std::optional<QString> path = std::exchange(m_bakedPath, std::nullopt);
    if (path)
        deleteQuietly(*path);
}

void EditableVideoArtifact::enforceTrimBounds()
{
    if (!m_playerReady || !m_player || !m_player->isPlaying()) {
        notify();
        return;
    }
    const qint64 end = m_params.effectiveTrimEndMs(m_info.durationMs);
    // Up to 250 ms before the start is tolerated: with a start of 5000, playback at 4800 goes on,
    // while 4700 seeks to 5000. Reaching the end rewinds to the start and pauses.
    const qint64 position = m_player->positionMs();
    if (position >= end) {
        m_player->seek(m_params.trimStartMs);
        m_player->pause();
    } else if (position < m_params.trimStartMs - 250) {
        m_player->seek(m_params.trimStartMs);
    }
    notify();
}

QCoro::Task<void> EditableVideoArtifact::exportVideo(bool rethrowOnFailure)
{
    if (m_baked)
        co_return;
    // Another call is building, so wait for it instead of starting a second ffmpeg. The exception
    // itself goes only to the first caller; this one rebuilds it from m_error. A cancelled build
    // leaves the phase Idle, so this call then returns quietly.
    if (m_exporting) {
        QPointer<EditableVideoArtifact> self(this);
        co_await firstSignal(this, &EditableVideoArtifact::exportSettled);
        if (self && rethrowOnFailure && !m_baked && m_phase == VideoRenderPhase::Error && m_error)
            throw FfmpegException(*m_error);
        co_return;
    }
    m_exporting = true;
    QPointer<EditableVideoArtifact> self(this);
    // Held back until the flag is cleared and waiting calls are woken; leaving earlier would keep
    // m_exporting set and block later builds.
    std::exception_ptr failure;
    try {
        QCoro::Task<void> running = runExport(rethrowOnFailure);
        co_await std::move(running);
    } catch (...) {
        failure = std::current_exception();
    }
    if (self) {
        // Cleared before the signal, so a listener can start a new build at once.
        m_exporting = false;
        emit exportSettled();
    }
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<void> EditableVideoArtifact::runExport(bool rethrowOnFailure)
{
    QPointer<EditableVideoArtifact> self(this);
    // A new handle for each build, so an earlier cancel can't carry over. The local copy keeps it
    // alive for render() after dispose() drops m_handle.
    auto handle = std::make_shared<FfmpegRenderHandle>();
    m_handle = handle;
    m_phase = VideoRenderPhase::Rendering;
    m_progress = 0.0;
    m_error.reset();
    notify();
    // The snapshot this build is made from; edits made meanwhile change only m_params.
    const VideoEditParams building = m_params;
    const QString output = temporaryPath(QStringLiteral("dunmir_export_"), QStringLiteral(".mp4"));
    const auto finish = [&] {
        if (!self)
            return;
        m_handle.reset();
        notify();
    };
    // A failed build: its file removed and, while the artifact lives, the
    // failure's line shown.
    const auto fail = [&](QString message) {
        deleteQuietly(output);
        if (self) {
            m_phase = VideoRenderPhase::Error;
            m_error = std::move(message);
        }
        finish();
    };
    try {
        QCoro::Task<std::optional<VideoEncoder>> detecting = FfmpegService::instance().detectEncoder();
        const std::optional<VideoEncoder> encoder = co_await std::move(detecting);
        if (!self)
            co_return;
        if (!encoder)
            throw FfmpegUnavailableException();
        const QStringList args = buildFfmpegArgs(*encoder, m_info, m_workingCopy, output, building);
        QCoro::Task<void> rendering = FfmpegService::instance().render(
            args, building.outputDurationMs(m_info.durationMs), handle, [self](double fraction) {
                // Progress is reported from inside render(), possibly after the artifact is gone,
                // so the callback checks its own QPointer.
                if (!self)
                    return;
                self->m_progress = fraction;
                self->notify();
            });
        co_await std::move(rendering);
        if (!self || m_disposed) {
            deleteQuietly(output);
            co_return;
        }
        // Compared by value, so an edit made and undone during the build still accepts the result.
        // When the values differ and rethrowOnFailure is set, the exception below passes through
        // the FfmpegException handler, which ends in the Error phase; otherwise the phase stays
        // Idle.
        if (building.canonical() != m_params.canonical()) {
            deleteQuietly(output);
            m_phase = VideoRenderPhase::Idle;
            m_progress = 0.0;
            notify();
            if (rethrowOnFailure)
                throw FfmpegException(
                    QStringLiteral("The video changed while it was being built. Please build it again."));
        } else {
            QFile file(output);
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error("the built video could not be read");
            QByteArray bytes = file.readAll();
            file.close();
            clearBakedFile();
            m_baked = std::move(bytes);
            m_bakedPath = output;
            m_phase = VideoRenderPhase::Done;
            m_progress = 1.0;
        }
    } catch (const FfmpegCancelledException &) {
        // A cancel is not shown as an error: the phase goes back to Idle without a message.
        deleteQuietly(output);
        if (self) {
            m_phase = VideoRenderPhase::Idle;
            m_progress = 0.0;
        }
        finish();
        if (rethrowOnFailure)
            throw;
        co_return;
    } catch (const FfmpegUnavailableException &) {
        fail(QStringLiteral("This computer isn't set up to build videos yet."));
        if (rethrowOnFailure)
            throw;
        co_return;
    } catch (const FfmpegException &error) {
        fail(error.message());
        if (rethrowOnFailure)
            throw;
        co_return;
    } catch (const std::exception &error) {
        qDebug().noquote() << "[EditableVideoArtifact] export failed:" << error.what();
        fail(QStringLiteral("Couldn't finish building the video. Please try again."));
        if (rethrowOnFailure)
            throw;
        co_return;
    }
    finish();
}

void EditableVideoArtifact::cancelExport()
{
    // Only asks the process to stop; runExport() changes the phase once render() throws
    // FfmpegCancelledException.
    if (m_phase == VideoRenderPhase::Rendering && m_handle)
        m_handle->cancel();
}

void EditableVideoArtifact::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_handle) {
        m_handle->cancel();
        m_handle.reset();
    }
    if (m_player) {
        // Disconnected before the reset, so the player can't call back while it is being
        // destroyed.
        disconnect(m_player.get(), nullptr, this, nullptr);
        m_player.reset();
    }
    clearBakedFile();
    for (const VideoAudioTrack &track : m_params.musicTracks)
        deleteQuietly(track.path);
}
