// An API key typed into its card travels to the service in the substep
// commit and nowhere else: no log-file line, console line or debug text.
#include "async_wait.h"
#include "http/http_fixture.h"
#include "message_capture.h"
#include "routes/onboarding_walker_routes.h"
#include "services/logging/console_log_service.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "substep_card_support.h"
#include "theme/ui/button.h"
#include "theme/ui/kit_motion.h"
#include "widgets/onboarding/substeps/api_key_paste_card.h"

#include <QJsonDocument>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

QCoro::Task<void> commitThrough(OnboardingWalkerApi api, SubstepDescriptor descriptor, SubstepResult result)
{
    const QJsonObject outputs
        = QJsonDocument::fromJson(QByteArray::fromStdString(result.editedOutputs.dump())).object();
    QCoro::Task<QJsonObject> committing = api.commitSubstep(outputs, descriptor.moduleId, descriptor.substepId);
    const QJsonObject reply = co_await std::move(committing);
    Q_UNUSED(reply);
}

} // namespace

class ApiKeyPrivacyTest : public HttpTest
{
protected:
    void SetUp() override
    {
        HttpTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        storeTokens("tok", "ref");
        fake::installOnboardingWalkerRoutes(*service);
        ConsoleLogService::instance().initialize();
    }
};

TEST_F(ApiKeyPrivacyTest, TheKeyReachesTheServiceAndNoLogLine)
{
    const QString key = QStringLiteral("sk_live_51Hq8ZfPrivateKeyValue77");
    testsupport::MessageCapture capture;
    const SubstepDescriptor descriptor
        = descriptorFor(SubstepAnswerType::apiKeyPaste, QJsonObject { { "providerLabel", "Stripe" } }, "stripe-key");
    std::optional<SubstepResult> reported;
    ApiKeyPasteCard card(descriptor, [&reported](const SubstepResult &result) { reported = result; });
    card.show();
    card.field()->setText(QStringLiteral("  ") + key + QStringLiteral(" "));
    card.toggleReveal();
    card.toggleReveal();
    card.saveButton()->press();
    ASSERT_TRUE(reported.has_value());

    testsupport::await(commitThrough(OnboardingWalkerApi(OnboardingHttp::shared()), descriptor, *reported));

    // It did travel: the service has it, as the commit's edited outputs.
    bool received = false;
    for (const fake::Request &request : service->requests())
        received = received || request.body.contains(key.toUtf8());
    EXPECT_TRUE(received);

    const QString log = logText();
    EXPECT_FALSE(log.isEmpty()) << "the request was logged";
    EXPECT_FALSE(log.contains(key));
    for (const QString &line : capture.lines())
        EXPECT_FALSE(line.contains(key)) << line.toStdString();
    for (const ConsoleLogEntry &entry : ConsoleLogService::instance().logs())
        EXPECT_FALSE(entry.message.contains(key)) << entry.message.toStdString();
}
