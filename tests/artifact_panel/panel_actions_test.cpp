// Convert and Publish: the sheets, the one turn each sends with the
// document's id and fingerprint, the keyboard, and the texts they compose.
#include "panel_fixture.h"
#include "theme/ui/toast.h"
#include "widgets/artifact_panel/panel_chat_actions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <memory>

namespace {

// Plays the chat's part: it keeps each turn it is handed and answers with a preset result, so a
// test can read what was sent and pick success or refusal.
struct RecordingSender
{
    QList<PanelChatTurn> turns;
    // Read when a turn arrives, so a test may change it between sends.
    bool answer = true;

    PanelChatSender sender()
    {
        // The lambda holds a pointer to this struct, so the struct must stay in place while a view
        // can still send. As a fixture member it does: TearDown deletes the view before the
        // members go.
        return [this](PanelChatTurn turn) -> QCoro::Task<bool> {
            turns.append(turn);
            co_return answer;
        };
    }
};

// Polls until the topmost modal has a Sheet among its descendants, since the sheet need not be up
// when the tap returns. Yields null when the wait runs out, so callers assert on the result.
template<typename Sheet> Sheet *openSheet()
{
    Sheet *found = nullptr;
    testsupport::waitUntil([&] {
        ModalOverlay *top = ModalHost::instance().topModal();
        found = top ? top->findChild<Sheet *>() : nullptr;
        return found != nullptr;
    });
    return found;
}

class PanelActionsTest : public PanelTest
{
protected:
    void SetUp() override
    {
        // The base builds the view, so it has to run before anything is set on it.
        PanelTest::SetUp();
        view->setChatSender(recorder.sender());
        // Both platforms offered for a Markdown document answer true, so their ticks count;
        // instagram answers false.
        view->setConnectionsSource([]() -> QCoro::Task<QHash<QString, bool>> {
            co_return QHash<QString, bool> { { "linkedin", true }, { "twitter", true }, { "instagram", false } };
        });
    }
    RecordingSender recorder;
};

} // namespace

// Follows one Convert from tap to turn: a chapter typed but not saved is picked, Return sends, and
// a second tap in between must add neither a sheet nor a turn.
TEST_F(PanelActionsTest, ConvertSendsOneTurnForTheChosenChapter)
{
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(headerButton("convert")->hasAction());
    // Unsaved edits count: the chapter typed just now is offered.
    typeInto(buffer, "\n## Budget\nTwo thousand.\n");
    headerButton("convert")->trigger();
    ConvertSheet *sheet = openSheet<ConvertSheet>();
    ASSERT_TRUE(sheet);
    auto *scope = sheet->findChild<QComboBox *>("convertScope");
    ASSERT_TRUE(scope);
    EXPECT_EQ(scope->count(), 4); // whole document, Goals, Owners, Budget
    sheet->select(ConvertTarget::Narration);
    sheet->selectChapter(QString("Budget"));
    // Tapping again while the sheet is up opens nothing more.
    headerButton("convert")->trigger();
    sheet->setFocus();
    QTest::keyClick(sheet, Qt::Key_Return);
    // The wait ends at the first turn. The settle after it gives a duplicate time to arrive,
    // without which the count of one would prove little.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.turns.isEmpty(); }));
    settle();
    ASSERT_EQ(recorder.turns.size(), 1);
    EXPECT_EQ(recorder.turns[0].text, "Narrate the chapter \"Budget\" of this document as audio.");
    EXPECT_EQ(recorder.turns[0].activeArtifactId, "doc-q3-plan");
    // Compared with the live buffer, which holds the typed chapter, not with the stored hash the
    // document was opened with.
    EXPECT_EQ(recorder.turns[0].fingerprint, buffer->fingerprint());
    EXPECT_EQ(ModalHost::instance().openModals().size(), 0);
}

TEST_F(PanelActionsTest, EscapeClosesTheSheetAndSendsNothing)
{
    ASSERT_TRUE(openManuscript());
    // Both actions run in the same view, so the second pass also needs the first sheet to be fully
    // gone.
    for (const char *action : { "convert", "publish" }) {
        SCOPED_TRACE(action);
        headerButton(action)->trigger();
        ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
        QTest::keyClick(ModalHost::instance().topModal(), Qt::Key_Escape);
        ASSERT_TRUE(testsupport::waitUntil([] { return ModalHost::instance().openModals().isEmpty(); }));
        // Lets a late send reach the recorder before its absence is checked.
        settle();
        EXPECT_TRUE(recorder.turns.isEmpty());
        // The control is back, ready for the next tap.
        EXPECT_TRUE(view->header()->isShown(action));
    }
}

