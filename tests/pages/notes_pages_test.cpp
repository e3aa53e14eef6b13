// The notes list and the note page over loopback against the stand-in: the
// list pages, searches after the pause, selects and deletes in bulk; the
// note page shows, edits and saves a note, and offers Retry, never an
// editor, for a note it could not load.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "manual_kit_timers.h"
#include "message_capture.h"
#include "page_test_helpers.h"
#include "pages/notes/note_detail_page.h"
#include "pages/notes/notes_page.h"
#include "recording_ui_seams.h"
#include "routes/notes_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "shown_labels.h"
#include "state/active_screen_context.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "widgets/composer/screen_context.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Opens real pages in one window and watches them from outside: requests are read back from the
// service, route changes from the navigator and messages from the notice sink. Pauses and long
// presses run on hand-driven timers, while network replies come in real time, which is why the
// tests mix timers.advance() with waitUntil().
class NotesPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installNotesRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(1280, 860);
        window.show();
        // ModalHost is one shared instance while each test has its own window, so it must be
        // pointed at the new window before a dialog opens.
        ModalHost::instance().setWindow(&window);
    }

    // Gives an unparented page to the window, which then owns and deletes it. The returned pointer
    // is for use during the test only.
    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    // Counts list reads whose search text matches exactly, so "inv" doesn't count a request for
    // "invoice". An empty text would also match requests with no search at all, since a missing
    // query item reads as an empty string.
    int searches(const QString &text) const
    {
        int n = 0;
        for (const fake::Request &r : service->requests(fake::Host::Api, QStringLiteral("/notes")))
            n += r.method == "GET" && r.query.queryItemValue(QStringLiteral("search")) == text;
        return n;
    }

    // Aims near the top left corner; without a position QTest would hit the centre of the widget.
    static void tap(QWidget *widget)
    {
        QTest::mousePress(widget, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::mouseRelease(widget, Qt::LeftButton, {}, QPoint(10, 10));
    }

    // Rows are found by object name, for example "listRow:note-w1". The result is null while no
    // such row exists, so wait for the items first.
    static QWidget *row(QWidget *page, const QString &id)
    {
        return page->findChild<QWidget *>(QStringLiteral("listRow:") + id);
    }

    // Waits for the button as well as the dialog, since the dialog opens from a task that runs
    // beside the test. A failed ASSERT here returns from this helper only; the test that called it
    // goes on.
    static void clickModal(const char *name)
    {
        ASSERT_TRUE(waitUntil([name] {
            return ModalHost::instance().topModal()
                && ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name));
        }));
        QTest::mouseClick(
            ModalHost::instance().topModal()->findChild<KitButtonBase *>(QString::fromLatin1(name)), Qt::LeftButton);
    }

    ManualKitTimers timers;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    // Points at the navigator and notice sink, so both are declared above it and outlive it. The
    // fixed date is also what puts "03-05-26" into the default title of a new note.
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices,
        [] { return QDateTime(QDate(2026, 3, 5), QTime(12, 0), Qt::UTC); } };
    // Last: the pages go before the timers and seams they use.
    QWidget window;
};

} // namespace

TEST_F(NotesPagesTest, ListPagesSearchesAfterThePauseAndOpensANote)
{
    auto *page = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == NotesPage::kPageSize; }));
    EXPECT_EQ(service->requests(fake::Host::Api, "/notes").first().query.queryItemValue("limit"), "25");
    auto *intro = page->findChild<PageIntroCard *>();
    ASSERT_TRUE(intro) << "the page introduces itself above the list";
    EXPECT_EQ(intro->titleLabel()->text(), "NOTES") << "under its small line, in capitals";
    EXPECT_EQ(intro->eyebrowLabel()->text(), "What are your");
    EXPECT_TRUE(intro->exampleLabel()->text().contains(" or "));

    // Scrolled to the end, the rest of the notes come on.
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // The maximum stays 0 until the rows are laid out. Setting the bar to its end before that
    // would move nothing, and no further page would be asked for.
    ASSERT_TRUE(waitUntil([scroll] { return scroll->verticalScrollBar()->maximum() > 0; }));
    scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
    // The first request asks for 25 of the 28 notes, so the second page brings the last 3 and
    // there is nothing more to fetch.
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 28; }));
    EXPECT_FALSE(page->resource()->hasMore());

    QLineEdit *edit = page->searchField()->lineEdit();
    QTest::keyClicks(edit, "inv");
    // This stops short of the pause. The keys that follow start it again, so "inv" must never be
    // sent by itself.
    timers.advance(200ms);
    QTest::keyClicks(edit, "oice ");
    // By now 549 ms have passed since the first keys but only 349 ms since the last ones, which is
    // what counts. The next single millisecond completes the 350.
    timers.advance(349ms);
    EXPECT_EQ(searches("inv") + searches("invoice"), 0) << "nothing is asked before the pause";
    timers.advance(1ms);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    // "invoice " was typed with a space at its end; the request carries the trimmed text.
    EXPECT_EQ(searches("invoice"), 1);
    EXPECT_EQ(searches("inv"), 0);

    // Only spaces added: the applied query is the same, nothing is sent.
    QTest::keyClicks(edit, "  ");
    timers.advance(350ms);
    EXPECT_EQ(searches("invoice"), 1);

    // The search has left a single row, and a tap on it outside selection mode opens the note. The
    // navigator only records the route.
    tap(row(page, "note-w1"));
    EXPECT_EQ(navigator.pushed, QStringList { "/notes/note-w1" });
}

