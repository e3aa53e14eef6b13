// Attachment photo compression: a 4000 × 3000 camera-sized JPEG through the
// whole pipeline (decode upright, cubic resize to 2600, JPEG quality steps),
// and the resampler alone. Reported as images per second; fails when the
// photo did not come out a smaller JPEG with its longest side at 2600, or the
// resize did not give the size asked for. A smoke run uses a smaller photo.
#include "bench_support.h"
#include "services/media/chat_image_compression.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImageWriter>
#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

QImage photoLike(int width, int height)
{
    // Smooth gradients with some grain, closer to a photo than flat colour.
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(3);
    for (int y = 0; y < height; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int grain = int(random.bounded(24));
            row[x] = qRgb((x * 255 / width + grain) & 0xff, (y * 255 / height + grain) & 0xff, (128 + grain) & 0xff);
        }
    }
    return image;
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(92);
    writer.write(image);
    return bytes;
}

// Camera-sized; a smoke run keeps the pipeline but not the pixel count.
QSize photoSize()
{
    return benchsupport::smoke() ? QSize(3200, 2400) : QSize(4000, 3000);
}

void BM_CompressPhoto(benchmark::State &state)
{
    const QByteArray photo = jpeg(photoLike(photoSize().width(), photoSize().height()));
    for (auto _ : state) {
        auto result = compressImageForChatAttachment({ photo });
        benchmark::DoNotOptimize(result);
        if (!result || std::max(result->size.width(), result->size.height()) != 2600
            || !result->bytes.startsWith("\xff\xd8") || result->bytes.size() >= photo.size()) {
            state.SkipWithError("the photo did not come out a smaller 2600 px JPEG");
            break;
        }
    }
    state.counters["images/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CompressPhoto)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ResizeCubic(benchmark::State &state)
{
    const QImage image = photoLike(photoSize().width(), photoSize().height());
    for (auto _ : state) {
        QImage out = resizeCubic(image, QSize(2600, 1950));
        benchmark::DoNotOptimize(out);
        if (out.size() != QSize(2600, 1950)) {
            state.SkipWithError("the resize gave another size");
            break;
        }
    }
    state.counters["images/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ResizeCubic)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchsupport::CheckingReporter reporter;
    benchsupport::runBenchmarks(&argc, argv, &reporter);
    benchsupport::Verdicts verdicts;
    verdicts.check("the photo came out a smaller 2600 px JPEG; the resize gave its size", !reporter.failed());
    return verdicts.exitCode();
}
