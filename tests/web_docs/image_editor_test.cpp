// The image editor page against the stand-in over loopback: the web view is
// a fake that plays the editor's side (load stops, posted messages, crashes)
// and records what the page evaluates; the requests and saves are real.
#include "fake_web_view.h"
#include "manual_kit_timers.h"
#include "pages/documents/image_editor_page.h"
#include "routes/brand_kit_routes.h"
#include "routes/image_editor_routes.h"
#include "services/documents/artifact.h"
#include "services/documents/artifact_io.h"
#include "services/documents/image_editor_support.h"
#include "services/documents/image_versions_io.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "support/installed_artifact_panel.h"
#include "support/recording_ui_seams.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "utils/kit_timer.h"
#include "viewers/viewer_fixture.h"
#include "widgets/web_docs/image_editor_requests.h"
#include "widgets/web_docs/image_library_picker.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMouseEvent>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Gives the tests real PNG bytes of a chosen size, in one colour. The fill matters because a new
// QImage holds uninitialised pixels, so without it two calls with the same size could give
// different bytes.
QByteArray pngOf(QSize size)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// ---- The routines the requests share ---------------------------------------

TEST(ImageEditorSupport, FormatsComeFromTheBytesBeforeTheNameAndType)
{
    // One input to the format check and the answer expected of it. An empty mime means that the
    // file came with no type; an empty format means that nothing could be recognised. The name is
    // only printed when a row fails.
    struct Case
    {
        const char *name;
        QByteArray bytes;
        QString fileName;
        std::optional<QString> mime;
        std::optional<QString> format;
    };
    const QByteArray png = pngOf({ 2, 2 });
    // The rows fix an order: signature bytes, then the type, then the extension. A PNG named
    // logo.jpg with type image/jpeg is still png, and x.png with type image/SVG+xml is svg. The
    // octet-stream type names no picture, so Photo.JPEG falls through to its extension. Binary
    // samples pass their length because QByteArray would otherwise stop at the first zero byte:
    // the 16-byte WEBP head would shrink to five bytes.
    const QList<Case> cases {
        { "a PNG named like a JPEG", png, "logo.jpg", QString("image/jpeg"), QString("png") },
        { "JPEG signature", QByteArray("\xFF\xD8\xFF\xE0rest", 8), "x", std::nullopt, QString("jpeg") },
        { "GIF", QByteArray("GIF89a.."), "x", std::nullopt, QString("gif") },
        { "BMP", QByteArray("BM......"), "x", std::nullopt, QString("bmp") },
        { "WEBP", QByteArray("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "x", std::nullopt, QString("webp") },
        { "three bytes never match a signature", QByteArray("\xFF\xD8\xFF", 3), "x", std::nullopt, std::nullopt },
        { "three bytes fall to the type", QByteArray("GIF", 3), "x", QString("image/gif"), QString("gif") },
        { "any XML text is SVG", QByteArray("  <?xml version=\"1.0\"?><note/>"), "n.txt", std::nullopt,
            QString("svg") },
        { "svg inside the head", QByteArray("<!-- made by hand --><svg/>"), "x", std::nullopt, QString("svg") },
        { "type: svg first", QByteArray("????"), "x.png", QString("image/SVG+xml"), QString("svg") },
        { "type: jpg", QByteArray("????"), "x", QString("image/jpg"), QString("jpeg") },
        { "extension", QByteArray("????"), "Photo.JPEG", QString("application/octet-stream"), QString("jpeg") },
        { "nothing known", QByteArray("????"), "notes", std::nullopt, std::nullopt },
        { "empty", QByteArray(), "", std::nullopt, std::nullopt },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageEditorSupport::sniffImageFormat(c.bytes, c.fileName, c.mime), c.format) << c.name;
    // The byte FF can never occur in UTF-8. Decoding puts the replacement character in its place
    // and keeps the text around it, so one bad byte does not lose the whole drawing.
    EXPECT_EQ(ImageEditorSupport::decodeSvgSource(QByteArray("<svg>\xFF</svg>")), QString("<svg>\uFFFD</svg>"));
}

TEST(ImageEditorSupport, BrandFontFilesAreNamedFromTheirFileNames)
{
    // The spaces around the kit's font name are deliberate: the family found through the kit must
    // come back trimmed, as "Brand Sans". The row brandsans-bold.ttf also shows that the match
    // overlooks case and the missing space.
    BrandKit kit;
    kit.bodyFont = QString("  Brand Sans ");
    struct Case
    {
        QString fileName;
        bool withKit;
        QString family;
        QString label;
        std::optional<QString> format;
    };
    // Three routines read the same file name, each on its own. Family and label are given even for
    // a file that is no font, such as licence.txt, so only the empty format tells the two apart.
    // Where removing the weight word would leave no family at all, as in Bold.ttf, the word stays
    // and serves as both.
    const QList<Case> cases {
        // A style word run into the weight word is not removed.
        { "Inter-SemiBoldItalic.woff2", false, "Inter SemiBoldItalic", "SemiBold Italic", QString("woff2") },
        { "Inter-ExtraBold.ttf", false, "Inter", "Extra Bold", QString("ttf") },
        { "Brand_Sans-Regular.OTF", false, "Brand Sans", "Regular", QString("otf") },
        { "brandsans-bold.ttf", true, "Brand Sans", "Bold", QString("ttf") },
        { "Serif-Light-Oblique.woff", false, "Serif", "Light Italic", QString("woff") },
        { "Display.ttf", false, "Display", "Regular", QString("ttf") },
        { "Bold.ttf", false, "Bold", "Bold", QString("ttf") },
        { "licence.txt", false, "licence", "Regular", std::nullopt },
        { "font.", false, "font", "Regular", std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.fileName.toStdString());
        EXPECT_EQ(
            ImageEditorSupport::resolveFontFamily(c.fileName, c.withKit ? std::optional(kit) : std::nullopt), c.family);
        EXPECT_EQ(ImageEditorSupport::fontWeightLabel(c.fileName), c.label);
        EXPECT_EQ(ImageEditorSupport::fontFormatFromFileName(c.fileName), c.format);
    }
}

TEST(ImageEditorSupport, ThumbnailsKeepTheirShapeWithinTheirSize)
{
    struct Case
    {
        QSize in;
        QSize out;
    };
    // The longer side is brought down to 128 and the other follows in proportion: 300x150 becomes
    // 128x64, and 60x300 becomes 26x128, since 60 * 128 / 300 is 25.6 and rounds up. 100x60
    // already fits and is not enlarged. The list type is spelled out because a range-for cannot
    // deduce it from nested braces.
    for (const Case &c : QList<Case> { { { 300, 150 }, { 128, 64 } }, { { 100, 60 }, { 100, 60 } },
             { { 60, 300 }, { 26, 128 } }, { { 200, 200 }, { 128, 128 } } }) {
        // Decoding strictly as PNG checks the output format as well: any other result would load
        // as a null image, whose size matches no row.
        const QImage thumbnail = QImage::fromData(ImageEditorSupport::downscaleForBrandThumbnail(pngOf(c.in)), "PNG");
        EXPECT_EQ(thumbnail.size(), c.out) << c.in.width() << "x" << c.in.height();
    }
    // Bytes that do not decode as an image come back unchanged instead of empty, so a caller
    // cannot take a non-empty result as proof of a thumbnail.
    const QByteArray junk("not an image");
    EXPECT_EQ(ImageEditorSupport::downscaleForBrandThumbnail(junk), junk);
}

TEST(ImageEditorSupport, LibraryBadgesComeFromTheTypeThenTheName)
{
    struct Case
    {
        std::optional<QString> mime;
        QString fileName;
        std::optional<QString> badge;
    };
    // The type wins where it is known, so x.png sent as image/jpeg is badged JPG. The two BMP rows
    // differ only in the name: that type gives no badge by itself, and BMP appears only through
    // the extension. A format outside the known ones, such as tiff, gets no badge.
    const QList<Case> cases {
        { QString("image/svg+xml"), "logo", QString("SVG") },
        { QString("image/bmp"), "scan.bmp", QString("BMP") },
        { QString("image/bmp"), "scan", std::nullopt },
        { QString("image/jpeg"), "x.png", QString("JPG") },
        { std::nullopt, "x.JPEG", QString("JPG") },
        { std::nullopt, "x.webp", QString("WEBP") },
        { std::nullopt, "x.tiff", std::nullopt },
    };
    for (const Case &c : cases) {
        Document document;
        document.mimeType = c.mime;
        document.fileName = c.fileName;
        EXPECT_EQ(ImageEditorSupport::libraryFormatLabel(document), c.badge) << c.fileName.toStdString();
    }
}

// ---- The page ----------------------------------------------------------------

class ImageEditorPageTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-image");
        // The expiry is milliseconds since the epoch, stored as text. One hour ahead keeps the
        // token valid for the length of a test, so no renewal mixes with the requests being
        // counted.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        fake::installBrandKitRoutes(*service);
        store = fake::installImageEditorRoutes(*service);
        // The factory hands ownership of each view to its caller and keeps only a plain pointer
        // for the test. The pointer has to be taken before the return, which moves the view out.
        EmbeddedWebViews::setFactory([this](QWidget *parent) {
            auto view = std::make_unique<FakeWebView>(parent);
            views.append(view.get());
            return view;
        });
    }
    // The page is destroyed first, while what the base fixture set up for it is still there.
    void TearDown() override
    {
        page.reset();
        ViewerTest::TearDown();
    }

    ImageEditorPageArgs args() const
    {
        ImageEditorPageArgs a;
        a.fileId = "img-harbour-terrace";
        a.imageUrl = "/files/image-editor/harbour-terrace.png";
        a.title = "Harbour terrace.png";
        a.conversationId = QString("conv-9");
        return a;
    }
    // Builds the page but plays no load stop: each test calls onFinished() itself and so decides
    // when the editor document counts as loaded. A failed assertion here leaves only this helper,
    // not the calling test.
    void open(const ImageEditorPageArgs &with)
    {
        page = std::make_unique<ImageEditorPage>(DioClient::instance(), with);
        place(page.get());
        ASSERT_FALSE(views.isEmpty());
    }
    // The newest view belongs to the page opened last, which lets a test open a second page
    // without clearing the list. It needs an earlier open(), as last() may not be called on an
    // empty list.
    FakeWebView *view() const { return views.last(); }
    // The messages the page sent to the editor, oldest first.
    QList<QJsonObject> sent() const
    {
        // Rebuilds the messages from the scripts the view recorded. A script that is not a call of
        // the editor's receive function is skipped; from the others the head and the closing ");"
        // are cut, which leaves the JSON. The head has to match the page's script text to the
        // letter, or the list stays empty and "nothing was sent" checks pass for the wrong reason.
        QList<QJsonObject> messages;
        const QString head = "window.dunmirEditor && window.dunmirEditor.receive(";
        for (const QString &script : view()->evaluated) {
            if (!script.startsWith(head) || !script.endsWith(");"))
                continue;
            const QString json = script.mid(head.size(), script.size() - head.size() - 2);
            messages.append(QJsonDocument::fromJson(json.toUtf8()).object());
        }
        return messages;
    }
    // Counts over the whole life of the current view, reloads included. A test that sends the same
    // type twice therefore compares with an earlier count or looks at the last entry.
    QList<QJsonObject> sentOf(const QString &type) const
    {
        QList<QJsonObject> matching;
        for (const QJsonObject &message : sent())
            if (message.value("type") == type)
                matching.append(message);
        return matching;
    }
    // Delivery is direct: the page's handler runs inside this call, so state that changes without
    // a request can be checked on the next line.
    void post(const QJsonObject &message) { view()->post(QString::fromUtf8(QJsonDocument(message).toJson())); }
    // Opened, the document loaded and the image handed over.
    void openEditing()
    {
        // The order follows a real session: load stop, init once the image is there, then the
        // editor's "ready" and its first edit. The edit matters to callers, since a page without
        // changes has nothing to export or to ask about on leaving.
        open(args());
        view()->onFinished();
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
        post({ { "type", "ready" } });
        post({ { "type", "dirtyChanged" }, { "dirty", true } });
        ASSERT_TRUE(page->isDirty());
    }
    // Answers the editor's next export request.
    void answerExport(const QJsonObject &answer)
    {
        // The request goes out before save() first waits.
        ASSERT_FALSE(sentOf("requestExport").isEmpty());
        // Works on a copy, so that the caller gives only the fields that matter. An empty answer
        // thus becomes an export result without an image, which is a failure case of its own.
        QJsonObject message = answer;
        message.insert("type", "exportResult");
        post(message);
    }

    // Shared with the installed routes: tests set its switches to make the server fail, and read
    // from it what really arrived there.
    std::shared_ptr<fake::ImageEditorStandIn> store;
    // Not owned. An entry is good only as long as the page that asked for the view keeps it.
    QList<FakeWebView *> views;
    std::unique_ptr<ImageEditorPage> page;
};