TEST_F(NotesPagesTest, APullReadsTheFirstPageAgain)
{
    auto *page = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == NotesPage::kPageSize; }));
    auto *scroll = page->findChild<QScrollArea *>();
    ASSERT_TRUE(scroll);
    // Counts reads of page 1 alone, so that loading a further page can't pass for a refresh.
    const auto firstPages = [this] {
        int n = 0;
        for (const fake::Request &r : service->requests(fake::Host::Api, "/notes"))
            n += r.query.queryItemValue("page") == "1" ? 1 : 0;
        return n;
    };
    // Opening the list has already read page 1, so the check needs the count from before the key
    // press.
    const int before = firstPages();
    // F5 on the scroll area does the work of a pull.
    QTest::keyClick(scroll, Qt::Key_F5);
    EXPECT_TRUE(waitUntil([&] { return firstPages() == before + 1; }));
    EXPECT_TRUE(waitUntil([page] { return page->items().size() == NotesPage::kPageSize; }));
}

TEST_F(NotesPagesTest, AFailedListOffersRetryWithTheServersWordsAndNoSearchFindsNothing)
{
    // The test relies on the first load using this fault up: Retry below must get the normal
    // answer, and nothing clears the fault in between.
    service->fault(fake::Host::Api, "GET", "/notes",
        fake::Fault { 400, R"({"status":"error","message":"Search is not available right now"})" });
    auto *page = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    auto *error = page->findChild<FriendlyErrorView *>();
    // The list shows the "message" from the reply's body as it stands. The note page uses its own
    // words instead, as its failed load test shows.
    EXPECT_EQ(error->error().message, "Search is not available right now");
    EXPECT_TRUE(page->items().isEmpty()) << "a failed load is never an empty list";
    ASSERT_TRUE(error->button());
    QTest::mouseClick(error->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == NotesPage::kPageSize; }));

    QTest::keyClicks(page->searchField()->lineEdit(), "no such words");
    timers.advance(350ms);
    // Waits on the state and not on the number of items, because a failed load has no items
    // either.
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Empty; }));
    const QStringList shown = page->frame()->shownKeys();
    // The empty state is the only thing in the frame, with no leftover rows or error beside it.
    EXPECT_EQ(shown, QStringList { "state:empty" });
    bool found = false;
    for (ElegantLabel *label : page->findChildren<ElegantLabel *>())
        found |= label->text() == "No notes found";
    EXPECT_TRUE(found);
    EXPECT_FALSE(page->findChild<QWidget *>("createNoteButton")) << "no create button for a search";
}

