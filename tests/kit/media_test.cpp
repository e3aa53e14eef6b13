/*
 * Checks the media kit from the bytes up: decoding, cover geometry, file names and saving first,
 * called directly, then tiles, carousel and viewer as live widgets. The widget tests share the
 * Media fixture, which installs a fake image loader, a recording sink and a recording URL opener
 * in place of the real ones. Its loader answers from a table after a short coroutine wait, so a
 * test must run the event loop until a state settles before it checks a result. What went out is
 * then read from the lists the fakes keep and from the toast queue.
 */
#include "async_wait.h"
#include "kit_test_support.h"
#include "services/external_url_opener.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_files.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/media/media_viewer.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"

#include <QBuffer>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTest>
#include <QtEndian>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// Encodes through Qt's own PNG writer, so the tests work on real files. The colour makes two
// pictures of the same size differ in their bytes.
QByteArray pngOf(QSize size, QColor colour = Qt::red)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

quint32 crc32(const char *data, int size)
{
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < size; ++i) {
        // The cast matters where char is signed: a byte such as 0x89 would otherwise widen to
        // 0xFFFFFF89 and disturb the upper 24 bits.
        crc ^= quint8(data[i]);
        // Handles one bit per round without a branch. 0u - (crc & 1u) is all ones when the low bit
        // is set and zero otherwise, so the constant is mixed in for odd values and an even value
        // is only shifted.
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A small real PNG whose header claims 100000 × 100000 pixels (with a valid
// checksum): a decoder that trusted it would try to allocate 40 GB.
QByteArray hugePng()
{
    QByteArray bytes = pngOf({ 4, 4 });
    // IHDR's width and height follow the 8-byte signature, the chunk length and "IHDR".
    qToBigEndian<quint32>(100000, bytes.data() + 16);
    qToBigEndian<quint32>(100000, bytes.data() + 20);
    // The checksum covers the four type bytes and the 13 data bytes, 17 in all from offset 12, and
    // is stored right after them at 12 + 17 = 29. It has to be computed after both sizes are
    // written, or the header would be rejected as corrupt and not for its size.
    qToBigEndian<quint32>(crc32(bytes.constData() + 12, 17), bytes.data() + 29);
    return bytes;
}

// Serves bytes by address through the real decoder; counts requests.
class FakeImageLoader : public ImageLoader
{
public:
    // An address that is not served yields empty bytes and so a null image. After the wait only
    // the coroutine's own copies are used, not the loader's members, so a late resume does not
    // depend on the loader still existing.
    QCoro::Task<QImage> load(QUrl url, QSize target) override
    {
        ++requests;
        const QByteArray bytes = served.value(url.toString());
        co_await QCoro::sleepFor(1ms);
        co_return ImageDecoding::decode(bytes, target);
    }
    QCoro::Task<QByteArray> fetch(QUrl url) override
    {
        ++fetches;
        // Read before the wait: a fetch still on its way when the test ends
        // outlives this loader.
        const std::optional<QByteArray> bytes
            = served.contains(url.toString()) ? std::optional(served.value(url.toString())) : std::nullopt;
        co_await QCoro::sleepFor(5ms);
        // The optional keeps "not served" apart from "served with empty bytes". Only the first
        // throws, and the exception reaches whoever awaits the task.
        if (!bytes)
            throw std::runtime_error("404");
        co_return *bytes;
    }

    QHash<QString, QByteArray> served;
    int requests = 0;
    int fetches = 0;
};

class RecordingSink : public MediaSink
{
public:
    SaveResult save(const QByteArray &bytes, const QByteArray &format) override
    {
        // Records the attempt before returning the preset result, so a save that is answered with
        // AccessDenied is counted in saved as well.
        saved.append({ bytes, format });
        return result;
    }
    bool share(const QByteArray &, const QString &mime) override
    {
        shared.append(mime);
        return true;
    }
    QList<std::pair<QByteArray, QByteArray>> saved;
    QStringList shared;
    SaveResult result = SaveResult::Saved;
};

// Overrides only the final opening step, so an address turned down before that step does not
// appear in opened.
class RecordingOpener : public ExternalUrlOpener
{
public:
    QList<QUrl> opened;

protected:
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
};

TEST(ImageDecoding, MalformedAndHugeImagesAreRefused)
{
    EXPECT_TRUE(ImageDecoding::decode(QByteArray("not an image at all")).isNull());
    // Sixty bytes still hold the signature and the complete IHDR chunk, which ends at byte 33. The
    // size can therefore be read, and it is the data after it that breaks off.
    EXPECT_TRUE(ImageDecoding::decode(pngOf({ 40, 40 }).left(60)).isNull()) << "truncated";
    QBuffer header;
    header.setData(hugePng());
    header.open(QIODevice::ReadOnly);
    // Proves first that Qt accepts the forged header. Without this, the null image below could
    // just as well come from a bad checksum as from the size limit.
    ASSERT_EQ(QImageReader(&header).size(), QSize(100000, 100000)) << "a readable header";
    EXPECT_TRUE(ImageDecoding::decode(hugePng()).isNull()) << "refused from its header, before decoding";
    // Covering 48 × 48 takes the larger of 48/400 and 48/200, which is 0.24, so the picture comes
    // out about 96 × 48: the height fits exactly and the width overhangs.
    const QImage scaled = ImageDecoding::decode(pngOf({ 400, 200 }), { 48, 48 });
    ASSERT_FALSE(scaled.isNull());
    EXPECT_EQ(scaled.height(), 48) << "decoded at the size it covers";
    EXPECT_EQ(ImageDecoding::formatOf(pngOf({ 2, 2 })), QByteArray("png"));
    EXPECT_TRUE(ImageDecoding::formatOf(QByteArray("<html>")).isEmpty());
}

// A cropped picture fills its box in both directions, keeps its proportion
// and is centred, on whole pixels as in fractions.
TEST(CoverFit, APictureCoversItsBoxCentred)
{
    struct Case
    {
        QSize picture;
        QRect box;
        QRect whole;
        QRectF fraction;
    };
    // In the last case the scale is the larger of 40/3 and 25/2, about 13.33, giving a height of
    // 26.67 and a top of (25 − 26.67) / 2 = −0.83. In whole pixels the height is 26, and the
    // single spare pixel is not split, so the top stays at 0.
    const Case cases[] {
        { { 400, 200 }, { 0, 0, 100, 100 }, { -50, 0, 200, 100 }, { -50, 0, 200, 100 } }, // wide: sides cut
        { { 100, 300 }, { 0, 0, 60, 60 }, { 0, -60, 60, 180 }, { 0, -60, 60, 180 } }, // tall: top and bottom cut
        { { 50, 50 }, { 10, 20, 100, 100 }, { 10, 20, 100, 100 }, { 10, 20, 100, 100 } }, // small: grown, offset box
        { { 3, 2 }, { 0, 0, 40, 25 }, { 0, 0, 40, 26 }, { 0, -0.8333, 40, 26.6667 } }, // odd pixel past the bottom
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.picture.width() << "x" << c.picture.height());
        EXPECT_EQ(coverRect(c.picture, c.box), c.whole);
        // The same case goes through the floating-point overload. The tolerance is there because
        // the expected values are written to four decimals only.
        const QRectF fraction = coverRect(QSizeF(c.picture), QRectF(c.box));
        EXPECT_NEAR(fraction.x(), c.fraction.x(), 1e-3);
        EXPECT_NEAR(fraction.y(), c.fraction.y(), 1e-3);
        EXPECT_NEAR(fraction.width(), c.fraction.width(), 1e-3);
        EXPECT_NEAR(fraction.height(), c.fraction.height(), 1e-3);
    }
}

TEST(MediaFiles, NamesAndTypes)
{
    struct Case
    {
        QString url;
        QString name;
        QString mime;
    };
    // Query, fragment and trailing slash do not count towards the name, and the name keeps its
    // case while the type ignores it: photo.PNG is image/png. An address without a path, or one
    // that cannot be parsed, falls back to image.jpg.
    const Case cases[] = {
        { "https://cdn.test/a/photo.PNG?x=1", "photo.PNG", "image/png" },
        { "https://cdn.test/a.webp/", "a.webp", "image/webp" }, { "https://cdn.test", "image.jpg", "image/jpeg" },
        { "https://cdn.test/pic.gif#top", "pic.gif", "image/gif" },
        { "https://cdn.test/x.heic", "x.heic", "image/heic" },
        { "http://[::1", "image.jpg", "image/jpeg" }, // unparsable
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MediaFiles::filenameFor(c.url), c.name) << c.url.toStdString();
        EXPECT_EQ(MediaFiles::mimeTypeFor(MediaFiles::filenameFor(c.url)), c.mime) << c.url.toStdString();
    }
}

