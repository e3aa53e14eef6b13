/*
 * Answers the personal settings calls of the fake service: a contact lead, a password change, the
 * writing prompts, the leader's context and the notification preferences. Installing it builds one
 * state object that the prompt and preference handlers share, so what a PUT saves is what the next
 * GET returns. The lead, password and context handlers keep nothing. Both PUT handlers refuse
 * before their first write, so a refused request leaves the state as it was.
 */
#include "routes/personal_settings_routes.h"

#include "fake_service.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace fake {

namespace {

// The flags go by position: push, email, in-app. channels(true, false, true) is push and in-app
// without email, and a channel that is off is still written, as false.
QJsonObject channels(bool push, bool email, bool inApp)
{
    return QJsonObject { { "push", push }, { "email", email }, { "inApp", inApp } };
}

// Optional keys are left out rather than given a neutral value: breachesQuietHours appears only
// where it is true, and defaultMinRelevance only on developments (7) and raw feed posts (5).
QJsonArray personalNotificationCatalog()
{
    return QJsonArray {
        QJsonObject { { "key", "approvals" }, { "label", "Approvals waiting" },
            { "description", "A reply, post or broadcast I drafted is waiting for your go-ahead." },
            { "defaultChannels", channels(true, true, true) }, { "breachesQuietHours", true } },
        QJsonObject { { "key", "developments" }, { "label", "Developments" },
            { "description", "Something moved on a subject I watch for you: a rival's launch, a price change." },
            { "defaultChannels", channels(true, false, true) }, { "defaultMinRelevance", 7 } },
        QJsonObject { { "key", "reviews" }, { "label", "New reviews" },
            { "description", "A customer left a review on one of your pages." },
            { "defaultChannels", channels(true, false, true) } },
        QJsonObject { { "key", "feed_posts" }, { "label", "Raw feed posts" },
            { "description", "Every new post on the feeds you follow, before I sort them." },
            { "defaultChannels", channels(false, false, true) }, { "defaultMinRelevance", 5 } },
        QJsonObject { { "key", "business_alerts" }, { "label", "Business alerts" },
            { "description", "A payment failed, a connection broke or a limit is close." },
            { "defaultChannels", channels(true, true, true) }, { "breachesQuietHours", true } },
        // The service sends its own system notices too; nobody may turn them off.
        QJsonObject { { "key", "system" }, { "label", "System notices" }, { "userConfigurable", false } },
    };
}

// Holds choices for two categories only; a reader finds the defaults of the others in the catalog.
// The threshold is called minRelevanceScore here but defaultMinRelevance there, so developments
// has 8 over a default of 7.
struct PersonalSettingsState
{
    // Read as minutes of the day, the quiet hours run from 1320 (22:00) to 420 (07:00). The start
    // is larger than the end, so a plain "start <= now < end" test would find no minute inside
    // them.
    QJsonObject prefs { { "version", 4 },
        { "categories",
            QJsonObject {
                { "reviews", channels(true, true, true) },
                { "developments",
                    QJsonObject {
                        { "push", true }, { "email", false }, { "inApp", true }, { "minRelevanceScore", 8 } } },
            } },
        { "quietHours",
            QJsonObject { { "enabled", true }, { "startMinutes", 1320 }, { "endMinutes", 420 },
                { "suppressedChannels", QJsonArray { "push" } } } },
        { "digest",
            QJsonObject {
                { "emailEnabled", true }, { "morningHour", 8 }, { "middayHour", 13 }, { "eveningHour", 19 } } } };
    // How the assistant writes for the leader; two are left to the defaults.
    QJsonObject prompts {
        { "relevancePrompt",
            "Anything about the harbour district's ferry timetable, the night market licences or the school "
            "catchment changes; leave out national politics unless a local councillor is quoted." },
        { "tweetCreationPrompt", "Plain words, one local fact per tweet, no more than two hashtags." },
        { "linkedinPostCreationPrompt", "Warm but factual; end with a question to the reader." },
        { "posterCreationPrompt", "" },
        { "videoCreationPrompt", "Thirty seconds, subtitles on, start with the place, not the person." },
        { "memeCreationPrompt", "" },
    };
};

} // namespace

