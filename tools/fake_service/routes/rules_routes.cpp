/*
 * Answers the API's rule, strategy, watched source and watched subject requests from demo records
 * held in memory. One state object is built at installation and shared by the handlers, so an edit
 * or deletion made through one route shows in later reads through the others. Requests that name a
 * record decode the id, find its index, change a copy and write it back, while rule and strategy
 * lists are filtered first and then cut into pages. Dates are counted from the current day, so the
 * demo data keeps its age whenever the service starts.
 */
#include "routes/rules_routes.h"

#include "fake_service.h"
#include "routes/tracking_routes.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <algorithm>
#include <memory>

namespace fake {

namespace {

// The envelope for rules, strategies and subjects, whose status word is "success". The
// input-stream handlers build their own with "ok", so the two can't be swapped without changing
// what a client reads.
QJsonObject rulesSuccess(const QJsonValue &data)
{
    return QJsonObject { { QStringLiteral("status"), QStringLiteral("success") }, { QStringLiteral("data"), data } };
}

// The caller passes the kind of record, not its id: "Strategy" gives the message "Strategy not
// found" with a 404.
Response rulesNotFound(const QString &what)
{
    return Response::json(
        QJsonObject { { "status", "error" }, { "message", what + QStringLiteral(" not found") } }, 404);
}

// Builds an ISO timestamp by joining a date, moved by the given days, to a fixed time of day. The
// hour is padded to two digits, so the default 9 gives "T09:15:00Z" and 14 gives "T14:15:00Z".
// Negative days lie in the past. Two calls on the same day with the same arguments return the same
// string, so a second edit that day doesn't move updatedAt.
QString rulesDay(int days, int hour = 9)
{
    return QDate::currentDate().addDays(days).toString(Qt::ISODate)
        + QStringLiteral("T%1:15:00Z").arg(hour, 2, 10, QLatin1Char('0'));
}

// One entry of a rule's "actions" list. The demo entries carry fixed ids, which an edit keeps as
// long as the client sends them back.
QJsonObject response(const char *id, const char *prose, int score, int order)
{
    return QJsonObject { { "id", id }, { "prose", prose }, { "relevanceScore", score }, { "sortOrder", order } };
}

// Fills in what the demo rules have in common (owner, origin, an update two days ago) and derives
// the last trigger time from the fired count, so that the two can't contradict each other.
QJsonObject rule(const char *id, const char *description, const char *condition, const char *action, const char *status,
    const char *priority, int relevance, int fired, const QJsonArray &boundTo, const QJsonArray &actions,
    int createdDaysAgo)
{
    // The minus applies before the remainder, which takes the sign of the dividend, so the offset
    // stays between 0 and -4 days: 7 firings give -7 % 5 = -2, two days ago, and 5 give 0, today.
    // A rule that never fired gets a JSON null instead of a date.
    return QJsonObject { { "id", id }, { "userId", "user-owner" }, { "description", description },
        { "condition", condition }, { "action", action }, { "status", status }, { "priority", priority },
        { "relevanceScore", relevance }, { "triggerCount", fired },
        { "lastTriggeredAt", fired > 0 ? QJsonValue(rulesDay(-fired % 5, 14)) : QJsonValue() },
        { "createdAt", rulesDay(-createdDaysAgo) }, { "updatedAt", rulesDay(-2) }, { "actions", actions },
        { "origin", "ZELVO_AUTHORING" }, { "boundTo", boundTo } };
}

// Nine rules chosen to differ in shape: six are ACTIVE and one each PAUSED, ARCHIVED and
// COMPLETED. Some have no responses, and "rule-staff" has no bindings either. Bindings are plain
// strings, mostly a prefix and a value, but "reviews.layer3" and its like have no colon.
// "subject:subj-marina" uses an id from demoWatched(), so renaming that id means changing it here
// too.
QJsonArray demoRules()
{
    return {
        rule("rule-price", "Competitor price drop", "A competitor lowers a set menu price below ours",
            "Alert me within an hour with their new price", "ACTIVE", "HIGH", 8, 4,
            { "keyword:set menu", "tag:competitor", "subject:subj-marina" },
            { response("resp-price-1", "Surface immediately", 9, 0),
                response("resp-price-2", "draft a counter-offer post for Instagram", 6, 1) },
            60),
        rule("rule-vip", "Regulars booking big tables", "A regular books a table for six or more",
            "Tell me and suggest a welcome drink", "ACTIVE", "MEDIUM", 6, 7, { "tag:messaging", "tag:vip" },
            { response("resp-vip-1", "send a thank-you note from the manager", 7, 0) }, 45),
        rule("rule-review", "Low review", "A review scores two stars or less", "Draft a reply for me to approve",
            "ACTIVE", "CRITICAL", 9, 2, { "provider:google_reviews", "reviews.layer3" },
            { response("resp-review-1", "Apologise and offer a call with the manager.", 9, 0),
                response("resp-review-2", "Surface for intel review", 5, 1) },
            40),
        rule("rule-spam", "Ignore giveaway spam", "A comment links to a giveaway or crypto scheme", "Hide it quietly",
            "ACTIVE", "LOW", 3, 31, { "instagram.layer2" }, {}, 30),
        rule("rule-weather", "Rainy weekend", "Rain is forecast for a weekend", "Move the patio bookings inside",
            "PAUSED", "LOW", 4, 0, { "kind:CLOCK" }, {}, 25),
        rule("rule-invoice", "Overdue invoices", "A supplier invoice is more than a week overdue",
            "Remind me each morning", "ACTIVE", "MEDIUM", 6, 1, { "vendor:fresh-fields", "schema:supplierInvoice_v2" },
            { response("resp-invoice-1", "draft a polite reminder e-mail to the supplier", 6, 0) }, 20),
        rule("rule-press", "Press mentions", "A journalist mentions the restaurant", "Send me the article", "ARCHIVED",
            "LOW", 5, 0, { "pipeline:mentions", "news.layer3" }, {}, 90),
        rule("rule-staff", "Uncovered shift", "A shift has no cover the day before", "Message the on-call list",
            "COMPLETED", "HIGH", 7, 3, {}, {}, 15),
        rule("rule-catering", "Catering leads", "Someone asks about catering for more than 40 guests",
            "Draft a quote from set menu B", "ACTIVE", "HIGH", 8, 5,
            { "tag:messaging", "goal:goal-catering", "tag:press-kit", "provider:whatsapp" },
            { response("resp-cater-1", "Draft a quote from set menu B", 8, 0),
                response("resp-cater-2", "book a tasting slot on Thursday", 6, 1),
                response("resp-cater-3", "add them to the catering follow-up plan", 4, 2) },
            10),
    };
}

// Sets just the fields that all the demo strategies have. Dates, schedules, playbooks and the
// parent link are inserted by the caller, so a record without them lacks the key altogether rather
// than holding a null.
QJsonObject strategy(const char *id, const char *name, const char *narrative, const char *status,
    const QJsonArray &goals, const QJsonArray &subjects)
{
    return QJsonObject { { "id", id }, { "name", name }, { "narrative", narrative }, { "status", status },
        { "goalIds", goals }, { "subjectIds", subjects } };
}

// The records refer to others by id: goals to the names listed in the expand branch of the
// strategy route, subjects to demoWatched(). "subj-kitchen" is in neither list, so "strat-waste"
// expands to a subject with an empty name.
QJsonArray demoStrategies()
{
    QJsonObject lunch = strategy("strat-lunch", "Lunch rush plan",
        "Win office lunches on weekdays with a quick set menu, a loyalty stamp and a Monday post to the offices "
        "around Harbour Street.",
        "ACTIVE", { "goal-covers" }, { "subj-harbour", "subj-market" });
    lunch.insert("playbookIds", QJsonArray { "note-voice" });
    // These durations are in minutes, as the key's ending says: 10080 is 7 days and the 86400
    // below is 60 days.
    lunch.insert("expectedTimeToFirstSignalMin", 10080);
    lunch.insert("expectedTimeToOutcomeMin", 86400);
    // A five-field cron expression, here Mondays at 08:00. The reviews strategy below uses
    // Tuesdays at 06:15.
    lunch.insert("reviewCronSchedule", "0 8 * * 1");
    lunch.insert("proposedAt", rulesDay(-30));
    lunch.insert("activatedAt", rulesDay(-28));
    lunch.insert("lastReviewedAt", rulesDay(-2));
    QJsonObject reviews = strategy("strat-reviews", "Answer every review",
        "Reply to each review within a day and follow up on low scores in person.", "PAUSED", { "goal-reviews" },
        { "subj-harbour" });
    reviews.insert("expectedTimeToFirstSignalMin", 1440);
    reviews.insert("activatedAt", rulesDay(-10));
    reviews.insert("reviewCronSchedule", "15 6 * * 2");
    QJsonObject waste = strategy("strat-waste", "Smaller prep batches",
        "Prep in two smaller batches and track what comes back each night.", "PENDING", { "goal-waste" },
        { "subj-kitchen" });
    waste.insert("proposedAt", rulesDay(-1));
    waste.insert("expectedTimeToFirstSignalMin", 45);
    QJsonObject brunch = strategy("strat-brunch", "Brunch guide push",
        "Invite the food guide's editor to the new brunch menu and share three posts a week until the list is out.",
        "ACHIEVED", { "goal-brand" }, {});
    brunch.insert("activatedAt", rulesDay(-60));
    brunch.insert("lastReviewedAt", rulesDay(-9));
    QJsonObject flyers = strategy(
        "strat-old-lunch", "Lunch flyers", "Hand out flyers at the station.", "SUPERSEDED", { "goal-covers" }, {});
    // Ties the superseded strategy to "strat-lunch" by id only. Deleting either one leaves the
    // other as it is.
    flyers.insert("parentStrategyId", "strat-lunch");
    // The sparsest record: no narrative, goals, subjects or dates, just a name and a status.
    QJsonObject draft = strategy("strat-setup", "(draft — Setup Session)", "", "PENDING", {}, {});
    return { lunch, reviews, waste, brunch, flyers, draft };
}

// Sources with uneven fields: "src-x" has no name, "src-fb" has a config in place of a cadence,
// and "src-csv" has neither a cadence nor a source. Where a subject is given, its name is copied
// into the record, so deleting the subject later doesn't change what the source shows.
QJsonArray demoSources()
{
    return {
        QJsonObject { { "id", "src-ig" }, { "name", "Harbour Street Instagram" }, { "provider", "instagram" },
            { "source", "harbourstreet" }, { "kind", "POLL" }, { "status", "ACTIVE" }, { "cadenceMinutes", 60 },
            { "subjectId", "subj-harbour" }, { "subject", QJsonObject { { "name", "Harbour Street" } } },
            { "tags", QJsonArray { "social", "own" } },
            { "description", "Comments and mentions on our own account." } },
        QJsonObject { { "id", "src-x" }, { "provider", "twitter" }, { "source", "marina_grill" }, { "kind", "POLL" },
            { "status", "ACTIVE" }, { "cadenceMinutes", 360 }, { "subjectId", "subj-marina" },
            { "subject", QJsonObject { { "name", "Marina Grill" } } } },
        QJsonObject { { "id", "src-fb" }, { "name", "Facebook page" }, { "provider", "facebook" },
            { "source", "harbourstreet.page" }, { "kind", "WEBHOOK" }, { "status", "PAUSED" },
            { "config", QJsonObject { { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 30 } } } },
        QJsonObject { { "id", "src-news" }, { "name", "Portside food news" }, { "displayName", "Portside food news" },
            { "provider", "news" }, { "source", "portside food" }, { "kind", "POLL" }, { "status", "ACTIVE" },
            { "cadenceMinutes", 1440 }, { "tags", QJsonArray { "press", "mentions" } } },
        QJsonObject { { "id", "src-reddit" }, { "provider", "reddit" }, { "source", "Portside" }, { "kind", "POLL" },
            { "status", "FAILED" }, { "cadenceMinutes", 120 },
            { "lastError", "The community is private; I can't read it any more." } },
        QJsonObject { { "id", "src-csv" }, { "name", "Weekly covers sheet" }, { "provider", "manual_csv" },
            { "kind", "MANUAL" }, { "status", "ACTIVE" } },
    };
}

// The subjects that strategies and sources point to by id. Category spelling and the optional
// metadata and aliases vary between records, and the list is handed out as it stands.
QJsonArray demoWatched()
{
    return {
        QJsonObject { { "id", "subj-harbour" }, { "name", "Harbour Street" }, { "category", "SELF" },
            { "canonicalId", "org-harbour-street" }, { "metadata", QJsonObject { { "city", "Portside" } } },
            { "aliases", QJsonArray { "The Harbour", "HS Kitchen" } } },
        QJsonObject { { "id", "subj-marina" }, { "name", "Marina Grill" }, { "category", "ORGANIZATION" },
            { "metadata", QJsonObject { { "cuisine", "Seafood" }, { "distance", "400 m" } } },
            { "aliases", QJsonArray { "The Marina" } } },
        QJsonObject { { "id", "subj-market" }, { "name", "old Market quarter" }, { "category", "region" } },
        QJsonObject { { "id", "subj-guide" }, { "name", "Portside Food Guide" }, { "category", "MEDIA_OUTLET" } },
        QJsonObject { { "id", "subj-festival" }, { "name", "Harbour food festival" }, { "category", "EVENT" },
            { "metadata", QJsonObject { { "when", "June" } } } },
    };
}

// The records that all the handlers work on. The initialisers run when the object is created, so
// each new state starts from the full demo data, with dates relative to that day.
struct RulesState
{
    QJsonArray rules = demoRules();
    QJsonArray strategies = demoStrategies();
    QJsonArray sources = demoSources();
    QJsonArray watched = demoWatched();
};

// Linear search for the first record with this id, or -1 if there is none. The index holds only
// until the array changes, so the handlers look it up anew in each request and test for -1 before
// using it.
qsizetype indexOf(const QJsonArray &records, const QString &id)
{
    for (qsizetype i = 0; i < records.size(); ++i)
        if (records.at(i).toObject().value(QStringLiteral("id")).toString() == id)
            return i;
    return -1;
}

// Decodes percent escapes so that the path segment can be compared with stored ids:
// "strat%2Dlunch" becomes "strat-lunch". An id compared without this step would miss whenever the
// client had escaped it.
QString idParam(const Request &r)
{
    return QUrl::fromPercentEncoding(r.params.value(QStringLiteral("id")).toUtf8());
}

// Cuts one page out of the records and describes it. With 9 records, a limit of 4 and page 3,
// there are (9 + 3) / 4 = 3 pages, the loop runs from index 8 to 8, hasNext is false and
// hasPrevious is true. A page past the end gives no items but still the right totals.
QJsonObject page(const QJsonArray &records, const Request &r)
{
    // Missing or non-numeric text converts to 0, so it ends up as page 1, as do negative numbers.
    const qint64 at = std::max<qint64>(1, r.query.queryItemValue(QStringLiteral("page")).toLongLong());
    qint64 limit = r.query.queryItemValue(QStringLiteral("limit")).toLongLong();
    // Must come before the division below, which would otherwise divide by zero when no limit is
    // sent.
    if (limit <= 0)
        limit = 20;
    const qint64 total = records.size();
    const qint64 pages = (total + limit - 1) / limit;
    QJsonArray items;
    for (qint64 i = (at - 1) * limit; i < std::min(total, at * limit); ++i)
        items.append(records.at(i));
    return QJsonObject { { "items", items },
        { "pagination",
            QJsonObject { { "page", at }, { "limit", limit }, { "total", total }, { "totalPages", pages },
                { "hasNext", at < pages }, { "hasPrevious", at > 1 } } } };
}

// Keeps the records whose field equals the value or, for an array field, contains it. That lets
// one function filter by "status" and by "goalIds". A record without the key is dropped.
QJsonArray where(const QJsonArray &records, const QString &key, const QString &value)
{
    // An absent query parameter arrives as an empty string and means no filter, not a search for
    // empty fields.
    if (value.isEmpty())
        return records;
    QJsonArray out;
    for (const QJsonValue &record : records) {
        const QJsonValue field = record.toObject().value(key);
        if (field.toString() == value || (field.isArray() && field.toArray().contains(value)))
            out.append(record);
    }
    return out;
}

// Each handler captures its own copy of the shared pointer, which keeps the state alive as long as
// any handler exists, even after the installing function has returned.
void installRuleRoutes(FakeService &service, const std::shared_ptr<RulesState> &state)
{
    service.route(Host::Api, "GET", QStringLiteral("/decisions"), [state](const Request &r) {
        // Filtering comes before paging so that the totals count the matches: status=ACTIVE on the
        // untouched demo data reports a total of 6, not 9.
        return Response::json(rulesSuccess(
            page(where(state->rules, QStringLiteral("status"), r.query.queryItemValue(QStringLiteral("status"))), r)));
    });
    service.route(Host::Api, "GET", QStringLiteral("/decisions/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->rules, idParam(r));
        return at < 0 ? rulesNotFound(QStringLiteral("Decision")) : Response::json(rulesSuccess(state->rules.at(at)));
    });
    // Merges the body into the stored rule: keys that are sent replace the old values and the rest
    // stay. The response list is the exception in that it is rebuilt entry by entry, so a response
    // left out of it is gone afterwards.
    service.route(Host::Api, "PUT", QStringLiteral("/decisions/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->rules, idParam(r));
        if (at < 0)
            return rulesNotFound(QStringLiteral("Decision"));
        QJsonObject record = state->rules.at(at).toObject();
        const QJsonObject fields = r.json().toObject();
        for (auto it = fields.begin(); it != fields.end(); ++it) {
            if (it.key() != QLatin1String("actions")) {
                record.insert(it.key(), it.value());
                continue;
            }
            // New responses get their ids here, as the service gives them.
            QJsonArray actions;
            for (const QJsonValue &action : it.value().toArray()) {
                QJsonObject kept = action.toObject();
                // A response that brings an id keeps it. A new one gets an id from the body's
                // length and its position: in a body of 120 bytes, an entry after two others
                // becomes "resp-new-120-2". The position is read before the entry is appended, so
                // it counts from zero and differs within the list.
                if (!kept.contains(QStringLiteral("id")))
                    kept.insert(QStringLiteral("id"),
                        QStringLiteral("resp-new-") + QString::number(r.body.size()) + u'-'
                            + QString::number(actions.size()));
                actions.append(kept);
            }
            record.insert(QStringLiteral("actions"), actions);
        }
        // Set after the merge so that it overrides an updatedAt sent by the client.
        record.insert(QStringLiteral("updatedAt"), rulesDay(0));
        // The record above is a copy, so without this the edit would appear in the reply but not
        // in later reads.
        state->rules.replace(at, record);
        return Response::json(rulesSuccess(record));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/decisions/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->rules, idParam(r));
        if (at < 0)
            return rulesNotFound(QStringLiteral("Decision"));
        state->rules.removeAt(at);
        // Deleting a rule answers with a JSON body, unlike strategies and subjects, which answer
        // an empty 204.
        return Response::json(QJsonObject { { "status", "success" } });
    });
}

// Turns a list of ids into id and name pairs, in the same order. An id with no entry in names
// stays in the list with an empty name, so the result is as long as the input.
QJsonArray references(const QJsonArray &ids, const QList<QPair<QString, QString>> &names)
{
    QJsonArray out;
    for (const QJsonValue &id : ids) {
        QString name;
        for (const auto &[key, value] : names)
            if (key == id.toString())
                name = value;
        out.append(QJsonObject { { "id", id }, { "name", name } });
    }
    return out;
}

void installStrategyRoutes(FakeService &service, const std::shared_ptr<RulesState> &state)
{
    service.route(Host::Api, "GET", QStringLiteral("/strategies"), [state](const Request &r) {
        // The two filters are applied one after the other and so must both match.
        // goalId=goal-covers alone finds "strat-lunch" and "strat-old-lunch"; with status=ACTIVE
        // added, only the first is left.
        QJsonArray chosen = where(state->strategies, QStringLiteral("status"), r.query.queryItemValue("status"));
        chosen = where(chosen, QStringLiteral("goalIds"), r.query.queryItemValue("goalId"));
        return Response::json(rulesSuccess(page(chosen, r)));
    });
    service.route(Host::Api, "GET", QStringLiteral("/strategies/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->strategies, idParam(r));
        if (at < 0)
            return rulesNotFound(QStringLiteral("Strategy"));
        QJsonObject record = state->strategies.at(at).toObject();
        // Asking for goals is enough to get all three lists, and without that word none is added.
        // The expansion goes into the copied record only and is never stored.
        if (r.query.queryItemValue(QStringLiteral("expand")).contains(QLatin1String("goals"))) {
            const QList<QPair<QString, QString>> goals { { "goal-covers", "Grow weekday covers" },
                { "goal-reviews", "Keep review scores high" }, { "goal-waste", "Cut food waste" },
                { "goal-brand", "Be the market's known brunch spot" } };
            QList<QPair<QString, QString>> subjects;
            // Names are taken from the current watch list on each request. Once "subj-harbour" has
            // been deleted, "strat-lunch" still lists its id, but with an empty name.
            for (const QJsonValue &subject : state->watched)
                subjects.append(
                    { subject.toObject().value("id").toString(), subject.toObject().value("name").toString() });
            record.insert(QStringLiteral("hydrated"),
                QJsonObject { { "goals", references(record.value("goalIds").toArray(), goals) },
                    { "subjects", references(record.value("subjectIds").toArray(), subjects) },
                    { "playbooks",
                        references(record.value("playbookIds").toArray(), { { "note-voice", "Brand voice" } }) } });
        }
        return Response::json(rulesSuccess(record));
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/strategies/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->strategies, idParam(r));
        if (at < 0)
            return rulesNotFound(QStringLiteral("Strategy"));
        state->strategies.removeAt(at);
        return Response::empty(204);
    });
    // Pairs the last path segment of each move with the status it sets. The current status isn't
    // checked, so any move works from any status and repeating one gives the same status again.
    const QList<QPair<QString, QString>> moves { { "activate", "ACTIVE" }, { "pause", "PAUSED" },
        { "resume", "ACTIVE" }, { "abandon", "ABANDONED" }, { "mark-achieved", "ACHIEVED" } };
    for (const auto &[move, status] : moves) {
        // The init-captures copy the pair into each handler, since the handlers run long after
        // this loop and its list are gone. Capturing by reference would leave them dangling.
        service.route(Host::Api, "POST", QStringLiteral("/strategies/:id/") + move,
            [state, move = move, status = status](const Request &r) {
                const qsizetype at = indexOf(state->strategies, idParam(r));
                if (at < 0)
                    return rulesNotFound(QStringLiteral("Strategy"));
                QJsonObject record = state->strategies.at(at).toObject();
                record.insert(QStringLiteral("status"), status);
                // Both "activate" and "resume" end in ACTIVE, but only the first stamps
                // activatedAt, so resuming keeps the earlier activation date.
                if (move == QLatin1String("activate"))
                    record.insert(QStringLiteral("activatedAt"), rulesDay(0));
                state->strategies.replace(at, record);
                return Response::json(rulesSuccess(record));
            });
    }
}

