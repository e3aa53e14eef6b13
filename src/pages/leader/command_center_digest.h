#pragma once

#include "models/digest.h"
#include "widgets/artifact_panel/viewers/media_playback.h"
#include "widgets/page/page_context.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class CircularLoader;
class ElegantLabel;
class MediaPlayback;
class QProgressBar;
class QStackedWidget;
class QToolButton;

// The command center's digest block: the brief due at this hour, the
// latest digest's audio (made by the service on the first play when it
// has none) and the ways to the latest digest and the history.
class CommandCenterDigest : public QWidget
{
    Q_OBJECT
public:
    using Playback = std::function<MediaPlayback *(const QString &address, QObject *parent)>;

    CommandCenterDigest(const PageContext &context, Playback playback, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isGenerating() const { return m_generating; }
    const std::optional<Digest> &digest() const { return m_digest; }
    MediaPlayback *player() const { return m_player; }
    QToolButton *playButton() const { return m_play; }
    QString briefName() const;

    QCoro::Task<void> togglePlayPause();

    // A block's small title, set like the list sections' beside it.
    static QWidget *sectionTitle(const QString &text);

    // A digest's audio link the player may open: an absolute web address
    // with a host; anything else (a local file, another scheme) counts as
    // no audio at all.
    static std::optional<QString> playableLink(const std::optional<QString> &link);
    // The player's status words: none while it plays or holds a position
    // (the times show then), else "Loading...", "Preparing audio..." or
    // "Tap to listen".
    static std::optional<QString> statusText(bool playing, qint64 positionMs, bool loading, bool generating);
    // The progress line's share: whole seconds played over whole seconds
    // long; 0 while the length is unknown or under a second.
    static double progressOf(qint64 positionMs, std::optional<qint64> durationMs);

private:
    void load();
    void redraw();

    const PageContext &m_context;
    Playback m_playback;
    std::optional<Digest> m_digest;
    bool m_loading = true;
    bool m_generating = false;
    QPointer<MediaPlayback> m_player;
    ElegantLabel *m_name = nullptr;
    QToolButton *m_play = nullptr;
    CircularLoader *m_spinner = nullptr;
    QStackedWidget *m_statusArea = nullptr;
    ElegantLabel *m_status = nullptr;
    QWidget *m_times = nullptr;
    ElegantLabel *m_position = nullptr;
    QProgressBar *m_progress = nullptr;
    ElegantLabel *m_duration = nullptr;
};
