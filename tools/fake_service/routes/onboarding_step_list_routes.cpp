#include "onboarding_step_list_routes.h"

#include "fake_service.h"
#include "routes/onboarding_switch_replies.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

namespace fake {

namespace {

struct StepListStandIn
{
    QMap<QString, QString> states; // step id -> "PENDING", "IN_PROGRESS", ...
    QMap<QString, int> readsUntilDone; // started steps finish after these status reads
    bool completed = false;
    int qaTurns = 0;
    int summaryReads = 0; // the supporter card is ready from the second read on
};

// A small QR-like picture (a 1-bit PNG) standing in for the card's code.
const char kSupporterQrBase64[]
    = "iVBORw0KGgoAAAANSUhEUgAAAHQAAAB0AQAAAAB84SuKAAAAxUlEQVR42sWVUQ7DIAxDfYPc/"
      "5a5QZYXNol+xpM21FIeH8gYk6oeLfVzlhQ8MzA4qgIMBg6rR1kz63Iq4xtuKWkzStqMx/4WjI1V/"
      "V7+bnhaMHGd74KREXmUhcHJaUhtaX8N7ret4Dje+pYcnw1JHidRRA/i9swmOJbemMW4yXJtybi6ZY2gY6bDQZTo+laXwTTClLPonk+e6/"
      "QGn3pCIuqqRwvWCMm5EyaTaDJdLlMOqEkOE+Y2k4oaBp96rsmjw//9f70AYXjoup53D7sAAAAASUVORK5CYII=";

const QStringList kStepListIds = { "introduction", "research", "twitter", "discovery" };

QJsonObject stepListConfigBody()
{
    const QJsonArray steps {
        QJsonObject { { "id", "introduction" }, { "order", 1 }, { "title", "Tell me about you" },
            { "description", "Who you are and where you post" }, { "type", "MANUAL" }, { "requiresUserInput", true },
            { "canSkip", false } },
        QJsonObject { { "id", "research" }, { "order", 2 }, { "title", "I'm reading up on you" },
            { "type", "AUTOMATED" }, { "dependsOn", QJsonArray { "introduction" } }, { "canSkip", true },
            { "hasSubsteps", true },
            { "substeps",
                QJsonArray { QJsonObject { { "id", "web" }, { "order", 1 }, { "title", "Your website" } },
                    QJsonObject { { "id", "press" }, { "order", 2 }, { "title", "Press mentions" } } } } },
        QJsonObject { { "id", "twitter" }, { "order", 3 }, { "title", "Your recent posts" }, { "type", "AUTOMATED" },
            { "canSkip", true } },
        QJsonObject { { "id", "discovery" }, { "order", 4 }, { "title", "A few questions" }, { "type", "MANUAL" },
            { "requiresUserInput", true }, { "canSkip", true } },
    };
    return QJsonObject { { "version", "1.0.0" }, { "steps", steps } };
}

QJsonObject stepListStatusBody(const StepListStandIn &walk)
{
    QJsonObject steps;
    std::optional<QString> current;
    for (const QString &id : kStepListIds) {
        const QString state = walk.states.value(id, "PENDING");
        steps.insert(id, QJsonObject { { "status", state } });
        if (!current && state != QLatin1String("COMPLETED") && state != QLatin1String("SKIPPED"))
            current = id;
    }
    QJsonObject body { { "userId", "user-new" }, { "stepStatuses", steps },
        { "overallStatus", walk.completed ? "COMPLETED" : (walk.states.isEmpty() ? "NOT_STARTED" : "IN_PROGRESS") } };
    if (current)
        body.insert("currentStepId", *current);
    return body;
}

QJsonObject stepListEnveloped(const QJsonObject &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

} // namespace

std::shared_ptr<OnboardingSwitches> installOnboardingStepListRoutes(FakeService &service)
{
    auto switches = std::make_shared<OnboardingSwitches>();
    auto walk = std::make_shared<StepListStandIn>();

    const SwitchedRoutes serve(service, onboardingSwitchLookup(switches, { QStringLiteral("Already done") }));

    serve("GET", "/onboarding/config",
        [](const Request &) { return Response::json(stepListEnveloped(stepListConfigBody())); });
    serve("GET", "/onboarding", [walk](const Request &) {
        for (auto it = walk->readsUntilDone.begin(); it != walk->readsUntilDone.end();) {
            if (--it.value() <= 0) {
                walk->states.insert(it.key(), "COMPLETED");
                it = walk->readsUntilDone.erase(it);
            } else {
                ++it;
            }
        }
        return Response::json(stepListEnveloped(stepListStatusBody(*walk)));
    });
    serve("PUT", "/onboarding/kick-off", [walk](const Request &request) {
        const QString step = request.json().toObject().value("step").toString();
        walk->states.insert(step, "IN_PROGRESS");
        walk->readsUntilDone.insert(step, 3);
        return Response::json(QJsonObject { { "status", "success" }, { "message", "Step started" } });
    });
    serve("PUT", "/onboarding/steps/:step/skip", [walk](const Request &request) {
        walk->states.insert(request.params.value("step"), "SKIPPED");
        walk->readsUntilDone.remove(request.params.value("step"));
        return Response::json(stepListEnveloped(stepListStatusBody(*walk)));
    });
    serve("POST", "/onboarding/steps/:step/retry", [walk](const Request &request) {
        walk->states.insert(request.params.value("step"), "IN_PROGRESS");
        walk->readsUntilDone.insert(request.params.value("step"), 3);
        return Response::json(stepListEnveloped(stepListStatusBody(*walk)));
    });
    serve("PUT", "/onboarding/complete", [walk](const Request &) {
        walk->completed = true;
        return Response::json(stepListEnveloped(stepListStatusBody(*walk)));
    });
    serve("POST", "/onboarding/reset", [walk](const Request &) {
        *walk = StepListStandIn {};
        return Response::json(stepListEnveloped(stepListStatusBody(*walk)));
    });
    serve("GET", "/onboarding/summary", [walk](const Request &) {
        ++walk->summaryReads;
        const QString started = QDateTime::currentDateTimeUtc().addSecs(-540).toString(Qt::ISODateWithMs);
        const QString ended = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        QJsonObject data { { "startedAt", started }, { "completedAt", ended }, { "totalDurationMs", 540000 },
            { "completedCount", 3 }, { "skippedCount", 1 }, { "failedCount", 0 }, { "totalCount", 4 },
            { "steps",
                QJsonArray { QJsonObject { { "stepId", "introduction" }, { "title", "Tell me about you" },
                                 { "status", "COMPLETED" }, { "durationMs", 60000 } },
                    QJsonObject { { "stepId", "research" }, { "title", "I'm reading up on you" },
                        { "status", "COMPLETED" }, { "durationMs", 300000 } },
                    QJsonObject { { "stepId", "twitter" }, { "title", "Your recent posts" }, { "status", "SKIPPED" },
                        { "message", "No account connected yet" } },
                    QJsonObject { { "stepId", "discovery" }, { "title", "A few questions" }, { "status", "COMPLETED" },
                        { "durationMs", 180000 } } } } };
        if (walk->summaryReads >= 2) {
            data.insert("supporterCard",
                QJsonObject { { "cardId", "card-new" }, { "supportLink", "https://support.example/c/harbour-cafe" },
                    { "qrCodeDataUrl",
                        QStringLiteral("data:image/png;base64,") + QLatin1String(kSupporterQrBase64) } });
        }
        return Response::json(stepListEnveloped(data));
    });
    serve("GET", "/onboarding/qa/next", [walk](const Request &) {
        if (walk->qaTurns >= 2)
            return Response::json(stepListEnveloped(QJsonObject { { "done", true },
                { "summary", "I have what I need for now." },
                { "extractedData", QJsonObject { { "services", "Brunch, catering" }, { "audience", "Locals" } } } }));
        return Response::json(stepListEnveloped(QJsonObject { { "done", false },
            { "question", walk->qaTurns == 0 ? "Who comes in most often?" : "What do you want more of?" },
            { "answerType", "single-select" }, { "options", QJsonArray { "Families", "Office workers", "Tourists" } },
            { "allowFreeText", true } }));
    });
    serve("POST", "/onboarding/qa/answer", [walk](const Request &) {
        ++walk->qaTurns;
        return Response::json(stepListEnveloped(QJsonObject { { "qaHistoryLength", walk->qaTurns } }));
    });
    return switches;
}

} // namespace fake
