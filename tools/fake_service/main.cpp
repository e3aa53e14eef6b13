// The local stand-in of the assistant service for the demo: the four hosts on
// their fixed loopback ports, answering the demo routes until stopped. With
// --ephemeral it listens on free ports instead and prints their base URLs,
// so a bench can run beside another copy on the fixed ports.
// `--log-requests` prints one line per request (method, path and query, no
// headers or bodies) so a script driving the client can tell what it asked for.
#include "demo_routes.h"
#include "fake_service.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    fake::FakeService service;
    fake::installDemoRoutes(service);
    if (app.arguments().contains(QStringLiteral("--log-requests"))) {
        QObject::connect(&service, &fake::FakeService::requestReceived, &app, [](const fake::Request &request) {
            const QString query = request.query.toString(QUrl::FullyEncoded);
            QTextStream(stdout) << "request " << request.method << ' ' << request.path
                                << (query.isEmpty() ? QString() : u'?' + query) << Qt::endl;
        });
    }
    if (app.arguments().contains(QStringLiteral("--ephemeral"))) {
        if (!service.startEphemeral()) {
            QTextStream(stderr) << "fake_service: could not listen on free ports\n";
            return 1;
        }
        QTextStream(stdout) << "fake_service: listening api=" << service.baseUrl(fake::Host::Api)
                            << " auth=" << service.baseUrl(fake::Host::Auth)
                            << " sm=" << service.baseUrl(fake::Host::Sm) << " ai=" << service.baseUrl(fake::Host::Ai)
                            << "\n";
        return app.exec();
    }
    if (!service.startOnLocalPorts()) {
        QTextStream(stderr) << "fake_service: could not listen on ports 9999, 9998, 9997 and 9996\n";
        return 1;
    }
    QTextStream(stdout) << "fake_service: listening on localhost ports 9999 (api), 9998 (auth), 9997 (sm), 9996 (ai)\n";
    return app.exec();
}
