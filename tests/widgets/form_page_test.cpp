// The shared form page driven with the mouse and keyboard: the
// unsaved-changes question (blanks typed are a change worth asking about),
// and the field controls a form declares: a length limit and a character
// filter applied while typing and on paste, a field behind a switch, and a
// choice drawn as a drop-down. A record that failed to load is never shown
// as an editor, and of two loads on their way the newest one's record is
// the one edited.
#include "async_wait.h"
#include "held_reads.h"
#include "page_context_support.h"
#include "page_interactions.h"
#include "page_window.h"
#include "services/http/http_types.h"
#include "theme/ui/button.h"
#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/page/form_page.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A profile form of one field, the name.
FormPage::Spec profileSpec()
{
    // Holds just what the leave and load fixtures share. The caller must still say where the
    // record comes from, through initial or load, and give its own submit, before it builds the
    // page.
    FormPage::Spec spec;
    spec.title = QStringLiteral("Profile");
    // A record without the key reads as an empty string, because toString() on a missing JSON
    // value gives one.
    spec.fields = { FormPageField { .key = QStringLiteral("name"),
        .label = QStringLiteral("Name"),
        // A closure beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        .read = [](const QJsonObject &record) { return record.value(QStringLiteral("name")).toString(); } } };
    return spec;
}

// Shows a form whose record names Ada and leaves the caret after the last letter, so that keys
// sent by a test are added to a known text. leave() then plays the part of the router and reports
// both its answer and whether it had to ask.
class FormPageLeaveTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        // Shown before the form goes in: isVisible() is true for a widget only when every ancestor
        // is shown too, so in a hidden window the visibility checks of these fixtures would fail.
        window.show();
        FormPage::Spec spec = profileSpec();
        spec.initial = QJsonObject { { QStringLiteral("name"), QStringLiteral("Ada") } };
        // The coroutine captures nothing and takes the values by value, so its frame does not
        // depend on the closure that started it.
        spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
        // The field may come up only after the event loop has run, hence the wait. A fatal failure
        // in SetUp also skips the test body, so neither the next line nor a test uses a null
        // field.
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->field(QStringLiteral("name")) != nullptr; }));
        edit = form->field(QStringLiteral("name"))->lineEdit();
        QTest::mouseClick(edit, Qt::LeftButton);
        // The click puts the caret wherever the pointer lands in the text; End makes the position
        // certain, so two blanks typed next give "Ada  " and not a split name.
        QTest::keyClick(edit, Qt::Key_End);
    }

    // Leaves as the router does: asks the window's guards; the answer, and
    // whether a question came up on the way.
    std::pair<bool, bool> leave(const char *answer)
    {
        const QList<QPointer<QWidget>> guards = blockingLeaveGuards(&window);
        // The task is started but not yet awaited, because the question needs a click first.
        // Awaiting it here would wait for an answer that is sent only further down. The order is
        // therefore start, click in the top dialog, then await the result.
        QCoro::Task<bool> leaving = confirmLeaving(guards);
        // With no guard in the way no dialog is expected, so nothing is clicked and the answer
        // passed in goes unused.
        const bool asked = !guards.isEmpty();
        if (asked)
            testsupport::clickInTopModal(answer);
        return { testsupport::await(std::move(leaving)), asked };
    }

    // Declared before the window and so destroyed after it, together with whatever widgets the
    // window owns by then.
    PageContext context = testPageContext();
    QWidget window;
    FormPage *form = nullptr;
    QLineEdit *edit = nullptr;
};

