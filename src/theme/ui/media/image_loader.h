#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QImage>
#include <QSize>
#include <QUrl>
#include <memory>

// Bytes to pixels, with the limits every image from outside passes: the
// header is read first and a picture larger than the pixel cap is refused
// before anything is allocated; the decoder is capped too; the image is
// decoded straight at the size it is shown at.
namespace ImageDecoding {
constexpr qint64 kMaxDownloadBytes = 20LL * 1024 * 1024;
constexpr qint64 kMaxPixels = 40LL * 1000 * 1000;
// Null for bytes that are no image, a truncated one, or one past the caps.
// With a target size the image is scaled to cover it (cropped later).
QImage decode(const QByteArray &bytes, QSize target = {});
// The format the bytes are in ("png", "jpeg"), empty when no reader knows it.
QByteArray formatOf(const QByteArray &bytes);
} // namespace ImageDecoding

// Where the kit's images come from. The window installs the network one;
// tests install their own.
class ImageLoader
{
public:
    virtual ~ImageLoader() = default;
    // The image at the address, decoded off the UI thread at the target
    // size; a null image when it cannot be had. Never throws.
    virtual QCoro::Task<QImage> load(QUrl url, QSize target) = 0;
    // The raw bytes (for saving and sharing); throws on failure.
    virtual QCoro::Task<QByteArray> fetch(QUrl url) = 0;

    static ImageLoader *current();
    static void install(ImageLoader *loader);
};

// Plain http(s) downloads without credentials: a picture needs no token,
// and none leaves the client with it. A reply that is not an image or
// grows past the download cap is aborted. Decoded images are kept in a
// small memory cache by address and size.
class NetworkImageLoader : public ImageLoader
{
public:
    NetworkImageLoader();
    ~NetworkImageLoader() override;

    QCoro::Task<QImage> load(QUrl url, QSize target) override;
    QCoro::Task<QByteArray> fetch(QUrl url) override;

private:
    struct Private;
    std::shared_ptr<Private> d;
};
