// The library picker over the stand-in service: which documents it offers,
// how search and chips narrow them, and that a failed load reads as a
// failure, not as an empty library.
#include "chat/chat_fixture.h"
#include "routes/document_library_routes.h"
#include "services/documents/document_service.h"
#include "services/http/dio_client.h"
#include "theme/ui/modal_host.h"
#include "widgets/composer/document_picker_sheet.h"

#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace testsupport;

// The file name decides first, whatever its case, and the MIME type is asked only when the name
// gives no kind. So "report.xls" has none by itself, but becomes "xlsx" with
// application/vnd.ms-excel. The last row stays without a kind even with its MIME type, which is
// why the picker leaves a pptx out.
TEST(DocumentPicker, KindFromTheExtensionThenTheMimeType)
{
    struct Case
    {
        QString name;
        std::optional<QString> mime;
        std::optional<QString> kind;
    };
    const Case cases[] = {
        { "notes.TXT", std::nullopt, "markdown" },
        { "Budget.XLSX", std::nullopt, "xlsx" },
        { "report.xls", std::nullopt, std::nullopt },
        { "report.xls", "application/vnd.ms-excel", "xlsx" },
        { "data", "text/csv", "csv" },
        { "md", std::nullopt, "markdown" }, // no dot: the whole name
        { "deck.pptx", "application/vnd.openxmlformats-officedocument.presentationml.presentation", std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(documentKindOf(c.name, c.mime), c.kind) << c.name.toStdString();
}

// A test calls serve() before open(), because opening the sheet starts the load and the route must
// already stand. What the sheet hands over collects in picked.
class DocumentPickerTest : public ChatTest
{
protected:
    // The same items answer whatever page or format is asked for, so narrowing seen in a test
    // comes from the picker. The lambda copies the array, because the route outlives the call.
    void serve(const QJsonArray &documents)
    {
        service->route(fake::Host::Api, "GET", "/documents/available", [documents](const fake::Request &) {
            return fake::Response::json(
                QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", documents } } } });
        });
    }
    // There is no MIME type here, so the kind rests on the file name alone. The url ends in the
    // id, which lets a test tell whose download address reached the pick.
    static QJsonObject doc(const QString &id, const QString &name, const QString &summary = {})
    {
        return { { "id", id }, { "fileName", name }, { "summary", summary }, { "url", "https://files.test/" + id },
            { "createdAt", "2026-12-01T10:00:00Z" } };
    }
    // The sheet's callback writes to this fixture, so the sheet must not outlive it. A load that
    // does not finish is recorded with EXPECT, since ASSERT cannot return from a function with a
    // result.
    std::unique_ptr<DocumentPickerSheet> open()
    {
        auto sheet = std::make_unique<DocumentPickerSheet>(
            [this](const BoundArtifact &artifact) { picked.append(artifact); }, library);
        EXPECT_TRUE(waitUntil([&] { return sheet->view() != DocumentPickerSheet::View::Loading; }));
        return sheet;
    }
    QList<BoundArtifact> picked;
    const DocumentPickerSheet::Loader library = [] { return fetchLibraryDocuments(&DioClient::instance()); };
};

TEST_F(DocumentPickerTest, SearchAndChipsNarrowTheListOfSupportedDocuments)
{
    serve({ doc("1", "q3-plan.md"), doc("2", "budget.xlsx", "Numbers for Q3"), doc("3", "people.csv"),
        doc("4", "deck.pptx") });
    auto sheet = open();
    const QList<fake::Request> requests = service->requests(fake::Host::Api, "/documents/available");
    // Stops here on any other count, because the next checks index the first request.
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query.queryItemValue("page"), "1");
    EXPECT_EQ(requests[0].query.queryItemValue("limit"), "100");
    // Fully decoded, so the comma compares equal whether it was sent raw or as %2C.
    EXPECT_EQ(requests[0].query.queryItemValue("formats", QUrl::FullyDecoded), "documents,data");
    EXPECT_EQ(sheet->visibleCount(), 3) << "the deck is never listed";

    // The search is trimmed and ignores case, and it reads the summary too: "q3-plan.md" matches
    // by name and "budget.xlsx" by "Numbers for Q3", which makes two.
    sheet->search()->setText(" Q3 ");
    EXPECT_EQ(sheet->visibleCount(), 2);
    // Blanks alone trim to no search, so all three supported documents are back.
    sheet->search()->setText("   ");
    EXPECT_EQ(sheet->visibleCount(), 3);
    sheet->search()->clear();
    // Chips add up: csv alone would leave one row and xlsx another, and both together show two. If
    // a document had to match both, the list would be empty. Toggling them off again lifts the
    // filter.
    sheet->toggleKind("csv");
    sheet->toggleKind("xlsx");
    EXPECT_EQ(sheet->visibleCount(), 2);
    sheet->toggleKind("csv");
    sheet->toggleKind("xlsx");
    EXPECT_EQ(sheet->visibleCount(), 3);

    // Rows count from zero among the listed documents, so row 1 is "budget.xlsx". The repeated
    // pick, as from a double click, must not hand the document over twice.
    sheet->pickRow(1);
    sheet->pickRow(1);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].artifactId, "2");
    EXPECT_EQ(picked[0].kind, "xlsx");
    EXPECT_EQ(picked[0].role, BoundArtifactRole::referenced);
    EXPECT_EQ(picked[0].downloadUrl, "https://files.test/2");
}

