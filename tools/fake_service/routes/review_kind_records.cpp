/*
 * Builds JSON records for a fake server's queue of actions awaiting a decision, and answers two
 * kinds of request connected with them. ReviewStore calls reviewKindRecords() when it is
 * constructed and again on reset, and holds the records from then on; the one thing kept here is a
 * decoded image. The compose handler works through that store: it takes a copy of a record,
 * changes the payload and puts the copy back. The media handler uses no store and derives its
 * answer from the requested name.
 */
#include "review_kind_records.h"

#include "fake_service.h"
#include "review_routes.h"

#include <QDateTime>
#include <QJsonArray>

namespace fake {

namespace {

using Obj = QJsonObject;
using Arr = QJsonArray;

// Decodes the literal as UTF-8, so text with characters outside ASCII comes through intact.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// Counts back from the moment of the call and writes the time in UTC, to the second.
// minutesAgo(180) adds -10800 seconds, which is three hours ago. The text is fixed once made, so a
// record grows older until the list is built again.
QString minutesAgo(qint64 minutes)
{
    return QDateTime::currentDateTimeUtc().addSecs(-60 * minutes).toString(Qt::ISODate);
}

// Starts a record as PENDING, the one status decide() in review_routes.cpp accepts, and dates it
// 40 minutes back. Fields in extra land beside the payload, not inside it.
Obj record(const char *id, const char *type, const Obj &payload, const Obj &extra = {})
{
    Obj r { { s("id"), s(id) }, { s("actionType"), s(type) }, { s("status"), s("PENDING") },
        { s("createdAt"), minutesAgo(40) }, { s("payload"), payload } };
    // Runs after the defaults are set, and insert() replaces an existing key, so an extra named
    // status or createdAt would win over the default.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        r.insert(it.key(), it.value());
    return r;
}

// Leaves out the key of a null argument instead of writing an empty value. media("IMAGE", nullptr,
// "lost.png") gives an object with a type and a filename but no url.
Obj media(const char *type, const char *url, const char *filename = nullptr, const char *thumbnail = nullptr)
{
    Obj m { { s("type"), s(type) } };
    if (url)
        m.insert(s("url"), s(url));
    if (filename)
        m.insert(s("filename"), s(filename));
    if (thumbnail)
        m.insert(s("thumbnailUrl"), s(thumbnail));
    return m;
}

// A 4 by 4 warm gradient: enough of a picture for a thumbnail tile.
const QByteArray &thumbnailPng()
{
    // Decoded on the first call and kept until the program ends, which is why the function can
    // return a reference. C++ makes the initialisation of a local static thread-safe.
    static const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452000000040000000408020000"
                                                      "0026930929000000374944415478da0dc7310100300803b0c9ebcddd"
                                                      "1b07884044455404227033f2e56d612a5c54e5dbc674b8a9be08a3b0"
                                                      "285d8c71d894f303a0ba1a51f2b6ac400000000049454e44ae426082");
    return png;
}

// Adds the two budgets to a copy of entry, which names the ad set or campaign. QJsonValue
// parameters let numbers and strings both through: the "c-9" campaign gets the number 19.99 as its
// current budget and the string "19.999" as its proposed one.
Obj shift(const Obj &entry, const QJsonValue &current, const QJsonValue &proposed)
{
    Obj out = entry;
    out.insert(s("currentDailyBudget"), current);
    out.insert(s("proposedDailyBudget"), proposed);
    return out;
}

Response reply(const QJsonObject &body, int status = 200)
{
    return Response::json(body, status);
}

} // namespace

