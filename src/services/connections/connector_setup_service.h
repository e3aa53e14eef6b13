#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <exception>
#include <optional>

class DioClient;

// The calls of the connector set-up wizards and the watch settings: the
// credential checks and store-console set-ups on the authentication host,
// a key saved as a user connection, and a connection's "sync now" on the
// main host. The credentials travel only in the one request body; the
// shared client's request log shows each of them as present.
//
// A reply with an error status throws the client's HttpError; the caller
// reads its status code and body through the helpers below. It holds only
// the client it is made on; a page makes one on its context's client.
class ConnectorSetupService
{
public:
    explicit ConnectorSetupService(DioClient &client);

    // POST path (beginning "/oauth/") on the authentication host with a
    // JSON body; answers the reply as an object (another kind of body gives
    // the empty object).
    QCoro::Task<QJsonObject> postCheck(QString path, QJsonObject body) const;

    // POST "/user-connections": {provider, purpose, authType "API_KEY",
    // credentials {apiKey}} plus "config" when given.
    QCoro::Task<QJsonObject> saveApiKey(
        QString provider, QString purpose, QString apiKey, std::optional<QJsonObject> config = std::nullopt) const;

    // POST "/connections/<id>/sync-now" with no body; an id that cannot be
    // one path segment throws before anything is sent.
    QCoro::Task<void> syncNow(QString connectionId) const;

    // The code a refusal carries: for an error status whose body is an
    // object, its "message" as text, else its "error" when "message" is
    // absent or null; none for any other failure.
    static std::optional<QString> refusalCode(const std::exception &error);
    // The reply's status code, when the failure had one.
    static std::optional<int> statusOf(const std::exception &error);
    // The failure's words for the user: the server's "message" (or
    // "error") when it sent one, else the client's description, without a
    // leading "Exception: ".
    static QString describe(const std::exception &error);
    // text without its first "Exception: ".
    static QString withoutExceptionPrefix(QString text);

private:
    DioClient &m_client;
};
