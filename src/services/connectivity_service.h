#pragma once

#include <QObject>
#include <QStringList>
#include <memory>

// The platform's view of the network: the current connection kinds
// ("wifi", "ethernet", "mobile", "bluetooth", "other", "none", or "unknown"
// when the machine offers no way to tell) and their changes.
class ConnectivityMonitor : public QObject
{
    Q_OBJECT

public:
    virtual QStringList connectionKinds() const = 0;

Q_SIGNALS:
    void connectionKindsChanged(const QStringList &kinds);
};

// Watches the connection and logs its state; nothing else reads the flag.
class ConnectivityService : public QObject
{
    Q_OBJECT

public:
    static ConnectivityService &instance();

    void init();
    bool isDisconnected() const { return m_disconnected; }

    // Disconnected when the list is empty or every entry is "none".
    static bool isDisconnected(const QStringList &kinds);

    void setMonitorForTesting(std::unique_ptr<ConnectivityMonitor> monitor);
    void resetForTesting();

private:
    ConnectivityService() = default;
    ConnectivityMonitor &monitor();

    std::unique_ptr<ConnectivityMonitor> m_connectivity;
    bool m_disconnected = false;
    bool m_subscribed = false;
};
