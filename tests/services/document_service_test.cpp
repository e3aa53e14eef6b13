// The document routes over loopback: which replies give a record or a page,
// the query of a page, and the two log lines of each failure.
#include "conversation_services/conversation_services_fixture.h"
#include "message_capture.h"
#include "repositories/document_repository.h"
#include "services/documents/document_service.h"
#include "services/http/dio_client.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using fake::Host;
using testsupport::await;

namespace {
// A record with enough fields to parse. The file name follows from the id, so "d1" gives "d1.md"
// and a test can tell which record came back.
QJsonObject documentJson(const QString &id)
{
    return QJsonObject { { "id", id }, { "fileName", id + ".md" }, { "createdAt", "2026-03-01T10:00:00Z" } };
}
} // namespace

// Holds both layers over the same client, because they answer failure differently: the repository
// logs and throws, while the service logs as well and returns an empty optional or list.
class DocumentServiceTest : public ConversationServicesTest
{
protected:
    DocumentService documents { DioClient::instance() };
    DocumentRepository repository { DioClient::instance() };
};

TEST_F(DocumentServiceTest, OneDocumentByEnvelope)
{
    struct Case
    {
        const char *name;
        QJsonValue reply;
        bool found;
    };
    // A record is found when status is exactly "success" or success is the boolean true, and data
    // is an object. Other envelopes mean "not found", not an error: "ok" and the text "true" give
    // an empty optional.
    const Case cases[] = {
        { "status success", QJsonObject { { "status", "success" }, { "data", documentJson("d1") } }, true },
        { "success true", QJsonObject { { "success", true }, { "data", documentJson("d1") } }, true },
        { "status ok", QJsonObject { { "status", "ok" }, { "data", documentJson("d1") } }, false },
        { "success as text", QJsonObject { { "success", "true" }, { "data", documentJson("d1") } }, false },
        { "data is a list", QJsonObject { { "status", "success" }, { "data", QJsonArray { documentJson("d1") } } },
            false },
        { "a bare list", QJsonArray { documentJson("d1") }, false },
    };
    for (const Case &c : cases) {
        serve("GET", "/documents/:id", c.reply);
        // A new capture for each case, so a line logged for an earlier envelope cannot fail this
        // one.
        testsupport::MessageCapture log;
        const std::optional<Document> fromRepository = await(repository.getDocumentById(QStringLiteral("d1")));
        const std::optional<Document> fromService = await(documents.getDocumentById(QStringLiteral("d1")));
        EXPECT_EQ(fromRepository.has_value(), c.found) << c.name;
        EXPECT_EQ(fromService.has_value(), c.found) << c.name;
        if (c.found)
            EXPECT_EQ(fromService->fileName, "d1.md") << c.name;
        EXPECT_FALSE(log.anyStartsWith(QStringLiteral("[Document"))) << c.name << ": no failure";
    }
    service->clearRequests();
    // The slash in the id must be sent as %2F. Left as it is, it would split the id into two path
    // segments and address another route.
    serve("GET", "/documents/:id", QJsonObject { { "status", "success" }, { "data", documentJson("a/b") } });
    EXPECT_TRUE(await(documents.getDocumentById(QStringLiteral("a/b"))).has_value());
    EXPECT_EQ(service->requests().last().path, QStringLiteral("/documents/a%2Fb"));
}

TEST_F(DocumentServiceTest, AFailedReadIsLoggedByBothLayers)
{
    for (const int status : { 404, 500 }) {
        serve("GET", "/documents/:id", QJsonObject(), status);
        testsupport::MessageCapture log;
        EXPECT_THROW(await(repository.getDocumentById(QStringLiteral("d9"))), HttpError) << status;
        EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[DocumentRepository] Failed to fetch document d9: "))) << status;
        // Drops the line from the direct repository call. The service goes through the repository
        // too, so without this the filter below would find three lines instead of two.
        log.clear();
        EXPECT_FALSE(await(documents.getDocumentById(QStringLiteral("d9"))).has_value()) << status;
        const QStringList lines = log.lines().filter(QStringLiteral("Failed to fetch document d9: "));
        ASSERT_EQ(lines.size(), 2) << status;
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[DocumentRepository] "))) << "the repository's line first";
        EXPECT_TRUE(lines[1].startsWith(QStringLiteral("[DocumentService] ")));
    }
    // A record that does not parse fails like a transport error.
    serve("GET", "/documents/:id", QJsonObject { { "status", "success" }, { "data", QJsonObject { { "id", "x" } } } });
    EXPECT_THROW(await(repository.getDocumentById(QStringLiteral("d9"))), JsonShapeError);
    EXPECT_FALSE(await(documents.getDocumentById(QStringLiteral("d9"))).has_value());

    service->clearRequests();
    // Percent-encoding leaves dots alone, so ".." would remain a step to the parent path. The
    // service turns the refusal into an empty result, as it does other failures.
    EXPECT_FALSE(await(documents.getDocumentById(QStringLiteral(".."))).has_value());
    EXPECT_TRUE(service->requests().isEmpty()) << "refused before any request";
}

