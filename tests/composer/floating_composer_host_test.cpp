// The floating composer end to end: typing into its field, where each send
// goes, and that nothing typed or staged is lost when a send is refused,
// fails, or answers after the user moved on.
#include "composer_fixture.h"
#include "pages/home/desktop_home_page.h"
#include "state/composer_route_reset.h"
#include "state/floating_composer_metrics.h"
#include "state/modal_presence.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "widgets/chat/cards/bound_artifact_strip.h"
#include "widgets/composer/composer_action_button.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace testsupport;

namespace {
// The phone number is what tells threads apart in these tests: "+1" and "+2" are two threads, and
// an empty number is a thread that cannot be reached.
std::shared_ptr<const ComposerCapabilities> whatsapp(const QString &phone)
{
    return ComposerCapabilities::make(LiteralSendBinding::whatsappDm(phone, QStringLiteral("Ana")));
}

// Sends the conversation id and a first piece of text, then holds the connection open with no
// [DONE], so the chat stays in its streaming state for as long as a test needs it.
fake::Response openStream()
{
    fake::Response open = fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                                  "data: {\"type\":\"x\",\"text\":\"partial\"}\n" } });
    open.neverEnd = true;
    return open;
}
} // namespace

TEST_F(ComposerTest, TypedTextMirrorsTheDraftAndEnterSendsItToTheOpenChat)
{
    // The reply is set up before Enter, and its [DONE] event ends the turn.
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                      "data: {\"type\":\"x\",\"text\":\"hi there\"}\n"
                                      "data: [DONE]\n" } }));
    // A chat service with no conversation id yet. Having the service attached is enough for Enter
    // to post the turn through it instead of opening a new conversation.
    session.attach(chat.get(), std::nullopt);
    type(QStringLiteral("Plan my week"));
    EXPECT_EQ(session.draft(), "Plan my week");
    pressEnter();
    // The request reaches the service through the event loop, so it is waited for, not checked
    // straight after the key press.
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Ai, "/conversation/respond") == 1; }));
    EXPECT_EQ(lastRequestBody("/conversation/respond")["command"].toString(), "Plan my week");
    EXPECT_TRUE(field()->toPlainText().isEmpty());
    EXPECT_TRUE(session.draft().isEmpty());

    // A seed from a page lands in the field with the caret at its end.
    session.focus(QStringLiteral("Seeded"));
    EXPECT_EQ(field()->toPlainText(), "Seeded");
    EXPECT_EQ(field()->textCursor().position(), 6);
}

// What the user types goes into the composer without a click: after "New
// chat" (the home page it lands on), after Enter, and after the reply.
TEST_F(ComposerTest, TypingGoesIntoTheComposerAfterNewChatAfterASendAndAfterTheReply)
{
    serveTurn(fake::Response::sse({ { "data: {\"type\":\"meta\",\"conversationId\":\"c-1\"}\n"
                                      "data: {\"type\":\"x\",\"text\":\"hi there\"}\n"
                                      "data: [DONE]\n" } }));
    session.attach(chat.get(), std::nullopt);
    // The sidebar's "New chat": a click takes the focus to the button.
    auto *newChat = new QPushButton(QStringLiteral("New chat"), window.get());
    newChat->setGeometry(10, 10, 100, 30);
    newChat->show();
    QTest::mouseClick(newChat, Qt::LeftButton);
    // Without this the later focus check would prove nothing, since the field might have had the
    // focus all along.
    ASSERT_TRUE(newChat->hasFocus());
    auto *home = new DesktopHomePage(&session, window.get());
    home->setGeometry(0, 50, 1280, 500);
    home->show();
    // Showing the home page is what moves the focus from the button to the field, possibly only
    // after some events have run.
    ASSERT_TRUE(waitUntil([&] { return field()->hasFocus(); }));

    // No widget named: QTest sends the keys to the one with the focus, as a
    // user's keys go.
    QWidget *const focused = nullptr;
    QTest::keyClicks(focused, QStringLiteral("Plan my week"));
    EXPECT_EQ(session.draft(), "Plan my week");
    // The null has the type QWidget * because keyClick is overloaded for QWidget and QWindow, and
    // a bare nullptr would be ambiguous.
    QTest::keyClick(focused, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return service->count(fake::Host::Ai, "/conversation/respond") == 1; }));
    EXPECT_TRUE(field()->hasFocus()) << "the send kept the focus";
    // Sending and streaming are separate states, and the turn is over only when both have ended.
    ASSERT_TRUE(waitUntil([&] { return !chat->isSending() && !chat->isStreaming(); }));
    QTest::keyClicks(focused, QStringLiteral("and then"));
    EXPECT_EQ(field()->toPlainText(), "and then");
    EXPECT_EQ(session.draft(), "and then");
}

