#include "contacts_fixture.h"
#include "services/cache/data_cache.h"
#include "services/cache/reply_store.h"
#include "services/contacts/contact_service.h"
#include "services/http/dio_client.h"
#include "services/storage/preference_store.h"

#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using testsupport::await;

namespace {

using Listing = std::function<QCoro::Task<PaginatedResponse<Contact>>(PaginationParams, std::optional<QString>)>;
using Member = QCoro::Task<PaginatedResponse<Contact>> (ContactService::*)(PaginationParams, std::optional<QString>);

// One listing of a service made for the call, which lives as long as it runs.
Listing listingOf(Member member)
{
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    return [member](PaginationParams params, std::optional<QString> search) -> QCoro::Task<PaginatedResponse<Contact>> {
        ContactService service { DioClient::instance() };
        co_return co_await (service.*member)(params, std::move(search));
    };
}

struct ListingCase
{
    const char *name;
    Listing call;
    QString path;
    QString serviceLine;
    QString repositoryLine;
    bool trimsSearch;
};

QList<ListingCase> listingCases()
{
    return {
        { "mine", listingOf(&ContactService::getMyContacts), "/contacts/mine",
            "[ContactService] Failed to get my contacts: ", "[ContactRepository] Error getting my contacts: ", false },
        { "public", listingOf(&ContactService::getPublicContacts), "/contacts/public",
            "[ContactService] Failed to get public contacts: ", "[ContactRepository] Error getting public contacts: ",
            false },
        { "combined", listingOf(&ContactService::getCombinedContacts), "/contacts/combined",
            "[ContactService] Error getting combined contacts: ",
            "[ContactRepository] Error getting combined contacts: ", true },
    };
}

ContactService::ContactInput validInput()
{
    ContactService::ContactInput input;
    input.name = QStringLiteral("  Mira Okafor ");
    input.description = QStringLiteral(" Buyer at the co-op ");
    input.type = ContactType::PRIVATE;
    return input;
}

} // namespace

TEST_F(ContactsTest, ListingsSendTheirSearchAndPageWords)
{
    for (const ListingCase &c : listingCases()) {
        SCOPED_TRACE(c.name);
        struct SearchCase
        {
            std::optional<QString> given;
            std::optional<QString> sent;
        };
        const SearchCase searches[] = {
            { std::nullopt, std::nullopt },
            { QStringLiteral(""), std::nullopt },
            { QStringLiteral("   "), c.trimsSearch ? std::nullopt : std::optional<QString>(QStringLiteral("   ")) },
            { QStringLiteral(" mira "), QString::fromLatin1(c.trimsSearch ? "mira" : " mira ") },
        };
        for (const SearchCase &s : searches) {
            service->clearRequests();
            const auto page = await(c.call(PaginationParams { 2, 7 }, s.given));
            const fake::Request request = only(c.path);
            EXPECT_EQ(request.query.queryItemValue("page"), "2");
            EXPECT_EQ(request.query.queryItemValue("limit"), "7");
            EXPECT_EQ(request.query.hasQueryItem("search"), s.sent.has_value());
            if (s.sent)
                EXPECT_EQ(request.query.queryItemValue("search", QUrl::FullyDecoded), *s.sent);
            EXPECT_EQ(page.pagination.page, 2);
        }
    }
}

TEST_F(ContactsTest, ListingsAnswerTheEmptyPageOrFailTwice)
{
    for (const ListingCase &c : listingCases()) {
        SCOPED_TRACE(c.name);
        serve("GET", c.path, QJsonObject { { "status", "error" } });
        const auto empty = await(c.call(PaginationParams { 3, 9 }, std::nullopt));
        EXPECT_TRUE(empty.isEmpty());
        EXPECT_EQ(empty.pagination.page, 3);
        EXPECT_EQ(empty.pagination.limit, 9);
        EXPECT_EQ(empty.pagination.total, 0);
        EXPECT_FALSE(empty.pagination.hasNext);

        // A bare array, a contact without a name and each failing status.
        serve("GET", c.path, QJsonArray { 1, 2 });
        log->clear();
        EXPECT_FALSE(failureOf(c.call(PaginationParams {}, std::nullopt)).isEmpty());
        const QStringList lines = linesOf("[Contact");
        ASSERT_EQ(lines.size(), 2) << lines.join('\n').toStdString();
        EXPECT_TRUE(lines[0].startsWith(c.repositoryLine)) << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith(c.serviceLine)) << lines[1].toStdString();

        serve("GET", c.path, success(QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "c9" } } } } }));
        EXPECT_FALSE(failureOf(c.call(PaginationParams {}, std::nullopt)).isEmpty());

        for (const int status : { 404, 409, 500 }) {
            failWith("GET", c.path, status);
            EXPECT_FALSE(failureOf(c.call(PaginationParams {}, std::nullopt)).isEmpty()) << status;
        }
    }
}

