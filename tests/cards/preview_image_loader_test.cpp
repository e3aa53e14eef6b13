#include "async_wait.h"
#include "fake_service_fixture.h"
#include "widgets/chat/cards/media_chip.h"
#include "widgets/chat/cards/preview_image_loader.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

QByteArray png(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A load whose end the test sees without running the event loop.
QCoro::Task<void> loadInto(PreviewImageLoader *loader, QString url, std::optional<std::optional<QImage>> *got)
{
    const QSize box(56, 56);
    *got = co_await loader->load(url, box);
}

class PreviewLoaderTest : public FakeServiceTest
{
protected:
    void SetUp() override { FakeServiceTest::SetUp(); }
    void TearDown() override { FakeServiceTest::TearDown(); }
    std::optional<QImage> load(const QString &url)
    {
        return testsupport::await(PreviewImageLoader::instance().load(url, QSize(56, 56)));
    }
    QString at(fake::Host host, const QString &path) const { return service->baseUrl(host) + path; }
};

} // namespace

// Third-party pictures load bare and within caps; everything else fails to
// the placeholder.
TEST_F(PreviewLoaderTest, LoadsOnlyWithinTheCaps)
{
    service->route(fake::Host::Sm, "GET", "/pic.png", [](const fake::Request &) {
        return fake::Response::text(png({ 400, 300 }), 200, "image/png");
    });
    const QString elsewhere = at(fake::Host::Sm, "/pic.png");
    service->route(fake::Host::Api, "GET", "/hop.png", [elsewhere](const fake::Request &) {
        fake::Response r = fake::Response::empty(302);
        r.headers.append({ "Location", elsewhere.toUtf8() });
        return r;
    });
    service->route(fake::Host::Api, "GET", "/huge.png", [](const fake::Request &) {
        return fake::Response::text(QByteArray(50 * 1024 * 1024, 'x'), 200, "image/png");
    });
    service->route(fake::Host::Api, "GET", "/not-an-image",
        [](const fake::Request &) { return fake::Response::text("<html>", 200, "text/html"); });

    const std::optional<QImage> ok = load(elsewhere);
    ASSERT_TRUE(ok);
    // Decoded at thumbnail size, not at full size.
    EXPECT_LE(ok->height(), 112);
    const fake::Request request = service->requests(fake::Host::Sm, "/pic.png").first();
    EXPECT_FALSE(request.hasHeader("authorization"));
    EXPECT_FALSE(request.hasHeader("cookie"));
    EXPECT_FALSE(request.hasHeader("x-brand"));

    struct Case
    {
        const char *name;
        QString url;
    };
    const Case refused[] = {
        { "redirect to another host", at(fake::Host::Api, "/hop.png") },
        { "50 MB body", at(fake::Host::Api, "/huge.png") },
        { "not an image", at(fake::Host::Api, "/not-an-image") },
        { "javascript", "javascript:alert(1)" },
        { "file", "file:///etc/passwd" },
        { "data", "data:image/png;base64,AAAA" },
        { "no host", "https:///x.png" },
    };
    for (const Case &c : refused)
        EXPECT_FALSE(load(c.url)) << c.name;
    // The redirect was not followed.
    EXPECT_EQ(service->requests(fake::Host::Sm, "/pic.png").size(), 1);
}

// A download still going when the loader is reset (the end of a session's
// use, or of a test) ends then as a failed load: the load waiting on it
// finishes instead of staying suspended with all it holds.
TEST_F(PreviewLoaderTest, AResetEndsTheDownloadsStillGoing)
{
    service->route(fake::Host::Sm, "GET", "/slow.png", [](const fake::Request &) {
        return fake::Response::text(png({ 40, 30 }), 200, "image/png");
    });
    service->fault(fake::Host::Sm, "GET", "/slow.png", fake::Fault { .hold = true });
    PreviewImageLoader &loader = PreviewImageLoader::instance();
    // No transfer time-out of its own during the test.
    loader.setLimitsForTesting(PreviewImageLoader::Limits { .timeoutMs = 600000 });

    std::optional<std::optional<QImage>> got;
    QCoro::Task<void> pending = loadInto(&loader, at(fake::Host::Sm, "/slow.png"), &got);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !service->requests(fake::Host::Sm, "/slow.png").isEmpty(); }));
    ASSERT_FALSE(got) << "the reply is held";

    loader.resetForTesting();
    ASSERT_TRUE(got) << "the load waiting on the download ended with the reset";
    EXPECT_FALSE(*got) << "an ended download is a failed load";
    EXPECT_EQ(service->releaseHeld(), 1);
}

TEST(MediaChipTest, PlaceholderIconsFollowTheType)
{
    EXPECT_EQ(MediaChip::placeholderGlyph("VIDEO"), MediaChip::placeholderGlyph("video"));
    EXPECT_EQ(MediaChip::placeholderGlyph("voice"), MediaChip::placeholderGlyph("audio"));
    EXPECT_EQ(MediaChip::placeholderGlyph("pdf"), MediaChip::placeholderGlyph("doc"));
    EXPECT_EQ(MediaChip::placeholderGlyph("sticker"), MediaChip::placeholderGlyph("image"));
    EXPECT_NE(MediaChip::placeholderGlyph("video"), MediaChip::placeholderGlyph("image"));
    // A non-web picture is never fetched: the chip keeps its placeholder.
    MediaChip chip("image", "file:///C:/secret.png");
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the chip's load posted has run
    EXPECT_FALSE(chip.hasPicture());
}
