// The WhatsApp template form over loopback against the stand-in: what a new
// template sends with its blanks and examples, what an edit keeps as stored,
// and a refusal that shows the service's words and keeps the form.
#include "async_wait.h"
#include "broadcast_fixture.h"
#include "page_interactions.h"
#include "pages/templates/whatsapp_template_form.h"
#include "routes/message_template_routes.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_controls.h"
#include "utils/detached_task.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using testsupport::waitUntil;

namespace {

class WhatsAppTemplateFormTest : public BroadcastPagesTest
{
protected:
    void SetUp() override
    {
        BroadcastPagesTest::SetUp();
        fake::installMessageTemplateRoutes(*service);
    }

    WhatsAppTemplateForm *open(std::optional<MessageTemplate> edited = std::nullopt)
    {
        return show(new WhatsAppTemplateForm(context, std::move(edited)));
    }

    static void type(WhatsAppTemplateForm *form, const QString &key, const QString &text)
    {
        form->form()->field(key)->setText(text);
    }

    QList<fake::Request> sent(const QByteArray &method) const
    {
        QList<fake::Request> out;
        for (const fake::Request &request : service->requests())
            if (request.method == method && request.path.startsWith(QLatin1String("/messaging/templates")))
                out.append(request);
        return out;
    }
};

} // namespace

TEST_F(WhatsAppTemplateFormTest, ANewTemplateSendsItsBodyWithOneExampleListAndItsVariables)
{
    WhatsAppTemplateForm *form = open();
    type(form, "templateName", "rally_invite");
    type(form, "body", "Hello {{1}}");
    ASSERT_TRUE(form->example(1));

    // No example yet: nothing is sent, and the toast names the blank.
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([this] {
        return notices.titles().contains("WhatsApp needs an example for each blank. Please fill in blank 1.");
    }));
    EXPECT_TRUE(sent("POST").isEmpty());

    form->example(1)->setText(QStringLiteral(" Sam "));
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([this] { return notices.titles().contains("Template submitted to WhatsApp for review."); }));
    ASSERT_EQ(sent("POST").size(), 1);
    EXPECT_EQ(sent("POST").first().json().toObject(),
        object(R"({"channel":"WHATSAPP","vendor":"meta","templateName":"rally_invite","category":"UTILITY",
            "language":"en","variables":["1"],
            "content":{"components":[{"type":"BODY","text":"Hello {{1}}","example":{"body_text":[["Sam"]]}}]}})"))
        << QJsonDocument(sent("POST").first().json().toObject()).toJson(QJsonDocument::Compact).constData();
}

TEST_F(WhatsAppTemplateFormTest, ARefusalShowsTheServicesWordsAndKeepsTheForm)
{
    service->fault(fake::Host::Api, "POST", "/messaging/templates",
        fake::Fault {
            .status = 409, .body = R"({"status":"error","message":"A template named rally_invite already exists."})" });
    WhatsAppTemplateForm *form = open();
    type(form, "templateName", "rally_invite");
    type(form, "body", "Doors open at {{1}}");
    form->example(1)->setText(QStringLiteral("6 pm"));
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(
        waitUntil([this] { return notices.titles().contains("A template named rally_invite already exists."); }));
    EXPECT_TRUE(navigator.pushed.isEmpty() && navigator.locations.isEmpty());
    EXPECT_EQ(form->form()->field("body")->text(), "Doors open at {{1}}");
    EXPECT_EQ(form->example(1)->text(), "6 pm");
    EXPECT_FALSE(form->form()->isSubmitting());
}

