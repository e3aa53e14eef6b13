/*
 * Takes pictures of the broadcast and message template pages by handing
 * shootPageLightDarkWideNarrow a name, a function that builds a new page and a check that says
 * when the page is ready to be shot. The checks look for loaded content where a page reads from
 * the service and for plain visibility where it has nothing to load. The tests that list or save
 * templates install the template routes on the fixture's service first, since their pages send
 * requests there. The last test also drives its page from the check, which presses the button and
 * then waits for the busy state.
 */
#include "broadcast_fixture.h"
#include "page_screenshots.h"
#include "pages/broadcasts/broadcast_activity_page.h"
#include "pages/broadcasts/broadcast_requests_page.h"
#include "pages/broadcasts/broadcast_saga_page.h"
#include "pages/templates/channel_template_form.h"
#include "pages/templates/template_list_page.h"
#include "pages/templates/voice_template_form.h"
#include "pages/templates/whatsapp_template_form.h"
#include "routes/message_template_routes.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QJsonDocument>

using namespace testsupport;

TEST_F(BroadcastPagesTest, Screenshots)
{
    // The checks wait for the exact number of rows, 20 broadcasts here and 3 requests below, so a
    // picture is not taken of a list that is still loading.
    shootPageLightDarkWideNarrow(
        "broadcast_activity", [this] { return new BroadcastActivityPage(context); },
        [](QWidget *page) { return static_cast<BroadcastActivityPage *>(page)->items().size() == 20; });
    shootPageLightDarkWideNarrow(
        "broadcast_requests", [this] { return new BroadcastRequestsPage(context); },
        [](QWidget *page) { return static_cast<BroadcastRequestsPage *>(page)->items().size() == 3; });
    // The empty optional means the route names no conversation, and record() stays null until the
    // broadcast has been read.
    shootPageLightDarkWideNarrow(
        "broadcast_saga", [this] { return new BroadcastSagaPage(context, QStringLiteral("s1"), std::nullopt); },
        [](QWidget *page) { return static_cast<BroadcastSagaPage *>(page)->record() != nullptr; });
}

TEST_F(BroadcastPagesTest, TemplateListScreenshots)
{
    fake::installMessageTemplateRoutes(*service);
    // The kind is captured as a new variable because a structured binding cannot be captured by
    // its plain name before C++20. Each page builder thus has its own copy.
    for (const auto &[kind, stem] : { std::pair { templatelist::Kind::WhatsApp, "templates_whatsapp" },
             std::pair { templatelist::Kind::Email, "templates_email" },
             std::pair { templatelist::Kind::Sms, "templates_sms" },
             std::pair { templatelist::Kind::Voice, "templates_voice" } })
        shootPageLightDarkWideNarrow(
            QString::fromLatin1(stem), [this, kind = kind] { return new TemplateListPage(context, kind); },
            [](QWidget *page) { return !static_cast<TemplateListPage *>(page)->isLoading(); });
}

TEST_F(BroadcastPagesTest, TemplateFormScreenshots)
{
    // The body has two blanks, so the form needs two example fields. The check below waits for
    // example(2), which shows that the stored body has been read into the form.
    const MessageTemplate stored = MessageTemplate::fromJson(QJsonDocument::fromJson(R"({"id":"tpl-rally",
        "templateName":"rally_reminder","category":"MARKETING","language":"en","status":"REJECTED","content":{
        "components":[{"type":"HEADER","format":"TEXT","text":"Rally tonight"},
        {"type":"BODY","text":"Hi {{1}}, the rally starts at {{2}} in Harbour Square."},
        {"type":"FOOTER","text":"Reply STOP to opt out"},
        {"type":"BUTTONS","buttons":[{"type":"URL","text":"Directions","url":"https://harbour.example/map"}]}]}})")
                                                                 .object());
    shootPageLightDarkWideNarrow(
        "templates_whatsapp_form", [this, stored] { return new WhatsAppTemplateForm(context, stored); },
        [](QWidget *page) { return static_cast<WhatsAppTemplateForm *>(page)->example(2) != nullptr; });
    // Without a stored template these forms have nothing to fill in, so being visible is enough to
    // be ready.
    for (const auto &[kind, stem] : { std::pair { templatelist::Kind::Email, "templates_email_form" },
             std::pair { templatelist::Kind::Sms, "templates_sms_form" } })
        shootPageLightDarkWideNarrow(
            QString::fromLatin1(stem),
            [this, kind = kind] { return new ChannelTemplateForm(context, kind, std::nullopt); },
            [](QWidget *page) { return page->isVisible(); });
    const MessageTemplate voice = MessageTemplate::fromJson(QJsonDocument::fromJson(R"({"id":"tpl-reminder",
        "templateName":"booking_reminder","language":"en","status":"DRAFT","content":{"persona":"A friendly host from Harbour Street.",
        "questionnaire":["Can you still make it tonight?","How many guests?"],"callerInputsDefaults":{"time":"19:30"}}})")
                                                                .object());
    // The stored template has two questions, and the picture waits until the form has a row for
    // both.
    shootPageLightDarkWideNarrow(
        "templates_voice_form", [this, voice] { return new VoiceTemplateForm(context, voice); },
        [](QWidget *page) { return static_cast<VoiceTemplateForm *>(page)->questionCount() == 2; });
}

// The e-mail form while its save is held by the stand-in: the button greyed
// with its spinner in place of the label.
TEST_F(BroadcastPagesTest, TemplateFormSavingScreenshots)
{
    fake::installMessageTemplateRoutes(*service);
    shootPageLightDarkWideNarrow(
        "templates_email_form_saving",
        [this] {
            // The builder may run again for a further picture, so a save still held from the page
            // before is let go before a new hold is set up for this one.
            service->releaseHeld();
            service->fault(fake::Host::Api, "POST", "/messaging/templates", fake::Fault { .hold = true });
            auto *page = new ChannelTemplateForm(context, templatelist::Kind::Email, std::nullopt);
            // All three fields must have text, because a form with blank ones sends nothing and
            // its button would not become busy.
            page->form()->field("templateName")->setText("welcome");
            page->form()->field("subject")->setText("Hello");
            page->form()->field("body")->setText("Hi {{1}}, welcome aboard.");
            return page;
        },
        [](QWidget *page) {
            auto *button = page->findChild<PrimaryButton *>(QStringLiteral("formSubmitButton"));
            if (!button || !button->isVisible())
                return false;
            // The check can be called many times while waiting. It presses only an idle, enabled
            // button, so a save already on its way is not started again.
            if (!button->isBusy() && button->isEnabled())
                button->press();
            return button->isBusy();
        });
    // The save of the last page is still held after the final picture and is released here, so
    // that it does not stay open past the test.
    service->releaseHeld();
}
