#pragma once

#include "widgets/artifact_panel/viewers/media_playback.h"

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class ModalHost;
class ModalOverlay;
class QLabel;
class VideoArtifactView;

// A post's video played in the window over a dark barrier: the player's
// picture with its seek bar, play and pause and the two times, a close
// button, and "Could not play video" when the player cannot. The player is
// made with the dialog and goes with it.
class PostVideoDialog : public QWidget
{
    Q_OBJECT
public:
    // Makes the player for an address, owned by the given parent.
    using Playback = std::function<MediaPlayback *(const QString &address, QObject *parent)>;

    PostVideoDialog(const QString &url, const Playback &playback, QWidget *parent = nullptr);

    static ModalOverlay *open(ModalHost &modals, QWidget *context, const QString &url, const Playback &playback);

    MediaPlayback *player() const { return m_player; }
    bool failed() const;

protected:
    // Black at 87 %: the dialog covers the window and is its own barrier.
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QPointer<MediaPlayback> m_player;
    VideoArtifactView *m_view = nullptr;
    QLabel *m_failure = nullptr;
};
