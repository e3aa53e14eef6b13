/*
 * Drives the PDF view against a loopback service that answers with a chosen status and body, and
 * checks the state it reaches, the words it shows, how often it fetches and what a download leaves
 * on disk. The usual order is serve, then open, which puts the view in the fixture's window and
 * waits until it is no longer Loading, so the checks that follow see a settled view. Tests that
 * change the answer midway call serve again before the next request. Save dialog, toasts and
 * opened links are recorded by the fixture instead of reaching the desktop.
 */
#include "platform/ui/pdf_view_plugin.h"
#include "services/clipboard.h"
#include "services/http/dio_client.h"
#include "signal_wait.h"
#include "viewer_fixture.h"
#include "widgets/artifact_panel/viewers/pdf_artifact_view.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QSignalSpy>

namespace {

// A real PDF of the given number of pages, each with its number on it.
QByteArray pdfOf(int pages)
{
    QByteArray bytes;
    QBuffer device(&bytes);
    device.open(QIODevice::WriteOnly);
    QPdfWriter writer(&device);
    writer.setTitle(QStringLiteral("Quarterly plan"));
    QPainter painter(&writer);
    for (int page = 1; page <= pages; ++page) {
        // The writer starts with its first page in place, so three pages take two calls of
        // newPage.
        if (page > 1)
            writer.newPage();
        // Positions are in the writer's units, 1200 to the inch by default: 400 across is a third
        // of an inch.
        painter.drawText(QPointF(400, 800), QStringLiteral("Page %1 of the plan").arg(page));
    }
    // Ending the painter makes the writer finish the document, so it has to come before the bytes
    // are handed out.
    painter.end();
    return bytes;
}

// Keeps the last text copied, so a test can read it back without touching the desktop's clipboard.
class RecordingClipboard : public Clipboard
{
public:
    QString text;
    void setText(const QString &value) override { text = value; }
    QStringList filePaths() const override { return {}; }
    std::optional<QByteArray> imagePng() const override { return std::nullopt; }
};

class PdfViewTest : public ViewerTest
{
protected:
    void serve(int status, QByteArray body)
    {
        // The body is captured by value because the route answers long after this call has
        // returned.
        service->route(fake::Host::Sm, "GET", "/files/:name",
            [status, body](const fake::Request &) { return fake::Response::text(body, status, "application/pdf"); });
    }
    PdfArtifactView *open(PdfArtifactView::ViewFactory factory = {})
    {
        // The colon in the title matters to the download tests, which expect it as an underscore
        // in the saved name.
        auto *view = place(new PdfArtifactView(
            DioClient::instance(), storageUrl("/files/plan.pdf"), "Plan: Q3", nullptr, std::move(factory)));
        settled(view);
        return view;
    }
    void settled(PdfArtifactView *view)
    {
        // A timeout only marks the test as failed and lets it run on, so tests that go on to use
        // the pages assert the state first.
        EXPECT_TRUE(testsupport::waitUntil([view] { return view->state() != PdfArtifactView::State::Loading; }));
    }
};

} // namespace

TEST_F(PdfViewTest, ShowsTheFetchedPagesWithoutTheUsersToken)
{
    serve(200, pdfOf(3));
    PdfArtifactView *view = open();
    ASSERT_EQ(view->state(), PdfArtifactView::State::Shown);
    EXPECT_EQ(view->pageCount(), 3);
    EXPECT_TRUE(view->messageText().isEmpty());
    ASSERT_TRUE(view->pages());
    EXPECT_TRUE(view->pages()->isVisible());
    const QList<fake::Request> fetched = service->requests(fake::Host::Sm, "/files/plan.pdf");
    // Asserted, not just expected: first() below needs a list that isn't empty.
    ASSERT_EQ(fetched.size(), 1);
    EXPECT_FALSE(fetched.first().hasHeader("authorization"));
}