// A form whose record comes from reads the test answers by hand; open()
// starts a form afresh, with reads of its own.
class FormPageLoadTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 600);
        window.show();
        open();
    }
    // The form has to go before the members do. Its load closure holds a bare pointer to reads and
    // its submit closure appends to submitted, and both of these are destroyed before the window,
    // which is declared above them.
    void TearDown() override { delete form; }

    void open()
    {
        // The old form goes first, since the assignment below destroys the reads its load closure
        // points to. On the first call the pointer is null and the delete does nothing.
        delete form;
        reads = std::make_unique<testsupport::HeldReads<QJsonObject>>();
        // Emptied for each form, so that a test which calls open() in a loop can expect exactly
        // one submit per round.
        submitted.clear();
        FormPage::Spec spec = profileSpec();
        // The pointer is copied into the closure, so this form asks the reads made for it and does
        // not look up the member at each call.
        spec.load = [held = reads.get()] { return held->next(); };
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        spec.submit = [this](FormPage::Values values) -> QCoro::Task<FormOutcome> {
            // Recorded as soon as the submit runs, so an empty list proves that the form stopped
            // before calling it.
            submitted.append(values);
            co_return FormOutcome { .saved = true };
        };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
    }

    static QJsonObject named(const QString &name) { return QJsonObject { { QStringLiteral("name"), name } }; }
    // Gives the name only when the field exists and is not hidden within the window, and an empty
    // string otherwise. That lets a wait poll it before the fields are built, but an empty name
    // and a missing field look the same here.
    QString shownName() const
    {
        ElegantTextField *field = form->field(QStringLiteral("name"));
        return field && field->isVisibleTo(&window) ? field->text() : QString();
    }

    PageContext context = testPageContext();
    QWidget window;
    std::unique_ptr<testsupport::HeldReads<QJsonObject>> reads;
    QList<FormPage::Values> submitted;
    FormPage *form = nullptr;
};

} // namespace

// Walks one text through four states: "Ada" unchanged, "Ada  " with two blanks added, "Ada" again,
// and " Ada" with a blank in front. Each pair compared holds the answer to leaving first and
// whether a question came up second.
TEST_F(FormPageLeaveTest, BlanksTypedAreAskedAboutAndNothingTypedLeavesAtOnce)
{
    EXPECT_TRUE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(true, false)) << "nothing changed: no question";

    QTest::keyClicks(edit, QStringLiteral("  "));
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));
    // The comparison with the record does not trim: "Ada  " differs from "Ada" although only
    // blanks were added.
    EXPECT_FALSE(form->canLeave());
    EXPECT_EQ(leave("dialogCancel"), std::make_pair(false, true)) << "only blanks typed: asked, and Cancel stays";
    EXPECT_EQ(edit->text(), QStringLiteral("Ada  "));

    // Taken back out, the text is the record's again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // One Backspace for each blank typed. The form compares texts and does not remember that an
    // edit took place, so getting back to "Ada" makes it unchanged again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_TRUE(form->canLeave());

    QTest::keyClick(edit, Qt::Key_Home);
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(leave("dialogDiscard"), std::make_pair(true, true)) << "a leading blank is asked about too";
}

