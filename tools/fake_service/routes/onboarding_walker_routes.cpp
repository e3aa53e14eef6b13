/*
 * Plays the server's side of the onboarding walk: it names the current step, moves on when that
 * step is committed or acknowledged, and serves the data each page asks for. Position and research
 * status sit in one small state shared by the handlers, while the list of steps is kept in the
 * switches object handed back to the caller. Most replies are fixed sample data and do not change
 * with earlier requests. Some are wrapped in a status and data envelope and others are sent bare,
 * so a changed route must keep the form it has. The strategize routes are installed from here and
 * report back through a callback that moves the same walk.
 */
#include "onboarding_walker_routes.h"

#include "fake_service.h"
#include "onboarding_confirm_steps_routes.h"
#include "onboarding_research_goals_routes.h"
#include "onboarding_strategize_routes.h"
#include "routes/onboarding_connections_routes.h"
#include "routes/onboarding_switch_replies.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <utility>

namespace fake {

namespace {

// Counts back from now, so a negative argument gives a future time: -720 is twelve hours ahead.
QString walkerTime(int minutesAgo)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60LL * minutesAgo).toString(Qt::ISODateWithMs);
}

// Only some routes wrap their body like this. The state, commit, generate and complete routes, for
// example, answer with the bare object.
QJsonObject enveloped(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// The walk's position: which substep the server names next.
struct WalkerStandIn
{
    // Index into the list of steps and also the number of steps completed. It runs from 0 up to
    // the size of the list, where the walk is finished and no step is current.
    int position = 0;
    // Set by a commit of the research module and not cleared by going back. It decides the
    // business-basics status and whether the identity hint still has something to offer.
    bool researchCommitted = false;
};

// A new owner's walk from the research on.
const QList<WalkerStep> kDemoWalk = {
    { "research", "business-basics" },
    { "connect", "connect" },
    { "subjects", "pick" },
    { "footprint", "locations" },
    { "competitors", "confirm" },
    { "important-dates", "confirm" },
    { "goal-proposal", "pick" },
    { "achievement-proposal", "pick" },
    { "conditional-connect", "pick" },
    { "strategize", "strategize" },
    // The brand kit, connection plan and review plan steps end with their
    // own acknowledgements, which move the walk past them.
    { "connection-plan", "ack" },
    { "brand-kit", "kit" },
    { "review-plan", "activate" },
};

// An acknowledgement or a commit of the step the walk stands on moves it on.
void stepPast(WalkerStandIn &walk, const QList<WalkerStep> &steps, const QString &moduleId)
{
    // The range check must come first, since at() may not be called past the end. Only the module
    // is compared, so repeating a commit does no harm: the first research commit moves 0 to 1, and
    // a second finds connect there and changes nothing.
    if (walk.position < steps.size() && steps.at(walk.position).moduleId == moduleId)
        ++walk.position;
}

// Modules with a config of their own are tried first, then the confirm steps, which return an
// empty optional for a module they do not know. Whatever is left, such as achievement-proposal,
// gets the plain limit of three picks.
QJsonObject stepConfig(const QString &moduleId)
{
    if (moduleId == QLatin1String("subjects"))
        return subjectsStepConfig();
    if (moduleId == QLatin1String("conditional-connect"))
        return conditionalConnectStepConfig();
    if (moduleId == QLatin1String("goal-proposal"))
        return goalProposalConfig();
    if (const std::optional<QJsonObject> confirm = confirmStepConfig(moduleId))
        return *confirm;
    return QJsonObject { { "maxPicks", 3 } };
}

// The steps are passed in rather than taken from the constant, because the list in the switches is
// the one in force. With the demo walk of 13 steps, position 2 gives 2 of 13 completed and names
// subjects as the current step.
QJsonObject stateBody(const WalkerStandIn &walk, const QList<WalkerStep> &steps)
{
    QJsonObject body { { "progress", QJsonObject { { "completed", walk.position }, { "total", steps.size() } } },
        { "personaSet", true },
        { "researchStatuses",
            QJsonObject { { "business-basics",
                              QJsonObject { { "status", walk.researchCommitted ? "COMPLETED" : "PENDING" },
                                  { "source", "web" } } },
                { "audience", QJsonObject { { "status", "SKIPPED" } } } } } };
    if (walk.position < steps.size()) {
        // Binds by reference to the step's two members in their declared order, module first and
        // substep second.
        const auto &[moduleId, substepId] = steps.at(walk.position);
        body.insert("currentSubstep",
            QJsonObject { { "moduleId", moduleId }, { "substepId", substepId },
                { "kind", moduleId == QLatin1String("research") ? "research" : "meta" },
                { "answerType", moduleId == QLatin1String("connect") ? "oauth" : "single-select" },
                { "title",
                    moduleId == QLatin1String("goal-proposal") ? "What should I work towards?" : "Let's get set up" },
                { "config", stepConfig(moduleId) } });
    } else {
        // A finished walk sends the key with an explicit null instead of leaving it out.
        body.insert("currentSubstep", QJsonValue::Null);
    }
    return body;
}

// A row is connected in one of two ways and carries the fields of only that one: an assisted row
// has a category and no connectVia, any other row has connectVia and no assisted flag.
QJsonObject connectionRow(const char *provider, const char *name, const char *why, bool assisted = false)
{
    QJsonObject row { { "provider", provider }, { "displayName", name }, { "why", why },
        { "forGoalIds", QJsonArray { "goal-covers" } }, { "maturity", "ga" } };
    if (assisted) {
        row.insert("assisted", true);
        row.insert("assistedCategory", "pos");
    } else {
        row.insert("connectVia", QJsonObject { { "provider", provider }, { "product", "pages" } });
    }
    return row;
}

// Ids count from 0 and the title from 1: index 1 gives sheet-1, goal-1 and "Plan for goal 2".
// Every third sheet, starting with index 0, uses the content-plan template. The same arguments
// always give the same sheet.
QJsonObject planSheet(int index, int rows)
{
    QJsonArray sheetRows;
    for (int r = 0; r < rows; ++r) {
        // Rows alternate between the two types, starting with choice, and the value grows with the
        // row: four rows hold 120, 121, 122 and 123. The params allow up to 500, so more than 381
        // rows would go beyond the stated maximum.
        sheetRows.append(QJsonObject { { "key", QStringLiteral("row-%1").arg(r) },
            { "type", r % 2 ? "threshold" : "choice" }, { "label", QStringLiteral("Weekday covers step %1").arg(r) },
            { "value", 120 + r }, { "params", QJsonObject { { "min", 0 }, { "max", 500 }, { "unit", "covers" } } },
            { "editableKeys", QJsonArray { "value" } } });
    }
    return QJsonObject { { "sheetId", QStringLiteral("sheet-%1").arg(index) },
        { "template", index % 3 == 0 ? "content-plan" : "generic" },
        { "title", QStringLiteral("Plan for goal %1").arg(index + 1) },
        { "goalIds", QJsonArray { QStringLiteral("goal-%1").arg(index) } }, { "rows", sheetRows },
        { "questions",
            QJsonArray { QJsonObject { { "key", "tone" }, { "label", "Which tone suits you?" }, { "kind", "choice" },
                { "options", QJsonArray { "Warm", "Crisp" } } } } },
        { "approved", false } };
}

// The default cadence of 360 minutes is also one of the two options offered, so the preselected
// value can be found in the list. Keep the two in step when changing either.
QJsonObject watchRow(int index)
{
    return QJsonObject { { "candidateId", QStringLiteral("cand-%1").arg(index) },
        { "label", QStringLiteral("Harbour Street reviews %1").arg(index) },
        { "identifier", QStringLiteral("@harbour_%1").arg(index) }, { "rationale", "Guests mention you here first" },
        { "defaultCadenceMinutes", 360 },
        { "cadenceOptions",
            QJsonArray { QJsonObject { { "label", "Hourly" }, { "value", 60 } },
                QJsonObject { { "label", "Every 6 hours" }, { "value", 360 } } } },
        { "forGoalIds", QJsonArray { "goal-covers" } } };
}

} // namespace

