#include "services/dashboard/dashboard_service.h"

#include "services/http/dio_client.h"
#include "services/http/http_types.h"

#include <QDebug>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

void freshnessConsole(const QString &line)
{
    qDebug().noquote() << line;
}

// A number is truncated; anything else is read as its text form, which
// must be a decimal integer. Numbers out of range are skipped.
std::optional<qint64> freshnessStampOf(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = std::trunc(value.toDouble());
        if (!std::isfinite(number) || std::abs(number) >= 9.2e18)
            return std::nullopt;
        return qint64(number);
    }
    // Only text can hold a decimal integer; null, booleans, lists and
    // objects never do.
    if (!value.isString())
        return std::nullopt;
    bool ok = false;
    const qint64 stamp = value.toString().toLongLong(&ok, 10);
    return ok ? std::optional<qint64>(stamp) : std::nullopt;
}

// A server-given id as one path segment; "", "." and ".." would name
// another route and are refused before any request.
QString dashboardSegment(const QString &id)
{
    if (id.isEmpty() || id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("not a usable id for a dashboard path");
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

} // namespace

DashboardService::DashboardService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<std::optional<FreshnessBeacon>> DashboardService::getFreshness()
{
    RequestOptions options;
    options.headers.append(qMakePair(QByteArray("Accept"), QByteArray("application/json")));
    try {
        QCoro::Task<HttpResponse> request
            = m_client.get(DioClient::url(QStringLiteral("/dashboard/freshness")), {}, std::move(options));
        const HttpResponse response = co_await request;
        const QJsonDocument doc = QJsonDocument::fromJson(response.body);
        const QJsonValue data = doc.object().value(QStringLiteral("data"));
        const QJsonValue changedAt = data.toObject().value(QStringLiteral("changedAt"));
        if (response.statusCode != 200 || !doc.isObject() || !data.isObject() || !changedAt.isObject()) {
            freshnessConsole(QStringLiteral("[DashboardService] ⚠️ Freshness: unexpected response shape"));
            co_return std::nullopt;
        }
        // The object hands its keys sorted; the caller compares stamps by key.
        const QJsonObject stamps = changedAt.toObject();
        FreshnessBeacon beacon;
        for (auto it = stamps.begin(); it != stamps.end(); ++it)
            if (const std::optional<qint64> stamp = freshnessStampOf(it.value()))
                beacon.append({ it.key(), *stamp });
        co_return beacon;
    } catch (const HttpError &error) {
        const QString description = error.message().isEmpty() ? QStringLiteral("null") : error.message();
        freshnessConsole(QStringLiteral("[DashboardService] ❌ Freshness network error: ") + description);
    } catch (const std::exception &error) {
        freshnessConsole(
            QStringLiteral("[DashboardService] ❌ Freshness unexpected error: ") + QString::fromUtf8(error.what()));
    }
    co_return std::nullopt;
}

QCoro::Task<void> DashboardService::resyncWidget(QString shapeId)
{
    const QString path = QStringLiteral("/dashboard/widgets/") + dashboardSegment(shapeId) + QStringLiteral("/resync");
    QCoro::Task<HttpResponse> request = m_client.post(DioClient::url(path));
    co_await request;
}

QCoro::Task<QUrl> DashboardService::digestAudioUrl(QString digestItemId)
{
    const QString path = QStringLiteral("/digest/") + dashboardSegment(digestItemId) + QStringLiteral("/audio");
    QCoro::Task<HttpResponse> request = m_client.post(DioClient::url(path));
    const HttpResponse response = co_await request;
    const QJsonValue address = QJsonDocument::fromJson(response.body)
                                   .object()
                                   .value(QStringLiteral("data"))
                                   .toObject()
                                   .value(QStringLiteral("audioUrl"));
    const QUrl url(address.toString(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // The address goes to the media player, which would open a local file
    // or any other scheme as readily as a web address.
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        throw std::runtime_error("No audioUrl in response");
    co_return url;
}
