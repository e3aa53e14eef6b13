#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <optional>

class SimulatedOnboardingSession;

// What a simulated route answers: a JSON map or no body, and a status.
struct SimulatedFixtureResponse
{
    std::optional<QJsonObject> body;
    int statusCode = 200;
};

// One row of the simulated backend's route table: a method, a pattern over
// the encoded request path (anchored, case-sensitive) and its handler.
struct SimulatedOnboardingRoute
{
    using Handler = std::function<SimulatedFixtureResponse(
        SimulatedOnboardingSession &, const QRegularExpressionMatch &, const QUrlQuery &, const QJsonObject &)>;

    QByteArray method;
    QRegularExpression pattern;
    Handler handler;
};

// The table, built once and shared by every session.
const QList<SimulatedOnboardingRoute> &simulatedOnboardingRoutes();

// Answers one request from the table. `path` is the encoded path without
// the query. Throws SimulatedSessionError when no route matches, and the
// handler's JsonShapeError or SimulatedSessionError when it fails.
SimulatedFixtureResponse answerSimulatedRequest(SimulatedOnboardingSession &session, const QByteArray &method,
    const QString &path, const QUrlQuery &query, const QJsonObject &body);
