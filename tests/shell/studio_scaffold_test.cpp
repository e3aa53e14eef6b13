// The studio frame over the real router: Save follows the session's dirty
// state, leaving asks first (bar back, a blocked pop, a navigation away),
// saves end in the right toast or dialog, and a replaced session is
// listened to instead of the old one.
#include "app/app_router.h"
#include "async_wait.h"
#include "config/routing/route_access.h"
#include "fake_editor_session.h"
#include "overlay_window.h"
#include "shell/shell_frame.h"
#include "state/auth_state.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/studio/studio_missing_artifact_page.h"
#include "widgets/studio/studio_scaffold.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Choice = UnsavedChangesChoice;
using SaveResult = FakeEditorSession::SaveResult;

// Grants every permission, so no route here is turned away for lack of one and a refused
// navigation can only come from the studio's own question.
class OpenAccess : public RouteAccess
{
public:
    QString homeLocation() const override { return QStringLiteral("/home"); }
    bool isTeamMember() const override { return false; }
    bool hasPermission(const QString &) const override { return true; }
};

// Wraps a plain widget factory as a root route that ignores the route state. The factory is copied
// into the route and runs after this function has returned, so what it captures must still be
// alive then.
RouteDef rootPage(QString pattern, std::function<QWidget *()> make)
{
    RouteDef route;
    route.pattern = std::move(pattern);
    route.navigator = NavigatorId::Root;
    route.transition = PageTransition::Fade;
    route.page = [make](const RouteState &) { return make(); };
    return route;
}

class StudioScaffoldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Motion goes off before any page or dialog is built, so the checks don't have to wait for
        // transitions.
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
        // The sign-in state is shared by the process and is set before the router exists.
        AuthState::instance().setAuthenticated(true);

        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        root = new PageHost(&window);
        layout->addWidget(root);
        window.resize(1100, 720);

        AppRouter::Setup setup;
        setup.routes.add(rootPage(QStringLiteral("/home"), [] { return new QWidget; }));
        // The factory reads title and session when the page is built, not when the route is added.
        // A test must therefore have its session in place before it pushes "/studio".
        setup.routes.add(rootPage(QStringLiteral("/studio"), [this] {
            StudioScaffoldParams params;
            params.title = title;
            params.session = session.get();
            params.body = new QWidget;
            // The reload only counts its calls and leaves the session alone, so a dirty session is
            // still dirty afterwards.
            params.onReload = [this]() -> QCoro::Task<void> {
                ++reloads;
                co_return;
            };
            return new StudioScaffold(std::move(params));
        }));
        setup.rootHost = root;
        setup.access = &access;
        router = std::make_unique<AppRouter>(std::move(setup));
        // The navigator gets a plain pointer; the fixture keeps the ownership of the router.
        Navigator::install(router.get());
        window.show();
    }

    // Members are destroyed in reverse order, which would take the session before the router.
    // Resetting the router here ends it while the session, the access rules and the window still
    // exist.
    void TearDown() override { router.reset(); }

    // "/home" with the studio pushed on top of it.
    StudioScaffold *openStudio(bool dirty)
    {
        if (session)
            session->setDirty(false); // the last case's studio goes without a question
        session = std::make_unique<FakeEditorSession>(dirty);
        // Going to "/home" first drops what the previous case left, and the push then gives the
        // studio a page to go back to.
        router->go(QStringLiteral("/home"));
        router->push(QStringLiteral("/studio"));
        QApplication::processEvents(); // lay the bar out, so its buttons take clicks
        // The cast gives null when another page is on top, which is what the callers' ASSERT_NE
        // catches.
        return qobject_cast<StudioScaffold *>(router->currentPage());
    }

    ModalOverlay *modal() const { return window.modals().topModal(); }
    QString modalText(const char *name) const
    {
        // With no dialog open, or no label of that name, the result is an empty string, so a text
        // check fails with a readable message instead of crashing.
        auto *label = modal() ? modal()->findChild<ElegantLabel *>(QLatin1String(name)) : nullptr;
        return label ? label->text() : QString();
    }
    // A choice finishes the dialog with its number; nullopt closes it the way a dismissal does.
    // The ASSERT returns only from this helper, so the calling test carries on after a failure
    // here.
    void answer(std::optional<Choice> choice) const
    {
        ASSERT_NE(modal(), nullptr);
        if (choice)
            modal()->finish(int(*choice));
        else
            modal()->requestClose();
    }
    QStringList toastTitles() const
    {
        QStringList titles;
        for (AnimatedToast *toast : window.toasts().toasts())
            titles << toast->toast().title;
        return titles;
    }
    bool onStudio() const { return router->currentPath() == QLatin1String("/studio"); }

    // Declared first and so destroyed last, after the router, the access rules and the session.
    testsupport::OverlayWindow window;
    PageHost *root = nullptr;
    OpenAccess access;
    std::unique_ptr<AppRouter> router;
    std::unique_ptr<FakeEditorSession> session;
    QString title = QStringLiteral("Harvest notes");
    int reloads = 0;
};
} // namespace

