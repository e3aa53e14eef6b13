#include "onboarding_spine_routes.h"

#include "fake_service.h"
#include "routes/onboarding_switch_replies.h"

#include <QJsonArray>

namespace fake {

namespace {

QJsonObject spineStepJson(const SpineWalk::Step &step)
{
    return QJsonObject { { "moduleId", step.moduleId }, { "substepId", step.substepId }, { "kind", step.kind },
        { "answerType", step.answerType }, { "title", step.title }, { "description", step.description },
        { "config", step.config } };
}

QJsonObject spineStateBody(const SpineWalk &walk)
{
    QJsonObject body { { "progress",
                           QJsonObject { { "completed", walk.position + (walk.introductionDone ? 1 : 0) },
                               { "total", walk.steps.size() + 4 } } },
        { "personaSet", walk.personaSet }, { "researchStatuses", QJsonObject {} } };
    if (!walk.introductionDone)
        body.insert("currentSubstep",
            QJsonObject { { "moduleId", "intro" }, { "substepId", "welcome" }, { "kind", "meta" },
                { "answerType", "text" }, { "title", "Welcome" } });
    else if (!walk.finished())
        body.insert("currentSubstep", spineStepJson(walk.steps.at(walk.position)));
    else
        // A walk set up without these steps still waits for the persona.
        body.insert("currentSubstep",
            QJsonObject { { "moduleId", "intro" }, { "substepId", "persona" }, { "kind", "meta" },
                { "answerType", "single-select" }, { "title", "Who is this for?" } });
    return body;
}

} // namespace

QList<SpineWalk::Step> SpineWalk::standardSteps()
{
    return {
        { "intro", "explainer", "meta", "text", "Here's where we are", {}, {} },
        { "module-picker", "picker", "meta", "multi-select", "What should I take on?", {}, {} },
        { "business-basics", "service-style", "module", "single-select", "How do guests usually find you?",
            "Pick the one that brings in most of your covers.",
            QJsonObject { { "options",
                QJsonArray { "They walk past and come in", "They search for somewhere to eat nearby",
                    "They see us on Instagram", "Mostly regulars and their friends" } } } },
        { "business-basics", "priorities", "module", "text", "What would make this month a good one?",
            "A sentence is enough; I'll turn it into goals later.",
            QJsonObject { { "config",
                QJsonObject { { "answerType", "multi-select" },
                    { "options",
                        QJsonArray { "Fuller weekday lunches", "More five-star reviews", "Book two private events",
                            "Less food thrown away" } } } } } },
        { "team-invites", "invites", "meta", "text", "Who else works with you?", {}, {} },
    };
}

QList<SpineWalk::Step> SpineWalk::inlineQuestions(int count)
{
    QList<Step> steps;
    for (int i = 0; i < count; ++i) {
        steps.append({ "business-basics", QStringLiteral("question-%1").arg(i + 1), "module", "single-select",
            QStringLiteral("Question %1 of %2: how busy is a Tuesday?").arg(i + 1).arg(count),
            "Pick the closest answer.", QJsonObject { { "options", QJsonArray { "Quiet", "Steady", "Packed" } } } });
    }
    return steps;
}

std::shared_ptr<SpineWalk> installOnboardingSpineRoutes(FakeService &service)
{
    auto walk = std::make_shared<SpineWalk>();
    walk->steps = SpineWalk::standardSteps();

    // While the spine is unfinished it answers; afterwards the rest of the
    // walk's routes do.
    const SwitchedRoutes serve(service,
        [walk,
            switched = onboardingSwitchLookup(std::shared_ptr<const OnboardingSwitches>(walk, &walk->switches),
                { QStringLiteral("Already done.") })](const QString &pattern) {
            if (walk->introductionDone && walk->personaSet && walk->finished())
                return SwitchedReply::replace(Response::pass());
            return switched(pattern);
        });

    serve("GET", "/onboarding/state", [walk](const Request &) { return Response::json(spineStateBody(*walk)); });
    serve("PUT", "/onboarding/step/introduction", [walk](const Request &request) {
        const QJsonObject body = request.json().toObject();
        const QJsonObject data = body.value("introduction").toObject().value("data").toObject();
        if (data.contains("roleId"))
            walk->personaSet = true;
        else if (data.contains("introduction") || !walk->introductionDone)
            walk->introductionDone = true;
        else if (!walk->finished() && walk->steps.at(walk->position).moduleId == "intro")
            ++walk->position;
        return Response::json(QJsonObject { { "introductionStatus", "COMPLETED" } });
    });
    serve("POST", "/onboarding/substep/:module/:substep/commit", [walk](const Request &request) {
        if (!walk->introductionDone || walk->finished())
            return Response::pass();
        const SpineWalk::Step &step = walk->steps.at(walk->position);
        if (step.moduleId != request.params.value("module") || step.substepId != request.params.value("substep"))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Not the current step" } }, 409);
        walk->commits.append(request.json().toObject());
        ++walk->position;
        QJsonObject reply { { "ok", true } };
        if (step.substepId == QLatin1String("priorities")) {
            reply.insert("categoryInferences",
                QJsonArray { QJsonObject { { "goalId", "goal-weekday" }, { "category", "growth" },
                                 { "needsConfirmation", true } },
                    QJsonObject {
                        { "goalId", "goal-reviews" }, { "category", "vigilance" }, { "needsConfirmation", false } } });
        }
        return Response::json(reply);
    });
    serve("POST", "/onboarding/walker/back", [walk](const Request &) {
        if (walk->position == 0)
            return Response::empty(204);
        --walk->position;
        return Response::json(QJsonObject { { "ok", true } });
    });
    serve("POST", "/onboarding/team-invites", [walk](const Request &request) {
        if (!walk->finished() && walk->steps.at(walk->position).moduleId == QLatin1String("team-invites"))
            ++walk->position;
        const QJsonArray invites = request.json().toObject().value("invites").toArray();
        return Response::json(QJsonObject { { "teamInvites", QJsonObject { { "invites", invites } } },
            { "dispatch",
                QJsonObject { { "sent", invites.size() }, { "failed", 0 }, { "failures", QJsonArray {} } } } });
    });
    return walk;
}

} // namespace fake
