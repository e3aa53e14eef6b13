/*
 * Drives the supporter repository, the service in front of it and the lead service through real
 * HTTP calls, and pins both the exact requests they send and how they treat odd answers. Two kinds
 * of failure are kept apart: a 200 reply whose status is not success gives an empty or false
 * result, while an HTTP error or a malformed body throws in the repository. The service logs such
 * an error a second time, then passes it on for lists and turns it into null or false for cards
 * and status changes.
 */
#include "contacts_fixture.h"
#include "services/contacts/lead_service.h"
#include "services/contacts/supporter_service.h"

#include <gtest/gtest.h>

using testsupport::await;

TEST_F(ContactsTest, SupporterListQueriesAndReplies)
{
    SupporterRepository supporters(DioClient::instance());
    const auto first = await(supporters.getSupporters());
    const fake::Request plain = only("/supporters");
    // Without arguments the query still names the first page and a limit of 20.
    EXPECT_EQ(plain.query.toString(), "page=1&limit=20");
    ASSERT_EQ(first.items.size(), 3);
    EXPECT_EQ(first.items.first().supporter.name, "Dana Whitfield");
    EXPECT_EQ(first.items.first().status, SupporterStatus::confirmed);

    service->clearRequests();
    // Tags are joined with a comma and not trimmed: "donor" and " vip" arrive as "donor, vip",
    // with the space kept.
    const auto full = await(
        supporters.getSupporters(PaginationParams { 2, 5 }, SupportLevel::full, QStringList { "donor", " vip" }));
    const fake::Request filtered = only("/supporters");
    EXPECT_EQ(filtered.query.queryItemValue("supportLevel"), "FULL");
    EXPECT_EQ(filtered.query.queryItemValue("tags", QUrl::FullyDecoded), "donor, vip");
    EXPECT_EQ(filtered.query.queryItemValue("page"), "2");

    service->clearRequests();
    (void)await(supporters.getSupporters(std::nullopt, std::nullopt, QStringList {}));
    // An empty tag list leaves the parameter out altogether instead of sending it with no value.
    EXPECT_FALSE(only("/supporters").query.hasQueryItem("tags"));

    // This reply is a 200 with an error status and no data, so it reads as an empty page and not
    // as a failure. The page still carries the 3 and 10 that were asked for.
    serve("GET", "/supporters", QJsonObject { { "status", "error" } });
    const auto empty = await(supporters.getSupporters(PaginationParams { 3, 10 }));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.pagination.page, 3);
    EXPECT_EQ(empty.pagination.limit, 10);

    // The one entry is an object with no fields, which cannot be read as a supporter, so the whole
    // call throws. Both layers log it, the repository first because the error passes through it on
    // the way up.
    serve("GET", "/supporters", success(QJsonArray { QJsonObject {} }));
    log->clear();
    SupporterService front(supporters);
    EXPECT_FALSE(failureOf(front.getSupporters()).isEmpty());
    const QStringList lines = linesOf("[Supporter");
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("[SupporterRepository] Failed to get supporters: "));
    EXPECT_TRUE(lines[1].startsWith("[SupporterService] Failed to get supporters: "));
}

