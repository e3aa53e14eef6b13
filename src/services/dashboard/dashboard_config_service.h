#pragma once

#include "models/dashboard/dashboard_config.h"
#include "utils/status_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QString>
#include <exception>
#include <optional>

class DioClient;
class HttpError;

// The one failure the dashboard configuration calls raise: a sentence ready
// to show, and the reply's status when there was a reply.
class DashboardConfigException : public StatusError
{
public:
    explicit DashboardConfigException(QString message, std::optional<int> statusCode = std::nullopt)
        : StatusError(QStringLiteral("DashboardConfigException"), std::move(message), statusCode)
    { }
};

// The user's dashboard layout on the service: the layout document, the
// catalogue of shapes that can be added, saving the customizations and going
// back to the server's default. Every call goes over the client the service
// is made on.
// A reply other than 200 with the expected body raises "Unexpected response
// (<status>)"; a failure of the client becomes a DashboardConfigException
// (the server's "message" first); anything else, such as a record that does
// not read, reaches the caller unchanged.
class DashboardConfigService
{
public:
    // On the process's client, for callers outside the pages.
    explicit DashboardConfigService(DioClient &client);
    virtual ~DashboardConfigService() = default;

    // GET "/dashboard/config": the document itself, no envelope.
    virtual QCoro::Task<DashboardConfig> getConfig();
    // GET "/dashboard/widget-catalog": its "entries", none when absent.
    virtual QCoro::Task<QList<CatalogEntry>> getWidgetCatalog();
    // PATCH "/dashboard/config" with {"customizations": [...]}; answers the
    // list the server stored.
    virtual QCoro::Task<QList<WidgetCustomization>> patchConfig(QList<WidgetCustomization> customizations);
    // DELETE "/dashboard/config/customizations"; only 200 counts.
    virtual QCoro::Task<void> resetConfig();

    // The server's text "message", else the client's description, else the
    // fallback; writes one debug line.
    static DashboardConfigException toException(const HttpError &error, const QString &fallback);

private:
    DioClient *m_client;
};
