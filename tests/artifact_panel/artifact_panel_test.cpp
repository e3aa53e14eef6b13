// The document side panel over loopback: opening from a chat artifact
// event, editing in the markdown editor, saving, conflicts and reload, the
// unsaved-changes guard, versions, downloads and the format table.
#include "panel_fixture.h"
#include "recording_ui_seams.h"
#include "routes/saga_review_routes.h"
#include "services/documents/csv_buffer.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/toast.h"
#include "widgets/artifact_panel/artifact_view_mode.h"
#include "widgets/artifact_panel/csv/csv_grid_view.h"
#include "widgets/artifact_panel/format_editor_registry.h"
#include "widgets/artifact_panel/markdown_document_views.h"
#include "widgets/artifact_panel/viewers/image_artifact_view.h"
#include "widgets/artifact_panel/viewers/viewer_support.h"
#include "widgets/web_docs/saga_review_grid_view.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>

namespace {

// Title and message of each toast on screen, oldest first.
QStringList shownToasts()
{
    // A toast without a message still ends in " | ", which the comparison in the conflict test
    // relies on.
    QStringList shown;
    for (AnimatedToast *toast : ToastQueue::instance().toasts())
        if (toast)
            shown.append(toast->toast().title + " | " + toast->toast().message.value_or(QString()));
    return shown;
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reads as empty bytes, so a comparison with known text fails
    // instead of the helper stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST_F(PanelTest, FollowsTheControllerThroughLoadingOpenAndFailure)
{
    settle();
    EXPECT_EQ(view->state(), ArtifactPanel::State::Hidden);
    EXPECT_TRUE(view->isHidden());

    // With an empty title the header falls back to "Document".
    controller.beginLoading(QString());
    settle();
    EXPECT_EQ(view->state(), ArtifactPanel::State::Loading);
    EXPECT_EQ(view->placeholderText(), "Loading Document…");
    EXPECT_EQ(view->header()->titleText(), "Document");
    EXPECT_TRUE(view->header()->isShown("close"));

    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(view->state(), ArtifactPanel::State::Document);
    auto *body = qobject_cast<QWidget *>(view->body());
    ASSERT_TRUE(dynamic_cast<MarkdownDocumentBody *>(body));
    // A document with text opens for reading.
    EXPECT_EQ(view->viewMode()->mode(), ArtifactViewMode::Preview);
    EXPECT_TRUE(view->header()->isShown("edit"));
    EXPECT_TRUE(view->header()->isShown("copy"));
    EXPECT_TRUE(view->header()->isShown("save"));
    EXPECT_TRUE(view->header()->isShown("convert"));
    EXPECT_TRUE(view->header()->isShown("publish"));

    // The closed document's view goes with it, not when the next one opens.
    const QPointer<QWidget> shownBody(body);
    controller.close();
    settle();
    // Widgets released with deleteLater() go only when their deferred-delete event is handled;
    // sending it here makes the check below certain to see the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(view->body(), nullptr);
    EXPECT_TRUE(shownBody.isNull());
    service->fault(fake::Host::Api, "GET", "/documents/:id/content", { .status = 404 });
    // Whether the failure also comes out as an exception does not matter here; the panel's state
    // afterwards is what is judged.
    try {
        testsupport::await(controller.openFromUrl({ .url = "/documents/gone/content", .title = "gone.md" }));
    } catch (const std::exception &) { }
    settle();
    EXPECT_EQ(view->state(), ArtifactPanel::State::Error);
    EXPECT_FALSE(view->placeholderText().isEmpty());
    // The name is tidied for the header: "gone.md" loses its extension and gains a capital.
    EXPECT_EQ(view->header()->titleText(), "Gone");

    controller.close();
    settle();
    EXPECT_TRUE(view->isHidden());
}

TEST_F(PanelTest, EditsTheBuffersOwnTextAndSavesIt)
{
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    // An untouched document has nothing to store, so the button explains itself in its label and
    // has no action.
    EXPECT_EQ(view->header()->saveLabel(), "Nothing to save");
    EXPECT_FALSE(headerButton("save")->hasAction());
    headerButton("edit")->trigger();
    auto *body = dynamic_cast<MarkdownDocumentBody *>(view->body());
    // The editor is looked up after the switch to editing, since reading mode need not have one.
    ASSERT_TRUE(body && body->editorView());
    QPlainTextEdit *editor = body->editorView()->editor();
    // One text: the field edits the buffer's own document.
    EXPECT_EQ(editor->document(), buffer->textDocument());

    // Typing goes in at the cursor, so it is moved first to add the words after the existing text.
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, "Rain plan: the hall.");
    EXPECT_TRUE(buffer->isDirty());
    // The buffer knows at once that it is dirty, but the header catches up only after the event
    // loop has run.
    settle();
    EXPECT_EQ(view->header()->saveLabel(), "Save");
    ASSERT_TRUE(headerButton("save")->hasAction());
    EXPECT_EQ(headerButton("save")->iconColor(), AppTheme::accent());
    // Taken before saving, so the stored bytes are compared with what was on screen when Save was
    // pressed.
    const QByteArray edited = buffer->serialize();

    headerButton("save")->trigger();
    // Not saving could also be true before the save has begun; a clean buffer as well shows that
    // it has ended successfully.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !controller.isSaving() && !buffer->isDirty(); }));
    EXPECT_EQ(store->documents.value("doc-q3-plan").content, edited);
    settle();
    // Typing, saving: the mode the user chose stays.
    EXPECT_EQ(view->viewMode()->mode(), ArtifactViewMode::Edit);
    EXPECT_EQ(view->header()->saveLabel(), "Nothing to save");
    // The same view object survives the save, so the user's editor is not replaced while they
    // work.
    EXPECT_EQ(dynamic_cast<MarkdownDocumentBody *>(view->body()), body);
}

TEST_F(PanelTest, ConflictBarOffersTheUsersTextBeforeAndAfterReloadReplacesIt)
{
    RecordingNoticeSink notices;
    RecordingClipboard clipboard;
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    // The é and the ✓ take several bytes in UTF-8, so a wrong conversion on the way to the
    // clipboard would show.
    typeInto(buffer, "\nMine: café ✓\n");
    const QByteArray mine = buffer->serialize();
    // The stored text changes after the panel has read it, so the save that follows is based on an
    // old version and is refused.
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nTheirs.\n");
    // Earlier toasts may still be on screen; the count lets mid() look at only those added by this
    // save.
    const qsizetype toastsBefore = shownToasts().size();

    testsupport::await(view->save());
    settle();
    EXPECT_EQ(controller.error(), "Someone saved a newer version of this document.");
    EXPECT_EQ(buffer->serialize(), mine);
    // The service's sentence in the bar and once as a notice; no generic
    // network toast beside it.
    EXPECT_EQ(view->errorBannerText(), "Someone saved a newer version of this document.");
    EXPECT_TRUE(notices.titles().isEmpty()) << notices.titles().join(", ").toStdString();
    EXPECT_EQ(shownToasts().mid(toastsBefore), QStringList { "Someone saved a newer version of this document. | " });
    auto *copy = view->findChild<CleanButton *>("artifactPanelCopyMine");
    auto *reload = view->findChild<CleanButton *>("artifactPanelReload");
    auto *dismiss = view->findChild<CleanButton *>("artifactPanelDismissKept");
    ASSERT_TRUE(copy && reload && dismiss);
    ASSERT_TRUE(copy->isVisible() && reload->isVisible());
    // Dismiss belongs to text kept after a reload. Before that the user's text is still in the
    // editor and there is nothing to dismiss.
    EXPECT_FALSE(dismiss->isVisible());
    // The editor is still there under the banner.
    EXPECT_TRUE(dynamic_cast<MarkdownDocumentBody *>(view->body()));

    copy->press();
    EXPECT_EQ(clipboard.copied, QStringList { QString::fromUtf8(mine) });

    // Reload asks before the typed text goes; keeping it changes nothing.
    const int downloads = service->count(fake::Host::Api, "/documents/doc-q3-plan/content");
    reload->press();
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    ModalHost::instance().topModal()->finish(false);
    settle();
    // The same buffer object, not just equal text, shows that nothing was closed and reopened.
    EXPECT_EQ(controller.openDocument()->buffer<MarkdownBuffer>(), buffer);
    EXPECT_EQ(buffer->serialize(), mine);
    // The conflict must outlive the refusal, or the second press of Reload below would have
    // nothing to resolve.
    EXPECT_TRUE(controller.hasConflict());
    EXPECT_EQ(service->count(fake::Host::Api, "/documents/doc-q3-plan/content"), downloads);

    // Agreed: the newer version replaces it, and the bar still offers it.
    reload->press();
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    ModalHost::instance().topModal()->finish(true);
    // The kept bytes are the sign that the reload has gone through, since it runs on after the
    // question is answered.
    ASSERT_TRUE(testsupport::waitUntil([&] { return controller.recoveredBytes().has_value(); }));
    settle();
    EXPECT_EQ(*controller.recoveredBytes(), mine);
    // Looked up again, because the document that held the earlier buffer has been replaced.
    auto *reloaded = controller.openDocument()->buffer<MarkdownBuffer>();
    ASSERT_TRUE(reloaded);
    EXPECT_EQ(reloaded->rawMarkdown(), "# Q3 plan\n\nTheirs.\n");
    EXPECT_EQ(view->errorBannerText(), ArtifactPanel::keptTextBannerText());
    EXPECT_FALSE(reload->isVisible());
    ASSERT_TRUE(copy->isVisible() && dismiss->isVisible());
    // New typing makes the kept text and the editor's text differ, so Copy can be seen to use the
    // kept one.
    typeInto(reloaded, "Merged.");
    settle();
    copy->press();
    EXPECT_EQ(clipboard.copied.last(), QString::fromUtf8(mine)) << "the kept text, not the new typing";

    // Dismissing drops the kept bytes and the banner together; the bar must not go on offering
    // text that is gone.
    dismiss->press();
    settle();
    EXPECT_FALSE(controller.recoveredBytes().has_value());
    EXPECT_TRUE(view->errorBannerText().isEmpty());
}

TEST_F(PanelTest, BannersAndSaveLabelsFollowTheEditSession)
{
    // Another editor holds the lease.
    store->documents["doc-q3-plan"].lockedBy = "Ann is editing this document.";
    openManuscript();
    EXPECT_EQ(view->lockBannerText(), "Ann is editing this document.");
    EXPECT_EQ(view->header()->saveLabel(), "Locked by another editor");
    EXPECT_FALSE(headerButton("save")->hasAction());
    typeInto(controller.openDocument()->buffer<MarkdownBuffer>(), "x");
    settle();
    // Even with an edit made, the lock banner already gives the reason, so the read-only one does
    // not join it.
    EXPECT_FALSE(view->showsReadOnlyBanner());

    // A table from local bytes has nowhere to save to.
    controller.openFromBytes("a,b\n1,2\n", "local.csv");
    settle();
    EXPECT_TRUE(view->lockBannerText().isEmpty());
    EXPECT_FALSE(view->showsReadOnlyBanner());
    EXPECT_EQ(view->header()->saveLabel(), "Saved copy only");
    EXPECT_TRUE(view->header()->isShown("copy"));
    EXPECT_FALSE(view->header()->isShown("convert"));
    EXPECT_FALSE(view->header()->isShown("publish"));
    EXPECT_FALSE(view->header()->isShown("edit"));
    // The read-only banner waits for an edit: an untouched table has no changes to lose, so it
    // stayed away above.
    controller.openDocument()->buffer<CsvBuffer>()->markDirty();
    settle();
    EXPECT_TRUE(view->showsReadOnlyBanner());
}

TEST_F(PanelTest, BlankMarkdownOpensForTypingAndTheModeIsDecidedOncePerDocument)
{
    // Spaces and line breaks alone count as blank, so this document opens for typing although it
    // is not zero bytes long.
    store->documents.insert("doc-blank", { " \n\n  ", "text/markdown", "blank.md", {}, {}, {} });
    testsupport::await(controller.openFromBoundArtifact(produced("doc-blank", "markdown", "blank.md"), "c-1"));
    settle();
    EXPECT_EQ(view->viewMode()->mode(), ArtifactViewMode::Edit);
    auto *body = dynamic_cast<MarkdownDocumentBody *>(view->body());
    ASSERT_TRUE(body && body->editorView());
    EXPECT_EQ(body->editorView()->editor()->placeholderText(), "Start typing Markdown…");
    // A table leaves the mode as it was.
    controller.openFromBytes("a\n1\n", "t.csv");
    settle();
    EXPECT_EQ(view->viewMode()->mode(), ArtifactViewMode::Edit);
    // The next markdown document is judged afresh.
    openManuscript();
    // The mode was still Edit from the blank document; the manuscript has text, so it is set back
    // to reading.
    EXPECT_EQ(view->viewMode()->mode(), ArtifactViewMode::Preview);
}

// The question before unsaved edits go, on Close and on switching to a
// version; Save that fails keeps the document open and dirty.
TEST_F(PanelTest, GuardOnCloseAndOnSwitch)
{
    struct Case
    {
        const char *name;
        UnsavedChoice answer;
        bool saveFails;
        bool switching;
        // Judged by document id, so after a switch it means the first document is still the one
        // shown.
        bool staysOpen;
        bool staysDirty;
        // Whether the service ends up with exactly the typed text, which in this table happens
        // only for a Save that succeeds.
        bool storedMine;
    };
    // A failing save has to end like Cancel: still open, still dirty, nothing stored. Discard ends
    // with the document gone and the stored text untouched.
    const Case cases[] = {
        { "close, cancel", UnsavedChoice::Cancel, false, false, true, true, false },
        { "close, discard", UnsavedChoice::Discard, false, false, false, false, false },
        { "close, failing save", UnsavedChoice::Save, true, false, true, true, false },
        { "close, save", UnsavedChoice::Save, false, false, false, false, true },
        { "switch, cancel", UnsavedChoice::Cancel, false, true, true, true, false },
        { "switch, failing save", UnsavedChoice::Save, true, true, true, true, false },
        { "switch, discard", UnsavedChoice::Discard, false, true, false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh store for each case, since the successful save would otherwise leave its text as
        // the next case's starting point.
        store = fake::installDocumentIoRoutes(*service);
        MarkdownBuffer *buffer = openManuscript();
        ASSERT_TRUE(buffer);
        // The id is copied because the document may no longer exist once the question has been
        // answered.
        const QString openId = controller.openDocument()->id;
        typeInto(buffer, "\nUnsaved line.");
        const QByteArray mine = buffer->serialize();
        // Expected to be exactly 1: a save that fails must not lead to a second question, and
        // neither way of leaving may skip it.
        int asked = 0;
        // The callback refers to this round's local variables, so it is taken away again below
        // before they go out of scope.
        view->setUnsavedAsk([&](const QString &title) {
            ++asked;
            EXPECT_EQ(title, "q3-plan.md");
            return c.answer;
        });
        if (c.saveFails)
            service->fault(fake::Host::Api, "PUT", "/documents/:id/content", { .status = 500 });
        if (c.switching) {
            // Another document's id, so comparing ids tells a switch that happened from one that
            // was held back.
            BoundArtifact version = produced("doc-volunteers", "csv", "volunteers.csv");
            testsupport::await(view->openVersion(version));
        } else {
            testsupport::await(view->requestClose());
        }
        settle();
        EXPECT_EQ(asked, 1);
        // The open document is tested for null first, because after a close there is none to take
        // an id from.
        const bool sameOpen = controller.openDocument() && controller.openDocument()->id == openId;
        EXPECT_EQ(sameOpen, c.staysOpen);
        // sameOpen comes first here too, which makes a closed or replaced document count as not
        // dirty.
        EXPECT_EQ(sameOpen && controller.openDocument()->isDirty(), c.staysDirty);
        EXPECT_EQ(store->documents.value("doc-q3-plan").content == mine, c.storedMine);
        if (c.saveFails)
            EXPECT_FALSE(view->errorBannerText().isEmpty());
        // Clears up in order: the question goes first, then any edits that are left, then the
        // document, so the next case starts from a closed panel.
        view->setUnsavedAsk({});
        if (controller.openDocument())
            controller.discardChanges();
        controller.close();
        settle();
    }
}

TEST_F(PanelTest, VersionsListsNewestFirstAndOpensTheChosenOne)
{
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    // No earlier version: no button.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return service->count(fake::Host::Api, "/documents/doc-q3-plan/versions") == 1; }));
    settle();
    EXPECT_FALSE(view->header()->isShown("versions"));

    // Three changes leave three earlier texts, the opening one, "Second." and "Third.", while
    // "Fourth." is the current content and not in the list.
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nSecond.\n");
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nThird.\n");
    store->changeBehindTheClient("doc-q3-plan", "# Q3 plan\n\nFourth.\n");
    // Another document empties the list; coming back reads it again.
    controller.openFromBytes("a\n1\n", "t.csv");
    settle();
    EXPECT_TRUE(view->header()->versions().isEmpty());
    // The first buffer went with its document when the table opened, so the pointer is replaced.
    buffer = openManuscript();
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->header()->versions().size() == 3; }));
    settle();
    EXPECT_TRUE(view->header()->isShown("versions"));
    EXPECT_EQ(view->header()->versionLabels(), QStringList({ "Version 3", "Version 2", "Version 1" }));
    // The menu stays open while the document changes under it.
    const auto openMenu = [&] {
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        // The cast gives both returns the same type; a bare nullptr would not agree with the
        // pointer type deduced above.
        return static_cast<ElegantPopupMenu *>(nullptr);
    };
    headerButton("versions")->trigger();
    settle();
    ASSERT_TRUE(openMenu());
    typeInto(buffer, "typing under the menu");
    settle();
    EXPECT_TRUE(openMenu());
    // Triggering the button while its menu is open closes the menu instead of opening another.
    headerButton("versions")->trigger();
    settle();
    EXPECT_FALSE(openMenu());
    // The text typed under the menu would otherwise raise the unsaved-changes question when the
    // version is opened.
    controller.discardChanges();
    settle();

    // The server lists newest first: its last row is the oldest content.
    const BoundArtifact oldest = view->header()->versions().last();
    testsupport::await(view->openVersion(oldest));
    settle();
    ASSERT_TRUE(controller.openDocument());
    auto *opened = controller.openDocument()->buffer<MarkdownBuffer>();
    ASSERT_TRUE(opened);
    // The store keeps versions oldest first and the header newest first, so the header's last
    // matches the store's first.
    EXPECT_EQ(opened->rawMarkdown(), QString::fromUtf8(store->documents.value("doc-q3-plan").versions.first()));
    EXPECT_NE(view->body(), nullptr);
}

