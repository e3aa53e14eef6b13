#pragma once

#include "models/media_asset.h"
#include "theme/ui/press_tile.h"

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QSize>
#include <QWidget>
#include <functional>

// The grey box where there is no media, while an image loads, or when it
// could not be shown (an address that is no image, a picture past the size
// caps, broken bytes).
class MediaPlaceholder : public QWidget
{
    Q_OBJECT
public:
    explicit MediaPlaceholder(qreal radius = 4, QWidget *parent = nullptr);
    static void paintBox(QPainter &painter, const QRectF &box, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};

// One thumbnail of an image or a video (a video gets a play mark). The
// image loads when the tile is first shown, decoded off the UI thread at
// the tile's size.
class MediaTile : public PressTile
{
    Q_OBJECT
public:
    enum class State { Empty, Loading, Loaded, Failed };

    MediaTile(MediaAsset asset, QSize size, std::function<void()> onTap = {}, QWidget *parent = nullptr);

    State state() const { return m_state; }
    const MediaAsset &asset() const { return m_asset; }
    // The corners' radius (4 unless set); half the side makes it round.
    void setRadius(qreal radius)
    {
        m_radius = radius;
        update();
    }
    // The placeholder shows (empty, loading or failed).
    bool showsPlaceholder() const { return m_state != State::Loaded; }

signals:
    void stateChanged(MediaTile::State state);

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load();
    void setState(State state);

    MediaAsset m_asset;
    State m_state = State::Empty;
    QImage m_image;
    bool m_started = false;
    qreal m_radius = 4;
};

// A strip of 48 px tiles, 8 apart, scrolling sideways. A video opens in the
// system's handler (http and https only); an image opens the viewer over
// the whole list.
class MediaCarousel : public QWidget
{
    Q_OBJECT
public:
    explicit MediaCarousel(QList<MediaAsset> assets, QWidget *parent = nullptr);

    QList<MediaTile *> tiles() const { return m_tiles; }
    void tap(int index);

    QSize sizeHint() const override;

private:
    QList<MediaAsset> m_assets;
    QList<MediaTile *> m_tiles;
};
