#include "image_fixtures.h"
#include "message_capture.h"
#include "services/media/chat_image_compression.h"

#include <QElapsedTimer>
#include <QImage>
#include <gtest/gtest.h>

using namespace imagefixtures;

namespace {

QImage decode(const QByteArray &bytes)
{
    return QImage::fromData(bytes);
}

TEST(ChatImageCompression, WhatPassesUnchangedAndWhatIsReencoded)
{
    const QByteArray smallJpeg = encode(noise(2000, 1500), "jpeg", 30);
    ASSERT_LT(smallJpeg.size(), 3670016);
    const QByteArray bigPng = encode(halves(4000, 3000), "png");
    ImageCompressionLimits tight;
    tight.byteLimit = 10000;
    const QByteArray wideBmp = encode(noise(1000, 10), "bmp"); // 30 kB, over the tight limit

    struct Case
    {
        const char *name;
        QByteArray bytes;
        ImageCompressionLimits limits;
        std::optional<QSize> expected; // nothing: use the original
    };
    const Case cases[] = {
        { "within both limits", smallJpeg, {}, std::nullopt },
        { "too many pixels", bigPng, {}, QSize(2600, 1950) },
        { "too many bytes at a small size", wideBmp, tight, QSize(1000, 10) },
        { "portrait", encode(halves(1000, 5200), "png"), {}, QSize(500, 2600) },
        { "a sliver keeps at least one pixel", encode(halves(6000, 2), "png"), {}, QSize(2600, 1) },
        { "not an image", QByteArray("%PDF-1.7\n%…"), {}, std::nullopt },
        { "empty", QByteArray(), {}, std::nullopt },
        // No HEIC decoder here: such a photo is sent as it is.
        { "HEIC", QByteArray::fromHex("0000001866747970686569630000000068656963") + QByteArray(4096, '\1'), {},
            std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto result = compressImageForChatAttachment({ c.bytes }, c.limits);
        ASSERT_EQ(result.has_value(), c.expected.has_value());
        if (!result)
            continue;
        const QImage out = decode(result->bytes);
        EXPECT_EQ(out.size(), *c.expected);
        EXPECT_EQ(result->size, *c.expected);
        EXPECT_TRUE(result->bytes.startsWith("\xff\xd8")) << "a JPEG";
    }
}

TEST(ChatImageCompression, QualityStepsDownOnlyUntilTheResultFits)
{
    const QImage picture = noise(640, 480);
    const QByteArray source = encode(picture, "png");
    const qint64 at82 = encodeJpeg(picture, 82).size();
    const qint64 at70 = encodeJpeg(picture, 70).size();
    const qint64 at60 = encodeJpeg(picture, 60).size();
    ASSERT_GT(at82, at70);
    ASSERT_GT(at70, at60);
    ASSERT_GT(source.size(), at82);

    struct Case
    {
        qint64 byteLimit;
        int quality;
        int encodes;
        qint64 size;
    };
    const Case cases[] = {
        { at82, 82, 1, at82 }, // exactly at the limit fits: no second encoding
        { at82 - 1, 70, 2, at70 }, { at70 - 1, 60, 3, at60 },
        { at60 - 1, 60, 3, at60 }, // even 60 is too big: used anyway
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.byteLimit);
        ImageCompressionLimits limits;
        limits.byteLimit = c.byteLimit;
        const auto result = compressImageForChatAttachment({ source }, limits);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->quality, c.quality);
        EXPECT_EQ(result->encodeCount, c.encodes);
        EXPECT_EQ(result->bytes.size(), c.size);
    }
}

TEST(ChatImageCompression, APhotoTurnedByItsMetadataComesOutUpright)
{
    // Stored landscape with the red half on top, tagged "turn 90° clockwise":
    // upright it is portrait with the red half on the right.
    const QByteArray photo = withExifOrientation(encode(halves(4000, 3000), "jpeg", 90), 6);
    const auto result = compressImageForChatAttachment({ photo });
    ASSERT_TRUE(result);
    const QImage out = decode(result->bytes);
    ASSERT_EQ(out.size(), QSize(1950, 2600));
    const QColor left = out.pixelColor(100, 1300);
    const QColor right = out.pixelColor(1850, 1300);
    EXPECT_GT(right.red(), 200);
    EXPECT_LT(right.blue(), 60);
    EXPECT_GT(left.blue(), 200);
    EXPECT_LT(left.red(), 60);
    EXPECT_LE(result->bytes.size(), 3670016);
}

TEST(ChatImageCompression, AFileClaimingHugeDimensionsIsRefusedBeforeDecoding)
{
    testsupport::MessageCapture log;
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(compressImageForChatAttachment({ pngBomb() }).has_value());
    EXPECT_LT(clock.elapsed(), 2000);
    EXPECT_TRUE(
        log.contains(QStringLiteral("[ImageCompression] image too large to decode (50000x50000), using original")));
}

TEST(ChatImageCompression, CubicResizeKeepsFlatColourAndTransparencyBecomesWhite)
{
    QImage flat(300, 200, QImage::Format_RGB32);
    flat.fill(qRgb(10, 120, 240));
    const QImage shrunk = resizeCubic(flat, QSize(97, 61));
    ASSERT_EQ(shrunk.size(), QSize(97, 61));
    for (const QPoint p : { QPoint(0, 0), QPoint(48, 30), QPoint(96, 60) })
        EXPECT_EQ(shrunk.pixel(p), qRgb(10, 120, 240));

    QImage clear(3000, 10, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const auto result = compressImageForChatAttachment({ encode(clear, "png") });
    ASSERT_TRUE(result);
    EXPECT_GT(QColor(decode(result->bytes).pixel(5, 2)).lightness(), 245);
}

} // namespace
