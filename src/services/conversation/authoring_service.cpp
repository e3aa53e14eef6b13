#include "services/conversation/authoring_service.h"

namespace {
SetupOriginHint parseOriginHint(const QString &text)
{
    for (const SetupOriginHint hint : { SetupOriginHint::newSession, SetupOriginHint::restrategize,
             SetupOriginHint::edit, SetupOriginHint::dashboardTyped })
        if (toWire(hint) == text)
            return hint;
    throw SetupSessionException(QStringLiteral("Unknown origin hint: ") + text);
}
} // namespace

AuthoringService::AuthoringService(const SetupSessionService &sessions)
    : m_sessions(&sessions)
{ }

QCoro::Task<QString> AuthoringService::openSession(QJsonObject context, QString originHint) const
{
    const SetupOriginHint hint = parseOriginHint(originHint);
    const SetupSessionHandle handle = co_await m_sessions->openSession(std::move(context), SetupKind::strategy, hint);
    co_return handle.conversationId;
}