TEST_F(PdfViewTest, RefusedLinksExpireAndOtherFailuresOfferAnotherTry)
{
    struct Case
    {
        const char *name;
        int status;
        QByteArray body;
        PdfArtifactView::State state;
        // Decides both the message expected and whether there is a button to try again.
        bool retry;
    };
    // 401, 403 and 410 count as an expired link, where another try is not offered. The 404, the
    // 500 and a 200 whose bytes don't parse as a PDF all end as Failed, with the button.
    const Case cases[] = {
        { "gone", 410, "", PdfArtifactView::State::Expired, false },
        { "forbidden", 403, "", PdfArtifactView::State::Expired, false },
        { "unauthorised", 401, "", PdfArtifactView::State::Expired, false },
        { "not found", 404, "", PdfArtifactView::State::Failed, true },
        { "server error", 500, "", PdfArtifactView::State::Failed, true },
        { "corrupt file", 200, "%PDF-1.7\n garbage that is no document", PdfArtifactView::State::Failed, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        serve(c.status, c.body);
        PdfArtifactView *view = open();
        EXPECT_EQ(view->state(), c.state);
        EXPECT_EQ(view->messageText(),
            c.retry ? "Couldn't load this PDF. Ask for it again in chat."
                    : "This link has expired. Ask for the PDF again in chat.");
        EXPECT_EQ(view->retryButton() != nullptr, c.retry);
        EXPECT_EQ(view->pages(), nullptr);
        // The window's layout would otherwise keep the view and squeeze the next case's view in
        // beside it.
        delete view;
    }
}

// Fitting the page to the width makes its height depend on whether the
// scroll bar shows; near the size where one page just fills the view, a bar
// that came and went resized the view without end and no page was drawn.
TEST_F(PdfViewTest, PagesAreDrawnAtEverySizeAroundOnePageFillingTheView)
{
    QByteArray bytes;
    {
        QBuffer device(&bytes);
        device.open(QIODevice::WriteOnly);
        QPdfWriter writer(&device);
        QPainter painter(&writer);
        QFont heading(QStringLiteral("DejaVu Sans"));
        // Large type, so that the heading alone gives enough dark pixels for the count below.
        heading.setPointSize(40);
        painter.setFont(heading);
        painter.drawText(QPointF(600, 1800), QStringLiteral("Spring launch plan"));
    }
    serve(200, bytes);
    PdfArtifactView *view = open();
    ASSERT_EQ(view->state(), PdfArtifactView::State::Shown);
    QWidget *pages = view->pages();
    constexpr int width = 480;
    // The part of the view's height that isn't pages. Added to each window height below, it leaves
    // the pages about the height being tried.
    const int strip = view->height() - pages->height();
    // An A4 page fitted to the width is about 1.41 times as tall as it is wide.
    for (int height = int(width * 1.36); height <= int(width * 1.5); height += 3) {
        // Heights run from 652 to 718 in steps of 3, 23 sizes in all, on both sides of the 679 or
        // so at which one page just fills the view.
        window.resize(width, height + strip);
        // Grabs the pages anew at each poll, since drawing may finish some turns after the resize.
        // Only the top third of the left half is counted, where the heading lies, and more than
        // 200 dark pixels pass as drawn.
        const auto inked = [pages] {
            const QImage shot = pages->grab().toImage();
            int dark = 0;
            for (int y = 0; y < shot.height() / 3; ++y)
                for (int x = 0; x < shot.width() / 2; ++x)
                    dark += qGray(shot.pixel(x, y)) < 100;
            return dark > 200;
        };
        EXPECT_TRUE(testsupport::waitUntil(inked)) << "page not drawn at height " << height;
    }
}

TEST_F(PdfViewTest, TryAgainFetchesAnewAndShowsThePages)
{
    serve(404, "");
    PdfArtifactView *view = open();
    ASSERT_EQ(view->state(), PdfArtifactView::State::Failed);
    ASSERT_TRUE(view->retryButton());
    // Set before the press, so the second fetch is the one that gets the pages.
    serve(200, pdfOf(2));
    view->retryButton()->press();
    // The press itself must bring back Loading; otherwise settled would return at once on the old
    // Failed state.
    EXPECT_EQ(view->state(), PdfArtifactView::State::Loading);
    EXPECT_EQ(view->reloadCount(), 1);
    settled(view);
    EXPECT_EQ(view->state(), PdfArtifactView::State::Shown);
    EXPECT_EQ(view->pageCount(), 2);
    EXPECT_EQ(service->count(fake::Host::Sm, "/files/plan.pdf"), 2);
}

TEST_F(PdfViewTest, WithoutTheRendererItSaysSoAndStillDownloadsOnce)
{
    serve(200, pdfOf(1));
    // A factory that returns null is how the view learns that there is no renderer.
    PdfArtifactView *view = open([](QWidget *) { return std::unique_ptr<PdfDocumentView>(); });
    EXPECT_EQ(view->state(), PdfArtifactView::State::Unavailable);
    EXPECT_EQ(view->messageText(), "PDFs can't be shown here. Download it to open it on this computer.");
    QSignalSpy finished(view, &PdfArtifactView::downloadFinished);
    view->download();
    // The signal may already have come during download(), so the spy is looked at before waiting
    // for one.
    ASSERT_TRUE(!finished.isEmpty() || testsupport::nextSignal(finished));
    // The bytes fetched for the pages serve the download: one request.
    EXPECT_EQ(service->count(fake::Host::Sm, "/files/plan.pdf"), 1);
    EXPECT_EQ(downloaded(), QStringList { "Plan_ Q3.pdf" });
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().first().startsWith("PDF saved | "));
}

