#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QObject>

// The entry point the client's loader asks for the microphone, the player
// the voice-note recorder, the camera and the document player.
class AudioMultimediaPlugin : public QObject, public AudioDevicePlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID AudioDevicePlugin_iid)
    Q_INTERFACES(AudioDevicePlugin)

public:
    std::unique_ptr<PcmInputDevice> createInput() override;
    std::unique_ptr<ReplyOutputDevice> createOutput() override;
    std::unique_ptr<VoiceNoteDevice> createVoiceNoteRecorder() override;
    std::unique_ptr<CameraDevice> createCamera() override;
    std::unique_ptr<VideoPreviewDevice> createVideoPreview() override;
    std::unique_ptr<MediaPlayerDevice> createMediaPlayer() override;
};