TEST_F(ContactsTest, CombinedListingPagesThroughTheBook)
{
    QStringList names;
    PaginationParams params { 1, 2 };
    for (int page = 1; page <= 3; ++page) {
        params.page = page;
        ContactService contacts { DioClient::instance() };
        const auto result = await(contacts.getCombinedContacts(params));
        EXPECT_EQ(result.pagination.page, page);
        EXPECT_EQ(result.pagination.totalPages, 3);
        EXPECT_EQ(result.pagination.hasNext, page < 3);
        for (const Contact &contact : result.items)
            names.append(contact.name);
    }
    EXPECT_EQ(names.size(), 5);
    EXPECT_EQ(names.first(), "Mira Okafor");
    EXPECT_EQ(names.last(), "Priya Natarajan");
}

// The stand-in searches a name index it keeps beside the book: a search
// must still find what was created, renamed or deleted since the last one,
// in any case, narrowed by type and counted whole past the page it returns.
TEST_F(ContactsTest, TheStandInsSearchFollowsTheBookAsItChanges)
{
    const auto found = [](const Listing &listing, const QString &search, PaginationParams params = { 1, 20 }) {
        QStringList names;
        const auto page = await(listing(params, search));
        for (const Contact &contact : page.items)
            names.append(contact.name);
        return std::make_pair(names, page.pagination.total);
    };
    const Listing combined = listingOf(&ContactService::getCombinedContacts);
    const Listing mine = listingOf(&ContactService::getMyContacts);
    const Listing publicOnes = listingOf(&ContactService::getPublicContacts);
    struct SearchCase
    {
        const char *name;
        Listing listing;
        QString search;
        QStringList names;
    };
    const SearchCase before[] = {
        { "any case", combined, "nATaR", { "Priya Natarajan" } },
        { "inside a word", combined, "kaf", { "Mira Okafor" } },
        { "private only", mine, "a", { "Mira Okafor", "Anya Petrova" } },
        { "public only", publicOnes, "okafor", {} },
    };
    for (const SearchCase &c : before) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(found(c.listing, c.search).first, c.names);
    }
    // Past the page asked for, the whole count still comes back.
    EXPECT_EQ(
        found(combined, "a", { 2, 2 }), std::make_pair(QStringList { "Anya Petrova", "Priya Natarajan" }, qint64(4)));

    // The delete clears the cached reads, which live in a file of the test's own.
    QTemporaryDir dir;
    PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    DataCache::resetForTesting();
    ContactService contacts { DioClient::instance() };
    ContactService::ContactInput input = validInput();
    input.name = QStringLiteral("Zoltan Quay");
    const Contact created = await(contacts.createContact(input));
    EXPECT_EQ(found(combined, "zoltan").first, QStringList { "Zoltan Quay" });

    input.name = QStringLiteral("Yara Quay");
    await(contacts.updateContact(created.id, input));
    EXPECT_EQ(found(combined, "zoltan").first, QStringList {});
    EXPECT_EQ(found(mine, "yara").first, QStringList { "Yara Quay" });

    await(contacts.deleteContact(created.id));
    EXPECT_EQ(found(combined, "quay").first, QStringList {});
    EXPECT_EQ(found(combined, "").second, 5);
}