TEST_F(NotesPagesTest, AMalformedNoteLeavesTheOthersShownAndAnErrorStatusIsNoEmptyList)
{
    auto note = [](const QString &id) {
        return QJsonObject { { "id", id }, { "title", "T " + id }, { "content", "C" },
            { "createdAt", "2026-03-01T10:00:00.000Z" }, { "updatedAt", "2026-03-01T10:00:00.000Z" } };
    };
    // A valid note with one key taken out, so that key alone can be the reason it is skipped.
    QJsonObject undated = note("undated");
    undated.remove("updatedAt");
    const QJsonObject good { { "status", "success" },
        { "data", QJsonObject { { "items", QJsonArray { note("a"), undated, note("b") } } } } };
    const QJsonObject refused { { "status", "error" }, { "message", "Notes are resting" } };
    // The route reads this variable at each request, so assigning to it later changes the next
    // answer without a second route.
    QJsonObject reply = good;
    service->route(
        fake::Host::Api, "GET", "/notes", [&reply](const fake::Request &) { return fake::Response::json(reply); });
    // Must be in place before the page opens, as the message is logged while the first reply is
    // read.
    testsupport::MessageCapture log;
    auto *page = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->resource()->state() == ResourceState::Ready; }));
    ASSERT_EQ(page->items().size(), 2);
    // The skipped note leaves no gap: "b" was third in the reply and is now second in the list.
    EXPECT_EQ(page->items().at(1).id, "b");
    // The logged position counts from zero in the reply, so item 1 is the undated note between "a"
    // and "b".
    EXPECT_TRUE(log.contains("[Notes] Skipped item 1 of the list: \"updatedAt\" is required"));

    // This goes out through the same call as the good reply, so the page has to read "status" in
    // the body to tell that it was refused.
    reply = refused;
    page->reload();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(page->findChild<FriendlyErrorView *>()->button()) << "Retry";
    // The two notes from the first load are dropped, not kept under the error.
    EXPECT_TRUE(page->items().isEmpty());
    EXPECT_NE(page->resource()->state(), ResourceState::Empty) << "a refused load is never an empty list";
}

TEST_F(NotesPagesTest, SelectionAndBulkDeleteAskFirstAndSendThePickedOrder)
{
    auto *page = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == NotesPage::kPageSize; }));

    QTest::mousePress(row(page, "note-spring"), Qt::LeftButton, {}, QPoint(10, 10));
    // Holding the press for 500 ms makes it a long press, and the release that follows must not
    // count as a tap.
    timers.advance(500ms);
    QTest::mouseRelease(row(page, "note-spring"), Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(page->isSelecting());
    EXPECT_TRUE(navigator.pushed.isEmpty()) << "a long press selects; it opens nothing";
    // Once selecting, a short tap adds the row to the selection instead of opening the note.
    tap(row(page, "note-voice"));
    EXPECT_EQ(page->selectedIds(), (QStringList { "note-spring", "note-voice" }));

    // Cancelled: nothing is sent.
    detachTask(page->runBulk(), page, "bulk delete");
    clickModal("dialogCancel");
    // A count of zero read straight after the click would prove little, because a request could
    // still be on its way.
    testsupport::afterTheAnswerLanded(*service);
    EXPECT_EQ(service->count(fake::Host::Api, "/notes/bulk"), 0);

    // The selection has survived the cancel: the second question is still about 2 notes.
    detachTask(page->runBulk(), page, "bulk delete");
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    auto *body = ModalHost::instance().topModal()->findChild<ElegantLabel *>("dialogBody");
    ASSERT_TRUE(body);
    EXPECT_EQ(body->text(), "Are you sure you want to delete 2 note(s)? This action cannot be undone.");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("2 notes deleted"); }));
    const fake::Request sent = service->requests(fake::Host::Api, "/notes/bulk").first();
    // The ids go out in the order they were picked. QJsonArray compares by position, so a
    // reordered list would fail.
    EXPECT_EQ(sent.json()["noteIds"].toArray(), (QJsonArray { "note-spring", "note-voice" }));
    EXPECT_EQ(sent.json()["action"], "delete");
    EXPECT_FALSE(page->isSelecting());
    // The size alone would already match the list from before the delete. Its first note was
    // "note-voice", so "note-supplier" on top shows the fresh list; 28 notes less 2 still fill a
    // page of 25.
    ASSERT_TRUE(waitUntil([page] {
        return page->items().size() == NotesPage::kPageSize && page->items().first().id == "note-supplier";
    }));
}

