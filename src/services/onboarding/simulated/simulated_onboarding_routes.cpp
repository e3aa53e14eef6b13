#include "services/onboarding/simulated/simulated_onboarding_routes.h"

#include "services/onboarding/simulated/simulated_onboarding_session.h"
#include "utils/json_reader.h"

#include <QJsonArray>
#include <QUrl>

namespace {

using Route = SimulatedOnboardingRoute;
using Response = SimulatedFixtureResponse;

[[noreturn]] void bodyError(const QString &key, const char *kind)
{
    throw JsonShapeError(
        QStringLiteral("[SimulatedOnboardingRoutes] body %1 must be %2").arg(key, QLatin1String(kind)));
}

std::optional<QJsonArray> optionalList(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isArray())
        bodyError(key, "a list");
    return value.toArray();
}

QJsonArray listOr(const QJsonObject &body, const QString &key)
{
    return optionalList(body, key).value_or(QJsonArray {});
}

std::optional<QString> optionalText(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        bodyError(key, "text");
    return value.toString();
}

Response ok(QJsonObject body)
{
    return { std::move(body), 200 };
}

Response data(const QJsonValue &value)
{
    return ok({ { "data", value } });
}

Route route(const char *method, const char *pattern, Route::Handler handler)
{
    return { QByteArray(method), QRegularExpression(QRegularExpression::anchoredPattern(QLatin1String(pattern))),
        std::move(handler) };
}

