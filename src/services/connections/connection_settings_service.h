#pragma once

#include "models/connection_stream_settings.h"
#include "models/oauth_connection.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

// The input stream behind a connected account and the connections that need
// attention, on the api host under "/bios/". Static calls over the shared
// client; replies are bare JSON objects.
//
// The health read never fails. The stream reads give none for a 404 (no
// stream behind that connection) without a line and log then rethrow any
// other failure. The writes catch nothing.
class ConnectionSettingsService
{
public:
    ConnectionSettingsService() = delete;

    // A failure gives the empty list after "[ConnectionSettingsService]
    // fetchHealthIssues error: ...".
    static QCoro::Task<QList<ConnectionHealthIssue>> fetchHealthIssues();
    static QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByConnectionId(QString connectionId);
    // "product" is sent only when given and not empty.
    static QCoro::Task<std::optional<ConnectionStreamSettings>> fetchByProduct(
        std::optional<QString> product, QString provider);

    // Every key is sent, so each value is required: a left-out one would
    // clear the server's setting. Gives the stream's new settings.
    static QCoro::Task<ConnectionStreamSettings> patch(QString streamId, QString webhookMode,
        qint64 aggregationWindowMinutes, qint64 cadenceMinutes, QString status, QStringList watchedSurfaces);
    static QCoro::Task<AttachedWidget> attachWidget(QString streamId, QString subjectName);

    // A 404 reply. Errors without a status (a transport failure) fall back
    // to their text, which must mention 404 on its own, not inside an id.
    static bool isNotFound(const std::exception &error);
};
