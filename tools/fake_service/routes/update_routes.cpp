/*
 * Serves an update manifest and the installer it points to, both on the API host. The two handlers
 * call the same byte source, so the digest and size in the manifest describe exactly what the
 * download route sends. No state is kept between requests.
 */
#include "routes/update_routes.h"

#include "fake_service.h"

#include <QCryptographicHash>

namespace fake {

QByteArray demoInstallerBytes()
{
    return QByteArrayLiteral("#!/bin/sh\n"
                             "# Demo installer of the local stand-in service: it changes nothing.\n"
                             "echo \"Dunmir Tavo demo installer: nothing to install ($*)\"\n");
}

QJsonObject updateManifest(const QString &version, const QString &installerUrl, const QByteArray &installer)
{
    // The digest is lower-case hex and covers the bytes passed in, so a caller must serve those
    // same bytes at `installerUrl` for a checksum test to pass.
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(installer, QCryptographicHash::Sha256).toHex());
    return QJsonObject {
        { QStringLiteral("version"), version },
        { QStringLiteral("minSupported"), QStringLiteral("0.0.1") },
        { QStringLiteral("notes"), QStringLiteral("Faster start-up, a calmer inbox and fixes for the calendar sync.") },
        { QStringLiteral("platforms"),
            QJsonObject { { QStringLiteral("windows-x64"),
                QJsonObject { { QStringLiteral("version"), version }, { QStringLiteral("url"), installerUrl },
                    { QStringLiteral("sha256"), digest }, { QStringLiteral("size"), installer.size() } } } } },
    };
}

void installUpdateRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/dunmir/latest.json"), [&service](const Request &request) {
        // The installer is named on the same origin the client asked, as the
        // client only downloads from its own download host.
        const QByteArray host = request.header("host");
        // A Host header already carries the port when it is not the default one, so nothing is
        // appended. Without the header the service's own base URL is used.
        const QString origin
            = host.isEmpty() ? service.baseUrl(Host::Api) : QStringLiteral("http://") + QString::fromLatin1(host);
        const QString url = origin + QStringLiteral("/dunmir/downloads/dunmir-tavo-setup-9.0.0.exe");
        return Response::json(updateManifest(QStringLiteral("9.0.0"), url, demoInstallerBytes()));
    });
    // The file name is not read, so whatever name is asked for gets the same script.
    service.route(Host::Api, "GET", QStringLiteral("/dunmir/downloads/:file"),
        [](const Request &) { return Response::text(demoInstallerBytes(), 200, "application/octet-stream"); });
}

} // namespace fake
