/*
 * Serves the demo owner's prompts and profile from one shared state object, after installing the
 * memory and follow-up plan routes it builds on. A PUT changes that object and later reads return
 * the change. The profile handlers answer only the requests they recognise and pass the others on,
 * so they depend on another route for the same path to take those.
 */
#include "routes/personalize_routes.h"

#include "fake_service.h"
#include "routes/follow_up_plan_routes.h"
#include "routes/memory_routes.h"

#include <QJsonObject>
#include <memory>

namespace fake {

namespace {

struct PersonalizeStand
{
    QJsonObject prompts {
        { "relevancePrompt",
            "Anything about restaurants within two kilometres of the harbour, food safety rules in the city, "
            "and reviews that mention our set menus or the patio." },
        { "tweetCreationPrompt",
            "Warm and brief, first person plural. One emoji at most, never hashtags in the middle of a sentence. "
            "Mention the dish of the day when it fits." },
        { "linkedinPostCreationPrompt",
            "Write as the owner: what we learned running a forty-seat kitchen, hiring, suppliers we trust. "
            "Three short paragraphs, no lists." },
        { "posterCreationPrompt", "Use the harbour blue and cream of the brand kit; the logo bottom right." },
        { "videoCreationPrompt", "" },
        { "memeCreationPrompt", "Gentle kitchen humour only; never about guests or staff." },
    };
    QString researchContext = QStringLiteral(
        "I run Harbour Table, a forty-seat restaurant on the old harbour front, with a catering side for events "
        "of up to 120 guests. We compete with two newer places on the promenade on price and with the hotel "
        "brasserie on weddings. This year I want the catering side to reach a third of revenue and keep our "
        "review average above 4.5.");
};

// The bearer is compared byte for byte, prefix included; any other non-empty value counts as
// somebody else.
bool isOwnerOrAnonymous(const Request &request)
{
    const QByteArray bearer = request.header("Authorization");
    return bearer.isEmpty() || bearer == "Bearer demo-access-owner";
}

} // namespace

void installPersonalizeRoutes(FakeService &service)
{
    installMemoryRoutes(service);
    installFollowUpPlanRoutes(service);
    auto stand = std::make_shared<PersonalizeStand>();
    service.route(Host::Api, "GET", QStringLiteral("/user/prompts"),
        [stand](const Request &) { return Response::json(stand->prompts); });
    // Keys are merged as sent, without a list of known ones: a new key is added and a key left out
    // keeps its text. The reply wraps the full set in "data", whereas the GET returns it bare.
    service.route(Host::Api, "PUT", QStringLiteral("/user/prompts"), [stand](const Request &request) {
        const QJsonObject sent = request.json().toObject();
        for (auto it = sent.begin(); it != sent.end(); ++it)
            stand->prompts.insert(it.key(), it.value());
        return Response::json(QJsonObject { { "status", "success" }, { "data", stand->prompts } });
    });
    service.route(Host::Api, "GET", QStringLiteral("/user/profile"), [stand](const Request &request) {
        // Another account's profile must not be answered with the owner's, so its request goes on
        // to the next route.
        if (!isOwnerOrAnonymous(request))
            return Response::pass();
        return Response::json(
            QJsonObject { { "id", "user-owner" }, { "email", "owner@example.com" }, { "name", "Ada Owner" },
                { "introduction",
                    "Owner and head chef of Harbour Table. Fifteen years in kitchens from Lisbon to Leith; back home "
                    "since 2019." },
                { "researchContext", stand->researchContext } });
    });
    service.route(Host::Api, "PUT", QStringLiteral("/user/profile"), [stand](const Request &request) {
        // Only an absent key is undefined. A null is present, so it doesn't pass on: toString
        // turns it into empty text and the stored context is cleared. Other fields sent along with
        // researchContext are not saved here.
        const QJsonValue research = request.json().toObject().value("researchContext");
        if (research.isUndefined())
            return Response::pass();
        stand->researchContext = research.toString();
        return Response::json(QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "id", "user-owner" }, { "researchContext", stand->researchContext } } } });
    });
}

} // namespace fake
