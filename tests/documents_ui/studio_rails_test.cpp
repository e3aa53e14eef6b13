// The studio's action row, its "About this work" rail and its ask dock:
// every action works on the panel's one buffer, and each request goes out
// once with what the user typed, saved or not.
#include "answering_save_dialog.h"
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "installed_artifact_panel.h"
#include "pages/studio/studio_rails.h"
#include "pages/studio/studio_workspace_page.h"
#include "routes/document_io_routes.h"
#include "routes/entity_routes.h"
#include "routes/upload_routes.h"
#include "routes/work_routes.h"
#include "services/documents/markdown_buffer.h"
#include "services/http/dio_client.h"
#include "services/storage/memory_secure_store.h"
#include "services/storage/preference_store.h"
#include "services/storage/secure_store.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "widgets/artifact_panel/panel_chrome.h"

#include <QClipboard>
#include <QDateTime>
#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Stands in for the chat: it keeps the turns it is given and replies with a fixed answer.
struct RecordingSender
{
    QList<PanelChatTurn> turns;
    bool answer = true;

    PanelChatSender sender()
    {
        // The lambda holds this recorder by pointer, so the recorder must outlive any page given
        // the sender. The answer is read at the time of the call, which lets a test change it
        // between two sends on the same page.
        return [this](PanelChatTurn turn) -> QCoro::Task<bool> {
            turns.append(turn);
            co_return answer;
        };
    }
};

// Titles of the toasts in the shared queue at this moment. Toasts from earlier steps may still be
// among them, so the tests ask whether a title is contained rather than compare the whole list.
QStringList toastTitles()
{
    QStringList titles;
    for (AnimatedToast *toast : ToastQueue::instance().toasts())
        titles.append(toast->toast().title);
    return titles;
}