namespace {

// Sets up a form with every control under test at once: a filtered field, a multi-line field with
// a limit, a counted field behind a switch, and a drop-down. The record holds a value for the
// drop-down alone, so the three text fields start empty.
class FormPageControlsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 900);
        window.show();
        // Builds a reader for one key. The closure keeps the bare character pointer, which is fine
        // for the string literals passed below because they last as long as the program; a
        // temporary string's buffer would not.
        const auto read = [](const char *key) {
            // A closure beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            return [key](const QJsonObject &record) { return record.value(QString::fromLatin1(key)).toString(); };
        };
        FormPageField handle {
            .key = QStringLiteral("handle"), .label = QStringLiteral("Handle"), .read = read("handle")
        };
        // Letters must be plain a to z, while isDigit() also accepts decimal digits of other
        // scripts. So "A" and a blank are refused, and "b", "7" and "_" are kept.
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
        // "loud" is deliberately neither "warm" nor "dry". The header key is absent and so reads
        // as empty, which is what makes its switch start off.
        spec.initial = QJsonObject { { QStringLiteral("tone"), QStringLiteral("loud") } };
        spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
        form = testsupport::showInWindow(window, new FormPage(context, spec));
        ASSERT_TRUE(testsupport::waitUntil([this] { return form->field(QStringLiteral("header")) != nullptr; }));
    }
    // The clipboard belongs to the application and not to the window, so pasted text would
    // otherwise still be there for the next test.
    void TearDown() override { QApplication::clipboard()->clear(); }

    // Clicks into the field and types at its end, then pastes.
    QString typeThenPaste(const QString &key, const QString &typed, const QString &pasted)
    {
        ElegantTextField *field = form->field(key);
        // A field is edited through a line edit or, when it has several lines, through a text
        // edit. The cast gives both branches of the conditional one common type.
        QWidget *editor = field->lineEdit() ? static_cast<QWidget *>(field->lineEdit()) : field->textEdit();
        QTest::mouseClick(editor, Qt::LeftButton);
        // In a multi-line editor plain End stops at the end of the current line; Ctrl+End reaches
        // the end of the whole text.
        QTest::keyClick(editor, Qt::Key_End, field->textEdit() ? Qt::ControlModifier : Qt::NoModifier);
        QTest::keyClicks(editor, typed);
        QApplication::clipboard()->setText(pasted);
        // Pasted with the keys, so that the text takes the same way in as a user's paste. An empty
        // clipboard text adds nothing, which lets a caller test typing alone.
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
    // For the handle, "Ab c_1" leaves "bc_1" and "My Shop_9!" leaves "yhop_9", joined to
    // "bc_1yhop_9". For the note, six typed characters leave room for two of a limit of eight, so
    // "ghijk" is cut to "gh".
    const QList<Case> cases {
        // Capitals and blanks are dropped, not lowered; a paste keeps what the field takes.
        { "handle", QStringLiteral("Ab c_1"), QStringLiteral("My Shop_9!"), QStringLiteral("bc_1yhop_9") },
        // A multi-line field stops at its limit; a paste keeps what fits.
        { "note", QStringLiteral("abcdef"), QStringLiteral("ghijk"), QStringLiteral("abcdefgh") },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(typeThenPaste(QString::fromLatin1(c.key), c.typed, c.pasted), c.expected) << c.key;
        // Checked beside the editor's text, so that what is shown and what a submit would send
        // cannot drift apart.
        EXPECT_EQ(form->values().value(QString::fromLatin1(c.key)), c.expected) << c.key;
    }
}

