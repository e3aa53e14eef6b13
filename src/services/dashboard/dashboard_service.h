#pragma once

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <optional>

class DioClient;

// Which dashboard modules changed: each module id with its change stamp,
// in the server's order, possibly with "*" for everything.
using FreshnessBeacon = QList<QPair<QString, qint64>>;

// The dashboard data layer's freshness poll, and the page's two requests
// beside the module stream: a widget's server-side resync and a digest's
// audio address. Built over the shared client.
class DashboardService
{
public:
    explicit DashboardService(DioClient &client);

    // Nothing on any failure (logged): the next check tries again.
    QCoro::Task<std::optional<FreshnessBeacon>> getFreshness();

    // Asks the server to recompute one widget shape; no body either way.
    // Throws HttpError, or std::invalid_argument for an id that is not one
    // path segment (before any request).
    QCoro::Task<void> resyncWidget(QString shapeId);
    // The address of a digest's spoken summary ("data"."audioUrl"). Throws
    // std::runtime_error "No audioUrl in response" when the reply has none,
    // or one that is not an http(s) address; HttpError and
    // std::invalid_argument as above.
    QCoro::Task<QUrl> digestAudioUrl(QString digestItemId);

private:
    DioClient &m_client;
};
