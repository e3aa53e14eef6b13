/*
 * Sends dashboard modules as server-sent events and lets a client refresh, recompute or
 * reconfigure one of them. The handlers share one DashboardStreamState: its modules hold the data,
 * and its stamps hold a counter per module. Anything that changes a module has to bump its stamp,
 * because the hash in each update and the freshness answer are both made from it. The install
 * function returns that state, and its fault settings are read at each request, so a caller can
 * change them between requests.
 */
#include "dashboard_stream_routes.h"

#include "fake_service.h"
#include "routes/dashboard_module_blobs.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>

namespace fake {

namespace {

// An empty tone leaves the marker out, so a row without one has no key rather than an empty
// marker.
QJsonObject item(const QString &id, const QString &title, const QString &subtitle, const QString &tone = {})
{
    QJsonObject row { { "id", id }, { "title", title }, { "subtitle", subtitle } };
    if (!tone.isEmpty())
        row.insert("marker", QJsonObject { { "tone", tone } });
    return row;
}

// All four values are ready-made text, such as "12.5K" and "+3.2%"; the sign of the delta and the
// tone are set separately, and nothing checks that they agree.
QJsonObject stat(const QString &label, const QString &value, const QString &delta, const QString &tone)
{
    return QJsonObject { { "label", label }, { "value", value }, { "delta", delta }, { "tone", tone } };
}

// Uses the module id as the shape id too. A remainder of 0 is left out; the tasks module passes 4,
// for rows that exist beyond the three it lists.
QJsonObject listModule(const QString &module, const QJsonArray &items, int remainder = 0)
{
    QJsonObject data { { "module", module }, { "shapeId", module }, { "previewItems", items },
        { "supportedSizes", QJsonArray { "small", "medium", "large" } } };
    if (remainder > 0)
        data.insert("previewRemainder", remainder);
    return data;
}

// One event is a name line, a data line and a blank line that ends it. The compact form matters:
// indented JSON would spread over several lines, and those after the first would lack the "data:"
// prefix.
QByteArray event(const QByteArray &name, const QJsonObject &data)
{
    return "event: " + name + "\ndata: " + QJsonDocument(data).toJson(QJsonDocument::Compact) + "\n\n";
}

// The hash is the module id and its stamp, "tasks-1" at first and "tasks-2" after one bump, so it
// stays the same as long as nothing is bumped. computedAt is the time of the call and differs even
// when the hash doesn't, so compare hashes to detect a change.
QJsonObject updateOf(const DashboardStreamState::Module &module, qint64 stamp)
{
    return QJsonObject { { "module", module.module }, { "shapeId", module.shapeId }, { "data", module.data },
        { "hash", QStringLiteral("%1-%2").arg(module.module).arg(stamp) },
        { "computedAt", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs) } };
}

// Returns 0 for a module without a stamp, one below the value that bump() gives a new entry, so
// the first bump still changes the hash.
qint64 stampOf(const DashboardStreamState &state, const QString &module)
{
    for (const auto &entry : state.stamps)
        if (entry.first == module)
            return entry.second;
    return 0;
}

} // namespace

// Moves each named module's counter on by one, and starts an unknown id at 1. With tasks at 1,
// bumping tasks gives 2. An id that appears twice in the list moves on twice.
void DashboardStreamState::bump(const QStringList &moduleIds)
{
    for (const QString &id : moduleIds) {
        bool found = false;
        for (auto &entry : stamps)
            if (entry.first == id) {
                ++entry.second;
                found = true;
            }
        if (!found)
            stamps.append({ id, 1 });
    }
}

// Returns a pointer into the modules list, or null when no id matches. Use it before the list is
// changed, since adding or removing modules can leave it dangling.
const DashboardStreamState::Module *DashboardStreamState::find(const QString &moduleId) const
{
    for (const Module &module : modules)
        if (module.module == moduleId)
            return &module;
    return nullptr;
}