// Init needs both the loaded document and the downloaded image, and these end in either order.
// Both orders are played, and each must give exactly one init.
TEST_F(ImageEditorPageTest, InitGoesOutOnceWhicheverOfTheLoadAndTheDownloadEndsLast)
{
    for (const bool loadFirst : { true, false }) {
        SCOPED_TRACE(loadFirst ? "the page loads first" : "the image arrives first");
        // The second round starts from nothing: the first page is gone before its view is
        // forgotten, and the request log is emptied.
        page.reset();
        views.clear();
        service->clearRequests();
        open(args());
        EXPECT_EQ(view()->contents.size(), 1);
        EXPECT_EQ(view()->contentBase, ImageEditorPage::editorBaseUrl());
        EXPECT_EQ(view()->handler, "dunmirEditor");
        EXPECT_TRUE(view()->contents.first().contains("window.dunmirEditor"));
        if (loadFirst) {
            // The download is still under way here, so the load stop by itself must not send
            // anything.
            view()->onFinished();
            EXPECT_FALSE(page->initSent());
        } else {
            ASSERT_TRUE(testsupport::waitUntil([&] { return page->hasImage(); }));
            EXPECT_FALSE(page->initSent());
            view()->onFinished();
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
        // One more turn of the event loop gives a wrongly repeated init the chance to show up
        // before the count is taken.
        view()->onFinished(); // a second load stop of the same load
        QCoreApplication::processEvents();
        const QList<QJsonObject> inits = sentOf("init");
        ASSERT_EQ(inits.size(), 1);
        // Compares the decoded bytes with the file itself: the page must pass the picture on as it
        // came, without encoding it anew.
        EXPECT_EQ(QByteArray::fromBase64(inits.first().value("imageBase64").toString().toLatin1()),
            fake::ImageEditorStandIn::terracePng());
        EXPECT_EQ(inits.first().value("fileName"), "Harbour terrace.png");
        EXPECT_EQ(inits.first().value("theme"), "light");
        EXPECT_FALSE(inits.first().contains("recipe"));
        // Covered until the editor says it is ready, which this one never does.
        EXPECT_TRUE(page->isLoading());
    }
}

// The page remembers the theme it last told the editor and speaks up only when that differs. Dark
// set before init travels inside init, a further palette event then sends nothing, and going to
// light with two events sends one message.
TEST_F(ImageEditorPageTest, ThemeChangesReachTheEditorOnlyAfterInitAndOnlyWhenTheyChange)
{
    open(args());
    QEvent palette(QEvent::ApplicationPaletteChange);
    AppTheme::setDark(true);
    QApplication::sendEvent(page.get(), &palette);
    EXPECT_TRUE(sentOf("setTheme").isEmpty()) << "nothing before init";
    view()->onFinished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
    EXPECT_EQ(sentOf("init").first().value("theme"), "dark");
    QApplication::sendEvent(page.get(), &palette);
    EXPECT_TRUE(sentOf("setTheme").isEmpty()) << "the theme did not change";
    // Besides being the change under test, this puts the theme back to light for the tests that
    // follow; another one expects init to say "light".
    AppTheme::setDark(false);
    QApplication::sendEvent(page.get(), &palette);
    QApplication::sendEvent(page.get(), &palette);
    ASSERT_EQ(sentOf("setTheme").size(), 1);
    EXPECT_EQ(sentOf("setTheme").first().value("theme"), "light");
}

TEST_F(ImageEditorPageTest, OnlyAJsonTrueMakesThePageDirtyAndMalformedMessagesAreIgnored)
{
    open(args());
    post({ { "type", "dirtyChanged" }, { "dirty", true } });
    EXPECT_TRUE(page->isDirty());
    // The text "true" is no JSON true and counts as false. The page was made dirty just before, so
    // this shows that the flag is cleared, not that the message is passed over.
    post({ { "type", "dirtyChanged" }, { "dirty", "true" } });
    EXPECT_FALSE(page->isDirty());
    view()->post("not json");
    // A type the page does not know is dropped without an answer and without touching its state.
    view()->post(R"({"type":"openFile","path":"/etc/passwd"})");
    view()->post(R"({"type":"requestFont","family":"Inter"})"); // no id: nobody to answer
    QCoreApplication::processEvents();
    EXPECT_EQ(store->fontRequests, 0);
    EXPECT_FALSE(page->isDirty());
}

TEST_F(ImageEditorPageTest, SavesDeriveEachVersionFromTheLastAndThePanelShowsIt)
{
    InstalledArtifactPanel panel;
    RecordingNavigator navigator;
    // This local name hides the fixture's open() for the rest of the test, which is why the page
    // is opened through openEditing().
    OpenArtifact open;
    open.id = "panel-1";
    open.title = "Harbour terrace.png";
    open.url = "/files/image-editor/harbour-terrace.png";
    open.format = DocumentFormat::Image;
    // The same stored document as the page's file id, while the panel's own id differs. After a
    // save the stored id and the URL move on to the new version and the panel's id stays.
    open.backendArtifactId = QString("img-harbour-terrace");
    open.artifact = std::make_shared<LinkedArtifact>(DocumentFormat::Image, open.url);
    panel.open(open);
    openEditing();

    const QByteArray edited = pngOf({ 8, 6 });
    // The save starts at once and runs up to its export request, then waits for the editor.
    // Awaiting it here, before answerExport() has been called, would leave nobody to answer.
    auto saving = page->save();
    EXPECT_TRUE(page->isSaving());
    EXPECT_EQ(page->doneButton()->text(), "Saving");
    // The refused second call returns false right away and must not disturb the first, which still
    // completes below.
    EXPECT_FALSE(testsupport::await(page->save())) << "a second save while one runs";
    answerExport({ { "imageBase64", QString::fromLatin1(edited.toBase64()) },
        { "recipe", QJsonObject { { "version", 1 }, { "rotate", 90 } } }, { "changeSummary", "  Rotated.  " } });
    ASSERT_TRUE(testsupport::await(std::move(saving)));
    ASSERT_EQ(store->savedVersions.size(), 1);
    const QJsonObject body = store->savedVersions.first();
    EXPECT_EQ(QByteArray::fromBase64(body.value("imageBase64").toString().toLatin1()), edited);
    EXPECT_EQ(body.value("fileName"), "Harbour terrace.png");
    EXPECT_EQ(body.value("conversationId"), "conv-9");
    EXPECT_EQ(body.value("recipeJson").toObject().value("rotate"), 90);
    // The spaces around the summary are removed before it is sent.
    EXPECT_EQ(body.value("summary"), "Rotated.");
    EXPECT_EQ(requestsTo("/documents/img-harbour-terrace/derived-version"), 1);
    // The page takes over the id the server gave the new version. The address of the next save is
    // built from it, as the second half of the test shows.
    EXPECT_EQ(page->currentDocumentId(), "img-edit-1");
    EXPECT_EQ(page->recipe()->value("rotate"), 90);
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(sentOf("saved").size(), 1);
    // Toasts are recorded as title, bar and text; nothing after the bar means that the toast has
    // only a title.
    EXPECT_EQ(toasts().last(), "Saved | ");
    // The panel shows the new version, read-only, under the same record.
    ASSERT_TRUE(panel.openDocument().has_value());
    EXPECT_EQ(panel.openDocument()->id, "panel-1");
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "img-edit-1");
    EXPECT_EQ(panel.openDocument()->url, "/files/image-editor/img-edit-1.png");
    EXPECT_EQ(panel.openDocument()->saveUrl, std::nullopt);
    ASSERT_EQ(panel.boundFor("conv-9").size(), 1);
    EXPECT_EQ(panel.boundFor("conv-9").first().artifactId, "img-edit-1");

    // The next save derives from the version just saved; a blank summary
    // is left out.
    post({ { "type", "dirtyChanged" }, { "dirty", true } });
    // The answer this time has a blank summary and no recipe. Neither key may reach the server,
    // and the recipe kept from the first save has to go too: left in place, it would describe
    // edits that the new version no longer reports.
    auto again = page->save();
    answerExport({ { "imageBase64", QString::fromLatin1(edited.toBase64()) }, { "changeSummary", "   " } });
    ASSERT_TRUE(testsupport::await(std::move(again)));
    EXPECT_EQ(requestsTo("/documents/img-edit-1/derived-version"), 1);
    EXPECT_FALSE(store->savedVersions.last().contains("summary"));
    EXPECT_FALSE(store->savedVersions.last().contains("recipeJson"));
    EXPECT_EQ(page->recipe(), std::nullopt) << "the exported recipe, also when none";
}

