/*
 * Sends the onboarding calls through a shared OnboardingHttp and turns each reply into a model. A
 * public method builds one inner coroutine that makes the request and parses the unwrapped
 * payload, then wraps it in logged(), which prints a failure and rethrows it. Calls that change
 * something use a body made by sentOnce() or decision(), while the reads carry none.
 * completeOnboarding() adds a second step, the session refresh, whose failure does not undo the
 * completion.
 */
#include "repositories/onboarding_repository.h"

#include "services/auth/auth_service.h"
#include "services/onboarding/onboarding_request.h"
#include "services/service_locator.h"
#include "utils/json_reader.h"
#include "utils/json_rules.h"

#include <QDebug>
#include <QUrlQuery>
#include <exception>
#include <utility>

namespace {

const QByteArray kRepositoryGet = QByteArrayLiteral("GET");
const QByteArray kRepositoryPut = QByteArrayLiteral("PUT");
const QByteArray kRepositoryPost = QByteArrayLiteral("POST");

// Rethrowing the stored exception is how its text is reached, since an exception_ptr cannot be
// inspected directly; anything not derived from std::exception is logged as "unknown failure".
void logFailure(const char *phrase, const std::exception_ptr &failure)
{
    QString text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        text = QString::fromUtf8(error.what());
    } catch (...) {
        text = QStringLiteral("unknown failure");
    }
    qDebug().noquote() << QStringLiteral("[OnboardingRepository] %1: ").arg(QLatin1String(phrase)) + text;
}

// Runs one call; logs its failure under `phrase` and passes it on unchanged.
template<typename T> QCoro::Task<T> logged(const char *phrase, QCoro::Task<T> call)
{
    std::exception_ptr failure;
    try {
        // QCoro tasks start when they are created, so the request is already under way here. A
        // failure waits inside the task and surfaces at this co_await, which therefore has to sit
        // within the try.
        T value = co_await std::move(call);
        co_return value;
    } catch (...) {
        failure = std::current_exception();
    }
    // The coroutine frame holds just the pointer to `phrase`, which is read after the call has
    // finished, so callers must pass text that outlives the call, such as a string literal.
    logFailure(phrase, failure);
    std::rethrow_exception(failure);
}

QCoro::Task<void> defaultSessionRefresh()
{
    // The context is fetched for the effect of the fetch; its value is dropped, and an exception
    // goes on to completeOnboarding(), which logs it.
    std::optional<SessionContext> context = co_await ServiceLocator::instance().authService().fetchSessionContext();
    Q_UNUSED(context);
}

QString stepPath(const QString &stepId, const char *action)
{
    // For an id that needs no encoding, such as "brand", and the action "skip", the path is
    // "/onboarding/steps/brand/skip".
    return QStringLiteral("/onboarding/steps/") + onboardingrequest::segment(stepId) + QLatin1Char('/')
        + QLatin1String(action);
}

} // namespace

// An empty std::function is swapped for the default, so completeOnboarding() can call the member
// without testing it. `http` must not be null, because the calls dereference it directly.
OnboardingRepository::OnboardingRepository(std::shared_ptr<OnboardingHttp> http, SessionRefresh refreshSession)
    : m_http(std::move(http))
    , m_refreshSession(refreshSession ? std::move(refreshSession) : SessionRefresh(&defaultSessionRefresh))
{ }

QJsonObject OnboardingRepository::extractPayload(const QByteArray &body)
{
    const std::optional<QJsonObject> object = json::parseObject(body);
    if (!object)
        return {};
    // {"data":{"a":1}} gives {"a":1}, while {"data":[1],"a":2} and {"data":null,"a":2} come back
    // whole, as their "data" is no object.
    const QJsonValue data = object->value(QStringLiteral("data"));
    return data.isObject() ? data.toObject() : *object;
}

