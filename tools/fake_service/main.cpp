// The local stand-in of the assistant service for the demo: the four hosts on
// their fixed loopback ports, answering the demo routes until stopped.
#include "demo_routes.h"
#include "fake_service.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    fake::FakeService service;
    fake::installDemoRoutes(service);
    if (!service.startOnLocalPorts()) {
        QTextStream(stderr) << "fake_service: could not listen on ports 9999, 9998, 9997 and 9996\n";
        return 1;
    }
    QTextStream(stdout) << "fake_service: listening on localhost ports 9999 (api), 9998 (auth), 9997 (sm), 9996 (ai)\n";
    return app.exec();
}