TEST_F(WhatsAppTemplateFormTest, AnEditKeepsTheMediaHeaderOtherButtonKindsAndACategoryItDoesNotOffer)
{
    const MessageTemplate stored = MessageTemplate::fromJson(object(R"({"id":"tpl-spring","templateName":"spring_menu",
        "category":"AUTHENTICATION","language":"en","status":"REJECTED","content":{"components":[
          {"type":"HEADER","format":"IMAGE","example":{"header_handle":["h1"]}},
          {"type":"BODY","text":"Hi {{1}}"},
          {"type":"BUTTONS","buttons":[{"type":"URL","text":"Menu","url":"https://harbour.example/menu"},
            {"type":"COPY_CODE","text":"Copy code","example":["SPRING10"]},{"type":"QUICK_REPLY","text":"Book"}]}]}})"));
    WhatsAppTemplateForm *form = open(stored);
    EXPECT_EQ(form->buttonCount(), 2) << "the kinds this form edits";
    ASSERT_TRUE(form->example(1));
    form->example(1)->setText(QStringLiteral("Ann"));
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([this] { return !sent("PUT").isEmpty(); }));
    const QJsonObject body = sent("PUT").first().json().toObject();
    EXPECT_EQ(sent("PUT").first().path, "/messaging/templates/tpl-spring");
    EXPECT_FALSE(body.contains("category")) << "a category outside the options is not written back";
    EXPECT_EQ(body.value("variables").toArray(), QJsonArray { "1" });
    EXPECT_EQ(body.value("content").toObject(), object(R"({"components":[
          {"type":"HEADER","format":"IMAGE","example":{"header_handle":["h1"]}},
          {"type":"BODY","text":"Hi {{1}}","example":{"body_text":[["Ann"]]}},
          {"type":"BUTTONS","buttons":[{"type":"QUICK_REPLY","text":"Book"},
            {"type":"URL","text":"Menu","url":"https://harbour.example/menu"},
            {"type":"COPY_CODE","text":"Copy code","example":["SPRING10"]}]}]})"))
        << QJsonDocument(body).toJson(QJsonDocument::Compact).constData();
}

TEST_F(WhatsAppTemplateFormTest, ButtonsStopAtThreeAndEachKindChecksItsOwnFields)
{
    WhatsAppTemplateForm *form = open();
    for (const char *kind : { "URL", "QUICK_REPLY", "PHONE_NUMBER", "URL" })
        form->addButton(QString::fromLatin1(kind));
    EXPECT_EQ(form->buttonCount(), 3);
    type(form, "templateName", "three_buttons");
    type(form, "body", "Pick one");
    form->buttonField(0, "label")->setText("Open");
    form->buttonField(0, "link")->setText("https://harbour.example/{{1}}");
    form->buttonField(1, "label")->setText("Yes");
    form->buttonField(2, "label")->setText("Call");
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([form] { return form->buttonField(2, "phone")->errorText().has_value(); }));
    EXPECT_EQ(form->buttonField(0, "example")->errorText(), "WhatsApp needs an example link when the URL has a blank");
    EXPECT_TRUE(sent("POST").isEmpty());

    form->removeButton(2);
    form->buttonField(0, "example")->setText("https://harbour.example/menu");
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([this] { return !sent("POST").isEmpty(); }));
    const QJsonArray components
        = sent("POST").first().json().toObject().value("content").toObject().value("components").toArray();
    EXPECT_EQ(components.last().toObject().value("buttons").toArray(),
        QJsonDocument::fromJson(R"([{"type":"QUICK_REPLY","text":"Yes"},
            {"type":"URL","text":"Open","url":"https://harbour.example/{{1}}","example":["https://harbour.example/menu"]}])")
            .array());
}

