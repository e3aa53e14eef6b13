// The header's More menu: its rows, "Save as new document" and the snapshot
// a document without a library id is uploaded as before it joins a
// conversation; each upload goes out once with the content as typed.
#include "panel_fixture.h"
#include "routes/upload_routes.h"
#include "services/documents/csv_buffer.h"
#include "theme/ui/elegant_popup_menu.h"

#include <QDir>
#include <QRegularExpression>

namespace {

// Adds the upload routes to the panel fixture, so a test can compare what the menu shows or starts
// with what reached the service.
class PanelMoreMenuTest : public PanelTest
{
protected:
    void SetUp() override
    {
        PanelTest::SetUp();
        uploads = fake::installUploadRoutes(*service);
    }

    // Goes by visibility, because a closed menu may still exist as a child of the window. Null
    // means no menu is open.
    ElegantPopupMenu *openMenu()
    {
        for (auto *menu : window.findChildren<ElegantPopupMenu *>())
            if (menu->isVisible())
                return menu;
        return nullptr;
    }

    // Picks a row of the open menu by its index.
    void pick(int row)
    {
        ElegantPopupMenu *menu = openMenu();
        // A failed ASSERT leaves only this helper; the calling test goes on and fails at its own
        // next check.
        ASSERT_TRUE(menu);
        // Emits the menu's signal directly, so the row's position on screen plays no part.
        emit menu->rowTapped(row);
        settle();
    }

    // Lists the files in the system's temp folder that start with the prefix. Other programs and
    // earlier runs share that folder, so tests compare a listing from before with one from after
    // instead of expecting it to be empty.
    static QStringList leftovers(const QString &prefix)
    {
        return QDir::temp().entryList({ prefix + QStringLiteral("*") }, QDir::Files);
    }

    std::shared_ptr<fake::UploadStore> uploads;
};

} // namespace

// Saves an edited document as a copy, first with success and then with a refusal, checking the
// name, the body and that no temp file stays behind.
TEST_F(PanelMoreMenuTest, SaveAsNewUploadsTheTypedTextOnceUnderTheCopyName)
{
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    // The controller hands out a const document, so the cast is what lets the test set a title
    // with a colon. The colon becomes "_" in the file name, then " (copy)" and ".md" follow: "Q3_
    // plan (copy).md".
    const_cast<OpenArtifact &>(*controller.openDocument()).title = "Q3: plan";
    typeInto(buffer, "\nNot saved yet.");
    const QStringList before = leftovers("saveasnew_");

    const QString name = testsupport::await(controller.saveAsNewDocument());
    EXPECT_EQ(name, "Q3_ plan (copy).md");
    ASSERT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 1);
    ASSERT_EQ(uploads->files.size(), 1);
    EXPECT_EQ(uploads->files[0].fileName, "Q3_ plan (copy).md");
    EXPECT_EQ(uploads->files[0].contentType, "text/markdown");
    // The body must match the buffer as it is now, with the unsaved line, not the stored text.
    EXPECT_EQ(uploads->files[0].body, buffer->serialize());
    EXPECT_TRUE(uploads->files[0].body.endsWith("Not saved yet."));
    // The copy is the library's; the open document keeps its edits.
    EXPECT_TRUE(buffer->isDirty());
    EXPECT_EQ(leftovers("saveasnew_"), before);

    // A refused upload is told with the server's words and leaves nothing.
    uploads->failWithStatus = 500;
    try {
        testsupport::await(controller.saveAsNewDocument());
        // Reached only if the await did not throw; the failure is recorded and the checks below
        // still run.
        ADD_FAILURE() << "a refused upload reported success";
    } catch (const DocumentIoException &error) {
        EXPECT_FALSE(error.message().isEmpty());
    }
    // The refused request is counted too: one from the first save and one from this, so no retry
    // went out.
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 2);
    EXPECT_EQ(leftovers("saveasnew_"), before);
}