// Makes a new list on each call, with times relative to that call. Ids must differ from one
// another and from those in demoRecords(), because the store's lookup stops at the first match: a
// second record with the same id would be listed but never found by id.
QList<QJsonObject> reviewKindRecords()
{
    const QString longRule = s("When a weekday lunch ad set spends under half its budget by noon, move the rest "
                               "to the best one.");
    // Shapes vary between records, so a reader can't assume one type per key. proposedDailyBudget
    // is the number 75 in one shift and the string "25" in another, conflictsWith mixes objects
    // with a string, and one options array holds a bare "junk". pa-post-manual-1 has an empty
    // payload and carries its fields at the top level.
    return {
        record("pa-post-manual-1", "BROADCAST_POST", {},
            Obj { { s("platform"), s("instagram") }, { s("invokingUserId"), s("user-7") }, { s("action"), s("post") },
                { s("campaignName"), s("Spring menu") }, { s("reason"), s("platform_limitation") },
                { s("expiresAt"), s("2026-12-20 18:00") },
                { s("content"),
                    Obj { { s("text"), s("Fresh pastries every morning from 7.") },
                        { s("media"),
                            Arr { media("IMAGE", "/media/croissant.png", "photos/2026/croissant.png",
                                      "/media/thumb-croissant.png"),
                                media("IMAGE", "/media/cafe.png"), media("IMAGE", nullptr, "lost.png"),
                                media("VIDEO", "/media/tour.mp4", "tour.mp4", "/media/thumb-tour.png"),
                                media("image", "/media/x.png") } },
                        { s("documents"),
                            Arr { Obj { { s("url"), s("/media/menu.pdf") }, { s("filename"), s("..\\..\\menu.pdf") } },
                                Obj { { s("url"), s("/media/prices.pdf") }, { s("filename"), s("CON") } } } } } },
                { s("platformConfig"),
                    Obj { { s("supportsApiPosting"), s("true") }, { s("platformName"), s("Instagram") },
                        { s("platformWebUrl"), s("https://instagram.example/") },
                        { s("platformAppScheme"), s("instagram://camera") } } } }),
        record("pa-email-1", "EMAIL_REPLY",
            Obj { { s("subject"), s("Catering for 40 on Friday?") }, { s("senderDisplayName"), s("Ines Duarte") },
                { s("senderOrganization"), s("Northwind") }, { s("senderTitle"), s("Office manager") },
                { s("fromAddress"), s("ines@northwind.example") }, { s("receivedAt"), minutesAgo(180) },
                { s("snippet"), s("Could you do lunch for 40 this Friday? Vegetarian options please.") },
                { s("platform"), s("outlook") }, { s("classification"), s("NEEDS_REPLY") },
                { s("classificationConfidence"), 0.874 }, { s("threadContextCount"), s("3") },
                { s("draftReplyText"), s("Hi Ines, yes we can. I'll send a menu with vegetarian options today.") } }),
        record("pa-cal-delete-1", "CALENDAR_DELETE",
            Obj { { s("eventData"),
                Obj { { s("title"), s("Weekly sync") }, { s("startTime"), s("Thu 10:00") },
                    { s("duration"), s("30 min") }, { s("location"), s("Room 2") },
                    { s("attendees"), Arr { s("ana@bistro.example"), s(""), s("li@bistro.example") } } } } }),
        record("pa-cal-conflict-1", "CALENDAR_CONFLICT",
            Obj { { s("title"), s("Supplier call") }, { s("organizer"), s("ana@supplier.example") },
                { s("startTime"), s("Fri 14:00") }, { s("duration"), s("45 min") },
                { s("conflictsWith"), Arr { s("Team lunch") } },
                { s("draftMessage"), s("Sorry, could we move the lunch to 13:00?") } }),
        record("pa-cal-rsvp-1", "CALENDAR_PROPOSE_NEW_TIME",
            Obj { { s("title"), s("Board review") }, { s("organizer"), s("chair@board.example") },
                { s("proposedTime"), s("Tue 16:00") }, { s("durationLabel"), s("1h") },
                { s("suggestedAction"), s("PROPOSE_NEW_TIME") },
                { s("conflictsWith"), Arr { Obj { { s("title"), s("Dentist") } }, s("Gym"), Obj {} } },
                { s("proposedAlternativeTime"), s("Mon 9:00") },
                { s("draftMessage"), s("Could we move this to Monday at 9:00?") },
                { s("reasoningBullets"), Arr { s("Tuesday afternoons are busy"), s("") } } }),
        record("pa-budget-within-1", "BUDGET_SHIFT",
            Obj { { s("kind"), s("within-campaign") }, { s("platform"), s("meta") },
                { s("adAccountName"), s("Bistro Ads") }, { s("mandateDescription"), longRule },
                { s("withinCampaign"),
                    Obj { { s("shifts"),
                        Arr { shift(Obj { { s("adSetName"), s("Lunch") } }, 50, 75),
                            shift(Obj { { s("adSetId"), s("123456789") } }, 40, 30),
                            shift(Obj { { s("adSetId"), s("abc") } }, 0, s("25")) } } } } }),
        record("pa-budget-cross-1", "BUDGET_SHIFT",
            Obj { { s("kind"), s("cross-campaign") }, { s("platform"), s("tiktok") }, { s("currency"), s("usd") },
                { s("reason"), s("Brunch has more headroom.") },
                { s("crossCampaign"),
                    Obj { { s("from"), shift(Obj { { s("campaignName"), s("Dinner") } }, 1500, 1234.5) },
                        { s("to"), shift(Obj { { s("campaignId"), s("c-9") } }, 19.99, s("19.999")) } } } }),
        record("pa-adspend-1", "AD_SPEND_CHANGE",
            Obj { { s("platform"), s("google") }, { s("adAccountName"), s("Bistro Search") },
                { s("adSetId"), s("987654321") }, { s("currentDailyBudget"), 100 }, { s("proposedDailyBudget"), 80 } }),
        record("pa-decision-options-1", "DECISION_DRAFT",
            Obj { { s("phase"), s("options") }, { s("situation"), s("  Ada has not booked in two months.  ") },
                { s("options"),
                    Arr { Obj { { s("channel"), s("whatsapp") }, { s("label"), s("WhatsApp") } },
                        Obj { { s("channel"), s("email") }, { s("label"), s("") } },
                        Obj { { s("channel"), s("sms") }, { s("label"), s("Text message") } }, s("junk") } },
                { s("decisionId"), s("dec-1234567890") },
                { s("contributingDecisionIds"), Arr { s("dec-1234567890"), s("dec-2"), 7 } } },
            Obj { { s("decisionLabels"), Obj { { s("dec-2"), s("  Lapsed regulars  ") } } } }),
        record("pa-decision-drafted-1", "DECISION_DRAFT",
            Obj { { s("draftBody"), s("**Hi Ada**, we miss you! <b>Come back</b> this week.") },
                { s("channel"), s("whatsapp") }, { s("artifactKind"), s("message") },
                { s("ambiguity"),
                    Obj { { s("question"), s("Which offer should I lead with?") },
                        { s("options"), Arr { s("10% off"), s("Free dessert") } } } },
                { s("decisionId"), s("dec-2") } },
            Obj { { s("decisionLabels"), Obj { { s("dec-2"), s("Lapsed regulars") } } } }),
        record("pa-decision-connect-1", "DECISION_DRAFT",
            Obj { { s("phase"), s("options") }, { s("options"), Arr { Obj { { s("channel"), s("whatsapp") } } } },
                { s("connectHint"), Obj { { s("connectRoute"), s(" /settings/connections ") } } } }),
    };
}

