// The deck in the panel, its header actions, its version history and its
// editor page, against the stand-in over loopback. The web views are fakes
// that play the page's side (loads, counters, the document text); the
// requests are real.
#include "fake_web_view.h"
#include "pages/documents/deck_editor_page.h"
#include "routes/deck_routes.h"
#include "services/documents/artifact_io.h"
#include "services/documents/deck_artifact.h"
#include "services/documents/editor_session_contract.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/secure_store.h"
#include "signal_wait.h"
#include "support/installed_artifact_panel.h"
#include "support/recording_ui_seams.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "viewers/viewer_fixture.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/artifact_panel_header.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/panel_chrome.h"
#include "widgets/web_docs/deck_artifact_view.h"
#include "widgets/web_docs/deck_editor_session.h"
#include "widgets/web_docs/deck_header_actions.h"
#include "widgets/web_docs/deck_version_history_sheet.h"
#include "widgets/web_docs/web_view_bridges.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

const QString kDeckId = QStringLiteral("deck-spring-pitch");

// The same compact form serves as the page's answer and as the expected rejected text, so the two
// can be compared as plain strings.
QString compact(const QJsonObject &doc)
{
    return QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Compact));
}

// A deck test: the stand-in's decks, a signed-in client, fake web views.
class DeckTest : public ViewerTest
{
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-deck");
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        // The token is good for an hour (3600 * 1000 ms), and the store is in place before a test
        // makes its first request.
        SecureStore::setInstance(std::move(memory));
        store = fake::installDeckRoutes(*service);
        // Every embedded web view a widget asks for now comes from here. The widget owns the view;
        // the list keeps only a plain pointer, in order of creation, so a test can drive the
        // newest one.
        EmbeddedWebViews::setFactory([this](QWidget *parent) {
            auto view = std::make_unique<FakeWebView>(parent);
            views.append(view.get());
            return view;
        });
        deck = std::make_shared<DeckArtifact>(
            kDeckId, "Spring pitch", "/documents/deck/" + kDeckId + "/page", store->hashOf(kDeckId));
    }
    FakeWebView *lastView() const { return views.isEmpty() ? nullptr : views.last(); }
    // Presses the button of the open dialog that has this object name.
    static bool pressInDialog(const char *name)
    {
        // Gives false when no dialog is open or the name is not found, so callers assert on the
        // result instead of running on with nothing pressed.
        ModalOverlay *top = ModalHost::instance().topModal();
        auto *button = top ? top->findChild<KitButtonBase *>(QLatin1String(name)) : nullptr;
        if (!button)
            return false;
        button->press();
        return true;
    }
    // Counts requests whose method and whole path are equal to the given ones; a longer path with
    // the same beginning is not counted.
    int requestsMatching(const QString &method, const QString &path) const
    {
        int count = 0;
        for (const fake::Request &request : service->requests())
            if (request.method == method.toUtf8() && request.path == path)
                ++count;
        return count;
    }

    std::shared_ptr<fake::DeckStore> store;
    std::shared_ptr<DeckArtifact> deck;
    QList<FakeWebView *> views;
};

TEST(DeckViewRules, PresenterAddressAndCounterReadings)
{
    // The fragment that starts presenter mode is added only to an address without a #. An address
    // that already has one is kept as it is, even when nothing follows the #.
    EXPECT_EQ(DeckArtifactView::presentUrl("https://decks.example/d"), "https://decks.example/d#present");
    EXPECT_EQ(DeckArtifactView::presentUrl("https://decks.example/d#slide-3"), "https://decks.example/d#slide-3");
    EXPECT_EQ(DeckArtifactView::presentUrl("https://decks.example/d#"), "https://decks.example/d#");

    struct Case
    {
        QVariant value;
        bool read;
        std::optional<int> current, total;
    };
    // Only digits, a slash and digits count as a reading. A number too large for an int still fits
    // that form: 99999999999/4 is read, but with no current slide and a total of 4.
    const QList<Case> cases { { "12/30", true, 12, 30 }, { "3/3", true, 3, 3 },
        { "12 / 30", false, {}, {} }, // the script joins without spaces
        { "abc", false, {}, {} }, { "1/2/3", false, {}, {} }, { QVariant(), false, {}, {} },
        { "99999999999/4", true, std::nullopt, 4 } };
    for (const Case &c : cases) {
        const auto counter = DeckArtifactView::parseCounter(c.value);
        ASSERT_EQ(counter.has_value(), c.read) << c.value.toString().toStdString();
        // A refused text has no fields to compare, and that it was refused has just been checked.
        if (!counter)
            continue;
        EXPECT_EQ(counter->current, c.current);
        EXPECT_EQ(counter->total, c.total);
    }
    // The step script moves by a key-down and reads the counter back.
    EXPECT_TRUE(DeckArtifactView::navigateScript(true).contains("key: 'ArrowRight', code: 'ArrowRight', keyCode: 39"));
    EXPECT_TRUE(DeckArtifactView::navigateScript(false).contains("key: 'ArrowLeft', code: 'ArrowLeft', keyCode: 37"));
    EXPECT_TRUE(DeckArtifactView::navigateScript(false).contains(".slide-number-a"));
}

