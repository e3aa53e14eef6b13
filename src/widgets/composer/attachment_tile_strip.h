#pragma once

#include "models/attachment.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <optional>

class AttachmentStagingController;
class ProgressRingSpin;

// The staged files as a row of square tiles, painted in one widget: a
// picture for images, the extension otherwise, a ring while uploading (the
// large tiles dim and turn it until the first percent arrives), a red mark
// on failure and a remove button in the corner. An upload report
// repaints the row; it never rebuilds widgets.
class AttachmentTileStrip : public QWidget
{
    Q_OBJECT

public:
    AttachmentTileStrip(AttachmentStagingController *staging, int tileSize, QWidget *parent = nullptr);

    QRectF tileRect(int index) const;
    QRectF removeRect(int index) const;
    QSize sizeHint() const override;
    // The share of an upload its ring shows; none while it only turns.
    static std::optional<qreal> ringFraction(const Attachment &attachment, bool largeTile);
    bool isRingTurning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool event(QEvent *event) override;

private:
    void onStagingChanged();
    QPixmap thumbnail(const Attachment &attachment);

    QPointer<AttachmentStagingController> m_staging;
    int m_tile;
    QHash<QString, QPixmap> m_thumbs;
    ProgressRingSpin *m_spin = nullptr;
};