// Takes the switch through off, on, off and on again. The text typed while it was on must survive
// the second off, though the form reports an empty value in the meantime.
TEST_F(FormPageControlsTest, AFieldBehindASwitchReadsEmptyWhileOffAndKeepsItsText)
{
    ElegantSwitch *toggle = form->fieldSwitch(QStringLiteral("header"));
    ElegantTextField *header = form->field(QStringLiteral("header"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isOn()) << "an empty record value starts off";
    // The field is already built, only hidden; field() returns it whatever the switch says.
    EXPECT_FALSE(header->isVisible());

    QTest::mouseClick(toggle, Qt::LeftButton);
    // Fatal if it fails, because the typing below clicks into the editor and needs it on screen.
    ASSERT_TRUE(header->isVisible());
    // Twelve characters are typed and the first six stay, the last of them the blank after
    // "Order". That blank is kept and not trimmed, and it counts towards the 6/6 of the counter.
    EXPECT_EQ(
        typeThenPaste(QStringLiteral("header"), QStringLiteral("Order update"), QString()), QStringLiteral("Order "))
        << "six characters at most";
    EXPECT_EQ(form->field(QStringLiteral("header"))->counterText(), QStringLiteral("6/6"));
    EXPECT_FALSE(form->canLeave());

    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(header->isVisible());
    EXPECT_EQ(form->values().value(QStringLiteral("header")), QString()) << "off: nothing is sent";
    // "Order " is still in the hidden editor, yet nothing counts as changed: the form compares the
    // values it would send, and with the switch off that value is empty, as in the record.
    EXPECT_TRUE(form->canLeave()) << "off again: as the record was";

    // The second time on goes through the keyboard, so the switch is shown to work with Space as
    // well as with the mouse.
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
    // The stored value is also what the form would send, so saving without touching the drop-down
    // does not replace "loud" with one of the options.
    EXPECT_EQ(form->values().value(QStringLiteral("tone")), QStringLiteral("loud"));
    auto *card = window.findChild<QWidget *>(QStringLiteral("formSection:handle"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isAncestorOf(box)) << "drawn in the card of the field it follows";

    QTest::mouseClick(box, Qt::LeftButton);
    // The helper returns the entries the menu offered, here just the two options: "loud" is shown
    // on the button but not added to the list. After the pick the button carries the label "Dry"
    // and the form the value "dry".
    EXPECT_EQ(testsupport::pickFromOpenMenu(&window, QStringLiteral("Dry")),
        (QStringList { QStringLiteral("Warm"), QStringLiteral("Dry") }));
    EXPECT_EQ(box->label(), QStringLiteral("Dry"));
    EXPECT_EQ(form->values().value(QStringLiteral("tone")), QStringLiteral("dry"));
    EXPECT_FALSE(form->canLeave());
}

// A failed read shows the failure with Retry and no fields, and a submit
// started anyway sends nothing; Retry shows the record.
TEST_F(FormPageLoadTest, AFailedLoadShowsNoEditorAndRetryShowsTheRecord)
{
    ASSERT_EQ(reads->asked(), 1);
    reads->fail(1, std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500)));
    FriendlyErrorView *error = nullptr;
    // The assignment inside the condition keeps the view that was found, so that its button can be
    // used below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return (error = form->findChild<FriendlyErrorView *>()) != nullptr; }));
    EXPECT_EQ(form->field(QStringLiteral("name")), nullptr);
    EXPECT_EQ(form->findChild<QWidget *>(QStringLiteral("formFields")), nullptr);
    // submit() is called directly, as no button is needed for it. It must answer false and never
    // reach the submit closure, or empty fields could overwrite a record nobody has seen.
    EXPECT_FALSE(testsupport::await(form->submit()));
    EXPECT_TRUE(submitted.isEmpty());

    ASSERT_TRUE(error->button());
    QTest::mouseClick(error->button(), Qt::LeftButton);
    ASSERT_EQ(reads->asked(), 2) << "Retry reads the record again";
    reads->answer(2, named(QStringLiteral("Ada")));
    ASSERT_TRUE(testsupport::waitUntil([this] { return shownName() == QStringLiteral("Ada"); }));
    EXPECT_TRUE(form->canLeave()) << "the record read is the baseline, not the empty fields";
    EXPECT_TRUE(testsupport::await(form->submit()));
    ASSERT_EQ(submitted.size(), 1);
    EXPECT_EQ(submitted.first().value(QStringLiteral("name")), QStringLiteral("Ada"));
}

