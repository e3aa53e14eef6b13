/*
 * Adapts the ffmpeg services and the panel controller to the interface through which the video
 * view reaches its edit tools. Searching and installing go to process-wide services, while
 * entering edit mode goes to the controller, which is held weakly and may vanish first. An
 * installation turns exceptions into an Outcome, so the dialog decides by kind and not by
 * exception type. Its cancel token is bridged to the one the manager understands.
 */
#include "widgets/artifact_panel/viewers/ffmpeg_video_edit_tools.h"

#include "services/documents/artifact_panel_controller.h"
#include "services/video/ffmpeg_service.h"
#include "services/video/video_tools_manager.h"

namespace {
// The manager's token, cancelled with the dialog's. The dialog's token may
// outlive this download; it reaches the manager's only while that is there.
std::shared_ptr<VideoToolsCancelToken> managerTokenFor(const std::shared_ptr<VideoEditTools::CancelToken> &token)
{
    // Without a dialog token the manager still gets a token of its own, one that nothing here
    // cancels.
    auto cancel = std::make_shared<VideoToolsCancelToken>();
    if (!token)
        return cancel;
    std::weak_ptr<VideoToolsCancelToken> weak = cancel;
    token->onCancel = [weak] {
        if (const std::shared_ptr<VideoToolsCancelToken> live = weak.lock())
            live->cancel();
    };
    // A token cancelled before the hook was set has no later call to bring the news, so the flag
    // is read once the hook is in place.
    if (token->cancelled)
        cancel->cancel();
    return cancel;
}
} // namespace

FfmpegVideoEditTools::FfmpegVideoEditTools(ArtifactPanelController *controller)
    : m_controller(controller)
{ }

QCoro::Task<bool> FfmpegVideoEditTools::locate()
{
    QCoro::Task<std::optional<FfmpegBinaries>> locating = FfmpegService::instance().locate();
    const std::optional<FfmpegBinaries> found = co_await std::move(locating);
    co_return found.has_value();
}

QCoro::Task<VideoEditTools::Outcome> FfmpegVideoEditTools::ensureTools(std::shared_ptr<CancelToken> token,
    std::function<void(double fraction)> progress, std::function<void(qint64 totalBytes)> totalBytes)
{
    // This local keeps the manager's token alive in the coroutine until the installation ends; the
    // hook holds only a weak pointer to it.
    const std::shared_ptr<VideoToolsCancelToken> cancel = managerTokenFor(token);
    Outcome outcome { Outcome::Kind::Installed, std::nullopt };
    try {
        QCoro::Task<void> installing
            = VideoToolsManager::instance().ensureTools(cancel, std::move(progress), std::move(totalBytes));
        co_await std::move(installing);
    } catch (const VideoToolsCancelledException &) {
        outcome = { Outcome::Kind::Cancelled, std::nullopt };
    } catch (const VideoToolsException &error) {
        // This text travels in the outcome and becomes the sentence the setup dialog shows.
        outcome = { Outcome::Kind::Failed, QString::fromStdString(error.what()) };
    } catch (const std::exception &) {
        // The dialog has its own sentence for a failure without one.
        outcome = { Outcome::Kind::Failed, std::nullopt };
    }
    co_return outcome;
}

void FfmpegVideoEditTools::resetCache()
{
    FfmpegService::instance().resetCache();
}

bool FfmpegVideoEditTools::isEnteringEditMode() const
{
    // The pointer turns null when the controller is destroyed, and then nothing is being entered.
    return m_controller && m_controller->isEnteringVideoEdit();
}

QCoro::Task<void> FfmpegVideoEditTools::enterEditMode()
{
    // Without a controller the task completes quietly, and the caller goes on as after a normal
    // entry.
    if (!m_controller)
        co_return;
    QCoro::Task<void> entering = m_controller->enterVideoEditMode();
    co_await std::move(entering);
}
