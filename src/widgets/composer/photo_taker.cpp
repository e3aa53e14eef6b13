/*
 * Opens the camera in a sheet and gives back the path of the photo, or nothing if the sheet ends
 * without one. A missing plugin or camera throws inside the coroutine, before a sheet opens, so
 * the caller meets it on co_await. Callers reach a taker through current(), which prefers the
 * installed one.
 */
#include "widgets/composer/photo_taker.h"

#include "platform/core/audio/audio_device_plugin.h"
#include "platform/core/audio/audio_plugin_loader.h"
#include "theme/ui/elegant_sheets.h"
#include "utils/process_wide.h"
#include "widgets/composer/camera_sheet.h"

#include <QDir>
#include <QUuid>
#include <QVariant>
#include <stdexcept>

namespace {

class CameraSheetPhotoTaker : public PhotoTaker
{
public:
    QCoro::Task<std::optional<QString>> take(QWidget *parent) override
    {
        // The camera lives in the media plugin, loaded only now.
        QString error;
        AudioDevicePlugin *plugin = AudioPluginLoader::plugin(&error);
        if (!plugin)
            throw std::runtime_error(error.isEmpty() ? "The camera could not be opened" : error.toStdString());
        // Shared with the sheet's content; this copy keeps the device alive for the stop() after
        // the sheet is done.
        std::shared_ptr<CameraDevice> camera(plugin->createCamera());
        if (!camera || !camera->hasCamera())
            throw std::runtime_error("No camera found");
        // A new UUID for each photo keeps a later one from overwriting an earlier one.
        const QString path = QDir::temp().filePath(
            QStringLiteral("photo-%1.jpg").arg(QUuid::createUuid().toString(QUuid::WithoutBraces)));
        ElegantSheetOptions options;
        options.title = QStringLiteral("Take photo");
        QCoro::Task<std::optional<QVariant>> sheet
            = showElegantSheet(parent, new CameraSheetContent(camera, path), std::move(options));
        const std::optional<QVariant> taken = co_await sheet;
        camera->stop();
        if (!taken || !taken->isValid())
            co_return std::nullopt;
        co_return taken->toString();
    }
};

CameraSheetPhotoTaker g_camera;
PhotoTaker *g_current = nullptr;
const ProcessWide::Registrar kTakerReset("PhotoTaker.current", [] { g_current = nullptr; });

} // namespace

PhotoTaker &PhotoTaker::current()
{
    return g_current ? *g_current : g_camera;
}

void PhotoTaker::install(PhotoTaker *taker)
{
    // The pointer is not owned: the installer keeps the taker alive until it is replaced.
    g_current = taker;
}
