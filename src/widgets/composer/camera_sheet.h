#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <memory>

class CameraDevice;
class ElegantLabel;
class PrimaryButton;

// The sheet's content while a photo is taken: the camera's live picture,
// fitted and centred, a line for what went wrong, and "Cancel" and "Take
// photo". A written photo closes the sheet with its path. The camera runs
// only while the content is shown.
class CameraSheetContent : public QWidget
{
    Q_OBJECT
public:
    CameraSheetContent(std::shared_ptr<CameraDevice> camera, QString photoPath, QWidget *parent = nullptr);
    ~CameraSheetContent() override;

    PrimaryButton *takeButton() const { return m_take; }
    QString errorText() const;
    // The last frame, as painted.
    const QImage &frame() const { return m_frame; }
    QSize sizeHint() const override { return { 520, 460 }; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takePhoto();
    void showError(const QString &text);
    QRect viewfinderRect() const;

    std::shared_ptr<CameraDevice> m_camera;
    QString m_photoPath;
    QImage m_frame;
    ElegantLabel *m_error;
    PrimaryButton *m_take;
    bool m_running = false;
    bool m_capturing = false;
};
