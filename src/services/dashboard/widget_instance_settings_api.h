#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

class DioClient;

// Sends a widget instance's changed settings. Returns the reply's status
// (any 2xx); a failure throws HttpError, an id that is not one path segment
// std::invalid_argument before any request.
class WidgetInstanceSettingsApi
{
public:
    virtual ~WidgetInstanceSettingsApi() = default;
    virtual QCoro::Task<int> updateSettings(QString widgetInstanceId, QJsonObject changes) = 0;
};

// Over the client it is handed, which outlives it.
class DioWidgetInstanceSettingsApi : public WidgetInstanceSettingsApi
{
public:
    explicit DioWidgetInstanceSettingsApi(DioClient &client)
        : m_client(client)
    { }

    QCoro::Task<int> updateSettings(QString widgetInstanceId, QJsonObject changes) override;

    // "/dashboard/widget-instance/" + the id as one encoded segment.
    static QString pathFor(const QString &widgetInstanceId);

private:
    DioClient &m_client;
};
