/*
 * Builds one JSON object that maps each module id to a fixed sample of that module's data. Small
 * helpers shape the parts that recur, such as preview rows, action drafts and stat tiles, and
 * dashboardModuleBlobs() assembles them anew on each call, so a caller may change its copy freely.
 * realisticDashboardModules() in the stream routes looks the samples up by id, so a new one
 * reaches that list only when its id is added there too. Counts and totals are written by hand,
 * not computed from the arrays beside them.
 */
#include "routes/dashboard_module_blobs.h"

#include <QJsonArray>

namespace fake {

namespace {

// Leaving subtitle out drops the key from the row, so the samples cover rows with and without a
// second line. The test is on the pointer: an empty string literal would still be sent.
QJsonObject row(const char *id, const char *title, const char *subtitle = nullptr)
{
    QJsonObject item { { "id", id }, { "title", title } };
    if (subtitle)
        item.insert("subtitle", subtitle);
    return item;
}

// bullets is sent as an empty array rather than left out, so a reader can loop over it without a
// check for the key.
QJsonObject analysis(const char *headline)
{
    return QJsonObject { { "headline", headline }, { "bullets", QJsonArray {} } };
}

// The id, source, context and text vary; the timestamp, contextStatus and "Send" action are the
// same for each draft. Ids differ between queues as well (pa-101 and pa-102 in one, pa-201 in
// another), so an action on an id points to one draft.
QJsonObject draft(const char *id, const char *source, const char *context, const char *text)
{
    return QJsonObject { { "id", id }, { "source", source }, { "sourceTimestamp", "2026-12-16T07:40:00Z" },
        { "context", context }, { "draft", text }, { "contextStatus", "sufficient" },
        { "primaryAction", QJsonObject { { "label", "Send" }, { "kind", "send" } } } };
}

// The full sentence and the subject's name sit under meta, while title and subtitle stay at the
// top level as in row(), so code that draws plain rows can draw a capture too.
QJsonObject capture(const char *id, const char *title, const char *subtitle, const char *content, const char *subject)
{
    return QJsonObject { { "id", id }, { "title", title }, { "subtitle", subtitle },
        { "meta", QJsonObject { { "content", content }, { "subjectName", subject } } } };
}

// Has the same outer form as a row, with the severity and the last error text under meta.
QJsonObject tracker(const char *id, const char *title, const char *subtitle, const char *severity, const char *error)
{
    return QJsonObject { { "id", id }, { "title", title }, { "subtitle", subtitle },
        { "meta", QJsonObject { { "severity", severity }, { "lastError", error } } } };
}

// The kind field tells a reader how to draw the visual; the tiles keep the order of the array.
QJsonObject statGrid(const QJsonArray &stats)
{
    return QJsonObject { { "kind", "statGrid" }, { "stats", stats } };
}

// Takes a QJsonValue so that a tile can hold a number or ready-made text. The vendor_health tiles
// mix both, 4 and 0 as numbers and "1" as a string, so a reader must accept either type.
QJsonObject stat(const char *label, const QJsonValue &value)
{
    return QJsonObject { { "label", label }, { "value", value } };
}

} // namespace

QJsonObject dashboardModuleBlobs()
{
    // In each sample shapeId repeats the key it is inserted under. realisticDashboardModules()
    // falls back on that value for modules its layout table doesn't list, so the two have to stay
    // equal. Inserting a key a second time would replace the earlier sample.
    QJsonObject blobs;
    // The counts stand apart from the lists: staleCount is 3 while staleTasks is empty, and
    // upcomingCount has no list at all. A reader should take the figures from the counts, not from
    // the array lengths.
    blobs.insert("tasks",
        QJsonObject { { "shapeId", "tasks" }, { "overdueCount", 2 }, { "blockedCount", 1 }, { "staleCount", 3 },
            { "upcomingCount", 6 },
            { "overdueTasks",
                QJsonArray {
                    QJsonObject { { "title", "Send the catering quote to Harbour Bistro" }, { "priority", "HIGH" } },
                    QJsonObject { { "title", "Renew the terrace licence" }, { "priority", "MEDIUM" } } } },
            { "blockedTasks", QJsonArray { QJsonObject { { "title", "Reprint menus" }, { "priority", "LOW" } } } },
            { "staleTasks", QJsonArray {} } });
    // No count or supportedSizes here, so a reader must cope with both being absent.
    blobs.insert("calendar_queue",
        QJsonObject { { "shapeId", "calendar_queue" },
            { "previewItems",
                QJsonArray { row("cq-1", "Supplier tasting, Thursday 10:00", "Accept or propose another time"),
                    row("cq-2", "Wine rep visit", "Conflicts with the staff briefing") } },
            { "analysis", analysis("2 meetings need a decision before noon") } });
    // pendingMemoryCapturesCount is a literal that matches the two captures above it; adding a
    // capture means raising it as well.
    blobs.insert("inbox_queue",
        QJsonObject { { "shapeId", "inbox_queue" }, { "supportedSizes", QJsonArray { "small", "medium", "large" } },
            { "previewItems",
                QJsonArray { row("iq-1", "Group booking for 14 on Saturday"),
                    row("iq-2", "Invoice query from Quay Street Market"), row("iq-3", "Press request: spring menu") } },
            // What the assistant picked up in chats and wants confirmed.
            { "pendingMemoryCaptures",
                QJsonArray {
                    capture("mc-1", "Marta prefers calls before 10:00", "From Monday's chat",
                        "Marta from Quay Street Market prefers a call before 10:00, not e-mail.", "Marta Sousa"),
                    capture("mc-2", "Group bookings need a deposit", "From Tuesday's chat",
                        "Bookings of 10 or more pay a 20% deposit when they confirm.", "Bookings") } },
            { "pendingMemoryCapturesCount", 2 } });
    // The title and the headline carry spaces at both ends, and nothing here trims them, so they
    // reach the reader as written. The playbar's digestId equals the id of the first preview item,
    // which links the player to that row; change both together.
    blobs.insert("today_briefing",
        QJsonObject { { "shapeId", "today_briefing" }, { "title", "  Wednesday, 16 December  " },
            { "supportedSizes", QJsonArray { "small", "medium", "large" } },
            { "previewItems",
                QJsonArray {
                    QJsonObject { { "id", "digest-1" }, { "title", "Morning brief" }, { "subtitle", "2 min listen" },
                        { "meta", QJsonObject { { "audioPlayable", true } } } },
                    row("tb-1", "07:30 Deliveries"), row("tb-2", "11:00 Staff briefing"),
                    row("tb-3", "19:00 Private dinner, 14 covers") } },
            { "playbar", QJsonObject { { "digestId", "digest-1" }, { "title", "Morning" }, { "audioReady", true } } },
            { "analysis", analysis("  A full evening: the private dinner needs two extra staff.  ") } });
    // Holds recent activity in previewItems and the replies awaiting a decision in
    // actionQueue.items, two lists with different item forms.
    blobs.insert("engagement_queue",
        QJsonObject { { "shapeId", "engagement_queue" },
            { "previewItems", QJsonArray { row("eq-1", "@lisboneats: the terrace is back!") } },
            { "actionQueue",
                QJsonObject { { "items",
                                  QJsonArray { draft("pa-101", "instagram", "Comment on the brunch reel",
                                                   "Thank you! See you on the terrace this weekend."),
                                      draft("pa-102", "facebook", "Question about vegan options",
                                          "Yes: three vegan mains on the new menu.") } },
                    { "synthesisOnEmpty", "" } } } });
    // Has an action queue but no previewItems and no synthesisOnEmpty, so neither key can be taken
    // for granted next to a queue.
    blobs.insert("messaging_queue",
        QJsonObject { { "shapeId", "messaging_queue" },
            { "actionQueue",
                QJsonObject { { "items",
                    QJsonArray { draft("pa-201", "whatsapp", "Table for two tonight?",
                        "We have a table at 20:30 on the terrace. Shall I hold it?") } } } } });
    // The star ratings are part of the title text; there is no separate rating field to read.
    blobs.insert("reviews_queue",
        QJsonObject { { "shapeId", "reviews_queue" },
            { "previewItems",
                QJsonArray { row("rv-1", "★★★★★ Best nata in Alfama"), row("rv-2", "★★★ Slow service at lunch"),
                    row("rv-3", "★★★★ Lovely terrace") } } });
    // Covers an action queue with nothing in it: items is an empty array and synthesisOnEmpty
    // supplies the sentence for that case. The amounts are already formatted text, with no number
    // to calculate from.
    blobs.insert("invoices",
        QJsonObject { { "shapeId", "invoices" },
            { "previewVisual",
                statGrid(QJsonArray { stat("Due · next 7 days", "€3,180"), stat("Overdue · 30+ days", "€1,240") }) },
            { "previewItems", QJsonArray { row("inv-1", "Quay Street Market · €640") } },
            { "actionQueue",
                QJsonObject { { "items", QJsonArray {} }, { "synthesisOnEmpty", "Nothing to approve." } } } });
    // The balance is the row's title and the trend its subtitle, both plain text; this sample has
    // no numeric field.
    blobs.insert("cash_position",
        QJsonObject { { "shapeId", "cash_position" },
            { "previewItems",
                QJsonArray { row("cash-1", "€18,420 across two accounts", "Up €1,100 since Monday") } } });
    // A widget the assistant set up when asked to watch a supplier: it
    // carries the instance's settings, and the trackers that feed it.
    blobs.insert("vendor_health",
        QJsonObject { { "shapeId", "vendor_health" }, { "supportedSizes", QJsonArray { "small", "medium", "large" } },
            { "previewVisual", statGrid(QJsonArray { stat("Healthy", 4), stat("Attention", "1"), stat("Broken", 0) }) },
            { "widgetInstanceId", "wi-harlow-grain" }, { "synthesisFocus", "Price changes on flour and semolina" },
            { "actionPolicy", "Tell me the same morning when a price moves more than 5%" },
            { "subject", QJsonObject { { "id", "subj-harlow" }, { "name", "Harlow Grain" } } },
            { "widgetInstance", QJsonObject { { "subjectId", "subj-harlow" } } },
            { "trackingHealth",
                QJsonArray { tracker("th-1", "Harlow Grain price list", "No new reading for 3 days", "warning",
                                 "The page now asks for a sign-in"),
                    tracker("th-2", "Quay Street Market deliveries", "Last reading failed", "critical",
                        "The feed answered 503 three times") } },
            { "trackingHealthCount", 2 } });
    // Five rows are sent, and the other 20 exist only as the number in previewRemainder, enough
    // for a "20 more" line.
    blobs.insert("party_constituency_heat_map",
        QJsonObject { { "shapeId", "party_constituency_heat_map" },
            { "previewItems",
                QJsonArray { row("c-1", "Alfama"), row("c-2", "Baixa"), row("c-3", "Belém"), row("c-4", "Graça"),
                    row("c-5", "Mouraria") } },
            { "previewRemainder", 20 } });
    // Figures are raw numbers here, 12500 rather than "12.5K", so the reader does the formatting.
    // Engagement per platform is nested one level down, under metrics.
    blobs.insert("analytics",
        QJsonObject { { "shapeId", "analytics" }, { "totalFollowers", 12500 },
            { "summary", QJsonObject { { "totalEngagement", 980 }, { "growthRate", 3.24 } } },
            { "platforms",
                QJsonArray {
                    QJsonObject { { "platform", "twitter" }, { "metrics", QJsonObject { { "engagement", 1200 } } } },
                    QJsonObject {
                        { "platform", "instagram" }, { "metrics", QJsonObject { { "engagement", 640 } } } } } } });
    // The weekly total is sent in full as 2400000 and the change as a plain 12, without a percent
    // sign. Each platform's postsThisWeek adds up to 2, the number of preview rows.
    blobs.insert("sm_activity",
        QJsonObject { { "shapeId", "sm_activity" },
            { "previewItems", QJsonArray { row("post-1", "Brunch is back"), row("post-2", "Meet the new chef") } },
            { "totalImpressionsThisWeek", 2400000 }, { "weeklyDeltaPct", 12 },
            { "platforms",
                QJsonArray { QJsonObject { { "platform", "instagram" }, { "postsThisWeek", 1 } },
                    QJsonObject { { "platform", "twitter" }, { "postsThisWeek", 1 } } } } });
    // upcomingEventsCount is 3 while two events are listed, so the count isn't the array length.
    // The start dates are fixed UTC times, and whether they lie ahead depends on the clock of
    // whoever reads them.
    blobs.insert("calendar",
        QJsonObject { { "shapeId", "calendar" }, { "upcomingEventsCount", 3 }, { "overdueCount", 1 },
            { "upcomingEvents",
                QJsonArray { QJsonObject { { "title", "Supplier tasting" }, { "startDate", "2026-12-17T10:00:00Z" },
                                 { "eventType", "MEETING" } },
                    QJsonObject { { "title", "Deep clean" }, { "startDate", "2026-12-18T07:00:00Z" },
                        { "eventType", "TASK" } } } } });
    // The three counts are kept per source and add up to 6, while recent holds two entries,
    // neither of them a tweet.
    blobs.insert("conversations",
        QJsonObject { { "shapeId", "conversations" }, { "mandateCount", 1 }, { "tweetCount", 2 }, { "newsCount", 3 },
            { "recent",
                QJsonArray { QJsonObject { { "title", "Terrace reopening covered" }, { "source", "NEWS" } },
                    QJsonObject { { "title", "Reply to the food critic" }, { "source", "MANDATE" } } } } });
    // The platform counts, 9 and 5, add up to totalMentions, 14. The sentiment counts cover 10 of
    // those, so a reader can't assume that positive and negative make the total.
    blobs.insert("mentions_dossier",
        QJsonObject { { "shapeId", "mentions_dossier" }, { "hasReport", true },
            { "latestReport",
                QJsonObject { { "id", "dossier-7" }, { "subjectName", "Casa Velha" },
                    { "completedAt", "2026-12-14T18:30:00Z" }, { "totalMentions", 14 },
                    { "counters",
                        QJsonObject { { "bySentiment", QJsonObject { { "positive", 9 }, { "negative", 1 } } },
                            { "urgent", 0 } } },
                    { "byPlatform", QJsonObject { { "news", 9 }, { "instagram", 5 } } } } } });
    // Carries a number and no list, the smallest form a sample takes here.
    blobs.insert("competitors", QJsonObject { { "shapeId", "competitors" }, { "competitorsCount", 3 } });
    blobs.insert(
        "strategies", QJsonObject { { "shapeId", "strategies" }, { "activeCount", 2 }, { "pendingActionCount", 1 } });
    blobs.insert("goals", QJsonObject { { "shapeId", "goals" }, { "activeCount", 4 } });
    blobs.insert("mandate_executions", QJsonObject { { "shapeId", "mandate_executions" }, { "executionsCount", 7 } });
    // A zero is sent as 0 rather than left out, so "none due" can be told apart from "not known".
    blobs.insert("customers",
        QJsonObject { { "shapeId", "customers" }, { "renewalCount", 0 }, { "atRiskCount", 2 }, { "activeCount", 31 } });
    // As with customers, the first count is an explicit 0. The total of 9 takes in leads that
    // neither of the other two counts covers.
    blobs.insert("leads_funnel",
        QJsonObject { { "shapeId", "leads_funnel" }, { "needsAttentionCount", 0 }, { "closeToClosingCount", 1 },
            { "totalInFunnel", 9 } });
    return blobs;
}

// Reads the ids from the samples themselves, so the two can't drift apart, at the cost of building
// all of them on each call. QJsonObject returns its keys sorted, so "analytics" comes first
// although it is inserted late.
QStringList dashboardModuleIds()
{
    return dashboardModuleBlobs().keys();
}

} // namespace fake