TEST_F(PanelActionsTest, PublishSendsOnceToTheTickedConnectedPlatforms)
{
    MarkdownBuffer *buffer = openManuscript();
    ASSERT_TRUE(buffer);
    headerButton("publish")->trigger();
    PublishSheet *sheet = openSheet<PublishSheet>();
    ASSERT_TRUE(sheet);
    // The connections arrive through a coroutine, so ticking waits until the sheet has finished
    // loading them.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !sheet->isLoading(); }));
    // Nothing ticked: Enter sends nothing.
    sheet->setFocus();
    QTest::keyClick(sheet, Qt::Key_Return);
    settle();
    // The sheet staying open shows that Return was not taken as a send; the single turn counted at
    // the end covers this key press too.
    EXPECT_FALSE(ModalHost::instance().openModals().isEmpty());
    sheet->toggle("twitter");
    sheet->toggle("linkedin");
    sheet->toggle("instagram"); // not connected: ignored
    // The order is that of the ticks: twitter was ticked first, though publishPlatforms lists
    // linkedin first. The sentence sent keeps this order.
    EXPECT_EQ(sheet->selected(), QStringList({ "twitter", "linkedin" }));
    // The blanks and line break around the note are there to be trimmed; the expected text ends
    // right after "upbeat".
    sheet->note()->setPlainText("  keep it upbeat \n");
    // A second tap while the first publish runs does nothing.
    EXPECT_FALSE(view->header()->isShown("publish"));
    headerButton("publish")->trigger();
    sheet->setFocus();
    // Key_Enter is the keypad's key and Key_Return the main one; the sheet has to accept either.
    QTest::keyClick(sheet, Qt::Key_Enter);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !recorder.turns.isEmpty(); }));
    settle();
    ASSERT_EQ(recorder.turns.size(), 1);
    EXPECT_EQ(recorder.turns[0].text, "Publish this to Twitter and LinkedIn. Note: keep it upbeat");
    EXPECT_EQ(recorder.turns[0].activeArtifactId, "doc-q3-plan");
    EXPECT_EQ(recorder.turns[0].fingerprint, buffer->fingerprint());
    EXPECT_TRUE(view->header()->isShown("publish"));
}

// Runs both actions with an accepting and a refusing chat, and checks that each run shows exactly
// one toast with the matching words.
TEST_F(PanelActionsTest, EachSendSaysWhetherItWentOut)
{
    struct Case
    {
        const char *action;
        bool answer;
        QString title;
        QString message;
    };
    const QList<Case> cases = {
        { "convert", true, "Sent", "Check the conversation, I'll drop it there for you to review." },
        { "convert", false, "Couldn't send that", "Try again in a moment." },
        { "publish", true, "Sent",
            "Check the conversation, I'll drop the drafts there for you to review before anything goes out." },
        { "publish", false, "Couldn't send that", "Try again in a moment." },
    };
    ASSERT_TRUE(openManuscript());
    view->show();
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.action) + (c.answer ? " sent" : " refused"));
        // A queue of the panel's window's own, fresh for each case.
        const auto toasts = std::make_unique<ToastQueue>(view->window());
        // The recorder is shared by the cases, so the turns of the previous one would spoil the
        // count of one below.
        recorder.turns.clear();
        recorder.answer = c.answer;
        PanelIconButton *button = headerButton(c.action);
        // A real click at the button's centre, where the other tests call trigger(), so the path
        // from the mouse is covered too.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QWidget *sheet = nullptr;
        // Wrapped in QString to compare the text; a bare == on two const char pointers would
        // compare addresses.
        if (QString(c.action) == "convert") {
            sheet = openSheet<ConvertSheet>();
        } else {
            auto *publish = openSheet<PublishSheet>();
            ASSERT_TRUE(publish);
            ASSERT_TRUE(testsupport::waitUntil([&] { return !publish->isLoading(); }));
            // Publish sends nothing without a tick, so one connected platform is chosen before
            // Return.
            publish->toggle("linkedin");
            sheet = publish;
        }
        ASSERT_TRUE(sheet);
        sheet->setFocus();
        QTest::keyClick(sheet, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitUntil([&toasts] { return toasts->count() == 1; }));
        // Holds for refusals as well, because the recorder stores the turn before it answers.
        EXPECT_EQ(recorder.turns.size(), 1);
        const Toast &toast = toasts->toasts().constFirst()->toast();
        EXPECT_EQ(toast.title, c.title);
        EXPECT_EQ(toast.message.value_or(QString()), c.message);
        // The next case may click this same button, so the loop waits until the header shows it
        // again.
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->header()->isShown(c.action); }));
    }
}

