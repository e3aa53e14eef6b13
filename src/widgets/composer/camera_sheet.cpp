/*
 * Runs the camera while the content is shown, paints its latest frame and closes the modal with
 * the photo's path. Showing starts the device with three callbacks and hiding stops it. m_running
 * records whether the start was accepted and m_capturing lets one shot run at a time, so both gate
 * takePhoto().
 */
#include "widgets/composer/camera_sheet.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"

#include <QBoxLayout>
#include <QPainter>
#include <QPointer>

namespace {
constexpr int kButtonRow = 56;
}

CameraSheetContent::CameraSheetContent(std::shared_ptr<CameraDevice> camera, QString photoPath, QWidget *parent)
    : QWidget(parent)
    , m_camera(std::move(camera))
    , m_photoPath(std::move(photoPath))
    , m_error(new ElegantLabel(QString(), this))
    , m_take(new PrimaryButton(
          QStringLiteral("Take photo"), [this] { takePhoto(); }, this))
{
    setObjectName(QStringLiteral("cameraSheet"));
    m_error->setObjectName(QStringLiteral("cameraError"));
    m_error->setColorFunction([] { return AppTheme::error(); });
    m_error->hide();
    m_take->setObjectName(QStringLiteral("cameraTakePhoto"));
    auto *cancel = new TextActionButton(
        QStringLiteral("Cancel"), [this] { closeModal(this); }, this);
    cancel->setObjectName(QStringLiteral("cameraCancel"));

    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 });
    column->addStretch(1);
    column->addWidget(m_error);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(cancel);
    row->addWidget(m_take);
    column->addLayout(row);
}

CameraSheetContent::~CameraSheetContent()
{
    // hideEvent() clears m_running when it stops the camera, so the device is not stopped a second
    // time here.
    if (m_running)
        m_camera->stop();
}

QString CameraSheetContent::errorText() const
{
    // isVisible() is also false while a parent is hidden, so this returns an empty string for a
    // hidden sheet even if an error was set.
    return m_error->isVisible() ? m_error->text() : QString();
}

void CameraSheetContent::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_running)
        return;
    // The device is shared and may outlive this widget. The callbacks therefore hold a guarded
    // pointer, which turns null on destruction, and check it before use.
    QPointer<CameraSheetContent> self(this);
    CameraDevice::Events events;
    events.frame = [self](const QImage &image) {
        if (!self)
            return;
        self->m_frame = image;
        self->update(self->viewfinderRect());
    };
    events.captured = [self](const QString &error, const QString &path) {
        if (!self)
            return;
        // Cleared before the error is looked at, so that a failed shot can be tried again.
        self->m_capturing = false;
        if (!error.isEmpty()) {
            self->showError(error);
            return;
        }
        closeModal(self, path);
    };
    events.failed = [self](const QString &error) {
        if (self)
            self->showError(error);
    };
    // An empty answer means the camera started; other text is the reason it did not. After a
    // refusal m_running stays false, so the next show tries again.
    const QString refused = m_camera->start(std::move(events));
    m_running = refused.isEmpty();
    if (!m_running)
        showError(refused);
}

void CameraSheetContent::hideEvent(QHideEvent *event)
{
    // Never keep the camera on behind a closed or hidden sheet.
    if (m_running) {
        m_camera->stop();
        m_running = false;
    }
    QWidget::hideEvent(event);
}

void CameraSheetContent::takePhoto()
{
    if (!m_running || m_capturing)
        return;
    m_capturing = true;
    m_error->hide();
    m_camera->capture(m_photoPath);
}

void CameraSheetContent::showError(const QString &text)
{
    m_error->setText(text);
    m_error->show();
}

QRect CameraSheetContent::viewfinderRect() const
{
    return rect().adjusted(0, 0, 0, -kButtonRow - (m_error->isVisible() ? m_error->height() : 0));
}

void CameraSheetContent::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRect area = viewfinderRect();
    painter.fillRect(area, QColor(Qt::black));
    if (m_frame.isNull())
        return;
    // A 1920 by 1080 frame in a 520 by 404 area becomes 520 by 292, with 56 px of black above and
    // below.
    QSize fitted = m_frame.size().scaled(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(), fitted);
    target.moveCenter(area.center());
    painter.drawImage(target, m_frame);
}
