// The shared form page driven with the mouse and keyboard: the
// unsaved-changes question (blanks typed are a change worth asking about),
// and the field controls a form declares: a length limit and a character
// filter applied while typing and on paste, a field behind a switch, and a
// choice drawn as a drop-down.
#include "async_wait.h"
#include "page_context_support.h"
#include "page_interactions.h"
#include "page_window.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/form_page.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class FormPageLeaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
        FormPage::Spec spec;
        spec.title = QStringLiteral("Profile");
        spec.fields = { FormPageField { .key = QStringLiteral("name"),
            .label = QStringLiteral("Name"),
            // A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            .read = [](const QJsonObject &record) { return record.value(QStringLiteral("name")).toString(); } } };
        spec.initial = QJsonObject { { QStringLiteral("name"), QStringLiteral("Ada") } };
        spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->field(QStringLiteral("name")) != nullptr; }));
        edit = form->field(QStringLiteral("name"))->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        QTest::keyClick(edit, Qt::Key_End);
    }
    void TearDown() override { ModalHost::instance().resetForTesting(); }

    // Leaves as the router does: asks the window's guards; the answer, and
    // whether a question came up on the way.
    std::pair<bool, bool> leave(const char *answer)
    {
        const QList<QPointer<QWidget>> guards = blockingLeaveGuards(&window);
        QCoro::Task<bool> leaving = confirmLeaving(guards);
        const bool asked = !guards.isEmpty();
        if (asked)
            testsupport::clickInTopModal(answer);
        return { testsupport::await(std::move(leaving)), asked };
    }

    PageContext context = testPageContext();
    QWidget window;
    FormPage *form = nullptr;
    QLineEdit *edit = nullptr;
};

} // namespace

TEST_F(FormPageLeaveTest, BlanksTypedAreAskedAboutAndNothingTypedLeavesAtOnce)
{
    EXPECT_TRUE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(true, false)) << "nothing changed: no question";

    QTest::keyClicks(edit, QStringLiteral("  "));
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));
    EXPECT_FALSE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(false, true)) << "only blanks typed: asked, and Cancel stays";
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));

    // Taken back out, the text is the record's again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(form->canLeave());

    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(leave("dialogDiscard"), std::make_pair(true, true)) << "a leading blank is asked about too";
}

namespace {

class FormPageControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 900);
        window.show();
        const auto read = [](const char *key) {
            // A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            return [key](const QJsonObject &record) { return record.value(QString::fromLatin1(key)).toString(); };
        };
        FormPageField handle {
            .key = QStringLiteral("handle"), .label = QStringLiteral("Handle"), .read = read("handle")
        };
        handle.keepCharacter = [](QChar c) { return (c >= u'a' && c <= u'z') || c.isDigit() || c == u'_'; };
        handle.section = QStringLiteral("Who you are");
        FormPageField note {
            .key = QStringLiteral("note"), .label = QStringLiteral("Note"), .lines = 3, .read = read("note")
        };
        note.maxLength = 8;
        FormPageField header {
            .key = QStringLiteral("header"), .label = QStringLiteral("Header"), .read = read("header")
        };
        header.maxLength = 6;
        header.counter = true;
        header.toggle = FormPageSwitch { QStringLiteral("Header (optional)"), QStringLiteral("Shown on top") };
        FormPageChoice tone { .key = QStringLiteral("tone"),
            .label = QStringLiteral("Tone"),
            .options
            = { { QStringLiteral("warm"), QStringLiteral("Warm") }, { QStringLiteral("dry"), QStringLiteral("Dry") } },
            .read = read("tone") };
        tone.dropDown = true;
        tone.afterField = QStringLiteral("handle");
        FormPage::Spec spec;
        spec.title = QStringLiteral("Profile");
        spec.fields = { handle, note, header };
        spec.choices = { tone };
        spec.initial = QJsonObject { { QStringLiteral("tone"), QStringLiteral("loud") } };
        spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->field(QStringLiteral("header")) != nullptr; }));
    }
    void TearDown() override
    {
        QApplication::clipboard()->clear();
        ModalHost::instance().resetForTesting();
    }

    // Clicks into the field and types at its end, then pastes.
    QString typeThenPaste(const QString &key, const QString &typed, const QString &pasted)
    {
        ElegantTextField *field = form->field(key);
        QWidget *editor = field->lineEdit() ? static_cast<QWidget *>(field->lineEdit()) : field->textEdit();
        QTest::mouseClick(editor, Qt::LeftButton);
        QTest::keyClick(editor, Qt::Key_End, field->textEdit() ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(editor, typed);
        QApplication::clipboard()->setText(pasted);
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        return field->text();
    }

    PageContext context = testPageContext();
    QWidget window;
    FormPage *form = nullptr;
};

} // namespace

