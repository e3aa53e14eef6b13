#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <functional>

// A bundled SVG line icon in a fixed square, in a colour asked for on every
// paint, so a theme switch recolours it with nothing from the owner. The
// icon is rendered again only when the colour or the screen's pixel ratio
// changes. Without a file for the asset it draws a thin ring, the generic
// mark of a platform the client has no picture of.
class TintedSvgView : public QWidget
{
    Q_OBJECT

public:
    TintedSvgView(QString asset, int side, std::function<QColor()> color, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_asset;
    int m_side;
    std::function<QColor()> m_color;
    QPixmap m_rendered;
    QRgb m_renderedColor = 0;
    qreal m_renderedRatio = 0;
};
