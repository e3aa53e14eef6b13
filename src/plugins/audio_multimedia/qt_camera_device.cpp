/*
 * Runs the default camera as one pipeline that exists from start until release: a capture session
 * ties the camera to a sink, whose frames go out as images, and to a JPEG image capture, which
 * answers photo requests. Setup problems come back as the string start returns, empty when there
 * was none; later news arrives through the stored events. start, stop and the destructor all go
 * through release, so a second start replaces the first pipeline.
 */
#include "qt_camera_device.h"

#include <QCamera>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>

QtCameraDevice::QtCameraDevice() = default;

QtCameraDevice::~QtCameraDevice()
{
    release();
}

bool QtCameraDevice::hasCamera() const
{
    return !QMediaDevices::defaultVideoInput().isNull();
}

QString QtCameraDevice::start(Events events)
{
    release();
    const QCameraDevice device = QMediaDevices::defaultVideoInput();
    // The new events are not stored yet, so this failure is told by the returned string alone.
    if (device.isNull())
        return QStringLiteral("No camera found");
    m_events = std::move(events);
    m_context = std::make_unique<QObject>();
    m_session = std::make_unique<QMediaCaptureSession>();
    m_camera = std::make_unique<QCamera>(device);
    m_imageCapture = std::make_unique<QImageCapture>();
    m_sink = std::make_unique<QVideoSink>();
    m_imageCapture->setFileFormat(QImageCapture::JPEG);
    m_session->setCamera(m_camera.get());
    m_session->setImageCapture(m_imageCapture.get());
    m_session->setVideoSink(m_sink.get());

    QObject::connect(m_sink.get(), &QVideoSink::videoFrameChanged, m_context.get(), [this](const QVideoFrame &frame) {
        if (m_events.frame)
            m_events.frame(frame.toImage());
    });
    QObject::connect(
        m_imageCapture.get(), &QImageCapture::imageSaved, m_context.get(), [this](int, const QString &path) {
            if (m_events.captured)
                m_events.captured(QString(), path);
        });
    // captured takes the error first and the path second. An empty error reads as success, so a
    // failure without text gets a message here.
    QObject::connect(m_imageCapture.get(), &QImageCapture::errorOccurred, m_context.get(),
        [this](int, QImageCapture::Error, const QString &message) {
            if (m_events.captured)
                m_events.captured(message.isEmpty() ? QStringLiteral("The photo could not be taken") : message, {});
        });
    QObject::connect(
        m_camera.get(), &QCamera::errorOccurred, m_context.get(), [this](QCamera::Error error, const QString &message) {
            if (error != QCamera::NoError && m_events.failed)
                m_events.failed(message.isEmpty() ? QStringLiteral("The camera stopped") : message);
        });
    m_camera->start();
    return {};
}

void QtCameraDevice::capture(const QString &path)
{
    // After release m_events is empty too, so the refusal is then silent; with a pipeline still
    // warming up it is reported before this call returns.
    if (!m_imageCapture || !m_imageCapture->isReadyForCapture()) {
        if (m_events.captured)
            m_events.captured(QStringLiteral("The camera is not ready"), {});
        return;
    }
    m_imageCapture->captureToFile(path);
}

void QtCameraDevice::stop()
{
    release();
}

void QtCameraDevice::release()
{
    // Signals first, so nothing reports into a half-dismantled pipeline.
    m_context.reset();
    if (m_camera)
        m_camera->stop();
    // The session goes before the parts it was given as raw pointers.
    m_session.reset();
    m_imageCapture.reset();
    m_sink.reset();
    m_camera.reset();
    m_events = {};
}