TEST_F(DocumentPickerTest, AFailedLoadIsNotAnEmptyLibrary)
{
    serve({});
    auto sheet = open();
    EXPECT_EQ(sheet->view(), DocumentPickerSheet::View::Empty);
    EXPECT_EQ(sheet->stateText(), "No supported documents in your library yet.");
    // Two spaces filter nothing out, yet the message changes: it depends on there being text in
    // the search field, not on the trimmed search.
    sheet->search()->setText("  ");
    EXPECT_EQ(sheet->stateText(), "No matches.");

    // The reply is a function, so a response is built per request. An empty fault leaves the
    // connection alone.
    struct Case
    {
        const char *what;
        std::function<fake::Response()> reply;
        std::optional<fake::Fault> fault;
        DocumentPickerSheet::View view;
    };
    const Case cases[] = {
        { "an error status", [] { return fake::Response::empty(503); }, {}, DocumentPickerSheet::View::Error },
        { "no connection", [] { return fake::Response::empty(200); },
            fake::Fault { .dropConnection = true, .times = -1 }, DocumentPickerSheet::View::Error },
        { "an item that cannot be read",
            [] {
                // Unlike what doc() builds, this item has no url and no creation time. One
                // unreadable item fails the whole load instead of being skipped.
                const QJsonArray items { QJsonObject { { "id", "1" }, { "fileName", "notes.md" } } };
                return fake::Response::json(
                    QJsonObject { { "status", "success" }, { "data", QJsonObject { { "items", items } } } });
            },
            {}, DocumentPickerSheet::View::Error },
        { "a reply that is not a success",
            [] {
                // The transport succeeded and there are no items, so this case ends in the empty
                // view, not the error one.
                return fake::Response::json(QJsonObject { { "status", "error" }, { "data", QJsonObject {} } });
            },
            {}, DocumentPickerSheet::View::Empty },
    };
    for (const Case &c : cases) {
        // The route from serve() or from the previous case has to go before this case registers
        // its own for the same path.
        service->clearRoutes();
        service->route(
            fake::Host::Api, "GET", "/documents/available", [c](const fake::Request &) { return c.reply(); });
        if (c.fault)
            service->fault(fake::Host::Api, "GET", "/documents/available", *c.fault);
        // A new sheet for each case, as the load belongs to opening one.
        auto loaded = open();
        EXPECT_EQ(loaded->view(), c.view) << c.what;
        if (c.view == DocumentPickerSheet::View::Error)
            EXPECT_EQ(loaded->stateText(), "Could not load documents.") << c.what;
    }
}

