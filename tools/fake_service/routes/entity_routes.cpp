/*
 * Answers requests for single records of several kinds with canned demo data. The handlers for the
 * listed kinds and for team members share recordFor, which returns an empty object for anything it
 * doesn't know, and they turn that into a 404. Demo documents have their own handler, which passes
 * foreign ids on, and their address leads to the markdown text served here as well. Nothing is
 * kept between requests.
 */
#include "entity_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace fake {

namespace {

// Wraps a record in the envelope used by the successful record answers here; error answers build
// their own.
QJsonObject success(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Puts the current year before a month and day, so "03-05" asked for in 2030 becomes "2030-03-05".
// The result is a bare date; callers that need a timestamp append the time themselves.
QString thisYear(const char *monthDay)
{
    return QString::number(QDate::currentDate().year()) + QLatin1Char('-') + QLatin1String(monthDay);
}

// The demo's records, by route and id; "demo" answers every kind.
QJsonObject recordFor(const QString &kind, const QString &id)
{
    // Accepts "demo" itself or anything after "demo-", so "demo-7" is known and "demo7" is not.
    // The empty object is the callers' sign for not found, so a real record must have at least one
    // field.
    if (id != QLatin1String("demo") && !id.startsWith(QLatin1String("demo-")))
        return {};
    if (kind == QLatin1String("tasks"))
        return { { "id", id }, { "title", "Ship the spring menu" }, { "status", "IN_PROGRESS" },
            { "dueDate", thisYear("03-05") } };
    if (kind == QLatin1String("goals"))
        return { { "id", id }, { "name", "Grow weekday covers" }, { "status", "onPace" },
            { "horizonEnd", thisYear("06-30") + QStringLiteral("T00:00:00Z") } };
    if (kind == QLatin1String("decisions"))
        return { { "id", id }, { "description", "Reorder produce when stock runs low" }, { "status", "ACTIVE" },
            { "triggerCount", 3 } };
    // This note has an empty title and text that starts with blank lines, so a reader that wants a
    // heading has to look past both.
    if (kind == QLatin1String("notes"))
        return { { "id", id }, { "title", "" }, { "content", "\n\nGreet regulars by name and offer the usual." },
            { "tags", QJsonArray { "playbook:service" } },
            { "updatedAt", thisYear("02-01") + QStringLiteral("T09:00:00Z") } };
    if (kind == QLatin1String("strategies"))
        return { { "id", id }, { "name", "Lunch rush plan" }, { "status", "active" } };
    if (kind == QLatin1String("reports"))
        return { { "id", id }, { "title", "" }, { "anchorSubjectName", "Harbour Street" }, { "period", "weekly" } };
    if (kind == QLatin1String("contacts"))
        return { { "id", id }, { "name", "Mira Okafor" }, { "title", "Buyer" },
            { "organization", "Fresh Fields Co-op" } };
    if (kind == QLatin1String("members"))
        return { { "id", id }, { "email", "sam@example.test" } };
    // A kind added to the route list without a branch above ends here, and its route then answers
    // 404 for every id.
    return {};
}

} // namespace

void installEntityRoutes(FakeService &service)
{
    for (const char *kind : { "tasks", "goals", "decisions", "notes", "strategies", "reports", "contacts" }) {
        // The handler outlives this loop, so it captures its own copy of the name rather than a
        // reference to the loop's variable.
        const QString name = QString::fromLatin1(kind);
        service.route(Host::Api, "GET", QLatin1Char('/') + name + QStringLiteral("/:id"), [name](const Request &r) {
            const QJsonObject record = recordFor(name, r.params.value(QStringLiteral("id")));
            if (record.isEmpty())
                return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
            return Response::json(success(record));
        });
    }
    // Members sit under a two-part path, which is why they are registered apart from the loop; the
    // lookup and the 404 work the same way.
    service.route(Host::Api, "GET", QStringLiteral("/teams/members/:id"), [](const Request &r) {
        const QJsonObject record = recordFor(QStringLiteral("members"), r.params.value(QStringLiteral("id")));
        if (record.isEmpty())
            return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
        return Response::json(success(record));
    });
    service.route(Host::Api, "GET", QStringLiteral("/documents/:id"), [](const Request &r) {
        // The test here is the bare prefix, looser than in recordFor: "demo7" gets a document
        // though it gets no task.
        const QString id = r.params.value(QStringLiteral("id"));
        // Other stores' records answer for their own ids.
        if (!id.startsWith(QLatin1String("demo")))
            return Response::pass();
        return Response::json(success(QJsonObject { { "id", id }, { "fileName", "Spring menu plan.md" },
            { "documentUrl", "/demo/documents/spring-menu.md" }, { "mimeType", "text/markdown" },
            { "createdAt", "2026-03-02T09:30:00Z" } }));
    });
    // The name is ignored, so whatever file is asked for gets the same text. The documentUrl of
    // the record above leads here.
    service.route(Host::Api, "GET", QStringLiteral("/demo/documents/:name"), [](const Request &) {
        return Response::text("# Spring menu\n\n- Asparagus tart\n- Lamb with wild garlic\n", 200, "text/markdown");
    });
    // Confirms the removal without looking at either id, and repeating it gives the same answer.
    service.route(Host::Api, "DELETE", QStringLiteral("/conversations/:id/artifacts/:artifactId"), [](const Request &) {
        return Response::json(QJsonObject { { "status", "success" } });
    });
}

} // namespace fake
