#include "audio_multimedia_plugin.h"

#include "mpv_reply_output.h"
#include "qt_pcm_input.h"

std::unique_ptr<PcmInputDevice> AudioMultimediaPlugin::createInput()
{
    return std::make_unique<QtPcmInput>();
}

std::unique_ptr<ReplyOutputDevice> AudioMultimediaPlugin::createOutput()
{
    return MpvReplyOutput::create();
}
