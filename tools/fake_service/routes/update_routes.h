#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace fake {
class FakeService;

// The demo installer: a shell script that installs nothing.
QByteArray demoInstallerBytes();
// A manifest offering `version` with the installer at `installerUrl`, its
// digest and size taken from `installer`.
QJsonObject updateManifest(const QString &version, const QString &installerUrl, const QByteArray &installer);

// The download host's "/dunmir/latest.json" and "/dunmir/downloads/:file" on
// the API port, offering a version above the demo build's.
void installUpdateRoutes(FakeService &service);
} // namespace fake
