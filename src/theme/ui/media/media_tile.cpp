/*
 * Draws thumbnails and lines them up in a strip. A tile starts its load at the first show event,
 * moves from Empty through Loading to Loaded or Failed, and repaints at each change; paintEvent
 * picks the picture or the placeholder box from that state alone. The carousel builds a tile per
 * asset in list order, so a tile's index is also the asset's index when a tap opens the viewer.
 * Loading runs as a coroutine that may outlive its tile.
 */
#include "theme/ui/media/media_tile.h"

#include "services/external_url_opener.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/media/cover_fit.h"
#include "theme/ui/media/image_loader.h"
#include "theme/ui/media/media_viewer.h"
#include "theme/ui/smooth_painter.h"
#include "utils/detached_task.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>

namespace {

constexpr char32_t kImageGlyph = 0xE0F6;
constexpr char32_t kPlayGlyph = 0xE13C;
const QColor kGrey = QColor::fromRgba(0xFF7D8590);
constexpr int kCarouselTile = 48;
constexpr int kCarouselGap = 8;

void paintPlay(QPainter &p, const QPointF &centre)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 102));
    p.drawEllipse(centre, 16, 16);
    Icon::paintGlyph(p, kPlayGlyph, Qt::white, QRectF(centre.x() - 9, centre.y() - 9, 18, 18), 18);
}

} // namespace

MediaPlaceholder::MediaPlaceholder(qreal radius, QWidget *parent)
    : QWidget(parent)
    , m_radius(radius)
{
    setObjectName(QStringLiteral("mediaPlaceholder"));
    setAccessibleName(QStringLiteral("No media"));
}

void MediaPlaceholder::paintBox(QPainter &p, const QRectF &box, qreal radius)
{
    p.setRenderHint(QPainter::Antialiasing);
    paintFilledRoundedRect(p, box, AppTheme::withOpacity(kGrey, 0.12), radius);
    Icon::paintGlyph(p, kImageGlyph, kGrey, QRectF(box.center().x() - 10, box.center().y() - 10, 20, 20), 20);
}

void MediaPlaceholder::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintBox(p, QRectF(rect()), m_radius);
}

MediaTile::MediaTile(MediaAsset asset, QSize size, std::function<void()> onTap, QWidget *parent)
    : PressTile(std::move(onTap), parent)
    , m_asset(std::move(asset))
{
    setObjectName(QStringLiteral("mediaTile"));
    setFixedSize(size);
    setAccessibleName(m_asset.type == MediaAssetType::video ? QStringLiteral("Video preview, tap to play")
                                                            : QStringLiteral("Media preview"));
}

void MediaTile::setState(State state)
{
    // The state is stored before the signal, so a slot that reads state() or showsPlaceholder()
    // sees the new value.
    m_state = state;
    update();
    emit stateChanged(state);
}

void MediaTile::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A widget gets a show event each time it reappears, for example after its page was hidden;
    // the flag keeps that from starting a second load.
    if (m_started)
        return;
    m_started = true;
    // An empty address is the placeholder, without a request.
    if (m_asset.displayUrl().isEmpty() || !ImageLoader::current())
        return;
    detachTask(load(), this, "media tile image");
}

QCoro::Task<void> MediaTile::load()
{
    setState(State::Loading);
    // Guards the time after co_await: the tile may be deleted while the image is on its way, and
    // then no member may be touched.
    QPointer<MediaTile> self(this);
    ImageLoader *loader = ImageLoader::current();
    const QUrl url(m_asset.displayUrl());
    // In device pixels, so a 48x48 tile on a 2x screen asks for 96x96.
    const QSize target = size() * devicePixelRatioF();
    QImage image = co_await loader->load(url, target);
    if (!self)
        co_return;
    // The picture goes in before the state changes, as Loaded lets paintEvent draw m_image.
    m_image = std::move(image);
    setState(m_image.isNull() ? State::Failed : State::Loaded);
}

void MediaTile::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(rect());
    if (m_state == State::Loaded) {
        // Cover the tile, cropped to its shape.
        p.setClipPath(roundedRectPath(box, m_radius));
        p.drawImage(coverRect(QSizeF(m_image.size()), box), m_image);
        // The clip is for the picture only; the play mark and the press shade are drawn without
        // it.
        p.setClipping(false);
    } else {
        MediaPlaceholder::paintBox(p, box, m_radius);
    }
    if (m_asset.type == MediaAssetType::video)
        paintPlay(p, box.center());
    if (isPressed()) {
        p.fillPath(roundedRectPath(box, m_radius), QColor(0, 0, 0, 30));
    }
}

MediaCarousel::MediaCarousel(QList<MediaAsset> assets, QWidget *parent)
    : QWidget(parent)
    , m_assets(std::move(assets))
{
    setObjectName(QStringLiteral("mediaCarousel"));
    if (m_assets.isEmpty()) {
        setFixedSize(0, 0);
        return;
    }
    setFixedHeight(kCarouselTile);
    auto *outer = kit::rowLayout(this, { 0, 0, 0, 0 });
    auto *area = new QScrollArea(this);
    area->setFrameShape(QFrame::NoFrame);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->viewport()->setAutoFillBackground(false);
    auto [strip, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, kCarouselGap);
    for (int i = 0; i < m_assets.size(); ++i) {
        // i is captured by value; a reference to the loop variable would be dead by the time of a
        // tap.
        auto *tile = new MediaTile(
            m_assets.at(i), { kCarouselTile, kCarouselTile }, [this, i] { tap(i); }, strip);
        row->addWidget(tile);
        m_tiles.append(tile);
    }
    // setWidgetResizable below stretches the strip over a wide area; this takes up the spare width
    // and keeps the tiles packed together at the start.
    row->addStretch(1);
    area->setWidget(strip);
    area->setWidgetResizable(true);
    outer->addWidget(area);
}

QSize MediaCarousel::sizeHint() const
{
    if (m_assets.isEmpty())
        return { 0, 0 };
    const int n = int(m_assets.size());
    // Three tiles need 3 * 48 + 2 * 8 = 160 px. The empty list has returned above, as n - 1 would
    // give it a gap of -8.
    return { n * kCarouselTile + (n - 1) * kCarouselGap, kCarouselTile };
}

void MediaCarousel::tap(int index)
{
    if (index < 0 || index >= m_assets.size())
        return;
    const MediaAsset &asset = m_assets.at(index);
    if (asset.type == MediaAssetType::video) {
        // Only http(s) leaves the client; anything else is refused and logged.
        ExternalUrlOpener::open(QUrl(asset.url));
        return;
    }
    MediaViewer::open(this, m_assets, index);
}
