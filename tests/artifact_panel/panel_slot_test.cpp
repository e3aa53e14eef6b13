// The side panel in the desktop shell's slot: opened from a chat's artifact
// event beside the page (never inside the chat), kept or closed across
// routes, sized by the drag strip within its bounds, and covering the page
// in a compact window. Over loopback against the stand-in's document routes.
#include "async_wait.h"
#include "chat/chat_fixture.h"
#include "installed_artifact_panel.h"
#include "pages/conversation/chat_widget.h"
#include "routes/document_io_routes.h"
#include "screenshots.h"
#include "services/auth/auth_service.h"
#include "services/chat/chat_service.h"
#include "services/http/dio_client.h"
#include "shell/artifact_panel_slot.h"
#include "shell/desktop_shell.h"
#include "state/floating_composer_session.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/artifact_panel/artifact_panel.h"
#include "widgets/artifact_panel/artifact_panel_drag_handle.h"
#include "widgets/artifact_panel/artifact_panel_header.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a real desktop shell around an installed panel controller and checks when its slot opens,
// how wide it gets and when it lets the panel go. A document reaches the controller either through
// the signal of a chat's service or by a direct open without a conversation; the slot then follows
// the controller, the route and the window width. The tests read the result from the slot, the
// main pane and the stored preference. Because much of this runs from posted events, a change is
// followed by settle() or a wait before it is checked.
class QuietTheme : public ThemeControl
{
public:
    Mode mode() const override { return Mode::Light; }
    void cycle() override { }
};

class PanelSlotTest : public ChatTest
{
protected:
    // The order matters: the document routes need the service the base fixture starts, and the
    // panel can be installed once the shell exists. Clearing the preferences keeps a width stored
    // by an earlier test from replacing the default share, on which the expected 514 px depends.
    void SetUp() override
    {
        ChatTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        PreferenceStore::instance().clear();
        store = fake::installDocumentIoRoutes(*service);
        serveConversation(conversationJson(QStringLiteral("c-1"), QJsonArray {}));
        shell = std::make_unique<DesktopShell>(AuthService::instance(), DioClient::instance(), &theme, nullptr);
        slot = shell->installArtifactPanel(&controller, &composer);
        ModalHost::instance().setWindow(shell.get());
        shell->resize(1440, 900);
        shell->setLocation(QStringLiteral("/tasks"));
        shell->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
    }

    // The shell goes before the base fixture is torn down, so its pages and panel are destroyed
    // while the things they use are still there.
    void TearDown() override
    {
        chatPage = nullptr;
        shell.reset();
        ChatTest::TearDown();
    }

    // What the chat's artifact event carries for a document it produced.
    static BoundArtifact produced(const QString &id, const QString &name)
    {
        return BoundArtifact::fromJson(QJsonObject { { "artifactId", id }, { "kind", "markdown" }, { "fileName", name },
            { "role", "created" }, { "downloadUrl", "/documents/" + id + "/content" } });
    }

    // The chat screen of conversation c-1 as the routed page, holding the
    // composer once it is shown.
    void showChat()
    {
        ChatWidget::Params params;
        params.conversationId = QStringLiteral("c-1");
        ChatWidget::Deps deps;
        deps.composer = &composer;
        deps.artifactPanel = &controller;
        chatPage = new ChatWidget(params, deps);
        shell->setLocation(QStringLiteral("/conversations/c-1"));
        showPage(chatPage);
        // Two waits, because the page hands its chat service to the composer and the controller
        // learns the conversation separately. An artifact event sent before both would not yet
        // stand for a document opened inside this chat.
        ASSERT_TRUE(testsupport::waitUntil([&] { return composer.chatService() == chatPage->chatService(); }));
        ASSERT_TRUE(testsupport::waitUntil([&] { return controller.activeConversationId() == "c-1"; }));
    }

    // The assistant's turn produced the manuscript: the chat opens it.
    void chatProducesManuscript()
    {
        BoundArtifact artifact = produced(QStringLiteral("doc-q3-plan"), QStringLiteral("q3-plan.md"));
        // The fingerprint is taken from the store, so it matches the content the routes will serve
        // for this document.
        artifact.fingerprint = store->hashOf(QStringLiteral("doc-q3-plan"));
        // Emitting the service's own signal takes the place of a streamed assistant turn; from
        // here on the path is the page's own handling of the event.
        emit chatPage->chatService()->artifactsArrivedChanged({ artifact });
        ASSERT_TRUE(testsupport::waitUntil([&] { return controller.openDocument().has_value(); }));
        settle();
    }

