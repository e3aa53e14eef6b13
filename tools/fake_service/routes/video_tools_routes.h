#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace fake {

class FakeService;

// Switches the tests flip; statuses and slowness go through FakeService::fault.
struct VideoToolsRouteState
{
    bool malformedManifest = false; // the tools manifest is not JSON
    bool corruptMedia = false; // media replies carry bytes that are no medium
};

// The demo's sound and video documents ("/media/launch-teaser.mp4",
// "/media/founder-note.m4a"), made by ffmpeg's test sources on first ask,
// and the video tools' manifest and files on the download host (this
// machine's own ffmpeg and ffprobe, with their digests).
std::shared_ptr<VideoToolsRouteState> installVideoToolsRoutes(FakeService &service);

// The bytes of a demo medium by file name; empty for an unknown name or
// without ffmpeg to make it.
QByteArray demoMedia(const QString &name);

} // namespace fake