TEST_F(DeckTest, AReadOfAPageThatWentAwayGivesNothing)
{
    auto view = std::make_unique<FakeWebView>(nullptr);
    view->answer = compact(QJsonObject { { "title", "x" } });
    // The read is started while the view still exists and then loses its page. It has to finish
    // with no value; otherwise a caller would wait forever.
    auto reading = WebViewJsonBridge::readRawText(view.get());
    view.reset(); // closed before the page answered
    EXPECT_EQ(testsupport::await(std::move(reading)), std::nullopt);
}

TEST_F(DeckTest, TheDeckOpensInPresenterModeWithItsChromeHidden)
{
    auto *view = place(new DeckArtifactView(deck->url()));
    FakeWebView *page = lastView();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->loaded.size(), 1);
    // The deck's address is only a path, so the view puts the service's base address in front and
    // the presenter fragment behind.
    EXPECT_EQ(page->loaded.first().toString(), service->baseUrl(fake::Host::Api) + deck->url() + "#present");
    ASSERT_EQ(page->scripts.size(), 1);
    EXPECT_TRUE(page->scripts.first().source.contains("#zidaz-splash{display:none!important}"));
    EXPECT_TRUE(page->scripts.first().source.contains(".ed-topbar,.ed-sidebar,.ed-props,.ed-corner-br"));
    // Hiding the chrome at document start means it does not flash up before the page has finished
    // loading.
    EXPECT_TRUE(page->scripts.first().atDocumentStart);
    EXPECT_EQ(view->state(), DeckArtifactView::State::Loading);

    // The deck's own origin loads; another web address goes out; a script
    // address goes nowhere.
    EXPECT_TRUE(page->navigate(QUrl(service->baseUrl(fake::Host::Api) + "/documents/deck/other/page")));
    // navigate() answers whether the view may follow the address itself. False alone does not say
    // that it was opened elsewhere, which is why the opener is counted below.
    EXPECT_FALSE(page->navigate(QUrl("https://elsewhere.example/phish")));
    EXPECT_FALSE(page->navigate(QUrl("javascript:alert(1)")));
    EXPECT_FALSE(page->navigate(QUrl("file:///etc/passwd")));
    // The page sending itself out, without a click: nothing opens.
    EXPECT_FALSE(page->navigate(QUrl("https://elsewhere.example/on-load"), false));
    // Four addresses were refused, but only the web address the user clicked was passed on to the
    // opener.
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened.first().host(), "elsewhere.example");

    page->answer = "1/3";
    page->onFinished();
    EXPECT_EQ(view->state(), DeckArtifactView::State::Shown);
    // The count arrives after the state has changed, since the counter script is run once the page
    // is shown and answers later.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->totalSlides() == 3; }));
    EXPECT_EQ(page->evaluated.last(), DeckArtifactView::counterScript());
    // At 1 of 3 there is nothing before the slide, while forward is open.
    EXPECT_FALSE(view->canGoBack());
    EXPECT_TRUE(view->canGoForward());
}

TEST_F(DeckTest, ArrowKeysAndTheOuterThirdsStepTheDeck)
{
    auto *view = place(new DeckArtifactView(deck->url()));
    view->resize(600, 400);
    FakeWebView *page = lastView();
    // Before the page reports back, the keys already step it.
    page->answer = "2/3";
    // The load has not been reported yet, so the only script run so far is this step. Its answer,
    // 2/3, also sets the current slide.
    QTest::keyClick(view, Qt::Key_Right);
    ASSERT_EQ(page->evaluated.size(), 1);
    EXPECT_EQ(page->evaluated.last(), DeckArtifactView::navigateScript(true));
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentSlide() == 2; }));
    // keyClick cannot mark a press as held down, so the event is built by hand; the last argument
    // is the auto-repeat flag.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier, QString(), true);
    QCoreApplication::sendEvent(view, &repeat);
    QTest::keyClick(view, Qt::Key_Up);
    EXPECT_EQ(page->evaluated.size(), 1) << "a repeat and another key do nothing";

    page->onFinished();
    // Clicks are measured against the page's width, so it gets the same 600 pixels as the view.
    // The thirds then run from 0 to 200, 200 to 400 and 400 to 600.
    page->widget()->resize(view->size());
    // Sends just the left button's release to the page's widget, which is enough for the view to
    // take a step.
    const auto clickAt = [&](int x) {
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(x, 200), page->widget()->mapToGlobal(QPointF(x, 200)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(page->widget(), &release);
    };
    // Counted after the load was reported, so scripts run by the load itself do not blur the click
    // counts.
    const qsizetype before = page->evaluated.size();
    clickAt(300); // the middle third is the page's own
    EXPECT_EQ(page->evaluated.size(), before);
    clickAt(20);
    ASSERT_EQ(page->evaluated.size(), before + 1);
    EXPECT_EQ(page->evaluated.last(), DeckArtifactView::navigateScript(false));
    // On the last slide the forward third is off.
    page->answer = "3/3";
    clickAt(580);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentSlide() == 3; }));
    // The view knows it is at 3 of 3, so another click on the right must not even run the script.
    const qsizetype atEnd = page->evaluated.size();
    clickAt(580);
    EXPECT_EQ(page->evaluated.size(), atEnd);
    EXPECT_FALSE(view->canGoForward());
}

