// The e-mail and SMS template forms over loopback against the stand-in: what
// a create and an edit send, the blanks listed from the text only, the
// identifiers an SMS create leaves out and an edit can clear, and the
// checks and refusals that send nothing or keep the form.
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "pages/templates/channel_template_form.h"
#include "pages/templates/voice_template_form.h"
#include "pages/templates/whatsapp_template_form.h"
#include "routes/message_template_routes.h"
#include "shown_labels.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/form_card.h"
#include "theme/ui/elegant_list_controls.h"
#include "utils/detached_task.h"

#include <QJsonDocument>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <functional>

using testsupport::waitUntil;

namespace {

class ChannelTemplateFormTest : public BroadcastPagesTest
{
protected:
    void SetUp() override
    {
        BroadcastPagesTest::SetUp();
        fake::installMessageTemplateRoutes(*service);
    }

    // Types into the form's fields and gives its button under the cards.
    static PrimaryButton *typedInto(FormPage *form, const QList<QPair<QString, QString>> &typed)
    {
        // Each key must name a field the form has, since the lookup is used at once. The button
        // may be null when it is not found, so callers assert it before clicking.
        for (const auto &[key, text] : typed)
            form->field(key)->setText(text);
        return form->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
    }
};

} // namespace

TEST_F(ChannelTemplateFormTest, CreatesAndEditsSendTheirChannelsContentAndTheTextsBlanks)
{
    // Stored with both registration ids, so the edit that clears one can also show that the other
    // is sent back unchanged.
    const MessageTemplate sms = MessageTemplate::fromJson(object(R"({"id":"tpl-otp","templateName":"table_otp",
        "language":"en","status":"PENDING_APPROVAL","content":{"text":"Your table code is {{1}}.",
        "dltTemplateId":"1107160000000000001","principleEntityId":"1101000000000000001"}})"));
    // The email body names blank 2, then 1, then 2 again, and the request lists "1" and "2":
    // sorted and without the repeat. The {{3}} in the subject is sent as text but not listed.
    // Names and ids are trimmed, so " 1107 " goes out as "1107". On a create an empty entity id is
    // left out, while on an edit two spaces become an empty string, which clears the stored id. An
    // edit sends only content and variables, to the template's own address.
    const struct
    {
        const char *name;
        templatelist::Kind kind;
        std::optional<MessageTemplate> edited;
        QList<QPair<QString, QString>> typed;
        QByteArray method;
        QString path;
        const char *body;
        QString toast;
    } cases[] = {
        { "email create", templatelist::Kind::Email, std::nullopt,
            { { "templateName", " welcome " }, { "subject", "Welcome {{3}}" },
                { "body", "Hi {{2}}, your order {{1}} is ready, {{2}}" } },
            "POST", "/messaging/templates",
            R"({"channel":"EMAIL","vendor":"ses","templateName":"welcome","language":"en",
                "content":{"subject":"Welcome {{3}}","body":"Hi {{2}}, your order {{1}} is ready, {{2}}"},
                "variables":["1","2"]})",
            "Template saved and ready to use." },
        { "sms create without an entity id", templatelist::Kind::Sms, std::nullopt,
            { { "templateName", "order-confirmation" }, { "text", "Order {{1}} is confirmed." },
                { "dltTemplateId", " 1107 " } },
            "POST", "/messaging/templates",
            R"({"channel":"SMS","vendor":"tyro","templateName":"order-confirmation","language":"en",
                "content":{"text":"Order {{1}} is confirmed.","dltTemplateId":"1107"},"variables":["1"]})",
            "Template saved." },
        { "sms edit clearing the DLT id", templatelist::Kind::Sms, sms, { { "dltTemplateId", "  " } }, "PUT",
            "/messaging/templates/tpl-otp",
            R"({"content":{"text":"Your table code is {{1}}.","dltTemplateId":"",
                "principleEntityId":"1101000000000000001"},"variables":["1"]})",
            "Template saved." },
    };
    for (const auto &c : cases) {
        auto *page = show(new ChannelTemplateForm(context, c.kind, c.edited));
        for (const auto &[key, text] : c.typed)
            page->form()->field(key)->setText(text);
        // The saves add up over the cases, so each one is measured against the count before it.
        const qsizetype before = saves().size();
        detachTask(page->form()->submit(), page, "saving in a test");
        // The request is waited for first so that last() is this case's own, and the toast after
        // it, since that comes only with the answer.
        ASSERT_TRUE(waitUntil([&] { return saves().size() == before + 1; })) << c.name;
        EXPECT_EQ(saves().last().method, c.method) << c.name;
        EXPECT_EQ(saves().last().path, c.path) << c.name;
        // Compared as JSON objects, so the order of the keys and the spacing of the literal do not
        // matter, but a missing or extra key fails.
        EXPECT_EQ(saves().last().json().toObject(), object(c.body)) << c.name;
        ASSERT_TRUE(waitUntil([&] { return notices.titles().contains(c.toast); })) << c.name;
        // Both SMS cases end in "Template saved.", so a toast left over from the first would
        // satisfy the wait of the second at once.
        notices.toasts.clear();
        delete page;
    }
}