TEST_F(PanelTest, DownloadsAskTheSaveDialogUnderACleanedNameAndNeverOverwrite)
{
    // Each forbidden character becomes one underscore and neighbours are not merged: in the fourth
    // title > and | give two in a row. Spaces stay. The ending follows the format, so ".final" is
    // replaced by ".md", and a leading dot is dropped.
    const struct
    {
        const char *title;
        const char *expected;
    } names[] = {
        { "q3-plan.md", "q3-plan.md" },
        { "Plan: Q3/Q4?.md", "Plan_ Q3_Q4_.md" },
        { "notes.final", "notes.md" },
        { "a<b>|c*\"d\".md", "a_b__c__d_.md" },
        // Never a hidden file.
        { ".env", "env.md" },
    };
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    typeInto(buffer, "\nUnsaved but downloadable.");
    for (const auto &name : names) {
        SCOPED_TRACE(name.title);
        // Only the title changes, in place, so one open document with one set of edits serves all
        // the names.
        const_cast<OpenArtifact &>(*controller.openDocument()).title = QString::fromUtf8(name.title);
        const std::optional<QString> path = testsupport::await(view->download(ArtifactPanel::DownloadTarget::Native));
        ASSERT_TRUE(path);
        // The dialog offered that name, with its extension as the one filter.
        ASSERT_FALSE(saveDialog.offers.isEmpty());
        EXPECT_EQ(saveDialog.offers.last().name, QString::fromUtf8(name.expected));
        EXPECT_EQ(saveDialog.offers.last().extension, "md");
        EXPECT_EQ(saveDialog.offers.last().folder, dir.filePath("downloads"));
        EXPECT_EQ(QFileInfo(*path).fileName(), QString::fromUtf8(name.expected));
        EXPECT_EQ(QFileInfo(*path).absolutePath(), QDir(dir.filePath("downloads")).absolutePath());
        // The file holds the buffer's present text, so the unsaved line is in it although the
        // service has never received it.
        EXPECT_EQ(readFile(*path), buffer->serialize());
    }
    // Cancelled: nothing written, nothing said.
    saveDialog.cancels = true;
    // Counting files shows that cancelling leaves nothing behind, not even an empty file under
    // some other name.
    const qsizetype before = QDir(dir.filePath("downloads")).entryList(QDir::Files).size();
    EXPECT_FALSE(testsupport::await(view->download(ArtifactPanel::DownloadTarget::Native)));
    EXPECT_EQ(QDir(dir.filePath("downloads")).entryList(QDir::Files).size(), before);
    saveDialog.cancels = false;
    // A second download goes beside the first, which stays as it was.
    const_cast<OpenArtifact &>(*controller.openDocument()).title = "q3-plan.md";
    // The first row of the table above already wrote this path, so the next download meets an
    // existing file.
    const QString first = dir.filePath("downloads/q3-plan.md");
    const QByteArray firstBytes = readFile(first);
    // The added word makes the two downloads differ, so an overwritten first file could not go
    // unnoticed.
    typeInto(buffer, " More.");
    const std::optional<QString> second = testsupport::await(view->download(ArtifactPanel::DownloadTarget::Native));
    ASSERT_TRUE(second);
    EXPECT_NE(*second, first);
    EXPECT_EQ(readFile(first), firstBytes);
    EXPECT_EQ(readFile(*second), buffer->serialize());

    // Converted by the service; a failing conversion writes nothing.
    const std::optional<QString> pdf = testsupport::await(view->download(ArtifactPanel::DownloadTarget::Pdf));
    ASSERT_TRUE(pdf);
    EXPECT_TRUE(pdf->endsWith("q3-plan.pdf"));
    EXPECT_EQ(saveDialog.offers.last().extension, "pdf");
    // PDF files begin with these characters, which shows that converted bytes were written and not
    // the Markdown under a new ending.
    EXPECT_TRUE(readFile(*pdf).startsWith("%PDF"));
    // Counted after the PDF has been written, so only a file left by the failing conversion could
    // change the number.
    const qsizetype files = QDir(dir.filePath("downloads")).entryList(QDir::Files).size();
    service->fault(fake::Host::Api, "POST", "/documents/convert", { .status = 500 });
    EXPECT_FALSE(testsupport::await(view->download(ArtifactPanel::DownloadTarget::Docx)));
    EXPECT_EQ(QDir(dir.filePath("downloads")).entryList(QDir::Files).size(), files);
}

