#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <optional>

// Limits of the chat attachment photos. Tests shrink them to reach every
// step with small images.
struct ImageCompressionLimits
{
    qint64 byteLimit = 3670016; // 3.5 MiB
    int longestSide = 2600;
    // Decoding refuses images whose pixels would need more than this, so a
    // small file that claims enormous dimensions cannot exhaust memory.
    int allocationLimitMb = 512;
};

struct ImageCompressionRequest
{
    QByteArray bytes;
};

struct ImageCompressionResult
{
    QByteArray bytes; // the encoded JPEG
    QSize size; // its pixel size
    int quality = 0; // the quality that was kept
    int encodeCount = 0; // how many encodings were made
};

// Decodes, turns upright from the image's metadata, bounds the longest side
// and encodes as JPEG at 82, then 70, then 60 until it fits the byte limit.
// Nothing when the bytes do not decode (HEIC, for one: there is no decoder
// for it here, so such photos are sent as they are), when the image is too
// large to decode safely, or when the image already fits both limits.
// Pure pixel work: safe to run on any thread.
std::optional<ImageCompressionResult> compressImageForChatAttachment(
    ImageCompressionRequest request, ImageCompressionLimits limits = {});

// Separable cubic (Keys, a = -0.5) resampling; the kernel widens when
// shrinking so fine detail is averaged instead of aliased.
QImage resizeCubic(const QImage &source, QSize target);

// One JPEG encoding of an opaque image.
QByteArray encodeJpeg(const QImage &image, int quality);
