#pragma once

#include "models/connection_stream_settings.h"
#include "models/oauth_connection.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class DioClient;

// The input stream behind a connected account and the connections that need
// attention, on the api host under "/bios/", through the client it is built
// on; replies are bare JSON objects.
//
// The health read never fails. The stream reads give none for a 404 (no
// stream behind that connection) without a line and log then rethrow any
// other failure. The writes catch nothing.
class ConnectionSettingsService
{
public:
    explicit ConnectionSettingsService(DioClient &client);

    // A failure gives the empty list after "[ConnectionSettingsService]
    // fetchHealthIssues error: ...".
    QCoro::Task<QList<ConnectionHealthIssue>> fetchHealthIssues();
    QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByConnectionId(QString connectionId);
    // "product" is sent only when given and not empty.
    QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByProduct(
        std::optional<QString> product, QString provider);

    // Every key is sent, so each value is required: a left-out one would
    // clear the server's setting. Gives the stream's new settings.
    QCoro::Task<ConnectionStreamSettings> patch(QString streamId, QString webhookMode, qint64 aggregationWindowMinutes,
        qint64 cadenceMinutes, QString status, QStringList watchedSurfaces);
    QCoro::Task<AttachedWidget> attachWidget(QString streamId, QString subjectName);

    // A 404 reply. Errors without a status (a transport failure) fall back
    // to their text, which must mention 404 on its own, not inside an id.
    static bool isNotFound(const std::exception &error);

private:
    DioClient &m_client;
};