TEST_F(ImageEditorPageTest, FailedExportsAndSavesKeepTheEditsAndSayWhy)
{
    struct Case
    {
        const char *name;
        std::function<void()> act;
    };
    // Has to exist before the page, so that the page's timers run on this clock. The export
    // time-out is then reached by advancing it, without any real waiting.
    ManualKitTimers timers;
    // Each action runs while a save is waiting for the export. The first two fail on the editor's
    // answer, the next two on the server's, and the last one never answers at all. All must end
    // alike: false, edits kept, button usable again.
    const QList<Case> cases {
        { "no image", [this] { answerExport({}); } },
        { "unreadable image",
            [this] {
                answerExport({ { "imageBase64", "***" } });
            } },
        { "server refuses",
            [this] {
                store->failSaves = true;
                answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 2, 2 }).toBase64()) } });
            } },
        { "empty answer",
            [this] {
                store->saveAnswersEmpty = true;
                answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 2, 2 }).toBase64()) } });
            } },
        { "the editor never answers", [&timers] { timers.advance(ImageEditorPage::kExportTimeout); } },
    };
    openEditing();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches go back before every row; otherwise the refusal from one case would also
        // fail the next, and hide whether an empty answer is noticed.
        store->failSaves = false;
        store->saveAnswersEmpty = false;
        // Without this the check on the last toast could be met by the message of an earlier case.
        dropToasts();
        auto saving = page->save();
        c.act();
        EXPECT_FALSE(testsupport::await(std::move(saving)));
        EXPECT_TRUE(page->isDirty());
        EXPECT_FALSE(page->isSaving());
        EXPECT_EQ(page->doneButton()->text(), "Done");
        EXPECT_FALSE(page->doneButton()->isInert());
        ASSERT_FALSE(toasts().isEmpty());
        EXPECT_TRUE(toasts().last().startsWith("Could not save | ")) << toasts().last().toStdString();
        // A failed save must not move the page on to another version, so the next attempt still
        // derives from the document that was opened.
        EXPECT_EQ(page->currentDocumentId(), "img-harbour-terrace");
    }
    // An answer after the time-out fills nothing any more.
    post({ { "type", "exportResult" }, { "imageBase64", QString::fromLatin1(pngOf({ 2, 2 }).toBase64()) } });
    QCoreApplication::processEvents();
    // Had the late answer been accepted, a save would have gone through and cleared this flag.
    EXPECT_TRUE(page->isDirty());
    // The toasts and the page hold timers of this test's clock.
    page.reset();
    // The clock is a local of this test and is gone before TearDown() runs, so whatever still
    // holds its timers has to be released here.
    toastQueue.reset();
}

