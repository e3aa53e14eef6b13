#pragma once

#include "services/dashboard/dashboard_sse_framer.h"

#include <QByteArrayView>
#include <QCoroTask>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

class DioClient;

// Reading the body failed after the reply had opened: malformed UTF-8, a
// connection cut or timed out mid-body. A refused request throws HttpError.
class DashboardStreamError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The dashboard's two event-stream reads on the main API host: every module
// the server chooses to send, and one module again, with the headers and
// network of the client it is built on. Holds nothing else between calls;
// the widget orchestrator decides when each runs.
class DashboardSseClient
{
public:
    explicit DashboardSseClient(DioClient &http)
        : m_http(&http)
    { }

    // Told each parsed update; answering false stops listening, which ends
    // the read and closes the reply.
    using UpdateSink = std::function<QCoro::Task<bool>(DashboardModuleUpdate update)>;

    enum class StreamEnd {
        Completed, // the server said "complete"
        Closed, // the reply ended without "complete"
        Abandoned, // the sink stopped listening
    };

    // Ends normally on "complete", on the end of the reply or when the sink
    // stops; throws HttpError when the request fails, DashboardStreamError
    // when reading fails.
    QCoro::Task<StreamEnd> streamAllModules(bool full, std::optional<QString> subjectId, UpdateSink sink);
    // The first update the server sends for the module; nothing on any
    // failure, which is only logged.
    QCoro::Task<std::optional<DashboardModuleUpdate>> refreshModule(QString module, std::optional<QString> subjectId);

    // The relative paths with their queries. Ids are percent-encoded, which
    // leaves the server's ids (letters, digits, "-", "_") as they are.
    static QString streamPath(bool full, const std::optional<QString> &subjectId);
    static QString refreshPath(const QString &module, const std::optional<QString> &subjectId);

private:
    DioClient *m_http;
};