// A theme switch repaints the field on the new card colour with the new
// text colour: typed text stays readable in both themes.
TEST_F(ComposerTest, TheFieldFollowsTheThemeWithReadableText)
{
    // The style sheet and the palette belong to the whole application. They are saved here and put
    // back at the end, so that the theme does not leak into other tests.
    const QString sheet = qApp->styleSheet();
    const QPalette palette = QApplication::palette();
    ThemeProvider provider;
    ThemeController themes(&provider);
    type(QStringLiteral("Plan my week"));
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        themes.apply(dark);
        // Lets the pending style and palette changes reach the field before it is grabbed.
        QCoreApplication::processEvents();
        const QImage look = field()->grab().toImage();
        // Three pixels in from the bottom right corner, away from the short text at the left, so
        // the pixel shows the bare background.
        const QColor surface = look.pixelColor(look.width() - 3, look.height() - 3);
        EXPECT_EQ(surface.rgb(), AppTheme::bgCard().rgb());
        // The darkest or lightest pixel of the text against that surface.
        const auto luminance = [](const QColor &c) {
            // The relative luminance of WCAG: each channel is made linear, then weighted by how
            // bright the eye sees it. White gives 1 and black 0.
            const auto channel = [](qreal v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
            return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
        };
        // Two equal colours give a ratio of 1, the lowest there is, so the search for the best
        // pixel starts there.
        qreal best = 1;
        for (int y = 0; y < look.height(); ++y)
            for (int x = 0; x < look.width() / 2; ++x) {
                const qreal l1 = luminance(look.pixelColor(x, y));
                const qreal l2 = luminance(surface);
                // The lighter luminance goes on top, so the ratio works for dark on light and
                // light on dark. Black on white gives 1.05 / 0.05 = 21. Smoothed glyph edges blend
                // into the background, so the highest ratio is the one nearest the true text
                // colour.
                best = std::max(best, (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05));
            }
        // WCAG asks for at least 4.5 for text of normal size.
        EXPECT_GE(best, 4.5);
    }
    // The checks in the loop are EXPECTs, which do not return, so this restore is reached even
    // when one fails.
    qApp->setStyleSheet(sheet);
    QApplication::setPalette(palette);
}

TEST_F(ComposerTest, EnterWhileAReplyStreamsKeepsTheTextAndTheStagedFiles)
{
    // The reply never ends, so the second Enter is sure to fall within the stream.
    serveTurn(openStream());
    session.attach(chat.get(), std::nullopt);
    type(QStringLiteral("first"));
    pressEnter();
    // The turn is posted and its answer streams: only streaming is set.
    ASSERT_TRUE(waitUntil([&] { return chat->isStreaming() && !chat->isSending(); }));

    stageUploaded(QStringLiteral("brief.txt"));
    type(QStringLiteral("second"));
    // Enter is decided inside the key press: a send would have marked the
    // chat as sending there.
    pressEnter();
    EXPECT_FALSE(chat->isSending());
    EXPECT_EQ(field()->toPlainText(), "second");
    EXPECT_EQ(session.draft(), "second");
    EXPECT_EQ(staged().size(), 1);
    // Still the one request from "first": the second text was neither sent nor queued at the
    // service.
    EXPECT_EQ(service->count(fake::Host::Ai, "/conversation/respond"), 1);
    // The button offers to stop the reply even though there is text and a file ready to send.
    EXPECT_EQ(bar()->actionButton()->look(), InputBar::Look::Stop);
}