TEST_F(ContactsTest, OneContactReadsEnvelopeOrBareObject)
{
    ContactService contacts { DioClient::instance() };
    const Contact fromEnvelope = await(contacts.getContact(QStringLiteral(" c-1 ")));
    EXPECT_EQ(only("/contacts/c-1").method, "GET");
    EXPECT_EQ(fromEnvelope.name, "Mira Okafor");
    const QJsonObject bare { { "id", "c-7" }, { "name", "Sam" }, { "tags", QJsonArray { "a" } } };
    serve("GET", "/contacts/c-7", bare);
    serve("GET", "/contacts/c-8", success(bare));
    EXPECT_EQ(await(contacts.getContact(QStringLiteral("c-7"))), await(contacts.getContact(QStringLiteral("c-8"))));

    serve("GET", "/contacts/c-2", QJsonObject { { "status", "success" } });
    log->clear();
    EXPECT_FALSE(failureOf(contacts.getContact(QStringLiteral("c-2"))).isEmpty());
    EXPECT_EQ(linesOf("[Contact").size(), 2);
    EXPECT_TRUE(linesOf("[Contact").value(0).startsWith("[ContactRepository] Error getting contact: "));
    EXPECT_TRUE(linesOf("[Contact").value(1).startsWith("[ContactService] Error getting contact: "));

    // Ids are one path segment: a slash stays inside it, dot segments go nowhere.
    EXPECT_FALSE(failureOf(contacts.getContact(QStringLiteral("a/b"))).isEmpty());
    EXPECT_EQ(service->requests(fake::Host::Api, "/contacts/a%2Fb").size(), 1);

    service->clearRequests();
    log->clear();
    EXPECT_EQ(failureOf(contacts.getContact(QStringLiteral("   "))), "Contact ID cannot be empty");
    EXPECT_EQ(failureOf(contacts.getContact(QStringLiteral(".."))), "Contact ID is not a valid identifier");
    EXPECT_EQ(requestCount(), 0);
    EXPECT_TRUE(log->contains("[ContactService] Error getting contact: Contact ID cannot be empty"));
}

TEST_F(ContactsTest, UpdateChecksInputsInOrderAndSendsNothingOnRefusal)
{
    struct Case
    {
        const char *name;
        QString id;
        std::function<void(ContactService::ContactInput &)> change;
        QString message;
    };
    const Case cases[] = {
        { "all empty", " ",
            [](auto &in) {
                in.name = "  ";
                in.description = "";
            },
            "Contact ID cannot be empty" },
        { "name and description", "c-1",
            [](auto &in) {
                in.name = "  ";
                in.description = "";
            },
            "Contact name cannot be empty" },
        { "description", "c-1", [](auto &in) { in.description = " \t"; }, "Contact description cannot be empty" },
        { "no dot after the at sign", "c-1", [](auto &in) { in.email = "mira@coop"; }, "Invalid email format" },
        { "blank e-mail", "c-1", [](auto &in) { in.email = "   "; }, "Invalid email format" },
        { "two at signs", "c-1", [](auto &in) { in.email = "a@b@c.d"; }, "Invalid email format" },
    };
    ContactService contacts { DioClient::instance() };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContactService::ContactInput input = validInput();
        c.change(input);
        service->clearRequests();
        log->clear();
        EXPECT_EQ(failureOf(contacts.updateContact(c.id, input)), c.message);
        EXPECT_EQ(requestCount(), 0);
        EXPECT_EQ(linesOf("[Contact"), QStringList { "[ContactService] Error updating contact: " + c.message });
    }
}

