// Writes the media tiles (loaded, failed, empty, video), the carousel and the
// viewer's image and video pages in light and dark, wide and compact, for a
// person to look at: /tmp/shots/kit/.
#include "kit_test_support.h"
#include "platform/ui/embedded_web_view.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/camera/live_camera_tile.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_tile.h"
#include "theme/ui/media/media_viewer.h"
#include "theme/ui/modal_host.h"

#include <QBoxLayout>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Creates the folder on demand; mkpath also makes missing parents and succeeds when the folder is
// already there. "media_dark_wide" becomes /tmp/shots/kit/media_dark_wide.png, and a later run
// overwrites it.
QString shotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots/kit"));
    return QStringLiteral("/tmp/shots/kit/%1.png").arg(name);
}

// Paints a landscape for "photo" addresses; anything else fails.
class PaintedLoader : public ImageLoader
{
public:
    QCoro::Task<QImage> load(QUrl url, QSize target) override
    {
        // The whole address is searched, so "photo-still.png" gets the painted picture while
        // "huge.png" and "v.mp4" get a null image, which is how the failed tiles come about.
        if (!url.toString().contains(QLatin1String("photo")))
            co_return QImage();
        QImage image(640, 400, QImage::Format_ARGB32);
        QPainter p(&image);
        QLinearGradient sky(0, 0, 0, 400);
        sky.setColorAt(0, QColor(0xFF7FB3E0));
        sky.setColorAt(1, QColor(0xFFF2C48D));
        p.fillRect(image.rect(), sky);
        p.setBrush(QColor(0xFF3E6B48));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(-100, 260, 500, 300));
        p.drawEllipse(QRectF(250, 230, 600, 340));
        // Painting ends here so that no painter is still active on the image when it is scaled or
        // copied out.
        p.end();
        // Scales until the target is covered, so one side may overhang: 640 × 400 for a 96 × 86
        // tile becomes about 137 × 86. An invalid target returns the full picture.
        co_return target.isValid() ? image.scaled(target, Qt::KeepAspectRatioByExpanding) : image;
    }
    QCoro::Task<QByteArray> fetch(QUrl) override { co_return QByteArray(); }
};

// Stands in for the web page: a dark "feed" with a lit floor.
class PaintedFeed : public EmbeddedWebView
{
public:
    explicit PaintedFeed(QWidget *parent)
        : m_widget(new Feed(parent))
    { }
    ~PaintedFeed() override { delete m_widget; }
    QWidget *widget() override { return m_widget; }
    // Reports the outcome through a zero timer, so the caller has control back before onFinished
    // or onFailed runs. The widget is the timer's context: if it is deleted first, the callback is
    // dropped and does not touch a dead feed.
    void load(const QUrl &url) override
    {
        // "ok" pages load, "down" ones fail, the rest keep loading.
        if (url.path().contains(QLatin1String("ok")))
            QTimer::singleShot(0, m_widget, [this] { onFinished(); });
        else if (url.path().contains(QLatin1String("down")))
            QTimer::singleShot(0, m_widget, [this] { onFailed(QStringLiteral("503")); });
        else
            m_widget->hide();
    }

private:
    class Feed : public QWidget
    {
    public:
        using QWidget::QWidget;

    protected:
        void paintEvent(QPaintEvent *) override
        {
            QPainter p(this);
            p.fillRect(rect(), QColor(0xFF202830));
            p.setBrush(QColor(0xFF5A6B50));
            p.setPen(Qt::NoPen);
            // The floor is placed in fractions of the widget, so it suits both tile sizes: at 360
            // × 202 it starts at (36, 111) and measures about 288 × 61.
            p.drawRect(QRectF(width() * 0.1, height() * 0.55, width() * 0.8, height() * 0.3));
        }
    };
    QWidget *m_widget;
};

