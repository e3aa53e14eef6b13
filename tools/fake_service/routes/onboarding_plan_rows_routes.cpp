/*
 * Plays the server side of three plans an owner goes through: sources to watch, decision rules and
 * plan sheets, along with the requests that commit, approve or reword them. The plans are built
 * afresh from fixed data on each read, and the shared PlanRowsStandIn adds what changed: time
 * zone, commit time and approvals. Its counters make the first reads report an unfinished plan,
 * and its overrides replace the built data. A reworded row is only returned, not stored, so a
 * later read shows the old wording.
 */
#include "onboarding_plan_rows_routes.h"

#include "fake_service.h"
#include "switched_routes.h"

#include <QDateTime>
#include <QRegularExpression>

namespace fake {

namespace {

QJsonObject planRowsEnvelope(const QJsonValue &data)
{
    return QJsonObject { { "status", "success" }, { "data", data } };
}

// UTC with milliseconds, used for each commit, approval and generation time, so they all have one
// format.
QString planRowsNow()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
}

// Keeps the options in the order given, with each value in minutes: { "Daily", 1440 } becomes a
// label "Daily" with the value 1440.
QJsonArray planRowsCadences(std::initializer_list<std::pair<const char *, int>> options)
{
    QJsonArray out;
    for (const auto &[label, minutes] : options)
        out.append(QJsonObject { { "label", label }, { "value", minutes } });
    return out;
}

// Copies its arguments unchecked. The default cadence need not be one of the options, and empty
// labels, reasons and goal lists go through as they are.
QJsonObject planRowsWatchRow(const char *id, const char *label, const char *identifier, const char *why, int minutes,
    const QJsonArray &options, QJsonArray goals)
{
    return QJsonObject { { "candidateId", id }, { "label", label }, { "identifier", identifier }, { "rationale", why },
        { "defaultCadenceMinutes", minutes }, { "cadenceOptions", options }, { "forGoalIds", goals } };
}

// Only the time zone and its label vary between calls. The "reddit" section has no rows and is
// also named under "failures", so a reader gets an empty section together with its failure entry.
QJsonObject planRowsWatchPlan(const QString &timezone)
{
    // Slow sources can be checked from every 6 hours to once a week, and social accounts from
    // hourly to daily, all in minutes.
    const QJsonArray often = planRowsCadences({ { "Few times a day", 360 }, { "Daily", 1440 }, { "Weekly", 10080 } });
    const QJsonArray social = planRowsCadences({ { "Every hour", 60 }, { "Few times a day", 360 }, { "Daily", 1440 } });
    // Looking up a zone that is not listed gives an undefined value, and QJsonObject leaves such a
    // key out. For "Asia/Tokyo" the plan has "timezone" but no "timezoneRegionLabel".
    const QJsonObject labels { { "Asia/Kolkata", "India" }, { "Europe/London", "UK" }, { "Europe/Berlin", "Berlin" },
        { "America/New_York", "US Eastern" } };
    // Two rows test the cadence handling of a reader: the YouTube row has a default of 0 and no
    // options, and the keyword row has a default of 720 that is not among its options of 360 and
    // 1440.
    return QJsonObject { { "status", "ready" },
        { "sections",
            QJsonArray {
                QJsonObject { { "key", "news" }, { "title", "News" }, { "kind", "news" },
                    { "rows",
                        QJsonArray { planRowsWatchRow("cand-eater", "Eater Porto", "https://porto.eater.example/rss",
                                         "New openings near you show up here first", 360, often, { "goal-covers" }),
                            planRowsWatchRow("cand-publico", "Público food section", "https://publico.example/food.rss",
                                "Reviews that bring weekday guests", 1440, often,
                                { "goal-covers", "goal-reviews" }) } } },
                QJsonObject { { "key", "twitter" }, { "title", "Accounts on X" }, { "kind", "twitter" },
                    { "rows",
                        QJsonArray { planRowsWatchRow("cand-foodie", "Porto Foodie", "@portofoodie",
                                         "Posts about brunch spots get shared widely", 60, social, { "goal-reviews" }),
                            planRowsWatchRow("cand-rival", "", "@ribeira_bistro", "", 360, social, {}) } } },
                QJsonObject { { "key", "youtube" }, { "title", "YouTube channels" }, { "kind", "youtube" },
                    { "rows",
                        QJsonArray {
                            planRowsWatchRow("cand-yt", "Taste of Porto", "https://youtube.example/@tasteofporto",
                                "Food walks that mention your street", 0, QJsonArray {}, { "goal-covers" }) } } },
                QJsonObject { { "key", "keyword" }, { "title", "Keywords" }, { "kind", "keyword" },
                    { "rows",
                        QJsonArray { planRowsWatchRow("cand-kw", "“Harbour Street Kitchen”", "Harbour Street Kitchen",
                            "Every mention of your name", 720,
                            planRowsCadences({ { "Few times a day", 360 }, { "Daily", 1440 } }),
                            { "goal-reviews" }) } } },
                QJsonObject { { "key", "reddit" }, { "title", "Reddit communities" }, { "kind", "reddit" },
                    { "rows", QJsonArray {} } } } },
        { "automatic",
            QJsonArray { QJsonObject { { "label", "Your Google reviews" } },
                QJsonObject { { "label", "Comments on your Instagram posts" } } } },
        { "failures", QJsonArray { QJsonObject { { "kind", "reddit" } } } }, { "timezone", timezone },
        { "timezoneRegionLabel", labels.value(timezone) } };
}

// An empty committedAt becomes JSON null, meaning not committed yet; other text is passed on
// unchanged. "flag" and "skip" hold arrays of rows with a "key", whereas "judge" is a single
// object with only a "text". The patch route relies on that difference.
QJsonObject planRowsRules(const QString &committedAt)
{
    return QJsonObject { { "floorLabels", QJsonArray { "spam", "supplier promotions", "automated receipts" } },
        { "flag",
            QJsonArray { QJsonObject { { "key", "bad-review" }, { "condition", "A review of two stars or less" },
                             { "matters", "critical" }, { "streams", QJsonArray { "all" } },
                             { "action", "Tell you within the hour and draft a reply" }, { "selected", true } },
                QJsonObject { { "key", "large-booking" }, { "condition", "A booking request for ten or more" },
                    { "matters", "important" }, { "streams", QJsonArray { "instagram", "facebook" } },
                    { "action", "Bring it to you the same day" }, { "selected", true } },
                QJsonObject { { "key", "press" }, { "condition", "A journalist or blogger mentions you" },
                    { "matters", "routine" }, { "streams", QJsonArray { "news", "twitter" } }, { "action", "" },
                    { "selected", false } } } },
        { "skip",
            QJsonArray { QJsonObject { { "key", "job-seekers" }, { "condition", "Job applications sent to the page" },
                             { "streams", QJsonArray { "facebook" } }, { "selected", true } },
                QJsonObject { { "key", "ad-offers" }, { "condition", "Offers to run your ads" },
                    { "streams", QJsonArray { "meta-ads", "instagram" } }, { "selected", true } } } },
        { "judge",
            QJsonObject { { "text",
                "Anything about a guest's safety or an allergy comes to you first, whatever "
                "the channel." } } },
        { "committedAt", committedAt.isEmpty() ? QJsonValue() : QJsonValue(committedAt) }, { "degraded", false },
        { "generating", false } };
}

// Both sheets start with "approved" false. The plan-sheets route sets the real state on its own
// copy, so approvals must not be looked for here.
QJsonArray planRowsSheets()
{
    // Several values pack parts into one string with "|": "3|WhatsApp|firm" has three, and
    // "10||urgent" leaves the middle one empty. QJsonObject sorts its keys as text, so the ladder
    // steps come out as "1", "10", "3", and a reader that wants them by number has to sort them.
    const QJsonObject winBack { { "sheetId", "sheet-winback" }, { "template", "generic" },
        { "title", "Win back lapsed regulars" }, { "goalIds", QJsonArray { "goal-covers" } },
        { "rows",
            QJsonArray { QJsonObject { { "key", "lapse_days" }, { "type", "threshold" },
                             { "label", "Count a regular as lapsed after (days)" }, { "value", 45 },
                             { "editableKeys", QJsonArray { "value" } } },
                QJsonObject { { "key", "reminders" }, { "type", "ladder" }, { "label", "How I'll nudge them" },
                    { "params",
                        QJsonObject {
                            { "1", "1|email|polite" }, { "3", "3|WhatsApp|firm" }, { "10", "10||urgent" } } } },
                QJsonObject { { "key", "channel" }, { "type", "choice" }, { "label", "Main channel" },
                    { "value", "email" }, { "editableKeys", QJsonArray { "value" } } },
                QJsonObject { { "key", "guest_list" }, { "type", "binding" }, { "label", "Guest list" },
                    { "value", "Square customer directory" } } } },
        { "questions",
            QJsonArray { QJsonObject { { "key", "offer_budget" },
                { "label",
                    "Can I offer a free dessert to win "
                    "someone back?" },
                { "kind", "budget" }, { "answer", "yes:5000" } } } },
        { "approved", false } };
    // The packed values here do not share one layout. The pillar has spaces around its "|" and a
    // comma list after it, while the cadence has three parts with no spaces. Only "posts_per_week"
    // has a numeric value, so it is the one row here whose number an instruction can change.
    const QJsonObject content { { "sheetId", "sheet-content" }, { "template", "content-plan" },
        { "title", "Posts that fill weekday tables" }, { "goalIds", QJsonArray { "goal-covers" } },
        { "rows",
            QJsonArray { QJsonObject { { "key", "voice" }, { "type", "text" }, { "label", "Voice" },
                             { "value", "Warm, a little cheeky, never salesy" } },
                QJsonObject { { "key", "pillar_1" }, { "type", "text" }, { "label", "Pillar" },
                    { "value", "Behind the scenes | goal-covers, goal-reviews" } },
                QJsonObject { { "key", "cadence" }, { "type", "routine" }, { "label", "Rhythm" },
                    { "value", "3|Monday|carousel of the week's specials" } },
                QJsonObject { { "key", "posts_per_week" }, { "type", "threshold" }, { "label", "Posts a week" },
                    { "value", 3 }, { "editableKeys", QJsonArray { "value" } } } } },
        { "questions",
            QJsonArray { QJsonObject { { "key", "format" }, { "label", "Which format suits you best?" },
                { "kind", "choice" }, { "options", QJsonArray { "Photos", "Short videos", "Both" } } } } },
        { "approved", false } };
    return QJsonArray { winBack, content };
}

// The row after an instruction: the words become the row's label (or its
// condition, or its text), the rest stays.
QJsonObject planRowsPatched(const QJsonObject &previous, const QString &instruction, const QString &surface)
{
    // Works on a copy, because the patch route also returns the previous row unchanged.
    QJsonObject row = previous;
    if (surface == QLatin1String("decision-rule")) {
        // Flag and skip rows have a "condition". The judge object has none, so its "text" is
        // replaced instead.
        if (row.contains("condition"))
            row.insert("condition", instruction);
        else
            row.insert("text", instruction);
    } else if (surface == QLatin1String("plan-sheet") && row.contains("value") && row.value("value").isDouble()) {
        // Keeps only the characters 0 to 9 and reads them as one number: "Make it 30 days" turns
        // 45 into 30. An instruction without digits leaves the value alone. remove() edits in
        // place, hence the copy of the const instruction.
        const QString digits = QString(instruction).remove(QRegularExpression("[^0-9]"));
        row.insert("value", digits.isEmpty() ? row.value("value").toDouble() : digits.toDouble());
    } else if (surface == QLatin1String("watch-row")
        && instruction.contains(QLatin1String("daily"), Qt::CaseInsensitive)) {
        // "check it daily" changes how often, not what.
        row.insert("cadenceMinutes", 1440);
    } else {
        // Also reached by plan sheet rows whose value is text or missing, by watch rows without
        // the word "daily", and by unknown surfaces. For a text row such as "voice" this changes
        // the label and leaves the value.
        row.insert("label", instruction);
    }
    return row;
}

} // namespace