TEST(MediaFiles, TwoSavesLeaveTwoFiles)
{
    QTemporaryDir dir;
    DesktopMediaSink sink(dir.path());
    const QByteArray first = pngOf({ 2, 2 }, Qt::red);
    const QByteArray second = pngOf({ 2, 2 }, Qt::blue);
    EXPECT_EQ(sink.save(first, "png"), MediaSink::SaveResult::Saved);
    EXPECT_EQ(sink.save(second, "png"), MediaSink::SaveResult::Saved);
    // entryList sorts by name, and a space sorts before a dot, so the second file, "image
    // (1).png", comes first in the list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), (QStringList { "image (1).png", "image.png" }));
    QFile kept(dir.filePath(QStringLiteral("image.png")));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), first) << "the earlier picture is not overwritten";
}

class Media : public KitTest
{
public:
    void SetUp() override
    {
        // The base fixture is set up first; the fakes are installed before any widget is made, so
        // that the widgets' requests reach them.
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        ImageLoader::install(&loader);
        MediaSink::install(&sink);
        ExternalUrlOpener::install(&opener);
        loader.served.insert("https://cdn.test/ok.png", pngOf({ 120, 80 }));
        loader.served.insert("https://cdn.test/huge.png", hugePng());
        // Begins with the first four bytes of the PNG signature but has no header behind them,
        // unlike huge.png, whose header is readable.
        loader.served.insert("https://cdn.test/broken.png", QByteArray("\x89PNG garbage"));
        window.resize(900, 700);
        window.show();
        ModalHost::instance().setWindow(&window);
        ToastQueue::instance().setHost(&window);
    }
    void TearDown() override { KitTest::TearDown(); }
    // The tile is a child of the window, which deletes it; tests must not delete it themselves.
    MediaTile *tile(MediaAsset asset)
    {
        auto *t = new MediaTile(std::move(asset), { 96, 86 }, {}, &window);
        t->show();
        return t;
    }
    // Runs the event loop until the tile has left Loading, whichever way it ended, so the caller
    // still has to check which state it reached.
    static bool settled(MediaTile *t)
    {
        return testsupport::waitUntil([t] { return t->state() != MediaTile::State::Loading; });
    }
    static QStringList toastTitles()
    {
        QStringList titles;
        for (auto *toast : ToastQueue::instance().toasts())
            titles.append(toast->toast().title);
        return titles;
    }

