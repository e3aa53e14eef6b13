#pragma once

#include "services/http/http_types.h"
#include "services/onboarding/demo_run_refusal.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>
#include <QUrlQuery>
#include <memory>
#include <stdexcept>

class DioClient;

// The transport every onboarding client talks through. A path such as
// "/onboarding/state" is relative to the main API host; an absolute URL is
// sent as it is. A reply outside 200-299 and any transport failure throw
// HttpError, as the shared client does, so a client cannot tell which
// transport answered it.
class OnboardingHttp
{
public:
    virtual ~OnboardingHttp() = default;

    virtual QCoro::Task<HttpResponse> request(
        QByteArray method, QString path, QUrlQuery query = {}, RequestBody body = {}, RequestOptions options = {})
        = 0;

    // The transport over the shared client (its token, headers, log and
    // toasts). One instance for the process.
    static std::shared_ptr<OnboardingHttp> shared();
    // The transport over that client, which must outlive it: a page's
    // services talk through the client the page was handed.
    static std::shared_ptr<OnboardingHttp> over(DioClient &client);
};

// The one process-wide slot a demonstration run puts its transport in.
// Clients copy the slot when they are made and keep that copy, so a page
// opened during a run goes on reaching the run's transport after the slot
// is cleared or replaced; the shared ownership keeps it alive for them.
namespace OnboardingClientOverride {
std::shared_ptr<OnboardingHttp> current();
bool isSet();
void set(std::shared_ptr<OnboardingHttp> transport);
void clear();
// The slot's transport when one is set, else the shared one.
std::shared_ptr<OnboardingHttp> choose();
// The slot's transport when one is set, else one over that client.
std::shared_ptr<OnboardingHttp> choose(DioClient &client);
// Throws DemoRunRefusal while a run is active; for the writes that always
// go to the real service.
void refuseDuringRun();
} // namespace OnboardingClientOverride