TEST_F(ChannelTemplateFormTest, BlankFieldsSendNothingAndARefusalKeepsWhatWasTyped)
{
    auto *page = show(new ChannelTemplateForm(context, templatelist::Kind::Email, std::nullopt));
    page->form()->field("templateName")->setText("welcome");
    page->form()->field("subject")->setText("   ");
    page->form()->field("body")->setText(" ");
    // The events are processed once after submitting, to give a request the chance to show itself
    // before the list of saves is found empty.
    detachTask(page->form()->submit(), page, "saving in a test");
    QCoreApplication::processEvents();
    // Fields with nothing but spaces count as blank, and both are marked in one go, so the user
    // does not meet the errors one at a time.
    EXPECT_EQ(page->form()->field("subject")->errorText(), "Please enter a subject");
    EXPECT_EQ(page->form()->field("body")->errorText(), "Please enter some body text");
    EXPECT_TRUE(saves().isEmpty());

    page->insertBlank();
    // The next free number is added after what is there: the body held one space and no blank, so
    // it becomes a space and {{1}}. That also makes the body valid for the save that follows.
    EXPECT_EQ(page->form()->field("body")->text(), " {{1}}");
    // The service's own message from the refusal is what the user is shown. The form then keeps
    // its text and stays open, with no navigation, so that the name can be changed and sent again.
    service->fault(fake::Host::Api, "POST", "/messaging/templates",
        fake::Fault { .status = 409, .body = R"({"message":"A template named welcome already exists."})" });
    page->form()->field("subject")->setText("Hello");
    detachTask(page->form()->submit(), page, "saving in a test");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("A template named welcome already exists."); }));
    EXPECT_EQ(page->form()->field("subject")->text(), "Hello");
    EXPECT_TRUE(navigator.locations.isEmpty());
}