TEST_F(NotesPagesTest, ANoteShowsEditsAndSavesWithItsStoredTitleAndTags)
{
    auto *page = open(new NoteDetailPage(context, "note-spring"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("noteContent") != nullptr; }));
    EXPECT_EQ(page->findChild<ElegantLabel *>("noteContent")->text(),
        "Mention the spring menu in every post until the end of April.");

    page->findChild<QAction *>("editNoteAction")->trigger();
    ASSERT_TRUE(page->isEditing());
    // The editor's fields may come later than isEditing() turns true, so the content field has its
    // own wait.
    ASSERT_TRUE(waitUntil([page] { return page->editor()->field("content") != nullptr; }));
    QPlainTextEdit *editor = page->editor()->field("content")->textEdit();
    ASSERT_TRUE(editor);
    // The editor compares trimmed text, so three spaces at the end leave it unchanged while a real
    // rewording marks it dirty.
    editor->setPlainText(editor->toPlainText() + "   ");
    EXPECT_FALSE(page->editor()->isDirty()) << "spaces at the ends are no change";
    editor->setPlainText("Spring menu until the end of May.");
    EXPECT_TRUE(page->editor()->isDirty());

    // submit() ends with a bool that is ignored here; the outcome is read from the notice and from
    // the request.
    detachTask(page->editor()->submit(), page, "saving a note", [](bool) {});
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Note saved"); }));
    QJsonObject sent;
    // The same path also served the GET that loaded the note, so only a PUT counts, and the last
    // one wins.
    for (const fake::Request &request : service->requests(fake::Host::Api, "/notes/note-spring"))
        if (request.method == "PUT")
            sent = request.json().toObject();
    // Title and tags were not touched in the editor, yet the save sends them along with the new
    // content, as they were stored.
    EXPECT_EQ(sent["title"], "Spring menu launch");
    EXPECT_EQ(sent["content"], "Spring menu until the end of May.");
    EXPECT_EQ(sent["tags"].toArray(), QJsonArray { "playbook:temporary" });
    ASSERT_TRUE(waitUntil([page] { return !page->isEditing(); }));
    bool shown = false;
    // More than one label can carry this name, and a hidden one may still hold the old text. Only
    // a label visible within the page and showing the new text counts.
    for (ElegantLabel *label : page->findChildren<ElegantLabel *>("noteContent"))
        shown |= label->isVisibleTo(page) && label->text() == "Spring menu until the end of May.";
    EXPECT_TRUE(shown);
}

// "Delete Note" asks first: Cancel and Escape send nothing, checked once an
// answer's request could have arrived; a refused delete says so and stays;
// a yes deletes the note once and leads back to the list.
TEST_F(NotesPagesTest, ANoteIsDeletedOnlyWhenItsQuestionIsAnsweredYes)
{
    auto *page = open(new NoteDetailPage(context, "note-spring"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("noteContent") != nullptr; }));
    const QString path = QStringLiteral("/notes/note-spring");
    // Opens the question and waits until it is on top. A failed ASSERT inside the lambda leaves
    // the lambda only, not the test.
    const auto ask = [page] {
        page->findChild<QAction *>("deleteNoteAction")->trigger();
        ASSERT_TRUE(waitUntil([] {
            ModalOverlay *top = ModalHost::instance().topModal();
            return top && testsupport::showsLabel(top, QStringLiteral("Delete Note"));
        }));
    };
    for (const testsupport::Refusal how : { testsupport::Refusal::cancel, testsupport::Refusal::escape }) {
        // Adds the way of refusing to a failure message, since both passes run the same lines.
        SCOPED_TRACE(testsupport::refusalName(how));
        ask();
        testsupport::refuseTopQuestion(how);
        ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
        testsupport::afterTheAnswerLanded(*service);
        EXPECT_EQ(testsupport::requestLines(testsupport::changesSent(*service, path)), "");
    }

    // This time the yes is given but the server fails, so the note must stay open and the notice
    // must say so.
    service->fault(fake::Host::Api, "DELETE", "/notes/:id", fake::Fault { .status = 500 });
    ask();
    testsupport::clickTopModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Failed to delete note"); }));
    EXPECT_TRUE(navigator.locations.isEmpty()) << "a refused delete stays on the note";

    service->clearFaults();
    ask();
    testsupport::clickTopModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Note deleted"); }));
    // The two lines are the refused attempt and the accepted one. A third would mean that one
    // answer was sent twice.
    EXPECT_EQ(testsupport::requestLines(testsupport::changesSent(*service, path)),
        "DELETE /notes/note-spring, DELETE /notes/note-spring");
    // Exactly one change of route in the whole test, after the delete that worked.
    EXPECT_EQ(navigator.locations, QStringList { "/notes" });
}