TEST_F(ImageEditorPageTest, DoneLeavesAtOnceWithoutChangesAndStaysWhenTheSaveFails)
{
    RecordingNavigator navigator;
    // Opened without openEditing(), which would make the page dirty: the first half needs a page
    // that has no changes.
    open(args());
    view()->onFinished();
    testsupport::await(page->handleDone());
    EXPECT_TRUE(sentOf("requestExport").isEmpty()) << "nothing to export";
    EXPECT_EQ(navigator.locations, QStringList { "/dashboard" });

    // The navigator only notes where the page wanted to go, so the same page is still there for
    // the second half. Clearing the list makes any later entry count as a wrong exit.
    navigator.locations.clear();
    post({ { "type", "dirtyChanged" }, { "dirty", true } });
    store->failSaves = true;
    auto done = page->handleDone();
    answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 2, 2 }).toBase64()) } });
    testsupport::await(std::move(done));
    EXPECT_TRUE(navigator.locations.isEmpty());
    EXPECT_TRUE(page->isDirty());
}

// Leaving with edits asks first: Cancel or an Escaped question stays,
// a Save that fails stays with the edits, Discard goes, and a Save goes once
// the image is saved.
TEST_F(ImageEditorPageTest, LeavingWithEditsAsksAndGoesOnlyOnceSavedOrDiscarded)
{
    openEditing();
    EXPECT_FALSE(page->canLeave());
    // One page goes through all the rows, so their order matters: only the successful save clears
    // the edits, and it comes last. Discard leaves the page dirty, since it merely allows the
    // leaving and does not reset the editor.
    const struct
    {
        const char *button; // nullptr: Escape
        bool saveFails;
        bool leaves;
        bool dirtyAfter;
    } cases[] = {
        { "dialogCancel", false, false, true },
        { nullptr, false, false, true },
        { "dialogSave", true, false, true },
        { "dialogDiscard", false, true, true },
        { "dialogSave", false, true, false },
    };
    for (const auto &c : cases) {
        const char *name = c.button ? c.button : "Escape";
        store->failSaves = c.saveFails;
        // Earlier rows leave their export requests in the record, so each row measures from here:
        // the failing save goes from 0 to 1 and the later one from 1 to 2.
        const qsizetype exportsBefore = sentOf("requestExport").size();
        // The question is still open when this returns. It is awaited only after a button or
        // Escape has answered it, as nothing else would end it.
        auto leaving = page->confirmLeave();
        ModalOverlay *top = nullptr;
        ASSERT_TRUE(testsupport::waitUntil([&] { return (top = ModalHost::instance().topModal()) != nullptr; }))
            << name;
        if (c.button) {
            auto *button = top->findChild<KitButtonBase *>(QLatin1String(c.button));
            ASSERT_TRUE(button) << name;
            // The button can exist before it is shown, and a click sent too early would not reach
            // it as a user's would.
            ASSERT_TRUE(testsupport::waitUntil([button] { return button->isVisible(); })) << name;
            QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        } else {
            QTest::keyClick(top, Qt::Key_Escape);
        }
        const bool saving = c.button && QLatin1String(c.button) == QLatin1String("dialogSave");
        if (saving) {
            // After the click the question has to close and the save has to start, which takes
            // some turns of the event loop. Only then is there an export request to answer.
            ASSERT_TRUE(testsupport::waitUntil([&] { return sentOf("requestExport").size() == exportsBefore + 1; }))
                << name;
            answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 2, 2 }).toBase64()) } });
        } else {
            EXPECT_EQ(sentOf("requestExport").size(), exportsBefore) << name << ": nothing saved";
        }
        EXPECT_EQ(testsupport::await(std::move(leaving)), c.leaves) << name;
        EXPECT_EQ(page->isDirty(), c.dirtyAfter) << name;
    }
}

