/*
 * Supplies the data of the two connect steps and answers the requests made while an owner connects
 * accounts. The two config builders return plain objects for use elsewhere, while the install
 * function registers the routes behind switches it shares with its caller. The handlers keep no
 * state: reads return fixed lists, and two of the posts echo a field of the request. Choosing a
 * company therefore does not change what the company list says next.
 */
#include "onboarding_connections_routes.h"

#include "fake_service.h"
#include "routes/onboarding_switch_replies.h"

#include <QJsonArray>

namespace fake {

namespace {

// "connected" is false for every connector made here. An empty label is kept as "", as for
// instagram, razorpay and zoho_books, which leaves a reader only the slug to show.
QJsonObject connector(const char *slug, const char *label, const char *rationale, bool integrated)
{
    return QJsonObject { { "slug", slug }, { "label", label }, { "rationale", rationale }, { "integrated", integrated },
        { "connected", false } };
}

// Only for gaps in "native" mode. The assisted gaps further down are written out by hand because
// they carry "category" and other keys that this helper does not set.
QJsonObject gap(const char *provider, QJsonArray outcomes, const char *rationale)
{
    return QJsonObject { { "provider", provider }, { "achievementTypes", outcomes }, { "rationale", rationale },
        { "mode", "native" } };
}

} // namespace

// The subjects differ in shape on purpose of variety in the data: "subj-sales" has no
// "description", and "subj-local" has a "watchNote" in place of a description and connectors.
// "opentable" is the one connector with "integrated" false.
QJsonObject subjectsStepConfig()
{
    const QJsonArray proposals {
        QJsonObject { { "id", "subj-reviews" }, { "label", "Guest reviews" }, { "category", "reputation" },
            { "description", "What guests say about Harbour Street Kitchen on maps and social." },
            { "connectors",
                QJsonArray { connector("google_business_profile", "Google Business Profile",
                                 "Where most of your reviews land", true),
                    connector("instagram", "", "Comments and mentions on your posts", true) } } },
        QJsonObject { { "id", "subj-bookings" }, { "label", "Table bookings" }, { "category", "operations" },
            { "description", "Covers, no-shows and busy evenings from your booking tool." },
            { "connectors",
                QJsonArray { connector("opentable", "OpenTable", "Your reservations and covers", false) } } },
        QJsonObject { { "id", "subj-sales" }, { "label", "Daily takings" }, { "category", "finance" },
            { "connectors",
                QJsonArray { connector("razorpay", "", "Card and UPI payments", true),
                    connector("zoho_books", "", "Invoices and expenses", true) } } },
        QJsonObject { { "id", "subj-local" }, { "label", "Neighbourhood news" }, { "category", "market" },
            { "watchNote", "I'll watch local food guides and the council's licensing notices for Harbour Street." } },
    };
    const QJsonArray catalog {
        QJsonObject { { "id", "cat-competitors" }, { "label", "Competitor menus" }, { "category", "market" },
            { "description", "Price and dish changes at places near you." } },
        QJsonObject { { "id", "cat-suppliers" }, { "label", "Supplier prices" }, { "category", "operations" } },
    };
    return QJsonObject { { "title", "What do you want to keep an eye on?" }, { "subjectProposals", proposals },
        { "catalogOptions", catalog }, { "allowCustom", true }, { "expandCatalog", false } };
}

// Covers several shapes of a gap: native with and without a "satisfyGroup", assisted with a named
// provider, and assisted with an empty provider and only a category. The outcome names mix hyphens
// and underscores, as in "lead-gen" and "social_replies", so matching code must not count on one
// style.
QJsonObject conditionalConnectStepConfig()
{
    QJsonObject facebook = gap("facebook", QJsonArray { "lead-gen", "social_replies" }, "Messages from your Page");
    // The group has to be set before the gaps array is built, because the array takes a copy of
    // the object. Facebook and Instagram get the same value, which ties them together; the google
    // gap has no such key.
    facebook.insert("satisfyGroup", "meta");
    QJsonObject instagram = gap("instagram", QJsonArray { "social_replies" }, "DMs and comments");
    instagram.insert("satisfyGroup", "meta");
    const QJsonArray gaps {
        gap("google", QJsonArray { "review-replies", "local_search", "weekly-report" }, "Reviews and your map listing"),
        facebook,
        instagram,
        QJsonObject { { "provider", "petpooja" }, { "achievementTypes", QJsonArray { "daily-takings" } },
            { "rationale", "Your till's sales by the hour" }, { "mode", "assisted" }, { "category", "pos" },
            { "displayName", "Point of sale" } },
        QJsonObject { { "provider", "" }, { "achievementTypes", QJsonArray { "follow-ups" } }, { "mode", "assisted" },
            { "category", "crm" }, { "requested", true } },
    };
    return QJsonObject { { "gaps", gaps } };
}

// The returned switches are the same object the lookup holds, so a failure set after installation
// still takes effect.
std::shared_ptr<OnboardingSwitches> installOnboardingConnectionsRoutes(FakeService &service)
{
    auto switches = std::make_shared<OnboardingSwitches>();
    // The second text never closes its brace, so it cannot be parsed as JSON.
    const SwitchedRoutes serve(service,
        onboardingSwitchLookup(
            switches, { QStringLiteral("That step is already done."), "{\"connections\": \"soon\"" }));

    // "requirement" comes in three forms: the string "required", an object with "atLeastOneOf", or
    // no key at all. Facebook and LinkedIn both name the group "social". The youtube entry also
    // lacks a "rationale".
    serve("GET", "/onboarding/persona-connections", [](const Request &) {
        return Response::json(QJsonObject { { "connections",
            QJsonArray { QJsonObject { { "provider", "instagram" }, { "recommended", true },
                             { "rationale", "Most of your guests find you here" }, { "requirement", "required" } },
                QJsonObject { { "provider", "facebook" }, { "recommended", true },
                    { "rationale", "Events and your Page's messages" },
                    { "requirement", QJsonObject { { "atLeastOneOf", "social" } } } },
                QJsonObject { { "provider", "linkedin" }, { "recommended", false },
                    { "rationale", "Hiring posts and catering leads" },
                    { "requirement", QJsonObject { { "atLeastOneOf", "social" } } } },
                QJsonObject { { "provider", "twitter" }, { "recommended", true },
                    { "rationale", "Quick replies when the kitchen is busy" } },
                QJsonObject { { "provider", "youtube" }, { "recommended", false } } } } });
    });
    // Two options are companies and one has "isCompany" false, so a picker gets both kinds in one
    // list.
    serve("GET", "/onboarding/linkedin/companies", [](const Request &) {
        return Response::json(QJsonObject { { "needsSelection", true },
            { "options",
                QJsonArray { QJsonObject { { "slug", "harbour-street-kitchen" },
                                 { "displayName", "Harbour Street Kitchen" }, { "isCompany", true } },
                    QJsonObject { { "slug", "harbour-street-catering" }, { "displayName", "Harbour Street Catering" },
                        { "isCompany", true } },
                    QJsonObject { { "slug", "maya-lindqvist" }, { "displayName", "Maya Lindqvist" },
                        { "isCompany", false } } } } });
    });
    // Echoes the slug without comparing it with the options above. If the body has no slug, Qt
    // drops the undefined value and the reply is an empty object.
    serve("POST", "/onboarding/linkedin/select-company", [](const Request &request) {
        return Response::json(QJsonObject { { "selected", request.json().toObject().value("slug") } });
    });
    // Replies 202 with no body, so a client must not try to parse one.
    serve("POST", "/onboarding/scrape/trigger", [](const Request &) { return Response::empty(202); });
    // Answers here and echoes the category, while onboarding_connection_review_routes.cpp
    // registers the same path and passes the request on.
    serve("POST", "/onboarding/assisted-connect", [](const Request &request) {
        return Response::json(
            QJsonObject { { "requested", true }, { "category", request.json().toObject().value("category") } });
    });
    return switches;
}

} // namespace fake
