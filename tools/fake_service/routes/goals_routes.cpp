/*
 * Serves demo goals, strategies, decisions, subjects and input streams, with lookup, filtering,
 * paging and edits. The demo functions build their records anew on each call, so dates stay
 * relative to today and there is no shared state. Handlers find a record with planningFind, where
 * an empty object means not found, and change only their own copy. An edit, move or delete is
 * therefore confirmed in its answer but doesn't show in the next read. Most answers go through
 * planningSuccess; the input streams use a different status word.
 */
#include "goals_routes.h"

#include "fake_service.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <algorithm>
#include <functional>

namespace fake {

namespace {

QJsonObject planningSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// Days from today at a fixed hour, negative for the past. A goal built with -30 and 60 thus stays
// one third of the way through its window whenever it is read.
QString planningDay(int days)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate) + QStringLiteral("T09:00:00Z");
}

// Shared by all lookups that fail, whatever the kind of record, so the message stays general.
Response planningNotFound()
{
    return Response::json(QJsonObject { { "status", "error" }, { "message", "Not found" } }, 404);
}

// The first goal doubles as the template for "demo" ids in planningFind, so reordering the list
// changes what those ids return. The shapes differ by kind: ongoing goals carry no start or end,
// the qualitative one has a description in place of a number, and goals without a measurement
// leave out currentValue.
QJsonArray demoGoals()
{
    return {
        QJsonObject { { "id", "goal-covers" }, { "userId", "user-owner" }, { "anchorSubjectId", "subj-harbour" },
            { "anchorSubjectName", "Harbour Street" }, { "touches", QJsonArray { "subj-market" } },
            { "name", "Grow weekday covers" }, { "metricName", "Weekday covers" }, { "metricUnit", "covers" },
            { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" }, { "targetValue", 1500 },
            { "horizonKind", "window" }, { "horizonStart", planningDay(-30) }, { "horizonEnd", planningDay(60) },
            { "status", "on_pace" }, { "currentValue", 1180 }, { "projectedAttainment", 0.92 },
            { "authoredAt", planningDay(-30) }, { "updatedAt", planningDay(-1) } },
        QJsonObject { { "id", "goal-reviews" }, { "userId", "user-owner" }, { "anchorSubjectId", "subj-harbour" },
            { "name", "Keep review scores high" }, { "metricName", "Average rating" },
            { "metricDirection", "higher_is_better" }, { "targetKind", "numeric" }, { "targetValue", 4.6 },
            { "horizonKind", "ongoing" }, { "status", "off_pace" }, { "currentValue", 4.3 },
            { "authoredAt", planningDay(-90) }, { "updatedAt", planningDay(-2) } },
        QJsonObject { { "id", "goal-waste" }, { "userId", "user-owner" }, { "anchorSubjectId", "subj-kitchen" },
            { "name", "Cut food waste" }, { "metricName", "Waste per week" }, { "metricUnit", "kg" },
            { "metricDirection", "lower_is_better" }, { "targetKind", "numeric" }, { "targetValue", 40 },
            { "horizonKind", "window" }, { "horizonStart", planningDay(-10) }, { "horizonEnd", planningDay(80) },
            { "status", "active" }, { "authoredAt", planningDay(-10) }, { "updatedAt", planningDay(-10) } },
        QJsonObject { { "id", "goal-brand" }, { "userId", "user-owner" }, { "anchorSubjectId", "subj-market" },
            { "name", "Be the market's known brunch spot" }, { "metricName", "Local mentions" },
            { "targetKind", "qualitative" }, { "targetDescription", "Named in the local food guide's brunch list" },
            { "horizonKind", "lifespan_of_anchor" }, { "status", "pending" }, { "authoredAt", planningDay(-3) },
            { "updatedAt", planningDay(-3) } },
        QJsonObject { { "id", "goal-catering" }, { "userId", "user-owner" }, { "anchorSubjectId", "subj-harbour" },
            { "name", "Land three catering contracts" }, { "metricName", "Signed contracts" },
            { "targetKind", "numeric" }, { "targetValue", 3 }, { "horizonKind", "ongoing" }, { "status", "achieved" },
            { "currentValue", 3 }, { "authoredAt", planningDay(-120) }, { "updatedAt", planningDay(-5) } },
    };
}

// The goal and subject ids must exist in demoGoals and demoSubjects, since the expanded answer
// looks their names up there. Statuses are upper case here but lower case in the goals, and the
// status filter compares exactly. The last strategy has no subjectIds, which reads as an empty
// list.
QJsonArray demoStrategies()
{
    return {
        QJsonObject { { "id", "strat-lunch" }, { "name", "Lunch rush plan" },
            { "narrative", "Win office lunches on weekdays with a quick set menu and a loyalty stamp." },
            { "status", "ACTIVE" }, { "goalIds", QJsonArray { "goal-covers" } },
            { "subjectIds", QJsonArray { "subj-harbour" } }, { "playbookIds", QJsonArray { "note-lunch" } },
            { "expectedTimeToFirstSignalMin", 10080 }, { "expectedTimeToOutcomeMin", 86400 },
            { "reviewCronSchedule", "0 8 * * 1" }, { "proposedAt", planningDay(-30) },
            { "activatedAt", planningDay(-28) }, { "lastReviewedAt", planningDay(-2) } },
        QJsonObject { { "id", "strat-reviews" }, { "name", "Answer every review" },
            { "narrative", "Reply to each review within a day and follow up on low scores in person." },
            { "status", "PAUSED" }, { "goalIds", QJsonArray { "goal-reviews" } },
            { "subjectIds", QJsonArray { "subj-harbour" } }, { "expectedTimeToFirstSignalMin", 1440 } },
        QJsonObject { { "id", "strat-waste" }, { "name", "Smaller prep batches" },
            { "narrative", "Prep in two smaller batches and track what comes back each night." },
            { "status", "PENDING" }, { "goalIds", QJsonArray { "goal-waste" } },
            { "subjectIds", QJsonArray { "subj-kitchen" } } },
        QJsonObject { { "id", "strat-old-lunch" }, { "name", "Lunch flyers" }, { "status", "SUPERSEDED" },
            { "goalIds", QJsonArray { "goal-covers" } }, { "parentStrategyId", "strat-lunch" } },
    };
}

// Builds a decision whose description is derived from its condition and action, for example "A
// shift has no cover: Message the on-call list". Fields that don't vary between the demo decisions
// are fixed inside.
QJsonObject demoDecision(const char *id, const char *condition, const char *action, const char *status,
    const char *priority, int fired, const QJsonArray &boundTo, const QJsonArray &actions)
{
    // The description reads both texts as Latin-1, while the separate condition and action fields
    // are converted by QJsonValue as UTF-8. Plain ASCII gives the same text either way; other
    // characters would differ between the fields. A decision that has fired 0 times gets null as
    // its last trigger time, with the key still present.
    return QJsonObject { { "id", id }, { "userId", "user-owner" }, { "condition", condition }, { "action", action },
        { "description", QString::fromLatin1(condition) + QStringLiteral(": ") + QString::fromLatin1(action) },
        { "status", status }, { "priority", priority }, { "relevanceScore", 6 }, { "triggerCount", fired },
        { "lastTriggeredAt", fired > 0 ? QJsonValue(planningDay(-1)) : QJsonValue() },
        { "createdAt", planningDay(-40) }, { "updatedAt", planningDay(-3) }, { "actions", actions },
        { "origin", "ZELVO_AUTHORING" }, { "boundTo", boundTo } };
}

// The sort order is sent as a field and isn't applied here, so the position in the array carries
// no meaning of its own.
QJsonObject demoAction(const char *id, const char *prose, int score, int order)
{
    return QJsonObject { { "id", id }, { "prose", prose }, { "relevanceScore", score }, { "sortOrder", order } };
}

// The actions of dec-stock are listed with sort order 1 before 0, so a client that wants them in
// order has to sort by sortOrder. Empty braces give an empty array, not a missing key. There are
// seven records, which fit on one page of the default size.
QJsonArray demoDecisions()
{
    return {
        demoDecision("dec-stock", "Produce stock runs below two days", "Draft a reorder to the usual supplier",
            "ACTIVE", "HIGH", 3, { "inventory" },
            { demoAction("act-2", "Copy the head chef on the order.", 6, 1),
                demoAction("act-1", "Use last week's quantities as the starting point.", 8, 0) }),
        demoDecision("dec-vip", "A regular books a table for six or more", "Tell me and suggest a welcome drink",
            "ACTIVE", "MEDIUM", 5, { "messaging", "vip" }, {}),
        demoDecision("dec-review", "A review scores two stars or less", "Draft a reply for me to approve", "ACTIVE",
            "CRITICAL", 2, { "reviews" }, { demoAction("act-3", "Apologise and offer a call.", 9, 0) }),
        demoDecision("dec-weather", "Rain is forecast for a weekend", "Move the patio bookings inside", "PAUSED", "LOW",
            0, {}, {}),
        demoDecision("dec-invoice", "A supplier invoice is overdue", "Remind me each morning", "ACTIVE", "MEDIUM", 1,
            { "finance" }, {}),
        demoDecision("dec-staff", "A shift has no cover", "Message the on-call list", "COMPLETED", "HIGH", 4, {}, {}),
        demoDecision("dec-press", "A journalist mentions the restaurant", "Send me the article", "ARCHIVED", "LOW", 0,
            { "mentions" }, {}),
    };
}

// Absent details come in several shapes that a reader must cope with: subj-market has null
// metadata and an empty alias list, subj-kitchen has no metadata key, and subj-guide has neither
// key.
QJsonArray demoSubjects()
{
    return {
        QJsonObject { { "id", "subj-harbour" }, { "name", "Harbour Street" }, { "category", "ORGANIZATION" },
            { "canonicalId", "org-harbour-street" }, { "metadata", QJsonObject { { "city", "Portside" } } },
            { "aliases", QJsonArray { "The Harbour", "HS Kitchen" } } },
        QJsonObject { { "id", "subj-market" }, { "name", "Old Market quarter" }, { "category", "REGION" },
            { "metadata", QJsonValue::Null }, { "aliases", QJsonArray {} } },
        QJsonObject { { "id", "subj-kitchen" }, { "name", "Kitchen team" }, { "category", "COHORT" },
            { "aliases", QJsonArray { "Back of house" } } },
        QJsonObject { { "id", "subj-guide" }, { "name", "Portside Food Guide" }, { "category", "MEDIA_OUTLET" } },
    };
}

// The streams differ in what they carry. stream-ig embeds its subject's name, stream-news gives
// the subject's id alone, and stream-fb has no name or cadence but has a config and an error text.
QJsonArray demoStreams()
{
    return {
        QJsonObject { { "id", "stream-ig" }, { "name", "Harbour Street Instagram" }, { "provider", "instagram" },
            { "source", "@harbourstreet" }, { "kind", "POLL" }, { "status", "ACTIVE" }, { "cadenceMinutes", 60 },
            { "subjectId", "subj-harbour" }, { "subject", QJsonObject { { "name", "Harbour Street" } } },
            { "tags", QJsonArray { "social" } } },
        QJsonObject { { "id", "stream-fb" }, { "provider", "facebook" }, { "source", "harbourstreet.page" },
            { "kind", "WEBHOOK" }, { "status", "PAUSED" },
            { "config", QJsonObject { { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 30 } } },
            { "lastError", "The page token expires in three days." } },
        QJsonObject { { "id", "stream-news" }, { "name", "Portside food news" }, { "provider", "news" },
            { "source", "portside food" }, { "kind", "POLL" }, { "status", "ACTIVE" }, { "cadenceMinutes", 1440 },
            { "subjectId", "subj-guide" }, { "tags", QJsonArray { "press", "mentions" } } },
    };
}

// Returns a copy of the record with this id, or an empty object that callers test with isEmpty. An
// exact match is tried first, so a record whose real id began with "demo" would still be found as
// itself.
QJsonObject planningFind(const QJsonArray &records, const QString &id)
{
    for (const QJsonValue &record : records) {
        if (record.toObject().value(QStringLiteral("id")).toString() == id)
            return record.toObject();
    }
    // The chat's entity links name "demo" records of every kind.
    if (id.startsWith(QLatin1String("demo")) && !records.isEmpty()) {
        // Takes the first record and gives it the requested id: "demo-7" among the goals returns
        // the fields of goal-covers under the id "demo-7". Without the new id the answer would
        // name a different record than the one asked for. The prefix alone decides, so "demo7"
        // works too.
        QJsonObject generic = records.first().toObject();
        generic.insert(QStringLiteral("id"), id);
        return generic;
    }
    return {};
}

// One page of the records, counted from 1, with the paging block.
QJsonObject planningPage(const QJsonArray &records, const Request &r)
{
    // A missing, non-numeric, zero or negative page becomes 1, which keeps the start index below
    // from going negative.
    const qint64 page = std::max<qint64>(1, r.query.queryItemValue(QStringLiteral("page")).toLongLong());
    qint64 limit = r.query.queryItemValue(QStringLiteral("limit")).toLongLong();
    // Anything that isn't a positive number falls back to 20, which also rules out dividing by
    // zero in the page count.
    if (limit <= 0)
        limit = 20;
    const qint64 total = records.size();
    // Division rounded up: 7 records at 3 per page give (7 + 2) / 3 = 3 pages, and no records give
    // 0 pages.
    const qint64 totalPages = (total + limit - 1) / limit;
    QJsonArray items;
    // For page 3 with limit 3 and 7 records, the loop runs from index 6 up to the smaller of 7 and
    // 9, so it yields one item. A page past the end starts beyond the total and yields an empty
    // list, still with its paging block.
    for (qint64 i = (page - 1) * limit; i < std::min(total, page * limit); ++i)
        items.append(records.at(i));
    return QJsonObject { { "items", items },
        { "pagination",
            QJsonObject { { "page", page }, { "limit", limit }, { "total", total }, { "totalPages", totalPages },
                { "hasNext", page < totalPages }, { "hasPrevious", page > 1 } } } };
}

// Keeps the order of the records. An empty status, which is also what a missing query item gives,
// means no filter. The comparison is case-sensitive, so "active" matches none of the upper-case
// strategies.
QJsonArray withStatus(const QJsonArray &records, const QString &status)
{
    if (status.isEmpty())
        return records;
    QJsonArray out;
    for (const QJsonValue &record : records) {
        if (record.toObject().value(QStringLiteral("status")).toString() == status)
            out.append(record);
    }
    return out;
}

// Registers reading and deleting by id for one kind. It takes a function rather than a finished
// array so that the records, and the dates in them, are built at the time of each request. The
// handlers hold their own copies of that function, as they outlive this call.
void installPlanningSingles(FakeService &service, const QString &kind, const std::function<QJsonArray()> &records)
{
    service.route(Host::Api, "GET", kind + QStringLiteral("/:id"), [records](const Request &r) {
        const QJsonObject record = planningFind(records(), r.params.value(QStringLiteral("id")));
        return record.isEmpty() ? planningNotFound() : Response::json(planningSuccess(record));
    });
    // Checks that the record exists but removes nothing, since the list is rebuilt for the next
    // request. Deleting the same id twice therefore succeeds twice.
    service.route(Host::Api, "DELETE", kind + QStringLiteral("/:id"), [records](const Request &r) {
        const QJsonObject record = planningFind(records(), r.params.value(QStringLiteral("id")));
        return record.isEmpty() ? planningNotFound() : Response::json(QJsonObject { { "status", "success" } });
    });
}

} // namespace