// Makes a ready watch plan with a chosen number of rows, for trying out long lists. The result has
// no envelope, which is the form watchPlanOverride needs, since the route adds the envelope
// itself. With sections at 0 the loop does not run, so there is no division by zero and the plan
// is empty.
QJsonObject watchPlanOfSize(int sections, int rows)
{
    QJsonArray all;
    const QJsonArray options
        = planRowsCadences({ { "Every hour", 60 }, { "Few times a day", 360 }, { "Daily", 1440 } });
    for (int s = 0; s < sections; ++s) {
        QJsonArray sectionRows;
        // Spreads the rows evenly and gives the remainder to the first sections, so the counts add
        // up to rows. 8 rows over 3 sections give 3, 3 and 2; with fewer rows than sections the
        // last ones stay empty.
        const int count = rows / sections + (s < rows % sections ? 1 : 0);
        for (int r = 0; r < count; ++r) {
            // The section and row numbers together make the id unique within the plan. Ids count
            // from 0 and the visible texts from 1, so "cand-0-0" is labelled "Source 1.1".
            const QString id = QStringLiteral("cand-%1-%2").arg(s).arg(r);
            sectionRows.append(
                QJsonObject { { "candidateId", id }, { "label", QStringLiteral("Source %1.%2").arg(s + 1).arg(r + 1) },
                    { "identifier", QStringLiteral("https://feeds.example/%1").arg(id) },
                    { "rationale", "Mentions your street and your dishes" }, { "defaultCadenceMinutes", 360 },
                    { "cadenceOptions", options }, { "forGoalIds", QJsonArray { "goal-covers" } } });
        }
        all.append(QJsonObject { { "key", QStringLiteral("section-%1").arg(s) },
            { "title", QStringLiteral("Section %1").arg(s + 1) }, { "kind", "news" }, { "rows", sectionRows } });
    }
    return QJsonObject { { "status", "ready" }, { "sections", all }, { "automatic", QJsonArray {} },
        { "failures", QJsonArray {} }, { "timezone", "Europe/London" }, { "timezoneRegionLabel", "UK" } };
}