TEST_F(DeckTest, FailedAndExpiredPagesAndTheRetries)
{
    struct Case
    {
        QString reason;
        DeckArtifactView::State state;
        QString message;
    };
    // Only 403 and 410 mean an expired link. Other HTTP errors and a failed connection end in the
    // Failed state, which can be retried.
    const QList<Case> cases {
        { "HTTP 404: Not Found", DeckArtifactView::State::Failed,
            "Couldn't load this presentation. Ask for it again in chat." },
        { "HTTP 500: Internal Server Error", DeckArtifactView::State::Failed,
            "Couldn't load this presentation. Ask for it again in chat." },
        { "net::ERR_CONNECTION_REFUSED", DeckArtifactView::State::Failed,
            "Couldn't load this presentation. Ask for it again in chat." },
        { "HTTP 410: Gone", DeckArtifactView::State::Expired,
            "This link has expired. Ask for the presentation again in chat." },
        { "HTTP 403: Forbidden", DeckArtifactView::State::Expired,
            "This link has expired. Ask for the presentation again in chat." },
    };
    for (const Case &c : cases) {
        auto view = std::make_unique<DeckArtifactView>(deck->url());
        lastView()->onFailed(c.reason);
        EXPECT_EQ(view->state(), c.state) << c.reason.toStdString();
        EXPECT_EQ(view->messageText(), c.message);
        EXPECT_EQ(view->webView(), nullptr) << "the page goes while the message shows";
        // Counted after the failure, so the difference is what retry() alone creates: one new view
        // for Failed, none for Expired.
        const int made = int(views.size());
        view->retry();
        EXPECT_EQ(int(views.size()), made + (c.state == DeckArtifactView::State::Failed ? 1 : 0))
            << "an expired link offers no retry";
    }

    // Two retries in a row: two fresh views, and the old counter forgotten.
    auto *view = place(new DeckArtifactView(deck->url()));
    lastView()->answer = "3/3";
    lastView()->onFinished();
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentSlide() == 3; }));
    lastView()->onFailed("HTTP 502: Bad Gateway");
    view->retry();
    // The key's ending counts the retries, so each new view has a key of its own.
    EXPECT_TRUE(view->viewKey().endsWith("-1"));
    EXPECT_EQ(view->currentSlide(), std::nullopt);
    // With the position unknown, both directions stay open, because neither end can be ruled out.
    EXPECT_TRUE(view->canGoBack() && view->canGoForward());
    lastView()->onFailed("HTTP 502: Bad Gateway");
    view->retry();
    EXPECT_TRUE(view->viewKey().endsWith("-2"));
    EXPECT_EQ(view->state(), DeckArtifactView::State::Loading);
    // Each retry builds a new view that loads the address once; reusing the old view would show
    // two loads.
    EXPECT_EQ(lastView()->loaded.size(), 1);
}

TEST_F(DeckTest, ThePanelShowsAStoredDeckWithItsOwnHeaderActions)
{
    InstalledArtifactPanel controller;
    ArtifactOpenRequest request;
    request.url = deck->url();
    request.format = DocumentFormat::Deck;
    request.title = "Spring pitch";
    request.backendArtifactId = kDeckId;
    request.contentHash = "hash-1";
    testsupport::await(controller.openFromUrl(request));
    ASSERT_TRUE(controller.openDocument());
    // The buffer is a DeckArtifact only because the request named an id. It also carries the hash
    // from the request, which a later save needs.
    auto *opened = controller.openDocument()->buffer<DeckArtifact>();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->contentHash(), "hash-1");
    FormatEditorRegistry::Context context;
    context.controller = &controller;
    context.open = &*controller.openDocument();
    // Created without a parent, so the unique_ptr is the only owner.
    std::unique_ptr<QWidget> body(FormatEditorRegistry::instance().create(context, nullptr));
    EXPECT_NE(qobject_cast<DeckArtifactView *>(body.get()), nullptr);

    // The header carries the deck's own actions for that very deck.
    ArtifactPanel panel(&controller);
    column->addWidget(&panel);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.header()->deckActions() != nullptr; }));
    EXPECT_NE(qobject_cast<DeckHeaderActions *>(panel.header()->deckActions()), nullptr);

    // A deck link without an id is still shown, without actions needing one.
    request.backendArtifactId.reset();
    testsupport::await(controller.openFromUrl(request));
    // Without an id no DeckArtifact can be built, as its constructor refuses an empty one. The
    // document is still a deck by format, and so the registry still makes a deck view from the
    // address.
    EXPECT_EQ(controller.openDocument()->buffer<DeckArtifact>(), nullptr);
    // Taken again because the controller has opened another document since the pointer was first
    // set.
    context.open = &*controller.openDocument();
    body.reset(FormatEditorRegistry::instance().create(context, nullptr));
    EXPECT_NE(qobject_cast<DeckArtifactView *>(body.get()), nullptr);
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.header()->deckActions() == nullptr; }));
}

