#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// A 56 px square preview of one broadcast media item: the picture (cropped
// to fill, a play glyph over videos) once it has loaded, else a placeholder
// icon for the item's type. Loads only http(s) pictures, through the preview
// loader.
class MediaChip : public QWidget
{
    Q_OBJECT
public:
    MediaChip(const QString &type, const QString &pictureUrl, QWidget *parent = nullptr);

    bool hasPicture() const { return !m_picture.isNull(); }
    // The placeholder's icon for a media type.
    static char32_t placeholderGlyph(const QString &type);

    QSize sizeHint() const override { return { 56, 56 }; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_type;
    QImage m_picture;
};
