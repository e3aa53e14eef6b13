// The kit's keyboard: Escape on modals, Tab inside them, Return through a
// form, Space and Enter on a focused button, and the ring that shows it.
#include "async_wait.h"
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/form_keys.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Gives each test a shown and active window with animations off, so that opening, closing and
// focus changes can be checked right after a key press.
class KitKeyboard : public KitTest
{
protected:
    void SetUp() override
    {
        KitTest::SetUp();
        KitMotion::setAnimationsEnabled(false);
        window.resize(1000, 700);
        window.show();
        window.activateWindow();
        // Qt reports no focus widget until one of the application's windows is active. A fatal
        // failure here makes the test framework skip the test body.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    void TearDown() override
    {
        // The controller was given a pointer to the window, so it goes before the shared teardown
        // and before the window itself.
        busy.reset();
        KitTest::TearDown();
    }

    // A key as the user presses it: to whatever has the focus.
    static void press(Qt::Key key, Qt::KeyboardModifiers modifiers = {})
    {
        // Sending the key to the current focus, not to a named widget, makes every press also a
        // check of where the focus is. A failed assertion ends only this helper; the test carries
        // on.
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClick(focused, key, modifiers);
    }

    // The content has no parent yet; it is meant to be handed to a sheet. The object name lets a
    // test recognise the field.
    static QWidget *editorContent(const QString &name)
    {
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *edit = new QLineEdit(content);
        edit->setObjectName(name);
        column->addWidget(edit);
        return content;
    }

    testsupport::OverlayWindow window;
    // Held by the fixture because the table's lambda returns only the overlay; a local controller
    // would be destroyed as the lambda returned.
    std::unique_ptr<ElegantLoadingController> busy;
};

// Each row opens its modals, presses Escape once and states whether the top one closes and how
// many stay open. For the dialog over a sheet two are open and one closes, so one is left. The
// busy overlay and the sheet whose canClose says no must both survive.
TEST_F(KitKeyboard, EscapeClosesTheTopmostModalAsItsOwnCloseWould)
{
    struct Case
    {
        const char *name;
        std::function<ModalOverlay *()> open;
        bool closes;
        qsizetype openAfter;
    };
    const Case cases[] = {
        { "sheet, focus in its field", [this] { return openElegantSheet(&window, editorContent("sheetField")); }, true,
            0 },
        { "dialog, focus on its button",
            [this] { return openElegantConfirm(&window, { .title = "Delete?", .confirmLabel = "Delete" }); }, true, 0 },
        { "dialog over a sheet",
            [this] {
                // The sheet goes underneath; the dialog is returned because it is the one Escape
                // should reach.
                openElegantSheet(&window, editorContent("sheetField"));
                return openElegantConfirm(&window, { .title = "Delete?", .confirmLabel = "Delete" });
            },
            true, 1 },
        { "busy overlay",
            [this] {
                busy = std::make_unique<ElegantLoadingController>(&window, "Working");
                detail::openLoading(*busy);
                return busy->overlay();
            },
            false, 1 },
        { "sheet that refuses to close",
            [this] {
                return openElegantSheet(&window, editorContent("sheetField"), { .canClose = [] { return false; } });
            },
            false, 1 },
    };
    for (const Case &c : cases) {
        // Closing may delete the overlay while Escape is handled. The QPointer then turns null,
        // and the checks below read null as closed.
        QPointer<ModalOverlay> overlay = c.open();
        ASSERT_NE(overlay, nullptr) << c.name;
        QWidget *focus = QApplication::focusWidget();
        // Both halves are needed: isAncestorOf is false for the widget itself, and a modal may
        // hold the focus on its own.
        ASSERT_TRUE(focus == overlay || overlay->isAncestorOf(focus)) << c.name << ": the modal takes the focus";
        press(Qt::Key_Escape);
        EXPECT_EQ(!overlay || !overlay->isOpen(), c.closes) << c.name;
        if (c.closes) {
            // Escape must count as dismissal without an answer, so no result may be set. An
            // overlay already deleted passes.
            EXPECT_EQ(overlay ? overlay->result() : std::nullopt, std::nullopt) << c.name;
        }
        EXPECT_EQ(window.modals().openModals().size(), c.openAfter) << c.name;
        // The controller goes first, while its overlay still exists. Renewing then clears whatever
        // stayed open, so the next row's count starts from nothing.
        busy.reset();
        window.renewOverlays();
    }
}

TEST_F(KitKeyboard, TabInASheetFollowsTheLayoutNotTheOrderOfCreation)
{
    // Built the way forms often are: the middle field first, then the rest.
    auto *content = new QWidget;
    // Qt's default Tab chain follows creation, which here would be second, first, third. The
    // layout order is first, second, third, so the two can be told apart.
    auto *second = new QLineEdit(content);
    auto *first = new QLineEdit(content);
    auto *third = new QLineEdit(content);
    auto *column = new QVBoxLayout(content);
    for (QLineEdit *edit : { first, second, third })
        column->addWidget(edit);
    first->setObjectName("first");
    second->setObjectName("second");
    third->setObjectName("third");
    openElegantSheet(&window, content);

    const auto focused
        = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "<none>"; };
    EXPECT_EQ(focused(), "first") << "the sheet opens on its first field";
    QStringList forward;
    // From the first field, three Tabs give second, third and then first again: the focus wraps
    // inside the sheet and does not escape to the window behind it.
    for (int i = 0; i < 3; ++i) {
        press(Qt::Key_Tab);
        forward.append(focused());
    }
    EXPECT_EQ(forward, (QStringList { "second", "third", "first" }));
    // Qt delivers Shift+Tab as its own key, Backtab. From the first field it wraps backwards to
    // the third.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(focused(), "third");
}