TEST_F(DeckTest, ExportVersionsAndRevertOverTheWire)
{
    // With no scale given, the query holds just the format; the png call below adds &scale=2.
    const DeckExportResult pptx = testsupport::await(ArtifactIO::exportDeck(&DioClient::instance(), kDeckId, "pptx"));
    EXPECT_EQ(pptx.fileName, "Spring pitch.pptx");
    EXPECT_EQ(store->lastExportQuery, "format=pptx");
    const DeckExportResult png = testsupport::await(ArtifactIO::exportDeck(&DioClient::instance(), kDeckId, "png", 2));
    EXPECT_EQ(store->lastExportQuery, "format=png&scale=2");
    EXPECT_EQ(png.fileName, "Spring pitch-2x.zip");

    struct Failure
    {
        int status;
        QByteArray body;
        bool unavailable;
        QString message;
    };
    // A 501 means the format is not offered and has its own exception type. The text comes from
    // the body's message or error field when there is one, and otherwise from a fallback for that
    // kind of failure.
    const QList<Failure> failures {
        { 501, R"({"message":"Slides as PDF arrive next week."})", true, "Slides as PDF arrive next week." },
        { 501, "{}", true, "That export format is not available right now." },
        { 500, R"({"error":"Renderer crashed."})", false, "Renderer crashed." },
        { 404, "{}", false, "Could not export the presentation." },
    };
    for (const Failure &f : failures) {
        service->fault(fake::Host::Api, "POST", "/documents/deck/:id/export", { f.status, f.body });
        try {
            testsupport::await(ArtifactIO::exportDeck(&DioClient::instance(), kDeckId, "pdf"));
            // Which handler runs shows the kind of failure, so each checks the unavailable flag as
            // well as the text.
            ADD_FAILURE() << "no failure for " << f.status;
        } catch (const DeckExportUnavailableException &error) {
            EXPECT_TRUE(f.unavailable) << f.status;
            EXPECT_EQ(error.message(), f.message);
        } catch (const DocumentIoException &error) {
            EXPECT_FALSE(f.unavailable) << f.status;
            EXPECT_EQ(error.message(), f.message);
        }
    }
    // A reply without data is a failure, not an empty export.
    service->fault(fake::Host::Api, "POST", "/documents/deck/:id/export", { 200, R"({"ok":true})" });
    EXPECT_THROW(
        testsupport::await(ArtifactIO::exportDeck(&DioClient::instance(), kDeckId, "pdf")), DocumentIoException);

    // The service lists versions oldest first: -v1 comes first, and the last entry is the current
    // deck under its own id.
    const QList<DeckVersion> versions
        = testsupport::await(ArtifactIO::listDeckVersions(&DioClient::instance(), kDeckId));
    ASSERT_EQ(versions.size(), 3);
    EXPECT_EQ(versions.first().artifactId, kDeckId + "-v1");
    EXPECT_EQ(versions.last().artifactId, kDeckId);
    EXPECT_LT(versions.first().boundAt, versions.last().boundAt);

    // Copied before the revert, which changes the stored deck. The expected document is then the
    // oldest version as it was.
    const QJsonObject first = store->decks.value(kDeckId).versions.first();
    const DeckSaveResult reverted
        = testsupport::await(ArtifactIO::revertDeck(&DioClient::instance(), kDeckId, kDeckId + "-v1"));
    EXPECT_EQ(store->decks.value(kDeckId).docJson, first);
    // The result carries the hash of the document now stored, so the next save can be made against
    // it.
    EXPECT_EQ(reverted.fingerprint, store->hashOf(kDeckId));
    EXPECT_EQ(requestsMatching("POST", "/documents/deck/" + kDeckId + "/revert/" + kDeckId + "-v1"), 1);

    // Ids that would change the path never leave the client.
    const qsizetype sent = service->requests().size();
    // An empty id would leave a gap in the path, and dot segments are resolved away:
    // /documents/deck/../export becomes /documents/export, a different address.
    for (const QString &bad : { QString(), QStringLiteral("."), QStringLiteral("..") }) {
        EXPECT_THROW(
            testsupport::await(ArtifactIO::exportDeck(&DioClient::instance(), bad, "pdf")), DocumentIoException);
        EXPECT_THROW(
            testsupport::await(ArtifactIO::listDeckVersions(&DioClient::instance(), bad)), DocumentIoException);
        EXPECT_THROW(
            testsupport::await(ArtifactIO::revertDeck(&DioClient::instance(), kDeckId, bad)), DocumentIoException);
    }
    EXPECT_EQ(service->requests().size(), sent);
}