TEST_F(PanelTest, FormatTableChoosesTheViewByArtifactObject)
{
    // The table comes up in the grid, through the app's own table.
    const FormatEditorRegistry saved = FormatEditorRegistry::instance();
    controller.openFromBytes("a\n1\n", "t0.csv");
    settle();
    EXPECT_FALSE(view->showsUnsupportedCard());
    // The grid may be the body itself or sit inside a wrapper; either is accepted.
    EXPECT_TRUE(qobject_cast<CsvGridView *>(view->body()) || view->body()->findChild<CsvGridView *>());

    // A kind with no view: the honest card with its download.
    FormatEditorRegistry::instance().remove("csv");
    // The registry is consulted when a document opens, so a new one is opened after each change to
    // it.
    controller.openFromBytes("a\n1\n", "t.csv");
    settle();
    EXPECT_TRUE(view->showsUnsupportedCard());
    EXPECT_TRUE(view->body()->findChild<CleanButton *>());

    // Counts the views made, which tells a view that was kept from one that was rebuilt.
    int built = 0;
    FormatEditorRegistry::instance().install("csv", [&](const FormatEditorRegistry::Context &context, QWidget *parent) {
        ++built;
        EXPECT_TRUE(context.open->buffer<CsvBuffer>());
        auto *made = new QLabel("grid", parent);
        made->setObjectName("installedGrid");
        return made;
    });
    controller.openFromBytes("a\n1\n", "t2.csv");
    settle();
    EXPECT_FALSE(view->showsUnsupportedCard());
    EXPECT_EQ(view->body()->objectName(), "installedGrid");
    QWidget *first = view->body();
    // Edits to the same buffer keep the view.
    controller.openDocument()->buffer<CsvBuffer>()->markDirty();
    settle();
    EXPECT_EQ(view->body(), first);
    // A rebuild on each keystroke would lose the user's place in the table, so one edit must leave
    // the count at 1.
    EXPECT_EQ(built, 1);
    // Discarding gives a new artifact object and so a fresh view.
    controller.discardChanges();
    settle();
    EXPECT_EQ(built, 2);
    FormatEditorRegistry::instance() = saved;
}