// A save comes first so that the page holds a recipe. After the crash this is all that can be
// restored; edits made since the last save are lost, as the toast says.
TEST_F(ImageEditorPageTest, ACrashedEditorGetsTheImageAndTheLastRecipeAgain)
{
    openEditing();
    auto saving = page->save();
    answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 4, 4 }).toBase64()) },
        { "recipe", QJsonObject { { "version", 1 }, { "flip", true } } } });
    ASSERT_TRUE(testsupport::await(std::move(saving)));

    view()->onRendererGone();
    EXPECT_TRUE(page->isLoading());
    // With init marked as not sent, the next load stop sends it again. If the mark stayed, the
    // restarted editor would wait for an image for good.
    EXPECT_FALSE(page->initSent());
    EXPECT_EQ(toasts().last(), "The editor restarted | Unsaved changes were lost. Your image is loading again.");
    EXPECT_EQ(view()->contents.size(), 2) << "the editor document is shown again";
    view()->onFinished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
    const QJsonObject init = sentOf("init").last();
    EXPECT_EQ(sentOf("init").size(), 2);
    // The picture is the one first opened, not the 4x4 export just saved. The recipe describes
    // steps from that original, so the two have to travel together.
    EXPECT_EQ(
        QByteArray::fromBase64(init.value("imageBase64").toString().toLatin1()), fake::ImageEditorStandIn::terracePng())
        << "the unedited image";
    EXPECT_EQ(init.value("recipe").toObject().value("flip"), true);
}