TEST_F(StudioScaffoldTest, SaveButtonFollowsTheSessionsDirtyState)
{
    StudioScaffold *studio = openStudio(false);
    ASSERT_NE(studio, nullptr);
    PrimaryButton *save = studio->saveButton();
    EXPECT_TRUE(save->isInert());
    EXPECT_EQ(save->text(), "Save");
    EXPECT_EQ(studio->topBar()->titleLabel()->text(), PageTopBar::displayTitle(title));

    session->setDirty(true); // one character typed
    EXPECT_FALSE(save->isInert());
    session->setDirty(false); // undone back to the saved text
    EXPECT_TRUE(save->isInert());

    session->setDirty(true);
    // The fake now keeps its save open until release(), which gives the test time to look at the
    // saving state.
    session->holdSave = true;
    auto *savingRow = save->findChild<QWidget *>(QStringLiteral("studioSaving"));
    ASSERT_NE(savingRow, nullptr);
    // The save is a coroutine that is left to run on its own. It gets as far as the held call
    // before detachTask() returns, so isSaving() can be checked on the next line without waiting.
    detachTask(studio->performSave(), studio, "saving the held document");
    EXPECT_TRUE(studio->isSaving());
    // The document is still dirty here, so it is the running save that makes the button inert and
    // prevents a second click.
    EXPECT_TRUE(save->isInert());
    EXPECT_FALSE(savingRow->isHidden());
    session->release();
    // The end of the save is waited for, not assumed to have happened when release() returns.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !studio->isSaving(); }));
    EXPECT_TRUE(savingRow->isHidden());
    EXPECT_EQ(save->text(), "Save");
    EXPECT_TRUE(save->isInert()); // the session reported clean after saving
}

