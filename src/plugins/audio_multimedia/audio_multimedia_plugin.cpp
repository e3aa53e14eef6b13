/*
 * Builds a new device on each call and hands it to the caller, keeping no pointer to it. Capture
 * and preview use the Qt classes, playback the mpv ones.
 */
#include "audio_multimedia_plugin.h"

#include "mpv_media_player.h"
#include "mpv_reply_output.h"
#include "qt_camera_device.h"
#include "qt_pcm_input.h"
#include "qt_video_preview.h"
#include "qt_voice_note_recorder.h"

std::unique_ptr<PcmInputDevice> AudioMultimediaPlugin::createInput()
{
    return std::make_unique<QtPcmInput>();
}

std::unique_ptr<ReplyOutputDevice> AudioMultimediaPlugin::createOutput()
{
    // This can be null: create() returns nullptr when mpv can't be created or initialised.
    return MpvReplyOutput::create();
}

std::unique_ptr<VoiceNoteDevice> AudioMultimediaPlugin::createVoiceNoteRecorder()
{
    return std::make_unique<QtVoiceNoteRecorder>();
}

std::unique_ptr<CameraDevice> AudioMultimediaPlugin::createCamera()
{
    return std::make_unique<QtCameraDevice>();
}

std::unique_ptr<VideoPreviewDevice> AudioMultimediaPlugin::createVideoPreview()
{
    return std::make_unique<QtVideoPreview>();
}

std::unique_ptr<MediaPlayerDevice> AudioMultimediaPlugin::createMediaPlayer()
{
    // Constructing the player doesn't start mpv; open() does, and a failure there shows as the
    // Failed phase.
    return std::make_unique<MpvMediaPlayer>();
}