TEST_F(WhatsAppTemplateFormTest, AnApprovedTemplateLocksItsLanguageAndCategoryAndSaysItGoesBackToReview)
{
    struct Case
    {
        const char *status;
        bool banner;
        bool categoryLocked;
    };
    for (const Case &c : { Case { "APPROVED", true, true }, Case { "REJECTED", false, false } }) {
        SCOPED_TRACE(c.status);
        const MessageTemplate stored = MessageTemplate::fromJson(
            object(QStringLiteral(R"({"id":"tpl-hi","templateName":"rally_hi","category":"MARKETING",
                "language":"hi","status":"%1","content":{"components":[{"type":"BODY","text":"Namaste"}]}})")
                       .arg(QLatin1String(c.status))
                       .toUtf8()
                       .constData()));
        WhatsAppTemplateForm *form = open(stored);
        EXPECT_EQ(form->findChild<QWidget *>("templateEditBanner") != nullptr, c.banner);
        // The stored name shows, but takes no typing.
        EXPECT_EQ(form->form()->field("templateName")->text(), "rally_hi");
        EXPECT_FALSE(form->form()->field("templateName")->isFieldEnabled());
        auto *language = form->findChild<QWidget *>("formChoice:language");
        auto *category = form->findChild<QWidget *>("formChoice:category");
        ASSERT_TRUE(language && category);
        EXPECT_FALSE(language->isEnabled());
        EXPECT_EQ(category->isEnabled(), !c.categoryLocked);
        EXPECT_EQ(form->findChild<QWidget *>("formChoiceLocked:category") != nullptr, c.categoryLocked);
        auto *helper = form->findChild<ElegantLabel *>("formChoiceHelper:category");
        ASSERT_TRUE(helper);
        EXPECT_EQ(helper->text(), "Promotions, offers, and updates");
        delete form;
    }
}

TEST_F(WhatsAppTemplateFormTest, ANewTemplatesCategoryHelperFollowsTheChosenOption)
{
    WhatsAppTemplateForm *form = open();
    EXPECT_EQ(form->findChild<QWidget *>("templateEditBanner"), nullptr);
    auto *helper = form->findChild<ElegantLabel *>("formChoiceHelper:category");
    ASSERT_TRUE(helper);
    EXPECT_EQ(helper->text(), "Order confirmations, account alerts, and reminders");
    auto *category = form->findChild<ElegantDropdownButton *>("formChoice:category");
    ASSERT_TRUE(category && category->isEnabled());
    EXPECT_EQ(category->label(), "Utility");
    QTest::mouseClick(category, Qt::LeftButton);
    EXPECT_EQ(testsupport::pickFromOpenMenu(form->window(), "Marketing"), (QStringList { "Marketing", "Utility" }));
    EXPECT_EQ(helper->text(), "Promotions, offers, and updates");
    EXPECT_EQ(form->form()->values().value("category"), "MARKETING");
}

