#include "contacts_fixture.h"
#include "services/contacts/contact_list_service.h"
#include "services/http/dio_client.h"

#include <functional>
#include <gtest/gtest.h>

using testsupport::await;

TEST_F(ContactsTest, ListListingsTrimTheirSearchAndAnswerTheEmptyPage)
{
    using Listing
        = QCoro::Task<PaginatedResponse<ContactList>> (ContactListService::*)(PaginationParams, std::optional<QString>);
    struct Case
    {
        const char *path;
        Listing call;
        QString line;
    };
    const Case cases[] = {
        { "/contact-lists/mine", &ContactListService::getMyContactLists, "my contact lists" },
        { "/contact-lists/public", &ContactListService::getPublicContactLists, "public contact lists" },
        { "/contact-lists/combined", &ContactListService::getCombinedContactLists, "combined contact lists" },
    };
    ContactListService lists { DioClient::instance() };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        service->clearRequests();
        (void)await((lists.*c.call)(PaginationParams { 1, 25 }, QStringLiteral("   ")));
        EXPECT_FALSE(only(c.path).query.hasQueryItem("search"));
        service->clearRequests();
        (void)await((lists.*c.call)(PaginationParams { 1, 25 }, QStringLiteral(" VIP ")));
        EXPECT_EQ(only(c.path).query.queryItemValue("search"), "VIP");

        serve("GET", c.path, QJsonObject { { "status", "fail" } });
        const auto empty = await((lists.*c.call)(PaginationParams { 4, 25 }, std::nullopt));
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(empty.pagination.page, 4);
        EXPECT_EQ(empty.pagination.limit, 25);

        for (const int status : { 404, 409, 500 }) {
            failWith("GET", c.path, status);
            log->clear();
            EXPECT_FALSE(failureOf((lists.*c.call)(PaginationParams {}, std::nullopt)).isEmpty());
            const QStringList lines = linesOf("[ContactList");
            ASSERT_EQ(lines.size(), 2) << status;
            EXPECT_TRUE(lines[0].startsWith("[ContactListRepository] Error getting " + c.line + ": "));
            EXPECT_TRUE(lines[1].startsWith("[ContactListService] Error getting " + c.line + ": "));
        }
    }
}

TEST_F(ContactsTest, ListMembersUseTheTrimmedIdAndPage)
{
    ContactListService lists { DioClient::instance() };
    const auto members = await(lists.getContactListMembers(QStringLiteral("  l-1 "), PaginationParams { 1, 25 }));
    EXPECT_EQ(only("/contact-lists/l-1/members").query.queryItemValue("limit"), "25");
    ASSERT_EQ(members.items.size(), 2);
    ASSERT_TRUE(members.items.first().contact.has_value());
    EXPECT_EQ(members.items.first().contact->name, "Mira Okafor");

    service->clearRequests();
    EXPECT_EQ(failureOf(lists.getContactListMembers(QStringLiteral(" "), PaginationParams {})),
        "Contact list ID cannot be empty");
    EXPECT_EQ(requestCount(), 0);
    EXPECT_TRUE(
        log->contains("[ContactListService] Error getting contact list members: Contact list ID cannot be empty"));
}

