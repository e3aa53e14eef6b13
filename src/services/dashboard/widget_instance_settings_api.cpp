#include "services/dashboard/widget_instance_settings_api.h"

#include "services/http/dio_client.h"

#include <QUrl>
#include <stdexcept>

QString DioWidgetInstanceSettingsApi::pathFor(const QString &widgetInstanceId)
{
    // "." and ".." would be read as steps of the path, even encoded.
    if (widgetInstanceId.isEmpty() || widgetInstanceId == QLatin1String(".") || widgetInstanceId == QLatin1String(".."))
        throw std::invalid_argument("not a usable widget instance id");
    return QStringLiteral("/dashboard/widget-instance/")
        + QString::fromLatin1(QUrl::toPercentEncoding(widgetInstanceId));
}

QCoro::Task<int> DioWidgetInstanceSettingsApi::updateSettings(QString widgetInstanceId, QJsonObject changes)
{
    const QString url = DioClient::url(pathFor(widgetInstanceId));
    QCoro::Task<HttpResponse> patching = m_client.patch(url, RequestBody::json(changes));
    const HttpResponse response = co_await std::move(patching);
    co_return response.statusCode;
}