// A file that can't be opened reads as empty, the same as an empty file, so callers must compare
// with content that isn't empty.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Puts a real panel and a studio page in one window over the fake routes. A test calls openStudio
// first, which fills the page field, and then drives the page's actions directly.
class StudioRailsTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        // settle() runs just three rounds of events, too few to wait out an animation before a
        // test checks what is shown or hidden.
        KitMotion::setAnimationsEnabled(false);
        ASSERT_TRUE(dir.isValid());
        PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
        auto memory = std::make_unique<MemorySecureStore>();
        memory->set(SecureKeys::kAccessToken, "acc-studio");
        // The expiry is in milliseconds since the epoch, one hour ahead (3600 * 1000), so the
        // token stays current for the whole test. Both values go in before the store is handed
        // over, because the move leaves the local pointer empty.
        memory->set(SecureKeys::kTokenExpiresAt, QString::number(QDateTime::currentMSecsSinceEpoch() + 3600 * 1000));
        SecureStore::setInstance(std::move(memory));
        // The document and upload stores are kept so that tests can read hashes and uploaded
        // files, or make an upload fail.
        store = fake::installDocumentIoRoutes(*service);
        fake::installEntityRoutes(*service);
        fake::installWorkRoutes(*service);
        uploads = fake::installUploadRoutes(*service);
        window.resize(1280, 820);
        column = new QVBoxLayout(&window);
        column->setContentsMargins(0, 0, 0, 0);
        window.show();
        // The modal host and the toast queue are shared by the whole process, so they have to be
        // pointed at the window of the current test.
        ModalHost::instance().setWindow(&window);
        ToastQueue::instance().setHost(&window);
    }
    void TearDown() override
    {
        // The page is a child of the window. Deleting it here takes it out of the window's
        // children, so the window won't delete it again, and it is gone before the base class
        // tears down. A null page is fine for delete.
        delete page;
        for (ModalOverlay *overlay : ModalHost::instance().openModals())
            overlay->finish();
        // Moves the shared preferences off the file this test wrote to.
        PreferenceStore::instance().setFileForTesting(dir.filePath("other.ini"));
        FakeServiceTest::TearDown();
    }

    // The stored manuscript opened in the panel from a chat turn, then the
    // studio over it, as the panel's "Open studio" does.
    MarkdownBuffer *openStudio(std::optional<QString> conversation = QString("c-1"),
        std::optional<QString> projectId = std::nullopt, bool withSender = true)
    {
        BoundArtifact artifact = BoundArtifact::fromJson(
            QJsonObject { { "artifactId", "doc-q3-plan" }, { "kind", "markdown" }, { "fileName", "q3-plan.md" },
                { "role", "created" }, { "downloadUrl", "/documents/doc-q3-plan/content" } });
        // The artifact carries the hash of the stored text. The ask dock test relies on this: with
        // no edit made, the turn it sends must carry the same hash.
        artifact.fingerprint = store->hashOf("doc-q3-plan");
        testsupport::await(panel.openFromBoundArtifact(artifact, conversation));
        // The session appears some time after the open, hence the null check before its lease is
        // read. EXPECT is used because ASSERT can't return from a function that gives back a
        // pointer.
        EXPECT_TRUE(testsupport::waitUntil([&] { return panel.editSession() && panel.editSession()->leaseSettled; }));
        auto *buffer = panel.openDocument() ? panel.openDocument()->buffer<MarkdownBuffer>() : nullptr;
        // Null tells the test that no Markdown document opened; the page field is left as it was,
        // which is why callers assert on the result first.
        if (!buffer)
            return nullptr;
        buffer->markManuscript(false);
        ManuscriptOpenPayload payload;
        // Handing over the panel's open document makes the studio work on that same buffer, so
        // text typed into the returned buffer is what the page's actions see.
        payload.openDocument = panel.openDocument();
        payload.projectId = projectId;
        StudioWorkspacePage::Deps deps;
        // Left empty, the sender is what makes the page go without an ask dock.
        if (withSender)
            deps.chatSender = recorder.sender();
        // Downloads land inside the temporary folder and are removed with it.
        deps.downloadFolder = dir.filePath("downloads");
        // The field is overwritten without deleting the old page, so a test that opens a second
        // studio must delete the first and reset the pointer.
        page = new StudioWorkspacePage(
            DioClient::instance(), QStringLiteral("doc-q3-plan"), payload, std::move(deps), &window);
        column->addWidget(page);
        settle();
        return buffer;
    }

    // Three rounds, because handling one event can post another. This doesn't wait for an answer
    // from the service; steps that need one use waitUntil or await.
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // Edits the document itself, not a widget, so it works whichever view is shown. The text goes
    // at the very end, and a leading line break starts a new paragraph.
    static void typeInto(MarkdownBuffer *buffer, const QString &text)
    {
        QTextCursor cursor(buffer->textDocument());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    }

    QTemporaryDir dir;
    std::shared_ptr<fake::DocumentStore> store;
    std::shared_ptr<fake::UploadStore> uploads;
    // Members are destroyed in reverse order, so the window goes before the recorder and the panel
    // that its contents use.
    InstalledArtifactPanel panel;
    RecordingSender recorder;
    // Every Download's save dialog keeps the name it offers.
    AnsweringSaveDialog saveDialog;
    QWidget window;
    QVBoxLayout *column = nullptr;
    StudioWorkspacePage *page = nullptr;
};

} // namespace

