#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>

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

// Hands each object of a success reply's list ("data", else the body) to
// `read`; an item that is no object, or that `read` refuses with a
// JsonShapeError, is left out with a line under `owner`. A reply that is not
// a success or holds no list hands nothing; a body that is no object throws.
void readListItems(
    const HttpResponse &response, const QString &owner, const std::function<void(const QJsonObject &)> &read);

// The records of such a list, one malformed item left out and the others kept.
template<typename T> QList<T> recordList(const HttpResponse &response, const QString &owner)
{
    QList<T> records;
    readListItems(response, owner, [&records](const QJsonObject &item) { records.append(T::fromJson(item)); });
    return records;
}

} // namespace personalization_reply