TEST_F(NotesPagesTest, ANoteThatDidNotLoadOffersRetryAndNoEditor)
{
    service->fault(fake::Host::Api, "GET", "/notes/note-voice", fake::Fault { 500, R"({"message":"down"})" });
    auto *page = open(new NoteDetailPage(context, "note-voice"));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    // The body said "down", but the note page shows its own message for a failed load.
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().message, "Note not found");
    // The action can still be triggered over the error view, so the page itself has to refuse to
    // start editing.
    page->findChild<QAction *>("editNoteAction")->trigger();
    EXPECT_FALSE(page->isEditing()) << "no editor over a note that is not there";

    // Retry loads the note for real: as with the list, the first load has used up the fault.
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->findChild<ElegantLabel *>("noteContent") != nullptr; }));
}

TEST_F(NotesPagesTest, ANewNoteRefusesBlankContentAndAsksForItsDetails)
{
    auto *page = open(new NoteDetailPage(context, "new"));
    // The id "new" starts in the editor at once, with no wait, as there is no note to load.
    ASSERT_TRUE(page->isEditing());
    ASSERT_TRUE(waitUntil([page] { return page->editor()->field("content") != nullptr; }));
    QPlainTextEdit *editor = page->editor()->field("content")->textEdit();
    // Spaces and a line break count as blank, both for leaving the page and for saving it.
    editor->setPlainText("   \n ");
    EXPECT_TRUE(page->editor()->canLeave()) << "blank content leaves without asking";
    detachTask(page->editor()->submit(), page, "saving a note", [](bool) {});
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Please enter some content"); }));
    // No request of any kind has gone to the list's path: the blank save stopped before the
    // server, and opening a new note reads nothing.
    EXPECT_EQ(service->requests(fake::Host::Api, "/notes").size(), 0);

    editor->setPlainText("Call the roaster on Monday.");
    // With content present, submit() goes on to ask for title and tags, and creates the note once
    // that dialog is saved.
    detachTask(page->editor()->submit(), page, "saving a note", [](bool) {});
    ASSERT_TRUE(waitUntil([] {
        return ModalHost::instance().topModal()
            && ModalHost::instance().topModal()->findChild<QWidget *>("noteTitleField");
    }));
    auto *title = ModalHost::instance().topModal()->findChild<ElegantTextField *>("noteTitleField");
    // The date is the fixture's 5 March 2026 written month, day, year. What follows the second
    // dash is left unchecked.
    EXPECT_TRUE(title->text().startsWith("Untitled - 03-05-26 - "));
    // An emptied title falls back to the same "Untitled" form, as the request below shows.
    title->setText("");
    // Tags are split at commas, trimmed and put in lower case; blanks and repeats are dropped.
    // "Work, ideas, , work" becomes "work" and "ideas", in order of first appearance.
    ModalHost::instance().topModal()->findChild<ElegantTextField *>("noteTagsField")->setText("Work, ideas, , work");
    clickModal("noteDetailsSave");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Note created"); }));
    // The create is the last request to this path, and it carries the cleaned values, not the text
    // as typed.
    const QJsonObject sent = service->requests(fake::Host::Api, "/notes").last().json().toObject();
    EXPECT_TRUE(sent["title"].toString().startsWith("Untitled - 03-05-26 - "));
    EXPECT_EQ(sent["tags"].toArray(), (QJsonArray { "work", "ideas" }));
    ASSERT_TRUE(waitUntil([this] { return navigator.locations.contains("/notes/note-new"); }));
}