    void openOutsideAnyChat()
    {
        BoundArtifact artifact = produced(QStringLiteral("doc-q3-plan"), QStringLiteral("q3-plan.md"));
        // The empty conversation id is what marks the document as belonging to no chat, and so
        // lets it outlive a change of route.
        testsupport::await(controller.openFromBoundArtifact(artifact, QString()));
        ASSERT_TRUE(controller.openDocument().has_value());
        settle();
    }

    // As the router puts a page in; no transition to wait for.
    void showPage(QWidget *page)
    {
        shell->shellHost()->addWidget(page);
        shell->shellHost()->setCurrentWidget(page);
    }

    void resizeShell(int width)
    {
        shell->resize(width, 900);
        settle();
    }

    // Layouts, deferred redraws and posted deletes run.
    static void settle()
    {
        // Handling one event can post others, such as a layout request after a resize, hence
        // several rounds. Objects given to deleteLater() are not destroyed by processEvents() at
        // this level, so their events are sent explicitly afterwards.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QuietTheme theme;
    InstalledArtifactPanel controller;
    FloatingComposerSession composer;
    std::shared_ptr<fake::DocumentStore> store;
    // Declared after the theme, the controller and the composer, all of which it is given by
    // pointer: members are destroyed in reverse order, so the shell would go first even without
    // TearDown().
    std::unique_ptr<DesktopShell> shell;
    ArtifactPanelSlot *slot = nullptr;
    // A guarded pointer, because the shell's page host can destroy the page as well as a test; it
    // then reads null, and deleting null does nothing.
    QPointer<ChatWidget> chatPage;
};

TEST(ArtifactPanelSlotWidth, ShareOfTheRoomAndDragsStayWithinBounds)
{
    struct Case
    {
        const char *name;
        int window;
        std::optional<int> stored;
        int expected;
    };
    // The room is the window less 296 px; the panel takes 45 % of it unless
    // a width is stored, never under 430 and never over 75 % of the room.
    const Case widths[] = {
        { "nothing stored: 45 % of the room", 1440, std::nullopt, 514 },
        { "stored within bounds", 1440, 700, 700 },
        { "stored under the minimum", 1440, 300, 430 },
        { "stored wider than three quarters", 1440, 2000, 858 },
        { "a small window keeps the minimum", 700, std::nullopt, 430 },
        { "no window yet", 0, 900, 430 },
    };
    // For 1440 the room is 1144: 45 % is 514.8, cut to 514, and 75 % is 858. For 700 the room is
    // 404 and three quarters would be 303, so the minimum of 430 wins over the maximum. A window
    // of 0 gives a negative room and ends at 430 too, whatever is stored.
    for (const Case &c : widths) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ArtifactPanelSlot::panelWidth(c.stored, c.window), c.expected);
    }

    struct Drag
    {
        const char *name;
        double from;
        double delta;
        double expected;
    };
    const Drag drags[] = {
        { "left widens", 600, -100, 700 },
        { "right narrows", 600, 50, 550 },
        { "not under the minimum", 600, 500, 430 },
        { "not over three quarters", 800, -400, 858 },
    };
    // The panel lies to the right of the strip, so the delta is subtracted: 600 with -100 gives
    // 700. The bounds are applied after that: 600 - 500 = 100 is raised to 430, and 800 + 400 =
    // 1200 is cut to 858.
    for (const Drag &d : drags) {
        SCOPED_TRACE(d.name);
        EXPECT_DOUBLE_EQ(ArtifactPanelSlot::draggedWidth(d.from, d.delta, 1440), d.expected);
    }
}

TEST_F(PanelSlotTest, ChatArtifactEventOpensThePanelInTheShellBesideThePage)
{
    showChat();
    EXPECT_FALSE(slot->isOpen());
    EXPECT_EQ(slot->width(), 0) << "no document, no room taken";
    chatProducesManuscript();

    ASSERT_TRUE(slot->isOpen());
    ArtifactPanel *panel = slot->panel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->state(), ArtifactPanel::State::Document);
    EXPECT_TRUE(chatPage->findChildren<ArtifactPanel *>().isEmpty()) << "the chat page owns no panel";
    EXPECT_TRUE(slot->isAncestorOf(panel));
    EXPECT_GE(slot->x(), shell->mainPane()->geometry().right()) << "right of the routed page";
    EXPECT_EQ(panel->width(), 514);
    // The slot is wider than the panel by the drag strip, which has a fixed width of its own and
    // is not part of the stored panel width.
    EXPECT_EQ(slot->width(), ArtifactPanelDragHandle::kWidth + 514);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(slot->handle()->isVisible());
    // Convert and Publish go into the chat the page handed to the composer.
    EXPECT_TRUE(panel->chatSender()) << "the page's chat reaches the panel through the composer";
}