std::shared_ptr<PlanRowsStandIn> installOnboardingPlanRowsRoutes(FakeService &service)
{
    auto stand = std::make_shared<PlanRowsStandIn>();

    const SwitchedRoutes serve(service, [stand](const QString &pattern) {
        // The key is the registered pattern, not the requested path. One entry for
        // "/onboarding/plan-sheets/:sheet/approve" therefore covers every sheet.
        switch (stand->failures.value(pattern, PlanRowsFailure::None)) {
        case PlanRowsFailure::Invalid:
            return SwitchedReply::replace(errorReply(400, QStringLiteral("Pick at least one channel.")));
        case PlanRowsFailure::NotFound:
            return SwitchedReply::replace(errorReply(404, QStringLiteral("Not found")));
        case PlanRowsFailure::Conflict:
            return SwitchedReply::replace(errorReply(409, QStringLiteral("Already locked in.")));
        // The braces give data its own scope; without them the later case labels would jump past
        // its initialization, which C++ does not allow. With no message set, the reply still has
        // "data", as an empty object.
        case PlanRowsFailure::Unprocessable: {
            QJsonObject data;
            if (!stand->unprocessableMessage.isEmpty())
                data.insert("message", stand->unprocessableMessage);
            return SwitchedReply::replace(Response::json(QJsonObject { { "status", "error" }, { "data", data } }, 422));
        }
        case PlanRowsFailure::ServerError:
            return SwitchedReply::replace(errorReply(500, QStringLiteral("Internal error")));
        // The body breaks off inside an array but is sent with status 200, so the error shows up
        // only when the client parses it.
        case PlanRowsFailure::Malformed:
            return SwitchedReply::replace(Response::text("{\"data\": [1, 2", 200, "application/json"));
        case PlanRowsFailure::Slow:
            return SwitchedReply::slow(stand->slowMs);
        case PlanRowsFailure::None:
            break;
        }
        return SwitchedReply::none();
    });

    serve("GET", "/onboarding/watch-plan", [stand](const Request &) {
        // Counts down one per read and is checked before the override. With a value of 2, the
        // first two reads say "warming" and the third returns the plan. The warming reply already
        // lists a failure but has no "sections".
        if (stand->watchWarmingReads > 0) {
            --stand->watchWarmingReads;
            return Response::json(planRowsEnvelope(QJsonObject {
                { "status", "warming" }, { "failures", QJsonArray { QJsonObject { { "kind", "reddit" } } } } }));
        }
        // An empty object means there is no override, so an empty plan cannot be served this way.
        // An override is sent as it stands and keeps its own time zone, whatever the profile route
        // stored.
        if (!stand->watchPlanOverride.isEmpty())
            return Response::json(planRowsEnvelope(stand->watchPlanOverride));
        return Response::json(planRowsEnvelope(planRowsWatchPlan(stand->timezone)));
    });
    // Ignores the body and stores nothing, so later reads of the watch plan are the same as
    // before. "activatedAt" is sent as null.
    serve("POST", "/onboarding/watch-plan/commit", [](const Request &) {
        return Response::json(
            planRowsEnvelope(QJsonObject { { "committedAt", planRowsNow() }, { "activatedAt", QJsonValue() } }));
    });
    // Links the profile to the watch plan: a zone saved here appears in the next built plan.
    serve("PUT", "/user/profile", [stand](const Request &request) {
        const QJsonValue zone = request.json().toObject().value("timezone");
        // A missing or non-text zone leaves the stored one in place, and the reply then shows the
        // old value. Any string is accepted without a check that such a zone exists.
        if (zone.isString())
            stand->timezone = zone.toString();
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "id", "user-owner" }, { "timezone", stand->timezone } } } });
    });

    serve("GET", "/onboarding/rules-plan", [stand](const Request &) {
        // While this counter runs, the reply holds only "generating": true, with no rules at all,
        // so a client must test that flag before reading the rows.
        if (stand->rulesGeneratingReads > 0) {
            --stand->rulesGeneratingReads;
            return Response::json(planRowsEnvelope(QJsonObject { { "generating", true } }));
        }
        return Response::json(planRowsEnvelope(planRowsRules(stand->rulesCommittedAt)));
    });
    // Keeps only the time of the commit, which the next read returns as "committedAt"; committing
    // again replaces it. The sent rows are just counted: two flags and one skip give 2 and 1, and
    // a missing list counts as 0.
    serve("POST", "/onboarding/rules-plan/commit", [stand](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        stand->rulesCommittedAt = planRowsNow();
        return Response::json(planRowsEnvelope(QJsonObject { { "committedAt", stand->rulesCommittedAt },
            { "flagMinted", sent.value("flag").toArray().size() },
            { "skipMinted", sent.value("skip").toArray().size() }, { "judgeMinted", true } }));
    });

    serve("GET", "/onboarding/plan-sheets", [stand](const Request &) {
        // The unfinished reply has "sheets" as an empty array, so "status" is what tells it apart
        // from a finished plan without sheets.
        if (stand->sheetsGeneratingReads > 0) {
            --stand->sheetsGeneratingReads;
            return Response::json(
                planRowsEnvelope(QJsonObject { { "status", "generating" }, { "sheets", QJsonArray {} } }));
        }
        // A separate flag marks this override as set, so an empty list can be served too. The
        // patch route makes the same choice and has to stay in step with this line.
        QJsonArray sheets = stand->sheetsOverrideSet ? stand->sheetsOverride : planRowsSheets();
        for (qsizetype i = 0; i < sheets.size(); ++i) {
            QJsonObject sheet = sheets.at(i).toObject();
            const QString id = sheet.value("sheetId").toString();
            // Lays the stored approvals over a copy of each sheet. The source data stays
            // unapproved, and the approval is applied again on every read, to overridden sheets as
            // well.
            if (stand->approvedSheets.contains(id)) {
                sheet.insert("approved", true);
                sheet.insert("approvedAt", stand->approvedSheets.value(id));
            }
            sheets.replace(i, sheet);
        }
        return Response::json(planRowsEnvelope(QJsonObject {
            { "status", "ready" }, { "sheets", sheets }, { "degraded", false }, { "generatedAt", planRowsNow() } }));
    });
    // The id comes from the path and is not compared with the known sheets, so an approval can be
    // stored before an override brings in that sheet. Approving again replaces the time.
    serve("POST", "/onboarding/plan-sheets/:sheet/approve", [stand](const Request &request) {
        const QString id = request.params.value("sheet");
        stand->approvedSheets.insert(id, planRowsNow());
        return Response::json(planRowsEnvelope(QJsonObject {
            { "sheetId", id }, { "approved", true }, { "approvedAt", stand->approvedSheets.value(id) } }));
    });

    serve("POST", "/onboarding/patch-row", [stand](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        const QString surface = sent.value("surface").toString();
        const QString instruction = sent.value("instruction").toString();
        // The row sent by the client is the starting point. It is used for watch rows, which are
        // not looked up, and for sheet or rule rows when no stored row matches; if it is missing
        // too, the patch starts from an empty object.
        QJsonObject previous = sent.value("row").toObject();
        if (surface == QLatin1String("plan-sheet")) {
            const QJsonArray sheets = stand->sheetsOverrideSet ? stand->sheetsOverride : planRowsSheets();
            for (const QJsonValue &sheet : sheets) {
                // Row keys are compared only inside the sheet that was asked for, so two sheets
                // may use the same key.
                if (sheet.toObject().value("sheetId") != sent.value("sheetId"))
                    continue;
                for (const QJsonValue &row : sheet.toObject().value("rows").toArray()) {
                    if (row.toObject().value("key") == sent.value("rowKey"))
                        previous = row.toObject();
                }
            }
        } else if (surface == QLatin1String("decision-rule")) {
            // The commit time passed here is empty because only the rule rows are read from the
            // result.
            const QJsonObject rules = planRowsRules({});
            const QString type = sent.value("rulesRowType").toString();
            if (type == QLatin1String("judge")) {
                previous = rules.value("judge").toObject();
            } else {
                // The type doubles as the name of the list, so "flag" searches the flag rows and
                // "skip" the skip rows. A name that is not in the rules gives an empty array, and
                // the client's row is kept.
                for (const QJsonValue &row : rules.value(type).toArray()) {
                    if (row.toObject().value("key") == sent.value("rowKey"))
                        previous = row.toObject();
                }
            }
        }
        return Response::json(
            planRowsEnvelope(QJsonObject { { "patched", planRowsPatched(previous, instruction, surface) },
                { "previous", previous }, { "summary", QStringLiteral("Changed as you asked: ") + instruction } }));
    });
    return stand;
}

} // namespace fake