// Ten modules are written out and up to fourteen generic ones follow, so a count above 24 still
// gives 24. A count of 12 gives the ten plus retail_inventory and retail_footfall; a count of 4
// keeps tasks, calendar, analytics and conversations.
QList<DashboardStreamState::Module> demoDashboardModules(int count)
{
    QList<DashboardStreamState::Module> modules;
    // The id is passed twice because module and shape share one name in this set, unlike in
    // realisticDashboardModules().
    auto add = [&modules](const QString &module, QJsonObject data) {
        modules.append({ module, module, std::move(data) });
    };
    add("tasks",
        listModule("tasks",
            QJsonArray { item("task-101", "Send the Q3 supplier contract", "Overdue by 2 days", "critical"),
                item("task-102", "Review the catering quote", "Due today", "warning"),
                item("task-103", "Book the venue walkthrough", "Due Friday") },
            4));
    add("calendar",
        listModule("calendar",
            QJsonArray { item("evt-1", "Supplier call with Harrow Foods", "Today, 14:00"),
                item("evt-2", "Weekly team stand-up", "Tomorrow, 09:30"),
                item("evt-3", "Tasting at the new branch", "Thursday, 18:00") }));
    // Starts from an empty row list to get the common keys, then adds the stat grid that
    // listModule() doesn't know about.
    QJsonObject analytics = listModule("analytics", QJsonArray {});
    analytics.insert("previewVisual",
        QJsonObject { { "kind", "statGrid" },
            { "stats",
                QJsonArray { stat("Followers", "12.5K", "+3.2%", "success"),
                    stat("Engagement", "980", "-1.1%", "warning"), stat("Reach", "48K", "+12%", "success"),
                    stat("Clicks", "1.2K", "+0.4%", "neutral") } } });
    add("analytics", analytics);
    add("conversations",
        listModule("conversations",
            QJsonArray { item("conv-1", "Maya asked about weekend opening hours", "2 min ago"),
                item("conv-2", "A reply is drafted for the Glenbrook review", "20 min ago") }));
    add("goals",
        listModule("goals",
            QJsonArray { item("goal-1", "Grow weekday covers by 15%", "62% of the way", "info"),
                item("goal-2", "Launch the loyalty card", "On track", "success") }));
    QJsonObject briefing = listModule("today_briefing",
        QJsonArray { item("brief-1", "Two suppliers raised prices this week", "Costs"),
            item("brief-2", "Saturday bookings are up 18%", "Reservations") });
    briefing.insert("analysis",
        QJsonObject { { "headline", "A busy weekend ahead" },
            { "bullets", QJsonArray { "Bookings are above last month", "Two staff shifts are still open" } } });
    add("today_briefing", briefing);
    add("invoices",
        listModule("invoices",
            QJsonArray { item("inv-1", "Northwind Linen · £1,240", "Overdue · 30+ days", "critical"),
                item("inv-2", "Harrow Foods · £860", "Due in 5 days") }));
    add("cash_position",
        listModule("cash_position", QJsonArray { item("cash-1", "£18,420 available", "Across 2 accounts") }));
    add("vendor_health",
        listModule("vendor_health",
            QJsonArray { item("vendor-1", "Harrow Foods", "Healthy", "success"),
                item("vendor-2", "Northwind Linen", "Needs attention", "warning") }));
    add("news_watch",
        listModule("news_watch",
            QJsonArray { item("news-1", "City council votes on outdoor seating", "Local news"),
                item("news-2", "Food prices ease for the third month", "Business") }));
    const char *const extra[] = { "retail_inventory", "retail_footfall", "retail_bills", "retail_attendance",
        "restaurant_reservations", "restaurant_staff", "restaurant_inventory", "restaurant_revenue", "hospital_census",
        "hospital_pharmacy_inventory", "poultry_production", "poultry_mortality", "poultry_inventory",
        "marketing_signal" };
    for (const char *module : extra) {
        // Tested before each addition, so with a count of ten or less no generic module is added.
        if (modules.size() >= count)
            break;
        const QString id = QString::fromLatin1(module);
        add(id,
            listModule(id,
                QJsonArray { item(id + "-1", "Morning summary is ready", "Updated 5 min ago"),
                    item(id + "-2", "One item needs a look", "Updated 1 h ago", "warning") }));
    }
    // Has work to do only when the count is below ten, as the loop above stops in time. It cuts
    // from the end, so the order of the add() calls decides which modules survive.
    while (modules.size() > count)
        modules.removeLast();
    return modules;
}

