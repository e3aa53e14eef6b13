// The panel controller's video edit mode: kept apart from the rest of the
// controller, as it is the only part that runs ffmpeg.
#include "services/documents/artifact_panel_controller.h"
#include "services/video/editable_video_artifact.h"
#include "services/video/ffmpeg_service.h"
#include "services/video/video_tools_manager.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>
#include <QUuid>

namespace {

// An empty path means there is no copy to delete, so error paths can call this whether or not one
// was made.
void deleteWorkingCopy(const QString &path)
{
    if (!path.isEmpty() && QFileInfo::exists(path))
        QFile::remove(path);
}

} // namespace

// Needs an open record, and marks it as video whatever it is given. The old artifact is detached
// before the swap and referenced until after the new one is attached.
void ArtifactPanelController::replaceOpenArtifact(std::shared_ptr<Artifact> artifact)
{
    detach();
    const std::shared_ptr<Artifact> previous = std::exchange(m_open->artifact, std::move(artifact));
    m_open->format = DocumentFormat::Video;
    attach(m_open->artifact);
    Q_UNUSED(previous);
}

// Swaps the plain video for an editable one in three awaited steps: find the tools, download the
// bytes, probe a temporary copy. The open record is touched only once all three have succeeded.
QCoro::Task<void> ArtifactPanelController::enterVideoEditMode()
{
    if (m_enteringVideoEdit || !m_open)
        co_return;
    const auto *plain = qobject_cast<LinkedArtifact *>(m_open->artifact.get());
    if (!plain || plain->format() != DocumentFormat::Video)
        co_return;
    // The controller may be destroyed while this is suspended, so self is tested after each await
    // before any member is used.
    QPointer<ArtifactPanelController> self(this);
    m_enteringVideoEdit = true;
    m_error.reset();
    emit changed();
    // Copied before the first await, as the open record and its artifact can be replaced
    // meanwhile.
    const quint64 generation = m_generation;
    const QString recordId = m_open->id;
    const QString url = plain->url();
    const auto stillCurrent = [&] { return self && m_generation == generation && m_open && m_open->id == recordId; };
    QString copy;
    try {
        QCoro::Task<std::optional<FfmpegBinaries>> locating = FfmpegService::instance().locate();
        const std::optional<FfmpegBinaries> tools = co_await std::move(locating);
        if (!self)
            co_return;
        if (!tools)
            throw FfmpegException(QStringLiteral("This computer isn't set up to edit videos yet."));
        QCoro::Task<QByteArray> downloading = ArtifactIO::fetchUrl(&m_http, url, false, true);
        const QByteArray bytes = co_await std::move(downloading);
        // If another record is open by now, the download is dropped without an error.
        if (stillCurrent()) {
            copy = QDir::temp().filePath(QStringLiteral("dunmir_edit_")
                + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".mp4"));
            QSaveFile out(copy);
            // QSaveFile puts the file at its final path only on commit, so a short write leaves no
            // partial copy there.
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
                throw std::runtime_error("the working copy could not be written");
            QCoro::Task<VideoSourceInfo> probing = FfmpegService::instance().probe(copy);
            const VideoSourceInfo info = co_await std::move(probing);
            if (stillCurrent()) {
                replaceOpenArtifact(std::make_shared<EditableVideoArtifact>(info, copy, url));
                copy.clear(); // the artifact's now, deleted when edit mode ends
                detachTask(VideoToolsManager::instance().checkForUpdate(), this, "check for newer video tools");
            } else {
                deleteWorkingCopy(copy);
            }
        }
    } catch (const FfmpegException &error) {
        // Still empty if the failure came before the copy was named.
        deleteWorkingCopy(copy);
        if (self)
            m_error = error.message();
    } catch (const std::exception &error) {
        deleteWorkingCopy(copy);
        if (self) {
            m_error = friendlyErrorMessage(error, QStringLiteral("open this video for editing"));
            qDebug().noquote() << "[ArtifactPanel] enterVideoEditMode failed:" << *m_error;
        }
    }
    if (!self)
        co_return;
    // Reached after success, failure or an abandoned entry; left set, the flag would block every
    // later attempt.
    m_enteringVideoEdit = false;
    emit changed();
}

void ArtifactPanelController::exitVideoEditMode()
{
    if (!m_open)
        return;
    auto *editable = qobject_cast<EditableVideoArtifact *>(m_open->artifact.get());
    if (!editable)
        return;
    // Both are read out first, because the replacement below lets go of the editable artifact.
    // Only the URL goes into the new one, so edits are not carried over.
    const QString copy = editable->workingCopyPath();
    const QString url = editable->sourceUrl();
    detach();
    editable->dispose();
    deleteWorkingCopy(copy);
    replaceOpenArtifact(std::make_shared<LinkedArtifact>(DocumentFormat::Video, url));
    emit changed();
}

// Stays in edit mode with the same working copy; false means no editable video was open and
// nothing changed.
bool ArtifactPanelController::discardVideoEdits()
{
    if (!m_open)
        return false;
    auto *editable = qobject_cast<EditableVideoArtifact *>(m_open->artifact.get());
    if (!editable)
        return false;
    editable->resetAll();
    editable->markClean();
    emit changed();
    return true;
}