// Each case opens a document, sets the active conversation and compares the menu's rows. "Discard
// changes" needs an edit, and an add row needs an active conversation other than the one the
// document came from, which is "c-1" for the manuscript.
TEST_F(PanelMoreMenuTest, RowsFollowTheDocumentAndTheConversation)
{
    const struct
    {
        const char *name;
        bool local;
        bool dirty;
        std::optional<QString> conversation;
        QStringList rows;
    } cases[] = {
        { "stored, clean, no conversation", false, false, std::nullopt, { "Save as new document" } },
        { "stored, dirty", false, true, std::nullopt, { "Save as new document", "Discard changes" } },
        { "stored, opened from the active conversation", false, false, QString("c-1"), { "Save as new document" } },
        { "stored, another conversation active", false, false, QString("c-2"),
            { "Add to conversation", "Save as new document" } },
        { "local bytes, a conversation active", true, false, QString("c-2"),
            { "Save and add to conversation", "Save as new document" } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.local) {
            controller.openFromBytes("name,votes\nAda,3\n", "tally.csv");
            if (c.dirty)
                controller.openDocument()->buffer<CsvBuffer>()->setCellById(
                    controller.openDocument()->buffer<CsvBuffer>()->rows().first().id, 1, "4");
        } else {
            MarkdownBuffer *buffer = openManuscript();
            ASSERT_TRUE(buffer);
            if (c.dirty)
                typeInto(buffer, " edited");
        }
        // Set after opening, so the active conversation is the case's own whatever the opening
        // did.
        controller.setActiveConversation(c.conversation);
        settle();
        headerButton("more")->trigger();
        settle();
        ElegantPopupMenu *menu = openMenu();
        ASSERT_TRUE(menu);
        EXPECT_EQ(view->header()->moreMenuLabels(), c.rows);
        // A second tap on More closes the menu, which leaves none open for the next case to find.
        headerButton("more")->trigger();
        settle();
        EXPECT_FALSE(openMenu());
        // The cases share one controller, so the edit and the conversation are cleared before the
        // next one opens its document.
        controller.discardChanges();
        controller.setActiveConversation(std::nullopt);
        settle();
    }
}

// Runs the same menu row twice, first cancelled and then agreed to, so the counts after the second
// run also show that the first sent nothing.
TEST_F(PanelMoreMenuTest, ASnapshotIsUploadedOnlyAfterTheUserAgrees)
{
    controller.openFromBytes("name,votes\nAda,3\n", "tally.csv");
    controller.setActiveConversation(QString("c-7"));
    settle();
    const QStringList before = leftovers("snapshot_");

    // Cancel: nothing goes out, nothing is bound.
    headerButton("more")->trigger();
    settle();
    // Row 0 is "Save and add to conversation", the first row for local bytes while a conversation
    // is active.
    pick(0);
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    ModalHost::instance().topModal()->finish(false);
    settle();
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 0);
    EXPECT_TRUE(controller.boundFor("c-7").isEmpty());

    // "Save snapshot": one upload of the table under its title, then bound by
    // the id the upload gave.
    headerButton("more")->trigger();
    settle();
    pick(0);
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    ModalHost::instance().topModal()->finish(true);
    // Binding needs the id the upload returns, so once it shows the upload is done and can be
    // counted.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !controller.boundFor("c-7").isEmpty(); }));
    ASSERT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 1);
    ASSERT_EQ(uploads->files.size(), 1);
    EXPECT_EQ(uploads->files[0].fileName, "tally.csv");
    EXPECT_EQ(uploads->files[0].body, controller.openDocument()->bytes());
    EXPECT_EQ(controller.boundFor("c-7").first().artifactId, uploads->files[0].id);
    EXPECT_EQ(controller.boundFor("c-7").first().fileName, "tally.csv");
    EXPECT_EQ(leftovers("snapshot_"), before);
}

TEST_F(PanelMoreMenuTest, AFailedSnapshotBindsNothingAndLeavesNoFile)
{
    controller.openFromBytes("name,votes\nAda,3\n", "tally.csv");
    controller.setActiveConversation(QString("c-7"));
    settle();
    uploads->failWithStatus = 500;
    const QStringList before = leftovers("snapshot_");
    headerButton("more")->trigger();
    settle();
    pick(0);
    ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
    ModalHost::instance().topModal()->finish(true);
    // No binding will come to wait for here, so the request itself is the first sign that the run
    // got under way.
    ASSERT_TRUE(testsupport::waitUntil([&] { return service->count(fake::Host::Api, "/upload/multiple") == 1; }));
    // The busy form goes back to More once the run ended.
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->header()->isShown("more"); }));
    EXPECT_TRUE(controller.boundFor("c-7").isEmpty());
    EXPECT_EQ(leftovers("snapshot_"), before);
}
