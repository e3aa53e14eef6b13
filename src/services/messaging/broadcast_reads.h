#pragma once

#include "utils/user_facing_error.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The broadcast pages' reads on the client they are given: the activity list, the
// requests that wait for the user, and one broadcast with its posts. The
// service keeps these as plain objects, and so do the pages.
namespace broadcasts {

inline constexpr int kPageSize = 20;

// A failed read in the page's own words (every failure of a broadcast read
// reads the same to the user; the shared client has already told the rest).
class LoadFailed : public UserFacingError
{
public:
    explicit LoadFailed(const QString &message)
        : UserFacingError(QStringLiteral("BroadcastLoadFailed"), message)
    { }
};

// A reply counts when its body is an object whose "status" is "success" or
// whose "success" is true.
bool accepted(const QJsonValue &body);

struct Page
{
    QList<QJsonObject> items;
    int totalPages = 1;
};

// "data.items" (anything else: no items). Throws LoadFailed with the
// activity page's text for a reply that is not accepted.
Page readActivity(const QJsonValue &body);
// "data" as a bare list (one whole page), else "data.items".
Page readRequests(const QJsonValue &body);
// The broadcast under "data", none when it is absent or null.
std::optional<QJsonObject> readSaga(const QJsonValue &body);

// The status word is left out for "ALL".
QCoro::Task<Page> fetchActivity(DioClient *http, int page, QString status);
QCoro::Task<Page> fetchRequests(DioClient *http, int page);
// An id that cannot be one path segment fails before any request.
QCoro::Task<std::optional<QJsonObject>> fetchSaga(DioClient *http, QString sagaId);

QString activityFailure();
QString requestsFailure();
QString sagaFailure();

} // namespace broadcasts