TEST_F(PdfViewTest, DownloadAfterAnExpiredLinkSaysSoAndFreesTheButton)
{
    serve(410, "");
    PdfArtifactView *view = open();
    QSignalSpy finished(view, &PdfArtifactView::downloadFinished);
    view->download();
    EXPECT_EQ(view->downloadButton()->label(), "Saving…");
    EXPECT_FALSE(view->downloadButton()->isEnabledAction());
    // A second call while the first is still saving must be ignored: one signal and one toast are
    // expected below.
    view->download();
    ASSERT_TRUE(testsupport::nextSignal(finished));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(toasts(), QStringList { "This link has expired | Ask for the PDF again in chat." });
    EXPECT_EQ(view->downloadButton()->label(), "Download");
    EXPECT_TRUE(view->downloadButton()->isEnabledAction());
}

TEST_F(PdfViewTest, ACancelledSaveWritesNothingAndFreesTheButton)
{
    serve(200, pdfOf(1));
    PdfArtifactView *view = open();
    saveDialog.cancels = true;
    QSignalSpy finished(view, &PdfArtifactView::downloadFinished);
    view->download();
    // Waits on isDownloading because a cancelled save sends no downloadFinished, as checked below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !view->isDownloading(); }));
    // One offer proves that the dialog was reached, so the empty folder is due to the cancel and
    // not to a failed fetch.
    EXPECT_EQ(saveDialog.offers.size(), 1);
    EXPECT_EQ(view->downloadButton()->label(), "Download");
    EXPECT_TRUE(view->downloadButton()->isEnabledAction());
    EXPECT_TRUE(finished.isEmpty());
    EXPECT_TRUE(downloaded().isEmpty());
    EXPECT_TRUE(toasts().isEmpty());

    // Asked again, it saves.
    saveDialog.cancels = false;
    view->download();
    ASSERT_TRUE(!finished.isEmpty() || testsupport::nextSignal(finished));
    EXPECT_EQ(downloaded(), QStringList { "Plan_ Q3.pdf" });
}

TEST_F(PdfViewTest, OpensOnlyWebLinksOutsideAndCopiesTheLink)
{
    serve(200, pdfOf(1));
    RecordingClipboard clipboard;
    Clipboard::install(&clipboard);
    struct Case
    {
        QString url;
        bool opened;
    };
    // Only the service's own address may reach the opener; local files, scripts, settings, mail
    // and plain text must not.
    const Case cases[] = {
        { storageUrl("/files/plan.pdf"), true },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
        { "ms-settings:privacy", false },
        { "mailto:someone@example.com", false },
        { "not a link at all", false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        // The opener belongs to the fixture and gathers links across cases, so it is emptied for
        // the count to be of this case alone.
        opener.opened.clear();
        // In the window, whose toast column tells the copy.
        std::unique_ptr<PdfArtifactView> view(place(new PdfArtifactView(DioClient::instance(), c.url, "Plan", nullptr,
            [](QWidget *) { return std::unique_ptr<PdfDocumentView>(); })));
        view->openExternal();
        EXPECT_EQ(opener.opened.size(), c.opened ? 1 : 0);
        view->copyLink();
        // Copying has no such limit: even text that is no link is copied unchanged.
        EXPECT_EQ(clipboard.text, c.url);
    }
    // Taken out before the local clipboard goes out of scope, as install was given only its
    // address.
    Clipboard::install(nullptr);
    EXPECT_TRUE(toasts().contains("Link copied | "));
}