TEST_F(PanelTest, ACampaignReviewOpensInItsGridWithTheDraftedRows)
{
    fake::installSagaReviewRoutes(*service);
    controller.openSagaReview("conv-1", "interrupt-1", "saga-spring-drive", "Spring drive");
    settle();
    auto *grid = qobject_cast<SagaReviewGridView *>(view->body());
    // The body is tested for null first, so a panel without one ends at the assertion below and
    // not in a crash.
    if (!grid && view->body())
        grid = view->body()->findChild<SagaReviewGridView *>();
    ASSERT_NE(grid, nullptr);
    EXPECT_FALSE(view->showsUnsupportedCard());
    // The grid is there before its rows are, so the count of 12 is read only after it reports
    // content.
    ASSERT_TRUE(testsupport::waitUntil([&] { return grid->state() == SagaReviewGridView::State::Content; }));
    EXPECT_EQ(grid->rowTiles().size(), 12);
}

TEST_F(PanelTest, AnImageCarriesItsEditAndDownloadInTheHeader)
{
    struct Case
    {
        const char *name;
        std::optional<QString> backendId;
        std::optional<QString> fromConversation;
        QString editorLocation;
    };
    // Both cases open the same address, so the difference in Edit comes from the stored id and
    // conversation, not from the file. An empty editor location means there is nothing to edit.
    const Case cases[] = {
        { "a stored image opens its editor", QString("img-7"), QString("c-9"), "/documents/image/img-7/editor" },
        { "a plain link offers only Download", std::nullopt, std::nullopt, QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::await(controller.openFromUrl(ArtifactOpenRequest { "https://files.example.test/rally.png",
            DocumentFormat::Image, QString("rally.png"), c.backendId, {}, c.fromConversation, {}, {} }));
        settle();
        ImageHeaderActions *actions = view->header()->imageActions();
        ASSERT_NE(actions, nullptr);
        EXPECT_TRUE(actions->isVisibleTo(view->header()));
        EXPECT_EQ(actions->editorLocation(), c.editorLocation);
        // Without an editor location the Edit button is still there but disabled, while Download
        // works in both cases.
        EXPECT_EQ(actions->editButton()->isEnabledAction(), !c.editorLocation.isEmpty());
        EXPECT_TRUE(actions->downloadButton()->isEnabledAction());
        // A redraw of the same image keeps its actions (and a download running there).
        QPointer<ImageHeaderActions> kept(actions);
        view->header()->refresh();
        EXPECT_EQ(view->header()->imageActions(), kept.data());
    }
    // Another kind of document has none.
    QPointer<ImageHeaderActions> last(view->header()->imageActions());
    controller.openFromBytes("a\n1\n", "t.csv");
    settle();
    EXPECT_EQ(view->header()->imageActions(), nullptr);
    EXPECT_TRUE(last.isNull());
}