    FakeImageLoader loader;
    RecordingSink sink;
    RecordingOpener opener;
    // Declared last and so destroyed first: the window takes its child tiles with it while the
    // loader, sink and opener are still alive.
    QWidget window;
};

TEST_F(Media, TilesShowTheirErrorStateForBadImages)
{
    struct Case
    {
        const char *what;
        MediaAsset asset;
        MediaTile::State state;
    };
    const Case cases[] = {
        { "an image", { MediaAssetType::image, "https://cdn.test/ok.png" }, MediaTile::State::Loaded },
        { "a huge image", { MediaAssetType::image, "https://cdn.test/huge.png" }, MediaTile::State::Failed },
        { "a malformed image", { MediaAssetType::image, "https://cdn.test/broken.png" }, MediaTile::State::Failed },
        { "a video's thumbnail", { MediaAssetType::video, "https://cdn.test/v.mp4", "https://cdn.test/ok.png" },
            MediaTile::State::Loaded },
        { "a video as its own thumbnail", { MediaAssetType::video, "https://cdn.test/v.mp4", QString() },
            MediaTile::State::Failed },
    };
    for (const Case &c : cases) {
        MediaTile *t = tile(c.asset);
        ASSERT_TRUE(settled(t)) << c.what;
        EXPECT_EQ(t->state(), c.state) << c.what;
        // The placeholder must stand in for the picture in every state but Loaded, so a failed
        // tile is not left blank.
        EXPECT_EQ(t->showsPlaceholder(), c.state != MediaTile::State::Loaded) << c.what;
    }
    // The tiles above have already raised the counter, so only the difference counts. Events are
    // processed before the comparison to give a late request the chance to show up.
    const int before = loader.requests;
    MediaTile *empty = tile({ MediaAssetType::image, QString() });
    QCoreApplication::processEvents();
    EXPECT_EQ(empty->state(), MediaTile::State::Empty);
    EXPECT_EQ(loader.requests, before) << "an empty address asks for nothing";
    EXPECT_EQ(tile({ MediaAssetType::video, "x" })->accessibleName(), QStringLiteral("Video preview, tap to play"));
}