void installReviewKindRoutes(FakeService &service)
{
    service.route(Host::Api, "POST", QStringLiteral("/pending-actions/:id/compose"), [](const Request &request) {
        ReviewStore &store = ReviewStore::instance();
        // This is a copy, so the store keeps the old record until put() is called below.
        std::optional<QJsonObject> r = store.record(request.params.value(QStringLiteral("id")));
        if (!r)
            return reply(Obj { { s("message"), s("Not found") } }, 404);
        const QString channel = request.json().toObject().value(s("channel")).toString();
        // Compared exactly, so only lower-case "sms" is refused. The return comes before any
        // change, so the record keeps its phase and another channel can still be composed.
        if (channel == QLatin1String("sms"))
            return reply(
                Obj { { s("error"), s("channel_unavailable") }, { s("reason"), s("  No SMS number yet  ") } }, 422);
        // Inserting into the existing payload keeps the keys not named here. When
        // pa-decision-options-1 is composed for "email", phase goes from "options" to "drafted",
        // channel and draftBody are added, and situation, options and decisionId stay.
        Obj payload = r->value(s("payload")).toObject();
        payload.insert(s("phase"), s("drafted"));
        payload.insert(s("channel"), channel);
        payload.insert(s("draftBody"), s("Hi Ada, it's been a while. A table is waiting for you."));
        // The payload was read out as a copy, so it must go back into the record, and the record
        // back into the store. Without both steps the reply would show the draft while a later
        // read still returned the old payload.
        r->insert(s("payload"), payload);
        store.put(*r);
        // Sends the payload alone under data, unlike regenerate-draft, which sends the whole
        // record.
        return reply(Obj { { s("status"), s("success") }, { s("data"), Obj { { s("payload"), payload } } } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/media/:name"), [](const Request &request) {
        const QString name = request.params.value(QStringLiteral("name"));
        // The name alone picks the outcome, so a request for /media/broken-1.png fails with 500
        // and needs no set-up.
        if (name.startsWith(QLatin1String("broken")))
            return Response::text("no such file", 500);
        // Any name with this prefix gets the same picture, whatever its extension, so a new demo
        // thumbnail needs only a matching URL.
        if (name.startsWith(QLatin1String("thumb-")))
            return Response::text(thumbnailPng(), 200, "image/png");
        // Reached when neither prefix matched. The body repeats the name, so /media/menu.pdf
        // yields "bytes of menu.pdf" and a caller can tell which file it received.
        return Response::text("bytes of " + name.toUtf8(), 200, "application/octet-stream");
    });
}

} // namespace fake
