/*
 * Serves an editable dashboard layout, a fixed widget catalogue and a fixed Markdown text from
 * memory. The GET, PATCH and DELETE layout handlers share one LayoutState through a shared
 * pointer, so a change made by one request is what the next one reads. A PATCH passes three gates
 * in order: the list must be an array, no shape id may ask for a staged answer, and each entry
 * must have a string shape id. Only then does the new list replace the stored one, so a refused
 * PATCH leaves the layout as it was. The catalogue and the text touch no state.
 */
#include "routes/dashboard_config_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>
#include <optional>

namespace fake {

namespace {

// Sent with the layout even after a PATCH has replaced the customizations: it names the layout the
// list started from, not its present content.
const QString kSeedLayoutId = QStringLiteral("seed.small-business.v3");

// Each entry carries its order explicitly, and hidden is written even when false, so a reader
// finds all four keys in a seed entry.
QJsonObject shape(const char *shapeId, const char *size, int order, bool hidden = false)
{
    return QJsonObject { { "shapeId", shapeId }, { "size", size }, { "order", order }, { "hidden", hidden } };
}

// The account's default: what a new bakery owner sees first.
QJsonArray seedCustomizations()
{
    return QJsonArray {
        shape("today_briefing.digest", "large", 0),
        shape("inbox_queue.triage", "medium", 1),
        shape("tasks.overdue", "medium", 2),
        shape("calendar.upcoming", "small", 3),
        shape("analytics.engagement", "medium", 4),
        shape("reviews_queue.replies", "small", 5, true),
    };
}

// moduleId is a QJsonValue rather than a string so that an entry can pass null for "no module".
// matches defaults to an empty array and is present either way.
QJsonObject entry(const char *shapeId, const QJsonValue &moduleId, const char *title, const char *group,
    const QStringList &matches = {})
{
    QJsonObject out { { "shapeId", shapeId }, { "title", title }, { "group", group },
        { "matches", QJsonArray::fromStringList(matches) } };
    // A null module leaves the key out altogether: "generic.subject-pulse" is sent without
    // moduleId, not with a null one.
    if (!moduleId.isNull())
        out.insert("moduleId", moduleId);
    return out;
}

QJsonArray catalogEntries()
{
    return QJsonArray {
        entry("today_briefing.digest", "today_briefing", "Today's briefing", "operating"),
        entry("inbox_queue.triage", "inbox_queue", "Inbox to answer", "operating", { "Email", "WhatsApp" }),
        entry("tasks.overdue", "tasks", "Overdue tasks", "operating"),
        entry("calendar.upcoming", "calendar", "Coming up", "operating", { "Google Calendar" }),
        entry("invoices.unpaid", "invoices", "Unpaid invoices", "operating", { "Harlow Grain", "Mill Lane Dairy" }),
        entry("cash_position.runway", "cash_position", "Cash position", "operating"),
        entry("analytics.engagement", "analytics", "Engagement this week", "watching", { "Instagram", "Facebook" }),
        entry("competitors.recent", "competitors", "What competitors did", "watching",
            { "Pinecrest Stores", "Harbour Bistro" }),
        entry("mentions_dossier.latest", "mentions_dossier", "Mentions of you", "watching"),
        entry("reviews_queue.replies", "reviews_queue", "Reviews to answer", "general", { "Google reviews" }),
        entry("goals.active", "goals", "Goals in progress", "general"),
        // Offered by the service but drawn by no client module yet.
        entry("weather.local", "weather", "Local weather", "general", { "Harbourside" }),
        entry("generic.subject-pulse", QJsonValue::Null, "Subject pulse", "general"),
    };
}

// Looks through the list in order, and the first entry with a staged prefix decides the answer:
// "tasks.overdue" followed by "fail-409-x" gives the 409. An empty optional means the PATCH goes
// on. An entry without a string shapeId reads as an empty string here, matches no prefix, and is
// left for the caller's own check.
std::optional<Response> patchFailureFor(const QJsonArray &customizations)
{
    for (const QJsonValue &value : customizations) {
        const QString shapeId = value.toObject().value(QStringLiteral("shapeId")).toString();
        for (const int status : { 404, 409, 500 })
            if (shapeId.startsWith(QStringLiteral("fail-%1").arg(status)))
                return Response::json(QJsonObject { { "status", "error" },
                                          { "message",
                                              status == 404       ? "This dashboard no longer exists"
                                                  : status == 409 ? "Your dashboard was changed on another device"
                                                                  : "Something went wrong saving your dashboard" } },
                    status);
        // The status stays 200 and the type stays JSON while the body stops in the middle of an
        // array, so a client gets past its status check and fails in its parser.
        if (shapeId.startsWith(QLatin1String("malformed-")))
            return Response::text("{\"customizations\":[", 200, "application/json");
        // Echoes the submitted list after 2500 ms. The caller returns this answer directly, so the
        // stored layout is not touched and seedLayoutId is not part of the reply.
        if (shapeId.startsWith(QLatin1String("slow-"))) {
            Response slow = Response::json(QJsonObject { { "customizations", customizations } });
            slow.delayMs = 2500;
            return slow;
        }
    }
    return std::nullopt;
}

struct LayoutState
{
    // The initializer makes a fresh state start from the seed, the same list that DELETE puts
    // back.
    QJsonArray customizations = seedCustomizations();

