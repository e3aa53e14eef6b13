// Message attachments: how each file looks, what opens, and how previews
// load from outside URLs (only http(s), no credentials, capped).
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "message_capture.h"
#include "recording_ui_seams.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/external_url_opener.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "widgets/chat/attachment_image_loader.h"
#include "widgets/chat/attachments_block.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Takes the place of the opener for its own lifetime, so no test starts a browser. The constructor
// installs it and the destructor leaves none installed, so keep one at a time and declare it
// before the first open.
class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { ExternalUrlOpener::install(this); }
    ~RecordingOpener() override { ExternalUrlOpener::install(nullptr); }
    QStringList opened;

protected:
    // Receives the links that passed the checks before it. Returning true makes the caller report
    // the file as opened, which the tests compare with their expected result.
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
};

// The id and the file name are the same string, so a test can recognise a file by either. Pass
// std::nullopt for a file without a link, since leaving out the argument gives it an https one.
Attachment file(const QString &name, AttachmentFileType type = AttachmentFileType::DOCUMENT,
    std::optional<QString> url = QString("https://files.example.test/f"))
{
    Attachment a;
    a.id = name;
    a.fileName = name;
    a.fileType = type;
    a.url = url;
    return a;
}

// A picture in one flat colour. PNG keeps colours exactly and scaling a flat area does not change
// them, so a test can recognise the picture by a single pixel.
QByteArray pngBytes(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(Attachments, IconColourByTypeThenExtension)
{
    struct Case
    {
        const char *name;
        AttachmentFileType type;
        QRgb color; // 0: the muted text colour
    };
    // The type is looked at before the extension: "photo.pdf" sent as an image gets the image
    // colour, not the PDF one. For documents the part after the last dot counts, in either case,
    // so "report.final.PDF" is a PDF. "README" has no extension and falls back to the muted
    // colour.
    const Case cases[] = {
        { "report.final.PDF", AttachmentFileType::DOCUMENT, 0xFFC05746 },
        { "notes.docx", AttachmentFileType::DOCUMENT, 0xFF5B8FB9 },
        { "budget.xls", AttachmentFileType::DOCUMENT, 0xFF5B9A6B },
        { "deck.pptx", AttachmentFileType::DOCUMENT, 0xFFBF7B3F },
        { "clip.mov", AttachmentFileType::VIDEO, 0xFF8B6CAE },
        { "voice.m4a", AttachmentFileType::AUDIO, 0xFFBF7B3F },
        { "photo.pdf", AttachmentFileType::IMAGE, 0xFF5B8FB9 },
        { "README", AttachmentFileType::DOCUMENT, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QColor expected = c.color ? QColor::fromRgba(c.color) : AppTheme::warmTextMutedClr();
        EXPECT_EQ(AttachmentsBlock::iconColor(file(c.name, c.type)), expected);
    }
}

TEST(Attachments, OnlyHttpLinksOpenOutside)
{
    RecordingOpener opener;
    struct Case
    {
        std::optional<QString> url;
        bool opens;
    };
    const Case cases[] = {
        { QString("https://files.example.test/a.pdf"), true },
        { QString("http://files.example.test/a.pdf"), true },
        { QString("file:///etc/passwd"), false },
        { QString("javascript:alert(1)"), false },
        { QString("mailto:someone@example.test"), false },
        { QString("search-ms:query=x"), false },
        { QString("not a url at all"), false },
        { std::nullopt, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.value_or("(none)").toStdString());
        // A new capture for each row, so a message from an earlier link cannot satisfy this one.
        testsupport::MessageCapture capture;
        EXPECT_EQ(AttachmentsBlock::open(file("a.pdf", AttachmentFileType::DOCUMENT, c.url)), c.opens);
        // A missing link is refused as well, but no message is asked for in that case.
        if (c.url && !c.opens)
            EXPECT_TRUE(capture.anyStartsWith("[MessageAttachments] not opened"));
    }
    // Just the https and http rows reached the opener. A refused link that got this far would
    // raise the count even if open() had returned false.
    EXPECT_EQ(opener.opened.size(), 2);
}

TEST(Attachments, LayoutShapesAndALocalPhotoDecodedScaled)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("wide.png");
    QImage(4000, 2000, QImage::Format_RGB32).save(path);
    // No link, so the size of the photo can only come from the local file.
    Attachment local = file("wide.png", AttachmentFileType::IMAGE, std::nullopt);
    local.localPath = path;
    AttachmentsBlock photo({ local });
    EXPECT_EQ(photo.layout(500), QSizeF(500, 100)); // 200 × 100 at the right edge

    Attachment gone = local;
    gone.localPath = dir.filePath("deleted.png");
    AttachmentsBlock missing({ gone });
    EXPECT_EQ(missing.layout(500).height(), 150); // the placeholder until a URL image or the icon

    AttachmentsBlock tiles({ file("a.pdf"), file("b.pdf"), file("c.pdf") });
    tiles.layout(180); // two tiles per row
    // Three tiles at two per row make two rows: 80 + 8 + 80 = 168.
    EXPECT_EQ(tiles.size().height(), 80 + 8 + 80);
    // x = 179 is the last whole pixel of the 180 wide row, so the second tile has to reach the
    // right edge.
    EXPECT_EQ(tiles.attachmentAt(QPointF(179, 10)), 1);

    // 500 attachments lay out at once and start no loads before paint.
    QList<Attachment> many;
    for (int i = 0; i < 500; ++i)
        many.append(file(QStringLiteral("photo%1.jpg").arg(i), AttachmentFileType::IMAGE,
            QStringLiteral("https://files.example.test/%1.jpg").arg(i)));
    QElapsedTimer timer;
    timer.start();
    AttachmentsBlock block(many);
    block.layout(600);
    // A loose bound: it catches a layout that decodes or loads per item,
    // not the speed of a busy machine running sanitized code.
    EXPECT_LT(timer.elapsed(), 250);
    EXPECT_EQ(AttachmentImageLoader::instance().state("https://files.example.test/3.jpg"),
        AttachmentImageLoader::State::None);
}

// Runs the shared image loader against the local fake service. The loader outlives a single test,
// so each test uses its own paths and does not meet a picture loaded earlier.
class PreviewLoads : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        AttachmentImageLoader::Limits limits;
        // 1 MiB: the flat test pictures compress to far less, while the 12 MiB reply below goes
        // well over it.
        limits.maxBytes = 1024 * 1024;
        AttachmentImageLoader::instance().setLimitsForTesting(limits);
    }
    void TearDown() override { FakeServiceTest::TearDown(); }
    QString url(fake::Host host, const char *path) const { return service->baseUrl(host) + QLatin1String(path); }
};

