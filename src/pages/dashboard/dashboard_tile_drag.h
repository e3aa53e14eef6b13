#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

class QVariantAnimation;

// The grip a grid or list tile carries in its header. Dragging it carries
// the tile's place on the page; the picture under the pointer is the tile
// itself, faded a little and at most 340 px wide.
class DashboardDragHandle : public QWidget
{
    Q_OBJECT
public:
    // The mime type of a tile being dragged: its index as decimal text.
    static constexpr char kMimeType[] = "application/x-dashboard-tile-index";

    // index: where the tile stands now (read when the drag starts); tile:
    // what the drag shows.
    DashboardDragHandle(std::function<int()> index, QWidget *tile, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 20, 20 }; }
    void setTile(QWidget *tile) { m_tile = tile; }
    // The index a drag carries when a handle on this page started it; -1 for
    // anything else (another window, another application, plain text).
    static int draggedIndex(const QObject *source, const class QMimeData *mime, const QWidget *page);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void startDrag();

    std::function<int()> m_index;
    QPointer<QWidget> m_tile;
    QPoint m_pressAt;
    bool m_pressed = false;
};

// The ring a tile shows while an acceptable drag hovers over it: 2 px in the
// brand orange at 60 %, rounded by 6 px, fading in and out over 140 ms.
class DashboardDropHighlight : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardDropHighlight(QWidget *tile);

    void setActive(bool active);
    bool isActive() const { return m_active; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QVariantAnimation *m_fade;
    qreal m_level = 0;
    bool m_active = false;
};