// Gives the 21 modules with typed samples first and then three plain list modules, 24 at most. The
// order of the names below is the order in which they are streamed, and a smaller count cuts from
// the end, so the list modules go first.
QList<DashboardStreamState::Module> realisticDashboardModules(int count)
{
    const QJsonObject blobs = dashboardModuleBlobs();
    const char *const typed[] = { "today_briefing", "tasks", "calendar_queue", "inbox_queue", "analytics",
        "conversations", "calendar", "goals", "engagement_queue", "messaging_queue", "reviews_queue", "invoices",
        "cash_position", "vendor_health", "customers", "leads_funnel", "sm_activity", "mentions_dossier", "competitors",
        "mandate_executions", "party_constituency_heat_map" };
    // The shapes the stand-in's default layout lists, so that the layout's
    // order, sizes and hidden entries reach these cards.
    const QHash<QString, QString> layoutShapes { { "today_briefing", "today_briefing.digest" },
        { "inbox_queue", "inbox_queue.triage" }, { "tasks", "tasks.overdue" }, { "calendar", "calendar.upcoming" },
        { "analytics", "analytics.engagement" }, { "reviews_queue", "reviews_queue.replies" } };
    QList<DashboardStreamState::Module> modules;
    for (const char *name : typed) {
        const QString id = QString::fromLatin1(name);
        QJsonObject data = blobs.value(id).toObject();
        // The layout's shape wins, then the sample's own shapeId, then the module id. So tasks
        // becomes "tasks.overdue", while goals keeps "goals". A resync request must use the
        // resulting shape, as that route searches by shapeId.
        const QString shapeId = layoutShapes.value(id, data.value("shapeId").toString(id));
        // The shape is sent both beside the data and inside it, so the sample's old value is
        // overwritten to keep the two equal.
        data.insert("shapeId", shapeId);
        modules.append({ id, shapeId, data });
    }
    // Picked out of the full demo set. It has to be asked for all 24, because marketing_signal is
    // the last of them and a smaller count would lose it. The modules arrive in the demo set's
    // order, with poultry_production before marketing_signal.
    const QStringList lists { "news_watch", "marketing_signal", "poultry_production" };
    for (const DashboardStreamState::Module &module : demoDashboardModules(24))
        if (lists.contains(module.module))
            modules.append(module);
    while (modules.size() > count)
        modules.removeLast();
    return modules;
}