TEST_F(DocumentServiceTest, PagesAskForTheirFormats)
{
    serve("GET", "/documents/available",
        QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "items", QJsonArray { documentJson("a"), documentJson("b") } } } } });
    struct Case
    {
        QStringList formats;
        std::optional<PaginationParams> pagination;
        QString query;
    };
    // Without paging the query falls back to page 1 and limit 20, and an empty format list leaves
    // the parameter out. Several formats are joined by commas into one value.
    const Case cases[] = {
        { { "images" }, PaginationParams { 1, 100 }, "page=1&limit=100&formats=images" },
        { {}, PaginationParams { 2, 100 }, "page=2&limit=100" },
        { { "documents", "data" }, std::nullopt, "page=1&limit=20&formats=documents,data" },
    };
    for (const Case &c : cases) {
        // Cleared so that the query examined below is the one from this case.
        service->clearRequests();
        const QList<Document> listed = await(documents.getAvailableDocuments(c.formats, c.pagination));
        ASSERT_EQ(listed.size(), 2) << c.query.toStdString();
        EXPECT_EQ(listed[1].id, "b");
        // Compared fully decoded, so the test does not depend on whether the comma was sent as
        // %2C.
        EXPECT_EQ(only("/documents/available").query.toString(QUrl::FullyDecoded), c.query);
    }
    // The served reply has items but no paging block, so the total is taken from the two items
    // listed.
    const PaginatedResponse<Document> page = await(repository.getAvailableDocuments());
    EXPECT_EQ(page.pagination.page, 1) << "without paging facts the defaults hold";
    EXPECT_EQ(page.pagination.total, 2);
}

TEST_F(DocumentServiceTest, ANonSuccessPageIsEmptyAndABrokenOneFails)
{
    // A status other than success gives an empty page with the default paging, and nothing is
    // thrown even though data has no items.
    serve("GET", "/documents/available", QJsonObject { { "status", "error" }, { "data", QJsonObject() } });
    const PaginatedResponse<Document> empty = await(repository.getAvailableDocuments());
    EXPECT_TRUE(empty.items.isEmpty());
    EXPECT_EQ(empty.pagination.page, 1);
    EXPECT_EQ(empty.pagination.limit, 20);
    EXPECT_EQ(empty.pagination.total, 0);
    EXPECT_EQ(empty.pagination.totalPages, 0);
    EXPECT_FALSE(empty.pagination.hasNext);
    EXPECT_FALSE(empty.pagination.hasPrevious);

    // Under a success status the content must hold: a record lacking required fields, a number
    // among the items, and data that is a list all fail. For a single document, a list as data
    // just means "not found".
    const QJsonValue broken[] = {
        QJsonObject { { "status", "success" },
            { "data", QJsonObject { { "items", QJsonArray { QJsonObject { { "id", "no date" } } } } } } },
        QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", QJsonArray { 7 } } } } },
        QJsonObject { { "status", "success" }, { "data", QJsonArray() } },
    };
    for (const QJsonValue &reply : broken) {
        serve("GET", "/documents/available", reply);
        testsupport::MessageCapture log;
        // The repository is called first on its own to see the exception. The service then meets
        // the same reply and hides it behind an empty list, leaving its own log line as the trace.
        EXPECT_THROW(await(repository.getAvailableDocuments({ "images" })), JsonShapeError);
        EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[DocumentRepository] Failed to fetch documents: ")));
        log.clear();
        EXPECT_TRUE(await(documents.getAvailableDocuments({ "images" })).isEmpty());
        EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[DocumentService] Failed to get documents: ")));
    }
    // An HTTP failure keeps its own type in the repository, apart from a malformed reply, but the
    // service's caller sees the same empty list for both.
    serve("GET", "/documents/available", QJsonObject(), 500);
    EXPECT_THROW(await(repository.getAvailableDocuments()), HttpError);
    EXPECT_TRUE(await(documents.getAvailableDocuments()).isEmpty());
}
