// The library picker over the stand-in service: which documents it offers,
// how search and chips narrow them, and that a failed load reads as a
// failure, not as an empty library.
#include "chat/chat_fixture.h"
#include "theme/ui/modal_host.h"
#include "widgets/composer/document_picker_sheet.h"

#include <QLineEdit>
#include <QPushButton>

using namespace testsupport;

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

class DocumentPickerTest : public ChatTest
{
protected:
    void serve(const QJsonArray &documents)
    {
        service->route(fake::Host::Api, "GET", "/documents/available", [documents](const fake::Request &) {
            return fake::Response::json(QJsonObject { { "status", "success" }, { "data", documents } });
        });
    }
    static QJsonObject doc(const QString &id, const QString &name, const QString &summary = {})
    {
        return { { "id", id }, { "fileName", name }, { "summary", summary }, { "url", "https://files.test/" + id },
            { "createdAt", "2026-12-01T10:00:00Z" } };
    }
    std::unique_ptr<DocumentPickerSheet> open()
    {
        auto sheet = std::make_unique<DocumentPickerSheet>(
            [this](const BoundArtifact &artifact) { picked.append(artifact); }, fetchLibraryDocuments);
        EXPECT_TRUE(waitUntil([&] { return sheet->view() != DocumentPickerSheet::View::Loading; }));
        return sheet;
    }
    QList<BoundArtifact> picked;
};

TEST_F(DocumentPickerTest, SearchAndChipsNarrowTheListOfSupportedDocuments)
{
    serve({ doc("1", "q3-plan.md"), doc("2", "budget.xlsx", "Numbers for Q3"), doc("3", "people.csv"),
        doc("4", "deck.pptx") });
    auto sheet = open();
    const QList<fake::Request> requests = service->requests(fake::Host::Api, "/documents/available");
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].query.queryItemValue("page"), "1");
    EXPECT_EQ(requests[0].query.queryItemValue("limit"), "100");
    EXPECT_EQ(requests[0].query.queryItemValue("formats", QUrl::FullyDecoded), "documents,data");
    EXPECT_EQ(sheet->visibleCount(), 3) << "the deck is never listed";

    sheet->search()->setText(" Q3 ");
    EXPECT_EQ(sheet->visibleCount(), 2);
    sheet->search()->setText("   ");
    EXPECT_EQ(sheet->visibleCount(), 3);
    sheet->search()->clear();
    sheet->toggleKind("csv");
    sheet->toggleKind("xlsx");
    EXPECT_EQ(sheet->visibleCount(), 2);
    sheet->toggleKind("csv");
    sheet->toggleKind("xlsx");
    EXPECT_EQ(sheet->visibleCount(), 3);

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
    sheet->search()->setText("  ");
    EXPECT_EQ(sheet->stateText(), "No matches.");

    service->route(fake::Host::Api, "GET", "/documents/available",
        [](const fake::Request &) { return fake::Response::empty(503); });
    auto failed = open();
    EXPECT_EQ(failed->view(), DocumentPickerSheet::View::Error);
    EXPECT_EQ(failed->stateText(), "Could not load documents.");
}

TEST_F(DocumentPickerTest, ClosingPicksNothingAndAPickClosesBeforeHandingOver)
{
    serve({ doc("1", "notes.md") });
    QWidget window;
    window.resize(1000, 800);
    window.show();
    ModalHost::instance().setWindow(&window);
    bool closedWhenPicked = false;
    auto shown = DocumentPickerSheet::show(&window, [&](const BoundArtifact &) {
        closedWhenPicked = ModalHost::instance().openModals().isEmpty();
        picked.append(BoundArtifact {});
    });
    ASSERT_NE(ModalHost::instance().topModal(), nullptr);
    auto *sheet = ModalHost::instance().topModal()->panel()->findChild<DocumentPickerSheet *>();
    if (!sheet)
        sheet = qobject_cast<DocumentPickerSheet *>(ModalHost::instance().topModal()->panel());
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return sheet->view() == DocumentPickerSheet::View::List; }));
    sheet->pickRow(0);
    await(std::move(shown));
    EXPECT_EQ(picked.size(), 1);
    EXPECT_TRUE(closedWhenPicked);

    auto closed = DocumentPickerSheet::show(&window, [&](const BoundArtifact &) { picked.append(BoundArtifact {}); });
    ModalHost::instance().topModal()->requestClose();
    await(std::move(closed));
    EXPECT_EQ(picked.size(), 1);
    ModalHost::instance().resetForTesting();
}