void installWatchListRoutes(FakeService &service, const std::shared_ptr<RulesState> &state)
{
    service.route(Host::Api, "GET", QStringLiteral("/bios/input-streams"), [state](const Request &r) {
        // Takes several statuses separated by commas. Full decoding lets a comma sent as %2C split
        // too, and skipping empty parts makes a missing parameter an empty list, which matches
        // every status.
        const QStringList statuses
            = r.query.queryItemValue(QStringLiteral("status"), QUrl::FullyDecoded).split(u',', Qt::SkipEmptyParts);
        const QString provider = r.query.queryItemValue(QStringLiteral("provider"));
        QJsonArray items;
        for (const QJsonValue &source : state->sources) {
            const QJsonObject record = source.toObject();
            const QString status = record.value(QStringLiteral("status")).toString();
            // Failing sources are listed with the active ones, as the service does.
            const bool wanted = statuses.isEmpty() || statuses.contains(status)
                || (status == QLatin1String("FAILED") && statuses.contains(QStringLiteral("ACTIVE")));
            // Both filters must match. status=ACTIVE gives five of the demo sources, four active
            // and the failed "src-reddit"; adding provider=news leaves one.
            if (wanted && (provider.isEmpty() || record.value(QStringLiteral("provider")).toString() == provider))
                items.append(record);
        }
        return Response::json(QJsonObject {
            { "status", "ok" }, { "data", QJsonObject { { "items", items }, { "total", items.size() } } } });
    });
    service.route(Host::Api, "PATCH", QStringLiteral("/bios/input-streams/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->sources, idParam(r));
        const QJsonObject fields = r.json().toObject();
        if (at < 0) {
            // A stream of another page's (a connection's): the change is
            // taken, or the failure its id asks for.
            if (std::optional<Response> failure = trackingFailureFor(idParam(r)))
                return *failure;
            // Nothing is stored for such a stream. The id is inserted last so that the one in the
            // path wins over one in the body.
            QJsonObject echoed = fields;
            echoed.insert(QStringLiteral("id"), idParam(r));
            return Response::json(QJsonObject { { "status", "ok" }, { "data", echoed } });
        }
        QJsonObject record = state->sources.at(at).toObject();
        // A shallow merge: a nested object such as "config" is replaced whole, so a client that
        // changes one setting in it has to send the others as well.
        for (auto it = fields.begin(); it != fields.end(); ++it)
            record.insert(it.key(), it.value());
        state->sources.replace(at, record);
        return Response::json(QJsonObject { { "status", "ok" }, { "data", record } });
    });
    // Returns the whole list without pagination, whatever the query says.
    service.route(Host::Api, "GET", QStringLiteral("/subjects"), [state](const Request &) {
        return Response::json(rulesSuccess(QJsonObject { { "items", state->watched } }));
    });
    // Removes the subject from the watch list alone. Strategies, sources and rules that mention
    // its id aren't touched.
    service.route(Host::Api, "DELETE", QStringLiteral("/subjects/:id"), [state](const Request &r) {
        const qsizetype at = indexOf(state->watched, idParam(r));
        if (at < 0)
            return rulesNotFound(QStringLiteral("Subject"));
        state->watched.removeAt(at);
        return Response::empty(204);
    });
}

} // namespace

void installRulesRoutes(FakeService &service)
{
    // One state for all three groups, not one each: the strategy expansion reads the watch list
    // that the subject route deletes from.
    const auto state = std::make_shared<RulesState>();
    installRuleRoutes(service, state);
    installStrategyRoutes(service, state);
    installWatchListRoutes(service, state);
}

} // namespace fake