// Builds one window and takes three pictures of it: the page, the viewer on an image and the
// viewer on a video. A failed ASSERT returns from this function only, so the calling test goes on
// with its next size or theme.
void shoot(ThemeController &controller, bool dark, QSize size, const QString &name)
{
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(size);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 24, 24, 24);
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    row->addWidget(new MediaTile({ MediaAssetType::image, "https://cdn.test/photo.png" }, { 96, 86 }));
    row->addWidget(new MediaTile({ MediaAssetType::image, "https://cdn.test/huge.png" }, { 96, 86 }));
    row->addWidget(new MediaTile({ MediaAssetType::image, QString() }, { 96, 86 }));
    row->addWidget(new MediaTile(
        { MediaAssetType::video, "https://cdn.test/v.mp4", "https://cdn.test/photo-still.png" }, { 96, 86 }));
    row->addWidget(new MediaTile({ MediaAssetType::video, "https://cdn.test/v.mp4" }, { 96, 86 }));
    row->addStretch(1);
    // Until now the row and its tiles had no parent. Adding the row to the window's layout makes
    // the tiles children of the window, which then deletes them.
    column->addLayout(row);
    column->addSpacing(16);
    QList<MediaAsset> assets;
    for (int i = 0; i < 5; ++i)
        assets.append({ i == 3 ? MediaAssetType::video : MediaAssetType::image,
            QStringLiteral("https://cdn.test/photo-%1.png").arg(i) });
    column->addWidget(new MediaCarousel(assets));
    column->addSpacing(16);
    auto *cameras = new QHBoxLayout;
    // The three names drive PaintedFeed::load: "down" fails, "ok" finishes, and "loading" contains
    // neither word and so stays in its loading state.
    for (const char *path : { "loading", "down", "ok" }) {
        auto *tile = new LiveCameraTile({ .embedUrl = QStringLiteral("https://cam.test/%1").arg(QLatin1String(path)),
            .title = QStringLiteral("Floor, zone 2 (%1)").arg(QLatin1String(path)),
            .accentColor = QColor(0xFF3D4A94),
            .onToggleExpanded = [] {} });
        // Both sizes are close to 16:9 and fit three in a row: 3 × 176 is 528 of the 552 pixels
        // left between the margins of the 600-pixel window.
        tile->setFixedSize(size.width() > 800 ? 360 : 176, size.width() > 800 ? 202 : 99);
        cameras->addWidget(tile);
    }
    cameras->addStretch(1);
    column->addLayout(cameras);
    column->addStretch(1);
    window.show();
    // The wait runs the event loop, which the image coroutines and the feeds' zero timers need
    // before the grab can show their results.
    QTest::qWait(40);
    ASSERT_TRUE(window.grab().save(shotPath(name)));

    ModalOverlay *overlay = MediaViewer::open(&window, assets, 1);
    QTest::qWait(40);
    ASSERT_TRUE(window.grab().save(shotPath(name + QStringLiteral("_viewer_image"))));
    // Index 3 is the one video in the list built above; index 1, where the viewer opened, is an
    // image.
    qobject_cast<MediaViewer *>(overlay->panel())->setCurrentIndex(3);
    QTest::qWait(40);
    ASSERT_TRUE(window.grab().save(shotPath(name + QStringLiteral("_viewer_video"))));
    window.renewOverlays();
    QCoreApplication::processEvents();
}

TEST(KitMediaGallery, ScreenshotsLightAndDarkWideAndCompact)
{
    // With animations off, a grab after a fixed wait does not catch a transition halfway.
    KitMotion::setAnimationsEnabled(false);
    PaintedLoader loader;
    ImageLoader::install(&loader);
    EmbeddedWebViews::setFactory([](QWidget *parent) { return std::make_unique<PaintedFeed>(parent); });
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes, two sizes and three pictures per call give twelve files.
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1200, 700), QStringLiteral("media_%1_wide").arg(theme));
        shoot(controller, dark, QSize(600, 800), QStringLiteral("media_%1_compact").arg(theme));
    }
    // Puts back the light theme, the loader, the factory and the animations for tests that run
    // later in the same process. The loader is a local installed by address, so it has to be
    // uninstalled before this function returns.
    controller.apply(false);
    ImageLoader::install(nullptr);
    EmbeddedWebViews::setFactory({});
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