// With all fields shown, Return moves from a to b and from b to c; the third Return, on c, presses
// the button and leaves the focus there. With b hidden, two Returns are enough. An inert button
// gives the same moves but no press.
TEST_F(KitKeyboard, ReturnMovesThroughTheFormThenPressesALiveButton)
{
    struct Case
    {
        const char *name;
        bool middleHidden;
        bool buttonLive;
        QStringList focusAfterEachReturn;
        int pressed;
    };
    const Case cases[] = {
        { "all fields shown", false, true, { "b", "c", "c" }, 1 },
        { "hidden field passed over", true, true, { "c", "c" }, 1 },
        { "inert button ignores it", false, false, { "b", "c", "c" }, 0 },
    };
    for (const Case &c : cases) {
        auto *form = new QWidget(&window);
        auto *column = new QVBoxLayout(form);
        QList<ElegantTextField *> fields;
        for (const char *name : { "a", "b", "c" }) {
            auto *field = new ElegantTextField({ .label = QString::fromLatin1(name) }, form);
            field->lineEdit()->setObjectName(name);
            column->addWidget(field);
            fields.append(field);
        }
        // A field hidden explicitly stays hidden when the form is shown later.
        fields[1]->setVisible(!c.middleHidden);
        int pressed = 0;
        auto *button = new PrimaryButton("Go", {}, form);
        // The button starts without a callback and is inert until it gets one.
        if (c.buttonLive)
            button->setOnPressed([&pressed] { ++pressed; });
        column->addWidget(button);
        FormKeys::chain(fields, button);
        form->show();
        fields[0]->focusField();

        QStringList focus;
        for (qsizetype i = 0; i < c.focusAfterEachReturn.size(); ++i) {
            press(Qt::Key_Return);
            focus.append(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : "<none>");
        }
        EXPECT_EQ(focus, c.focusAfterEachReturn) << c.name;
        EXPECT_EQ(pressed, c.pressed) << c.name;
        // The button's callback refers to this round's counter, so the form must go before the
        // counter does. It also keeps the repeated field names unique.
        delete form;
    }
}

TEST_F(KitKeyboard, FocusedButtonRunsOnSpaceAndEnterAndShowsItsRing)
{
    struct Kind
    {
        const char *name;
        // Returning the shared base class lets one loop body test every kind of button.
        std::function<KitButtonBase *(QWidget *, std::function<void()>)> make;
    };
    const Kind kinds[] = {
        { "primary", [](QWidget *parent, auto action) { return new PrimaryButton("Save", action, parent); } },
        { "text action", [](QWidget *parent, auto action) { return new TextActionButton("Cancel", action, parent); } },
        { "clean outline",
            [](QWidget *parent, auto action) {
                return new CleanButton("Sign in", CleanButtonVariant::Outline, action, parent);
            } },
        { "clean primary",
            [](QWidget *parent, auto action) {
                return new CleanButton("Send", CleanButtonVariant::Primary, action, parent);
            } },
    };
    for (const Kind &kind : kinds) {
        int runs = 0;
        auto *host = new QWidget(&window);
        auto *before = new QLineEdit(host);
        KitButtonBase *button = kind.make(host, [&runs] { ++runs; });
        auto *row = new QVBoxLayout(host);
        row->addWidget(before);
        row->addWidget(button);
        host->resize(240, 120);
        host->show();

        // A click gives the focus without the ring; pointer users need none.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(button->hasFocus()) << kind.name;
        EXPECT_FALSE(button->showsFocusRing()) << kind.name;
        // The comparison picture is taken with the focus already on the button, so it differs from
        // the later one in how the focus came, not in whether there is any.
        const QImage plain = button->grab().toImage();

        // Puts the focus back in the field before the button, so that the next Tab arrives at the
        // button by keyboard.
        before->setFocus(Qt::MouseFocusReason);
        press(Qt::Key_Tab);
        ASSERT_TRUE(button->hasFocus()) << kind.name;
        EXPECT_TRUE(button->showsFocusRing()) << kind.name;
        EXPECT_NE(button->grab().toImage(), plain) << kind.name << ": the ring is drawn";

        // The mouse click above already ran the action once, so counting starts afresh for the
        // three keys.
        runs = 0;
        for (Qt::Key key : { Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter })
            press(key);
        EXPECT_EQ(runs, 3) << kind.name;

        // Removing the callback must make the button inert at once: the count stays at 3.
        button->setOnPressed({});
        press(Qt::Key_Space);
        EXPECT_EQ(runs, 3) << kind.name << ": inert, nothing runs";
        delete host;
    }
}

} // namespace
