#pragma once

#include "widgets/artifact_panel/viewers/video_artifact_view.h"

#include <QPointer>

class ArtifactPanelController;

// The video view's edit tools for real: the ffmpeg search of FfmpegService,
// the verified download of VideoToolsManager, and the panel controller's
// edit mode.
class FfmpegVideoEditTools : public VideoEditTools
{
public:
    explicit FfmpegVideoEditTools(ArtifactPanelController *controller);

    QCoro::Task<bool> locate() override;
    QCoro::Task<Outcome> ensureTools(std::shared_ptr<CancelToken> token, std::function<void(double fraction)> progress,
        std::function<void(qint64 totalBytes)> totalBytes) override;
    void resetCache() override;
    bool isEnteringEditMode() const override;
    QCoro::Task<void> enterEditMode() override;

private:
    QPointer<ArtifactPanelController> m_controller;
};
