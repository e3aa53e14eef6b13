#include "onboarding_research_goals_routes.h"

#include "fake_service.h"
#include "routes/onboarding_switch_replies.h"

#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

QJsonObject candidate(const char *id, const char *label, double confidence)
{
    return QJsonObject { { "id", id }, { "label", label }, { "confidence", confidence } };
}

QJsonObject hook(const char *text, double confidence)
{
    return QJsonObject { { "text", text }, { "confidence", confidence }, { "source", "web" } };
}

// What research finds for each section of a restaurant owner.
QJsonObject findingsFor(const QString &piece)
{
    if (piece == QLatin1String("business-basics"))
        return QJsonObject { { "candidates",
                                 QJsonArray { candidate("bb-1", "Owner of Harbour Street Kitchen, Porto", 0.92),
                                     candidate("bb-2", "Seasonal Portuguese menu, open since 2019", 0.81),
                                     candidate("bb-3", "Weekend brunch and private dinners", 0.66) } },
            { "pamperingHooks",
                QJsonArray { hook("Your brunch photos get noticed.", 0.82),
                    hook("Guests keep mentioning your custard tarts.", 0.74), hook("You may have a blog.", 0.4) } },
            { "summary", "A neighbourhood restaurant in Porto with a loyal brunch crowd." },
            { "operatesCandidates",
                QJsonObject { { "category_hint", "city" }, { "discovery_mode", "places" },
                    { "candidates",
                        QJsonArray { QJsonObject { { "name", "Porto" }, { "canonical_id", "place-porto" } },
                            QJsonObject { { "name", "Vila Nova de Gaia" } } } } } },
            { "source", "research" }, { "autoSkipped", false } };
    if (piece == QLatin1String("online-presence"))
        return QJsonObject { { "candidates",
                                 QJsonArray { candidate("op-1", "Instagram @harbourstreetkitchen, 4.2k followers", 0.9),
                                     candidate("op-2", "4.6 stars from 380 reviews", 0.77) } },
            { "pamperingHooks", QJsonArray { hook("Your reviews praise the service by name.", 0.7) } },
            { "source", "research" }, { "autoSkipped", false } };
    if (piece == QLatin1String("team"))
        return QJsonObject { { "candidates", QJsonArray {} }, { "pamperingHooks", QJsonArray {} },
            { "source", "research" }, { "autoSkipped", true } };
    // The catalogue's defaults: nothing specific was found.
    return QJsonObject { { "candidates", QJsonArray { candidate("def-1", "Runs a small business", 0.3) } },
        { "pamperingHooks", QJsonArray {} }, { "source", "catalog-defaults" }, { "autoSkipped", false } };
}

} // namespace

QJsonObject goalProposalConfig()
{
    const auto goal = [](const char *title, const char *metric, double confidence, const char *why) {
        return QJsonObject { { "title", title }, { "nl_intent", title }, { "metric", metric },
            { "target_kind", "increase" }, { "horizon_kind", "quarter" }, { "confidence", confidence },
            { "rationale", why } };
    };
    return QJsonObject { { "answerType", "goal-proposal" }, { "title", "What should we aim for?" },
        { "allowCustom", true }, { "personalizing", false },
        { "goalGroups",
            QJsonArray { QJsonObject { { "subjectId", "subj-reviews" }, { "subjectLabel", "Guest reviews" },
                             { "proposals",
                                 QJsonArray { goal("Reply to every review within a day", "reply time", 0.86,
                                                  "Guests who get a reply come back more often."),
                                     goal("Lift the average rating to 4.8", "rating", 0.64,
                                         "You are at 4.6; service is what guests praise.") } } },
                QJsonObject { { "subjectId", "subj-instagram" }, { "subjectLabel", "Instagram" },
                    { "proposals",
                        QJsonArray { goal("Post three times a week", "posts per week", 0.78,
                            "Your brunch photos get the most saves.") } } } } },
        { "ungrouped",
            QJsonArray {
                goal("Fill weekday lunch tables", "weekday covers", 0.72, "Weekdays are half as full as weekends."),
                goal("Start a private dinners list", "sign-ups", 0.5, "") } } };
}

std::shared_ptr<ResearchGoalsStandIn> installOnboardingResearchGoalsRoutes(FakeService &service)
{
    auto standIn = std::make_shared<ResearchGoalsStandIn>();

    const SwitchedRoutes serve(service,
        onboardingSwitchLookup(std::shared_ptr<const OnboardingSwitches>(standIn, &standIn->switches),
            { QStringLiteral("Already done.") }));

    serve("GET", "/onboarding/config/substeps/research", [standIn](const Request &) {
        if (standIn->emptyResearch)
            return Response::json(QJsonObject { { "substeps", QJsonArray {} } });
        return Response::json(QJsonObject { { "substeps",
            QJsonArray { QJsonObject { { "id", "business-basics" }, { "title", "Your business" },
                             { "description", "Where you are and what you serve" } },
                QJsonObject { { "id", "online-presence" }, { "title", "Where guests find you" } },
                QJsonObject { { "id", "audience" }, { "title", "Your guests" } },
                QJsonObject {
                    { "id", "team" }, { "title", "Your team" }, { "description", "Who works with you day to day" } },
                QJsonObject { { "id", "suppliers" }, { "title", "Your suppliers" } } } } });
    });
    serve("POST", "/onboarding/substep/research/:substep/generate", [standIn](const Request &request) {
        const QString piece = request.params.value("substep");
        if (standIn->failingPieces.contains(piece))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Research failed" } }, 500);
        return Response::json(findingsFor(piece));
    });
    return standIn;
}

} // namespace fake