TEST_F(ContactsTest, SupporterTagsAndLeaders)
{
    SupporterRepository supporters(DioClient::instance());
    EXPECT_EQ(await(supporters.getAllTags()), (QStringList { "volunteer", "donor" }));
    // A success without data means no tags, but a list holding the number 3 is malformed and
    // throws.
    serve("GET", "/supporters/tags", QJsonObject { { "status", "success" } });
    EXPECT_TRUE(await(supporters.getAllTags()).isEmpty());
    serve("GET", "/supporters/tags", success(QJsonObject { { "tags", QJsonArray { "a", 3 } } }));
    EXPECT_FALSE(failureOf(supporters.getAllTags()).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[SupporterRepository] Failed to get all tags: "));

    struct Case
    {
        const char *name;
        QJsonValue data;
        int count;
    };
    const QJsonObject entry { { "relationshipId", "r1" }, { "leader", QJsonObject { { "name", "Jo" } } } };
    // Each row is a shape that data may take. A list counts whether it is bare or under "leaders";
    // anything else gives zero leaders and no error.
    const Case cases[] = {
        { "leaders object", QJsonObject { { "leaders", QJsonArray { entry, entry } } }, 2 },
        { "bare list", QJsonArray { entry }, 1 },
        { "object without leaders", QJsonObject { { "other", 1 } }, 0 },
        { "text", QStringLiteral("none"), 0 },
        { "null", QJsonValue::Null, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve("GET", "/supporters/my-leaders", success(c.data));
        EXPECT_EQ(await(supporters.getMyLeaders()).size(), c.count);
    }
}

TEST_F(ContactsTest, SupporterCardsAnswerNullWhenTheyCannot)
{
    SupporterRepository supporters(DioClient::instance());
    SupporterService front(supporters);
    const std::optional<VelmorinCard> own = await(front.getVelmorinCard());
    ASSERT_TRUE(own.has_value());
    EXPECT_EQ(own->cardId, "VM-2041");
    EXPECT_EQ(await(supporters.getVelmorinCardById(QStringLiteral("card-1")))->id, "card-1");
    EXPECT_EQ(await(supporters.getVelmorinCardBySlug(QStringLiteral("harbour-street")))->id, "card-1");
    // An id of ".." would change the path it is put into. It ends in an error and a log line here,
    // not in a null card.
    EXPECT_FALSE(failureOf(supporters.getVelmorinCardById(QStringLiteral(".."))).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[SupporterRepository] Failed to get Velmorin Card by ID: "));

    const std::optional<VelmorinCard> generated = await(front.generateVelmorinCard());
    EXPECT_TRUE(generated.has_value());
    const fake::Request post = only("/supporters/generate-card");
    EXPECT_EQ(post.method, "POST");
    // The request to generate a card carries no body; the method and path say it all.
    EXPECT_TRUE(post.body.isEmpty());

    serve("GET", "/supporters/card", QJsonObject { { "status", "error" } });
    EXPECT_FALSE(await(supporters.getVelmorinCard()).has_value());
    // Each fault serves one call, so every pass meets its own status. A 404 gets no special
    // treatment: like 409 and 500 it gives null and two log lines, and clearing the log first
    // keeps that count exact.
    for (const int status : { 404, 409, 500 }) {
        failWith("GET", "/supporters/card", status);
        log->clear();
        EXPECT_FALSE(await(front.getVelmorinCard()).has_value()) << status;
        const QStringList lines = linesOf("[Supporter");
        ASSERT_EQ(lines.size(), 2);
        EXPECT_TRUE(lines[0].startsWith("[SupporterRepository] Failed to get Velmorin Card: "));
        EXPECT_TRUE(lines[1].startsWith("[SupporterService] Failed to get Velmorin Card: "));
    }
    failWith("POST", "/supporters/generate-card", 500);
    EXPECT_FALSE(await(front.generateVelmorinCard()).has_value());
    EXPECT_TRUE(log->anyStartsWith("[SupporterService] Failed to generate Velmorin Card: "));
}

TEST_F(ContactsTest, SupporterRelationshipChanges)
{
    SupporterRepository supporters(DioClient::instance());
    SupporterService front(supporters);
    // Terminating is a status update: it goes out as a PUT to the status path with TERMINATED as
    // the value.
    EXPECT_TRUE(await(front.terminateSupporter(QStringLiteral("s-2"))));
    const fake::Request status = only("/supporters/s-2/status");
    EXPECT_EQ(status.method, "PUT");
    EXPECT_EQ(status.body, R"({"status":"TERMINATED"})");

    service->clearRequests();
    log->clear();
    // A blank id is turned down by the service before any request is made, hence the count of zero
    // over all paths.
    EXPECT_FALSE(await(front.updateSupporterStatus(QStringLiteral("  "))));
    EXPECT_EQ(requestCount(), 0);
    EXPECT_TRUE(log->contains("[SupporterService] Supporter ID cannot be empty"));

    // A 200 reply with status "fail" is a plain false, with nothing logged by the service. The 409
    // below gives the same false, but both layers log it.
    serve("PUT", "/supporters/:id/status", QJsonObject { { "status", "fail" } });
    log->clear();
    EXPECT_FALSE(await(front.updateSupporterStatus(QStringLiteral("s-2"))));
    EXPECT_TRUE(linesOf("[SupporterService]").isEmpty());
    failWith("PUT", "/supporters/:id/status", 409);
    EXPECT_FALSE(await(front.updateSupporterStatus(QStringLiteral("s-2"))));
    EXPECT_TRUE(log->anyStartsWith("[SupporterRepository] Failed to update supporter status: "));
    EXPECT_TRUE(log->anyStartsWith("[SupporterService] Failed to update supporter status: "));

    const auto changed = await(
        supporters.updateSupporterRelationship(QStringLiteral("s-1"), QJsonObject { { "supportLevel", "FULL" } }));
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(changed->supportLevel, SupportLevel::full);
    EXPECT_EQ(only("/supporters/s-1/relationship").body, R"({"supportLevel":"FULL"})");
    // Withdrawing answers with the changed relationship, so the caller can see the terminated
    // status without another read.
    const auto withdrawn = await(supporters.withdrawSupport(QStringLiteral("s-1")));
    ASSERT_TRUE(withdrawn.has_value());
    EXPECT_EQ(withdrawn->status, SupporterStatus::terminated);

    ConfirmSupportRequest pledge;
    pledge.cardId = QStringLiteral("card-1");
    pledge.supportLevel = SupportLevel::sensitive;
    pledge.subcategory = QStringLiteral("Office");
    const auto confirmed = await(supporters.confirmSupport(pledge));
    ASSERT_TRUE(confirmed.has_value());
    EXPECT_EQ(confirmed->supportLevel, SupportLevel::sensitive);
    // Fields left unset are sent as explicit nulls, and the comparison is on the raw bytes, so the
    // order of the keys counts too.
    EXPECT_EQ(only("/supporters/confirm").body,
        R"({"cardId":"card-1","supportLevel":"SENSITIVE","subcategory":"Office","message":null,"skills":null,)"
        R"("availability":null})");
    failWith("POST", "/supporters/confirm", 500);
    EXPECT_FALSE(failureOf(supporters.confirmSupport(pledge)).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[SupporterRepository] Failed to confirm support: "));

    EXPECT_TRUE(await(supporters.addTags({ "s-1", "s-2" }, { "donor" })));
    EXPECT_EQ(only("/supporters/tags/add").body, R"({"supporterIds":["s-1","s-2"],"tags":["donor"]})");
    // A reply without any status is not a success, so removing tags answers false even though the
    // HTTP status is 200.
    serve("POST", "/supporters/tags/remove", QJsonObject {});
    EXPECT_FALSE(await(supporters.removeTags({ "s-1" }, { "donor" })));
}

TEST_F(ContactsTest, LeadCarriesTheFormOrTheSignedInName)
{
    struct Case
    {
        const char *name;
        std::optional<QString> signedIn;
        LeadService::ContactRequest request;
        QByteArray body;
    };
    // The request's fields are e-mail, message, name and phone, in that order. All are trimmed,
    // and a blank one is dropped from the payload, except the e-mail, which is sent even when
    // empty. A blank name falls back to the signed-in one: "  " becomes "Jordan Ellis", while "
    // Sam " stays as "Sam".
    const Case cases[] = {
        { "signed in, blank name", QStringLiteral("Jordan Ellis"),
            { QStringLiteral(" jo@example.test "), QStringLiteral(" Hello "), QStringLiteral("  "),
                QStringLiteral(" ") },
            R"({"kind":"CONTACT","payload":{"email":"jo@example.test","name":"Jordan Ellis","message":"Hello"}})" },
        { "signed out", std::nullopt,
            { QStringLiteral(""), QStringLiteral(""), QStringLiteral(""), QStringLiteral("") },
            R"({"kind":"CONTACT","payload":{"email":""}})" },
        { "own name wins", QStringLiteral("Jordan Ellis"),
            { QStringLiteral("a@b.c"), QString(), QStringLiteral(" Sam "), QStringLiteral(" 7700 ") },
            R"({"kind":"CONTACT","payload":{"email":"a@b.c","name":"Sam","phone":"7700"}})" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> signedIn = c.signedIn;
        // A copy captured by value is returned as a copy on purpose: the lambda runs once per call.
        // NOLINTNEXTLINE(performance-no-automatic-move)
        LeadService leads(DioClient::instance(), [signedIn] { return signedIn; });
        // The cases share one service, and only() expects a single request on the path, so the
        // earlier ones are cleared first.
        service->clearRequests();
        await(leads.submitContact(c.request));
        const fake::Request request = only("/lead/submit");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.header("content-type"), "application/json");
    }

    LeadService leads(DioClient::instance(), [] { return std::optional<QString>(); });
    failWith("POST", "/lead/submit", 500);
    log->clear();
    // Unlike the cards, a lead that could not be sent throws to the caller, after a log line that
    // names its kind.
    EXPECT_FALSE(failureOf(leads.submitContact({ QStringLiteral("a@b.c"), {}, {}, {} })).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[LeadService] submit (CONTACT) failed: "));
}
