#pragma once

#include "models/dashboard/home_widget_preview_item.h"
#include "platform/core/audio/audio_playback_sink.h"
#include "widgets/dashboard/tile/widget_tile_audio_state.h"

#include <QCoroTask>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// The dashboard page's one player for every digest's audio. A press on an
// item asks for its address, loads it and plays; a press on the item that
// is loaded pauses or resumes it. The item pressed last wins: an address
// or a load that arrives for an earlier item is dropped.
class DigestAudioPlayer : public QObject
{
    Q_OBJECT
public:
    using AddressFetch = std::function<QCoro::Task<QUrl>(QString itemId)>;

    DigestAudioPlayer(std::unique_ptr<AudioPlaybackSink> sink, AddressFetch fetchAddress, QObject *parent = nullptr);
    ~DigestAudioPlayer() override;

    // The snapshot the tiles read; the callbacks come back here.
    WidgetTileAudioState state();
    std::optional<QString> activeId() const { return m_activeId; }
    bool isLoading() const { return m_loading; }
    bool isPlaying() const { return m_playing; }

    // Only an item whose meta says "audioPlayable": true plays.
    void toggle(const HomeWidgetPreviewItem &item);
    void seek(std::chrono::milliseconds position);

signals:
    void changed();

private:
    QCoro::Task<void> start(QString itemId);
    void onSinkState(AudioPlaybackSink::State state);
    void pollPosition();
    void clear();

    std::unique_ptr<AudioPlaybackSink> m_sink;
    AddressFetch m_fetchAddress;
    QTimer m_positionTimer;
    std::optional<QString> m_activeId;
    std::chrono::milliseconds m_position { 0 };
    std::chrono::milliseconds m_duration { 0 };
    bool m_loading = false;
    bool m_playing = false;
};