TEST(DeckViewRules, ExportFileNames)
{
    struct Case
    {
        QString service, title, format;
        std::optional<int> scale;
        QString name;
    };
    // The service's name wins, cut down to its last part after either kind of slash. If nothing
    // usable is left, the title is used. Characters such as / : ? become underscores, and png is
    // named as a zip with its scale, 1x when none is given.
    const QList<Case> cases { { "Plan.pptx", "Plan", "pptx", {}, "Plan.pptx" }, { "", "Plan", "pptx", {}, "Plan.pptx" },
        { "", "Plan", "pdf", {}, "Plan.pdf" }, { "", "Plan", "png", 2, "Plan-2x.zip" },
        { "", "Plan", "png", {}, "Plan-1x.zip" }, { "../../x.pdf", "Plan", "pdf", {}, "x.pdf" },
        { "..\\..\\evil.pptx", "Plan", "pptx", {}, "evil.pptx" }, { "", "a/b", "png", {}, "a_b-1x.zip" },
        { "", "Q3: plan?", "pdf", {}, "Q3_ plan_.pdf" }, { "..", "Plan", "pdf", {}, "Plan.pdf" } };
    for (const Case &c : cases)
        EXPECT_EQ(DeckHeaderActions::exportFileName(c.service, c.title, c.format, c.scale), c.name)
            << c.service.toStdString() << " " << c.title.toStdString();
}

TEST_F(DeckTest, HeaderActionsOpenTheEditorExportAndDownload)
{
    // Stands in place before the button is pressed, so the route is recorded here instead of a
    // page being opened.
    RecordingNavigator navigator;
    auto *actions = place(new DeckHeaderActions(DioClient::instance(), deck, QString("Spring pitch"), nullptr));
    actions->editorButton()->press();
    EXPECT_EQ(navigator.pushed, QStringList { "/documents/deck/deck-spring-pitch/editor" });

    // The menu toggles; a choice clears it so the next press opens a new one.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return actions->exportButton()->isVisible() && actions->exportButton()->width() > 0; }));
    actions->toggleExportMenu();
    EXPECT_TRUE(actions->isExportMenuOpen());
    actions->toggleExportMenu();
    EXPECT_FALSE(actions->isExportMenuOpen());

    // The spy is connected before the export starts, so the finish signal cannot be missed.
    QSignalSpy exported(actions, &DeckHeaderActions::exportFinished);
    actions->exportAs("pptx");
    // Label and state change as soon as the export is asked for, before any reply can arrive. That
    // is what blocks a second press while the first export runs.
    EXPECT_EQ(actions->exportButton()->label(), "Exporting…");
    EXPECT_TRUE(actions->exportButton()->isInert());
    EXPECT_FALSE(actions->downloadButton()->isInert()) << "a download may run beside an export";
    ASSERT_TRUE(testsupport::nextSignal(exported));
    EXPECT_TRUE(exported.last().first().toString().endsWith("Spring pitch.pptx"));
    EXPECT_EQ(downloaded(), QStringList { "Spring pitch.pptx" });
    EXPECT_EQ(actions->exportButton()->label(), "Export");

    service->fault(fake::Host::Api, "POST", "/documents/deck/:id/export", { 501, "{}" });
    actions->exportAs("pdf");
    ASSERT_TRUE(testsupport::nextSignal(exported));
    // Toasts are recorded as title | text. Here the service sent no message, so the text is the
    // fallback for an export that is not available.
    EXPECT_EQ(toasts().last(), "That export isn't ready yet | That export format is not available right now.");

    QSignalSpy downloadedSpy(actions, &DeckHeaderActions::downloadFinished);
    actions->download();
    ASSERT_TRUE(testsupport::nextSignal(downloadedSpy));
    EXPECT_TRUE(downloaded().contains("Spring pitch.zidaz.html"));
    // The deck page is a signed link: fetched without the user's token.
    for (const fake::Request &request : service->requests())
        if (request.path == "/documents/deck/" + kDeckId + "/page")
            EXPECT_FALSE(request.hasHeader("Authorization"));

    struct Failure
    {
        int status;
        QString title;
    };
    // As in the deck view, 403 and 410 are told as an expired link, and other failures get the
    // general title.
    for (const Failure &f : QList<Failure> { { 410, "This link has expired" }, { 403, "This link has expired" },
             { 500, "Couldn't download this presentation" } }) {
        // Emptied each round, so the toast checked below cannot be one left from the case before.
        dropToasts();
        service->fault(fake::Host::Api, "GET", "/documents/deck/:id/page", { f.status, "{}" });
        actions->download();
        ASSERT_TRUE(testsupport::nextSignal(downloadedSpy));
        EXPECT_EQ(toasts().last(), f.title + " | Ask for it again in chat.") << f.status;
        // The button has to return to its normal label after a failure too, or it would seem busy
        // for good.
        EXPECT_EQ(actions->downloadButton()->label(), "Download");
    }
}

TEST(DeckDialogs, WithNoWindowToOpenInTheScaleDialogIsFreedOnceAndAnswersNone)
{
    // The modal host is shared by the whole process, so the window found here is remembered and
    // put back after the dialog has answered.
    QWidget *registered = ModalHost::instance().window();
    ModalHost::instance().setWindow(nullptr);
    const std::optional<int> scale = testsupport::await(DeckPngScaleDialog::ask(nullptr));
    ModalHost::instance().setWindow(registered);
    EXPECT_EQ(scale, std::nullopt);
    EXPECT_TRUE(ModalHost::instance().openModals().isEmpty());
}