// What the assistant is told: the loaded notes while the list is shown, then
// the one note on its own route once its page opens over the list.
TEST_F(NotesPagesTest, TheListAndTheNoteTellTheAssistantWhatTheyShow)
{
    ActiveScreenContext holder;
    // The other tests leave this unset. It is filled in before the first page is built, so both
    // pages have a place to report to.
    context.screenContext = &holder;
    auto *list = open(new NotesPage(context));
    ASSERT_TRUE(waitUntil([list] { return list->items().size() == NotesPage::kPageSize; }));
    // The snapshot is waited for separately, as it may be published a moment after the items
    // arrive. The optional is tested first because it is empty for a route that has no snapshot.
    ASSERT_TRUE(waitUntil([&holder] {
        const std::optional<ScreenSnapshot> shown = holder.snapshotForRoute("/notes");
        return shown && shown->modules.size() == 1 && shown->modules[0].itemCount == NotesPage::kPageSize;
    }));
    std::optional<ScreenSnapshot> snapshot = holder.snapshotForRoute("/notes");
    EXPECT_EQ(snapshot->source, "notes.list");
    EXPECT_EQ(snapshot->modules[0].moduleId, "notes.list");
    EXPECT_EQ(snapshot->modules[0].title, "Notes");
    // Counts the notes loaded so far, which is 25, and not the 28 the server holds.
    EXPECT_EQ(snapshot->modules[0].summary, "25 notes");
    const QJsonObject first = snapshot->modules[0].envelope["notes"].toArray().first().toObject();
    // Whole objects are compared, so an added key would fail too: a list entry carries id, title,
    // tags and update time, but no content.
    EXPECT_EQ(first,
        (QJsonObject { { "id", "note-voice" }, { "title", "Brand voice" },
            { "tags", QJsonArray { "playbook:brandVoice" } }, { "updatedAt", "2026-02-03T16:40:00.000Z" } }));

    // The list page stays open in the same window, so two pages now share one holder and the newer
    // one must win.
    auto *note = open(new NoteDetailPage(context, "note-spring"));
    ASSERT_TRUE(waitUntil([&holder] {
        const std::optional<ScreenSnapshot> shown = holder.snapshotForRoute("/notes/note-spring");
        return shown && shown->source == "notes.detail";
    }));
    EXPECT_FALSE(holder.snapshotForRoute("/notes")) << "the list's snapshot is replaced, not sent beside the note";
    EXPECT_FALSE(holder.snapshotForRoute("/notes/note-voice")) << "only on the note's own route";
    // Looked up again because the copy taken earlier still describes the list.
    snapshot = holder.snapshotForRoute("/notes/note-spring");
    EXPECT_EQ(snapshot->source, "notes.detail");
    EXPECT_EQ(snapshot->targetEntityId, "note-spring");
    ASSERT_EQ(snapshot->modules.size(), 1);
    EXPECT_EQ(snapshot->modules[0].moduleId, "notes.detail");
    EXPECT_EQ(snapshot->modules[0].title, "This note");
    EXPECT_EQ(snapshot->modules[0].itemCount, 1);
    // The single note adds "isPrivate" and a preview of its content. False is a real value here,
    // so it is sent and not left out.
    EXPECT_EQ(snapshot->modules[0].envelope,
        (QJsonObject { { "id", "note-spring" }, { "title", "Spring menu launch" },
            { "tags", QJsonArray { "playbook:temporary" } }, { "isPrivate", false },
            { "contentPreview", "Mention the spring menu in every post until the end of April." } }));

    // Deleting the page by hand takes it out of the window's children, so the window won't delete
    // it a second time.
    delete note;
    EXPECT_FALSE(holder.snapshotForRoute("/notes/note-spring")) << "gone with the note's page";
}

// Keys the assistant would misread are left out rather than sent empty.
TEST(NotesScreenSnapshot, AnUntaggedBlankNoteSendsOnlyWhatItHas)
{
    // Works on plain values, without service, window or page, since both serialize() functions can
    // be called on a note alone.
    Note note;
    note.id = "n-1";
    note.title = "Empty";
    // Content of spaces only counts as blank, so "contentPreview" is missing from the result, and
    // "tags" is missing as the note has none.
    note.content = "   ";
    note.isPrivate = true;
    note.updatedAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC);
    EXPECT_EQ(NoteDetailPage::serialize(note),
        (QJsonObject { { "id", "n-1" }, { "title", "Empty" }, { "isPrivate", true } }));
    // The same note in its list form: the update time is there, in UTC with milliseconds, while
    // the private flag is not.
    EXPECT_EQ(NotesPage::serialize(note),
        (QJsonObject { { "id", "n-1" }, { "title", "Empty" }, { "updatedAt", "2026-03-05T10:00:00.000Z" } }));

    // An empty list still yields a snapshot, so the assistant can be told there are no notes. The
    // summary is then the fixed sentence given here and not a count.
    const std::optional<ScreenSnapshot> none
        = ContextualListView::build({ "notes.list", "Notes", "notes", "No notes yet.", &NotesPage::summaryOf }, {},
            QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(none);
    EXPECT_EQ(none->modules[0].itemCount, 0);
    EXPECT_EQ(none->modules[0].summary, "No notes yet.");
    EXPECT_TRUE(none->modules[0].envelope.isEmpty());
    // One note takes the singular, against "25 notes" for a full page. An object without keys
    // still counts as a note.
    EXPECT_EQ(NotesPage::summaryOf({ QJsonObject {} }), "1 note");
}
