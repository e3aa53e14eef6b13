#pragma once

#include <QJsonObject>
#include <QJsonValue>

struct HttpResponse;

// The reply rules the brand kit and skill routes share.
namespace personalization_reply {

// A reply body that says success: "success" true, "status" "success", or a
// present, non-null "data".
bool isSuccess(const QJsonObject &body);
// "data" when it is not null, else the body itself.
QJsonValue payload(const QJsonObject &body);
// The body as an object; an empty body is an empty object, any other kind
// throws JsonShapeError.
QJsonObject objectOrEmpty(const HttpResponse &response);
// Likewise, but an empty body throws too.
QJsonObject object(const HttpResponse &response);
// One path segment of a server-given id or key; "", "." and ".." throw.
QString segment(const QString &id);

} // namespace personalization_reply