TEST_F(ComposerTest, WithoutAChatASendStartsANewConversation)
{
    // No chat is attached, so the send goes out through the callback that fills submitted. The
    // text is trimmed on the way.
    type(QStringLiteral("  Draft a post  "));
    pressEnter();
    EXPECT_EQ(submitted, QStringList { "Draft a post|0" });
    EXPECT_TRUE(field()->toPlainText().isEmpty());

    // Whitespace alone sends nothing and says nothing.
    type(QStringLiteral("   "));
    pressEnter();
    EXPECT_EQ(submitted.size(), 1);
}

TEST_F(ComposerTest, ADeletedChatServiceReadsAsNoneAndTheNextSendOpensANewConversation)
{
    session.attach(chat.get(), QStringLiteral("c-1"));
    // The session does not keep the service alive. Once it is deleted the session must read as
    // having none, even with a conversation id attached, or Enter would reach a dead object.
    chat.reset();
    EXPECT_EQ(session.chatService(), nullptr);
    type(QStringLiteral("still here"));
    pressEnter();
    EXPECT_EQ(submitted, QStringList { "still here|0" });
}

TEST_F(ComposerTest, AttachByPickerStagesAndUploadsOnlyRegularReadableFilesWithinTheLimit)
{
    MessageCapture log;
    const QString doc = writeFile(QStringLiteral("notes.txt"), "some notes");
    const QString big = writeFile(QStringLiteral("big.bin"), {});
    // One byte over the limit of 25 * 1024 * 1024 = 26214400. Resizing gives the file its length
    // without the test writing the content.
    QFile::resize(big, 26214401);
    const QString locked = writeFile(QStringLiteral("locked.txt"), "x");
    // An empty set of permissions takes away every right, the owner's included.
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Opening a pipe for reading blocks until someone opens it for writing, so attaching one could
    // hang the app. It has to be refused for not being a regular file.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    // A good file, one too large, a pipe and a folder: the refused ones must not hold back the
    // good one.
    picker.next = { doc, big, fifo, dir.path() };
    // Permissions do not stop the superuser some CI runners are.
    if (::geteuid() != 0)
        picker.next.append(locked);
    await(bar()->attachFromPicker());
    ASSERT_EQ(staged().size(), 1);
    EXPECT_EQ(staged().first().fileName, "notes.txt");
    ASSERT_TRUE(waitUntil([&] { return staged().first().uploadStatus == UploadStatus::success; }));
    EXPECT_EQ(staged().first().url, "https://files.test/up-1");
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[DesktopInputBar] Added attachment \"notes.txt\" path=")));
    // One request for one file: what was refused did not reach the upload.
    EXPECT_EQ(service->count(fake::Host::Api, "/upload/multiple"), 1);

    // Exactly the limit is staged.
    const QString limit = writeFile(QStringLiteral("limit.bin"), {});
    QFile::resize(limit, 26214400);
    picker.next = { limit };
    // Started without waiting for its end, so the staging is polled for below. Only the staging
    // counts here, not the upload.
    detachTask(bar()->attachFromPicker(), bar(), "attaching from the picker");
    EXPECT_TRUE(waitUntil([&] { return staged().size() == 2; }));
}