// Convert and publish need a conversation to work in, while the other five actions are there
// without one. With no conversation known the two are absent from the row, not merely hidden, so
// action() gives null.
TEST_F(StudioRailsTest, TheActionRowFollowsTheConversation)
{
    const struct
    {
        const char *name;
        std::optional<QString> conversation;
        bool chatActions;
    } cases[] = {
        { "opened from a conversation", QString("c-1"), true },
        { "no conversation known", std::nullopt, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(openStudio(c.conversation));
        ASSERT_EQ(page->state(), StudioWorkspacePage::State::Ready);
        for (const char *name : { "viewMode", "copy", "download", "versions", "more" })
            EXPECT_NE(page->action(name), nullptr) << name;
        EXPECT_EQ(page->action("convert") != nullptr, c.chatActions);
        EXPECT_EQ(page->action("publish") != nullptr, c.chatActions);
        // The tooltip names the view a tap leads to: "Preview" while editing, "Edit" while
        // previewing.
        auto *toggle = qobject_cast<PanelIconButton *>(page->action("viewMode"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->toolTip(), "Preview");
        toggle->trigger();
        settle();
        // Looked up again after the tap, so the check doesn't depend on the old button having
        // survived the change of view.
        toggle = qobject_cast<PanelIconButton *>(page->action("viewMode"));
        ASSERT_TRUE(toggle);
        EXPECT_EQ(toggle->toolTip(), "Edit");
        EXPECT_FALSE(page->isEditing());
        // Resetting the pointer keeps TearDown from deleting the page twice. The panel is closed
        // so that the next case starts with nothing open.
        delete page;
        page = nullptr;
        panel.close();
    }
}

// The buffer is edited and never saved, so a download that read the stored text instead would fail
// the comparisons below.
TEST_F(StudioRailsTest, DownloadWritesTheTypedTextAndAConversionTakesTheButtonsPlace)
{
    MarkdownBuffer *buffer = openStudio();
    ASSERT_TRUE(buffer);
    typeInto(buffer, "\nTyped, not saved.");
    StudioDownloadAsButton *download = page->downloadButton();
    ASSERT_TRUE(download);

    download->toggleMenu();
    settle();
    EXPECT_TRUE(download->isMenuOpen());
    EXPECT_EQ(download->menuLabels(), QStringList({ "Markdown (.md)", "PDF (.pdf)", "Word (.docx)" }));
    download->toggleMenu();
    settle();
    EXPECT_FALSE(download->isMenuOpen());

    // The native target writes the buffer's own bytes. It makes no conversion request, which the
    // count of one after the PDF export confirms.
    const std::optional<QString> markdown
        = testsupport::await(download->handle(StudioDownloadAsButton::Target::Native));
    ASSERT_TRUE(markdown);
    EXPECT_TRUE(markdown->endsWith("q3-plan.md"));
    ASSERT_EQ(saveDialog.offers.size(), 1);
    EXPECT_EQ(saveDialog.offers[0].folder, dir.filePath("downloads"));
    EXPECT_EQ(readFile(*markdown), buffer->serialize());

    // A slow conversion: the busy form stands in and a tap opens nothing.
    service->fault(fake::Host::Api, "POST", "/documents/convert", fake::Fault { std::nullopt, {}, 400 });
    // The task is kept rather than awaited at once, so the busy state can be looked at while the
    // answer is still out. It is awaited further down, after the checks.
    auto converting = download->handle(StudioDownloadAsButton::Target::Pdf);
    ASSERT_TRUE(testsupport::waitUntil([&] { return download->isBusy(); }));
    settle();
    EXPECT_TRUE(download->button()->isHidden());
    // The same call opened the menu earlier in this test; while busy it must leave it closed.
    download->toggleMenu();
    EXPECT_FALSE(download->isMenuOpen());
    const std::optional<QString> pdf = testsupport::await(std::move(converting));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(readFile(*pdf).startsWith("%PDF"));
    EXPECT_FALSE(download->isBusy());
    settle();
    EXPECT_FALSE(download->button()->isHidden());
    const QList<fake::Request> sent = service->requests(fake::Host::Api, "/documents/convert");
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(sent[0].body).object();
    // The request carries the edited Markdown itself, and the file name keeps its .md ending even
    // though the target is PDF.
    EXPECT_EQ(body.value("markdown").toString(), buffer->rawMarkdown());
    EXPECT_EQ(body.value("target").toString(), "pdf");
    EXPECT_EQ(body.value("fileName").toString(), "q3-plan.md");

    // A failed conversion writes nothing and says so.
    service->fault(fake::Host::Api, "POST", "/documents/convert", fake::Fault { 500 });
    // No path comes back when the conversion fails. The total goes from one to two, so the failed
    // request was not repeated.
    EXPECT_FALSE(testsupport::await(download->handle(StudioDownloadAsButton::Target::Docx)));
    EXPECT_EQ(service->requests(fake::Host::Api, "/documents/convert").size(), 2);
    EXPECT_TRUE(toastTitles().contains("Could not export"));
    EXPECT_FALSE(download->isBusy());
}

// The menu offers to discard only when there is something to discard, so its labels are read once
// before and once after an edit.
TEST_F(StudioRailsTest, TheMoreMenuSavesACopyOnceAndDiscardsInPlace)
{
    MarkdownBuffer *buffer = openStudio();
    ASSERT_TRUE(buffer);
    StudioManuscriptKebabMenu *more = page->kebabMenu();
    ASSERT_TRUE(more);
    more->showMenu();
    settle();
    EXPECT_EQ(more->menuLabels(), QStringList({ "Save as new document" }));
    // A second showMenu() closes an open menu.
    more->showMenu();
    settle();
    EXPECT_FALSE(more->isMenuOpen());

    typeInto(buffer, "\nA new closing line.");
    more->showMenu();
    settle();
    EXPECT_EQ(more->menuLabels(), QStringList({ "Save as new document", "Discard changes" }));
    more->showMenu();

    testsupport::await(more->handle(StudioManuscriptKebabMenu::Action::SaveAsNew));
    ASSERT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 1);
    ASSERT_EQ(uploads->files.size(), 1);
    // " (copy)" goes in front of the extension: "q3-plan.md" becomes "q3-plan (copy).md". The body
    // is the edited text, not the stored one.
    EXPECT_EQ(uploads->files[0].fileName, "q3-plan (copy).md");
    EXPECT_EQ(uploads->files[0].body, buffer->serialize());
    EXPECT_TRUE(toastTitles().contains("Saved as new document"));

    // From here the upload route answers with an error. The count rises to two and no further: one
    // tap, one request.
    uploads->failWithStatus = 500;
    testsupport::await(page->kebabMenu()->handle(StudioManuscriptKebabMenu::Action::SaveAsNew));
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 2);
    EXPECT_TRUE(toastTitles().contains("Could not save a copy"));

    // Discard rebuilds the buffer; the studio follows it, title and all.
    const QString title = page->title();
    testsupport::await(page->kebabMenu()->handle(StudioManuscriptKebabMenu::Action::Discard));
    // Being ready is not enough, since the page was ready before the discard too. The wait also
    // needs a different buffer address. The old pointer is compared and never followed, as its
    // buffer has been replaced.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return page->state() == StudioWorkspacePage::State::Ready && page->session()
            && panel.openDocument()->buffer<MarkdownBuffer>() != buffer;
    }));
    settle();
    EXPECT_EQ(page->title(), title);
    EXPECT_FALSE(page->session()->isDirty());
    EXPECT_FALSE(panel.openDocument()->buffer<MarkdownBuffer>()->rawMarkdown().contains("A new closing line."));
}

