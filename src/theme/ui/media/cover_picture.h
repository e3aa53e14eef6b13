#pragma once

#include <QCoroTask>
#include <QImage>
#include <QUrl>
#include <QWidget>

// A picture across the column's width, cropped to fill, no higher than its
// cap, with rounded corners. It loads through the installed ImageLoader when
// first shown and takes no room until the picture is in; one that cannot be
// had leaves nothing in its place.
class CoverPicture : public QWidget
{
    Q_OBJECT
public:
    CoverPicture(QUrl url, int maxHeight, qreal radius, QWidget *parent = nullptr);

    bool showsPicture() const { return !m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QCoro::Task<void> load(QUrl url);
    // The picture's height at this width: its own proportion, capped.
    void fitHeight();

    QUrl m_url;
    bool m_started = false;
    int m_maxHeight;
    qreal m_radius;
    QImage m_image;
};
