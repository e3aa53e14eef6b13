/*
 * Serves an owner's connection plan and review plan, and lets a test change both or make a route
 * fail. The install function fills one shared ConnectionReviewStandIn from the two demo builders,
 * and the handlers and the failure lookup all work on that object. Schedule changes and activation
 * are written back into its review plan, so the next read shows them. Acknowledgements, assisted
 * connects and an activation without failures are passed on to the walker's routes, which
 * therefore have to be registered first.
 */
#include "onboarding_connection_review_routes.h"

#include "fake_service.h"
#include "switched_routes.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

QJsonObject accessEnvelope(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// Makes the base row that all three buckets share. accessVia(), accessSetup() and accessAssisted()
// each wrap such a row and add their own keys.
QJsonObject accessRow(const char *provider, const char *name, const char *why, QJsonArray goals)
{
    return QJsonObject { { "provider", provider }, { "displayName", name }, { "why", why }, { "forGoalIds", goals } };
}

// Takes the row by value and returns the extended copy, so the calls can be nested. The row keeps
// its own provider: the YouTube row stays "youtube" while "connectVia" names "google" and
// "google_youtube".
QJsonObject accessVia(QJsonObject base, const char *provider, const char *product)
{
    base.insert("connectVia", QJsonObject { { "provider", provider }, { "product", product } });
    return base;
}

QJsonObject accessSetup(QJsonObject base, const char *route)
{
    base.insert("setupRoute", route);
    return base;
}

// Sets both keys together, so a row marked assisted also has its category. Rows built without this
// helper have neither key, which differs from "assisted": false.
QJsonObject accessAssisted(QJsonObject base, const char *category)
{
    base.insert("assisted", true);
    base.insert("assistedCategory", category);
    return base;
}

// The strategy id is derived from the goal id, so "goal-covers" gives "strat-goal-covers". The
// cron text has the usual five fields: "30 8 * * 1-5" is 08:30 from Monday to Friday.
QJsonObject reviewRow(const char *goalId, const char *name, const char *lane, const char *line, const char *cron)
{
    return QJsonObject { { "goalId", goalId }, { "goalName", name }, { "lane", lane }, { "line", line },
        { "cron", cron }, { "strategyId", QStringLiteral("strat-") + QLatin1String(goalId) } };
}

} // namespace

// The goal ids here match those of demoReviewPlanData(), so a change to one belongs in both.
// "goal-waste" is in no bucket, only under "noConnectionNeeded".
QJsonObject demoConnectionPlanData()
{
    const QJsonArray connected { accessRow("instagram", "Instagram", "I watch comments and DMs", { "goal-brand" }),
        accessRow("facebook", "Facebook", "Your page's reviews and messages", { "goal-reviews" }) };
    const QJsonArray needed { accessRow("google_business_profile", "Google Business Profile",
                                  "Most of your reviews land here first", { "goal-reviews", "goal-covers" }),
        accessVia(
            accessRow("youtube", "YouTube", "Your kitchen videos show what people watch to the end", { "goal-brand" }),
            "google", "google_youtube"),
        accessRow("zoho_books", "Zoho Books", "Invoices tell me which catering clients come back", { "goal-catering" }),
        accessRow("razorpay", "Razorpay", "Payments show which offers sell", { "goal-catering", "goal-covers" }),
        accessSetup(
            accessRow("app_store_connect", "App Store Connect", "Reviews of your booking app", { "goal-reviews" }),
            "/settings/connectors/app-store-connect") };
    const QJsonArray optional { accessRow(
                                    "linkedin", "LinkedIn", "Event planners find caterers here", { "goal-catering" }),
        accessAssisted(accessRow("assisted:pos", "Your till system", "Sales by hour show the slow weekday slots",
                           { "goal-covers" }),
            "pos") };
    return QJsonObject {
        { "buckets", QJsonObject { { "connected", connected }, { "needed", needed }, { "optional", optional } } },
        { "noConnectionNeeded",
            QJsonArray {
                QJsonObject { { "goalId", "goal-waste" }, { "note", "I work from your weekly stock notes." } } } },
        { "derivedAt", QDateTime::currentDateTimeUtc().addSecs(-300).toString(Qt::ISODateWithMs) },
        { "degraded", false }
    };
}

// Starts out not activated, with a null "activatedAt"; the activate route fills in both. The
// "goal-waste" row has an empty "line", so a reader meets a row without a sentence.
QJsonObject demoReviewPlanData()
{
    return QJsonObject {
        { "rows",
            QJsonArray { reviewRow("goal-covers", "Grow weekday covers", "GROW",
                             "Every Monday I show you last week's covers against the week before.", "0 8 * * 1"),
                reviewRow("goal-reviews", "Keep review scores high", "WATCH",
                    "Each morning I read new reviews and draft the replies.", "0 8 * * *"),
                reviewRow("goal-catering", "Land three catering contracts", "GROW",
                    "On the first I tell you which leads went quiet.", "0 9 1 * *"),
                reviewRow("goal-waste", "Cut food waste", "WATCH", "", "30 8 * * 1-5") } },
        { "moments",
            QJsonObject { { "morningNote", true },
                { "weeklyReview", QJsonObject { { "day", "Friday" }, { "enabled", true }, { "goalCount", 3 } } },
                { "monthly", QJsonObject { { "enabled", true }, { "goalCount", 1 } } },
                { "contentDrafts", QJsonObject { { "days", QJsonArray { "Monday", "Wednesday", "Friday" } } } },
                { "instantAlerts", true } } },
        { "blockers", QJsonArray {} }, { "activated", false }, { "activatedAt", QJsonValue::Null }
    };
}

