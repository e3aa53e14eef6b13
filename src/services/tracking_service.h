#pragma once

#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class DioClient;

// The sources the user asked the assistant to track, one list per tracker
// type ("news", "twitter", "youtube", "facebook", "instagram", "reddit").
// Items are the service's raw objects; the list pages read their fields.
// No state but the client: a page makes its own on its context's client.
class TrackingService
{
public:
    explicit TrackingService(DioClient &client);

    // Throws std::invalid_argument "Unknown tracker type: <type>" before any
    // request for a type outside the list.
    static QString endpointFor(const QString &type);

    // Reads the paginated reply and the two older shapes (an object holding
    // the list, a bare list); no body gives the empty page.
    QCoro::Task<PaginatedResponse<QJsonObject>> getTrackedItems(PaginationParams params, QString type);
    QCoro::Task<void> deleteTrackedItem(QString id, QString type);

    // The page a reply body stands for; throws JsonShapeError on a paginated
    // reply that breaks its shape.
    static PaginatedResponse<QJsonObject> pageFromBody(
        const QJsonValue &body, const PaginationParams &params, const QString &type);

private:
    DioClient &m_client;
};

// The tracking-health sheet's two actions on an input stream. Nothing is
// caught; ids go into the path as one encoded segment. The calls go over
// the client the api is made on, which each call holds on its own.
class TrackingHealthApi
{
public:
    explicit TrackingHealthApi(DioClient &client);

    // PATCH {"status": "PAUSED"}.
    QCoro::Task<void> pause(QString inputStreamId) const;
    // POST ".../report-broken" with no body.
    QCoro::Task<void> reportBroken(QString inputStreamId) const;

private:
    DioClient *m_client;
};