TEST_F(DeckTest, TheImageScaleDialogStartsAnExportOnlyWhenConfirmed)
{
    auto *actions = place(new DeckHeaderActions(DioClient::instance(), deck, QString("Spring pitch"), nullptr));
    // Both ways of turning the dialog down must give no scale. The click at 3,3 lands in the
    // overlay's corner, away from the panel.
    for (const char *answer : { "cancel", "outside" }) {
        auto asking = DeckPngScaleDialog::ask(actions);
        ModalOverlay *top = ModalHost::instance().topModal();
        ASSERT_NE(top, nullptr);
        if (QLatin1String(answer) == QLatin1String("cancel"))
            top->finish();
        else
            QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(3, 3));
        EXPECT_EQ(testsupport::await(std::move(asking)), std::nullopt) << answer;
    }
    auto asking = DeckPngScaleDialog::ask(actions);
    auto *dialog = qobject_cast<DeckPngScaleDialog *>(ModalHost::instance().topModal()->panel());
    ASSERT_NE(dialog, nullptr);
    auto *segments = dialog->findChild<ElegantSegmentedControlBase *>("deckPngScale");
    ASSERT_NE(segments, nullptr);
    // Sends the control's own signal in place of a tap. Segments count from 0 and scales from 1,
    // so index 2 chooses scale 3.
    emit segments->segmentTapped(2);
    ASSERT_TRUE(pressInDialog("deckPngExport"));
    EXPECT_EQ(testsupport::await(std::move(asking)), 3);
    // The dialog only answers with a number; starting the export is left to whoever asked.
    EXPECT_EQ(store->exports, 0) << "the dialogs alone export nothing";
    EXPECT_FALSE(actions->isExporting());
}

TEST_F(DeckTest, VersionHistoryListsNewestFirstAndRevertReopensTheDeck)
{
    InstalledArtifactPanel controller;
    QWidget host;
    column->addWidget(&host);
    auto *sheet
        = place(new DeckVersionHistorySheet(DioClient::instance(), deck, QString("Spring pitch"), &host, &controller));
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return sheet->loadState() == DeckVersionHistorySheet::LoadState::Loaded; }));
    ASSERT_EQ(sheet->versions().size(), 3);
    auto *explanation = sheet->findChild<ElegantLabel *>("versionHistoryExplanation");
    ASSERT_NE(explanation, nullptr);
    EXPECT_EQ(explanation->text(),
        "Every version stays here — reverting never deletes history, it just makes an older version the latest.");
    // The sheet turns the service's order around: row 0 is the current version, which cannot be
    // reverted to, and row 2 is -v1, the oldest.
    EXPECT_EQ(sheet->versions().first().artifactId, kDeckId);
    EXPECT_EQ(sheet->revertButton(0), nullptr) << "the current version has no revert";
    ASSERT_NE(sheet->openButton(0), nullptr);
    ASSERT_NE(sheet->revertButton(2), nullptr);

    // While one revert runs, every control is off and a second one is ignored.
    service->fault(fake::Host::Api, "POST", "/documents/deck/:id/revert/:version", { {}, {}, 300 });
    sheet->revertTo(2);
    EXPECT_EQ(sheet->revertingId(), kDeckId + "-v1");
    EXPECT_TRUE(sheet->openButton(0)->isInert());
    EXPECT_TRUE(sheet->revertButton(1)->isInert());
    // Called while the first revert is still under way, so it must be dropped. The count of one
    // revert below proves that it was.
    sheet->revertTo(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller.openDocument().has_value(); }));
    EXPECT_EQ(store->reverts, 1);
    const DeckArtifact *opened = controller.openDocument()->buffer<DeckArtifact>();
    ASSERT_NE(opened, nullptr);
    // The panel must get the hash from after the revert. With the earlier one, the first save of
    // the reopened deck would be refused as stale.
    EXPECT_EQ(opened->contentHash(), store->hashOf(kDeckId)) << "the reverted deck saves against its new hash";
    EXPECT_EQ(opened->title(), "Spring pitch");
    // Waited for separately, since the document is already open at this point but the toast may
    // not have been shown.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts().last(), "Reverted | This is now the latest version.");
}