// A large plan, for parse benchmarks and the demo's busiest pages.
QJsonObject largePlanSheetsData(int sheets, int rows)
{
    // Returns the bare data, without the envelope, which the route adds itself. A count of zero
    // gives an empty sheets array that still has the status ready.
    QJsonArray all;
    for (int s = 0; s < sheets; ++s)
        all.append(planSheet(s, rows));
    return QJsonObject { { "status", "ready" }, { "sheets", all }, { "generatedAt", walkerTime(2) },
        { "degraded", false } };
}

QJsonObject largeWatchPlanData(int rows)
{
    // All rows go into a single section, so the argument sets the length of that section and not
    // the number of sections.
    QJsonArray sectionRows;
    for (int r = 0; r < rows; ++r)
        sectionRows.append(watchRow(r));
    return QJsonObject { { "status", "ready" },
        { "sections",
            QJsonArray { QJsonObject { { "key", "reviews" }, { "title", "What guests say" }, { "kind", "reviews" },
                { "rows", sectionRows } } } },
        { "automatic",
            QJsonArray { QJsonObject { { "label", "Your Instagram comments" }, { "provider", "instagram" } } } },
        { "failures", QJsonArray {} }, { "timezone", "Europe/Lisbon" }, { "timezoneRegionLabel", "Lisbon" } };
}