TEST_F(Media, TheCarouselOpensVideosOutsideAndImagesInTheViewer)
{
    MediaCarousel none({});
    // With no assets the carousel asks for no space, so a layout does not keep a gap for it.
    EXPECT_EQ(none.sizeHint(), QSize(0, 0));
    MediaCarousel carousel(
        { { MediaAssetType::image, "https://cdn.test/ok.png" }, { MediaAssetType::video, "https://cdn.test/v.mp4" },
            { MediaAssetType::video, "file:///etc/passwd" } },
        &window);
    // Both taps are on videos, but only the https address reaches the opener; the file address is
    // dropped without opening anything.
    carousel.tap(1);
    carousel.tap(2);
    EXPECT_EQ(opener.opened, QList<QUrl> { QUrl("https://cdn.test/v.mp4") }) << "only http(s) leaves the client";
    carousel.tap(0);
    ASSERT_NE(ModalHost::instance().topModal(), nullptr);
    auto *viewer = qobject_cast<MediaViewer *>(ModalHost::instance().topModal()->panel());
    ASSERT_NE(viewer, nullptr);
    // The title counts from one and includes the videos, while the page key uses the index from
    // zero: the first of three assets is "1 / 3" and "image:0:…".
    EXPECT_EQ(viewer->title(), QStringLiteral("1 / 3"));
    EXPECT_EQ(viewer->pageKey(), QStringLiteral("image:0:https://cdn.test/ok.png"));
}

TEST_F(Media, TheViewerClampsItsStartAndHidesActionsOnVideos)
{
    const QList<MediaAsset> assets { { MediaAssetType::image, "https://cdn.test/ok.png" },
        { MediaAssetType::image, "https://cdn.test/huge.png" }, { MediaAssetType::video, "https://cdn.test/v.mp4" } };
    // A start beyond either end moves to the nearest asset: 7 becomes index 2 and shows "3 / 3",
    // −1 becomes index 0 and shows "1 / 3".
    EXPECT_EQ(MediaViewer(assets, 7).title(), QStringLiteral("3 / 3"));
    EXPECT_EQ(MediaViewer(assets, -1).title(), QStringLiteral("1 / 3"));
    MediaViewer viewer(assets, 2);
    EXPECT_EQ(viewer.shareButton(), nullptr);
    EXPECT_EQ(viewer.saveButton(), nullptr);
    // Moves from the video to the image before it. The save button was null a moment ago and now
    // exists, so code has to ask for it again after a page change.
    QTest::keyClick(&viewer, Qt::Key_Left);
    EXPECT_EQ(viewer.title(), QStringLiteral("2 / 3"));
    EXPECT_NE(viewer.saveButton(), nullptr);
    // open() returns null for an empty list, so a caller must check the overlay before using it.
    EXPECT_EQ(MediaViewer::open(&window, {}, 0), nullptr) << "nothing to show: not opened";
}