TEST_F(ContactsTest, OneListReadsWholeBodies)
{
    ContactListService lists { DioClient::instance() };
    const QJsonObject bare { { "id", "l-9" }, { "name", "Donors" }, { "type", "PUBLIC" }, { "memberCount", 4 } };
    serve("GET", "/contact-lists/l-9", bare);
    serve("GET", "/contact-lists/l-8", success(bare));
    const ContactList list = await(lists.getContactList(QStringLiteral(" l-9 ")));
    EXPECT_EQ(list, await(lists.getContactList(QStringLiteral("l-8"))));
    EXPECT_EQ(list.memberCountText(), "4 contacts");

    serve("GET", "/contact-lists/l-7", QJsonArray { bare });
    log->clear();
    EXPECT_FALSE(failureOf(lists.getContactList(QStringLiteral("l-7"))).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[ContactListRepository] Error getting contact list: "));
    EXPECT_TRUE(log->anyStartsWith("[ContactListService] Error getting contact list: "));
}

TEST_F(ContactsTest, ListCreationSendsOnlyWhatIsGiven)
{
    struct Case
    {
        const char *name;
        QString listName;
        std::optional<QString> description;
        std::optional<QStringList> tags;
        ContactListType type;
        QByteArray body;
    };
    const Case cases[] = {
        { "blank extras", " Donors ", QStringLiteral("   "), QStringList { " ", "" }, ContactListType::PRIVATE,
            R"({"type":"PRIVATE","name":"Donors"})" },
        { "no extras", "Donors", std::nullopt, std::nullopt, ContactListType::PUBLIC,
            R"({"type":"PUBLIC","name":"Donors"})" },
        { "everything", "Donors", QStringLiteral(" Who gave "), QStringList { " a ", "", "b" }, ContactListType::PUBLIC,
            R"({"type":"PUBLIC","name":"Donors","description":"Who gave","tags":["a","b"]})" },
    };
    ContactListService lists { DioClient::instance() };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        service->clearRequests();
        const ContactList created = await(lists.createContactList(c.listName, c.description, c.tags, c.type));
        EXPECT_EQ(only("/contact-lists").body, c.body);
        EXPECT_EQ(created.name, "Donors");
        EXPECT_EQ(created.type, c.type);
    }
    service->clearRequests();
    EXPECT_EQ(
        failureOf(lists.createContactList(QStringLiteral("  "), std::nullopt, std::nullopt, ContactListType::PUBLIC)),
        "Contact list name cannot be empty");
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(ContactsTest, SingleMembershipChanges)
{
    ContactListService lists { DioClient::instance() };
    const ContactListMember member = await(lists.addContactToList(QStringLiteral(" l-2 "), QStringLiteral(" c-2 ")));
    EXPECT_EQ(only("/contact-lists/l-2/members").body, R"({"contactId":"c-2"})");
    EXPECT_EQ(member.contactId, "c-2");

    // Already there: the stand-in answers 409, which reaches the page.
    log->clear();
    EXPECT_FALSE(failureOf(lists.addContactToList(QStringLiteral("l-2"), QStringLiteral("c-2"))).isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[ContactListRepository] Error adding contact to list: "));
    EXPECT_TRUE(log->anyStartsWith("[ContactListService] Error adding contact to list: "));

    await(lists.removeContactFromList(QStringLiteral("l-2"), QStringLiteral("c-2")));
    EXPECT_EQ(only("/contact-lists/l-2/members/c-2").method, "DELETE");

    service->clearRequests();
    EXPECT_EQ(
        failureOf(lists.addContactToList(QStringLiteral(" "), QStringLiteral(" "))), "Contact list ID cannot be empty");
    EXPECT_EQ(failureOf(lists.removeContactFromList(QStringLiteral("l-2"), QStringLiteral(" "))),
        "Contact ID cannot be empty");
    EXPECT_EQ(failureOf(lists.deleteContactList(QStringLiteral(""))), "Contact list ID cannot be empty");
    EXPECT_EQ(requestCount(), 0);

    await(lists.deleteContactList(QStringLiteral("l-2")));
    EXPECT_EQ(only("/contact-lists/l-2").method, "DELETE");
}

TEST_F(ContactsTest, BulkChangesFallBackToSingleRequestsWithoutTheRoute)
{
    ContactListService lists { DioClient::instance() };
    EXPECT_EQ(failureOf(lists.addContactsToListBulk(QStringLiteral("l-1"), { "", "   " })),
        "At least one contact ID is required");
    EXPECT_EQ(requestCount(), 0);

    await(lists.addContactsToListBulk(QStringLiteral("l-2"), { " c-1 ", "", "c-3" }));
    EXPECT_EQ(only("/contact-lists/l-2/members/bulk").body, R"({"contactIds":["c-1","c-3"]})");

    for (const int status : { 404, 405 }) {
        SCOPED_TRACE(status);
        service->clearRequests();
        log->clear();
        failWith("POST", "/contact-lists/:id/members/bulk", status);
        await(lists.addContactsToListBulk(QStringLiteral("l-1"), { "c-2", "c-4" }));
        const QList<fake::Request> singles = service->requests(fake::Host::Api, "/contact-lists/l-1/members");
        ASSERT_EQ(singles.size(), 2);
        EXPECT_EQ(singles[0].body, R"({"contactId":"c-2"})");
        EXPECT_EQ(singles[1].body, R"({"contactId":"c-4"})");
        EXPECT_TRUE(log->contains(QStringLiteral("[ContactListService] Bulk add not available (status %1). Falling "
                                                 "back to sequential adds.")
                                      .arg(status)));
        await(lists.removeContactsFromListBulk(QStringLiteral("l-1"), { "c-2", "c-4" }));
    }

    service->clearRequests();
    log->clear();
    failWith("POST", "/contact-lists/:id/members/bulk", 500);
    EXPECT_FALSE(failureOf(lists.addContactsToListBulk(QStringLiteral("l-1"), { "c-2" })).isEmpty());
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contact-lists/l-1/members").isEmpty());
    EXPECT_TRUE(log->anyStartsWith("[ContactListRepository] Error bulk-adding contacts to list: "));
    EXPECT_TRUE(log->anyStartsWith("[ContactListService] Error bulk adding contacts to list: "));

    // The third single removal fails: the first two stay removed, the rest is not tried.
    await(lists.addContactsToListBulk(QStringLiteral("l-2"), { "c-1", "c-2", "c-3" }));
    service->clearRequests();
    log->clear();
    failWith("POST", "/contact-lists/:id/members/bulk/remove", 404);
    failWith("DELETE", "/contact-lists/l-2/members/c-3", 500);
    EXPECT_FALSE(
        failureOf(lists.removeContactsFromListBulk(QStringLiteral("l-2"), { "c-1", "c-2", "c-3", "c-4" })).isEmpty());
    EXPECT_TRUE(log->contains(
        "[ContactListService] Bulk remove not available (status 404). Falling back to sequential removes."));
    EXPECT_TRUE(service->requests(fake::Host::Api, "/contact-lists/l-2/members/c-4").isEmpty());
    const auto left = await(lists.getContactListMembers(QStringLiteral("l-2"), PaginationParams { 1, 25 }));
    QStringList ids;
    for (const ContactListMember &m : left.items)
        ids.append(m.contactId);
    EXPECT_EQ(ids, (QStringList { "c-4", "c-3" }));
    EXPECT_TRUE(log->anyStartsWith("[ContactListService] Error bulk removing contacts from list: "));
}
