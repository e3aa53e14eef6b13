#include "repositories/onboarding_repository.h"

#include "config/env_config.h"
#include "services/auth/auth_session.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"

#include <QDebug>
#include <QJsonValue>

QCoro::Task<OnboardingStatus> OnboardingRepository::completeOnboarding(QString reason)
{
    DioClient *client = &DioClient::instance();
    QJsonObject payload;
    payload.insert(QStringLiteral("reason"), reason);
    const QString url = EnvConfig::apiBaseUrl() + QStringLiteral("/onboarding/complete");
    HttpResponse response;
    try {
        response = co_await client->put(url, RequestBody::json(payload));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OnboardingRepository] Error completing onboarding: ")
                + QString::fromUtf8(error.what());
        throw;
    }
    if (AuthSession *session = AuthSession::current())
        session->refreshSessionContextInBackground();
    try {
        co_return OnboardingStatus::fromJson(response.jsonObject());
    } catch (const JsonShapeError &error) {
        qDebug().noquote() << QStringLiteral("[OnboardingRepository] Unreadable onboarding status: ") + error.message();
        co_return OnboardingStatus {};
    }
}
