/*
 * Checks the documents page at two levels: its static filter, format and label functions on
 * hand-built records, and a live page widget talking to a fake service. The widget tests share a
 * fixture that installs the service's routes, opens a page and waits for its first load. They then
 * steer the page through its setters, a button or a mouse click, and read back the shown
 * documents, the frame's keys and the requests the service recorded. Loading is asynchronous, so a
 * signal spy has to exist before the event loop runs again, or the signal it waits for could pass
 * unseen.
 */
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "page_context_support.h"
#include "pages/documents/documents_page.h"
#include "recording_ui_seams.h"
#include "routes/document_io_routes.h"
#include "routes/document_library_routes.h"
#include "routes/entity_routes.h"
#include "services/auth/auth_service.h"
#include "services/documents/csv_buffer.h"
#include "services/documents/markdown_buffer.h"
#include "services/storage/preference_store.h"
#include "signal_wait.h"
#include "state/entity_refresh_bus.h"
#include "theme/responsive_utils.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/skeletons.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <cmath>
#include <gtest/gtest.h>

namespace {

// A fixed UTC instant, handed to the filter as its present time, so that the recency cases don't
// depend on the machine's clock.
const QDateTime kNow = QDateTime::fromString(QStringLiteral("2026-06-10T12:00:00Z"), Qt::ISODate);

// The id repeats the name, so records with different names also have different ids; a test that
// needs a real service id overwrites it. The age counts back from kNow, and its default of one
// minute makes a document recent.
Document doc(const QString &name, DocumentStatus status = DocumentStatus::ready, qint64 secondsOld = 60)
{
    Document d;
    d.id = name;
    d.fileName = name;
    d.status = status;
    d.createdAt = kNow.addSecs(-secondsOld);
    return d;
}

// Keeps the order of the input. List equality is order-sensitive, so comparing the result also
// checks that filtering doesn't reorder documents.
QStringList names(const QList<Document> &documents)
{
    QStringList out;
    for (const Document &d : documents)
        out.append(d.fileName);
    return out;
}

// Each record carries its searchable text in a different field, so a hit shows which field was
// searched. The two old records sit one second apart around the seven-day limit: 7 * 86400 =
// 604800 seconds.
TEST(DocumentsFilterTest, SearchStatusAndRecentNarrowTheList)
{
    Document described = doc("Plan.md");
    described.description = QStringLiteral("The Party manifesto");
    Document tagged = doc("b.csv", DocumentStatus::processing);
    tagged.tags = { QStringLiteral("Finance") };
    Document spaced = doc("two words.txt", DocumentStatus::failed);
    Document old = doc("old.md", DocumentStatus::ready, 604800);
    Document summarised = doc("c.pdf", DocumentStatus::ready, 604799);
    summarised.summary = QStringLiteral("quarterly P&L");
    const QList<Document> all { described, tagged, spaced, old, summarised };

    struct Case
    {
        const char *name;
        DocumentsFilter filter;
        QStringList shown;
    };
    // A filter is written as recent only, search text, status. In the last case "a" is found in
    // "Plan.md" and in the summary "quarterly P&L" of c.pdf; b.csv also has one in its tag
    // "Finance" but is still processing, and old.md is ready but has none. The two-space query
    // finds nothing because no text holds two spaces in a row.
    const Case cases[] = {
        { "nothing set", {}, { "Plan.md", "b.csv", "two words.txt", "old.md", "c.pdf" } },
        { "query in the description, any case", { false, "party", std::nullopt }, { "Plan.md" } },
        { "query in a tag", { false, "finance", std::nullopt }, { "b.csv" } },
        { "query in the summary", { false, "p&l", std::nullopt }, { "c.pdf" } },
        { "spaces are not trimmed", { false, "  ", std::nullopt }, {} },
        { "a space matches only texts with one", { false, " ", std::nullopt },
            { "Plan.md", "two words.txt", "c.pdf" } },
        { "status", { false, "", DocumentStatus::failed }, { "two words.txt" } },
        { "seven days exactly is not recent", { true, "", std::nullopt },
            { "Plan.md", "b.csv", "two words.txt", "c.pdf" } },
        { "query and status together", { false, "a", DocumentStatus::ready }, { "Plan.md", "c.pdf" } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(names(DocumentsPage::applyFilters(all, c.filter, kNow)), c.shown) << c.name;
}

TEST(DocumentsFilterTest, PanelFormatByNameThenMimeType)
{
    struct Case
    {
        const char *fileName;
        const char *mime;
        std::optional<DocumentFormat> format;
    };
    // The first row shows the file name deciding although the MIME type is generic. The "blob"
    // rows have no telling extension, so the MIME type decides, whatever its letter case; with no
    // match there either, the result is empty and not a default format.
    const Case cases[] = {
        { "notes.md", "application/octet-stream", DocumentFormat::Markdown },
        { "blob.bin", "text/plain", DocumentFormat::Markdown },
        { "blob.bin", "Application/CSV", DocumentFormat::Csv },
        { "blob.bin", "application/vnd.ms-excel", DocumentFormat::Xlsx },
        { "blob.bin", "application/zip", std::nullopt },
        { "blob", "", std::nullopt },
    };
    for (const Case &c : cases) {
        Document d = doc(c.fileName);
        d.mimeType = QString::fromLatin1(c.mime);
        EXPECT_EQ(DocumentsPage::formatFor(d), c.format) << c.fileName << " " << c.mime;
    }
}

// No choice gives the "All" wording, a single format gives its own label, and from two on the
// button shows a count. The format keys are not the labels: "documents" reads as "PDF".
TEST(DocumentsFilterTest, ButtonLabels)
{
    EXPECT_EQ(DocumentsPage::formatButtonLabel({}), "All formats");
    EXPECT_EQ(DocumentsPage::formatButtonLabel({ "documents" }), "PDF");
    EXPECT_EQ(DocumentsPage::formatButtonLabel({ "data", "images" }), "2 formats");
    EXPECT_EQ(DocumentsPage::statusButtonLabel(std::nullopt), "All statuses");
    EXPECT_EQ(DocumentsPage::statusButtonLabel(DocumentStatus::queued), "Queued");
}

class DocumentsPageTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // Later routes win: the library's "/documents/available" over the
        // record's "/documents/:id".
        fake::installEntityRoutes(*service);
        fake::installDocumentLibraryRoutes(*service);
    }
    // Returns a page whose first load has ended, whether it succeeded or failed, since loaded is
    // emitted in both cases. The checks are EXPECT because the fatal ASSERT macros can't be used
    // in a function that returns a value.
    std::unique_ptr<DocumentsPage> openPage()
    {
        auto page = std::make_unique<DocumentsPage>(context);
        page->resize(1000, 700);
        page->show();
        QSignalSpy loaded(page.get(), &DocumentsPage::loaded);
        EXPECT_TRUE(page->isLoading());
        EXPECT_TRUE(testsupport::nextSignal(loaded));
        return page;
    }
    // Queries of the list requests alone, in the order the service recorded them, so last() is the
    // newest load and the size tells how many loads there were.
    QList<QUrlQuery> listQueries() const
    {
        QList<QUrlQuery> out;
        for (const fake::Request &r : service->requests(fake::Host::Api, QStringLiteral("/documents/available")))
            out.append(r.query);
        return out;
    }

    // Handed to each page the tests build. The pages are locals of the test bodies, so they are
    // gone before this member is destroyed.
    PageContext context = testPageContext();
};

TEST_F(DocumentsPageTest, ListsTheFirstPageAndSendsTheFormatsInTheOrderPicked)
{
    auto page = openPage();
    EXPECT_FALSE(page->isLoading());
    EXPECT_TRUE(names(page->shownDocuments()).contains("volunteers.csv"));
    ASSERT_EQ(listQueries().size(), 1);
    EXPECT_EQ(listQueries().at(0).queryItemValue("page"), "1");
    EXPECT_EQ(listQueries().at(0).queryItemValue("limit"), "20");
    EXPECT_FALSE(listQueries().at(0).hasQueryItem("formats"));

    // Each toggle starts a new request, so the test waits for its answer before the next toggle;
    // otherwise the last recorded query might not yet be the one under test.
    QSignalSpy loaded(page.get(), &DocumentsPage::loaded);
    page->toggleFormat("data");
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    page->toggleFormat("images");
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    // Fully decoded, so the comparison holds even if the comma between the formats travels
    // percent-encoded.
    EXPECT_EQ(listQueries().last().queryItemValue("formats", QUrl::FullyDecoded), "data,images");
    EXPECT_EQ(DocumentsPage::formatButtonLabel(page->formatFilter()), "2 formats");
    for (const Document &d : page->shownDocuments())
        EXPECT_NE(d.fileName, "q3-plan.md");

    // With the last format switched off the parameter is left out altogether, not sent empty.
    page->toggleFormat("data");
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    page->toggleFormat("images");
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    EXPECT_FALSE(listQueries().last().hasQueryItem("formats"));
}

TEST_F(DocumentsPageTest, EmptyStatesTellSearchFromAnEmptyLibrary)
{
    auto page = openPage();
    // The status filter works on the documents already loaded, which is why the result is read
    // with no wait. A status without matches keeps the wording of an empty library; search text
    // switches it to the "found" wording. The status is cleared first so that the second pair of
    // texts comes from the search alone.
    page->setStatusFilter(DocumentStatus::failed);
    EXPECT_TRUE(page->shownDocuments().isEmpty());
    EXPECT_EQ(page->emptyTitle(), "No documents yet");
    EXPECT_EQ(page->emptyMessage(), "Upload documents to get started");
    page->setStatusFilter(std::nullopt);
    page->setSearchText("nothing matches this");
    EXPECT_EQ(page->emptyTitle(), "No documents found");
    EXPECT_EQ(page->emptyMessage(), "Try adjusting your search terms or filters");
}

// Builds the page by hand, because openPage() returns only after the load, when the skeleton has
// already given way. A case without a status gets the normal answer, just late.
TEST_F(DocumentsPageTest, SkeletonWhileLoadingThenTheListOrTheEmptyState)
{
    const struct
    {
        const char *name;
        std::optional<int> status;
        const char *shown; // the first key the frame shows after the answer
    } cases[] = {
        { "a library", std::nullopt, "row:" },
        { "a failed load", 500, "state:error" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Slow enough to see the skeleton before the answer.
        service->fault(
            fake::Host::Api, "GET", QStringLiteral("/documents/available"), fake::Fault { c.status, {}, 300 });
        auto page = std::make_unique<DocumentsPage>(context);
        page->resize(1000, 700);
        page->show();
        QSignalSpy loaded(page.get(), &DocumentsPage::loaded);
        ASSERT_TRUE(page->isLoading());
        // Lets pending show and layout events run, so that the bars have real geometry, while the
        // delayed answer is still outstanding.
        QCoreApplication::processEvents();
        QWidget *skeleton = page->findChild<QWidget *>(QStringLiteral("pageFrameSkeleton"));
        ASSERT_TRUE(skeleton);
        const QList<DocumentCardSkeleton *> cards = skeleton->findChildren<DocumentCardSkeleton *>();
        ASSERT_EQ(cards.size(), 6);
        // Title and first text bar take the card's width; the second text
        // bar 70 % of the window's, never more than the card's.
        SkeletonColumn *bars = cards.first()->column();
        // Bar 0 is the title and bar 2 the second text bar. With a media width of 1000, for
        // example, bar 2 would be 700 in a card of 4000 but 300 in a card of 300, as the card's
        // width caps it.
        const qreal media = ResponsiveUtils::mediaWidth(bars);
        ASSERT_GT(media, 0);
        EXPECT_EQ(bars->barWidth(2, 4000), int(std::round(media * 0.7)));
        EXPECT_EQ(bars->barWidth(2, 300), 300);
        EXPECT_EQ(bars->barWidth(0, 500), 500);
        EXPECT_LT(cards.first()->chipBar()->geometry().center().x(), cards.first()->dateBar()->geometry().center().x());
        ASSERT_TRUE(testsupport::nextSignal(loaded));
        EXPECT_FALSE(page->isLoading());
        ASSERT_FALSE(page->frame()->shownKeys().isEmpty());
        EXPECT_TRUE(page->frame()->shownKeys().first().startsWith(QLatin1String(c.shown)));
    }
}

TEST_F(DocumentsPageTest, TheIntroductionSaysWhatThePageHolds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The preference store is one instance for the whole process, so it is pointed at a temporary
    // file before a page opens; the dismissal below then stays out of other preferences.
    PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    auto page = openPage();
    PageIntroCard *intro = page->introCard();
    ASSERT_TRUE(intro);
    // The kit sets the title in capitals.
    EXPECT_EQ(intro->titleLabel()->text(), "DOCUMENTS");
    EXPECT_EQ(intro->eyebrowLabel()->text(), "What are your");
    EXPECT_TRUE(intro->exampleLabel()->text().contains(
        "the party manifesto draft, last quarter's P&L spreadsheet, the candidate's CV."));
    // Closed for good: the next visit shows no introduction.
    intro->dismiss();
    auto again = openPage();
    ASSERT_TRUE(again->introCard());
    EXPECT_TRUE(again->introCard()->isDismissed());
    // Both pages are destroyed before the store changes files, and the store then leaves the file
    // that records the dismissal.
    again.reset();
    page.reset();
    PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
}

// A failed load is the failure with Retry, never an empty library; Retry
// loads the library.
TEST_F(DocumentsPageTest, AFailedLoadShowsTheFailureWithRetryNotAnEmptyLibrary)
{
    // The fault must be used up by the first load, since the retry below expects the real list
    // from the same route.
    service->fault(
        fake::Host::Api, "GET", QStringLiteral("/documents/available"), fake::Fault { 500, {}, 0, false, 1 });
    auto page = openPage();
    EXPECT_TRUE(page->shownDocuments().isEmpty());
    EXPECT_EQ(page->frame()->shownKeys(), QStringList { "state:error" });
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("pageFrameEmpty")));
    auto *error = page->findChild<FriendlyErrorView *>();
    ASSERT_TRUE(error);
    QSignalSpy loaded(page.get(), &DocumentsPage::loaded);
    error->button()->press();
    ASSERT_TRUE(testsupport::nextSignal(loaded));
    EXPECT_TRUE(names(page->shownDocuments()).contains("volunteers.csv"));
}

