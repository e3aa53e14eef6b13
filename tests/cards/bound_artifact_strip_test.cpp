#include "async_wait.h"
#include "fake_service_fixture.h"
#include "routes/entity_routes.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/http/dio_client.h"
#include "widgets/chat/cards/bound_artifact_strip.h"

#include <QApplication>
#include <QCoroTimer>
#include <gtest/gtest.h>

namespace {

// The file name is built from id and kind, so "d1" and "csv" give d1.csv. Leaving the link out
// sends an open through the lookup.
BoundArtifact doc(const QString &id, const QString &kind, std::optional<QString> url = std::nullopt)
{
    BoundArtifact a;
    a.artifactId = id;
    a.kind = kind;
    a.fileName = id + QStringLiteral(".") + kind;
    a.downloadUrl = std::move(url);
    a.role = BoundArtifactRole::created;
    return a;
}

QList<BoundArtifact> docs(int n)
{
    QList<BoundArtifact> list;
    for (int i = 1; i <= n; ++i)
        list.append(doc(QStringLiteral("d%1").arg(i), "csv", QStringLiteral("https://f.example/d%1").arg(i)));
    return list;
}

// State shared between the tests and the lookup coroutine, which is itself handed nothing but an
// id.
std::optional<bound_artifacts::DocumentRecord> g_record;
int g_lookupDelayMs = 0;
// Started and answered are counted apart, so a test can tell that no lookup is still waiting.
int g_lookupsStarted = 0;
int g_lookupsAnswered = 0;

// Gives the same answer for any id. The record is read after the delay, so changing g_record while
// a lookup waits changes what that lookup returns.
QCoro::Task<std::optional<bound_artifacts::DocumentRecord>> lookup(QString)
{
    ++g_lookupsStarted;
    co_await QCoro::sleepFor(std::chrono::milliseconds(g_lookupDelayMs));
    ++g_lookupsAnswered;
    co_return g_record;
}

// The panel's documents come from the stand-in service over loopback.
class BoundStripTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        g_record.reset();
        g_lookupDelayMs = 0;
        g_lookupsStarted = 0;
        g_lookupsAnswered = 0;
        bound_artifacts::setDocumentLookup(&lookup);
        service->route(fake::Host::Api, "GET", "/files/:name",
            [](const fake::Request &) { return fake::Response::text("region,total\nnorth,4\n", 200, "text/csv"); });
        service->route(
            fake::Host::Api, "GET", "/broken/:name", [](const fake::Request &) { return fake::Response::empty(500); });
        service->route(
            fake::Host::Api, "DELETE", "/conversations/:id/artifacts/:artifactId", [](const fake::Request &) {
                fake::Response reply = fake::Response::json(QJsonObject { { "status", "success" } });
                // Keeps the detach unanswered for 200 ms, so what the strip shows right after the
                // call cannot come from the reply.
                reply.delayMs = 200;
                return reply;
            });
    }
    QString url(const QString &path) const { return service->baseUrl(fake::Host::Api) + path; }
};

} // namespace

TEST_F(BoundStripTest, FourChipsThenMoreAndDetachAtOnce)
{
    ArtifactPanelController panel(DioClient::instance());
    BoundArtifactChipStrip strip(&panel, "c-1");
    // Has the right conversation but no panel, so it must stay hidden when the other strip fills.
    BoundArtifactChipStrip withoutPanel(nullptr, "c-1");
    EXPECT_EQ(strip.height(), 0);
    EXPECT_TRUE(strip.isHidden());

    // Four documents just fit, without a label. With five, the first four keep their order and the
    // fifth turns into "+1 more", while the sheet below lists all five.
    panel.hydrateBindings("c-1", docs(4));
    EXPECT_EQ(strip.chipNames().size(), 4);
    EXPECT_EQ(strip.moreLabel(), "");

    panel.hydrateBindings("c-1", docs(5));
    EXPECT_EQ(strip.chipNames(), (QStringList { "d1.csv", "d2.csv", "d3.csv", "d4.csv" }));
    EXPECT_EQ(strip.moreLabel(), "+1 more");
    EXPECT_TRUE(withoutPanel.isHidden()) << "a strip shows only the documents of the panel it was given";

    BoundArtifactsSheet sheet(&panel, "c-1");
    EXPECT_EQ(sheet.rowLines().size(), 5);
    EXPECT_EQ(sheet.rowLines().first(), QString::fromUtf8("csv · created"));
    // Row 0 is d1, the id expected in the request below. Five less one leaves four, which fit the
    // strip again, so the label goes.
    sheet.detachRow(0);
    // Gone from the strip and the sheet before the service has answered.
    EXPECT_EQ(strip.chipNames().size(), 4);
    EXPECT_EQ(strip.moreLabel(), "");
    EXPECT_EQ(sheet.countLine(), QString::fromUtf8("4 bound — the agent has these in scope when it responds."));
    // The request leaves asynchronously. This wait comes after the checks on strip and sheet
    // because it runs the event loop, which could let the reply in before them.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->requests(fake::Host::Api, "/conversations/c-1/artifacts/d1").size() == 1; }));
    EXPECT_EQ(service->requests(fake::Host::Api, "/conversations/c-1/artifacts/d1").first().method, "DELETE");
}

