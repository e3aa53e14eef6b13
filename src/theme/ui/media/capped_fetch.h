#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

// One way to download something from outside the service (a picture, a
// preview, an attachment): a bare GET over http or https, with no bearer,
// no cookies sent or kept and no stored credentials reused; redirects only
// on the same origin and only a few; a transfer time-out; a body past the
// byte cap is aborted, not read to its end; and, for pictures, a reply that
// says it is not an image is aborted as soon as its headers arrive.
namespace cappedfetch {

struct Limits
{
    qint64 maxBytes = 10 * 1024 * 1024;
    int timeoutMs = 15000;
    int maxRedirects = 3;
    bool imagesOnly = false;
};

struct Result
{
    QByteArray bytes;
    // Empty when the download succeeded; else why it did not, for the log.
    QString failure;
    bool ok() const { return failure.isEmpty(); }
};

// http or https with a host: nothing else is fetched.
bool isFetchable(const QUrl &url);

// Starts the download with the caps in place; the caller owns the reply and
// reads failureOf() once it has finished. The address must be fetchable.
QNetworkReply *start(QNetworkAccessManager &network, const QUrl &url, const Limits &limits);
// Why a finished reply of start() failed, empty when it succeeded.
QString failureOf(QNetworkReply *reply);

// The whole download: the bytes, or why there are none. Never throws.
QCoro::Task<Result> get(QNetworkAccessManager *network, QUrl url, Limits limits);

} // namespace cappedfetch
