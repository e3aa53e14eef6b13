/*
 * Registers canned JSON replies for projects, routines, sequences, competitors and sales rows on
 * the fake API host. Handlers rebuild their records from the demo functions on each request and
 * keep nothing between requests, so a PATCH or DELETE shapes only its own reply and the next GET
 * shows the original data. Most routes with an id look the record up with findById and hand it to
 * known, which answers 404 or calls the route's builder. Replies mostly travel in the status and
 * data envelope, but some routes use a shape of their own.
 */
#include "work_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// Wraps a payload in the success envelope. Taking a QJsonValue lets callers pass either a bare
// array, as the project list does, or an object, as the sequence list does.
QJsonObject workSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Gives a date relative to today so the demo data never goes stale; negative values lie in the
// past. The result has no time part, so callers append one: on 2024-03-30, daysFromNow(3) +
// "T10:00:00Z" gives "2024-04-02T10:00:00Z".
QString daysFromNow(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate);
}

// The records differ on purpose in which keys they carry: one has a target date and member counts,
// one has a manuscript, and the finished one has only id, name and status. Clients therefore meet
// absent fields as well as filled ones.
QJsonArray demoProjects()
{
    return {
        QJsonObject { { "id", "proj-menu" }, { "name", "Spring menu launch" }, { "status", "active" },
            { "brief", "Launch the new spring menu across both sites with a tasting evening." },
            { "targetDate", daysFromNow(30) },
            { "memberCounts",
                QJsonObject { { "note", 3 }, { "routine", 1 }, { "sequence", 1 }, { "subject", 1 }, { "task", 7 } } },
            { "hasManuscript", false } },
        QJsonObject { { "id", "proj-book" }, { "name", "Cookbook draft" }, { "status", "active" },
            { "brief", "Collect the house recipes into a short book." }, { "hasManuscript", true },
            { "manuscriptFileUploadId", "upload-book-1" }, { "manuscriptFileName", "cookbook.docx" } },
        QJsonObject { { "id", "proj-patio" }, { "name", "Patio refit" }, { "status", "done" } },
    };
}

// One routine runs on a cron expression (minute 0, hour 9, Mondays) and the other on an interval
// of 1440 minutes, which is one day. The next firing is always dated today, whatever the weekday,
// so it need not agree with the cron expression. Status values are upper case here, while projects
// use lower case.
QJsonArray demoRoutines()
{
    return {
        QJsonObject { { "id", "rout-stock" }, { "name", "Weekly stock check-in" }, { "status", "SCHEDULED" },
            { "description", "Ask the kitchen what ran low this week." }, { "cronExpression", "0 9 * * 1" },
            { "timezone", "Europe/London" }, { "lastFiredAt", daysFromNow(-7) + "T09:00:00Z" },
            { "nextFireAt", daysFromNow(0) + "T09:00:00Z" }, { "fireCount", 12 } },
        QJsonObject { { "id", "rout-reviews" }, { "name", "Review round-up" }, { "status", "PAUSED" },
            { "intervalMinutes", 1440 }, { "lastErrorMessage", "The reviews account needs reconnecting." } },
    };
}

// The steps are listed as 2, 1, 3, so a client has to sort by "order" to show them properly.
// Sorted, they fall at 0, 4320 and 10080 minutes, which is at once, after 3 days and after 7 days.
// The enrollment count of 2 matches the two entries that the enrollments route returns, so change
// both together.
QJsonArray demoSequences()
{
    return {
        QJsonObject { { "id", "seq-caterers" }, { "name", "Event caterers follow-up" }, { "status", "ACTIVE" },
            { "description", "Three touches after a tasting enquiry." }, { "stopOnReply", true }, { "maxSteps", 3 },
            { "_count", QJsonObject { { "enrollments", 2 } } },
            { "steps",
                QJsonArray { QJsonObject { { "order", 2 }, { "offsetMinutes", 4320 }, { "channel", "EMAIL" },
                                 { "brief", "Share the menu and prices." } },
                    QJsonObject { { "order", 1 }, { "offsetMinutes", 0 }, { "channel", "EMAIL" },
                        { "brief", "Thank them for the enquiry." } },
                    QJsonObject { { "order", 3 }, { "offsetMinutes", 10080 }, { "channel", "WHATSAPP" },
                        { "brief", "Offer a date for the tasting." } } } } },
        QJsonObject {
            { "id", "seq-lapsed" }, { "name", "Lapsed regulars" }, { "status", "ARCHIVED" }, { "stopOnReply", false } },
    };
}

