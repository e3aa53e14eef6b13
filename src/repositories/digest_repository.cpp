/*
 * Fetches digests over HTTP and turns the JSON replies into model objects. The requests share one
 * path: build a URL, await the client, check the shape of the reply, parse it. A wrong shape is
 * thrown as JsonShapeError inside the same try block as the request, so one handler covers
 * transport and shape failures alike. Where the success flag is read, a reply without it is a
 * plain empty result and leaves no log line.
 */
#include "repositories/digest_repository.h"

#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QUrl>
#include <QUrlQuery>
#include <chrono>
#include <stdexcept>

namespace {

// Call this from inside a catch block only: the text comes from std::current_exception(), which is
// null once the handler has ended.
void digestFailed(const QString &what)
{
    qDebug().noquote()
        << QStringLiteral("[DigestRepository] %1: %2").arg(what, exceptionText(std::current_exception()));
}

// Percent-encoding turns "a/b" into "/digest/a%2Fb" but leaves dots as they are, so "." and ".."
// have to be refused by hand.
QString digestPath(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("not a usable digest id");
    return QStringLiteral("/digest/") + QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The digest routes say success with a boolean.
bool digestSucceeded(const QJsonObject &body)
{
    // The comparison is by type as well as value: a missing key, 1 or the string "true" all count
    // as no success.
    return body.value(QStringLiteral("success")) == QJsonValue(true);
}

} // namespace

DigestRepository::DigestRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<std::optional<Digest>> DigestRepository::getLatestDigest()
{
    try {
        const QString url = DioClient::url(QStringLiteral("/digest/latest"));
        const HttpResponse response = co_await m_client.get(url);
        const QJsonObject body = response.jsonObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (!digestSucceeded(body) || data.isUndefined() || data.isNull())
            co_return std::nullopt;
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
        co_return Digest::fromJson(data.toObject());
    } catch (...) {
        digestFailed(QStringLiteral("Error fetching latest digest"));
    }
    co_return std::nullopt;
}

QCoro::Task<DigestListResponse> DigestRepository::listDigests(int page)
{
    try {
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("page"), QString::number(page));
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("20"));
        const QString url = DioClient::url(QStringLiteral("/digest/history"));
        const HttpResponse response = co_await m_client.get(url, query);
        // A blank body passes on to the parser, while a list or a bare word is thrown here instead
        // of being read as a page without digests.
        if (!response.body.trimmed().isEmpty() && !response.json().isObject())
            throw JsonShapeError(QStringLiteral("the reply is not an object"));
        co_return DigestListResponse::fromJson(response.jsonObject());
    } catch (...) {
        digestFailed(QStringLiteral("Error fetching digests"));
        throw;
    }
}

QCoro::Task<DigestListResponse> DigestRepository::getDigests(int page)
{
    try {
        QCoro::Task<DigestListResponse> reading = listDigests(page);
        co_return co_await std::move(reading);
    } catch (...) {
        // listDigests wrote the line.
    }
    DigestListResponse empty;
    // The asked page is echoed back: a failed read of page 3 gives { 3, 0 }.
    empty.pagination = DigestPagination { page, 0 };
    co_return empty;
}

QCoro::Task<std::optional<Digest>> DigestRepository::getDigest(QString id)
{
    try {
        // digestPath throws for an unusable id, so it is called inside the try: the id is logged
        // and no request goes out.
        const QString url = DioClient::url(digestPath(id));
        const HttpResponse response = co_await m_client.get(url);
        if (response.body.trimmed().isEmpty())
            co_return std::nullopt;
        const QJsonValue reply = response.json();
        if (!reply.isObject())
            throw JsonShapeError(QStringLiteral("the reply is not an object"));
        const QJsonValue data = reply.toObject().value(QStringLiteral("data"));
        // Without "data" the reply itself is taken as the digest. The success flag is not
        // consulted in this call.
        if (data.isUndefined() || data.isNull())
            co_return Digest::fromJson(reply.toObject());
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
        co_return Digest::fromJson(data.toObject());
    } catch (...) {
        digestFailed(QStringLiteral("Error fetching digest ") + id);
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> DigestRepository::generateAudio(QString id)
{
    try {
        RequestOptions options;
        options.receiveTimeout = std::chrono::seconds(30);
        const QString url = DioClient::url(digestPath(id) + QStringLiteral("/audio"));
        const HttpResponse response = co_await m_client.post(url, {}, options);
        const QJsonObject body = response.jsonObject();
        // A refusal ends here quietly; a success whose "data" is no object goes on to throw and is
        // logged.
        if (!digestSucceeded(body))
            co_return std::nullopt;
        const QJsonValue data = body.value(QStringLiteral("data"));
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
        co_return data.toObject();
    } catch (...) {
        digestFailed(QStringLiteral("Error generating audio for ") + id);
    }
    co_return std::nullopt;
}