TEST_F(BoundStripTest, OpensWithAndWithoutALink)
{
    ArtifactPanelController panel(DioClient::instance());
    struct Case
    {
        const char *name;
        BoundArtifact artifact;
        std::optional<bound_artifacts::DocumentRecord> record;
        // What the panel shows afterwards: the document's title and format,
        // or an error (the text given, or any for "*").
        QString title;
        std::optional<DocumentFormat> format;
        QString error;
    };
    const QString still = QString::fromUtf8(bound_artifacts::kStillProcessing);
    // The second row is served as text/csv from a path without an extension and still comes out as
    // Markdown, so the service's content type doesn't decide the format. In the fourth row the
    // title and the link come from the record, not from the artifact.
    const Case cases[] = {
        { "link, known kind", doc("a", "pdf", QStringLiteral("https://f.example/a")), std::nullopt, "a.pdf",
            DocumentFormat::Pdf, "" },
        // No format in the kind or the link: the panel reads it from the bytes.
        { "link, unknown kind and no extension", doc("b", "blob", url("/files/b")), std::nullopt, "b.blob",
            DocumentFormat::Markdown, "" },
        { "link that fails", doc("c", "csv", url("/broken/c.csv")), std::nullopt, "", std::nullopt, "*" },
        { "no link, record", doc("d", "csv"), bound_artifacts::DocumentRecord { "Sales.csv", url("/files/d") },
            "Sales.csv", DocumentFormat::Csv, "" },
        { "no link, no record", doc("e", "csv"), std::nullopt, "", std::nullopt, still },
        { "no link, record without url", doc("f", "csv"), bound_artifacts::DocumentRecord { "f.csv", "" }, "",
            std::nullopt, still },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the row before, whose document or error could otherwise pass for the result of
        // this one.
        panel.close();
        // Must be set before the open, because the lookup answers from it.
        g_record = c.record;
        bound_artifacts::open(&panel, "c-1", c.artifact);
        // A row that ends in a document and one that ends in an error both stop loading, so one
        // wait serves the whole table.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !panel.isLoading(); }));
        if (c.error.isEmpty()) {
            ASSERT_TRUE(panel.openDocument());
            EXPECT_FALSE(panel.error());
            EXPECT_EQ(panel.openDocument()->title, c.title);
            EXPECT_EQ(panel.openDocument()->format, c.format);
            EXPECT_EQ(panel.openDocument()->backendArtifactId, c.artifact.artifactId);
            EXPECT_EQ(panel.openDocument()->openedFromConversationId, "c-1");
        } else {
            ASSERT_TRUE(panel.error());
            if (c.error == QLatin1String("*"))
                EXPECT_FALSE(panel.error()->isEmpty());
            else
                EXPECT_EQ(*panel.error(), c.error);
            // An error and a document exclude each other: the panel must not keep a document under
            // an error.
            EXPECT_FALSE(panel.openDocument());
        }
    }
}

// Without a lookup of its own the strip asks the document service, whose
// record names the document and where to fetch it.
TEST_F(BoundStripTest, ADocumentWithoutALinkIsLookedUpInTheService)
{
    // The fixture has put its own lookup in, so it has to come out again before the service is
    // asked.
    bound_artifacts::setDocumentLookup({});
    fake::installEntityRoutes(*service);
    ArtifactPanelController panel(DioClient::instance());
    bound_artifacts::open(&panel, "c-1", doc("demo-7", "markdown"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.openDocument().has_value(); }));
    EXPECT_EQ(panel.openDocument()->title, "Spring menu plan.md");
    EXPECT_EQ(panel.openDocument()->format, DocumentFormat::Markdown);
    EXPECT_TRUE(panel.openDocument()->bytes().startsWith("# Spring menu"));
    EXPECT_EQ(service->requests(fake::Host::Api, "/documents/demo-7").size(), 1);

    // An id that yields no document ends in the same sentence as one still being processed, and
    // the wait is for loading to end because no document will come.
    bound_artifacts::open(&panel, "c-1", doc("gone", "markdown"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !panel.isLoading(); }));
    EXPECT_EQ(panel.error(), QString::fromUtf8(bound_artifacts::kStillProcessing));
}

// A slow lookup that a newer open overtook leaves the newer open alone.
TEST_F(BoundStripTest, AnOlderOpenNeverOverwritesANewerOne)
{
    ArtifactPanelController panel(DioClient::instance());
    // Holds the first open in its lookup for 40 ms, while the second has a link and needs no
    // lookup, so the older open finishes last.
    g_lookupDelayMs = 40;
    bound_artifacts::open(&panel, "c-1", doc("slow", "csv"));
    bound_artifacts::open(&panel, "c-1", doc("fast", "pdf", QStringLiteral("https://f.example/fast")));
    // Every lookup answered: whatever the older open does, it has done.
    ASSERT_TRUE(testsupport::waitUntil([] { return g_lookupsStarted > 0 && g_lookupsAnswered == g_lookupsStarted; }));
    ASSERT_TRUE(panel.openDocument());
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "fast");
    // The lookup came back without a record, which on its own leads to the still-processing error.
    // No error here means the older open dropped its result.
    EXPECT_FALSE(panel.error());
    EXPECT_FALSE(panel.isLoading());
}