TEST_F(DeckTest, VersionHistoryStatesAndFailures)
{
    InstalledArtifactPanel controller;
    QWidget host;
    column->addWidget(&host);
    struct Case
    {
        int status;
        QByteArray body;
        DeckVersionHistorySheet::LoadState state;
    };
    // An empty list is a valid answer with its own state, while data that is not a list counts as
    // an error even with status 200.
    const QList<Case> cases { { 200, R"({"data":[]})", DeckVersionHistorySheet::LoadState::Empty },
        { 500, "{}", DeckVersionHistorySheet::LoadState::Error },
        { 200, R"({"data":{"rows":[]}})", DeckVersionHistorySheet::LoadState::Error } };
    for (const Case &c : cases) {
        service->fault(fake::Host::Api, "GET", "/documents/:id/versions", { c.status, c.body });
        DeckVersionHistorySheet sheet(DioClient::instance(), deck, QString("Spring pitch"), &host, &controller);
        // Waits only for the loading to end, so a wrong final state is reported by the comparison
        // below rather than as a timeout.
        ASSERT_TRUE(
            testsupport::waitUntil([&] { return sheet.loadState() != DeckVersionHistorySheet::LoadState::Loading; }));
        EXPECT_EQ(sheet.loadState(), c.state) << c.status << " " << c.body.toStdString();
        if (c.state == DeckVersionHistorySheet::LoadState::Error) {
            // "Try again" reads the list again, and it comes this time.
            sheet.fetch();
            ASSERT_TRUE(testsupport::waitUntil(
                [&] { return sheet.loadState() == DeckVersionHistorySheet::LoadState::Loaded; }));
        }
    }

    // One version: current, no revert. A version without a link stays in
    // the dialog with a toast; a failed revert re-enables the rows.
    service->fault(fake::Host::Api, "GET", "/documents/:id/versions",
        { 200, R"({"data":[{"artifactId":"v-old","boundAt":"not a date"},{"artifactId":"deck-spring-pitch"}]})" });
    DeckVersionHistorySheet sheet(DioClient::instance(), deck, QString("Spring pitch"), &host, &controller);
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return sheet.loadState() == DeckVersionHistorySheet::LoadState::Loaded; }));
    // A date that cannot be read becomes 1970-01-01 UTC, so the version stays in the list and
    // sorts as old instead of being lost.
    EXPECT_EQ(sheet.versions().last().boundAt, QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
    // Row 1 is the older version, and its record holds no link. The sheet says so in a toast and
    // leaves the panel without a document.
    sheet.openVersion(1);
    EXPECT_EQ(toasts().last(), "Couldn't open this version | No link is available for it right now.");
    EXPECT_FALSE(controller.openDocument().has_value());
    service->fault(fake::Host::Api, "POST", "/documents/deck/:id/revert/:version", { 500, "{}" });
    sheet.revertTo(1);
    // The id of the running revert is cleared on failure as well, and that is what makes the rows
    // usable again.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet.revertingId().has_value(); }));
    EXPECT_TRUE(toasts().last().startsWith("Could not revert | "));
    ASSERT_NE(sheet.revertButton(1), nullptr);
    EXPECT_FALSE(sheet.revertButton(1)->isInert());
}

// The editor page over the stand-in: the page's document is what the fake
// web view answers.
class DeckEditorPageTest : public DeckTest
{
protected:
    void SetUp() override
    {
        DeckTest::SetUp();
        // Set before a page exists, because the page's session starts its poll with the interval
        // in force at that time.
        DeckEditorSession::setPollIntervalForTesting(10);
        original = store->decks.value(kDeckId).docJson;
    }
    void TearDown() override
    {
        // Adding the page to the layout gives it a Qt parent, yet the unique_ptr owns it. It is
        // deleted here first, which also takes it out of its parent, so the base fixture does not
        // delete it a second time.
        page.reset();
        DeckTest::TearDown();
    }
    void openLoaded()
    {
        page = std::make_unique<DeckEditorPage>(deck, DioClient::instance());
        column->addWidget(page.get());
        // The answer is set before the load is reported, since the session reads its baseline as
        // soon as the page has finished. Returning only once the baseline exists lets a test edit
        // straight away.
        lastView()->answer = compact(original);
        lastView()->onFinished();
        ASSERT_TRUE(testsupport::waitUntil([&] { return page->session()->baseline().has_value(); }));
    }
    // Changes the first slide's heading in a copy of the original and makes the newest web view
    // answer with it. The session finds out through its poll, so callers wait until the page is
    // dirty.
    QJsonObject edit(const QString &heading)
    {
        QJsonObject doc = original;
        QJsonArray slides = doc.value("slides").toArray();
        QJsonObject first = slides.first().toObject();
        first.insert("heading", heading);
        slides.replace(0, first);
        doc.insert("slides", slides);
        lastView()->answer = compact(doc);
        return doc;
    }

    QJsonObject original;
    std::unique_ptr<DeckEditorPage> page;
};

TEST_F(DeckEditorPageTest, TheEditorLoadsTheDeckItselfAndSavesAnEdit)
{
    openLoaded();
    FakeWebView *view = lastView();
    ASSERT_EQ(view->loaded.size(), 1);
    // The editor loads the plain address; unlike the view in the panel, it adds no presenter
    // fragment.
    EXPECT_EQ(view->loaded.first().toString(), service->baseUrl(fake::Host::Api) + deck->url());
    EXPECT_TRUE(view->scripts.first().source.contains(".ed-logo,.ed-split,.ed-btn-share"));
    EXPECT_TRUE(page->saveButton()->isInert()) << "nothing to save yet";
    const QJsonObject edited = edit("Why this spring");
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDirty(); }));
    EXPECT_FALSE(page->saveButton()->isInert());
    testsupport::await(page->save());
    EXPECT_FALSE(page->isDirty());
    EXPECT_EQ(store->decks.value(kDeckId).docJson, edited);
    EXPECT_EQ(deck->contentHash(), store->hashOf(kDeckId));
    // The title stands alone: nothing after the bar means the toast has no second line.
    EXPECT_EQ(toasts().last(), "Saved | ");
}

