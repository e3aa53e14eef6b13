#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

// Tiles of different heights packed into equal columns in list order, each
// next tile going to the shortest column. Only geometry changes: the tiles
// stay the same objects and are never repainted unless they move or resize.
class DashboardMasonry : public QWidget
{
    Q_OBJECT
public:
    explicit DashboardMasonry(QWidget *parent = nullptr);

    // columns 0: from the width (3 from 1000 px, 2 from 640 px, else 1).
    void setTiles(const QList<QWidget *> &tiles);
    void setFixedColumns(int columns, int maxTileWidth);
    int columns() const;
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int place(int width, bool apply) const;
    int columnsFor(int width) const;
    void relayout();
    void scheduleRelayout();

    QList<QPointer<QWidget>> m_tiles;
    int m_fixedColumns = 0;
    int m_maxTileWidth = 0;
    bool m_relayoutPending = false;
};
