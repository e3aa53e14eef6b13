/*
 * Serves a set of follow-up plans and the people enrolled in them, and remembers status changes
 * made to either. All handlers share one FollowUpPlanStand through a shared pointer, so a PATCH
 * shows up in later GET answers. The changes live in memory, and installing the routes again
 * starts from a fresh stand. JSON values are copied on reading, so the PATCH handlers edit a copy
 * and must write it back.
 */
#include "routes/follow_up_plan_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {

// Counts days from today, with negative numbers in the past. The time text brings its own zone
// mark: planDay(2, "10:00:00Z") called on 30 June ends in "07-02T10:00:00Z".
QString planDay(int days, const char *time)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate) + QLatin1Char('T') + QLatin1String(time);
}

// The offset is in minutes: 4320 is three days and 10080 is seven. An empty brief is sent as an
// empty string, as in the second step for the suppliers.
QJsonObject step(int order, int offsetMinutes, const char *channel, const char *brief)
{
    return QJsonObject { { "order", order }, { "offsetMinutes", offsetMinutes }, { "channel", channel },
        { "brief", brief } };
}

// The last two values are QJsonValue so that a missing time can be passed as QJsonValue(), which
// keeps the key in the answer with null as its value.
QJsonObject person(const char *id, const char *status, int step, const char *name, const char *email, const char *stage,
    QJsonValue next, QJsonValue last)
{
    return QJsonObject { { "id", id }, { "status", status }, { "currentStep", step },
        { "contact", QJsonObject { { "name", name }, { "email", email } } }, { "stage", stage }, { "nextFireAt", next },
        { "lastTouchAt", last } };
}

// The state behind the routes. Its dates are worked out once, when the stand is created, so they
// don't move on while the service keeps running.
struct FollowUpPlanStand
{
    // The enrollment counts are written by hand and not derived from the people below, so a change
    // to one list needs the other changed too. Optional parts vary: plan-reviews has no
    // description or count, and plan-lapsed has no steps.
    QJsonArray plans {
        QJsonObject { { "id", "plan-catering" }, { "name", "Catering enquiries" }, { "status", "ACTIVE" },
            { "description", "Three touches after someone asks about catering an event." }, { "stopOnReply", true },
            { "maxSteps", 3 }, { "_count", QJsonObject { { "enrollments", 3 } } },
            { "steps",
                QJsonArray { step(1, 0, "EMAIL", "Thank them for the enquiry and ask for the date and head count."),
                    step(2, 4320, "EMAIL", "Send set menus A and B with prices per head."),
                    step(3, 10080, "WHATSAPP", "Offer two dates for a tasting at the restaurant.") } } },
        QJsonObject { { "id", "plan-suppliers" }, { "name", "Supplier quotes for the summer menu" },
            { "status", "PAUSED" }, { "description", "Chase the three fish and produce suppliers for quotes." },
            { "stopOnReply", true }, { "_count", QJsonObject { { "enrollments", 1 } } },
            { "steps",
                QJsonArray { step(1, 0, "EMAIL", "Ask for summer prices on the list attached."),
                    step(2, 2880, "EMAIL", "") } } },
        QJsonObject { { "id", "plan-reviews" }, { "name", "Ask regulars for a review" }, { "status", "ACTIVE" },
            { "stopOnReply", false },
            { "steps", QJsonArray { step(1, 1440, "SMS", "A short thank-you with the review link.") } } },
        QJsonObject { { "id", "plan-lapsed" }, { "name", "Lapsed regulars" }, { "status", "ARCHIVED" },
            { "description", "Win back guests who have not booked in three months." }, { "stopOnReply", true },
            { "_count", QJsonObject { { "enrollments", 0 } } } },
    };
    // Keyed by plan id, which must match an id in the plans above. Plans without people, such as
    // plan-reviews, have no entry, and reading them gives an empty array.
    QHash<QString, QJsonArray> people {
        { "plan-catering",
            QJsonArray { person("enr-mira", "ACTIVE", 1, "Mira Okafor", "mira@freshfields.example", "tasting booked",
                             planDay(2, "10:00:00Z"), planDay(-1, "15:30:00Z")),
                person("enr-events", "REPLIED", 2, "", "events@harbourhotel.example", "", QJsonValue(),
                    planDay(-1, "09:10:00Z")),
                person("enr-tom", "PAUSED", 0, "Tom Ferris", "tom@ferris.example", "waiting on budget", QJsonValue(),
                    planDay(-6, "11:00:00Z")) } },
        { "plan-suppliers",
            QJsonArray { person("enr-marlow", "ACTIVE", 0, "Marlow Fish", "orders@marlow.example", "",
                planDay(0, "16:00:00Z"), QJsonValue()) } },
    };
};

Response planSuccess(const QJsonValue &data)
{
    return Response::json(QJsonObject { { "status", "success" }, { "data", data } });
}

// Also the answer when the plan exists but the person doesn't, so the message names the plan in
// both cases.
Response planNotFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Plan not found" } }, 404);
}

} // namespace

void installFollowUpPlanRoutes(FakeService &service)
{
    // Each handler captures a copy of this pointer, which keeps the stand alive after this
    // function returns and makes them all work on the same data.
    auto stand = std::make_shared<FollowUpPlanStand>();
    service.route(Host::Api, "GET", QStringLiteral("/sequences"), [stand](const Request &) {
        return planSuccess(QJsonObject { { "items", stand->plans } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/sequences/:id"), [stand](const Request &request) {
        for (const QJsonValue &plan : stand->plans)
            if (plan.toObject().value("id").toString() == request.params.value("id"))
                return planSuccess(plan);
        return planNotFound();
    });
    // An unknown plan id gives a success with an empty list rather than a 404, because the lookup
    // falls back to an empty array.
    service.route(Host::Api, "GET", QStringLiteral("/sequences/:id/enrollments"),
        [stand](const Request &request) { return planSuccess(stand->people.value(request.params.value("id"))); });
    service.route(Host::Api, "PATCH", QStringLiteral("/sequences/:id"), [stand](const Request &request) {
        const QString id = request.params.value("id");
        for (qsizetype i = 0; i < stand->plans.size(); ++i) {
            QJsonObject plan = stand->plans.at(i).toObject();
            if (plan.value("id").toString() != id)
                continue;
            // The status is the one field taken from the body, and its text isn't checked against
            // a list. A body without it yields an undefined value, and inserting that removes the
            // key.
            plan.insert("status", request.json().toObject().value("status"));
            // The plan edited above is a copy, so without this replacement the answer would show
            // the new status while later reads showed the old one.
            stand->plans.replace(i, plan);
            return planSuccess(plan);
        }
        return planNotFound();
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/sequences/:id/enrollments/:enrollmentId"),
        [stand](const Request &request) {
            const QString id = request.params.value("id");
            // A copy of the plan's people. For an unknown plan it is empty, so the loop is skipped
            // and the request ends in the 404 below.
            QJsonArray people = stand->people.value(id);
            for (qsizetype i = 0; i < people.size(); ++i) {
                QJsonObject one = people.at(i).toObject();
                if (one.value("id").toString() != request.params.value("enrollmentId"))
                    continue;
                one.insert("status", request.json().toObject().value("status"));
                // Two write-backs are needed: the person into the copied array, then that array
                // into the shared hash. Leaving out either one loses the change after this answer.
                people.replace(i, one);
                stand->people.insert(id, people);
                return planSuccess(one);
            }
            return planNotFound();
        });
}

} // namespace fake