// The outcomes exclude each other: the document opens in the panel, the panel shows an error, or a
// notice appears and the panel stays untouched. An empty panelError means that no error may be
// set.
TEST_F(DocumentsPageTest, OpeningADocument)
{
    struct Case
    {
        const char *name;
        QString id;
        QString fileName;
        std::optional<QString> panelError;
        bool opened;
        bool toast;
    };
    const Case cases[] = {
        { "a fresh record with a link opens as markdown", "demo-plan", "plan.md", std::nullopt, true, false },
        { "no fresh record: still processing", "doc-unknown", "plan.md",
            QString("This document is still processing. Try again in a moment."), false, false },
        { "a format the panel cannot show only toasts", "demo-plan", "archive.bin", std::nullopt, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Panel and notice sink are new for each case, so nothing carries over, and they are
        // declared before the page so that they outlive it.
        InstalledArtifactPanel panel;
        RecordingNoticeSink notices;
        auto page = std::make_unique<DocumentsPage>(context);
        Document d = doc(c.fileName);
        d.id = c.id;
        // Waits for the whole opening to finish, so the checks below see its final state and need
        // no polling.
        testsupport::await(page->openDocument(d));
        EXPECT_EQ(panel.error(), c.panelError);
        EXPECT_EQ(panel.openDocument().has_value(), c.opened);
        if (c.opened) {
            auto *markdown = panel.openDocument()->buffer<MarkdownBuffer>();
            ASSERT_NE(markdown, nullptr);
            // Compared with a filled optional: a buffer that leaves the question unanswered would
            // fail here just like one that says true.
            EXPECT_EQ(markdown->isManuscript(), std::optional<bool>(false));
            EXPECT_EQ(panel.openDocument()->backendArtifactId, c.id);
            // The record says nothing of saving: read-only.
            EXPECT_FALSE(panel.openDocument()->saveUrl.has_value());
        }
        EXPECT_EQ(notices.titles(), c.toast ? QStringList { "Document: " + c.fileName } : QStringList());
    }
}

TEST_F(DocumentsPageTest, AClickOnALibraryDocumentOpensWhatTheServiceHolds)
{
    // The library's own documents read again as records, each with a link
    // the service answers: a click on the card shows its rows.
    fake::installDocumentIoRoutes(*service);
    InstalledArtifactPanel panel;
    auto page = openPage();
    QWidget *card = nullptr;
    for (auto *label : page->findChildren<QLabel *>())
        if (label->text() == "volunteers.csv")
            card = label->parentWidget();
    ASSERT_TRUE(card);
    // Guards the step from label to parent: if the label were nested deeper, the click would land
    // on some inner widget instead of the card.
    ASSERT_EQ(card->objectName(), "documentCard");
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, card->height() / 2));
    // A click gives nothing to await, so the panel is polled. Stopping on an error as well ends
    // the wait early on failure, and the next check then reports the error's text.
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.openDocument().has_value() || panel.error().has_value(); }));
    EXPECT_EQ(panel.error(), std::nullopt);
    ASSERT_TRUE(panel.openDocument());
    auto *csv = panel.openDocument()->buffer<CsvBuffer>();
    ASSERT_NE(csv, nullptr);
    ASSERT_EQ(csv->rowCount(), 3);
    // The cell contains a comma, so this also shows that a quoted field stays one cell and isn't
    // split in two.
    EXPECT_EQ(csv->cell(2, 0), "Cruz, Dee");
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "doc-volunteers");
    // Opening reads the record afresh exactly once; the list request goes to another path and
    // isn't counted.
    EXPECT_EQ(service->count(fake::Host::Api, "/documents/doc-volunteers"), 1);
}

} // namespace