// Each form's cards say what their fields are for: the heading and line of
// every card, the help under a field, and the language beside the name in
// the details card.
TEST_F(ChannelTemplateFormTest, EachFormsCardsCarryTheirHeadingsAndHelp)
{
    // The last two members have defaults, so a case names them only where it differs; just the
    // WhatsApp case, at the end, does.
    struct Case
    {
        const char *form;
        std::function<QWidget *()> open;
        QStringList lines;
        QList<QPair<QString, QString>> helpers;
        // Hints of fields without a label, shown while they are empty.
        QList<QPair<QString, QString>> hints = {};
        // The language choice shares the name's card (WhatsApp gives it one
        // of its own, with the category).
        bool languageBesideName = true;
    };
    const QString blanks = "Use {{1}}, {{2}} etc. for personalised blanks.";
    const QList<Case> cases {
        { "email", [this] { return show(new ChannelTemplateForm(context, templatelist::Kind::Email, std::nullopt)); },
            { "Template details", "Email content", blanks }, {} },
        { "sms", [this] { return show(new ChannelTemplateForm(context, templatelist::Kind::Sms, std::nullopt)); },
            { "Template details", "Message", blanks, "DLT registration",
                "Required by TRAI to send SMS in India. You can save without these and add them later." },
            { { "text", "Each SMS is about 160 characters. Longer messages split across multiple parts." },
                { "dltTemplateId", "From your DLT registration. SMS in India cannot go out without it." },
                { "principleEntityId", "Your TRAI-registered entity ID, if required by your telco." } } },
        { "voice", [this] { return show(new VoiceTemplateForm(context, std::nullopt)); },
            { "Template details", "Who is calling", "Describes the caller so the AI sounds right for your business.",
                "Questions to ask", "The AI works through these questions during the call.",
                "Details to include on every call (optional)",
                "Standard details the AI can mention, like your business name or hours." },
            { { "persona", "This shapes how the AI introduces itself and speaks on the call." } } },
        { "whatsapp", [this] { return show(new WhatsAppTemplateForm(context, std::nullopt)); },
            { "Template name", "Language and category", "Message body", "Header (optional)",
                "A short title shown above the body", "Footer (optional)", "A short note shown below the body",
                "Buttons (optional)", "No buttons added yet. Up to 3 buttons total." },
            { { "templateName", "Lowercase letters, numbers and underscores only. That's WhatsApp's rule." } },
            { { "body", "Hello {{1}}, your order {{2}} is confirmed." } }, false },
    };
    for (const Case &c : cases) {
        // The checks below name the line or field but not the form, so the trace adds which form a
        // failure belongs to.
        SCOPED_TRACE(c.form);
        QWidget *page = c.open();
        for (const QString &line : c.lines)
            EXPECT_TRUE(testsupport::showsLabel(page, line)) << line.toStdString();
        auto *form = page->findChild<FormPage *>();
        ASSERT_TRUE(form);
        for (const auto &[key, helper] : c.helpers) {
            ASSERT_TRUE(form->field(key)) << key.toStdString();
            EXPECT_EQ(form->field(key)->helperText(), helper) << key.toStdString();
        }
        for (const auto &[key, hint] : c.hints) {
            ElegantTextField *field = form->field(key);
            ASSERT_TRUE(field) << key.toStdString();
            // A field has either a one-line or a many-line editor. The one-line editor is null for
            // a field like the WhatsApp body, and the hint is then read from the other.
            EXPECT_EQ(
                field->lineEdit() ? field->lineEdit()->placeholderText() : field->textEdit()->placeholderText(), hint)
                << key.toStdString();
        }
        // The section is found by the name of a field in it, and the ancestor checks show which
        // controls really sit inside that card. For WhatsApp the language must be found outside
        // it.
        auto *details = page->findChild<QWidget *>("formSection:templateName");
        ASSERT_TRUE(details);
        EXPECT_TRUE(details->isAncestorOf(form->field("templateName")));
        auto *language = page->findChild<ElegantDropdownButton *>("formChoice:language");
        ASSERT_TRUE(language);
        EXPECT_EQ(details->isAncestorOf(language), c.languageBesideName);
        // No language was chosen on these new forms, so this is the value each starts with.
        EXPECT_EQ(language->label(), "English");
        delete page;
    }
}