    QJsonObject document() const
    {
        return QJsonObject { { "seedLayoutId", kSeedLayoutId }, { "customizations", customizations } };
    }
};

} // namespace

void installDashboardConfigRoutes(FakeService &service)
{
    // Each layout handler captures its own copy of the pointer, which keeps the state alive after
    // this function has returned. Installing on another service makes a separate layout.
    auto state = std::make_shared<LayoutState>();
    service.route(Host::Api, "GET", QStringLiteral("/dashboard/config"),
        [state](const Request &) { return Response::json(state->document()); });
    service.route(Host::Api, "PATCH", QStringLiteral("/dashboard/config"), [state](const Request &request) {
        const QJsonValue list = request.json().toObject().value(QStringLiteral("customizations"));
        // A missing key is not an array either, so a PATCH without customizations ends here with
        // 400.
        if (!list.isArray())
            return Response::json(
                QJsonObject { { "status", "error" }, { "message", "customizations must be a list" } }, 400);
        if (std::optional<Response> failure = patchFailureFor(list.toArray()))
            return *failure;
        // Runs after the staged answers, so a list holding both a "fail-500" entry and one without
        // an id answers 500, not 400. It checks the whole list before anything is stored, so no
        // part of a bad list is kept.
        for (const QJsonValue &value : list.toArray())
            if (!value.toObject().value(QStringLiteral("shapeId")).isString())
                return Response::json(
                    QJsonObject { { "status", "error" }, { "message", "Every widget needs a shapeId" } }, 400);
        // Replaces the list and merges nothing: sending one entry leaves a layout of one, and an
        // empty array leaves none.
        state->customizations = list.toArray();
        return Response::json(state->document());
    });
    service.route(Host::Api, "DELETE", QStringLiteral("/dashboard/config/customizations"), [state](const Request &) {
        // The reply confirms the reset without carrying the layout, so a client has to GET it to
        // see the seed entries.
        state->customizations = seedCustomizations();
        return Response::json(QJsonObject { { "status", "success" } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/dashboard/widget-catalog"), [](const Request &) {
        return Response::json(QJsonObject { { "entries", catalogEntries() } });
    });
    // The overflow menu's "Why Dunmir" in a demonstration workspace.
    service.route(Host::Api, "GET", QStringLiteral("/demo/pitch-document"), [](const Request &) {
        return Response::text("# Why Dunmir\n\n"
                              "Dunmir keeps the whole business in one place: the inbox, the calendar, the suppliers "
                              "and the numbers, read every morning so you start the day with what needs you.\n\n"
                              "## What it does for you\n\n"
                              "- Drafts the replies that wait for you, and sends only what you approve.\n"
                              "- Watches suppliers and competitors and tells you when something moves.\n"
                              "- Remembers what you told it, and asks before it keeps anything new.\n",
            200, "text/markdown; charset=utf-8");
    });
}

} // namespace fake
