#pragma once

#include "models/attachment.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class ArtifactPanelController;
class NoticeSink;
class QPainter;
class QWidget;

// A message's attachments, painted: one image up to 200 × 200, one other
// file as a document chip, two or more as 80 × 80 tiles that wrap. Local
// files are looked up once when the block is made (not on every paint), and
// a local photo is decoded scaled down, never at full size.
class AttachmentsBlock
{
public:
    explicit AttachmentsBlock(QList<Attachment> attachments = {});

    bool isEmpty() const { return m_items.isEmpty(); }
    int count() const { return int(m_items.size()); }

    // Lays out in the width, right-aligned; returns the size used.
    QSizeF layout(qreal width);
    QSizeF size() const { return m_size; }
    // The width the attachments really use (the widest row of tiles).
    qreal usedWidth() const { return m_usedWidth; }
    void paint(QPainter &painter, const QPointF &origin) const;

    // The attachment under a point (block coordinates), or -1.
    int attachmentAt(const QPointF &pos) const;
    const Attachment &attachment(int index) const { return m_items[index].attachment; }

    // Opens an attachment outside the app: only its http(s) URL; anything
    // else is logged and nothing opens. False when nothing was opened.
    static bool open(const Attachment &attachment);
    // In the wide layout a document the side panel reads opens in `panel`
    // (not awaited; a failure is logged and told with a toast on `notices`
    // while the view is shown); anything else, or anything without a panel,
    // opens outside.
    static void openFrom(
        const Attachment &attachment, QWidget *view, ArtifactPanelController *panel, NoticeSink *notices);

    // The colour and label of a file's icon (by type, then extension).
    static QColor iconColor(const Attachment &attachment);
    static bool isImage(const Attachment &attachment);

private:
    struct Item
    {
        Attachment attachment;
        bool localFile = false; // the local path existed when the block was made
        QImage thumbnail; // decoded local image, scaled
        QRectF rect;
    };
    void paintIcon(QPainter &painter, const QRectF &rect, const Item &item, qreal iconPx, bool withExtension) const;

    QList<Item> m_items;
    QSizeF m_size;
    qreal m_usedWidth = 0;
};