// One picture shows no counter; a tap beside the picture closes the viewer,
// while a tap on it or a drag beside it keeps it open.
TEST_F(Media, OnePictureHasNoCounterAndATapBesideItCloses)
{
    auto *overlay = MediaViewer::open(&window, { { MediaAssetType::image, "https://cdn.test/ok.png" } }, 0);
    ASSERT_TRUE(overlay);
    auto *viewer = qobject_cast<MediaViewer *>(overlay->panel());
    EXPECT_EQ(viewer->title(), QString()) << "no 1 / 1";
    auto *page = viewer->findChild<QWidget *>(QStringLiteral("mediaImagePage"));
    ASSERT_TRUE(page);
    // Whether a tap lands on the picture depends on where the picture is, so the test waits until
    // the loader is hidden.
    ASSERT_TRUE(testsupport::waitUntil([page] { return !page->findChild<CircularLoader *>()->isVisible(); }));
    // The served picture is 120 × 80. On a page 900 wide and 700 high, for example, it would be
    // drawn 900 × 600, leaving bands of 50 pixels, so a point at y = 4 lies beside it.
    const QPoint centre = page->rect().center();
    // The 3:2 picture fills the page's width, with a band above and below.
    const QPoint beside(page->width() / 2, 4);
    QTest::mouseClick(page, Qt::LeftButton, {}, centre);
    EXPECT_EQ(ModalHost::instance().topModal(), overlay) << "a tap on the picture keeps it";
    // Press and release are 60 pixels apart, which makes this a drag. It starts at the very point
    // whose plain click closes the viewer below, so only the movement makes the difference.
    QTest::mousePress(page, Qt::LeftButton, {}, beside);
    QTest::mouseRelease(page, Qt::LeftButton, {}, beside + QPoint(0, 60));
    EXPECT_EQ(ModalHost::instance().topModal(), overlay) << "a drag beside it keeps it";
    // Closing may delete the overlay at once or only hide it for now. The QPointer turns null on
    // deletion, so the last check can accept both without reading a dead object.
    QPointer<ModalOverlay> closing(overlay);
    QTest::mouseClick(page, Qt::LeftButton, {}, beside);
    EXPECT_EQ(ModalHost::instance().topModal(), nullptr);
    EXPECT_TRUE(closing.isNull() || closing->isHidden());
}

TEST_F(Media, ADoubleSaveSavesOnceAndFailuresSayWhy)
{
    auto *overlay = MediaViewer::open(&window, { { MediaAssetType::image, "https://cdn.test/ok.png" } }, 0);
    auto *viewer = qobject_cast<MediaViewer *>(overlay->panel());
    viewer->saveButton()->press();
    // The second press comes while the first download is still in its 5 ms wait, since no events
    // run between the two. It must be ignored, which the single entry in saved confirms.
    viewer->saveButton()->press();
    EXPECT_EQ(viewer->runningAction(), MediaViewer::Action::Save);
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewer->runningAction() == MediaViewer::Action::None; }));
    EXPECT_EQ(sink.saved.size(), 1);
    EXPECT_EQ(sink.saved.at(0).second, QByteArray("png"));
    EXPECT_EQ(toastTitles(), QStringList { "Saved to your photos" });

    sink.result = MediaSink::SaveResult::AccessDenied;
    viewer->saveCurrent();
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewer->runningAction() == MediaViewer::Action::None; }));
    // Looks for the title among the toasts, not for an exact list, because the toast from the
    // earlier save may still be in the queue.
    EXPECT_TRUE(toastTitles().contains("Allow photo access to save"));

    // Bytes that are no picture are never written.
    loader.served.insert("https://cdn.test/ok.png", QByteArray("<html>sign in</html>"));
    sink.result = MediaSink::SaveResult::Saved;
    // Saving fetches the address again, so it receives the HTML put in the table above even though
    // the viewer was opened on the real picture.
    viewer->saveCurrent();
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewer->runningAction() == MediaViewer::Action::None; }));
    // The two entries are the successful save and the one answered with AccessDenied; the HTML did
    // not reach the sink.
    EXPECT_EQ(sink.saved.size(), 2);
    EXPECT_TRUE(toastTitles().contains("Couldn't save this image"));
    viewer->shareCurrent();
    ASSERT_TRUE(testsupport::waitUntil([&] { return viewer->runningAction() == MediaViewer::Action::None; }));
    EXPECT_TRUE(toastTitles().contains("Couldn't share this image"));
}

TEST_F(Media, ClosingBeforeTheDownloadEndsShowsNothing)
{
    auto *overlay = MediaViewer::open(&window, { { MediaAssetType::image, "https://cdn.test/ok.png" } }, 0);
    auto *viewer = qobject_cast<MediaViewer *>(overlay->panel());
    // Starts the 5 ms download, and the overlay is finished before any event can complete it.
    viewer->shareCurrent();
    overlay->finish();
    testsupport::passDeadline(5ms); // the download's own wait has ended
    EXPECT_TRUE(toastTitles().isEmpty());
    // Either outcome is accepted for the share itself, as it may be dropped or still go through
    // with the right type. What must not happen is a toast for a viewer that is gone.
    EXPECT_TRUE(sink.shared.isEmpty() || sink.shared == QStringList { "image/png" });
}

} // namespace
