#pragma once

#include "utils/status_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QJsonObject>
#include <QString>
#include <exception>
#include <optional>

class DioClient;

// What the assistant helps the user author in a setup session.
enum class SetupKind { strategy, goal, mandate, routine, subject, playbook };
QString toWire(SetupKind kind);

// Why the session was opened: a first strategy, one replacing another, an
// edit, or a request typed on the dashboard.
enum class SetupOriginHint { newSession, restrategize, edit, dashboardTyped };
QString toWire(SetupOriginHint hint);

// The conversation a setup session runs in.
struct SetupSessionHandle
{
    QString conversationId; // empty when the reply had none
    std::optional<QString> draftEntityId;

    static SetupSessionHandle fromJson(const QJsonObject &json);
};

// Opening a setup session failed; the callers show their own sentence.
class SetupSessionException : public StatusError
{
public:
    explicit SetupSessionException(QString message, std::optional<int> statusCode = std::nullopt)
        : StatusError(QStringLiteral("SetupSessionException"), std::move(message), statusCode)
    { }
};

// Opens a server-side conversation in which the assistant helps author an
// entity; the client then opens it as an ordinary conversation. The session
// is opened over the client the service is made on.
class SetupSessionService
{
public:
    explicit SetupSessionService(DioClient &client);
    virtual ~SetupSessionService() = default;

    // context is sent only when not empty. Throws SetupSessionException.
    virtual QCoro::Task<SetupSessionHandle> openSession(
        QJsonObject context, SetupKind kind, SetupOriginHint originHint) const;

private:
    DioClient *m_client;
};