TEST_F(ImageEditorPageTest, AnImageThatCannotBeFetchedShowsTheErrorAndTryAgainRetries)
{
    ImageEditorPageArgs missing = args();
    missing.imageUrl = "/files/image-editor/gone.png";
    // No load stop is played before the error: a failed download shows by itself, whether or not
    // the editor document has loaded.
    open(missing);
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->hasError(); }));
    EXPECT_FALSE(page->isLoading());
    EXPECT_NE(page->findChild<QWidget *>("imageEditorError"), nullptr);
    store->files.insert("gone.png", fake::ImageEditorStandIn::terracePng());
    page->retryLoad();
    EXPECT_FALSE(page->hasError());
    view()->onFinished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
    // One request that failed and one from the retry; the load stop in between must not fetch the
    // image a third time.
    EXPECT_EQ(requestsTo("/files/image-editor/gone.png"), 2);
}

TEST_F(ImageEditorPageTest, AStoredRecipeIsHandedToTheEditorAndAMissingOneIsNot)
{
    // A first save stores a recipe; opening the saved version hands it over.
    openEditing();
    auto saving = page->save();
    answerExport({ { "imageBase64", QString::fromLatin1(pngOf({ 4, 4 }).toBase64()) },
        { "recipe", QJsonObject { { "version", 1 }, { "rotate", 180 } } } });
    ASSERT_TRUE(testsupport::await(std::move(saving)));
    // The page that knew the recipe is destroyed, so what the next one hands over can only have
    // come from the stored version. Its arguments carry no recipe either.
    page.reset();
    ImageEditorPageArgs saved = args();
    saved.fileId = "img-edit-1";
    saved.imageUrl = "/files/image-editor/img-edit-1.png";
    open(saved);
    view()->onFinished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->initSent(); }));
    EXPECT_EQ(sentOf("init").last().value("recipe").toObject().value("rotate"), 180);
}

