/*
 * Holds one process-wide factory for the player, so create() can build one without naming the
 * implementing class; a registered reset empties it again.
 */
#include "services/video/video_preview_player.h"

#include "utils/process_wide.h"

namespace {

VideoPreviewPlayer::Factory g_previewFactory;
const ProcessWide::Registrar kPreviewFactoryReset("VideoPreviewPlayer.factory", [] { g_previewFactory = {}; });

} // namespace

void VideoPreviewPlayer::setFactory(Factory factory)
{
    g_previewFactory = std::move(factory);
}

std::unique_ptr<VideoPreviewPlayer> VideoPreviewPlayer::create()
{
    return g_previewFactory ? g_previewFactory() : nullptr;
}
