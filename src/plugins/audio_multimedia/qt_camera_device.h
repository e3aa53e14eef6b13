#pragma once

#include "platform/core/audio/audio_device_plugin.h"

#include <QObject>
#include <memory>

class QCamera;
class QImageCapture;
class QMediaCaptureSession;
class QVideoSink;

// The default camera through Qt Multimedia: a capture session feeding a
// video sink (the live picture, handed over as images) and an image capture
// that writes one JPEG per request.
class QtCameraDevice : public CameraDevice
{
public:
    QtCameraDevice();
    ~QtCameraDevice() override;

    bool hasCamera() const override;
    QString start(Events events) override;
    void capture(const QString &path) override;
    void stop() override;

private:
    void release();

    Events m_events;
    // Receives the pipeline's signals; dropped with it.
    std::unique_ptr<QObject> m_context;
    std::unique_ptr<QMediaCaptureSession> m_session;
    std::unique_ptr<QCamera> m_camera;
    std::unique_ptr<QImageCapture> m_imageCapture;
    std::unique_ptr<QVideoSink> m_sink;
};