// Every way back out of the studio: the bar's back button and a pop of the
// router that the frame's guard blocks end the same way.
TEST_F(StudioScaffoldTest, LeavingAsksWhenDirtyAndEndsAsTheAnswerSays)
{
    struct Case
    {
        const char *name;
        bool dirty;
        std::optional<Choice> choice; // nothing: dismissed
        // Matters only in rows whose choice is Save; in the others Ok merely fills the field, and
        // saveCalls 0 proves the session was never asked.
        SaveResult save;
        // Whether the studio has left the stack once everything has settled.
        bool popped;
        int saveCalls;
        QStringList toasts;
        bool conflictDialog;
    };
    // The expected message goes through the same translation as the real one, so a change of its
    // wording does not break the test.
    const QString friendly = friendlyErrorMessage(std::runtime_error("disk full"));
    const Case cases[] = {
        { "clean", false, std::nullopt, SaveResult::Ok, true, 0, {}, false },
        { "save ok", true, Choice::Save, SaveResult::Ok, true, 1, { "Saved" }, false },
        { "save fails", true, Choice::Save, SaveResult::Error, false, 1, { "Could not save" }, false },
        { "save stale", true, Choice::Save, SaveResult::Stale, false, 1, {}, true },
        { "discard", true, Choice::Discard, SaveResult::Ok, true, 0, {}, false },
        { "cancel", true, Choice::Cancel, SaveResult::Ok, false, 0, {}, false },
        { "dismissed", true, std::nullopt, SaveResult::Ok, false, 0, {}, false },
    };
    for (bool throughRouter : { false, true }) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughRouter ? " / router pop" : " / bar back"));
            // toastTitles() is compared as a whole list, so toasts from the previous case would
            // spoil the next one.
            window.renewOverlays();
            StudioScaffold *studio = openStudio(c.dirty);
            ASSERT_NE(studio, nullptr);
            // The result is set before leaving starts, because the answer to the question may run
            // the save.
            session->result = c.save;
            if (throughRouter)
                router->pop();
            else
                studio->topBar()->triggerBack();

            // A clean studio must leave without asking. If a question did open, nothing would
            // answer it and the wait below would fail, since it demands that no dialog is open.
            if (c.dirty) {
                ASSERT_NE(modal(), nullptr);
                EXPECT_EQ(modalText("dialogBody"), StudioScaffold::leavePrompt(title));
                answer(c.choice);
            }
            if (c.conflictDialog) {
                // The conflict dialog opens only after the save has come back as stale, so it has
                // to be waited for after the first dialog was answered.
                ASSERT_TRUE(testsupport::waitUntil([&] { return modal() != nullptr; }));
                EXPECT_EQ(modalText("dialogTitle"), "This changed elsewhere");
                EXPECT_TRUE(modalText("dialogBody").startsWith("Someone saved a newer version of this document."));
                modal()->finish(false); // "Not now"
            }
            QPointer<StudioScaffold> watched = studio;
            ASSERT_TRUE(testsupport::waitUntil([&] {
                // Either the router or the page may be the one that asks, depending on the way
                // out, so both must be done. A page that is already gone counts as done.
                const bool settled = !router->isAskingToLeave() && (!watched || !watched->isAskingToLeave());
                // The last part reads as "the path is what the row says": popped true needs
                // onStudio() false. For a row that stays it holds from the start, so there the
                // settled part does the real waiting.
                return settled && modal() == nullptr && onStudio() != c.popped;
            }));
            EXPECT_EQ(session->saveCalls, c.saveCalls);
            EXPECT_EQ(toastTitles(), c.toasts);
            // Only the "save fails" row gets in here.
            if (c.save == SaveResult::Error && c.saveCalls > 0) {
                ASSERT_FALSE(window.toasts().toasts().isEmpty());
                EXPECT_EQ(window.toasts().toasts().first()->toast().message, friendly);
            }
            // The studio pointer is used again only where the page stayed; after a pop the page
            // may no longer exist.
            if (!c.popped) {
                EXPECT_TRUE(studio->isDirty()); // the edits are still there to save
                EXPECT_FALSE(studio->isSaving());
            }
        }
    }
}

TEST_F(StudioScaffoldTest, NavigatingAwayAsksAndCancelKeepsTheStudio)
{
    openStudio(true);
    router->go(QStringLiteral("/home"));
    // The question is already open when go() returns, and the path has not moved yet.
    ASSERT_NE(modal(), nullptr);
    EXPECT_TRUE(onStudio());
    // A second navigation while the question is open changes nothing.
    router->go(QStringLiteral("/home"));
    // A second question on top would leave one unanswered after the single answer below.
    EXPECT_EQ(window.modals().openModals().size(), 1);
    answer(Choice::Cancel);
    // The router takes the answer in its own time; a new go() before that would still count as a
    // second navigation during the question.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !router->isAskingToLeave(); }));
    EXPECT_TRUE(onStudio());

    router->go(QStringLiteral("/home"));
    answer(Choice::Discard);
    ASSERT_TRUE(testsupport::waitUntil([&] { return router->currentPath() == "/home"; }));

    // Pushing on top keeps the studio underneath: nothing to ask.
    openStudio(true);
    router->push(QStringLiteral("/home"));
    EXPECT_EQ(modal(), nullptr);
    EXPECT_EQ(router->currentPath(), "/home");
}

TEST_F(StudioScaffoldTest, BackDuringASaveAsksAndItsSaveStays)
{
    StudioScaffold *studio = openStudio(true);
    session->holdSave = true;
    // This click starts the save that stays open; the rest of the test runs while it is under way.
    QTest::mouseClick(studio->saveButton(), Qt::LeftButton);
    ASSERT_TRUE(studio->isSaving());

    studio->topBar()->triggerBack();
    // Save is chosen while a save is already running, so no second one starts and the studio
    // stays.
    answer(Choice::Save);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !studio->isAskingToLeave(); }));
    EXPECT_TRUE(onStudio());
    EXPECT_EQ(session->saveCalls, 1); // the second save request answered false at once

    session->release();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !studio->isSaving(); }));
    // One toast, from the save that the button started; the refused request adds none of its own.
    EXPECT_EQ(toastTitles(), QStringList { "Saved" });
    EXPECT_TRUE(onStudio()); // the save from the button does not leave
}