// Two reads on their way, the older answering or failing last: the form
// edits the newer record, compared with that one, and no failure replaces
// it.
TEST_F(FormPageLoadTest, TheNewestLoadWinsWhenTheOlderAnswersOrFailsLast)
{
    for (const bool olderFails : { false, true }) {
        SCOPED_TRACE(olderFails ? "the older fails" : "the older answers");
        open();
        ASSERT_EQ(reads->asked(), 1);
        // Starts a second load while the first still waits for its answer, so read 1 is the older
        // and read 2 the newer.
        form->record()->load();
        ASSERT_EQ(reads->asked(), 2);
        reads->answer(2, named(QStringLiteral("Grace")));
        ASSERT_TRUE(testsupport::waitUntil([this] { return shownName() == QStringLiteral("Grace"); }));
        if (olderFails)
            reads->fail(
                1, std::make_exception_ptr(HttpError(HttpError::Kind::BadResponse, QStringLiteral("HTTP 500"), 500)));
        else
            reads->answer(1, named(QStringLiteral("Ada")));
        // The late result must have arrived before the checks mean anything. Waiting for both
        // reads to return, then letting queued events run, keeps the test from passing merely
        // because the older result had not landed yet.
        ASSERT_TRUE(testsupport::waitUntil([this] { return reads->returned() == 2; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(shownName(), QStringLiteral("Grace"));
        EXPECT_EQ(form->findChild<FriendlyErrorView *>(), nullptr);
        // The baseline is Grace's record too: had the late answer replaced only the baseline with
        // Ada, the form would count as changed here.
        EXPECT_TRUE(form->canLeave());
        EXPECT_TRUE(testsupport::await(form->submit()));
        ASSERT_EQ(submitted.size(), 1);
        EXPECT_EQ(submitted.first().value(QStringLiteral("name")), QStringLiteral("Grace"));
    }
}

namespace {

// A one-field lookup form as a user works it from the keyboard: the banner
// under the field, Return to submit, typing to clear; and a choice of
// option cards with a section under the submit.
class FormPageKeysTest : public ::testing::Test
{
protected:
    // No form is opened here, because the two tests need different ones; each builds its own after
    // this.
    void SetUp() override
    {
        KitMotion::setAnimationsEnabled(false);
        window.resize(800, 700);
        window.show();
    }

    FormPage *openLookup()
    {
        FormPage::Spec spec;
        spec.title = QStringLiteral("Find");
        spec.fields = { FormPageField { .key = QStringLiteral("code"),
            .autofocus = true,
            .section = QStringLiteral("Code"),
            .submitOnEnter = true,
            .editClearsBanner = true } };
        spec.bannerUnder = QStringLiteral("code");
        // A returned text refuses the submit and becomes the banner; nullopt lets it go on to
        // submit.
        spec.validate = [](const FormPage::Values &values) -> std::optional<QString> {
            if (values.value(QStringLiteral("code")).isEmpty())
                return QStringLiteral("Type a code.");
            return std::nullopt;
        };
        // Notes the code at once and hands back a held task, so the form stays in its submitting
        // state until the test answers it.
        spec.submit = [this](FormPage::Values values) {
            sent.append(values.value(QStringLiteral("code")));
            return answers.next();
        };
        spec.submitLabel = QStringLiteral("Continue");
        spec.busyLabel = QStringLiteral("Looking…");
        spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
        auto *form = testsupport::showInWindow(window, new FormPage(context, spec));
        // A plain EXPECT, since a fatal assertion can only be used in a function that returns
        // void. The caller checks the field for null itself.
        EXPECT_TRUE(testsupport::waitUntil([form] { return form->field(QStringLiteral("code")) != nullptr; }));
        return form;
    }

    PageContext context = testPageContext();
    QWidget window;
    QStringList sent;
    testsupport::HeldReads<FormOutcome> answers;
};

} // namespace

// Return submits from the field, once while a submit runs; the banner
// stands under the field in its card and goes at the first keystroke.
TEST_F(FormPageKeysTest, ReturnSubmitsOnceAndTypingClearsTheBannerUnderTheField)
{
    FormPage *form = openLookup();
    ElegantTextField *field = form->field(QStringLiteral("code"));
    ASSERT_NE(field, nullptr);
    QLineEdit *edit = field->lineEdit();
    QTest::mouseClick(edit, Qt::LeftButton);
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(sent.isEmpty()) << "refused before anything is sent";
    EXPECT_EQ(form->banner(), QStringLiteral("Type a code."));
    auto *banner = form->findChild<ElegantLabel *>(QStringLiteral("formBanner"));
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    auto *card = form->findChild<QWidget *>(QStringLiteral("formSection:code"));
    ASSERT_NE(card, nullptr);
    EXPECT_TRUE(card->isAncestorOf(banner)) << "in the field's card";
    // Both corners are mapped into the card, because positions relative to different parents could
    // not be compared.
    EXPECT_GT(banner->mapTo(card, QPoint()).y(), field->mapTo(card, QPoint()).y()) << "under the field";

    // This letter does two jobs: it clears the banner and makes the code non-empty, so the next
    // Return passes the check.
    QTest::keyClicks(edit, QStringLiteral("a"));
    EXPECT_FALSE(form->banner()) << "the first keystroke takes it away";
    EXPECT_FALSE(banner->isVisible());
    QTest::keyClick(edit, Qt::Key_Return);
    // The first submit is still unanswered when this second Return arrives, so it must be ignored
    // and not queued.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(sent, QStringList { QStringLiteral("a") }) << "one submit at a time";
    auto *button = form->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Looking…"));
    EXPECT_FALSE(button->isEnabled());

    answers.answer(1, FormOutcome { .banner = QStringLiteral("No such code.") });
    ASSERT_TRUE(testsupport::waitUntil([form] { return !form->isSubmitting(); }));
    EXPECT_EQ(form->banner(), QStringLiteral("No such code."));
    EXPECT_EQ(button->text(), QStringLiteral("Continue"));
    EXPECT_TRUE(button->isEnabled());
    // Deleting a character is an edit as well and clears the banner just as typing does.
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_FALSE(form->banner());
}

// Option cards: a click chooses in place (the card clicked stays the one
// shown, the ring moves), and what stands under the submit comes after it.
TEST_F(FormPageKeysTest, OptionCardsChooseInPlaceAndTheSectionUnderTheSubmitFollowsIt)
{
    FormPageChoice size { .key = QStringLiteral("size"),
        .label = QStringLiteral("SIZE"),
        .options
        = { { QStringLiteral("S"), QStringLiteral("Small") }, { QStringLiteral("L"), QStringLiteral("Large") } },
        // A closure beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        .read = [](const QJsonObject &record) { return record.value(QStringLiteral("size")).toString(); } };
    size.rows = true;
    // Matched to the options by position: the first describes "S", the second "L".
    size.descriptions = { QStringLiteral("For one."), QStringLiteral("For a table.") };
    FormPage::Spec spec;
    spec.title = QStringLiteral("Order");
    spec.initial = QJsonObject { { QStringLiteral("size"), QStringLiteral("S") } };
    spec.choices = { size };
    spec.submit = [](FormPage::Values) -> QCoro::Task<FormOutcome> { co_return FormOutcome { .saved = true }; };
    spec.submitPlacement = FormPage::Spec::SubmitPlacement::BelowFields;
    // A closure beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.belowSubmit = [](const QJsonObject &) {
        auto *below = new QWidget;
        below->setObjectName(QStringLiteral("underSubmit"));
        // An empty widget has no size hint, so the minimum height is what gives it room in the
        // layout.
        below->setMinimumHeight(20);
        return below;
    };
    FormPage *form = testsupport::showInWindow(window, new FormPage(context, spec));
    ASSERT_TRUE(testsupport::waitUntil([form] { return form->findChild<QWidget *>("underSubmit") != nullptr; }));
    auto *small = form->findChild<ElegantCard *>(QStringLiteral("formChoiceOption:size:S"));
    auto *large = form->findChild<ElegantCard *>(QStringLiteral("formChoiceOption:size:L"));
    ASSERT_NE(small, nullptr);
    ASSERT_NE(large, nullptr);
    // Finds the ring by its symbol among the card's labels: "◉" for the chosen card, "○" for the
    // other. A card without either gives an empty string, which fails the comparisons.
    const auto ring = [](QWidget *card) {
        for (ElegantLabel *label : card->findChildren<ElegantLabel *>())
            if (label->text() == QStringLiteral("◉") || label->text() == QStringLiteral("○"))
                return label->text();
        return QString();
    };
    EXPECT_EQ(ring(small), QStringLiteral("◉"));
    EXPECT_EQ(ring(large), QStringLiteral("○"));

    // A QPointer turns null when its card is deleted, which a bare pointer cannot show. The check
    // after the click must come before the cards are used again.
    const QPointer<ElegantCard> clicked(large);
    QTest::mouseClick(large, Qt::LeftButton);
    EXPECT_EQ(form->values().value(QStringLiteral("size")), QStringLiteral("L"));
    ASSERT_TRUE(clicked) << "chosen in place, not built again under the pointer";
    EXPECT_EQ(ring(large), QStringLiteral("◉"));
    EXPECT_EQ(ring(small), QStringLiteral("○"));
    EXPECT_FALSE(form->canLeave());

    auto *button = form->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
    auto *below = form->findChild<QWidget *>(QStringLiteral("underSubmit"));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(below, nullptr);
    EXPECT_GT(below->mapTo(form, QPoint()).y(), button->mapTo(form, QPoint()).y());
}