TEST_F(ComposerTest, PasteStagesCopiedFilesAndFallsBackToText)
{
    const QString doc = writeFile(QStringLiteral("report.csv"), "a,b\n1,2\n");
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *mime = new QMimeData;
    // The folder is dropped just as in the picker, which leaves one staged file.
    mime->setUrls({ QUrl::fromLocalFile(doc), QUrl::fromLocalFile(dir.path()) });
    QGuiApplication::clipboard()->setMimeData(mime);
    field()->setFocus();
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(
        waitUntil([&] { return staged().size() == 1 && staged().first().uploadStatus == UploadStatus::success; }));
    EXPECT_EQ(staged().first().fileName, "report.csv");
    EXPECT_TRUE(field()->toPlainText().isEmpty()) << "files paste no text";

    QGuiApplication::clipboard()->setText(QStringLiteral("plain words"));
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return field()->toPlainText() == "plain words"; }));
    // Pasting text leaves the staged file alone.
    EXPECT_EQ(staged().size(), 1);

    // An image on the clipboard becomes a staged PNG.
    QImage image(32, 32, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it is filled before use.
    image.fill(Qt::red);
    QGuiApplication::clipboard()->setImage(image);
    QTest::keyClick(field(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(waitUntil([&] { return staged().size() == 2; }));
    EXPECT_TRUE(staged().last().fileName.startsWith("pasted-image-"));
    EXPECT_EQ(staged().last().mimeType, "image/png");
}

TEST_F(ComposerTest, AResizeAcrossTheBreakpointKeepsTextCaretAndStagedFiles)
{
    type(QStringLiteral("keep me"));
    stageUploaded(QStringLiteral("a.txt"));
    ASSERT_EQ(bar()->style(), InputBar::Style::Desktop);
    // One pixel below the breakpoint: 839 gives the narrow bar, and 840 further down the wide one.
    window->resize(839, 800);
    QCoreApplication::processEvents();
    ASSERT_EQ(bar()->style(), InputBar::Style::HomeStyle);
    EXPECT_EQ(bar()->field(), field());
    EXPECT_EQ(field()->toPlainText(), "keep me");
    // "keep me" has seven characters, so the caret is still at the end. A field built anew with
    // the same text would start with it at 0.
    EXPECT_EQ(field()->textCursor().position(), 7);
    EXPECT_EQ(staged().size(), 1);

    // The narrow bar breaks the line on Enter instead of sending.
    QTest::keyClick(field(), Qt::Key_Return);
    EXPECT_EQ(field()->toPlainText(), "keep me\n");
    EXPECT_TRUE(submitted.isEmpty());

    window->resize(840, 800);
    QCoreApplication::processEvents();
    EXPECT_EQ(bar()->style(), InputBar::Style::Desktop);
    EXPECT_EQ(staged().size(), 1);
}

TEST_F(ComposerTest, YouModeClearsAndSetsTheDraftAsideOnlyAfterTheSendSucceeded)
{
    RecordingPendingActions pending(DioClient::instance(), QStringLiteral("WHATSAPP"), QStringLiteral("+1"));
    // Declaring a binding for literal sends is what puts the session in You mode, where Enter
    // sends the user's own words to the thread.
    session.declareCapabilities(whatsapp(QStringLiteral("+1")));
    session.bindPendingActionsService(&pending);
    session.bindActivePa(QStringLiteral("pa-1"));
    ASSERT_EQ(session.mode(), ComposerMode::You);

    type(QStringLiteral("On my way"));
    pressEnter();
    // The send is recorded as it starts and then waits at the gate, so the test decides when and
    // how it ends.
    EXPECT_EQ(threads.literalSends, QStringList { "On my way" });
    EXPECT_EQ(field()->toPlainText(), "On my way") << "kept until the send is known";
    pressEnter();
    // The second Enter came while the first send was still at the gate and must not double the
    // message.
    EXPECT_EQ(threads.literalSends.size(), 1) << "one send at a time";

    // The send fails: the text stays for another try, and the pending action is not declined,
    // since nothing was sent in its place.
    threads.gate.open(false);
    EXPECT_EQ(field()->toPlainText(), "On my way");
    EXPECT_TRUE(pending.declines.isEmpty());

    pressEnter();
    EXPECT_EQ(threads.literalSends, (QStringList { "On my way", "On my way" })) << "sent again after the failure";
    threads.gate.open(true);
    // The decline follows the successful send, so it is waited for. The entry joins the action's
    // id with the reason.
    ASSERT_TRUE(waitUntil([&] { return !pending.declines.isEmpty(); }));
    EXPECT_EQ(pending.declines, QStringList { "pa-1|user-sent-own-message" });
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

TEST_F(ComposerTest, ThreadModesRefuseStagedFilesAndKeepThem)
{
    session.declareCapabilities(whatsapp(QStringLiteral("+1")));
    stageUploaded(QStringLiteral("photo.txt"));
    type(QStringLiteral("with a file"));
    pressEnter();
    // The text is not sent without its file either: the whole send is refused, and both stay for
    // the user to sort out.
    EXPECT_TRUE(threads.literalSends.isEmpty());
    EXPECT_EQ(staged().size(), 1);
    EXPECT_EQ(field()->toPlainText(), "with a file");
}

TEST_F(ComposerTest, ALateDraftAfterAThreadSwitchChangesNothing)
{
    MessageCapture log;
    RecordingPendingActions first(DioClient::instance(), QStringLiteral("WHATSAPP"), QStringLiteral("+1"));
    session.declareCapabilities(whatsapp(QStringLiteral("+1")));
    session.bindPendingActionsService(&first);
    // In this mode Enter asks for a draft made from the typed text instead of sending it, and the
    // request is recorded as phone and text.
    session.setMode(ComposerMode::YouPlusAiRefine);
    type(QStringLiteral("be brief"));
    pressEnter();
    ASSERT_EQ(threads.drafts, QStringList { "+1|be brief" });
    EXPECT_EQ(field()->toPlainText(), "be brief") << "kept until the draft is back";

    // The user opens another thread and writes there before the answer.
    RecordingPendingActions second(DioClient::instance(), QStringLiteral("WHATSAPP"), QStringLiteral("+2"));
    session.declareCapabilities(whatsapp(QStringLiteral("+2")));
    session.bindPendingActionsService(&second);
    session.setMode(ComposerMode::YouPlusAiRefine);
    // The same words as on the first thread, on purpose: comparing the text alone could not tell
    // that the late draft belongs elsewhere, and would clear the field.
    session.setDraft(QStringLiteral("be brief"));
    // Lets the first thread's draft come back while the second thread is open.
    threads.gate.open(true);
    passDeadline(0ms); // the send has settled
    EXPECT_EQ(field()->toPlainText(), "be brief");
    // Neither thread gets the late draft: not the one that was left, nor the one now open.
    EXPECT_TRUE(first.items().isEmpty());
    EXPECT_TRUE(second.items().isEmpty());
    EXPECT_TRUE(log.anyStartsWith(QStringLiteral("[FloatingComposerHost] dropped a late draft")));

    // On the same thread the answer lands in its list and the field clears.
    pressEnter();
    // The gate is opened again because this is a new draft request, this time with its thread
    // still open.
    threads.gate.open(true);
    ASSERT_TRUE(waitUntil([&] { return second.items().size() == 1; }));
    EXPECT_EQ(second.items().first().id, "pa-new");
    EXPECT_TRUE(field()->toPlainText().isEmpty());
}

TEST_F(ComposerTest, AFailedAutonomousDraftAfterTheThreadWentDoesNotThrowOrChangeTheMode)
{
    // From "You": putting that mode back without the thread's binding is
    // what the session refuses by throwing.
    session.declareCapabilities(whatsapp(QStringLiteral("+1")));
    ASSERT_EQ(session.mode(), ComposerMode::You);
    // The change runs up to the gate before the call returns, so the new mode and the drafting
    // status show at once. The task is kept and awaited after the thread has gone.
    auto change = host->handleModeChange(ComposerMode::AiRegen);
    EXPECT_EQ(session.mode(), ComposerMode::AiRegen);
    EXPECT_EQ(host->aiStatus(), AiStatusRowState::Drafting);
    EXPECT_NE(host->composer()->statusRow(), nullptr);
    // Takes the binding away while the draft is still under way, so the failure that follows finds
    // no thread to go back to.
    session.resetCapabilities();
    threads.gate.open(false);
    // Awaiting is where an exception from the task would surface.
    EXPECT_NO_THROW(await(std::move(change)));
    // The session ends in a mode that needs no literal binding, not in You, where it started.
    EXPECT_EQ(session.mode(), ComposerMode::YouPlusAiRefine);
    EXPECT_FALSE(host->isAiDrafting());
}

TEST_F(ComposerTest, AnUnreachableThreadKeepsTheInput)
{
    // The thread has a binding but no number in it, so no draft is asked for and the text stays.
    session.declareCapabilities(whatsapp(QString()));
    session.setMode(ComposerMode::YouPlusAiRefine);
    type(QStringLiteral("hello"));
    pressEnter();
    EXPECT_TRUE(threads.drafts.isEmpty());
    EXPECT_EQ(field()->toPlainText(), "hello");
}

TEST_F(ComposerTest, AModalHidesTheComposerWithoutDestroyingItOrItsHeight)
{
    // The height is measured by the layout, so pending events run before it is read.
    QCoreApplication::processEvents();
    const double height = metrics.height();
    EXPECT_GT(height, 0);
    type(QStringLiteral("typed"));
    // The modal presence is shared by the process, so each enter() needs its exit(), or the
    // composer would stay hidden in later tests.
    ModalPresence::instance().enter();
    EXPECT_FALSE(host->isVisible());
    EXPECT_FALSE(host->backdrop()->isVisible());
    // A hidden composer still reports the height it had when shown.
    EXPECT_EQ(metrics.height(), height);
    ModalPresence::instance().exit();
    EXPECT_TRUE(host->isVisible());
    EXPECT_EQ(field()->toPlainText(), "typed");
}

TEST_F(ComposerTest, APathChangeResetsTheCapabilitiesBeforeTheNextPageDeclaresItsOwn)
{
    ComposerRouteReset reset(&session);
    reset.navigatingTo(QStringLiteral("/messaging/t-1"));
    session.declareCapabilities(whatsapp(QStringLiteral("+1")));
    reset.navigatingTo(QStringLiteral("/messaging/t-1"));
    EXPECT_TRUE(session.capabilities()->literalBinding.has_value()) << "only the query changed";

    // The next thread page is built after the reset and declares its own;
    // the host learning of the new path afterwards keeps them.
    reset.navigatingTo(QStringLiteral("/messaging/t-2"));
    EXPECT_FALSE(session.capabilities()->literalBinding.has_value());
    // Kept in a variable because the last check compares shared pointers, that is, the very
    // object. Equal capabilities declared anew would not pass.
    const auto next = whatsapp(QStringLiteral("+2"));
    session.declareCapabilities(next);
    host->setPath(QStringLiteral("/messaging/t-2"));
    // Gives a reset that might have been queued by the path change the chance to run before the
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(session.capabilities(), next);
}

TEST_F(ComposerTest, TheBoundDocumentsSitAboveTheInputOfTheirOwnConversation)
{
    EXPECT_EQ(host->composer()->boundDocuments(), nullptr) << "a new chat has none";
    session.attach(chat.get(), QStringLiteral("c-1"));
    // The strip is built or removed when events run, not inside attach().
    QCoreApplication::processEvents();
    BoundArtifactChipStrip *strip = host->composer()->boundDocuments();
    ASSERT_NE(strip, nullptr);
    EXPECT_LE(strip->geometry().bottom(), bar()->geometry().top());
    // Its chips are the documents the window's side panel holds bound.
    BoundArtifact bound;
    bound.artifactId = QStringLiteral("d-1");
    bound.fileName = QStringLiteral("plan.md");
    bound.kind = QStringLiteral("markdown");
    // The bindings are filed under the conversation's id, and the strip for "c-1" shows them
    // without being told directly.
    panel.hydrateBindings(QStringLiteral("c-1"), { bound });
    EXPECT_EQ(strip->chipNames(), QStringList { "plan.md" });
    // Another conversation gets a strip of its own, never the first one's.
    QPointer<BoundArtifactChipStrip> first(strip);
    session.attach(chat.get(), QStringLiteral("c-2"));
    QCoreApplication::processEvents();
    // A QPointer turns null when its object is deleted, which shows that the first strip is gone
    // and not merely hidden.
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(host->composer()->boundDocuments(), nullptr);
    session.forceDetach();
    QCoreApplication::processEvents();
    EXPECT_EQ(host->composer()->boundDocuments(), nullptr);
}

TEST_F(ComposerTest, TheNarrowBarAttachesThroughItsSheetWithinTheLimit)
{
    // The attach sheet opens as a modal, and the modal host needs a window to put it in.
    ModalHost::instance().setWindow(window.get());
    window->resize(800, 800);
    host->place(window->rect());
    ASSERT_TRUE(waitUntil([&] { return bar()->style() == InputBar::Style::HomeStyle; }));
    // Seven staged files leave room for three under the limit of ten.
    for (int i = 0; i < 7; ++i)
        stageUploaded(QStringLiteral("s%1.txt").arg(i));
    QStringList files;
    for (int i = 0; i < 5; ++i)
        files << writeFile(QStringLiteral("f%1.txt").arg(i), "x");

    // Choose a sheet row: the sheet hides the composer but never destroys it.
    auto choose = [&](const char *row) {
        bar()->findChild<QToolButton *>(QStringLiteral("composerAttachButton"))->click();
        EXPECT_TRUE(waitUntil([] { return ModalHost::instance().topModal() != nullptr; }));
        auto *option
            = ModalHost::instance().topModal()->panel()->findChild<QAbstractButton *>(QString::fromLatin1(row));
        // ASSERT inside the lambda returns from the lambda alone, so the test itself goes on after
        // a missing row.
        ASSERT_NE(option, nullptr) << row;
        option->click();
    };
    // A failed camera and a cancel stage nothing; a photo is staged like a pick.
    camera.failure = QStringLiteral("No camera found");
    choose("attachTakePhoto");
    ASSERT_TRUE(waitUntil([&] { return camera.takes == 1; }));
    camera.failure.clear();
    choose("attachTakePhoto");
    ASSERT_TRUE(waitUntil([&] { return camera.takes == 2; }));
    // A file staged late would show up only once events have run, so they run before the count is
    // checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(staged().size(), 7);
    camera.next = writeFile(QStringLiteral("photo.jpg"), "jpeg");
    choose("attachTakePhoto");
    ASSERT_TRUE(waitUntil([&] { return staged().size() == 8 && !host->staging()->hasActiveUploads(); }));
    EXPECT_EQ(staged().last().fileName, "photo.jpg");
    // Back to seven, so that the sums for the library pick start from a known count.
    host->staging()->remove(staged().last().id);

    picker.next = files;
    choose("attachChooseLibrary");
    // Five files are picked and 10 - 7 = 3 fit, so f0, f1 and f2 are staged and the last two are
    // left out. Waiting for the uploads as well lets the next step start from a settled state.
    ASSERT_TRUE(waitUntil([&] { return staged().size() == 10 && !host->staging()->hasActiveUploads(); }));
    EXPECT_TRUE(picker.lastFilter.contains("*.png"));
    EXPECT_EQ(staged().last().fileName, "f2.txt") << "the library gives only what still fits";

    host->staging()->remove(staged().first().id);
    picker.next = files.mid(0, 4);
    choose("attachChooseDocument");
    // 10 - 1 + 4 = 13: a document pick goes past ten, where the library pick was cut.
    ASSERT_TRUE(waitUntil([&] { return staged().size() == 13 && !host->staging()->hasActiveUploads(); }))
        << "a document pick is not cut";
    EXPECT_TRUE(picker.lastFilter.contains("*.pptx"));

    // Remembered so the check below can show that the library row did not open the picker, now
    // that no room is left.
    const int picks = picker.picks;
    choose("attachChooseLibrary");
    ASSERT_TRUE(waitUntil([] { return ModalHost::instance().topModal() == nullptr; }));
    // A picker opened late would be counted only after events have run.
    QCoreApplication::processEvents();
    EXPECT_EQ(picker.picks, picks) << "ten staged: the limit, not the picker";
    EXPECT_TRUE(host->isVisible());
}