// Each call makes its own state, so saves in one service don't show in another. The handlers hold
// the shared pointer by value, which keeps the state alive after this function returns.
void installPersonalSettingsRoutes(FakeService &service)
{
    auto state = std::make_shared<PersonalSettingsState>();

    // A contact lead: an e-mail is all it needs.
    service.route(Host::Api, "POST", QStringLiteral("/lead/submit"), [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        // A missing payload or email becomes empty text here, so it ends in the 422 below without
        // a check of its own.
        const QString email
            = body.value(QStringLiteral("payload")).toObject().value(QStringLiteral("email")).toString();
        if (body.value(QStringLiteral("kind")).toString() != QLatin1String("CONTACT") || !email.contains(u'@'))
            return Response::json(QJsonObject { { "message", "That email address doesn't look right" } }, 422);
        // Nothing is stored and the id is constant, so two leads get the same one.
        return Response::json(QJsonObject { { "status", "success" }, { "id", "lead-7f3a" } }, 201);
    });

    // The demo owner's current password is anything but this one.
    service.route(Host::Auth, "POST", QStringLiteral("/auth/update-password"), [](const Request &r) {
        const QJsonObject body = r.json().toObject();
        // A new password that is missing or not text reads as empty and fails the length test too.
        // This test comes first, so a request wrong in both passwords gets the length message.
        if (!body.value(QStringLiteral("currentPassword")).isString()
            || body.value(QStringLiteral("newPassword")).toString().size() < 6)
            return Response::json(
                QJsonObject { { "message", "A new password of at least 6 characters is needed" } }, 400);
        if (body.value(QStringLiteral("currentPassword")).toString() == QLatin1String("not-my-password"))
            return Response::json(QJsonObject { { "message", "Current password is incorrect" } }, 400);
        return Response::json(QJsonObject { { "status", "success" }, { "message", "Password updated" } });
    });

    service.route(Host::Api, "GET", QStringLiteral("/user/prompts"),
        [state](const Request &) { return Response::json(state->prompts); });
    // One prompt a request; only the known keys, and only text.
    service.route(Host::Api, "PUT", QStringLiteral("/user/prompts"), [state](const Request &r) {
        const QJsonObject changes = r.json().toObject();
        // All keys are checked before the loop below writes any. With one known and one unknown
        // key in the body, writing in this loop could save the first and then answer 400. A known
        // key whose value isn't text gets the same "Unknown prompt" message.
        for (auto it = changes.begin(); it != changes.end(); ++it)
            if (!state->prompts.contains(it.key()) || !it.value().isString())
                return Response::json(QJsonObject { { "message", "Unknown prompt " + it.key() } }, 400);
        for (auto it = changes.begin(); it != changes.end(); ++it)
            state->prompts.insert(it.key(), it.value());
        return Response::json(state->prompts);
    });
    // What a team member's assistant knows about the leader they work for.
    service.route(Host::Api, "GET", QStringLiteral("/user/context-for-llm"), [](const Request &) {
        return Response::json(QJsonObject { { "data",
            QJsonObject {
                { "user",
                    QJsonObject { { "id", "user-owner" }, { "name", "Ada Owner" }, { "email", "owner@example.com" } } },
                { "profile",
                    QJsonObject { { "introduction",
                                      "Councillor for the harbour district since 2021; runs the weekly night market "
                                      "residents' forum." },
                        { "researchContext",
                            "Ada grew up on Quay Street and worked eleven years as a ferry engineer before standing "
                            "for the council. Her casework is mostly housing repairs and the ferry timetable; she "
                            "chairs the night market licensing panel and answers residents by voice note on "
                            "Sundays." } } },
            } } });
    });

    service.route(Host::Api, "GET", QStringLiteral("/user/notification-preferences"), [state](const Request &) {
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "prefs", state->prefs }, { "catalog", personalNotificationCatalog() } } } });
    });
    service.route(Host::Api, "PUT", QStringLiteral("/user/notification-preferences"), [state](const Request &r) {
        const QJsonObject changes = r.json().toObject();
        // The mere presence of the key is refused, even with the current number or null.
        if (changes.contains(QStringLiteral("version")))
            return Response::json(QJsonObject { { "status", "error" }, { "message", "version is not writable" } }, 400);
        // toObject gives a copy, so the merged categories have to be inserted back into prefs. The
        // merge is one level deep: sending developments as { "push": false } replaces its whole
        // value and drops its threshold of 8, while reviews stays.
        QJsonObject categories = state->prefs.value(QStringLiteral("categories")).toObject();
        const QJsonObject changed = changes.value(QStringLiteral("categories")).toObject();
        for (auto it = changed.begin(); it != changed.end(); ++it)
            categories.insert(it.key(), it.value());
        state->prefs.insert(QStringLiteral("categories"), categories);
        // A group that is missing, null or not an object keeps its stored value. One that is sent
        // replaces the whole group, so a digest with only emailEnabled loses its three hours.
        for (const char *group : { "quietHours", "digest" })
            if (changes.value(QLatin1String(group)).isObject())
                state->prefs.insert(QLatin1String(group), changes.value(QLatin1String(group)));
        // Counts requests that got past the refusal, not real changes: an empty body also takes 4
        // to 5.
        state->prefs.insert(QStringLiteral("version"), state->prefs.value(QStringLiteral("version")).toInt() + 1);
        return Response::json(
            QJsonObject { { "status", "ok" }, { "data", QJsonObject { { "prefs", state->prefs } } } });
    });
}

} // namespace fake