// ---- Its requests --------------------------------------------------------------

TEST_F(ImageEditorPageTest, RequestsAreAnsweredWithTheirIdOrTheirRefusal)
{
    // A request, the type of reply it must get, and a closer look at that reply. Assertions inside
    // check end only that function, so the loop goes on to the next row.
    struct Case
    {
        const char *name;
        QJsonObject request;
        QString replyType;
        std::function<void(const QJsonObject &)> check;
    };
    const QList<Case> cases {
        { "brand kit", { { "type", "requestBrandKit" }, { "requestId", "k1" } }, "brandKit",
            [](const QJsonObject &reply) {
                const QJsonArray colors = reply.value("colors").toArray();
                ASSERT_EQ(colors.size(), 3);
                EXPECT_EQ(colors.at(0).toObject().value("hex"), "#D9822B");
                const QJsonArray images = reply.value("images").toArray();
                ASSERT_EQ(images.size(), 2);
                EXPECT_EQ(images.at(0).toObject().value("role"), "logo");
                const QImage logo = QImage::fromData(
                    QByteArray::fromBase64(images.at(0).toObject().value("thumbnailBase64").toString().toLatin1()));
                // The thumbnail arrives as base64 and is decoded again to prove that it is a
                // readable picture within the 128 limit.
                EXPECT_EQ(logo.size(), QSize(128, 64));
                EXPECT_EQ(images.at(1).toObject().value("role"), "monogram");
            } },
        { "brand image as SVG", { { "type", "requestBrandImage" }, { "requestId", 7 }, { "id", "file-mono-harbour" } },
            "brandImage",
            [](const QJsonObject &reply) {
                // The id was sent as a number and has to come back as one, not as the text "7";
                // the editor matches answers to its requests by it.
                EXPECT_EQ(reply.value("requestId"), 7);
                EXPECT_EQ(reply.value("format"), "svg");
                EXPECT_TRUE(reply.value("svgSource").toString().startsWith("<?xml"));
                EXPECT_EQ(reply.value("name"), "Monogram.svg");
            } },
        { "brand fonts", { { "type", "requestBrandFonts" }, { "requestId", "f1" } }, "brandFonts",
            [](const QJsonObject &reply) {
                const QJsonArray fonts = reply.value("fonts").toArray();
                ASSERT_EQ(fonts.size(), 2);
                EXPECT_EQ(fonts.at(0).toObject().value("family"), "Fraunces");
                EXPECT_EQ(fonts.at(0).toObject().value("weightLabel"), "SemiBold Italic");
                EXPECT_EQ(fonts.at(0).toObject().value("format"), "woff2");
                EXPECT_EQ(fonts.at(1).toObject().value("family"), "Inter");
            } },
        { "artifact image",
            { { "type", "requestArtifactImage" }, { "requestId", "a1" }, { "id", "img-harbour-terrace" } },
            "artifactImage", [](const QJsonObject &reply) { EXPECT_EQ(reply.value("format"), "png"); } },
        { "artifact image not stored", { { "type", "requestArtifactImage" }, { "requestId", "a2" }, { "id", "nope" } },
            "error", [](const QJsonObject &reply) { EXPECT_FALSE(reply.value("message").toString().isEmpty()); } },
        { "no brand image named", { { "type", "requestBrandImage" }, { "requestId", "b2" } }, "error",
            [](const QJsonObject &reply) { EXPECT_EQ(reply.value("message"), "No brand image was specified."); } },
        { "font catalog", { { "type", "requestFontCatalog" }, { "requestId", "c1" } }, "fontCatalog",
            [](const QJsonObject &reply) { EXPECT_EQ(reply.value("families").toArray().size(), 3); } },
        { "font by number",
            { { "type", "requestFont" }, { "requestId", "w1" }, { "family", "Inter" }, { "weight", 700 } }, "fontData",
            [](const QJsonObject &reply) {
                // The weight is a number in the request and text in the reply. The row after this
                // one leaves it out and gets "400".
                EXPECT_EQ(reply.value("weight"), "700");
                EXPECT_EQ(QByteArray::fromBase64(reply.value("base64").toString().toLatin1()), "font Inter 700");
            } },
        { "font without weight", { { "type", "requestFont" }, { "requestId", "w2" }, { "family", "Inter" } },
            "fontData", [](const QJsonObject &reply) { EXPECT_EQ(reply.value("weight"), "400"); } },
        { "blank family", { { "type", "requestFont" }, { "requestId", "w3" }, { "family", "  " } }, "error",
            [](const QJsonObject &reply) { EXPECT_EQ(reply.value("message"), "No font family was specified."); } },
        { "canvas assist",
            { { "type", "requestCanvasAssist" }, { "requestId", "x1" }, { "ask", "warmer" }, { "mode", "style" } },
            "canvasAssist", [](const QJsonObject &reply) { EXPECT_EQ(reply.value("options").toArray().size(), 2); } },
        { "assist without mode",
            { { "type", "requestCanvasAssist" }, { "requestId", "x2" }, { "ask", "warmer" }, { "mode", " " } }, "error",
            [](const QJsonObject &reply) { EXPECT_EQ(reply.value("message"), "No assist mode was specified."); } },
        { "nothing to cut out", { { "type", "requestRemoveBackground" }, { "requestId", "r1" } }, "error",
            [](const QJsonObject &reply) { EXPECT_EQ(reply.value("message"), "No image data to process."); } },
        { "background removed",
            { { "type", "requestRemoveBackground" }, { "requestId", "r2" }, { "imageBase64", "QUJD" } },
            "backgroundRemoved", [](const QJsonObject &reply) { EXPECT_EQ(reply.value("imageBase64"), "QUJD"); } },
    };
    // With no load stop played, init is never sent, so any new message in the record is an answer
    // to a request.
    open(args());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Requests go out one at a time and each is answered before the next, which is why the
        // last message can be taken as the reply to this row.
        const qsizetype before = sent().size();
        post(c.request);
        ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() > before; }));
        const QJsonObject reply = sent().last();
        EXPECT_EQ(reply.value("type"), c.replyType);
        // Refusals carry the id as well, so the editor can end the request that failed.
        EXPECT_EQ(reply.value("requestId"), c.request.value("requestId"));
        c.check(reply);
    }
    // The font answered before comes from the page's cache.
    const int fetched = store->fontRequests;
    // The weight is now the text "700" where the first request had the number 700. Both must lead
    // to the same cache entry, so the server's count stays where it was.
    post({ { "type", "requestFont" }, { "requestId", "w4" }, { "family", "Inter" }, { "weight", "700" } });
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().last().value("requestId") == "w4"; }));
    EXPECT_EQ(store->fontRequests, fetched);
    // Two assist requests were posted, but the one with a blank mode was refused by the page
    // itself and never reached the server.
    EXPECT_EQ(store->canvasAssists, 1);
}