std::shared_ptr<OnboardingSwitches> installOnboardingWalkerRoutes(FakeService &service)
{
    // This same object is captured by the handlers and returned at the end, so what the caller
    // changes in it later is seen by the next request.
    auto switches = std::make_shared<OnboardingSwitches>();
    // Puts the demo walk in place as the default. The handlers read the list from the switches on
    // each request, so a caller may replace it after the install.
    switches->walk = kDemoWalk;
    // Created per install, so each service starts at the first step with the research still open.
    auto walk = std::make_shared<WalkerStandIn>();

    // Every route answers through its switch first.
    const SwitchedRoutes serve(
        service, onboardingSwitchLookup(switches, { QStringLiteral("Commit your goals first.") }));

    serve("GET", "/onboarding/state",
        [walk, switches](const Request &) { return Response::json(stateBody(*walk, switches->walk)); });
    serve("POST", "/onboarding/substep/:module/:substep/commit", [walk, switches](const Request &request) {
        // Moves the walk only if the named module is the current step. The reply is the same
        // either way, so a client learns the new position by reading the state again.
        stepPast(*walk, switches->walk, request.params.value("module"));
        // Independent of the position: a research commit marks the research as done even when the
        // walk stands on another step.
        if (request.params.value("module") == QLatin1String("research"))
            walk->researchCommitted = true;
        return Response::json(QJsonObject { { "ok", true }, { "warnings", QJsonArray {} } });
    });
    // The candidates are the same for every module. Only the summary reflects the request, by
    // quoting the substep. The second candidate has no source, so both forms of a candidate appear
    // in one reply.
    serve("POST", "/onboarding/substep/:module/:substep/generate", [](const Request &request) {
        return Response::json(
            QJsonObject { { "candidates",
                              QJsonArray { QJsonObject { { "id", "cand-brunch" }, { "label", "Weekend brunch" },
                                               { "confidence", 0.9 }, { "source", "web" } },
                                  QJsonObject { { "id", "cand-catering" }, { "label", "Office catering" },
                                      { "confidence", 0.6 } } } },
                { "pamperingHooks", QJsonArray { QJsonObject { { "text", "Your brunch photos get noticed." } } } },
                { "summary", QStringLiteral("What I found for %1").arg(request.params.value("substep")) },
                { "source", "research" }, { "autoSkipped", false } });
    });
    // Reports fixed counts and a first briefing twelve hours ahead. It neither checks nor moves
    // the walk.
    serve("POST", "/onboarding/complete", [](const Request &) {
        return Response::json(QJsonObject { { "modulesActivated", QJsonArray { "reviews", "social" } },
            { "mandatesCount", 4 }, { "subjectsCount", 3 }, { "streamsCount", 5 }, { "connectionsCount", 2 },
            { "firstBriefingAt", walkerTime(-720) } });
    });
    serve("GET", "/onboarding/identity-hint", [walk](const Request &) {
        // Once the research is committed there is nothing left to suggest, and the hint shrinks to
        // an empty list of handles with no name, website or role.
        if (walk->researchCommitted)
            return Response::json(enveloped(QJsonObject { { "handles", QJsonArray {} } }));
        return Response::json(enveloped(QJsonObject { { "name", "Harbour Street Kitchen" },
            { "handles",
                QJsonArray { QJsonObject { { "platform", "instagram" }, { "handle", "harbourstreetkitchen" } } } },
            { "website", "https://harbourstreet.example" }, { "roleLabel", "Restaurant owner" } }));
    });
    serve("GET", "/onboarding/config/substeps/research", [](const Request &) {
        return Response::json(QJsonObject { { "substeps",
            QJsonArray { QJsonObject { { "id", "business-basics" }, { "title", "Your business" },
                             { "description", "Where you are and what you serve" }, { "isOptional", false } },
                QJsonObject { { "id", "audience" }, { "title", "Your guests" }, { "isOptional", true } } } } });
    });
    // The requirement comes in three forms on purpose of coverage: a plain string, an object
    // naming a group, and no key at all. A reader of this reply has to cope with each of them.
    serve("GET", "/onboarding/persona-connections", [](const Request &) {
        return Response::json(QJsonObject { { "connections",
            QJsonArray { QJsonObject { { "provider", "instagram" }, { "recommended", true },
                             { "rationale", "Most of your guests find you here" }, { "requirement", "required" } },
                QJsonObject { { "provider", "google_business" }, { "recommended", true },
                    { "requirement", QJsonObject { { "atLeastOneOf", "reviews" } } } },
                QJsonObject { { "provider", "facebook" }, { "recommended", false } } } } });
    });
    serve("GET", "/onboarding/linkedin/companies", [](const Request &) {
        return Response::json(QJsonObject { { "needsSelection", true },
            { "options",
                QJsonArray {
                    QJsonObject { { "slug", "harbour-street-kitchen" }, { "displayName", "Harbour Street Kitchen" },
                        { "isCompany", true }, { "logoUrl", "https://harbourstreet.example/logo.png" } } } } });
    });
    // Accepted with an empty body. Nothing is started, and the ingestion status below stays the
    // same before and after.
    serve("POST", "/onboarding/scrape/trigger", [](const Request &) { return Response::empty(202); });
    // The states are fixed, so repeated polling sees Instagram still learning and Google Business
    // done. Only the first connector has a count.
    serve("GET", "/onboarding/ingestion-status", [](const Request &) {
        return Response::json(QJsonObject { { "connectors",
            QJsonArray { QJsonObject { { "connector", "instagram" }, { "state", "learning" },
                             { "label", "Reading your posts" }, { "count", 142 } },
                QJsonObject {
                    { "connector", "google_business" }, { "state", "done" }, { "label", "Reviews read" } } } } });
    });
    serve("POST", "/onboarding/assisted-connect", [](const Request &) {
        return Response::json(QJsonObject { { "requested", true } });
    });
    // The entries differ in which optional fields they carry: status is coming-soon, beta or
    // absent, and defaultChecked, cadenceOptions and the assisted setup fields appear on some
    // entries only. Removing an entry can remove the only example of a field, such as the assisted
    // setup on pos-insights.
    serve("POST", "/onboarding/substep/module-picker/picker/generate", [](const Request &) {
        return Response::json(QJsonObject { { "professionType", "RESTAURANT_OWNER" },
            { "entries",
                QJsonArray {
                    QJsonObject { { "id", "reviews" }, { "displayName", "Review replies" },
                        { "userFacingDescription", "I draft replies to every new review." }, { "defaultChecked", true },
                        { "professionFit", QJsonArray { "RESTAURANT_OWNER" } },
                        { "cadenceOptions", QJsonArray { "daily", "weekly" } },
                        { "requiredConnections", QJsonArray { "google_business" } }, { "outcomeGroup", "listening" } },
                    QJsonObject { { "id", "mentions" }, { "displayName", "Mentions of you" },
                        { "userFacingDescription", "I watch the local press and social posts for your name." },
                        { "outcomeGroup", "listening" } },
                    QJsonObject { { "id", "post-drafts" }, { "displayName", "Post drafts" },
                        { "userFacingDescription", "Three posts a week in your voice, ready for a yes." },
                        { "defaultChecked", true }, { "outcomeGroup", "presence" },
                        { "cadenceOptions", QJsonArray { "twice-daily", "once-daily" } } },
                    QJsonObject { { "id", "footfall" }, { "displayName", "Footfall counts" },
                        { "userFacingDescription", "Counts guests from your door camera." },
                        { "status", "coming-soon" }, { "outcomeGroup", "operational" } },
                    QJsonObject { { "id", "pos-insights" }, { "displayName", "Till insights" },
                        { "userFacingDescription", "I read your sales to spot slow days." }, { "status", "beta" },
                        { "requiresAssistedSetup", true }, { "assistedCategory", "pos" },
                        { "outcomeGroup", "business" } },
                    QJsonObject { { "id", "weekly-numbers" }, { "displayName", "Weekly numbers" },
                        { "userFacingDescription", "Your week in one message every Monday morning." },
                        { "outcomeGroup", "business" } } } } });
    });

    // Each bucket holds one row. Square is the assisted one, so it is the only row here without
    // connectVia.
    serve("GET", "/onboarding/connection-plan", [](const Request &) {
        return Response::json(enveloped(QJsonObject {
            { "buckets",
                QJsonObject {
                    { "connected", QJsonArray { connectionRow("instagram", "Instagram", "I watch comments and DMs") } },
                    { "needed",
                        QJsonArray { connectionRow("google_business", "Google Business", "Reviews land here first") } },
                    { "optional", QJsonArray { connectionRow("square", "Square", "Sales show slow days", true) } } } },
            { "noConnectionNeeded",
                QJsonArray {
                    QJsonObject { { "goalId", "goal-waste" }, { "note", "I work from your weekly notes." } } } },
            { "derivedAt", walkerTime(5) }, { "degraded", false } }));
    });
    // Three sheets of four rows, built anew for each request. An approval is not remembered, so
    // the sheets always come back with approved set to false.
    serve("GET", "/onboarding/plan-sheets",
        [](const Request &) { return Response::json(enveloped(largePlanSheetsData(3, 4))); });
    serve("GET", "/onboarding/watch-plan",
        [](const Request &) { return Response::json(enveloped(largeWatchPlanData(4))); });
    // The two flag rules show the full and the short form: the first has an action and a selected
    // mark, the second has neither. committedAt stays null here, also after the commit route has
    // been called.
    serve("GET", "/onboarding/rules-plan", [](const Request &) {
        return Response::json(enveloped(QJsonObject {
            { "floorLabels", QJsonArray { "spam", "promotions", "automated receipts" } },
            { "flag",
                QJsonArray { QJsonObject { { "key", "bad-review" }, { "condition", "A review of two stars or less" },
                                 { "matters", "critical" }, { "streams", QJsonArray { "google_business" } },
                                 { "action", "Tell you within the hour" }, { "selected", true } },
                    QJsonObject { { "key", "large-booking" }, { "condition", "A booking for ten or more" },
                        { "matters", "important" }, { "streams", QJsonArray { "email" } } } } },
            { "skip",
                QJsonArray { QJsonObject { { "key", "supplier-promos" }, { "condition", "Supplier newsletters" },
                    { "streams", QJsonArray { "email" } } } } },
            { "judge", QJsonObject { { "text", "Anything about guests' safety comes to you first." } } },
            { "committedAt", QJsonValue::Null }, { "degraded", false }, { "generating", false } }));
    });
    // The cron text and the sentence beside it describe the same schedule, 08:00 every Monday, so
    // change them together.
    serve("GET", "/onboarding/review-plan", [](const Request &) {
        return Response::json(enveloped(QJsonObject {
            { "rows",
                QJsonArray { QJsonObject { { "goalId", "goal-covers" }, { "goalName", "Grow weekday covers" },
                    { "lane", "GROW" }, { "line", "Every Monday I show you last week's covers." },
                    { "cron", "0 8 * * 1" }, { "strategyId", "strat-covers" } } } },
            { "moments",
                QJsonObject { { "morningNote", true },
                    { "weeklyReview", QJsonObject { { "day", "Monday" }, { "enabled", true }, { "goalCount", 1 } } },
                    { "monthly", QJsonObject { { "enabled", true }, { "goalCount", 1 } } },
                    { "contentDrafts", QJsonObject { { "days", QJsonArray { "Tuesday", "Friday" } } } },
                    { "instantAlerts", true } } },
            { "blockers", QJsonArray {} }, { "activated", false } }));
    });

    // Moving the walk and locking the plans in.
    serve("POST", "/onboarding/walker/back", [walk](const Request &) {
        // On the first step there is nothing to go back to, so the answer is 204 without a body.
        // This also keeps the position from turning negative, which the range checks elsewhere do
        // not test for.
        if (walk->position == 0)
            return Response::empty(204);
        // Only the position goes back. A research step reached again this way is still reported as
        // COMPLETED.
        --walk->position;
        return Response::json(QJsonObject { { "ok", true }, { "position", walk->position } });
    });
    serve("PUT", "/onboarding/step/introduction", [](const Request &) {
        return Response::json(QJsonObject { { "introductionStatus", "COMPLETED" } });
    });
    // Echoes the chosen slug without comparing it with the companies offered. If the body has no
    // slug, the value is undefined and Qt leaves the target key out of the reply.
    serve("POST", "/onboarding/linkedin/select-company", [](const Request &request) {
        return Response::json(QJsonObject { { "target", request.json().toObject().value("slug") } });
    });
    serve("PATCH", "/onboarding/research-context/identity", [](const Request &) {
        return Response::json(QJsonObject { { "ok", true } });
    });
    serve("POST", "/onboarding/connection-plan/ack", [walk, switches](const Request &) {
        // The acknowledgement moves the walk only when this step is current, but the reply carries
        // a fresh time in either case.
        stepPast(*walk, switches->walk, QStringLiteral("connection-plan"));
        return Response::json(enveloped(QJsonObject { { "ackedAt", walkerTime(0) } }));
    });
    serve("POST", "/onboarding/watch-plan/commit", [](const Request &) {
        return Response::json(
            enveloped(QJsonObject { { "committedAt", walkerTime(0) }, { "activatedAt", QJsonValue::Null } }));
    });
    // Confirms whatever sheet id the path names, without looking it up.
    serve("POST", "/onboarding/plan-sheets/:sheet/approve", [](const Request &request) {
        return Response::json(enveloped(QJsonObject {
            { "sheetId", request.params.value("sheet") }, { "approved", true }, { "approvedAt", walkerTime(0) } }));
    });
    // The counts come from the lists the client sent: two flag rules and one skip rule give 2 and
    // 1. A missing or non-array value reads as an empty list and counts 0.
    serve("POST", "/onboarding/rules-plan/commit", [](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        return Response::json(enveloped(QJsonObject { { "committedAt", walkerTime(0) },
            { "decisionIds", QJsonArray { "dec-1" } }, { "flagMinted", sent.value("flag").toArray().size() },
            { "skipMinted", sent.value("skip").toArray().size() }, { "judgeMinted", true } }));
    });
    serve("POST", "/onboarding/review-plan/update", [](const Request &) {
        return Response::json(QJsonObject { { "ok", true } });
    });
    serve("POST", "/onboarding/activate", [walk, switches](const Request &) {
        // review-plan is the last step of the demo walk, so activating there takes the position
        // from 12 to 13, and the state then reports no current substep.
        stepPast(*walk, switches->walk, QStringLiteral("review-plan"));
        return Response::json(enveloped(QJsonObject { { "activated", true }, { "activatedAt", walkerTime(0) },
            { "results", QJsonObject { { "failed", QJsonArray {} } } } }));
    });
    serve("POST", "/onboarding/patch-row", [](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        QJsonObject row = sent.value("row").toObject();
        // Copied before the label is overwritten, so the reply can show the row as it was. The
        // instruction text itself becomes the new label, and the other fields are returned as they
        // were sent.
        const QJsonObject previous = row;
        row.insert("label", sent.value("instruction"));
        return Response::json(enveloped(QJsonObject {
            { "patched", row }, { "previous", previous }, { "summary", "I changed that row as you asked." } }));
    });
    // Skipping the kit is an acknowledgement too and moves the walk in the same way. A body
    // without the skipped field counts as not skipped.
    serve("POST", "/onboarding/brand-kit/ack", [walk, switches](const Request &request) {
        stepPast(*walk, switches->walk, QStringLiteral("brand-kit"));
        const QJsonObject sent = request.json().toObject();
        return Response::json(enveloped(QJsonObject { { "submittedAt", walkerTime(0) },
            { "skipped", sent.value("skipped").toBool() }, { "brandKitId", sent.value("brandKitId") } }));
    });
    // Every invite in the request is reported as sent, so the count equals the length of the list,
    // and a missing list gives 0.
    serve("POST", "/onboarding/team-invites", [](const Request &request) {
        const QJsonArray invites = request.json().toObject().value("invites").toArray();
        return Response::json(QJsonObject { { "teamInvites", QJsonObject { { "invites", invites } } },
            { "dispatch",
                QJsonObject { { "sent", invites.size() }, { "failed", 0 }, { "failures", QJsonArray {} } } } });
    });
    // Shares the switches, so one object controls the failures of both route families. The
    // callback holds the walk by shared pointer and moves it only if strategize is the current
    // step when the commit arrives.
    installOnboardingStrategizeRoutes(
        service, switches, [walk, switches] { stepPast(*walk, switches->walk, QStringLiteral("strategize")); });
    return switches;
}

} // namespace fake