TEST_F(DeckEditorPageTest, AStaleSaveAsksAndNotNowKeepsEverything)
{
    openLoaded();
    store->changeBehindTheClient(kDeckId, QJsonObject { { "title", "Someone else's" } });
    const QString hashBefore = *deck->contentHash();
    const QJsonObject edited = edit("Mine");
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDirty(); }));

    // The save stays pending until its dialog is answered, so it is kept and awaited only after a
    // button was pressed. Awaiting it here would block the test before it could press anything.
    auto saving = page->save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().topModal() != nullptr; }));
    ASSERT_TRUE(pressInDialog("dialogCancel"));
    testsupport::await(std::move(saving));
    EXPECT_TRUE(page->isDirty());
    // Keeping the old hash means the next save is refused again, and the second half of the test
    // relies on that to bring the dialog back.
    EXPECT_EQ(deck->contentHash(), hashBefore);
    ASSERT_TRUE(page->session()->rejectedText().has_value());
    EXPECT_EQ(*page->session()->rejectedText(), compact(edited)) << "the refused edits stay recoverable";

    // Reload: the page loads the newer version, and the next save expects
    // that version's hash.
    auto again = page->save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().topModal() != nullptr; }));
    ASSERT_TRUE(pressInDialog("dialogConfirm"));
    testsupport::await(std::move(again));
    EXPECT_FALSE(page->isDirty());
    // The same web view loads the address a second time, so its count goes from 1 to 2.
    ASSERT_TRUE(testsupport::waitUntil([&] { return lastView()->loaded.size() == 2; }));
    EXPECT_EQ(deck->contentHash(), store->hashOf(kDeckId));
    // The fake page does not report that the reload finished, so the editor is still waiting for
    // it.
    EXPECT_EQ(page->state(), DeckEditorPage::State::Loading);
    // The refused text outlives the reload, because the page no longer holds those edits.
    EXPECT_EQ(*page->session()->rejectedText(), compact(edited));
}

TEST_F(DeckEditorPageTest, LeavingWithEditsAsksAndAFailedSaveStays)
{
    openLoaded();
    edit("Unsaved");
    ASSERT_TRUE(testsupport::waitUntil([&] { return page->isDirty(); }));
    EXPECT_FALSE(page->canLeave());

    struct Case
    {
        const char *button; // nullptr: dismissed
        bool leaves;
    };
    // Only discarding allows leaving; closing the dialog without a choice counts as staying.
    // Discarding merely answers true and leaves the edits in the page, so it is still dirty for
    // the save tried afterwards.
    for (const Case &c : QList<Case> { { "dialogCancel", false }, { nullptr, false }, { "dialogDiscard", true } }) {
        auto asking = page->confirmLeave();
        ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().topModal() != nullptr; }));
        if (c.button)
            ASSERT_TRUE(pressInDialog(c.button)) << c.button;
        else
            ModalHost::instance().topModal()->finish();
        EXPECT_EQ(testsupport::await(std::move(asking)), c.leaves) << (c.button ? c.button : "dismissed");
    }
    EXPECT_EQ(store->saves, 0);

    // Save while the service refuses it: the page stays, still dirty.
    service->fault(fake::Host::Api, "PUT", "/documents/deck/:id", { 500, "{}" });
    // Choosing to save lets the user leave only if the save succeeds. Here the service answers the
    // PUT with 500, so the answer is no and the edits remain.
    auto asking = page->confirmLeave();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ModalHost::instance().topModal() != nullptr; }));
    ASSERT_TRUE(pressInDialog("dialogSave"));
    EXPECT_FALSE(testsupport::await(std::move(asking)));
    EXPECT_TRUE(page->isDirty());
    EXPECT_TRUE(toasts().last().startsWith("Could not save | "));
}

TEST_F(DeckEditorPageTest, ExportFailuresAndAFailedLoad)
{
    openLoaded();
    QSignalSpy changed(page.get(), &DeckEditorPage::stateChanged);
    for (const char *format : { "pptx", "pdf" }) {
        service->fault(fake::Host::Api, "POST", "/documents/deck/:id/export", { 501, "{}" });
        page->exportAs(format);
        // Set as soon as exportAs() is called, so the wait that follows cannot end before the
        // export has begun.
        EXPECT_TRUE(page->isExporting());
        ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isExporting(); }));
        EXPECT_EQ(toasts().last(), "PDF export isn't ready yet | That export format is not available right now.")
            << format;
    }
    // No fault is set for this export, so the same format that was refused above now ends as a
    // downloaded file.
    page->exportAs("pdf");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->isExporting(); }));
    EXPECT_EQ(downloaded(), QStringList { "Spring pitch.pdf" });

    lastView()->onFailed("HTTP 404: Not Found");
    EXPECT_EQ(page->state(), DeckEditorPage::State::Failed);
    EXPECT_EQ(page->messageText(), "Couldn't load this presentation. Ask for it again in chat.");
    page->retry();
    EXPECT_EQ(page->state(), DeckEditorPage::State::Loading);
    // The retry made a new web view with one load of its own. The first view already had one, so
    // loading again in it would give two.
    EXPECT_EQ(lastView()->loaded.size(), 1);
}

} // namespace