TEST_F(PanelActionsTest, ActionsNeedAStoredDocumentAndAConversation)
{
    // Local bytes have no id the assistant knows.
    store->documents.insert("doc-local", { "# Notes\n", "text/markdown", "notes.md", {}, {}, {} });
    testsupport::await(controller.openFromUrl({ .url = "/documents/doc-local/content", .title = "notes.md" }));
    settle();
    ASSERT_TRUE(controller.openDocument());
    const bool hasId = controller.openDocument()->backendArtifactId.has_value();
    // The expectation is worked out from the controller's state: an action needs both a document
    // id and an active conversation, and Publish must agree with Convert.
    EXPECT_EQ(headerButton("convert")->hasAction(), hasId && controller.activeConversationId().has_value());
    EXPECT_EQ(headerButton("publish")->hasAction(), headerButton("convert")->hasAction());
    // Without a chat to send into, both are disabled, not hidden.
    view->setChatSender({});
    // The first test shows this document enabling Convert while a sender is set, so here the empty
    // sender is what turns it off.
    openManuscript();
    EXPECT_TRUE(view->header()->isShown("convert"));
    EXPECT_FALSE(headerButton("convert")->hasAction());
    EXPECT_FALSE(headerButton("publish")->hasAction());
}

// Checks the text helpers directly, with no window or service, hence TEST without the fixture.
TEST(PanelChatTextTest, ComposesTheTurnsAndNames)
{
    using PanelChatText::convertInstruction;
    EXPECT_EQ(
        convertInstruction(ConvertTarget::Illustration, std::nullopt), "Create an illustration for this document.");
    EXPECT_EQ(convertInstruction(ConvertTarget::Slides, std::nullopt), "Turn this document into a slide deck.");
    // Quotes inside a chapter title go in as they are, without escaping.
    EXPECT_EQ(convertInstruction(ConvertTarget::Illustration, QString("Act \"One\"")),
        "Create an illustration for the chapter \"Act \"One\"\" of this document.");
    EXPECT_EQ(convertInstruction(ConvertTarget::Slides, QString("Goals")),
        "Turn the chapter \"Goals\" of this document into a slide deck.");

    // None, one, two and three labels: two are joined by "and" alone, while three also take
    // commas, one of them before the "and".
    const struct
    {
        QStringList labels;
        const char *joined;
    } joins[] = {
        { {}, "" },
        { { "Twitter" }, "Twitter" },
        { { "Twitter", "LinkedIn" }, "Twitter and LinkedIn" },
        { { "Twitter", "LinkedIn", "Instagram" }, "Twitter, LinkedIn, and Instagram" },
    };
    for (const auto &join : joins)
        EXPECT_EQ(PanelChatText::joinWithAnd(join.labels), join.joined);
    // An id without a display name is written as given, and a note of blanks only adds no "Note:"
    // part.
    EXPECT_EQ(
        PanelChatText::publishInstruction({ "linkedin", "mastodon" }, "   "), "Publish this to LinkedIn and mastodon.");
    EXPECT_EQ(PanelChatText::publishPlatforms(PublishArtifactKind::Markdown), QStringList({ "linkedin", "twitter" }));
    EXPECT_EQ(PanelChatText::publishPlatforms(PublishArtifactKind::Deck), QStringList({ "linkedin" }));

    // Only the last known extension is dropped, so "deck.zidaz.html" keeps ".zidaz". Underscores
    // and dashes become spaces and the first letter is raised. ".md" and " __ " would leave
    // nothing to show, so they come back unchanged.
    const struct
    {
        const char *name;
        const char *pretty;
    } names[] = {
        { "q3_sales-report.csv", "Q3 sales report" },
        { "My_Notes.md", "My Notes" },
        { ".md", ".md" },
        { "deck.zidaz.html", "Deck.zidaz" },
        { "notes.markdown", "Notes" },
        { "notes.markdown2", "Notes.markdown2" },
        { " __ ", " __ " },
    };
    for (const auto &name : names)
        EXPECT_EQ(ArtifactPanelHeader::prettifyFileName(name.name), name.pretty) << name.name;
}