TEST_F(StudioScaffoldTest, ConflictReloadsOnlyWhenAskedTo)
{
    for (bool reload : { true, false }) {
        SCOPED_TRACE(reload ? "Reload" : "Not now");
        // Both rounds use the same fixture, so the count from the first would otherwise carry
        // over.
        reloads = 0;
        StudioScaffold *studio = openStudio(true);
        session->result = SaveResult::Stale;
        QTest::mouseClick(studio->saveButton(), Qt::LeftButton);
        // No wait is needed: the stale answer comes back within the click, and the dialog is open
        // when it returns.
        ASSERT_NE(modal(), nullptr);
        EXPECT_EQ(modalText("dialogTitle"), "This changed elsewhere");
        // The user is told that reloading drops what was typed here.
        EXPECT_TRUE(modalText("dialogBody").contains("replaces the edits you haven't saved"));
        modal()->finish(reload);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !studio->isSaving(); }));
        EXPECT_EQ(reloads, reload ? 1 : 0);
        // In both rounds the edits survive and the button works again: after "Not now" the user
        // can retry, and the reload used here does not touch the session.
        EXPECT_TRUE(studio->isDirty());
        EXPECT_FALSE(studio->saveButton()->isInert());
    }
}

TEST_F(StudioScaffoldTest, AReplacedSessionIsListenedToInsteadOfTheOld)
{
    StudioScaffold *studio = openStudio(false);
    FakeEditorSession reopened(true);
    // From here on, signals from the fixture's own session must have no effect on the page.
    studio->setSession(&reopened);
    EXPECT_TRUE(studio->isDirty()); // read from the new session at once
    session->setDirty(false);
    EXPECT_TRUE(studio->isDirty());
    // The old session is made dirty just before the new one turns clean. A page that still
    // listened to the old one or read from it would now say dirty, and the check below would fail.
    session->setDirty(true);
    reopened.setDirty(false);
    EXPECT_FALSE(studio->isDirty());
    EXPECT_TRUE(studio->saveButton()->isInert());
}

TEST_F(StudioScaffoldTest, APageClosedDuringASaveIsLeftAlone)
{
    StudioScaffold *studio = openStudio(true);
    session->holdSave = true;
    QPointer<StudioScaffold> watched = studio;
    QTest::mouseClick(studio->saveButton(), Qt::LeftButton);
    // The page goes while its save is still waiting in the session. When release() lets the save
    // continue, the code after it must notice that the page is gone and not touch it.
    delete studio;
    session->release();
    testsupport::passDeadline(std::chrono::milliseconds(0)); // what the release posted has run
    EXPECT_TRUE(watched.isNull());
    // The save itself went through, yet no "Saved" toast appears for a page that no longer exists.
    EXPECT_TRUE(toastTitles().isEmpty());
}

TEST(StudioLeavePrompt, NamesTheDocumentBetweenTheQuotes)
{
    struct Case
    {
        QString title, prompt;
    };
    // The title goes in exactly as it is: inner quotes are not escaped, markup is not stripped,
    // and an empty title leaves an empty pair of quotes instead of another sentence.
    const Case cases[] = {
        { "Harvest notes", "Save your changes to \"Harvest notes\" before leaving?" },
        { "A \"B\"", "Save your changes to \"A \"B\"\" before leaving?" },
        { "<b>x</b>", "Save your changes to \"<b>x</b>\" before leaving?" },
        { "", "Save your changes to \"\" before leaving?" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(StudioScaffold::leavePrompt(c.title), c.prompt);
}

TEST(StudioMissingArtifact, ShowsTheMessageAsPlainTextUnderABackBar)
{
    // The message carries tags on purpose; they must come back as part of the text.
    StudioMissingArtifactPage page(QStringLiteral("Document"), StudioMissingArtifactPage::kFileGlyph,
        QStringLiteral("<i>I couldn't open this document.</i>"));
    page.resize(900, 600); // the bar fits its title to its width
    page.show();
    // The bar may shorten or change a title for display, so the expected value goes through the
    // same function.
    EXPECT_EQ(page.topBar()->titleLabel()->text(), PageTopBar::displayTitle(QStringLiteral("Document")));
    EXPECT_FALSE(page.topBar()->backButton()->isHidden());
    EXPECT_EQ(page.messageLabel()->text(), "<i>I couldn't open this document.</i>");
}