// The clipboard must hold the raw Markdown with the unsaved edit. As typeInto adds at the end, the
// copied text has to end with the words just typed.
TEST_F(StudioRailsTest, CopyTakesTheTextBeingEdited)
{
    MarkdownBuffer *buffer = openStudio();
    ASSERT_TRUE(buffer);
    typeInto(buffer, "\nJust typed.");
    auto *copy = qobject_cast<PanelIconButton *>(page->action("copy"));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->toolTip(), "Copy");
    copy->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), buffer->rawMarkdown());
    EXPECT_TRUE(QGuiApplication::clipboard()->text().endsWith("Just typed."));
    EXPECT_TRUE(toastTitles().contains("Copied"));
}

// Covers a blank question, one that is taken and one that is refused. The fingerprint tells the
// chat which text the question is about, so it must follow unsaved edits.
TEST_F(StudioRailsTest, TheAskDockSendsOneTurnWithTheFingerprintOfWhatIsTyped)
{
    MarkdownBuffer *buffer = openStudio();
    ASSERT_TRUE(buffer);
    AskTavoDock *dock = page->askDock();
    ASSERT_TRUE(dock);
    EXPECT_EQ(dock->field()->placeholderText(), "Ask Tavo to change something in this work…");

    // Spaces alone count as no question: no turn goes out and no toast appears.
    dock->field()->setText("    ");
    testsupport::await(dock->send());
    EXPECT_TRUE(recorder.turns.isEmpty());
    EXPECT_TRUE(toastTitles().isEmpty());

    dock->field()->setText("  Tighten the opening.  ");
    testsupport::await(dock->send());
    ASSERT_EQ(recorder.turns.size(), 1);
    // Spaces around the question are trimmed before it is sent.
    EXPECT_EQ(recorder.turns[0].text, "Tighten the opening.");
    EXPECT_EQ(recorder.turns[0].activeArtifactId, "doc-q3-plan");
    EXPECT_EQ(recorder.turns[0].fingerprint, store->hashOf("doc-q3-plan"));
    EXPECT_TRUE(dock->field()->text().isEmpty());
    EXPECT_TRUE(toastTitles().contains("Sent"));

    // An unsaved edit changes the fingerprint sent with the next question.
    typeInto(buffer, "\nAn edit.");
    dock->field()->setText("And the ending.");
    // The sender records a turn before it answers, so a refused question still counts and the list
    // grows to two.
    recorder.answer = false;
    testsupport::await(dock->send());
    ASSERT_EQ(recorder.turns.size(), 2);
    EXPECT_EQ(recorder.turns[1].fingerprint, buffer->fingerprint());
    EXPECT_NE(recorder.turns[1].fingerprint, recorder.turns[0].fingerprint);
    // Not taken: the question stays for another try.
    EXPECT_EQ(dock->field()->text(), "And the ending.");
    EXPECT_TRUE(toastTitles().contains("Couldn't send that"));
    // A refusal must also release the dock; if it stayed busy or disabled, the question kept in
    // the field could not be sent again.
    EXPECT_FALSE(dock->isSending());
    EXPECT_TRUE(dock->field()->isEnabled());
}