// Every template form saves from its own button at its foot, under the
// channel's cards, labelled for its mode: two quick clicks send one request.
// The WhatsApp button keeps to the right, as wide as its label.
TEST_F(ChannelTemplateFormTest, EachFormSavesFromItsOwnButtonUnderItsCardsOnce)
{
    // The stored text alone makes the edit valid, so its case can type nothing and still save.
    const MessageTemplate sms = MessageTemplate::fromJson(object(R"({"id":"tpl-otp","templateName":"table_otp",
        "language":"en","status":"PENDING_APPROVAL","content":{"text":"Your table code is {{1}}."}})"));
    const struct
    {
        const char *name;
        std::function<FormPage *()> open;
        QList<QPair<QString, QString>> typed;
        QString label;
        QString toast;
        bool right;
    } cases[] = {
        { "email",
            [this] { return show(new ChannelTemplateForm(context, templatelist::Kind::Email, std::nullopt))->form(); },
            { { "templateName", "welcome" }, { "subject", "Hello" }, { "body", "Hi there" } }, "Create template",
            "Template saved and ready to use.", false },
        { "sms edit",
            [this, sms] { return show(new ChannelTemplateForm(context, templatelist::Kind::Sms, sms))->form(); }, {},
            "Save changes", "Template saved.", false },
        { "voice", [this] { return show(new VoiceTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "booking_call" }, { "persona", "A friendly host" } }, "Create template",
            "Template saved and ready to use.", false },
        { "whatsapp", [this] { return show(new WhatsAppTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "rally_invite" }, { "body", "Hello there" } }, "Submit for review",
            "Template submitted to WhatsApp for review.", true },
    };
    for (const auto &c : cases) {
        FormPage *form = c.open();
        PrimaryButton *button = typedInto(form, c.typed);
        ASSERT_TRUE(button) << c.name;
        // Once the form's column is laid out in the window.
        QLayout *column = button->parentWidget()->layout();
        // Sizes are read only once the column has a real width. Before the window has laid out the
        // form, the comparisons below would measure widgets that are not in their places yet.
        ASSERT_TRUE(waitUntil([button, column] { return button->isVisible() && column->geometry().width() > 400; }))
            << c.name;
        EXPECT_EQ(button->text(), c.label) << c.name;
        // The button and the cards can have different parents, so both are brought into the form's
        // coordinates before their edges are compared.
        const QRect place(button->mapTo(form, QPoint(0, 0)), button->size());
        for (FormCard *card : form->findChildren<FormCard *>()) {
            // A hidden card takes no room on the page and its position means nothing, so it is
            // left out.
            if (!card->isVisibleTo(form))
                continue;
            const QRect box(card->mapTo(form, QPoint(0, 0)), card->size());
            EXPECT_GE(place.top(), box.bottom()) << c.name;
        }
        // Its side of the form's column: the whole width, or its right end.
        const QRect inside = column->contentsRect();
        // The button and its layout share the parent's coordinates, so no mapping is needed here.
        // Both kinds of button end at the column's right edge, and the width tells them apart: in
        // a column 600 wide, a full button of 600 is not under 300, while one of 150 is.
        EXPECT_EQ(button->geometry().right(), inside.right()) << c.name;
        EXPECT_EQ(button->width() < inside.width() / 2, c.right) << c.name;

        const qsizetype before = saves().size();
        // The second click follows with no wait between, while the first save is still unanswered,
        // which is when a double click would send a second request.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(waitUntil([&] { return notices.titles().contains(c.toast); })) << c.name;
        // Lets a second request that was only queued come through before the saves are counted.
        QCoreApplication::processEvents();
        EXPECT_EQ(saves().size(), before + 1) << c.name;
        notices.toasts.clear();
        // The form was taken out of its page, so its parent is what has to be deleted. The form
        // goes with it, and the next case gets the window to itself.
        delete form->parentWidget();
    }
}

