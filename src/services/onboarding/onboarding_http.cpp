/*
 * Gives onboarding clients a transport that forwards each request to a DioClient, and keeps the
 * process-wide slot that can replace it. Two adapters differ in where they get that client: one
 * looks up the shared instance per request, the other holds a reference. The choose overloads read
 * the slot first and fetch or build an adapter only when it is empty, so a set slot wins even over
 * a client passed in.
 */
#include "services/onboarding/onboarding_http.h"

#include "services/http/dio_client.h"
#include "utils/process_wide.h"

#include <utility>

namespace {

class SharedOnboardingHttp final : public OnboardingHttp
{
public:
    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options) override
    {
        // The client takes the query last, while request() takes it before the body and options.
        HttpResponse reply = co_await DioClient::instance().request(
            std::move(method), std::move(path), std::move(body), std::move(options), query);
        co_return reply;
    }
};

class ClientOnboardingHttp final : public OnboardingHttp
{
public:
    explicit ClientOnboardingHttp(DioClient &client)
        : m_client(client)
    { }

    QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options) override
    {
        HttpResponse reply
            = co_await m_client.request(std::move(method), std::move(path), std::move(body), std::move(options), query);
        co_return reply;
    }

private:
    DioClient &m_client;
};

std::shared_ptr<OnboardingHttp> g_overrideTransport;
// Dropping the slot's reference destroys the transport only if no client still holds a copy.
const ProcessWide::Registrar kOverrideTransportReset(
    "OnboardingClientOverride.current", [] { g_overrideTransport.reset(); });

} // namespace

std::shared_ptr<OnboardingHttp> OnboardingHttp::shared()
{
    static const std::shared_ptr<OnboardingHttp> transport = std::make_shared<SharedOnboardingHttp>();
    return transport;
}

std::shared_ptr<OnboardingHttp> OnboardingHttp::over(DioClient &client)
{
    return std::make_shared<ClientOnboardingHttp>(client);
}

std::shared_ptr<OnboardingHttp> OnboardingClientOverride::current()
{
    return g_overrideTransport;
}

bool OnboardingClientOverride::isSet()
{
    return g_overrideTransport != nullptr;
}

void OnboardingClientOverride::set(std::shared_ptr<OnboardingHttp> transport)
{
    // A null pointer here has the same effect as clear(): isSet() turns false and choose() falls
    // back.
    g_overrideTransport = std::move(transport);
}

void OnboardingClientOverride::clear()
{
    g_overrideTransport.reset();
}

std::shared_ptr<OnboardingHttp> OnboardingClientOverride::choose()
{
    if (g_overrideTransport)
        return g_overrideTransport;
    return OnboardingHttp::shared();
}

std::shared_ptr<OnboardingHttp> OnboardingClientOverride::choose(DioClient &client)
{
    if (g_overrideTransport)
        return g_overrideTransport;
    return OnboardingHttp::over(client);
}

void OnboardingClientOverride::refuseDuringRun()
{
    if (g_overrideTransport)
        throw DemoRunRefusal();
}
