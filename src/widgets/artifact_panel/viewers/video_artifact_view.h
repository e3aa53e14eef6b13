#pragma once

#include "theme/ui/elegant/surfaces.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class MediaPlayback;
class QLabel;
class QProgressBar;
class QSlider;
class ViewerActionButton;
class PrimaryButton;

// What entering video edit mode needs from the video tools: a narrow seam
// over the ffmpeg search, the tools download and the panel controller.
class VideoEditTools
{
public:
    // How a tools download ended; a failure carries its sentence, if any.
    struct Outcome
    {
        enum class Kind { Installed, Cancelled, Failed };
        Kind kind = Kind::Installed;
        std::optional<QString> message;
    };
    // Set by the dialog's Cancel; the download stops at its next step.
    struct CancelToken
    {
        bool cancelled = false;
        std::function<void()> onCancel;
        void cancel()
        {
            cancelled = true;
            if (onCancel)
                onCancel();
        }
    };

    virtual ~VideoEditTools() = default;

    // Whether ffmpeg and ffprobe are there (the search is cached).
    virtual QCoro::Task<bool> locate() = 0;
    virtual QCoro::Task<Outcome> ensureTools(std::shared_ptr<CancelToken> token,
        std::function<void(double fraction)> progress, std::function<void(qint64 totalBytes)> totalBytes)
        = 0;
    // So the next search finds freshly installed tools.
    virtual void resetCache() = 0;
    // Whether the panel is entering edit mode right now.
    virtual bool isEnteringEditMode() const = 0;
    virtual QCoro::Task<void> enterEditMode() = 0;
};

// "Setting up video editing": downloads the tools with a progress bar,
// Cancel at any time, Try again after a failure. The first close wins. It is
// the panel of a modal of the window's one modal host (a tap outside does
// not close it), so nothing outlives the answer.
class VideoToolsSetupDialog : public ElegantCard
{
    Q_OBJECT

public:
    explicit VideoToolsSetupDialog(VideoEditTools *tools, QWidget *parent = nullptr);

    QString bodyText() const;
    bool showsProgress() const;
    std::optional<double> progress() const { return m_progress; }
    bool hasError() const { return m_error.has_value(); }
    bool isClosed() const { return m_closed; }
    bool isInstalled() const { return m_installed; }
    PrimaryButton *retryButton() const { return m_retry; }

    void start();
    void cancel();

signals:
    // Once, with whether the tools are installed.
    void finished(bool installed);

private:
    QCoro::Task<void> attempt(std::shared_ptr<VideoEditTools::CancelToken> token);
    void finish(bool installed);
    void refresh();

    VideoEditTools *m_tools;
    std::optional<double> m_progress;
    std::optional<QString> m_error;
    std::optional<QString> m_sizeText;
    std::shared_ptr<VideoEditTools::CancelToken> m_token;
    bool m_closed = false;
    bool m_installed = false;
    QLabel *m_body = nullptr;
    QProgressBar *m_bar = nullptr;
    PrimaryButton *m_retry = nullptr;
};

// Shows the setup dialog through the modal host (a tap outside does not
// close it; the modal raises the presence count while it is open): true
// once the tools are installed.
QCoro::Task<bool> showVideoToolsSetupDialog(QWidget *context, VideoEditTools *tools);

// A video in the side panel: the picture in its own aspect ratio, a control
// bar over its lower edge, and "Edit" in the top right corner.
class VideoArtifactView : public QWidget
{
    Q_OBJECT

public:
    VideoArtifactView(MediaPlayback *player, QString url, VideoEditTools *tools, QWidget *parent = nullptr);

    enum class State { Loading, Playing, Failed };
    State state() const;
    QString positionText() const;
    QString durationText() const;
    QString editText() const;
    bool editEnabled() const;
    // The Edit pill's tap.
    QCoro::Task<void> handleEditTap();
    void openExternally();
    void togglePlay();

signals:
    void editFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void placeSurface();

    QPointer<MediaPlayback> m_player;
    QString m_url;
    VideoEditTools *m_tools;
    QWidget *m_surface = nullptr;
    QWidget *m_message = nullptr;
    QWidget *m_controls = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_duration = nullptr;
    QSlider *m_progressBar = nullptr;
    ViewerActionButton *m_playButton = nullptr;
    ViewerActionButton *m_edit = nullptr;
    bool m_editRunning = false;
};
