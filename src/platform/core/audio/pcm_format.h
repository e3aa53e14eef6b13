#pragma once

#include <QByteArray>

// The one capture format of the client: 16-bit signed little-endian PCM,
// 16000 samples per second, one channel, delivered in 100 ms chunks. Voice
// and dictation both announce and expect exactly this.
namespace pcm {
inline constexpr int kSampleRate = 16000;
inline constexpr int kChannels = 1;
inline constexpr int kBytesPerSample = 2;
inline constexpr int kChunkMs = 100;
inline constexpr int kChunkBytes = kSampleRate * kBytesPerSample * kChunkMs / 1000; // 3200

// Milliseconds of audio in a byte count of this format.
constexpr qint64 durationMs(qint64 bytes)
{
    return bytes * 1000 / (kSampleRate * kBytesPerSample);
}
} // namespace pcm