TEST_F(PanelSlotTest, RouteChangesKeepADocumentOpenedOutsideAChatAndCloseOneOpenedInIt)
{
    struct Case
    {
        const char *name;
        bool fromChat;
        bool staysOpen;
    };
    const Case cases[] = {
        { "opened from a document list: it stays, the same panel", false, true },
        { "opened in the chat: leaving the chat closes it", true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell->setLocation(QStringLiteral("/tasks"));
        if (c.fromChat) {
            showChat();
            chatProducesManuscript();
        } else {
            openOutsideAnyChat();
        }
        ASSERT_TRUE(slot->isOpen());
        // The guarded pointer lets the test tell a panel that was kept from one that was
        // destroyed: it turns null with the panel, where a plain pointer would dangle.
        const QPointer<ArtifactPanel> panel = slot->panel();

        // Another page replaces the routed one.
        auto *next = new QLabel(QStringLiteral("Documents"));
        shell->setLocation(QStringLiteral("/documents"));
        showPage(next);
        // In the round without a chat this pointer is null and the line does nothing. In the other
        // it removes the page whose conversation the document belongs to.
        delete chatPage;
        // For the document that stays, the condition is true from the start, so the settle() below
        // is what gives a late close the chance to show.
        ASSERT_TRUE(testsupport::waitUntil([&] { return controller.isShown() == c.staysOpen; }))
            << "the controller decides after the frame";
        settle();
        EXPECT_EQ(slot->isOpen(), c.staysOpen);
        if (c.staysOpen) {
            EXPECT_EQ(slot->panel(), panel.data()) << "the panel and its state survive the route";
            EXPECT_EQ(slot->width(), ArtifactPanelDragHandle::kWidth + 514);
            EXPECT_TRUE(panel->isVisible());
        } else {
            EXPECT_EQ(slot->width(), 0);
            EXPECT_FALSE(slot->isVisible());
            EXPECT_TRUE(panel.isNull()) << "a shut slot lets its panel go";
        }
        controller.close();
        settle();
        // The label is taken out of the host before it is deleted, so the next round does not find
        // it among the pages.
        shell->shellHost()->removePage(next);
        delete next;
    }
}

TEST_F(PanelSlotTest, DraggingTheStripResizesAndStoresTheWidthAndDoubleClickCloses)
{
    openOutsideAnyChat();
    ArtifactPanelDragHandle *handle = slot->handle();
    ASSERT_TRUE(handle->isVisible());
    const QPoint grip(handle->width() / 2, handle->height() / 2);

    EXPECT_EQ(handle->gripOpacity(), 0.0);
    const QPointF at(grip);
    // The enter event is sent to the strip directly, so the outcome does not depend on where the
    // real pointer happens to be.
    QEnterEvent enter(at, at, handle->mapToGlobal(at));
    QCoreApplication::sendEvent(handle, &enter);
    EXPECT_EQ(handle->gripOpacity(), 1.0) << "hovering shows the grip";

    QTest::mousePress(handle, Qt::LeftButton, {}, grip);
    EXPECT_TRUE(slot->isDragging());
    EXPECT_TRUE(handle->isActive());
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle, &leave);
    EXPECT_EQ(handle->gripOpacity(), 1.0) << "the grip stays while the drag runs, pointer or not";
    // Built by hand so that the left button counts as held: a move event carries no button of its
    // own, just the set of pressed ones.
    QMouseEvent left(QEvent::MouseMove, QPointF(grip) + QPointF(-60, 0),
        handle->mapToGlobal(QPointF(grip) + QPointF(-60, 0)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &left);
    settle();
    EXPECT_EQ(controller.width(), 574) << "dragging left by 60 widens the default 514 by 60";
    EXPECT_EQ(slot->panel()->width(), 574);
    // The width is in the preferences while the button is still down; storing it does not wait for
    // the release.
    EXPECT_EQ(PreferenceStore::instance().getInt(QStringLiteral("document_panel_width")), 574);

    // Far past either bound: the slot clamps, the strip reports raw deltas.
    QMouseEvent farLeft(QEvent::MouseMove, QPointF(grip) + QPointF(-3000, 0),
        handle->mapToGlobal(QPointF(grip) + QPointF(-3000, 0)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &farLeft);
    settle();
    EXPECT_EQ(controller.width(), 858);
    QMouseEvent farRight(QEvent::MouseMove, QPointF(grip) + QPointF(3000, 0),
        handle->mapToGlobal(QPointF(grip) + QPointF(3000, 0)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(handle, &farRight);
    settle();
    EXPECT_EQ(controller.width(), 430);
    QTest::mouseRelease(handle, Qt::LeftButton, {}, grip);
    EXPECT_FALSE(slot->isDragging());
    EXPECT_FALSE(handle->isActive());
    EXPECT_EQ(handle->gripOpacity(), 0.0) << "drag over, pointer gone: the grip fades";

    // A narrower window brings a stored width back within its bounds.
    controller.setWidth(800);
    // 800 fits a window of 1440, where the bound is 858, but not one of 1000: the room is 704 and
    // three quarters of it is 528. The panel is narrowed without another drag.
    resizeShell(1000);
    EXPECT_EQ(slot->panel()->width(), 528) << "three quarters of 1000 - 296";

    QTest::mouseDClick(handle, Qt::LeftButton, {}, grip);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !controller.isShown(); }));
    settle();
    EXPECT_FALSE(slot->isOpen());
    EXPECT_EQ(slot->width(), 0);
}

TEST_F(PanelSlotTest, FrameDecidesBesideCoveringOrHidden)
{
    openOutsideAnyChat();
    enum class Shows { Beside, Covers, Hidden };
    struct Case
    {
        const char *name;
        int window;
        const char *location;
        Shows shows;
    };
    // The rows run in order on one open document, so each also checks the way out of the state
    // before it: the last one has to bring back both the page and the panel after the bare frame.
    const Case cases[] = {
        { "wide: beside the page", 1440, "/tasks", Shows::Beside },
        { "compact: the panel takes the whole row", 800, "/tasks", Shows::Covers },
        { "bare frame: no panel", 1440, "/switching", Shows::Hidden },
        { "wide again: the page is back", 1200, "/tasks", Shows::Beside },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        shell->setLocation(QString::fromLatin1(c.location));
        resizeShell(c.window);
        ASSERT_TRUE(controller.isShown()) << "the frame hides the panel, it does not close the document";
        switch (c.shows) {
        case Shows::Beside:
            EXPECT_TRUE(shell->mainPane()->isVisible());
            EXPECT_TRUE(slot->handle()->isVisible());
            ASSERT_TRUE(slot->panel());
            // No width was stored in this test, hence nullopt. At 1440 that gives 514; at 1200 the
            // room is 904, 45 % of it is 406, and the minimum makes it 430.
            EXPECT_EQ(slot->panel()->width(), ArtifactPanelSlot::panelWidth(std::nullopt, c.window));
            EXPECT_GT(shell->mainPane()->width(), 0);
            break;
        case Shows::Covers:
            EXPECT_FALSE(shell->mainPane()->isVisible()) << "the page waits behind the panel";
            EXPECT_FALSE(slot->handle()->isVisible()) << "nothing to drag in a full-width panel";
            ASSERT_TRUE(slot->panel());
            EXPECT_EQ(slot->panel()->width(), c.window);
            break;
        case Shows::Hidden:
            EXPECT_FALSE(slot->isVisible());
            EXPECT_EQ(slot->width(), 0);
            EXPECT_TRUE(shell->mainPane()->isVisible());
            break;
        }
    }
    // Closing a covering panel gives the page back.
    resizeShell(800);
    ASSERT_TRUE(slot->coversPage());
    controller.close();
    settle();
    EXPECT_TRUE(shell->mainPane()->isVisible());
    EXPECT_FALSE(slot->isVisible());
}

TEST_F(PanelSlotTest, ScreenshotShellWithChatAndMarkdownLightDarkCompactWide)
{
    ThemeProvider provider;
    ThemeController themes(&provider);
    for (const bool dark : { false, true }) {
        // The chat is built in the theme it is shot in, as after a restart.
        themes.apply(dark);
        resizeShell(1440);
        showChat();
        chatProducesManuscript();
        // The chat is built at the wide size and then narrowed, so the compact picture shows the
        // panel covering the page, and the return to 1440 shows both side by side again.
        for (const int width : { 800, 1440 }) {
            resizeShell(width);
            shell->repaint();
            const QString name
                = QStringLiteral("artifact_panel_shell_%1_%2")
                      .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                          width < DesktopShell::kWideBreakpoint ? QStringLiteral("compact") : QStringLiteral("wide"));
            ASSERT_TRUE(shell->grab().save(testsupport::screenshotPath(name)));
        }
        // Deleting the page closes the document opened in it. Waiting for that lets the dark round
        // open its own panel instead of reusing the light one.
        delete chatPage;
        ASSERT_TRUE(testsupport::waitUntil([&] { return !controller.isShown(); }));
        settle();
    }
    themes.apply(false);
}

} // namespace