TEST_F(ImageEditorPageTest, TheLibraryPickerAnswersThePickedImageOrNone)
{
    open(args());
    post({ { "type", "requestLibraryImage" }, { "requestId", "l1" } });
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The dialog opens before its list has been fetched, so the wait is for all three pictures
        // and not just for the dialog.
        auto *top = ModalHost::instance().topModal();
        return top && top->findChildren<QWidget *>("libraryThumbnail").size() == 3;
    }));
    auto *picker = ModalHost::instance().topModal()->findChild<ImageLibraryPickerDialog *>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->documents().first().id, "img-harbour-terrace");
    QWidget *first = picker->findChildren<QWidget *>("libraryThumbnail").first();
    QTest::mouseClick(first, Qt::LeftButton);
    // Again no init is in the record, so the picked image is the first message and the refusal
    // below the second.
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 1; }));
    EXPECT_EQ(sent().last().value("type"), "libraryImage");
    EXPECT_EQ(sent().last().value("id"), "img-harbour-terrace");
    EXPECT_EQ(sent().last().value("name"), "Harbour terrace.png");
    EXPECT_EQ(sent().last().value("format"), "png");

    post({ { "type", "requestLibraryImage" }, { "requestId", "l2" } });
    ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().topModal() != nullptr; }));
    // Closing the picker without a choice still gets an answer, so the editor is not left waiting
    // for its request.
    ModalHost::instance().topModal()->requestClose();
    ASSERT_TRUE(testsupport::waitUntil([&] { return sent().size() == 2; }));
    EXPECT_EQ(sent().last().value("type"), "error");
    EXPECT_EQ(sent().last().value("message"), "No image selected.");

    // The page closes while the picker is open: nothing is sent.
    int replies = 0;
    // Declared outside the block so that it outlives the host widget, and after the counter that
    // its callback refers to.
    std::unique_ptr<ImageEditorRequests> requests;
    {
        auto *host = new QWidget;
        requests.reset(new ImageEditorRequests(
            host, DioClient::instance(), [&replies](const QByteArray &) { ++replies; },
            [](QWidget *page) { return ImageLibraryPickerDialog::pick(page, &DioClient::instance()); }));
        // Taken from its parent because the unique_ptr owns it. As a child it would be deleted
        // along with the host and then a second time here.
        requests->setParent(nullptr);
        requests->handle({ { "type", "requestLibraryImage" }, { "requestId", "l4" } });
        // The host goes while its pick is still waiting for a choice, which is the moment under
        // test.
        delete host;
    }
    // Closes whatever the pick left open so that it can end, and the turn of the event loop after
    // it lets any late answer come out before the count is read.
    while (ModalOverlay *top = ModalHost::instance().topModal())
        top->requestClose();
    QCoreApplication::processEvents();
    EXPECT_EQ(replies, 0);
}

} // namespace
