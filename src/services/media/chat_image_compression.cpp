/*
 * Shrinks one photo held in memory to a JPEG, aiming at a longest side and a byte limit.
 * compressImageForChatAttachment drives the work: it checks the header, decodes, lays transparency
 * on white, scales through resizeCubic and tries encodeJpeg at falling qualities. resizeCubic runs
 * two passes, each fed by the weights that computeTaps derives from cubicKernel. Flattening comes
 * before scaling because the scaler carries three colour channels and drops alpha. An empty
 * optional leaves the caller with its own bytes.
 */
#include "services/media/chat_image_compression.h"

#include <QBuffer>
#include <QDebug>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Tried from left to right, so the values must fall: the first encoding that fits ends the search.
constexpr int kQualities[] = { 82, 70, 60 };

// Weight of a sample x steps from the centre: 1 at 0, 0.5625 at 0.5, 0 at 1, -0.0625 at 1.5 and 0
// from 2 on. Because of the negative part, weighted sums can leave 0..255.
double cubicKernel(double x)
{
    constexpr double a = -0.5;
    x = std::fabs(x);
    if (x < 1)
        return ((a + 2) * x - (a + 3)) * x * x + 1;
    if (x < 2)
        return ((a * x - 5 * a) * x + 8 * a) * x - 4 * a;
    return 0;
}

// For every output position: its taps as clamped source indices with
// normalised weights, packed one run after the other.
struct Taps
{
    std::vector<int> begin; // index into index/weight of each position's run; size n + 1
    std::vector<int> index;
    std::vector<float> weight;
};

// Position i owns the taps from begin[i] up to, but not including, begin[i + 1]. Both lengths must
// be positive: the target is a divisor and the source bounds the clamp.
Taps computeTaps(int sourceLength, int targetLength)
{
    Taps taps;
    const double scale = double(sourceLength) / targetLength;
    // When enlarging, the scale is below 1 and the kernel keeps its natural reach of two samples
    // to each side.
    const double stretch = std::max(scale, 1.0);
    const double support = 2 * stretch;
    taps.begin.reserve(targetLength + 1);
    for (int i = 0; i < targetLength; ++i) {
        taps.begin.push_back(int(taps.index.size()));
        // Lines up pixel centres, not edges. From 4 samples to 2 the scale is 2 and the support 4,
        // so position 0 is centred at 0.5 and visits s from -3 to 4.
        const double center = (i + 0.5) * scale - 0.5;
        const int lo = int(std::floor(center - support)) + 1;
        const int hi = int(std::floor(center + support));
        double sum = 0;
        for (int s = lo; s <= hi; ++s)
            sum += cubicKernel((s - center) / stretch);
        for (int s = lo; s <= hi; ++s) {
            // Samples past an edge repeat the edge pixel: in that example -3, -2 and -1 read index
            // 0, and 4 reads index 3.
            taps.index.push_back(std::clamp(s, 0, sourceLength - 1));
            // Dividing by the sum makes the weights of a run add up to 1, so a flat area keeps its
            // colour.
            taps.weight.push_back(float(cubicKernel((s - center) / stretch) / (sum == 0 ? 1 : sum)));
        }
    }
    // The closing entry gives the last position an end, since readers look up begin[i + 1].
    taps.begin.push_back(int(taps.index.size()));
    return taps;
}

// Rounds and clamps: 254.6 becomes 255, -3 becomes 0 and 270 becomes 255. A bare cast would wrap
// 270 to 14.
inline uchar toByte(float value)
{
    const int v = int(value + 0.5f);
    return uchar(v < 0 ? 0 : v > 255 ? 255 : v);
}

QImage overWhite(const QImage &image)
{
    const QImage premultiplied = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage opaque(premultiplied.size(), QImage::Format_RGB32);
    for (int y = 0; y < premultiplied.height(); ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(premultiplied.constScanLine(y));
        QRgb *out = reinterpret_cast<QRgb *>(opaque.scanLine(y));
        for (int x = 0; x < premultiplied.width(); ++x) {
            // Premultiplied channels already hold colour times alpha, so adding the missing share
            // of white completes the blend. Pure red at alpha 128 is (128, 0, 0) with a rest of
            // 127, giving (255, 127, 127). No channel exceeds its alpha, so the sum stays within
            // 255.
            const int rest = 255 - qAlpha(in[x]);
            out[x] = qRgb(qRed(in[x]) + rest, qGreen(in[x]) + rest, qBlue(in[x]) + rest);
        }
    }
    return opaque;
}

} // namespace