namespace {

// Everything is taken by value because the coroutine outlives the statement that starts it: the
// frame owns the path and body, and its shared_ptr keeps the client alive across the await.
QCoro::Task<OnboardingStatus> statusCall(
    std::shared_ptr<OnboardingHttp> http, QByteArray method, QString path, RequestBody body)
{
    const HttpResponse reply = co_await http->request(std::move(method), std::move(path), {}, std::move(body));
    // Parsing belongs to the same coroutine as the request, so an exception thrown by either one
    // passes through logged().
    co_return OnboardingStatus::fromJson(OnboardingRepository::extractPayload(reply.body));
}

// A step's action, sent once with no body. The path is built inside the
// call, so a refused id fails the call and is logged with it.
QCoro::Task<OnboardingStatus> stepCall(
    std::shared_ptr<OnboardingHttp> http, QByteArray method, QString stepId, const char *action)
{
    QCoro::Task<OnboardingStatus> inner
        = statusCall(std::move(http), std::move(method), stepPath(stepId, action), RequestBody().sentOnce());
    co_return co_await std::move(inner);
}

} // namespace

QCoro::Task<OnboardingConfig> OnboardingRepository::getConfig() const
{
    // The lambda captures nothing and receives the client as a parameter. Captures would live in
    // the temporary lambda object, gone at the end of this statement while the coroutine may still
    // be suspended; parameters are copied into the coroutine frame.
    QCoro::Task<OnboardingConfig> call = [](std::shared_ptr<OnboardingHttp> http) -> QCoro::Task<OnboardingConfig> {
        const HttpResponse reply = co_await http->request(kRepositoryGet, QStringLiteral("/onboarding/config"));
        co_return OnboardingConfig::fromJson(OnboardingRepository::extractPayload(reply.body));
    }(m_http);
    QCoro::Task<OnboardingConfig> guarded = logged<OnboardingConfig>("Error fetching config", std::move(call));
    OnboardingConfig value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<OnboardingStatus> OnboardingRepository::getStatus() const
{
    QCoro::Task<OnboardingStatus> call = statusCall(m_http, kRepositoryGet, QStringLiteral("/onboarding"), {});
    QCoro::Task<OnboardingStatus> guarded = logged<OnboardingStatus>("Error fetching status", std::move(call));
    OnboardingStatus value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<void> OnboardingRepository::kickOff(QString stepId, QJsonObject data) const
{
    const std::shared_ptr<OnboardingHttp> http = m_http;
    QJsonObject body { { QStringLiteral("step"), stepId } };
    // insert() replaces an existing key, so a stepId of "a" with data {"step":"b","x":1} sends
    // "step" as "b" along with "x".
    for (auto it = data.constBegin(); it != data.constEnd(); ++it)
        body.insert(it.key(), it.value());
    // The inner call returns a bool that carries no information: logged() keeps its result in a
    // variable of type T, which cannot be void.
    QCoro::Task<bool> call = [](std::shared_ptr<OnboardingHttp> http, QJsonObject body) -> QCoro::Task<bool> {
        // Starting a step is a decision: never sent twice.
        const HttpResponse reply = co_await http->request(
            kRepositoryPut, QStringLiteral("/onboarding/kick-off"), {}, onboardingrequest::decision(body));
        Q_UNUSED(reply);
        co_return true;
    }(http, body);
    QCoro::Task<bool> guarded = logged<bool>("Error kicking off step", std::move(call));
    const bool done = co_await std::move(guarded);
    Q_UNUSED(done);
}

QCoro::Task<OnboardingStatus> OnboardingRepository::skipStep(QString stepId) const
{
    QCoro::Task<OnboardingStatus> call = stepCall(m_http, kRepositoryPut, std::move(stepId), "skip");
    QCoro::Task<OnboardingStatus> guarded = logged<OnboardingStatus>("Error skipping step", std::move(call));
    OnboardingStatus value = co_await std::move(guarded);
    co_return value;
}

// Retrying goes out as POST where skipping uses PUT; otherwise both follow the same path through
// stepCall().
QCoro::Task<OnboardingStatus> OnboardingRepository::retryStep(QString stepId) const
{
    QCoro::Task<OnboardingStatus> call = stepCall(m_http, kRepositoryPost, std::move(stepId), "retry");
    QCoro::Task<OnboardingStatus> guarded = logged<OnboardingStatus>("Error retrying step", std::move(call));
    OnboardingStatus value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<OnboardingStatus> OnboardingRepository::completeOnboarding(QString reason) const
{
    // The callback is copied into the frame before the first await, so the later steps do not read
    // a member of the repository.
    const SessionRefresh refresh = m_refreshSession;
    QCoro::Task<OnboardingStatus> put = statusCall(m_http, kRepositoryPut, QStringLiteral("/onboarding/complete"),
        onboardingrequest::decision(QJsonObject { { QStringLiteral("reason"), reason } }));
    QCoro::Task<OnboardingStatus> guarded = logged<OnboardingStatus>("Error completing onboarding", std::move(put));
    const OnboardingStatus status = co_await std::move(guarded);
    // This point is reached only once the completion has succeeded and its status is parsed. From
    // here a std::exception is logged and swallowed, because the server has already recorded the
    // completion and the caller still needs the status.
    try {
        QCoro::Task<void> refreshed = refresh();
        co_await std::move(refreshed);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[OnboardingRepository] Session refresh after completion failed: ")
                + QString::fromUtf8(error.what());
    }
    co_return status;
}

QCoro::Task<OnboardingStatus> OnboardingRepository::reset() const
{
    QCoro::Task<OnboardingStatus> call
        = statusCall(m_http, kRepositoryPost, QStringLiteral("/onboarding/reset"), RequestBody().sentOnce());
    QCoro::Task<OnboardingStatus> guarded = logged<OnboardingStatus>("Error resetting onboarding", std::move(call));
    OnboardingStatus value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<int> OnboardingRepository::submitQAAnswer(
    QString stepId, QString substepId, QJsonValue answer, QString mode, std::optional<QString> rawContent) const
{
    QJsonObject body { { QStringLiteral("stepId"), stepId }, { QStringLiteral("substepId"), substepId },
        { QStringLiteral("answer"), answer }, { QStringLiteral("mode"), mode } };
    // An unset value leaves the key out altogether, while an empty string is still sent as one.
    if (rawContent)
        body.insert(QStringLiteral("rawContent"), *rawContent);
    QCoro::Task<int> call = [](std::shared_ptr<OnboardingHttp> http, QJsonObject body) -> QCoro::Task<int> {
        const HttpResponse reply = co_await http->request(
            kRepositoryPost, QStringLiteral("/onboarding/qa/answer"), {}, onboardingrequest::decision(body));
        // A reply of {"data":{"qaHistoryLength":3}} gives 3; without the key the result is 0.
        co_return jsonrules::optWhole(
            OnboardingRepository::extractPayload(reply.body), QStringLiteral("qaHistoryLength"))
            .value_or(0);
    }(m_http, body);
    QCoro::Task<int> guarded = logged<int>("Error submitting QA answer", std::move(call));
    int value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<OnboardingSummary> OnboardingRepository::getSummary() const
{
    QCoro::Task<OnboardingSummary> call = [](std::shared_ptr<OnboardingHttp> http) -> QCoro::Task<OnboardingSummary> {
        const HttpResponse reply = co_await http->request(kRepositoryGet, QStringLiteral("/onboarding/summary"));
        co_return OnboardingSummary::fromJson(OnboardingRepository::extractPayload(reply.body));
    }(m_http);
    QCoro::Task<OnboardingSummary> guarded = logged<OnboardingSummary>("Error fetching summary", std::move(call));
    OnboardingSummary value = co_await std::move(guarded);
    co_return value;
}

QCoro::Task<QANextResponse> OnboardingRepository::getQANext(QString stepId, QString substepId) const
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("stepId"), stepId);
    query.addQueryItem(QStringLiteral("substepId"), substepId);
    QCoro::Task<QANextResponse> call
        = [](std::shared_ptr<OnboardingHttp> http, QUrlQuery query) -> QCoro::Task<QANextResponse> {
        const HttpResponse reply = co_await http->request(kRepositoryGet, QStringLiteral("/onboarding/qa/next"), query);
        QANextResponse next = QANextResponse::fromJson(OnboardingRepository::extractPayload(reply.body));
        // The key order is taken from the raw bytes because QJsonObject sorts its keys and so
        // loses the order the server used. It is read only when there is extracted data to order.
        if (next.extractedData)
            next.extractedDataKeys = QANextResponse::extractedKeyOrder(reply.body);
        co_return next;
    }(m_http, query);
    QCoro::Task<QANextResponse> guarded = logged<QANextResponse>("Error fetching QA next", std::move(call));
    QANextResponse value = co_await std::move(guarded);
    co_return value;
}