QList<Route> buildRoutes()
{
    using Session = SimulatedOnboardingSession;
    using Match = QRegularExpressionMatch;
    using Query = QUrlQuery;
    using Body = QJsonObject;
    return {
        route("GET", "/onboarding/state",
            [](Session &s, const Match &, const Query &, const Body &) { return ok(s.stateJson()); }),
        route("POST", "/onboarding/substep/([^/]+)/([^/]+)/commit",
            [](Session &s, const Match &m, const Query &, const Body &b) {
                return ok(s.commitSubstep(m.captured(1), m.captured(2), b));
            }),
        route("POST", "/onboarding/substep/([^/]+)/([^/]+)/generate",
            [](Session &s, const Match &m, const Query &, const Body &) {
                return ok(s.generateSubstepJson(m.captured(1), m.captured(2)));
            }),
        route("POST", "/onboarding/walker/back",
            [](Session &s, const Match &, const Query &, const Body &) {
                if (s.goBack())
                    return ok({ { "ok", true } });
                return Response { std::nullopt, 204 };
            }),
        route("POST", "/onboarding/complete",
            [](Session &s, const Match &, const Query &, const Body &) { return ok(s.completeJson()); }),
        route("PUT", "/onboarding/step/introduction",
            [](Session &s, const Match &, const Query &, const Body &b) {
                const QJsonValue introduction = b.value("introduction");
                const QJsonValue inner = introduction.toObject().value("data");
                const QJsonValue type = inner.toObject().value("professionType");
                if (introduction.isObject() && inner.isObject() && type.isString() && !type.toString().isEmpty())
                    s.setPersonaAndReseed(type.toString());
                s.markIntroComplete();
                return ok({ { "ok", true } });
            }),
        route("GET", "/onboarding/persona-connections",
            [](Session &s, const Match &, const Query &, const Body &) {
                return ok({ { "connections", s.personaConnections() } });
            }),
        route("POST", "/onboarding/assisted-connect",
            [](Session &, const Match &, const Query &, const Body &b) {
                optionalText(b, "category");
                return ok({ { "requested", true } });
            }),
        route("GET", "/onboarding/config/substeps/research",
            [](Session &s, const Match &, const Query &, const Body &) {
                return ok({ { "substeps", s.researchSubsteps() } });
            }),
        route("GET", "/onboarding/identity-hint",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.identityHintDataJson()); }),
        route("PATCH", "/onboarding/research-context/identity",
            [](Session &, const Match &, const Query &, const Body &) {
                return ok({ { "ok", true } });
            }),
        route("POST", "/onboarding/scrape/trigger",
            [](Session &, const Match &, const Query &, const Body &) {
                return ok({ { "ok", true } });
            }),
        route("GET", "/onboarding/ingestion-status",
            [](Session &s, const Match &, const Query &, const Body &) {
                return ok({ { "connectors", s.ingestionRows() } });
            }),
        route("GET", "/onboarding/linkedin/companies",
            [](Session &, const Match &, const Query &, const Body &) {
                return ok(
                    { { "needsSelection", false }, { "options", QJsonArray {} }, { "target", QJsonValue::Null } });
            }),
        route("POST", "/onboarding/linkedin/select-company",
            [](Session &s, const Match &, const Query &, const Body &b) {
                return ok(s.selectLinkedInCompanyJson(optionalText(b, "slug").value_or(QString())));
            }),
        route("GET", "/onboarding/connection-plan",
            [](Session &s, const Match &, const Query &, const Body &) {
                return ok({ { "status", "success" }, { "data", s.connectionPlanJson() } });
            }),
        route("POST", "/onboarding/connection-plan/ack",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.ackConnectionPlan()); }),
        route("GET", "/onboarding/watch-plan",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.watchPlanJson()); }),
        route("POST", "/onboarding/watch-plan/commit",
            [](Session &s, const Match &, const Query &, const Body &b) {
                return data(s.commitWatchPlan(listOr(b, "rows")));
            }),
        route("GET", "/onboarding/plan-sheets",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.planSheetsJson()); }),
        route("POST", "/onboarding/plan-sheets/([^/]+)/approve",
            [](Session &s, const Match &m, const Query &, const Body &b) {
                const QString id = QUrl::fromPercentEncoding(m.captured(1).toUtf8());
                return data(s.approvePlanSheet(id, listOr(b, "rows"), listOr(b, "questions")));
            }),
        route("GET", "/onboarding/rules-plan",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.rulesPlanJson()); }),
        route("POST", "/onboarding/rules-plan/commit",
            [](Session &s, const Match &, const Query &, const Body &b) {
                const QJsonValue judge = b.value("judge");
                std::optional<QString> text;
                if (judge.isObject())
                    text = optionalText(judge.toObject(), "text");
                return data(s.commitRulesPlan(optionalList(b, "flag"), text, optionalList(b, "skip")));
            }),
        route("GET", "/onboarding/review-plan",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.reviewPlanJson()); }),
        route("POST", "/onboarding/review-plan/update",
            [](Session &s, const Match &, const Query &, const Body &b) {
                s.updateReviewLine(
                    optionalText(b, "goalId").value_or(QString()), optionalText(b, "cron").value_or(QString()));
                return ok({ { "ok", true } });
            }),
        route("POST", "/onboarding/activate",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.activateJson()); }),
        route("POST", "/onboarding/brand-kit/ack",
            [](Session &s, const Match &, const Query &, const Body &b) {
                const QJsonValue skipped = b.value("skipped");
                std::optional<bool> flag;
                if (!skipped.isUndefined() && !skipped.isNull()) {
                    if (!skipped.isBool())
                        bodyError("skipped", "a boolean");
                    flag = skipped.toBool();
                }
                return data(s.brandKitAckJson(optionalText(b, "brandKitId"), flag));
            }),
        route("POST", "/onboarding/team-invites",
            [](Session &s, const Match &, const Query &, const Body &b) {
                return ok(s.teamInvitesSaveJson(listOr(b, "invites")));
            }),
        route("GET", "/oauth/connections",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.oauthConnectionsJson()); }),
        route("GET", "/oauth/product-connections",
            [](Session &s, const Match &, const Query &, const Body &) { return data(s.productConnectionsJson()); }),
    };
}

} // namespace

const QList<SimulatedOnboardingRoute> &simulatedOnboardingRoutes()
{
    static const QList<SimulatedOnboardingRoute> routes = buildRoutes();
    return routes;
}

SimulatedFixtureResponse answerSimulatedRequest(SimulatedOnboardingSession &session, const QByteArray &method,
    const QString &path, const QUrlQuery &query, const QJsonObject &body)
{
    const QByteArray upper = method.toUpper();
    for (const SimulatedOnboardingRoute &entry : simulatedOnboardingRoutes()) {
        if (entry.method != upper)
            continue;
        const QRegularExpressionMatch match = entry.pattern.match(path);
        if (!match.hasMatch())
            continue;
        return entry.handler(session, match, query, body);
    }
    throw SimulatedSessionError(QStringLiteral("[SimulatedOnboardingHttp] unhandled route in simulated mode: ")
        + QString::fromLatin1(upper) + QLatin1Char(' ') + path
        + QStringLiteral(" — fixture table is missing an entry, NOT falling through to the real network."));
}