std::shared_ptr<DashboardStreamState> installDashboardStreamRoutes(FakeService &service)
{
    auto state = std::make_shared<DashboardStreamState>();
    state->modules = demoDashboardModules();
    // Gives each starting module the stamp 1. Modules put into the state later have no entry here:
    // their hashes end in 0 and freshness doesn't list them until they are bumped.
    for (const auto &module : state->modules)
        state->stamps.append({ module.module, 1 });

    service.route(Host::Api, "GET", "/dashboard/stream", [state](const Request &) {
        QList<Chunk> chunks;
        int sent = 0;
        for (const auto &module : state->modules) {
            // A negative dropAfter switches the cut off. Otherwise the stream stops once that many
            // updates are in, and since error events aren't counted, a dropAfter of 2 means two
            // real updates.
            if (state->dropAfter >= 0 && sent == state->dropAfter)
                break;
            // The failing module gets an error event with plain text as its data, and the loop
            // goes on, so the modules after it still arrive.
            if (module.module == state->errorModule) {
                chunks.append({ "event: error\ndata: " + module.module.toUtf8() + " could not be computed\n\n" });
                continue;
            }
            // The delay belongs to this one chunk, whereas openDelayMs below is set on the
            // response as a whole.
            const int delay = module.module == state->slowModule ? state->slowDelayMs : 0;
            chunks.append({ event("module-update", updateOf(module, stampOf(*state, module.module))), delay });
            ++sent;
        }
        Response response = Response::sse(chunks);
        response.delayMs = state->openDelayMs;
        // A dropped stream ends without the complete event, even when dropAfter is larger than the
        // number of modules, so a client can tell a cut from a normal end.
        if (state->dropAfter >= 0) {
            response.dropAfterChunks = true;
        } else {
            response.chunks.append({ "event: complete\ndata: {}\n\n" });
        }
        // Reached with no chunks when dropAfter is 0, for example. A line that starts with a colon
        // is a comment in an event stream, so the client receives bytes but no event.
        if (response.chunks.isEmpty())
            response.chunks.append({ ": nothing to send\n\n" });
        return response;
    });

    service.route(Host::Api, "GET", "/dashboard/refresh/:module", [state](const Request &request) {
        const QString id = request.params.value("module");
        const DashboardStreamState::Module *module = state->find(id);
        // An unknown module and the failing one get the same answer, an event named module-error
        // inside the stream, so a client has to listen for it rather than rely on the status code.
        if (!module || id == state->errorModule)
            return Response::sse({ { "event: module-error\ndata: " + id.toUtf8() + " is not available\n\n" } });
        const int delay = id == state->slowModule ? state->slowDelayMs : 0;
        // Uses the same update form and stamp as the full stream, so refreshing an unchanged
        // module gives the hash the client already has.
        return Response::sse({ { event("module-update", updateOf(*module, stampOf(*state, id))), delay } });
    });

    // The server recomputes a shape's module: its stamp moves on, and the
    // module's next refresh carries the new hash.
    service.route(Host::Api, "POST", "/dashboard/widgets/:shape/resync", [state](const Request &request) {
        const QString shape = request.params.value("shape");
        for (const auto &module : state->modules)
            if (module.shapeId == shape) {
                // Stamps are kept by module id, so the module's id is passed and not the shape
                // from the path. For "tasks.overdue" that is tasks.
                state->bump({ module.module });
                return Response::json(QJsonObject { { "success", true }, { "module", module.module } });
            }
        return Response::json(QJsonObject { { "success", false }, { "message", "Unknown widget" } }, 404);
    });

    // A widget instance's settings: the changed keys land in its module's
    // data, whose stamp moves on, so the module's next data carries them.
    service.route(Host::Api, "PATCH", "/dashboard/widget-instance/:id", [state](const Request &request) {
        const QString id = request.params.value("id");
        // A body that doesn't parse to an object reads as an empty one: no setting changes, but a
        // known widget is still bumped and answered with success.
        const QJsonObject changes = QJsonDocument::fromJson(request.body).object();
        // The reference must not be const: the edits below go straight into the shared state,
        // which the stream and refresh routes read.
        for (auto &module : state->modules) {
            if (module.data.value("widgetInstanceId").toString() != id)
                continue;
            for (const char *key : { "synthesisFocus", "actionPolicy" })
                if (changes.contains(key)) {
                    // A string replaces the setting, and null or a value of another type removes
                    // it. A key absent from the request leaves the setting as it is.
                    if (changes.value(key).isString())
                        module.data.insert(key, changes.value(key));
                    else
                        module.data.remove(key);
                }
            // Only an explicit null has an effect and detaches the subject. The contains() test
            // tells apart a request that doesn't mention subjectId, which leaves the subject in
            // place.
            if (changes.contains("subjectId") && changes.value("subjectId").isNull())
                module.data.remove("subject");
            state->bump({ module.module });
            return Response::json(QJsonObject { { "success", true }, { "widgetInstanceId", id } });
        }
        return Response::json(QJsonObject { { "success", false }, { "message", "No such widget" } }, 404);
    });

    // The values under changedAt are the stamps, counters and not times: after one tasks resync
    // the entry is 2. A client compares them with those it saw before and refreshes the modules
    // whose number has moved.
    service.route(Host::Api, "GET", "/dashboard/freshness", [state](const Request &) {
        QJsonObject changedAt;
        for (const auto &entry : state->stamps)
            changedAt.insert(entry.first, entry.second);
        return Response::json(QJsonObject { { "data", QJsonObject { { "changedAt", changedAt } } } });
    });
    // The caller and the handlers now own the state together, so it lives on even if the caller
    // drops its pointer.
    return state;
}

} // namespace fake
