#pragma once

#include "services/documents/artifact.h"
#include "services/video/video_edit_params.h"
#include "services/video/video_preview_player.h"

#include <QByteArray>
#include <QCoroTask>
#include <QRectF>
#include <QString>
#include <memory>
#include <optional>

class FfmpegRenderHandle;

enum class VideoRenderPhase { Idle, Rendering, Done, Error };

// A video in edit mode: a local working copy played in a preview, the edits
// as one VideoEditParams value, and the MP4 built from them by ffmpeg on
// request. Saving takes the built bytes (flush() builds when needed).
class EditableVideoArtifact : public EditableArtifact
{
    Q_OBJECT

public:
    EditableVideoArtifact(VideoSourceInfo info, QString workingCopyPath, QString sourceUrl, QObject *parent = nullptr);
    ~EditableVideoArtifact() override;

    QString kind() const override { return QStringLiteral("video"); }
    // "video:" + a short digest of the source link + ":" + the digest of the
    // edit's canonical text: it follows every edit without a build.
    QString fingerprint() const override;
    QByteArray serialize() const override;
    QCoro::Task<void> flush() override;
    void onVisibilityChanged(bool visible) override;

    const VideoEditParams &params() const { return m_params; }
    const VideoSourceInfo &sourceInfo() const { return m_info; }
    QString workingCopyPath() const { return m_workingCopy; }
    QString sourceUrl() const { return m_sourceUrl; }
    VideoPreviewPlayer *player() const { return m_player.get(); }
    bool isPlayerReady() const { return m_playerReady; }
    bool hasPlayerFailed() const { return m_playerFailed; }
    VideoRenderPhase renderPhase() const { return m_phase; }
    double progress() const { return m_progress; }
    std::optional<QString> errorText() const { return m_error; }
    bool isCropping() const { return m_cropping; }
    bool isDisposed() const { return m_disposed; }
    std::optional<QString> bakedPath() const { return m_bakedPath; }

    // The one way edits are applied; an edit equal in canonical text is none.
    void update(const VideoEditParams &next);
    void setTrim(std::optional<qint64> startMs, std::optional<qint64> endMs);
    // A rectangle of fractions of the turned and mirrored frame.
    void setCrop(const QRectF &fractions);
    void setCropping(bool cropping);
    void rotate(bool clockwise);
    void toggleFlipH();
    void toggleFlipV();
    void setSpeed(double speed);
    void setOriginalVolume(double volume);
    void setMusicVolume(const QString &trackId, double volume);
    // Stages a copy of the file and appends it at full volume.
    void addMusicTrack(const QString &name, const QString &path);
    void removeMusicTrack(const QString &trackId);
    void resetAll();

    // Builds the edited video; concurrent calls share one build. Failures end
    // in the error phase and reach the caller only with rethrowOnFailure.
    QCoro::Task<void> exportVideo(bool rethrowOnFailure = false);
    void cancelExport();

    // Stops the build and the preview and removes the files it made; the
    // working copy stays for the controller to delete.
    void dispose();

    // The extension a staged music copy keeps: from the last dot, unless
    // that dot starts the name.
    static QString stagedExtension(const QString &name);

signals:
    void exportSettled();

private:
    QCoro::Task<void> runExport(bool rethrowOnFailure);
    void invalidateRender();
    void clearBakedFile();
    void enforceTrimBounds();
    void notify();

    VideoSourceInfo m_info;
    QString m_workingCopy;
    QString m_sourceUrl;
    std::unique_ptr<VideoPreviewPlayer> m_player;
    bool m_playerReady = false;
    bool m_playerFailed = false;
    VideoEditParams m_params;
    std::optional<QByteArray> m_baked;
    std::optional<QString> m_bakedPath;
    std::shared_ptr<FfmpegRenderHandle> m_handle;
    VideoRenderPhase m_phase = VideoRenderPhase::Idle;
    double m_progress = 0.0;
    std::optional<QString> m_error;
    bool m_cropping = false;
    bool m_disposed = false;
    bool m_exporting = false;
};