// Scans for an exact, case-sensitive id and returns the first match. An empty object means not
// found, which is what known tests for. A record without an "id" would read as an empty string
// here, so each record in a list searched this way needs one.
QJsonObject findById(const QJsonArray &records, const QString &id)
{
    for (const QJsonValue &record : records) {
        if (record.toObject().value(QStringLiteral("id")).toString() == id)
            return record.toObject();
    }
    return {};
}

// These records are keyed by "competitorUserId" and have no top-level "id", so findById cannot
// find them and the person route does its own search. The accounts vary too: one handle starts
// with "@", and "displayName" or "label" may be absent.
QJsonArray demoCompetitors()
{
    return {
        QJsonObject { { "competitorUserId", "comp-harbour" }, { "name", "Harbour Kitchen" },
            { "accounts",
                QJsonArray { QJsonObject { { "id", "acct-hk-ig" }, { "platform", "instagram" },
                                 { "platformHandle", "harbourkitchen" }, { "displayName", "Harbour Kitchen" } },
                    QJsonObject { { "id", "acct-hk-x" }, { "platform", "x" }, { "platformHandle", "@harbourkitchen" },
                        { "label", "Main" } } } } },
        QJsonObject { { "competitorUserId", "comp-corner" }, { "name", "Corner Bistro" },
            { "accounts",
                QJsonArray { QJsonObject {
                    { "id", "acct-cb-tt" }, { "platform", "tiktok" }, { "platformHandle", "cornerbistro" } } } } },
    };
}

// Answers 404 for an unknown id, else the reply `make` builds.
template<typename Make> Response known(const QJsonObject &record, Make make)
{
    // An empty record stands for an unknown id, so make is never called without a real record and
    // needs no check of its own.
    if (record.isEmpty())
        return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
    return make(record);
}

// Adds the PATCH and DELETE routes shared by projects, routines and sequences. It takes a pointer
// to the demo function rather than a finished array, so the records and their relative dates are
// computed anew for each request.
void installStatusRoutes(FakeService &service, const QString &kind, QJsonArray (*records)())
{
    service.route(Host::Api, "PATCH", kind + QStringLiteral("/:id"), [records](const Request &r) {
        // The inner lambda may hold the request by reference because known calls it before
        // returning. It takes the record by value so that it can change its own copy.
        return known(findById(records(), r.params.value("id")), [&r](QJsonObject record) {
            // The new status is copied from the body unchecked. If the body has no "status", the
            // value is undefined and QJsonObject drops the key, so the echoed record then has no
            // status at all.
            record.insert("status", r.json().toObject().value("status"));
            return Response::json(workSuccess(record));
        });
    });
    service.route(Host::Api, "DELETE", kind + QStringLiteral("/:id"), [records](const Request &r) {
        // Only the id is checked; no record is removed, so a repeated DELETE succeeds again.
        return known(findById(records(), r.params.value("id")), [](const QJsonObject &) {
            return Response::json(QJsonObject { { "status", "success" } });
        });
    });
}

} // namespace

void installWorkRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/projects"),
        [](const Request &) { return Response::json(workSuccess(demoProjects())); });
    service.route(Host::Api, "GET", QStringLiteral("/projects/:id"), [](const Request &r) {
        return known(findById(demoProjects(), r.params.value("id")),
            [](const QJsonObject &record) { return Response::json(workSuccess(record)); });
    });
    // The summary and files are the same for each known project; the lookup serves only to decide
    // on the 404. The second file has no "mimeType" or "sizeBytes".
    service.route(Host::Api, "GET", QStringLiteral("/projects/:id/context"), [](const Request &r) {
        return known(findById(demoProjects(), r.params.value("id")), [](const QJsonObject &) {
            return Response::json(
                workSuccess(QJsonObject { { "summary", "Menu costings are agreed; the tasting date is still open." },
                    { "files",
                        QJsonArray { QJsonObject { { "id", "file-1" }, { "name", "Spring menu v3.pdf" },
                                         { "mimeType", "application/pdf" }, { "sizeBytes", 182044 } },
                            QJsonObject { { "id", "file-2" }, { "name", "Supplier prices.xlsx" } } } } }));
        });
    });
    // Returns the same three members for each known project, independent of the "memberCounts" in
    // the project record. The routine and sequence members repeat ids and names from demoRoutines
    // and demoSequences, so renaming a record there means renaming it here as well.
    service.route(Host::Api, "GET", QStringLiteral("/projects/:id/members"), [](const Request &r) {
        return known(findById(demoProjects(), r.params.value("id")), [](const QJsonObject &) {
            return Response::json(workSuccess(QJsonObject { { "items",
                QJsonArray { QJsonObject { { "id", "m1" }, { "memberKind", "task" }, { "memberId", "demo-1" },
                                 { "memberName", "Print the tasting cards" }, { "role", "deliverable" } },
                    QJsonObject { { "id", "m2" }, { "memberKind", "routine" }, { "memberId", "rout-stock" },
                        { "memberName", "Weekly stock check-in" } },
                    QJsonObject { { "id", "m3" }, { "memberKind", "sequence" }, { "memberId", "seq-caterers" },
                        { "memberName", "Event caterers follow-up" } } } } }));
        });
    });
    installStatusRoutes(service, QStringLiteral("/projects"), &demoProjects);

    service.route(Host::Api, "GET", QStringLiteral("/routines"),
        [](const Request &) { return Response::json(workSuccess(demoRoutines())); });
    installStatusRoutes(service, QStringLiteral("/routines"), &demoRoutines);
    // Replies 202 with a bare "queued" flag instead of the usual envelope. Nothing runs, so
    // "fireCount" and "lastFiredAt" stay as they were.
    service.route(Host::Api, "POST", QStringLiteral("/routines/:id/trigger"), [](const Request &r) {
        return known(findById(demoRoutines(), r.params.value("id")), [](const QJsonObject &) {
            return Response::json(QJsonObject { { "queued", true } }, 202);
        });
    });

    // The list sits under "items" inside "data", whereas projects and routines put the array
    // directly in "data".
    service.route(Host::Api, "GET", QStringLiteral("/sequences"), [](const Request &) {
        return Response::json(workSuccess(QJsonObject { { "items", demoSequences() } }));
    });
    service.route(Host::Api, "GET", QStringLiteral("/sequences/:id"), [](const Request &r) {
        return known(findById(demoSequences(), r.params.value("id")),
            [](const QJsonObject &record) { return Response::json(workSuccess(record)); });
    });
    // Each known sequence gets the same two enrollments, as a plain array in "data". The first is
    // active and has a next firing time; the second has replied, so it carries a last touch
    // instead, and its empty contact name leaves only the email to show.
    service.route(Host::Api, "GET", QStringLiteral("/sequences/:id/enrollments"), [](const Request &r) {
        return known(findById(demoSequences(), r.params.value("id")), [](const QJsonObject &) {
            return Response::json(workSuccess(QJsonArray {
                QJsonObject { { "id", "enr-1" }, { "status", "ACTIVE" }, { "currentStep", 1 }, { "contactId", "demo" },
                    { "contact", QJsonObject { { "name", "Mira Okafor" }, { "email", "mira@example.test" } } },
                    { "stage", "tasting booked" }, { "nextFireAt", daysFromNow(2) + "T10:00:00Z" } },
                QJsonObject { { "id", "enr-2" }, { "status", "REPLIED" }, { "currentStep", 2 },
                    { "contact", QJsonObject { { "name", "" }, { "email", "events@example.test" } } },
                    { "lastTouchAt", daysFromNow(-1) + "T15:30:00Z" } } }));
        });
    });
    installStatusRoutes(service, QStringLiteral("/sequences"), &demoSequences);
    // Neither id is looked up: the reply echoes the enrollment id from the path and the status
    // from the body, without the rest of the enrollment.
    service.route(Host::Api, "PATCH", QStringLiteral("/sequences/:id/enrollments/:enrollmentId"), [](const Request &r) {
        return Response::json(workSuccess(QJsonObject {
            { "id", r.params.value("enrollmentId") }, { "status", r.json().toObject().value("status") } }));
    });

    service.route(Host::Api, "GET", QStringLiteral("/competitors"), [](const Request &) {
        return Response::json(workSuccess(QJsonObject { { "items", demoCompetitors() } }));
    });
    // The body is ignored and no competitor is added, so the list stays the same afterwards.
    service.route(Host::Api, "POST", QStringLiteral("/competitors"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/competitors/person/:id"), [](const Request &r) {
        const QString id = r.params.value("id");
        QJsonObject person;
        // The loop has no early exit, so with duplicate ids the last match would win. With no
        // match, person stays empty and known turns that into a 404.
        for (const QJsonValue &value : demoCompetitors()) {
            if (value.toObject().value("competitorUserId").toString() == id)
                person = value.toObject();
        }
        return known(person, [](QJsonObject detail) {
            // The window of 168 hours is 7 days, and the two activities, dated 2 and 5 days back,
            // fall inside it. Keep any new entry within that range, or widen the window with it.
            detail.insert("activityWindowHours", 168);
            detail.insert("activity",
                QJsonArray {
                    QJsonObject { { "id", "act-1" }, { "title", "New brunch menu announced" }, { "source", "post" },
                        { "platform", "instagram" }, { "sourceUrl", "https://www.instagram.com/p/demo1" },
                        { "createdAt", daysFromNow(-2) + "T11:00:00Z" } },
                    QJsonObject { { "id", "act-2" }, { "title", "Mentioned in the local food guide" },
                        { "source", "mention" }, { "platform", "web" },
                        { "createdAt", daysFromNow(-5) + "T08:00:00Z" } } });
            return Response::json(workSuccess(detail));
        });
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/competitors/:id"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" } });
    });

    // The deals of the sales subject: loosely named columns, as logged by
    // the assistant. Another subject has none.
    service.route(Host::Api, "GET", QStringLiteral("/dashboard/widget-observations"), [](const Request &request) {
        // A missing "subjectId" reads as an empty string and so also gets the empty list, with a
        // normal reply rather than a 404.
        if (request.query.queryItemValue(QStringLiteral("subjectId")) != QLatin1String("subject-sales"))
            return Response::json(QJsonObject { { "rows", QJsonArray {} } });
        // The rows sit at the top level, outside the envelope. The same fact appears under
        // different keys: the person is "contact_name", "prospect" or "name", and the firm
        // "company", "organization" or "account". Follow-ups fall yesterday, today, in 3 days and
        // in 7 days, and two rows have none, so overdue, due, upcoming and undated cases all
        // occur.
        return Response::json(QJsonObject { { "rows",
            QJsonArray { QJsonObject { { "contact_name", "Mira Okafor" }, { "company", "Fresh Fields Co-op" },
                             { "stage", "proposal" }, { "next_follow_up_date", daysFromNow(-1) },
                             { "last_touch", daysFromNow(-6) },
                             { "next_action", "Send the revised quote for the summer fair" } },
                QJsonObject { { "prospect", "Harbour Hotel events" }, { "organization", "Harbour Hotel" },
                    { "status", "qualified" }, { "next_follow_up", daysFromNow(3) },
                    { "last_touch_date", daysFromNow(-2) }, { "action", "Tasting menu for the wedding season" } },
                QJsonObject { { "contact_name", "Tom Ferris" }, { "company", "Ferris & Daughters Solicitors" },
                    { "stage", "negotiation" }, { "next_follow_up_date", daysFromNow(0) },
                    { "last_touch", daysFromNow(-1) }, { "next_action", "Confirm the monthly lunch order" } },
                QJsonObject { { "contact_name", "Priya Nair" }, { "account", "Skye Film Festival" },
                    { "stage", "discovery" }, { "follow_up_date", daysFromNow(7) },
                    { "last_contacted", daysFromNow(-9) }, { "next_step", "Call about crew catering numbers" } },
                QJsonObject { { "name", "Quay Road office lunch club" }, { "stage", "lead" },
                    { "next_action", "Drop menus at reception" } },
                QJsonObject { { "contact_name", "Ewan MacLeod" }, { "company", "Portree Rowing Club" },
                    { "stage", "won" }, { "last_touch", daysFromNow(-14) },
                    { "next_action", "Ask for a review after the regatta dinner" } } } } });
    });
}

} // namespace fake