QImage resizeCubic(const QImage &source, QSize target)
{
    const QImage src = source.convertToFormat(QImage::Format_RGB32);
    const int sw = src.width();
    const int sh = src.height();
    const int tw = target.width();
    const int th = target.height();

    // Horizontal pass into an intermediate of the target width, the rows
    // kept as planes of floats per channel.
    const Taps horizontal = computeTaps(sw, tw);
    const int *hBegin = horizontal.begin.data();
    const int *hIndex = horizontal.index.data();
    const float *hWeight = horizontal.weight.data();
    // Floats keep the first pass unrounded and unclamped, so only the final toByte loses
    // precision. The size_t cast makes the product wider than int.
    std::vector<float> middle(size_t(tw) * sh * 3);
    for (int y = 0; y < sh; ++y) {
        const QRgb *in = reinterpret_cast<const QRgb *>(src.constScanLine(y));
        float *out = middle.data() + size_t(y) * tw * 3;
        for (int x = 0; x < tw; ++x) {
            float r = 0, g = 0, b = 0;
            for (int k = hBegin[x], end = hBegin[x + 1]; k < end; ++k) {
                const QRgb p = in[hIndex[k]];
                const float w = hWeight[k];
                r += w * float((p >> 16) & 0xff);
                g += w * float((p >> 8) & 0xff);
                b += w * float(p & 0xff);
            }
            out[3 * x] = r;
            out[3 * x + 1] = g;
            out[3 * x + 2] = b;
        }
    }

    // Vertical pass, a whole row at a time.
    const Taps vertical = computeTaps(sh, th);
    QImage result(tw, th, QImage::Format_RGB32);
    std::vector<float> accumulator(size_t(tw) * 3);
    for (int y = 0; y < th; ++y) {
        // Each output row is a fresh weighted sum of whole intermediate rows, so what the previous
        // row left must go first.
        std::fill(accumulator.begin(), accumulator.end(), 0.0f);
        float *acc = accumulator.data();
        for (int k = vertical.begin[y], end = vertical.begin[y + 1]; k < end; ++k) {
            const float w = vertical.weight[k];
            const float *row = middle.data() + size_t(vertical.index[k]) * tw * 3;
            for (int i = 0, n = tw * 3; i < n; ++i)
                acc[i] += w * row[i];
        }
        QRgb *out = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < tw; ++x)
            out[x] = 0xff000000u | (uint(toByte(acc[3 * x])) << 16) | (uint(toByte(acc[3 * x + 1])) << 8)
                | toByte(acc[3 * x + 2]);
    }
    return result;
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    // An empty array is the failure signal; compressImageForChatAttachment gives up on it.
    if (!writer.write(image))
        return {};
    return bytes;
}

std::optional<ImageCompressionResult> compressImageForChatAttachment(
    ImageCompressionRequest request, ImageCompressionLimits limits)
{
    QBuffer buffer(&request.bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The decoder's own cap also covers images whose header yields no size for the check below.
    reader.setAllocationLimit(limits.allocationLimitMb);
    reader.setAutoTransform(false);

    // The header's size first: refuse before any pixel memory is taken.
    const QSize declared = reader.size();
    // Four bytes per pixel, in 64 bits so huge dimensions cannot overflow. At 512 MiB, 11585x11585
    // still passes and 11586x11586 is refused.
    if (declared.isValid()
        && qint64(declared.width()) * declared.height() * 4 > qint64(limits.allocationLimitMb) * 1024 * 1024) {
        qDebug().noquote() << QStringLiteral("[ImageCompression] image too large to decode (%1x%2), using original")
                                  .arg(declared.width())
                                  .arg(declared.height());
        return std::nullopt;
    }

    // Already within both limits: used as it is, without decoding the pixels.
    // (The longest side does not depend on the orientation.)
    if (declared.isValid() && request.bytes.size() <= limits.byteLimit
        && std::max(declared.width(), declared.height()) <= limits.longestSide)
        return std::nullopt;

    reader.setAutoTransform(true);
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    // Repeats the check on the decoded size, for formats whose header gave none.
    if (request.bytes.size() <= limits.byteLimit && std::max(image.width(), image.height()) <= limits.longestSide)
        return std::nullopt;
    // Must stay after the decode and the size check, which both need the bytes.
    request.bytes.clear(); // the source bytes are no longer needed; free them before the big allocations

    // JPEG has no alpha: lay transparent parts on white rather than black.
    image = image.hasAlphaChannel() ? overWhite(image) : image.convertToFormat(QImage::Format_RGB32);

    const int longest = std::max(image.width(), image.height());
    if (longest > limits.longestSide) {
        // 4000x3000 with a limit of 2600 scales by 0.65 to 2600x1950. The lower clamp matters for
        // thin strips: 10000x1 would round to a height of 0.
        const double scale = double(limits.longestSide) / longest;
        const QSize target(std::clamp(int(std::lround(image.width() * scale)), 1, limits.longestSide),
            std::clamp(int(std::lround(image.height() * scale)), 1, limits.longestSide));
        image = resizeCubic(image, target);
    }

    ImageCompressionResult result;
    result.size = image.size();
    for (const int quality : kQualities) {
        // Each round encodes the same pixels afresh, so losses do not add up. If the last quality
        // is still over the limit, that encoding is returned all the same.
        result.bytes = encodeJpeg(image, quality);
        result.quality = quality;
        ++result.encodeCount;
        if (result.bytes.isEmpty())
            return std::nullopt;
        if (result.bytes.size() <= limits.byteLimit)
            break;
    }
    return result;
}