// The conversation is known here but there is no sender. Convert therefore keeps its place in the
// row and has no action behind it, unlike the case with no conversation, where it is missing.
TEST_F(StudioRailsTest, NoDockWithoutAChatToSendInto)
{
    ASSERT_TRUE(openStudio(QString("c-1"), std::nullopt, false));
    EXPECT_EQ(page->askDock(), nullptr);
    ASSERT_NE(page->action("convert"), nullptr);
    EXPECT_FALSE(qobject_cast<PanelIconButton *>(page->action("convert"))->hasAction());
}

// An empty answer, a 404 and a 500 all end in the same "nothing yet" state, and none of them
// leaves the rail loading.
TEST_F(StudioRailsTest, AboutThisWorkShowsTheProjectOrSaysThereIsNothingYet)
{
    const struct
    {
        const char *name;
        std::optional<fake::Fault> fault;
        // What the rail should show, not what the service sends: a summary of three spaces is
        // expected to come out empty.
        QString summary;
        QStringList files;
    } cases[] = {
        { "summary and files", std::nullopt, "Menu costings are agreed; the tasting date is still open.",
            { "Spring menu v3.pdf", "Supplier prices.xlsx" } },
        { "a summary of spaces and no files",
            fake::Fault { 200, R"({"status":"success","data":{"summary":"   ","files":[]}})" }, {}, {} },
        { "not found", fake::Fault { 404 }, {}, {} },
        { "server error", fake::Fault { 500 }, {}, {} },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The fault must be in place before the rail is built, because the rail is already loading
        // when its constructor returns.
        if (c.fault)
            service->fault(fake::Host::Api, "GET", "/projects/proj-menu/context", *c.fault);
        AboutThisWorkRail rail(DioClient::instance(), QStringLiteral("proj-menu"), &window);
        EXPECT_TRUE(rail.isLoading());
        EXPECT_EQ(rail.width(), AboutThisWorkRail::kWidth);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !rail.isLoading(); }));
        EXPECT_EQ(rail.summaryText(), c.summary);
        EXPECT_EQ(rail.fileNames(), c.files);
        // True in the last three cases, where both the summary and the files are empty, and false
        // in the first.
        EXPECT_EQ(rail.showsNothingYet(), c.summary.isEmpty() && c.files.isEmpty());
    }
}

// Changing the view rebuilds part of the page, so the pointer and the request count are both
// compared: a rail built anew would show up in either.
TEST_F(StudioRailsTest, TheRailShowsBesideTheWorkOfAProject)
{
    ASSERT_TRUE(openStudio(QString("c-1"), QString("proj-menu")));
    ASSERT_TRUE(page->aboutRail());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !page->aboutRail()->isLoading(); }));
    AboutThisWorkRail *rail = page->aboutRail();
    // The rail survives a change of view; it reads its project once.
    page->toggleViewMode();
    settle();
    EXPECT_EQ(page->aboutRail(), rail);
    EXPECT_TRUE(rail->isVisible());
    EXPECT_EQ(service->count(fake::Host::Api, "/projects/proj-menu/context"), 1);
}

// One page is resized through the widths in turn. The rail gives way first, somewhere between 1000
// and 640, then convert and publish between 640 and 480. The last step widens the window again to
// show that they return.
TEST_F(StudioRailsTest, ANarrowWindowKeepsItsRoomForTheWork)
{
    ASSERT_TRUE(openStudio(QString("c-1"), QString("proj-menu")));
    const struct
    {
        int width;
        bool rail;
        bool chatActions;
    } cases[] = { { 1200, true, true }, { 640, false, true }, { 480, false, false }, { 1000, true, true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.width);
        window.resize(c.width, 700);
        settle();
        // The rail is hidden when there is no room and stays in existence, so the pointer must be
        // valid at 640 and 480 as well.
        ASSERT_TRUE(page->aboutRail());
        EXPECT_EQ(page->aboutRail()->isVisible(), c.rail);
        EXPECT_EQ(page->action("convert")->isVisible(), c.chatActions);
        EXPECT_EQ(page->action("publish")->isVisible(), c.chatActions);
        EXPECT_TRUE(page->action("download")->isVisible());
        EXPECT_TRUE(page->action("more")->isVisible());
    }
}
