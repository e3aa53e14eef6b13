#pragma once

#include "widgets/artifact_panel/viewers/viewer_support.h"

#include <QCoroTask>
#include <QGraphicsView>
#include <QImage>
#include <QString>
#include <QWidget>
#include <optional>

class DioClient;
class QGraphicsPixmapItem;
class QStackedLayout;
class ViewerActionButton;
namespace ViewerSupport {
class DownloadRun;
struct CopyRequest;
} // namespace ViewerSupport

// The picture area: the image fitted inside (never cropped) and centred,
// zoomed by the wheel or a pinch between half and six times the fitted size.
class ImageZoomView : public QGraphicsView
{
public:
    static constexpr qreal kMinZoom = 0.5;
    static constexpr qreal kMaxZoom = 6.0;

    explicit ImageZoomView(QWidget *parent = nullptr);

    void setImage(const QImage &image);
    // Relative to the fitted size.
    qreal zoom() const { return m_zoom; }
    void zoomBy(qreal factor);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    void applyTransform();

    QGraphicsPixmapItem *m_item = nullptr;
    qreal m_zoom = 1.0;
};

// An image in the side panel, fetched from its link (the user's token goes
// only to the service's own host) and decoded within the image limits.
class ImageArtifactView : public QWidget
{
    Q_OBJECT

public:
    enum class State { Loading, Shown, Failed };

    ImageArtifactView(DioClient &http, QString url, QWidget *parent = nullptr);

    State state() const { return m_state; }
    ImageZoomView *zoomView() const { return m_zoomView; }
    QSize imageSize() const { return m_imageSize; }

signals:
    void stateChanged(ImageArtifactView::State state);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> load();

    DioClient &m_http;
    QString m_url;
    State m_state = State::Loading;
    QSize m_imageSize;
    QStackedLayout *m_stack = nullptr;
    ImageZoomView *m_zoomView = nullptr;
    QWidget *m_error = nullptr;
};

// "Edit" and "Download" beside an image's title in the panel header. Edit
// opens the image editor page for an image stored on the service; Download
// saves a copy.
class ImageHeaderActions : public QWidget
{
    Q_OBJECT

public:
    ImageHeaderActions(DioClient &http, QString url, std::optional<QString> backendFileId, QString title,
        std::optional<QString> conversationId, QWidget *parent = nullptr);

    bool isSaving() const { return m_downloadRun->isSaving(); }
    ViewerActionButton *editButton() const { return m_edit; }
    ViewerActionButton *downloadButton() const { return m_download; }
    // The location Edit opens, empty without a stored file.
    QString editorLocation() const;

    void openEditor();
    void download() { m_downloadRun->start(); }

signals:
    void downloadFinished(const QString &path);

private:
    ViewerSupport::CopyRequest copyRequest() const;

    DioClient &m_http;
    QString m_url;
    std::optional<QString> m_fileId;
    QString m_title;
    std::optional<QString> m_conversationId;
    ViewerActionButton *m_edit = nullptr;
    ViewerActionButton *m_download = nullptr;
    ViewerSupport::DownloadRun *m_downloadRun = nullptr;
};