void installGoalsRoutes(FakeService &service)
{
    service.route(Host::Api, "GET", QStringLiteral("/goals"), [](const Request &r) {
        // The presence of a page item, even an empty one, selects the shape of the answer: with
        // it, "items" and a paging block; without it, the whole list under "goals".
        if (r.query.hasQueryItem(QStringLiteral("page")))
            return Response::json(planningSuccess(planningPage(demoGoals(), r)));
        return Response::json(planningSuccess(QJsonObject { { "goals", demoGoals() } }));
    });
    // Covers GET and DELETE for a single goal; PATCH is added separately below because it has to
    // merge the body.
    installPlanningSingles(service, QStringLiteral("/goals"), demoGoals);
    service.route(Host::Api, "PATCH", QStringLiteral("/goals/:id"), [](const Request &r) {
        QJsonObject record = planningFind(demoGoals(), r.params.value(QStringLiteral("id")));
        if (record.isEmpty())
            return planningNotFound();
        // A body that isn't a JSON object gives no fields, and the record comes back unchanged.
        const QJsonObject fields = r.json().toObject();
        // Fields from the body replace those of the same name, new ones are added and the rest
        // stay. The id isn't protected, so a body with an id changes it in the answer.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        return Response::json(planningSuccess(record));
    });

    service.route(Host::Api, "GET", QStringLiteral("/strategies"), [](const Request &r) {
        // Filtering comes before paging so that the total and page count describe the chosen
        // records, not the whole list.
        const QJsonArray chosen = withStatus(demoStrategies(), r.query.queryItemValue(QStringLiteral("status")));
        if (r.query.hasQueryItem(QStringLiteral("page")))
            return Response::json(planningSuccess(planningPage(chosen, r)));
        // Without a page the data is the bare array, unlike the goals, which are wrapped in an
        // object.
        return Response::json(planningSuccess(chosen));
    });
    // Strategies have their own read and delete handlers instead of the shared pair: reading can
    // expand linked records, and deleting answers 204.
    service.route(Host::Api, "GET", QStringLiteral("/strategies/:id"), [](const Request &r) {
        QJsonObject record = planningFind(demoStrategies(), r.params.value(QStringLiteral("id")));
        if (record.isEmpty())
            return planningNotFound();
        // A substring test, so "goals,subjects" matches as well. One match brings in both goals
        // and subjects, while "subjects" alone leaves the record unexpanded.
        if (r.query.queryItemValue(QStringLiteral("expand")).contains(QLatin1String("goals"))) {
            QJsonArray goals;
            for (const QJsonValue &id : record.value(QStringLiteral("goalIds")).toArray()) {
                // Turns an id into a pair of id and name, so "goal-covers" comes with "Grow
                // weekday covers". An id that isn't found gives an undefined name, which
                // QJsonObject leaves out, so the entry holds just the id.
                const QJsonObject goal = planningFind(demoGoals(), id.toString());
                goals.append(QJsonObject { { "id", id }, { "name", goal.value(QStringLiteral("name")) } });
            }
            QJsonArray subjects;
            for (const QJsonValue &id : record.value(QStringLiteral("subjectIds")).toArray()) {
                const QJsonObject subject = planningFind(demoSubjects(), id.toString());
                subjects.append(QJsonObject { { "id", id }, { "name", subject.value(QStringLiteral("name")) } });
            }
            // Added beside the id lists, which stay in the record. The playbooks are an empty list
            // even for strat-lunch, which does have playbookIds.
            record.insert(QStringLiteral("hydrated"),
                QJsonObject { { "goals", goals }, { "subjects", subjects }, { "playbooks", QJsonArray {} } });
        }
        return Response::json(planningSuccess(record));
    });
    // Success is an empty 204 here, where goals and decisions return a JSON body. The strategy is
    // still there on the next read.
    service.route(Host::Api, "DELETE", QStringLiteral("/strategies/:id"), [](const Request &r) {
        return planningFind(demoStrategies(), r.params.value(QStringLiteral("id"))).isEmpty() ? planningNotFound()
                                                                                              : Response::empty(204);
    });
    // Pairs the last part of the path with the status it leads to. Two moves, activate and resume,
    // end in the same status. A new move needs one more pair here and no new handler.
    const QList<QPair<QString, QString>> moves { { "activate", "ACTIVE" }, { "pause", "PAUSED" },
        { "resume", "ACTIVE" }, { "abandon", "ABANDONED" }, { "mark-achieved", "ACHIEVED" } };
    for (const auto &[move, status] : moves) {
        // The status is copied into the handler under its own name, because the list it comes from
        // is gone once this function returns, long before a request arrives.
        service.route(
            Host::Api, "POST", QStringLiteral("/strategies/:id/") + move, [status = status](const Request &r) {
                QJsonObject record = planningFind(demoStrategies(), r.params.value(QStringLiteral("id")));
                if (record.isEmpty())
                    return planningNotFound();
                // The current status isn't consulted, so each move works from whatever state the
                // record is in. The next GET shows the original status again.
                record.insert(QStringLiteral("status"), status);
                return Response::json(planningSuccess(record));
            });
    }

    // Decisions are paged even when no page is asked for: without parameters the answer is page 1
    // with the limit of 20, which holds all seven. The status filter runs first, so "PAUSED" gives
    // a total of 1.
    service.route(Host::Api, "GET", QStringLiteral("/decisions"), [](const Request &r) {
        return Response::json(planningSuccess(
            planningPage(withStatus(demoDecisions(), r.query.queryItemValue(QStringLiteral("status"))), r)));
    });
    installPlanningSingles(service, QStringLiteral("/decisions"), demoDecisions);
    service.route(Host::Api, "PUT", QStringLiteral("/decisions/:id"), [](const Request &r) {
        QJsonObject record = planningFind(demoDecisions(), r.params.value(QStringLiteral("id")));
        if (record.isEmpty())
            return planningNotFound();
        // Despite being a PUT, this merges like the PATCH for goals: fields missing from the body
        // keep their values. An actions array in the body replaces the old one as a whole.
        const QJsonObject fields = r.json().toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        return Response::json(planningSuccess(record));
    });

    // The full list under "items" without a paging block; query parameters have no effect.
    service.route(Host::Api, "GET", QStringLiteral("/subjects"), [](const Request &) {
        return Response::json(planningSuccess(QJsonObject { { "items", demoSubjects() } }));
    });
    // An unknown id gives the 404 and a known one an empty 204. The list itself stays as it is.
    service.route(Host::Api, "DELETE", QStringLiteral("/subjects/:id"), [](const Request &r) {
        return planningFind(demoSubjects(), r.params.value(QStringLiteral("id"))).isEmpty() ? planningNotFound()
                                                                                            : Response::empty(204);
    });

    service.route(Host::Api, "GET", QStringLiteral("/bios/input-streams"), [](const Request &r) {
        // An empty or missing provider lets all streams through; otherwise the name must match
        // exactly, so "news" gives one stream.
        const QString provider = r.query.queryItemValue(QStringLiteral("provider"));
        QJsonArray items;
        for (const QJsonValue &stream : demoStreams()) {
            if (provider.isEmpty() || stream.toObject().value(QStringLiteral("provider")).toString() == provider)
                items.append(stream);
        }
        // The envelope is built by hand because these routes report "ok" where planningSuccess
        // would say "success". The total counts the streams left after the filter.
        return Response::json(QJsonObject {
            { "status", "ok" }, { "data", QJsonObject { { "items", items }, { "total", items.size() } } } });
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/bios/input-streams/:id"), [](const Request &r) {
        QJsonObject record = planningFind(demoStreams(), r.params.value(QStringLiteral("id")));
        if (record.isEmpty())
            return planningNotFound();
        // The merge is one level deep: a config in the body replaces the whole old config, so
        // sending just the window length would drop the webhook mode from the answer.
        const QJsonObject fields = r.json().toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        return Response::json(QJsonObject { { "status", "ok" }, { "data", record } });
    });
}

} // namespace fake