TEST_F(FormPageControlsTest, AFiltersCharactersAndALimitHoldWhileTypingAndOnPaste)
{
    struct Case
    {
        const char *key;
        QString typed;
        QString pasted;
        QString expected;
    };
    const QList<Case> cases {
        // Capitals and blanks are dropped, not lowered; a paste keeps what the field takes.
        { "handle", QStringLiteral("Ab c_1"), QStringLiteral("My Shop_9!"), QStringLiteral("bc_1yhop_9") },
        // A multi-line field stops at its limit; a paste keeps what fits.
        { "note", QStringLiteral("abcdef"), QStringLiteral("ghijk"), QStringLiteral("abcdefgh") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(typeThenPaste(QString::fromLatin1(c.key), c.typed, c.pasted), c.expected) << c.key;
        EXPECT_EQ(form->values().value(QString::fromLatin1(c.key)), c.expected) << c.key;
    }
}

TEST_F(FormPageControlsTest, AFieldBehindASwitchReadsEmptyWhileOffAndKeepsItsText)
{
    ElegantSwitch *toggle = form->fieldSwitch(QStringLiteral("header"));
    ElegantTextField *header = form->field(QStringLiteral("header"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn()) << "an empty record value starts off";
    EXPECT_FALSE(header->isVisible());

    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(header->isVisible());
    EXPECT_EQ(
        typeThenPaste(QStringLiteral("header"), QStringLiteral("Order update"), QString()), QStringLiteral("Order "))
        << "six characters at most";
    EXPECT_EQ(form->field(QStringLiteral("header"))->counterText(), QStringLiteral("6/6"));
    EXPECT_FALSE(form->canLeave());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(form->values().value(QStringLiteral("header")), QString()) << "off: nothing is sent";
    EXPECT_TRUE(form->canLeave()) << "off again: as the record was";

    toggle->setFocus();
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(header->isVisible());
    EXPECT_EQ(form->values().value(QStringLiteral("header")), QStringLiteral("Order ")) << "the text waited";
}

TEST_F(FormPageControlsTest, ADropDownShowsAStoredValueItDoesNotOfferAndTakesAPick)
{
    auto *box = window.findChild<ElegantDropdownButton *>(QStringLiteral("formChoice:tone"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->label(), QStringLiteral("loud")) << "a value that is no option shows as itself";
    EXPECT_EQ(form->values().value(QStringLiteral("tone")), QStringLiteral("loud"));
    auto *card = window.findChild<QWidget *>(QStringLiteral("formSection:handle"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isAncestorOf(box)) << "drawn in the card of the field it follows";

    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(testsupport::pickFromOpenMenu(&window, QStringLiteral("Dry")),
        (QStringList { QStringLiteral("Warm"), QStringLiteral("Dry") }));
    EXPECT_EQ(box->label(), QStringLiteral("Dry"));
    EXPECT_EQ(form->values().value(QStringLiteral("tone")), QStringLiteral("dry"));
    EXPECT_FALSE(form->canLeave());
}
