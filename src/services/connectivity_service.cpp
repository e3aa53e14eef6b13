/*
 * Keeps one process-wide flag that tells whether the machine is offline. A monitor reports the
 * kinds of connection as words, and the service reduces them to the flag, first in init and then
 * on each change signal. The monitor is made on first use, so a test has to put its own in before
 * init runs.
 */
#include "services/connectivity_service.h"

#include "utils/format_utils.h"
#include "utils/process_wide.h"

#include <QDebug>
#include <QNetworkInformation>

namespace {
// QNetworkInformation when a backend loads; without one (a headless machine)
// the kind is "unknown", which counts as connected so nothing is held back.
class PlatformConnectivityMonitor : public ConnectivityMonitor
{
public:
    PlatformConnectivityMonitor()
    {
        // The backend has to be loaded first: until then instance() gives null. If loading fails,
        // m_info stays null and no signal is connected.
        if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance()) {
            m_info = QNetworkInformation::instance();
            // Reachability and medium can change separately, so both are watched, and each signal
            // reports the whole state afresh.
            connect(m_info, &QNetworkInformation::reachabilityChanged, this,
                [this] { Q_EMIT connectionKindsChanged(connectionKinds()); });
            connect(m_info, &QNetworkInformation::transportMediumChanged, this,
                [this] { Q_EMIT connectionKindsChanged(connectionKinds()); });
        }
    }

    QStringList connectionKinds() const override
    {
        if (!m_info || m_info->reachability() == QNetworkInformation::Reachability::Unknown)
            return { QStringLiteral("unknown") };
        // Only a plain Disconnected counts as none; a network that reaches just the local site
        // goes on to its medium and counts as connected.
        if (m_info->reachability() == QNetworkInformation::Reachability::Disconnected)
            return { QStringLiteral("none") };
        switch (m_info->transportMedium()) {
        case QNetworkInformation::TransportMedium::WiFi:
            return { QStringLiteral("wifi") };
        case QNetworkInformation::TransportMedium::Ethernet:
            return { QStringLiteral("ethernet") };
        case QNetworkInformation::TransportMedium::Cellular:
            return { QStringLiteral("mobile") };
        case QNetworkInformation::TransportMedium::Bluetooth:
            return { QStringLiteral("bluetooth") };
        case QNetworkInformation::TransportMedium::Unknown:
            // An unknown medium on a reachable network becomes "other", which still counts as
            // connected.
            break;
        }
        return { QStringLiteral("other") };
    }

private:
    // Borrowed from Qt, so it is not deleted here.
    QNetworkInformation *m_info = nullptr;
};

} // namespace

ConnectivityService &ConnectivityService::instance()
{
    static ConnectivityService service;
    // A static, so the reset is registered once, on the first call.
    static const ProcessWide::Registrar reset("ConnectivityService", [] { service.resetForTesting(); });
    return service;
}

bool ConnectivityService::isDisconnected(const QStringList &kinds)
{
    // One kind other than "none" is enough to be connected: ["none", "wifi"] gives false, while
    // ["none"] and an empty list give true.
    for (const QString &kind : kinds) {
        if (kind != QLatin1String("none"))
            return false;
    }
    return true;
}

ConnectivityMonitor &ConnectivityService::monitor()
{
    if (!m_connectivity)
        m_connectivity = std::make_unique<PlatformConnectivityMonitor>();
    return *m_connectivity;
}

void ConnectivityService::init()
{
    ConnectivityMonitor &source = monitor();
    // Read directly because the signal tells only of later changes.
    m_disconnected = isDisconnected(source.connectionKinds());
    qDebug().noquote() << "[ConnectivityService] Initial state: "
            + (m_disconnected ? QStringLiteral("disconnected") : QStringLiteral("connected"));
    // Calling init again refreshes the flag but does not connect a second time, which would run
    // the handler twice per change.
    if (!m_subscribed) {
        m_subscribed = true;
        connect(&source, &ConnectivityMonitor::connectionKindsChanged, this, [this](const QStringList &kinds) {
            m_disconnected = isDisconnected(kinds);
            qDebug().noquote() << "[ConnectivityService] Connectivity changed: [" + kinds.join(QStringLiteral(", "))
                    + "] (disconnected: " + trueOrFalse(m_disconnected) + ")";
        });
    }
    qDebug().noquote() << "[ConnectivityService] Started monitoring connectivity";
}

void ConnectivityService::setMonitorForTesting(std::unique_ptr<ConnectivityMonitor> monitor)
{
    m_connectivity = std::move(monitor);
    // The old monitor took its connection with it when it was destroyed, so the next init must
    // subscribe to the new one. Until then the flag keeps its last value.
    m_subscribed = false;
}

void ConnectivityService::resetForTesting()
{
    m_connectivity.reset();
    m_subscribed = false;
    // Back to connected, the state assumed until init has run.
    m_disconnected = false;
}
