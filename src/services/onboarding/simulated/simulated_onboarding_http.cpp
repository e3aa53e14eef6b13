/*
 * Answers onboarding requests from a session object instead of the network. A request waits for a
 * later turn of the event loop, is split into path, query and JSON map, goes to
 * answerSimulatedRequest and comes back as an HttpResponse. start makes the session, installs an
 * adapter over it as the client override and returns the same session, so the caller and the
 * transport share one state.
 */
#include "services/onboarding/simulated/simulated_onboarding_http.h"

#include "services/onboarding/simulated/simulated_onboarding_routes.h"
#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "utils/json_reader.h"

#include <QCoroTimer>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <utility>

SimulatedOnboardingHttpClientAdapter::SimulatedOnboardingHttpClientAdapter(
    std::shared_ptr<SimulatedOnboardingSession> session)
    : m_session(std::move(session))
{ }

QString SimulatedOnboardingHttpClientAdapter::encodedPathOf(const QString &pathOrUrl)
{
    QString path = pathOrUrl;
    const qsizetype scheme = path.indexOf(QStringLiteral("://"));
    if (scheme > 0 && !path.left(scheme).contains(QLatin1Char('/'))) {
        const qsizetype slash = path.indexOf(QLatin1Char('/'), scheme + 3);
        path = slash < 0 ? QStringLiteral("/") : path.mid(slash);
    }
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    return path;
}

QCoro::Task<HttpResponse> SimulatedOnboardingHttpClientAdapter::request(
    QByteArray method, QString path, QUrlQuery query, RequestBody body, RequestOptions options)
{
    Q_UNUSED(options);
    // Keep the session alive across the turn below even if the slot and
    // the client holding this transport are gone by then.
    const std::shared_ptr<SimulatedOnboardingSession> session = m_session;
    // Answer on a later turn of the event loop, as a real reply would: a
    // page resumed inside its own click handler could navigate away and be
    // destroyed under its own stack.
    auto nextTurn = QCoro::sleepFor(std::chrono::milliseconds(0));
    co_await std::move(nextTurn);

    const QString encodedPath = encodedPathOf(path);
    // Searched in the original path, since encodedPath has lost its query. Pairs are added to
    // those passed in, not swapped for them, so a key present in both is there twice.
    const qsizetype mark = path.indexOf(QLatin1Char('?'));
    if (mark >= 0) {
        const QUrlQuery inPath(path.mid(mark + 1));
        for (const auto &[key, value] : inPath.queryItems(QUrl::FullyDecoded))
            query.addQueryItem(key, value);
    }
    QJsonObject map;
    // A missing body, or one that is not an object, reads as an empty map.
    if (const std::optional<QJsonValue> json = body.jsonValue(); json && json->isObject())
        map = json->toObject();

    SimulatedFixtureResponse answer;
    // Session and shape errors become HttpError, so callers meet the type a failed real request
    // throws.
    try {
        answer = answerSimulatedRequest(*session, method, encodedPath, query, map);
    } catch (const SimulatedSessionError &error) {
        throw HttpError(
            HttpError::Kind::Unknown, error.message(), std::nullopt, {}, QString::fromLatin1(method), encodedPath);
    } catch (const JsonShapeError &error) {
        throw HttpError(
            HttpError::Kind::Unknown, error.message(), std::nullopt, {}, QString::fromLatin1(method), encodedPath);
    }
    HttpResponse response;
    response.statusCode = answer.statusCode;
    // Without a body the response stays empty, which goBack reads as no earlier step.
    if (answer.body)
        response.body = QJsonDocument(*answer.body).toJson(QJsonDocument::Compact);
    response.headers.append({ QByteArrayLiteral("content-type"), QByteArrayLiteral("application/json") });
    co_return response;
}

std::shared_ptr<SimulatedOnboardingSession> SimulatedOnboarding::start(
    std::optional<QString> professionType, int atPhaseIndex, std::function<QJsonObject(const QString &)> fixtures)
{
    auto session
        = std::make_shared<SimulatedOnboardingSession>(std::move(professionType), atPhaseIndex, std::move(fixtures));
    // A walker or team invites client keeps the transport it was made with, so one built earlier
    // does not join this run.
    OnboardingClientOverride::set(std::make_shared<SimulatedOnboardingHttpClientAdapter>(session));
    return session;
}
