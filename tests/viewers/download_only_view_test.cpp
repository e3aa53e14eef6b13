/*
 * Exercises the card that offers a document for download when there is no preview, with a fake
 * storage host behind it. A test sets the reply for /files/:name, places a card, calls download()
 * and waits for downloadFinished, then checks the toasts and the download folder. The signal spy
 * is made before download(), so that the signal cannot be missed.
 */
#include "services/http/dio_client.h"
#include "signal_wait.h"
#include "theme/ui/button.h"
#include "viewer_fixture.h"
#include "widgets/artifact_panel/viewers/download_only_view.h"

#include <QFile>
#include <QSignalSpy>

TEST_F(ViewerTest, DownloadOnlyCardSavesUnderACleanNameBesideAnExistingFile)
{
    service->route(fake::Host::Sm, "GET", "/files/:name",
        [](const fake::Request &) { return fake::Response::text("PK-deck", 200, "application/octet-stream"); });
    ASSERT_TRUE(QDir().mkpath(downloads()));
    // This is the name the title turns into: the slash and the colon of "Plan/Q3:final" become
    // underscores and .pptx is added. The card therefore meets a file already there and has to
    // pick another name.
    QFile existing(QDir(downloads()).filePath("Plan_Q3_final.pptx"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("older");
    existing.close();

    auto *card = place(
        DownloadOnlyArtifactView::pptx(DioClient::instance(), storageUrl("/files/deck"), "Plan/Q3:final", nullptr));
    EXPECT_EQ(card->titleText(), "Plan/Q3:final");
    EXPECT_EQ(card->messageText(), "Ready to download. Presentations open in PowerPoint or Keynote.");
    QSignalSpy finished(card, &DownloadOnlyArtifactView::downloadFinished);
    card->download();
    EXPECT_TRUE(card->isSaving());
    EXPECT_EQ(card->downloadButton()->text(), "Saving");
    // A second call while the first is still saving must do nothing; the request count of 1 below
    // checks it.
    card->download();
    ASSERT_TRUE(testsupport::nextSignal(finished));
    EXPECT_EQ(service->count(fake::Host::Sm, "/files/deck"), 1);
    EXPECT_FALSE(service->requests(fake::Host::Sm, "/files/deck").first().hasHeader("authorization"));

    // The signal's first argument is the path written, which is how the test learns the name
    // chosen.
    const QString written = finished.first().first().toString();
    EXPECT_NE(QFileInfo(written).fileName(), "Plan_Q3_final.pptx");
    EXPECT_TRUE(QFileInfo(written).fileName().startsWith("Plan_Q3_final"));
    QFile saved(written);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), "PK-deck");
    // The older file is read again to show that it was not overwritten.
    QFile kept(existing.fileName());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "older");
    EXPECT_FALSE(card->isSaving());
    EXPECT_EQ(card->downloadButton()->text(), "Download");
    ASSERT_EQ(toasts().size(), 1);
    EXPECT_TRUE(toasts().first().startsWith("Saved | "));
}

TEST_F(ViewerTest, DownloadOnlyCardTellsAnExpiredLinkFromOtherFailures)
{
    struct Case
    {
        int status;
        const char *title;
    };
    // 401, 403 and 410 count as an expired link and other errors as a plain failure. Only the
    // title differs; the advice after it is the same.
    const Case cases[] = {
        { 410, "This link has expired" },
        { 403, "This link has expired" },
        { 401, "This link has expired" },
        { 404, "Couldn't download the file" },
        { 500, "Couldn't download the file" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.status);
        // The check below expects exactly one toast, so those of the previous case have to go
        // first.
        dropToasts();
        // The status is copied into the handler, which runs later, when the request arrives.
        service->route(fake::Host::Sm, "GET", "/files/:name",
            [status = c.status](const fake::Request &) { return fake::Response::text("no", status); });
        auto *card = place(
            DownloadOnlyArtifactView::docx(DioClient::instance(), storageUrl("/files/brief"), "Brief", nullptr));
        QSignalSpy finished(card, &DownloadOnlyArtifactView::downloadFinished);
        card->download();
        ASSERT_TRUE(testsupport::nextSignal(finished));
        EXPECT_EQ(toasts(), QStringList { QString(c.title) + " | Ask for the document again in chat." });
        EXPECT_FALSE(card->isSaving());
        EXPECT_TRUE(downloaded().isEmpty());
        delete card;
    }
}

TEST_F(ViewerTest, DownloadOnlyCardRemovedMidFetchShowsNothing)
{
    // The delay gives the test time to delete the card while its request is still open.
    service->route(fake::Host::Sm, "GET", "/files/:name", [](const fake::Request &) {
        fake::Response response = fake::Response::text("late", 200);
        response.delayMs = 300;
        return response;
    });
    auto *card
        = place(DownloadOnlyArtifactView::docx(DioClient::instance(), storageUrl("/files/slow"), "Slow", nullptr));
    card->download();
    delete card;
    // Without this wait the test could pass merely because the first reply had not been sent yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->repliesSent(fake::Host::Sm, "/files/slow") == 1; }));
    // A second card's whole download comes after the first reply arrived.
    auto *later
        = place(DownloadOnlyArtifactView::docx(DioClient::instance(), storageUrl("/files/later"), "Later", nullptr));
    QSignalSpy finished(later, &DownloadOnlyArtifactView::downloadFinished);
    later->download();
    ASSERT_TRUE(testsupport::nextSignal(finished));
    // One file and one toast, both the second card's: the deleted card neither saved nor reported
    // anything.
    EXPECT_EQ(downloaded(), QStringList { "Later.docx" });
    EXPECT_EQ(toasts().size(), 1);
}
