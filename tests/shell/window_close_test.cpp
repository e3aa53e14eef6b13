// Closing the main window asks about unsaved studio edits the same way
// leaving the page does, and only an answer that lets the edits go (or saves
// them) closes the window.
#include "app/main_window.h"
#include "async_wait.h"
#include "fake_editor_session.h"
#include "theme/ui/chrome/page_host.h"
#include "theme/ui/chrome/page_transitions.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/toast.h"
#include "widgets/studio/studio_scaffold.h"

#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Choice = UnsavedChangesChoice;
using SaveResult = FakeEditorSession::SaveResult;

class WindowCloseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        PageTransitions::setAnimationsEnabled(false);
    }
    void TearDown() override { window.reset(); }

    // A main window showing a studio over the given session.
    void openWindow(bool dirty)
    {
        window = std::make_unique<MainWindow>();
        ModalHost::instance().setWindow(window.get());
        ToastQueue::instance().setHost(window.get());
        session = std::make_unique<FakeEditorSession>(dirty);
        StudioScaffoldParams params;
        params.title = QStringLiteral("Field plan");
        params.session = session.get();
        params.body = new QWidget;
        auto *studio = new StudioScaffold(std::move(params));
        window->rootHost()->addWidget(studio);
        window->rootHost()->showPage(studio, PageTransition::Fade, false);
        window->show();
    }

    static ModalOverlay *modal() { return ModalHost::instance().topModal(); }
    static void answer(std::optional<Choice> choice)
    {
        ASSERT_NE(modal(), nullptr);
        if (choice)
            modal()->finish(int(*choice));
        else
            modal()->requestClose();
    }

    std::unique_ptr<FakeEditorSession> session;
    std::unique_ptr<MainWindow> window;
};
} // namespace

TEST_F(WindowCloseTest, ClosingWithUnsavedEditsAsksFirst)
{
    struct Case
    {
        const char *name;
        bool dirty;
        std::optional<Choice> choice;
        SaveResult save;
        bool closed;
        int saveCalls;
    };
    const Case cases[] = {
        { "clean", false, std::nullopt, SaveResult::Ok, true, 0 },
        { "save ok", true, Choice::Save, SaveResult::Ok, true, 1 },
        { "save fails", true, Choice::Save, SaveResult::Error, false, 1 },
        { "save stale", true, Choice::Save, SaveResult::Stale, false, 1 },
        { "discard", true, Choice::Discard, SaveResult::Ok, true, 0 },
        { "cancel", true, Choice::Cancel, SaveResult::Ok, false, 0 },
        { "dismissed", true, std::nullopt, SaveResult::Ok, false, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        openWindow(c.dirty);
        session->result = c.save;
        const bool closedAtOnce = window->close();
        EXPECT_EQ(closedAtOnce, !c.dirty);
        if (c.dirty) {
            EXPECT_TRUE(window->isVisible()); // nothing is lost while the question is open
            // A second close (Alt+F4 again) adds no second question.
            window->close();
            EXPECT_EQ(ModalHost::instance().openModals().size(), 1);
            answer(c.choice);
            if (c.save == SaveResult::Stale) {
                ASSERT_TRUE(testsupport::waitUntil([] { return modal() != nullptr; }));
                modal()->finish(false); // the conflict: "Not now"
            }
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return !window->isAskingToClose(); }));
        EXPECT_EQ(window->isVisible(), !c.closed);
        EXPECT_EQ(session->saveCalls, c.saveCalls);
    }
}

// Ctrl+Q closes the window as its close button does: at once when nothing is
// unsaved, after the same question when something is.
TEST_F(WindowCloseTest, TheQuitKeysCloseThroughTheSameQuestion)
{
    for (const bool dirty : { false, true }) {
        SCOPED_TRACE(dirty ? "unsaved edits" : "clean");
        openWindow(dirty);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
        if (dirty) {
            EXPECT_TRUE(window->isVisible());
            answer(Choice::Discard);
        }
        ASSERT_TRUE(testsupport::waitUntil([&] { return !window->isAskingToClose(); }));
        EXPECT_FALSE(window->isVisible());
    }
}
