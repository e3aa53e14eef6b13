// The voice template form over loopback against the stand-in: the caller
// or a question is needed, empty questions and unlabelled details are left
// out, details go in the order of their rows, and an edit keeps its language.
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "pages/templates/voice_template_form.h"
#include "routes/message_template_routes.h"
#include "services/message_template_service.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "utils/detached_task.h"

#include <QJsonDocument>

using testsupport::waitUntil;

namespace {

class VoiceTemplateFormTest : public BroadcastPagesTest
{
protected:
    void SetUp() override
    {
        BroadcastPagesTest::SetUp();
        fake::installMessageTemplateRoutes(*service);
    }
};

} // namespace

TEST_F(VoiceTemplateFormTest, ACallerOrAQuestionIsNeededAndTheRestGoesInRowOrder)
{
    // No template means a new one; the form then starts with one empty question row.
    auto *page = show(new VoiceTemplateForm(context, std::nullopt));
    ASSERT_EQ(page->questionCount(), 1);
    page->form()->field("templateName")->setText("booking_call");
    // Spaces alone do not make a question, so with no persona either the form must refuse.
    page->question(0)->setText("   ");
    detachTask(page->form()->submit(), page, "saving in a test");
    ASSERT_TRUE(waitUntil(
        [this] { return notices.titles().contains("Please describe the caller or add at least one question."); }));
    // Looked at after the notice has appeared, when the form has already made its decision.
    EXPECT_TRUE(saves().isEmpty());

    page->form()->field("persona")->setText(" A friendly host ");
    page->addDetail("zone", "North");
    page->addDetail("", "dropped");
    page->addDetail("business", "Harbour Street");
    // A repeated label keeps its first place but takes the last value: zone stays ahead of
    // business and becomes South.
    page->addDetail("zone", "South");
    detachTask(page->form()->submit(), page, "saving in a test");
    ASSERT_TRUE(waitUntil([this] { return saves().size() == 1; }));
    // Persona is trimmed, the blank question is gone and the language is sent twice, beside the
    // content and inside it. Comparing objects says nothing about key order, as QJsonObject keeps
    // its keys sorted; that is why the raw body is searched afterwards.
    EXPECT_EQ(saves().first().json().toObject(),
        object(R"({"channel":"VOICE","vendor":"bolna","templateName":"booking_call","language":"en","variables":[],
            "content":{"persona":"A friendly host","questionnaire":[],
            "callerInputsDefaults":{"zone":"South","business":"Harbour Street"},"language":"en"}})"));
    // The order of the rows, not of the keys.
    EXPECT_TRUE(saves().first().body.contains(R"("callerInputsDefaults":{"zone":"South","business":"Harbour Street"})"))
        << saves().first().body.toStdString();
}

TEST_F(VoiceTemplateFormTest, TheLastQuestionStaysAndAnEditSendsItsLanguageButNoName)
{
    // A stored template makes this an edit, and its language is Hindi so that a fall back to the
    // "en" of a new template would be noticed.
    const MessageTemplate stored
        = MessageTemplate::fromJson(object(R"({"id":"tpl-reminder","templateName":"booking_reminder",
        "language":"hi","status":"DRAFT","content":{"questionnaire":["Can you still make it?","How many guests?"]}})"));
    auto *page = show(new VoiceTemplateForm(context, stored));
    ASSERT_EQ(page->questionCount(), 2);
    page->removeQuestion(0);
    ASSERT_EQ(page->questionCount(), 1);
    // The later question moves up to index 0 when the first is removed.
    EXPECT_EQ(page->question(0)->text(), "How many guests?");
    // Removing the only row leaves it in place with its text, which is why the save below still
    // carries the question.
    page->removeQuestion(0);
    EXPECT_EQ(page->questionCount(), 1) << "there is always one question row";
    detachTask(page->form()->submit(), page, "saving in a test");
    ASSERT_TRUE(waitUntil([this] { return saves().size() == 1; }));
    EXPECT_EQ(saves().first().path, "/messaging/templates/tpl-reminder");
    // The whole object is compared, so channel, vendor, name and status must all be absent. The
    // language goes only inside the content.
    EXPECT_EQ(saves().first().json().toObject(),
        object(R"({"variables":[],"content":{"persona":"","questionnaire":["How many guests?"],
            "callerInputsDefaults":{},"language":"hi"}})"));
}

// The details come back in the order the service wrote them, not sorted by
// label, and an edit that changes nothing sends them in that order.
TEST_F(VoiceTemplateFormTest, AnEditKeepsTheDetailsInTheOrderTheServiceWroteThem)
{
    service->route(fake::Host::Api, "GET", "/messaging/templates", [](const fake::Request &) {
        return fake::Response::text(R"({"status":"success","data":{"items":[
            {"id":"tpl-call","templateName":"call_back","channel":"VOICE","language":"en","status":"DRAFT",
             "content":{"persona":"Clinic desk","questionnaire":["Still on?"],
               "callerInputsDefaults":{"zone":"North","hours":"9-5","business":"Harbour Dental"}}}]}})",
            200, "application/json");
    });
    // Reads through the real service class, so the order is followed all the way from the answer
    // to the save.
    MessageTemplateService reader(context.http);
    const QList<MessageTemplate> listed
        = testsupport::await(reader.listTemplates(QStringLiteral("VOICE"), QStringLiteral("bolna")));
    // Must stop the test on an empty list, as first() needs an element.
    ASSERT_EQ(listed.size(), 1);
    auto *page = show(new VoiceTemplateForm(context, listed.first()));
    ASSERT_EQ(page->detailCount(), 3);
    QStringList labels;
    // With false the field returned is the row's label. Sorted labels would read business, hours,
    // zone.
    for (int i = 0; i < page->detailCount(); ++i)
        labels.append(page->detailField(i, false)->text());
    EXPECT_EQ(labels, (QStringList { "zone", "hours", "business" }));
    detachTask(page->form()->submit(), page, "saving in a test");
    ASSERT_TRUE(waitUntil([this] { return saves().size() == 1; }));
    // Searched in the raw bytes, since parsing them into an object would lose the order being
    // tested.
    EXPECT_TRUE(saves().first().body.contains(
        R"("callerInputsDefaults":{"zone":"North","hours":"9-5","business":"Harbour Dental"})"))
        << saves().first().body.constData();
}