// While a save is on its way the button under the cards shows a spinner in
// place of its label, greyed, and takes no click; it is itself again when
// the answer comes, a refusal as much as a success.
TEST_F(ChannelTemplateFormTest, TheButtonSpinsWhileTheSaveIsHeldAndEndsOnTheAnswer)
{
    // A case without a status is held and then answered as usual, while 500 makes the held answer
    // a refusal. An empty toast marks the refused cases, where the wording is not checked. Every
    // form is run both ways, so the button's return does not depend on the outcome.
    const struct
    {
        const char *name;
        std::function<FormPage *()> open;
        QList<QPair<QString, QString>> typed;
        std::optional<int> status;
        QString toast;
    } cases[] = {
        { "email saved",
            [this] { return show(new ChannelTemplateForm(context, templatelist::Kind::Email, std::nullopt))->form(); },
            { { "templateName", "welcome" }, { "subject", "Hello" }, { "body", "Hi there" } }, std::nullopt,
            "Template saved and ready to use." },
        { "voice refused", [this] { return show(new VoiceTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "booking_call" }, { "persona", "A friendly host" } }, 500, {} },
        { "whatsapp saved", [this] { return show(new WhatsAppTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "rally_invite" }, { "body", "Hello there" } }, std::nullopt,
            "Template submitted to WhatsApp for review." },
        { "voice saved", [this] { return show(new VoiceTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "booking_call" }, { "persona", "A friendly host" } }, std::nullopt,
            "Template saved and ready to use." },
        { "sms refused",
            [this] { return show(new ChannelTemplateForm(context, templatelist::Kind::Sms, std::nullopt))->form(); },
            { { "templateName", "otp" }, { "text", "Your code" } }, 500, {} },
        { "whatsapp refused", [this] { return show(new WhatsAppTemplateForm(context, std::nullopt))->form(); },
            { { "templateName", "rally_invite" }, { "body", "Hello there" } }, 500, {} },
    };
    for (const auto &c : cases) {
        FormPage *form = c.open();
        PrimaryButton *button = typedInto(form, c.typed);
        ASSERT_TRUE(button) << c.name;
        ASSERT_TRUE(waitUntil([button] { return button->isVisible(); })) << c.name;
        // Kept from before the save, to check afterwards that the spinner gave way to the same
        // label.
        const QString label = button->text();
        EXPECT_FALSE(button->isBusy()) << c.name;

        // Set before the click, so that this save is the one held. The answer waits until
        // releaseHeld, which keeps the busy state in place for as long as the checks need. The
        // empty JSON body is given only with a refusal, so the form has no message from the
        // service to show.
        service->fault(fake::Host::Api, "POST", "/messaging/templates",
            fake::Fault { .status = c.status, .body = c.status ? R"({})" : "", .hold = true });
        const qsizetype before = saves().size();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        ASSERT_TRUE(waitUntil([&] { return saves().size() == before + 1; })) << c.name;
        EXPECT_TRUE(button->isBusy()) << c.name;
        EXPECT_FALSE(button->isEnabled()) << c.name;
        ASSERT_TRUE(button->spinner()) << c.name;
        EXPECT_TRUE(button->spinner()->isVisible()) << c.name;
        EXPECT_TRUE(button->spinner()->isAnimating()) << c.name;
        EXPECT_EQ(button->spinner()->width(), 18) << c.name;
        // Manhattan length adds the distances across and down, so being one pixel off in both
        // directions passes, and two across with one down does not. The small allowance covers the
        // rounding of the centre of an even width or height.
        EXPECT_LE((button->spinner()->geometry().center() - button->rect().center()).manhattanLength(), 2)
            << c.name << ": in the middle of the button";
        // Another click while it spins sends nothing more.
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCoreApplication::processEvents();
        EXPECT_EQ(saves().size(), before + 1) << c.name;

        // The number released is checked as well: exactly one answer was held, which again shows
        // that the second click sent nothing.
        EXPECT_EQ(service->releaseHeld(), 1) << c.name;
        // Releasing only lets the answer go. It still has to travel back and be handled, so the
        // idle state is waited for and not read at once.
        ASSERT_TRUE(waitUntil([button] { return !button->isBusy(); })) << c.name;
        EXPECT_FALSE(button->spinner()->isVisible()) << c.name;
        EXPECT_TRUE(button->isEnabled()) << c.name;
        EXPECT_EQ(button->text(), label) << c.name;
        // A save must give its own toast. A refusal has to be told somehow, and either a banner on
        // the form or a toast will do, since the forms are not held to one of them.
        if (!c.toast.isEmpty())
            EXPECT_TRUE(notices.titles().contains(c.toast)) << c.name;
        else
            EXPECT_TRUE(form->banner().has_value() || !notices.toasts.isEmpty()) << c.name;
        // The email case and the later voice case share a toast, so it is cleared to keep one from
        // passing for the other. This also keeps a refusal from being satisfied by an earlier
        // success.
        notices.toasts.clear();
        delete form->parentWidget();
    }
}