// What a user meets typing the form: the name refuses capitals and blanks,
// the header stops at 60 characters and is sent only while its switch is on,
// a blank in the body brings its example field, and "Add button" offers the
// three kinds until three buttons stand.
TEST_F(WhatsAppTemplateFormTest, TheNameHeaderBlanksAndButtonsFollowWhatIsTyped)
{
    WhatsAppTemplateForm *form = open();
    QLineEdit *name = form->form()->field("templateName")->lineEdit();
    QTest::mouseClick(name, Qt::LeftButton);
    QTest::keyClicks(name, "Rally Invite_2");
    EXPECT_EQ(name->text(), "allynvite_2") << "capitals and blanks are refused, not lowered";

    auto *headerSwitch = form->form()->fieldSwitch("header");
    ElegantTextField *header = form->form()->field("header");
    ASSERT_TRUE(headerSwitch && header);
    EXPECT_FALSE(header->isVisible());
    QTest::mouseClick(headerSwitch, Qt::LeftButton);
    ASSERT_TRUE(header->isVisible());
    QTest::mouseClick(header->lineEdit(), Qt::LeftButton);
    QTest::keyClicks(header->lineEdit(), QString(70, u'h'));
    EXPECT_EQ(header->text(), QString(60, u'h'));
    EXPECT_EQ(header->counterText(), "60/60");

    auto *note = form->findChild<QWidget *>("templateExampleNote");
    ASSERT_TRUE(note);
    EXPECT_FALSE(note->isVisible()) << "no blank, no note";
    QPlainTextEdit *body = form->form()->field("body")->textEdit();
    QTest::mouseClick(body->viewport(), Qt::LeftButton);
    QTest::keyClicks(body, "Hi {{1}}");
    ASSERT_TRUE(form->example(1));
    EXPECT_TRUE(note->isVisible());
    EXPECT_TRUE(waitUntil([form] { return form->example(1)->isVisible(); }));
    form->example(1)->setText("Sam");

    auto *none = form->findChild<QWidget *>("templateNoButtons");
    auto *add = form->findChild<QWidget *>("templateAddButton");
    ASSERT_TRUE(none && add);
    EXPECT_TRUE(none->isVisible());
    for (const char *kind : { "Link", "Quick reply", "Phone number" }) {
        QTest::mouseClick(add, Qt::LeftButton);
        EXPECT_EQ(testsupport::pickFromOpenMenu(form->window(), kind),
            (QStringList { "Quick reply", "Link", "Phone number" }));
    }
    EXPECT_EQ(form->buttonCount(), 3);
    EXPECT_FALSE(none->isVisible());
    EXPECT_FALSE(add->isVisible()) << "three buttons: no more to add";
    form->removeButton(2);
    EXPECT_TRUE(add->isVisible());
    form->buttonField(0, "label")->setText("Track");
    form->buttonField(0, "link")->setText("https://harbour.example/track");
    form->buttonField(1, "label")->setText("Yes");

    // Switched off, the header's text waits and is not sent.
    QTest::mouseClick(headerSwitch, Qt::LeftButton);
    EXPECT_EQ(header->text(), QString(60, u'h'));
    detachTask(form->form()->submit(), form, "submitting in a test");
    ASSERT_TRUE(waitUntil([this] { return !sent("POST").isEmpty(); }));
    const QJsonObject sentBody = sent("POST").first().json().toObject();
    EXPECT_EQ(sentBody.value("templateName"), "allynvite_2");
    EXPECT_EQ(sentBody.value("content").toObject(), object(R"({"components":[
          {"type":"BODY","text":"Hi {{1}}","example":{"body_text":[["Sam"]]}},
          {"type":"BUTTONS","buttons":[{"type":"QUICK_REPLY","text":"Yes"},
            {"type":"URL","text":"Track","url":"https://harbour.example/track"}]}]})"))
        << QJsonDocument(sentBody).toJson(QJsonDocument::Compact).constData();
}

// Each button card's remove cross, clicked, takes out that card and no
// other; the cross is a small glyph in the tertiary colour on a target of
// at least 24 × 24 px.
TEST_F(WhatsAppTemplateFormTest, TheRemoveCrossOfAButtonCardTakesOutThatButton)
{
    WhatsAppTemplateForm *form = open();
    for (const char *kind : { "QUICK_REPLY", "URL", "PHONE_NUMBER" })
        form->addButton(QString::fromLatin1(kind));
    for (int i = 0; i < 3; ++i)
        form->buttonField(i, "label")->setText(QStringLiteral("Button %1").arg(i + 1));
    const auto crosses
        = [form] { return form->findChildren<IconActionButton *>(QStringLiteral("templateButtonRemove")); };
    // Once the cards are laid out in the form's column.
    ASSERT_TRUE(waitUntil(
        [&] { return crosses().size() == 3 && crosses().at(1)->isVisible() && crosses().at(1)->height() > 0; }));
    IconActionButton *cross = crosses().at(1);
    EXPECT_EQ(cross->glyphPx(), 14);
    EXPECT_EQ(cross->color(), AppTheme::txtTertiary());
    EXPECT_GE(cross->width(), 24);
    EXPECT_GE(cross->height(), 24);
    EXPECT_EQ(cross->toolTip(), "Remove");

    QTest::mouseClick(cross, Qt::LeftButton, {}, cross->rect().center());
    ASSERT_TRUE(waitUntil([form] { return form->buttonCount() == 2; }));
    EXPECT_EQ(form->buttonField(0, "label")->text(), "Button 1");
    EXPECT_EQ(form->buttonField(1, "label")->text(), "Button 3");
}
