#include "services/http/dio_client.h"
#include "services/navigator.h"
#include "signal_wait.h"
#include "viewer_fixture.h"
#include "widgets/artifact_panel/viewers/image_artifact_view.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>
#include <QVariantMap>

namespace {

// QBuffer writes straight into `bytes`, so the encoded file is complete there once save() returns.
QByteArray pngOf(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    image.save(&device, "PNG");
    return bytes;
}

// A PNG header cut short, claiming 30000 × 30000 pixels.
QByteArray hugePngHeader()
{
    QByteArray bytes = pngOf({ 1, 1 }, Qt::red);
    // Writes a 32-bit number with its highest byte first, as PNG stores them: 30000 becomes 00 00
    // 75 30 in hex.
    const auto put = [&](int at, quint32 value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((value >> (24 - 8 * i)) & 0xFF);
    };
    // The width starts at byte 16, after the 8-byte signature and the length and type of the first
    // chunk, 4 bytes each. The height follows at 20.
    put(16, 30000);
    put(20, 30000);
    // 33 bytes are the signature (8) and the whole header chunk (25), so no pixel data follows.
    // The chunk's checksum is still that of the 1 × 1 picture.
    return bytes.left(33);
}

// go() is passed on to push(), so a test sees the same record whichever of the two is called.
class RecordingNavigator : public Navigator
{
public:
    QString pushed;
    QVariant extra;
    void go(const QString &location, const QVariant &value) override { push(location, value); }
    void push(const QString &location, const QVariant &value) override
    {
        pushed = location;
        extra = value;
    }
    QString currentLocation() const override { return pushed; }
};

class ImageViewTest : public ViewerTest
{
protected:
    // Body and type are captured by value because the handler runs after this call has returned. A
    // later call changes the reply for the same path.
    void serve(int status, QByteArray body, QByteArray type = "image/png")
    {
        service->route(fake::Host::Sm, "GET", "/files/:name",
            [status, body, type](const fake::Request &) { return fake::Response::text(body, status, type); });
    }
};

} // namespace

TEST_F(ImageViewTest, ShowsTheImageOrSaysItCouldNotLoad)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        ImageArtifactView::State state;
    };
    // The last two rows answer 200, so a good status alone must not count as a shown image.
    const Case cases[] = {
        { "picture", 200, pngOf({ 320, 200 }, Qt::darkCyan), ImageArtifactView::State::Shown },
        { "missing file", 404, "", ImageArtifactView::State::Failed },
        { "not an image", 200, "plain words, no pixels", ImageArtifactView::State::Failed },
        { "broken header", 200, hugePngHeader(), ImageArtifactView::State::Failed },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.status, c.body);
        auto *view = place(new ImageArtifactView(DioClient::instance(), storageUrl("/files/photo.png")));
        QSignalSpy loaded(view, &ImageArtifactView::stateChanged);
        ASSERT_TRUE(testsupport::nextSignal(loaded));
        EXPECT_EQ(view->state(), c.state);
        // The zoom view exists only while an image is shown and is null after a failure.
        EXPECT_EQ(view->zoomView() != nullptr, c.state == ImageArtifactView::State::Shown);
        if (c.state == ImageArtifactView::State::Shown)
            EXPECT_EQ(view->imageSize(), QSize(320, 200));
        delete view;
    }
}

TEST_F(ImageViewTest, ZoomStopsAtHalfAndSixTimesTheFittedSize)
{
    serve(200, pngOf({ 200, 100 }, Qt::darkMagenta));
    auto *view = place(new ImageArtifactView(DioClient::instance(), storageUrl("/files/photo.png")));
    QSignalSpy loaded(view, &ImageArtifactView::stateChanged);
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    ImageZoomView *zoom = view->zoomView();
    ASSERT_TRUE(zoom);
    // Fitted: the picture's width fills the area, none of it is cut.
    const qreal fitted = zoom->transform().m11();
    // The picture is twice as wide as it is high, so its fitted width is the smaller of the area's
    // width and twice its height. An area of 300 × 120 gives 240, a scale of 1.2. One pixel of
    // rounding is allowed.
    EXPECT_NEAR(fitted * 200, std::min<qreal>(zoom->viewport()->width(), zoom->viewport()->height() * 2.0), 1.0);
    // Five steps of 1.5 would already reach about 7.6, so the other steps push against the upper
    // limit.
    for (int i = 0; i < 40; ++i)
        zoom->zoomBy(1.5);
    EXPECT_DOUBLE_EQ(zoom->zoom(), ImageZoomView::kMaxZoom);
    // Zoom is relative to the fitted scale, so the transform holds the product of the two and not
    // 6 itself.
    EXPECT_NEAR(zoom->transform().m11(), fitted * 6.0, 1e-9);
    // From 6, four halvings would give 0.375 if nothing stopped them; the later steps have to
    // leave the zoom at the minimum.
    for (int i = 0; i < 40; ++i)
        zoom->zoomBy(0.5);
    EXPECT_DOUBLE_EQ(zoom->zoom(), ImageZoomView::kMinZoom);
}