TEST_F(PreviewLoads, LoadsScaledWithoutCredentialsAndRefusesWhatBreaksTheCaps)
{
    const QByteArray png = pngBytes(1600, 800);
    service->route(fake::Host::Api, "GET", "/img/ok",
        [png](const fake::Request &) { return fake::Response::text(png, 200, "image/png"); });
    // The same path on the other host, so the redirect leaves the host that was asked.
    const QString elsewhere = url(fake::Host::Ai, "/img/ok");
    service->route(fake::Host::Api, "GET", "/img/away", [elsewhere](const fake::Request &) {
        fake::Response r = fake::Response::empty(302);
        r.headers.append({ "Location", elsewhere.toUtf8() });
        return r;
    });
    service->route(fake::Host::Api, "GET", "/img/big", [](const fake::Request &) {
        return fake::Response::text(QByteArray(12 * 1024 * 1024, 'x'), 200, "image/png");
    });
    // The reply claims to be a PNG but its bytes do not decode, so the header alone must not make
    // it Ready.
    service->route(fake::Host::Api, "GET", "/img/junk",
        [](const fake::Request &) { return fake::Response::text("not a picture", 200, "image/png"); });

    AttachmentImageLoader &loader = AttachmentImageLoader::instance();
    testsupport::MessageCapture capture;
    const QString ok = url(fake::Host::Api, "/img/ok");
    // Three links fail after a request is made: a redirect, a reply over the cap and undecodable
    // bytes. The last two are refused for their scheme.
    const QStringList refused { url(fake::Host::Api, "/img/away"), url(fake::Host::Api, "/img/big"),
        url(fake::Host::Api, "/img/junk"), "file:///etc/hosts", "javascript:alert(1)" };
    EXPECT_TRUE(loader.image(ok).isNull()); // starts the load
    for (const QString &u : refused)
        loader.image(u);
    // Waits for the good picture and all the refused ones, since the loads finish in no fixed
    // order and the checks below need every result.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        if (loader.state(ok) != AttachmentImageLoader::State::Ready)
            return false;
        for (const QString &u : refused)
            if (loader.state(u) != AttachmentImageLoader::State::Failed)
                return false;
        return true;
    }));
    // 1600 × 800 comes back at a quarter of each side, which keeps its 2:1 shape.
    EXPECT_EQ(loader.image(ok).size(), QSize(400, 200));
    // The redirect was not followed: the host it points to saw no request.
    EXPECT_TRUE(service->requests(fake::Host::Ai, "/img/ok").isEmpty());
    for (const fake::Request &request : service->requests(fake::Host::Api, "/img/ok")) {
        EXPECT_TRUE(request.header("authorization").isEmpty());
        EXPECT_TRUE(request.header("cookie").isEmpty());
    }
    for (const QString &u : refused)
        EXPECT_TRUE(capture.anyStartsWith(QStringLiteral("[AttachmentImage] ") + u + QStringLiteral(" not loaded")))
            << u.toStdString();
}

