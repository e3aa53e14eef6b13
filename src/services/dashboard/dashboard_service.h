#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

class DioClient;

// Which dashboard modules changed: each module id with its change stamp,
// in the server's order, possibly with "*" for everything.
using FreshnessBeacon = QList<QPair<QString, qint64>>;

// The dashboard data layer's freshness poll. Built beside the module stream
// over the shared client.
class DashboardService
{
public:
    explicit DashboardService(DioClient &client);

    // Nothing on any failure (logged): the next check tries again.
    QCoro::Task<std::optional<FreshnessBeacon>> getFreshness();

private:
    DioClient &m_client;
};