TEST_F(ImageViewTest, HeaderEditOpensTheEditorOnlyForAStoredImage)
{
    RecordingNavigator navigator;
    Navigator::install(&navigator);
    struct Case
    {
        const char *name;
        std::optional<QString> fileId;
        QString location;
    };
    // An empty location means that the edit button is off and nothing opens. The space in the
    // stored id must be escaped, as the id becomes a part of the path, and two dots are refused as
    // an id.
    const Case cases[] = {
        { "stored", QString("img 7"), "/documents/image/img%207/editor" },
        { "plain link", std::nullopt, "" },
        { "unusable id", QString(".."), "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared so that the location pushed by an earlier case is not taken for this one's.
        navigator.pushed.clear();
        ImageHeaderActions actions(
            DioClient::instance(), storageUrl("/files/photo.png"), c.fileId, "Photo", QString("conv-1"));
        EXPECT_EQ(actions.editButton()->isEnabledAction(), !c.location.isEmpty());
        EXPECT_TRUE(actions.downloadButton()->isEnabledAction());
        // Pressed in the disabled cases too, where it must not navigate.
        actions.editButton()->press();
        EXPECT_EQ(navigator.pushed, c.location);
        if (!c.location.isEmpty()) {
            // Checked before value(), which would return a default-made object if the type were
            // another.
            ASSERT_EQ(navigator.extra.metaType(), QMetaType::fromType<ImageEditorPageArgs>());
            const auto args = navigator.extra.value<ImageEditorPageArgs>();
            EXPECT_EQ(args.fileId, *c.fileId);
            EXPECT_EQ(args.imageUrl, storageUrl("/files/photo.png"));
            EXPECT_EQ(args.title, "Photo");
            EXPECT_EQ(args.conversationId, "conv-1");
        }
    }
    // The installed pointer refers to the local `navigator`, so it is taken out before that object
    // goes out of scope.
    Navigator::install(nullptr);
}

TEST_F(ImageViewTest, HeaderDownloadSavesAPngNameOnceAndReportsFailures)
{
    serve(200, pngOf({ 4, 4 }, Qt::blue));
    // The title already ends in .jpeg. The saved name must have that ending replaced, giving
    // Photo.png and not Photo.jpeg.png.
    auto *actions = place(new ImageHeaderActions(
        DioClient::instance(), storageUrl("/files/photo.jpeg"), std::nullopt, "Photo.jpeg", std::nullopt));
    QSignalSpy finished(actions, &ImageHeaderActions::downloadFinished);
    actions->download();
    EXPECT_EQ(actions->downloadButton()->label(), "Saving…");
    // Ignored while the first download runs, so the service sees a single request.
    actions->download();
    ASSERT_TRUE(testsupport::nextSignal(finished));
    EXPECT_EQ(service->count(fake::Host::Sm, "/files/photo.jpeg"), 1);
    EXPECT_EQ(downloaded(), QStringList { "Photo.png" });
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().first().startsWith("Saved | "));

    // The same object is used again, which shows that a finished download leaves it ready for
    // another. The failure must add a toast and no file.
    serve(500, "");
    actions->download();
    ASSERT_TRUE(testsupport::nextSignal(finished));
    ASSERT_EQ(toasts().size(), 2);
    EXPECT_TRUE(toasts().last().startsWith("Couldn't download this image | "));
    EXPECT_EQ(actions->downloadButton()->label(), "Download");
    EXPECT_EQ(downloaded(), QStringList { "Photo.png" });
}