// A photo that only has a URL shows the loaded picture once it is in, not
// the placeholder it had while loading.
TEST_F(PreviewLoads, ALoadedRemotePhotoIsPaintedInItsBox)
{
    service->route(fake::Host::Api, "GET", "/img/photo",
        [](const fake::Request &) { return fake::Response::text(pngBytes(300, 200), 200, "image/png"); });
    const QString photo = url(fake::Host::Api, "/img/photo");
    AttachmentsBlock block({ file("photo.png", AttachmentFileType::IMAGE, photo) });
    // The layout comes before any paint, because the canvas size and the photo's box are taken
    // from it.
    const QSize size = block.layout(400).toSize();
    ASSERT_FALSE(size.isEmpty());
    // Paints the block on a fresh white canvas at each call and returns the pixel in the middle of
    // the photo's box. With a block 400 wide and a box of 200, that is x = 400 - 200 / 2 = 300.
    const auto centre = [&] {
        QImage canvas(size, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        block.paint(painter, QPointF(0, 0));
        painter.end();
        // The photo's box stands at the right edge.
        return canvas.pixelColor(int(size.width() - block.usedWidth() / 2), size.height() / 2);
    };
    EXPECT_NE(centre(), QColor(Qt::darkCyan)); // the first paint starts the load
    AttachmentImageLoader &loader = AttachmentImageLoader::instance();
    ASSERT_TRUE(testsupport::waitUntil([&] { return loader.state(photo) == AttachmentImageLoader::State::Ready; }));
    EXPECT_EQ(centre(), QColor(Qt::darkCyan));
}

namespace { } // namespace

// In the wide layout a document opens in the side panel; narrow, or a file
// the panel does not read, opens outside.
TEST(Attachments, WideDocumentsOpenInThePanel)
{
    RecordingOpener outside;
    ArtifactPanelController panel(DioClient::instance());
    RecordingNoticeSink toasts;
    QWidget wide;
    // The two widths lie on either side of the limit for the wide layout, and openFrom is handed
    // the widget to judge by.
    wide.resize(1200, 800);
    wide.show();
    QWidget narrow;
    narrow.resize(500, 800);
    narrow.show();
    // Only the first call meets both conditions, a wide window and a readable format. The second
    // fails on width, the third on format.
    AttachmentsBlock::openFrom(file("report.PDF"), &wide, &panel, &toasts);
    AttachmentsBlock::openFrom(file("report.pdf"), &narrow, &panel, &toasts);
    AttachmentsBlock::openFrom(file("archive.zip"), &wide, &panel, &toasts);
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the opens posted has run
    // One open: its loading state and the document shown each count once.
    ASSERT_EQ(panel.openGeneration(), 2U);
    ASSERT_TRUE(panel.openDocument());
    EXPECT_EQ(panel.openDocument()->format, DocumentFormat::Pdf);
    // The capital letters tell the two reports apart: this one came from the wide window, not the
    // narrow one.
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "report.PDF");
    EXPECT_EQ(outside.opened.size(), 2);

    // A csv is downloaded first; nothing listens on port 1.
    testsupport::MessageCapture capture;
    AttachmentsBlock::openFrom(
        file("sales.csv", AttachmentFileType::DOCUMENT, QString("http://127.0.0.1:1/f")), &wide, &panel, &toasts);
    // The download fails some time after openFrom has returned, so the test waits for the notice
    // before it looks at the log and the panel.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts.titles().isEmpty(); }));
    // The list covers the whole test, so this also shows that the three earlier opens raised no
    // notice.
    EXPECT_EQ(toasts.titles(), QStringList { "Could not open attachment" });
    // Only the start is compared, because the reason after the colon comes from the failed
    // connection.
    EXPECT_TRUE(capture.anyStartsWith("[DocPanel] attachment openFromUrl failed for http://127.0.0.1:1/f: "));
    EXPECT_TRUE(panel.error());
}
