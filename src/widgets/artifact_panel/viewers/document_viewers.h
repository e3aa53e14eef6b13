#pragma once

#include "widgets/artifact_panel/video/video_edit_done_prompt.h"

#include <QString>
#include <functional>

class FormatEditorRegistry;
class MediaPlayback;
class QObject;
class VideoEditTools;
struct OpenArtifact;

// How the app reaches an open medium's player and the video tools. Without
// a player the sound and video kinds keep the panel's plain download card.
struct DocumentViewerMedia
{
    // The player the open sound or video document owns; null when it has none.
    std::function<MediaPlayback *(const OpenArtifact &open)> player;
    // The app-wide video tools; null when video editing is not offered.
    std::function<VideoEditTools *()> videoTools;
    // The video editor's question before "Done" leaves unsaved edits; the
    // kit's Discard / Save / Cancel dialog when none is given.
    VideoEditDonePrompt::Ask doneAsk;
};

// Puts the read-only views (workbook, Word and slide cards, PDF, picture,
// sound, video) into the panel's table of format views.
void installDocumentViewers(FormatEditorRegistry &registry, const DocumentViewerMedia &media = {});