// The handlers share ownership of the returned object. It lives as long as either they or the
// caller hold it, and what the caller changes later is seen by the routes.
std::shared_ptr<ConnectionReviewStandIn> installOnboardingConnectionReviewRoutes(FakeService &service)
{
    auto standIn = std::make_shared<ConnectionReviewStandIn>();
    standIn->connectionPlan = demoConnectionPlanData();
    standIn->reviewPlan = demoReviewPlanData();
    standIn->activationBlockers = { QStringLiteral("Connect Google Business Profile so I can read your reviews.") };

    const SwitchedRoutes serve(service, [standIn](const QString &pattern) {
        // Switches are keyed by the route pattern exactly as it is registered below. A pattern
        // without an entry counts as None, and looking it up adds nothing to the hash.
        switch (standIn->failures.value(pattern, PlanStepFailure::None)) {
        case PlanStepFailure::BadRequest:
            return SwitchedReply::replace(errorReply(400, QStringLiteral("That does not look right to me.")));
        case PlanStepFailure::NotFound:
            return SwitchedReply::replace(errorReply(404, QStringLiteral("Not found")));
        case PlanStepFailure::Conflict:
            return SwitchedReply::replace(errorReply(409, QStringLiteral("Already done.")));
        // This body has a list of blockers instead of the single message the errorReply() cases
        // are given. The list is read when the reply is made, so a test can change it after
        // installation.
        case PlanStepFailure::Unprocessable:
            return SwitchedReply::replace(
                Response::json(QJsonObject { { "status", "error" },
                                   { "blockers", QJsonArray::fromStringList(standIn->activationBlockers) } },
                    422));
        case PlanStepFailure::ServerError:
            return SwitchedReply::replace(errorReply(500, QStringLiteral("Internal error")));
        // The status is 200 and the type is JSON, so a client can notice this failure only from
        // the body.
        case PlanStepFailure::Malformed:
            return SwitchedReply::replace(Response::text(kNotAnObjectBody, 200, "application/json"));
        // Hands over a delay instead of a response. The delay is 3000 ms unless a test changes
        // slowMs.
        case PlanStepFailure::Slow:
            return SwitchedReply::slow(standIn->slowMs);
        case PlanStepFailure::None:
            break;
        }
        return SwitchedReply::none();
    });

    serve("GET", "/onboarding/connection-plan",
        [standIn](const Request &) { return Response::json(accessEnvelope(standIn->connectionPlan)); });
    // A plain success is the walker's: it moves the walk on.
    serve("POST", "/onboarding/connection-plan/ack", [](const Request &) { return Response::pass(); });
    // These two add no answer of their own. Registering them through serve puts their patterns
    // behind the failure switches before the walker's routes reply.
    serve("POST", "/onboarding/assisted-connect", [](const Request &) { return Response::pass(); });
    serve("POST", "/onboarding/brand-kit/ack", [](const Request &) { return Response::pass(); });

    serve("GET", "/onboarding/review-plan",
        [standIn](const Request &) { return Response::json(accessEnvelope(standIn->reviewPlan)); });
    // Changes only the "cron" of the goal named in the request and keeps its other fields. Rows
    // are compared by "goalId", and the loop runs to the end, so rows sharing an id would all be
    // changed.
    serve("POST", "/onboarding/review-plan/update", [standIn](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        // Qt's JSON getters return copies. The changed goal has to go back into rows, and rows
        // back into the plan, or the edit would be lost.
        QJsonArray rows = standIn->reviewPlan.value("rows").toArray();
        bool found = false;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            QJsonObject goal = rows.at(i).toObject();
            if (goal.value("goalId") != sent.value("goalId"))
                continue;
            goal.insert("cron", sent.value("cron"));
            rows.replace(i, goal);
            found = true;
        }
        // Returns before the plan is written, so an unknown goal leaves it as it was.
        if (!found)
            return Response::json(QJsonObject { { "status", "error" }, { "message", "No such goal" } }, 404);
        standIn->reviewPlan.insert("rows", rows);
        return Response::json(QJsonObject { { "ok", true } });
    });
    // Marks the plan activated before choosing a reply, so the next review plan read shows it in
    // both cases. One timestamp is used for the plan and the reply, which keeps the two equal.
    serve("POST", "/onboarding/activate", [standIn](const Request &) {
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
        standIn->reviewPlan.insert("activated", true);
        standIn->reviewPlan.insert("activatedAt", now);
        // Without failures the walker answers and moves the walk on. With failures the reply is
        // made here and still says "activated": true, so a client has to look in
        // "results"."failed" to learn that part of it did not work.
        if (standIn->activationFailures.isEmpty())
            return Response::pass();
        return Response::json(accessEnvelope(QJsonObject { { "activated", true }, { "activatedAt", now },
            { "results", QJsonObject { { "failed", standIn->activationFailures } } } }));
    });
    return standIn;
}

} // namespace fake
