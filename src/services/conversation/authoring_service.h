#pragma once

#include "services/conversation/setup_session_service.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QString>

// The front the goals page, the restrategize dialog and the strategy
// proposal card use: opens a strategy session and gives the id of its
// conversation, to which the caller navigates.
class AuthoringService
{
public:
    // The sessions service must outlive this front.
    explicit AuthoringService(const SetupSessionService &sessions);

    // originHint is a hint's exact wire word ("new", "restrategize", ...);
    // any other text fails before a request is sent. Throws
    // SetupSessionException.
    QCoro::Task<QString> openSession(QJsonObject context, QString originHint) const;

private:
    const SetupSessionService *m_sessions;
};