TEST_F(DocumentPickerTest, TheStandInLibraryPagesByFormat)
{
    fake::installDocumentLibraryRoutes(*service);
    PaginationParams page;
    page.limit = 2;
    DocumentService documents(DioClient::instance());
    auto firstTask = documents.getAvailableDocuments({ "documents", "data" }, page);
    const QList<Document> first = await(std::move(firstTask));
    // With two to a page, page 3 starts after (3 - 1) * 2 = 4 items, which leaves the fifth alone.
    page.page = 3;
    auto lastTask = documents.getAvailableDocuments({ "documents", "data" }, page);
    const QList<Document> last = await(std::move(lastTask));
    ASSERT_EQ(first.size(), 2);
    ASSERT_EQ(last.size(), 1) << "five documents and tables, two to a page";
    EXPECT_EQ(first[0].fileName, "q3-plan.md");
    EXPECT_EQ(first[0].formattedCreatedAt(), "3h ago");
    // The service does return the pptx; leaving out unsupported kinds happens later, on the
    // picker's side.
    EXPECT_EQ(last[0].fileName, "pitch.pptx");
    auto imagesTask = documents.getAvailableDocuments({ "images" });
    const QList<Document> images = await(std::move(imagesTask));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images[0].mimeType, "image/jpeg");
}

TEST_F(DocumentPickerTest, ClosingPicksNothingAndAPickClosesBeforeHandingOver)
{
    serve({ doc("1", "notes.md") });
    QWidget window;
    window.resize(1000, 800);
    window.show();
    ModalHost::instance().setWindow(&window);
    bool closedWhenPicked = false;
    auto shown = DocumentPickerSheet::show(
        &window,
        [&](const BoundArtifact &) {
            // Looked up inside the callback, because only there can the order be seen: the modal
            // must already be gone when the document arrives.
            closedWhenPicked = ModalHost::instance().openModals().isEmpty();
            picked.append(BoundArtifact {});
        },
        library);
    ASSERT_NE(ModalHost::instance().topModal(), nullptr);
    // findChild searches below the panel but not the panel itself, so the cast that follows covers
    // the case where the sheet is the panel.
    auto *sheet = ModalHost::instance().topModal()->panel()->findChild<DocumentPickerSheet *>();
    if (!sheet)
        sheet = qobject_cast<DocumentPickerSheet *>(ModalHost::instance().topModal()->panel());
    ASSERT_NE(sheet, nullptr);
    // A row can be picked only once the list has loaded.
    ASSERT_TRUE(waitUntil([&] { return sheet->view() == DocumentPickerSheet::View::List; }));
    sheet->pickRow(0);
    await(std::move(shown));
    EXPECT_EQ(picked.size(), 1);
    EXPECT_TRUE(closedWhenPicked);

    auto closed = DocumentPickerSheet::show(
        &window, [&](const BoundArtifact &) { picked.append(BoundArtifact {}); }, library);
    // Closing must still finish the task, or the await below would not return. The count stays at
    // one, from the first sheet.
    ModalHost::instance().topModal()->requestClose();
    await(std::move(closed));
    EXPECT_EQ(picked.size(), 1);
}

namespace {
// A loader that gives an empty list without asking the service.
QCoro::Task<QList<Document>> noDocuments()
{
    co_return QList<Document> {};
}
} // namespace

TEST_F(DocumentPickerTest, WithNoWindowToOpenInTheSheetIsFreedOnceAndNothingIsPicked)
{
    // The modal host is shared by the whole process, so its window is put back afterwards for
    // whatever runs next.
    QWidget *registered = ModalHost::instance().window();
    ModalHost::instance().setWindow(nullptr);
    // Both the parent and the host's window are null, so there is nowhere to open. The task must
    // still complete.
    await(DocumentPickerSheet::show(
        nullptr, [&](const BoundArtifact &) { picked.append(BoundArtifact {}); }, noDocuments));
    ModalHost::instance().setWindow(registered);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_TRUE(ModalHost::instance().openModals().isEmpty());
}