TEST_F(ContactsTest, UpdateSendsItsBodyInOrder)
{
    struct Case
    {
        const char *name;
        std::function<void(ContactService::ContactInput &)> change;
        QByteArray body;
    };
    const Case cases[] = {
        { "nothing optional", [](auto &) {},
            R"({"type":"PRIVATE","name":"Mira Okafor","description":"Buyer at the co-op","tags":[],"specialDays":[]})" },
        { "empty e-mail is sent, null phone is not",
            [](auto &in) {
                in.email = "";
                in.organization = " Co-op ";
                in.title = "";
                in.type = ContactType::PUBLIC;
            },
            R"({"type":"PUBLIC","name":"Mira Okafor","description":"Buyer at the co-op","email":"",)"
            R"("organization":"Co-op","title":"","tags":[],"specialDays":[]})" },
        { "tags and days",
            [](auto &in) {
                in.email = " mira@coop.test ";
                in.phone = " 7700 ";
                in.tags = { " vip ", "", "   ", "buyer" };
                in.specialDays
                    = { SpecialDay::make(SpecialDayType::OTHER, QStringLiteral("Graduation"), QDate(987, 3, 5)),
                          SpecialDay::make(SpecialDayType::BIRTHDAY, QStringLiteral("ignored"), QDate(1990, 12, 1)) };
            },
            R"({"type":"PRIVATE","name":"Mira Okafor","description":"Buyer at the co-op","email":"mira@coop.test",)"
            R"("phone":"7700","tags":["vip","buyer"],"specialDays":[{"label":"Graduation","date":"0987-03-05"},)"
            R"({"label":"Birthday","date":"1990-12-01"}]})" },
    };
    ContactService contacts { DioClient::instance() };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ContactService::ContactInput input = validInput();
        c.change(input);
        service->clearRequests();
        const Contact saved = await(contacts.updateContact(QStringLiteral(" c-1 "), input));
        const fake::Request request = only("/contacts/c-1");
        EXPECT_EQ(request.method, "PUT");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(saved.id, "c-1");
        EXPECT_EQ(saved.name, "Mira Okafor");
    }

    for (const int status : { 404, 409, 500 }) {
        failWith("PUT", "/contacts/:id", status);
        log->clear();
        EXPECT_FALSE(failureOf(contacts.updateContact(QStringLiteral("c-1"), validInput())).isEmpty()) << status;
        EXPECT_EQ(linesOf("[Contact").size(), 2) << status;
    }
}

TEST_F(ContactsTest, CreateSendsOnlyWhatIsGivenAndOnce)
{
    ContactService contacts { DioClient::instance() };
    ContactService::ContactInput input = validInput();
    input.email = QStringLiteral("");
    input.phone = QStringLiteral(" 7700 ");
    input.tags = { " vip ", "", "vip" };
    const Contact created = await(contacts.createContact(input));
    const fake::Request request = only("/contacts");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body,
        R"({"type":"PRIVATE","name":"Mira Okafor","description":"Buyer at the co-op","phone":"7700",)"
        R"("tags":["vip","vip"]})");
    EXPECT_FALSE(created.id.isEmpty());

    input.name = QStringLiteral("   ");
    input.description = QString();
    service->clearRequests();
    EXPECT_EQ(failureOf(contacts.createContact(input)), "Contact name cannot be empty");
    EXPECT_EQ(requestCount(), 0);

    // A dropped connection is not sent again behind the user's back.
    input = validInput();
    fake::Fault drop;
    drop.dropConnection = true;
    drop.times = -1;
    service->fault(fake::Host::Api, "POST", "/contacts", drop);
    service->clearRequests();
    log->clear();
    EXPECT_FALSE(failureOf(contacts.createContact(input)).isEmpty());
    EXPECT_EQ(service->requests(fake::Host::Api, "/contacts").size(), 1);
    EXPECT_TRUE(log->anyStartsWith("[ContactRepository] Error creating contact: "));
    EXPECT_TRUE(log->anyStartsWith("[ContactService] Error creating contact: "));
}

TEST_F(ContactsTest, DeleteClearsCachedReadsOnlyAfterTheServerDeleted)
{
    QTemporaryDir dir;
    PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    DataCache::resetForTesting();
    const QStringList keys { "contacts_combined", "contacts_public", "contacts_private", "contact_c-2" };
    const auto fill = [&keys] {
        for (const QString &key : keys)
            await(DataCache::getOrFetch(
                key, []() -> QCoro::Task<QJsonValue> { co_return QJsonValue(1); }, 300));
    };
    const auto cached
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters): a lambda inside a coroutine
        = [](const QString &key) { return ReplyStore::instance().read(key).has_value(); };
    fill();
    ContactService contacts { DioClient::instance() };
    failWith("DELETE", "/contacts/:id", 500);
    EXPECT_FALSE(failureOf(contacts.deleteContact(QStringLiteral("c-2"))).isEmpty());
    for (const QString &key : keys)
        EXPECT_TRUE(cached(key)) << key.toStdString();

    fill();
    log->clear();
    await(contacts.deleteContact(QStringLiteral(" c-2 ")));
    EXPECT_EQ(service->requests(fake::Host::Api, "/contacts/c-2").last().method, "DELETE");
    for (const QString &key : keys)
        EXPECT_FALSE(cached(key)) << key.toStdString();
    EXPECT_TRUE(log->contains("[ContactService] Cleared contact caches after deletion"));
    DataCache::resetForTesting();
}
