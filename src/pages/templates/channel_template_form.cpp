/*
 * Describes the form for one channel, e-mail or SMS, and turns what was entered into a create or
 * update request. The constructor builds the description once and hands it to the form host;
 * saving later comes back through the submit callback stored in it. The field keys are what ties
 * the parts together: the same strings name a field, its starting value, the target of a new blank
 * and the value read on saving, so a key must be changed in all of these places at once.
 */
#include "pages/templates/channel_template_form.h"

#include "pages/templates/template_form_parts.h"
#include "pages/templates/template_row.h"
#include "services/message_template_service.h"
#include "services/navigator.h"
#include "theme/ui/elegant/elegant_text_field.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

using templatelist::Kind;

namespace {

// Without a required message the field gets no validator and may stay empty. With one, text of
// nothing but spaces is refused too, since it is trimmed before the test.
FormPageField textField(
    const char *key, const char *label, const char *hint, int lines = 1, std::optional<QString> required = std::nullopt)
{
    FormPageField field;
    field.key = QString::fromLatin1(key);
    field.label = QString::fromUtf8(label);
    field.hint = QString::fromUtf8(hint);
    field.lines = lines;
    // The lambda keeps its own copy of the key, because the field it came from is local and is
    // copied into the description.
    field.read = [key = field.key](const QJsonObject &record) { return record.value(key).toString(); };
    if (required)
        field.validator = [message = *required](const QString &text) -> std::optional<QString> {
            return text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
        };
    return field;
}

// Turns empty text into no value, for identifiers that a new template may lack.
std::optional<QString> present(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// spec() reads the kind and the edited template, so both are set before the body runs. The context
// is kept as a reference and must outlive the form.
ChannelTemplateForm::ChannelTemplateForm(
    const PageContext &context, Kind kind, std::optional<MessageTemplate> edited, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_kind(kind)
    , m_edited(std::move(edited))
{
    setObjectName(QStringLiteral("channelTemplateForm"));
    m_form = templateform::host(this, context, spec());
}

// Has to match the keys that spec() gives the main text field of each channel.
QString ChannelTemplateForm::blankField() const
{
    return m_kind == Kind::Email ? QStringLiteral("body") : QStringLiteral("text");
}

void ChannelTemplateForm::insertBlank()
{
    // Does nothing when the form has no such field.
    if (ElegantTextField *field = m_form->field(blankField()))
        templaterow::insertBlank(field->textEdit());
}

FormPage::Spec ChannelTemplateForm::spec()
{
    FormPage::Spec spec;
    const bool editing = m_edited.has_value();
    const bool email = m_kind == Kind::Email;
    spec.title = email ? (editing ? QStringLiteral("Edit email template") : QStringLiteral("New email template"))
                       : (editing ? QStringLiteral("Edit SMS template") : QStringLiteral("New SMS template"));
    spec.fields.append(templateform::nameField(
        email ? QStringLiteral("e.g. welcome-new-customer") : QStringLiteral("e.g. order-confirmation"), editing));
    const QString blanksLine = QStringLiteral("Use {{1}}, {{2}} etc. for personalised blanks.");
    // The outer lambda makes the button, the inner one handles its click. The click reaches the
    // form through this, because m_form is not assigned until the host call that takes the
    // description has returned.
    const auto addBlank = [this] { return templateform::addBlankButton([this] { insertBlank(); }); };
    if (email) {
        FormPageField subject = textField(
            "subject", "Subject", "e.g. Your order {{1}} is on its way", 1, QStringLiteral("Please enter a subject"));
        subject.section = QStringLiteral("Email content");
        subject.sectionSubtitle = blanksLine;
        FormPageField body = textField(
            "body", "Body", "Hi {{1}}, your order is ready.", 6, QStringLiteral("Please enter some body text"));
        body.below = addBlank;
        spec.fields.append({ subject, body });
    } else {
        FormPageField text = textField("text", "Message text", "Hi {{1}}, your order {{2}} is confirmed.", 4,
            QStringLiteral("Please enter the message text"));
        text.section = QStringLiteral("Message");
        text.sectionSubtitle = blanksLine;
        text.helper = QStringLiteral("Each SMS is about 160 characters. Longer messages split across multiple parts.");
        text.below = addBlank;
        // Made without a required message, as is the entity ID below, so an SMS template can be
        // saved before its registration is done.
        FormPageField dlt = textField("dltTemplateId", "DLT template ID", "e.g. 1234567890123456789");
        dlt.section = QStringLiteral("DLT registration");
        dlt.sectionSubtitle
            = QStringLiteral("Required by TRAI to send SMS in India. You can save without these and add them later.");
        dlt.helper = QStringLiteral("From your DLT registration. SMS in India cannot go out without it.");
        FormPageField entity = textField("principleEntityId", "Principal entity ID (optional)", "e.g. 1234567890");
        entity.helper = QStringLiteral("Your TRAI-registered entity ID, if required by your telco.");
        spec.fields.append({ text, dlt, entity });
    }
    // An existing template shows its language with the reason why it is locked; a new one can
    // choose freely.
    spec.choices.append(
        editing ? templateform::languageChoice(templateform::languageLockedReason()) : templateform::languageChoice());
    // A new template starts with just the language set; the text fields find no entry in the
    // record and read as empty.
    QJsonObject initial { { QStringLiteral("language"), QStringLiteral("en") } };
    if (m_edited) {
        // Holds the values of both channels. Those without a field on this form, such as the
        // subject for SMS, are not displayed, and a missing value becomes empty text.
        initial = QJsonObject { { QStringLiteral("templateName"), m_edited->templateName },
            { QStringLiteral("language"), m_edited->language },
            { QStringLiteral("subject"), m_edited->emailSubject().value_or(QString()) },
            { QStringLiteral("body"), m_edited->emailBody().value_or(QString()) },
            { QStringLiteral("text"), m_edited->smsText().value_or(QString()) },
            { QStringLiteral("dltTemplateId"), m_edited->dltTemplateId().value_or(QString()) },
            { QStringLiteral("principleEntityId"), m_edited->principleEntityId().value_or(QString()) } };
    }
    spec.initial = initial;
    templateform::wire(spec, m_context, editing ? QStringLiteral("Save changes") : QStringLiteral("Create template"),
        {}, [this](FormPage::Values values) { return submit(std::move(values)); });
    return spec;
}

// Picks one of four requests by channel and by whether a template is edited, then leaves the
// waiting and the outcome to finishSave. The values are taken by value so that they stay in the
// coroutine's frame.
QCoro::Task<FormOutcome> ChannelTemplateForm::submit(FormPage::Values values)
{
    // Surrounding spaces are dropped before anything is sent, so an identifier of three spaces
    // counts as empty.
    const auto value = [&values](const char *key) { return values.value(QString::fromLatin1(key)).trimmed(); };
    const bool email = m_kind == Kind::Email;
    const QString blanksFrom = email ? value("body") : value("text");
    const QStringList variables = templaterow::variablesOf(blanksFrom);
    // This copy and the strings below live in the coroutine's frame until the save ends. A request
    // that refers to them stays valid even if the form is destroyed meanwhile, which members would
    // not ensure.
    const std::optional<MessageTemplate> edited = m_edited;
    const QString name = value("templateName");
    const QString language = values.value(QStringLiteral("language"));
    const QString subject = value("subject");
    const QString body = value("body");
    const QString text = value("text");
    const QString dlt = value("dltTemplateId");
    const QString entity = value("principleEntityId");
    // Kept as a local for the same reason: the request runs on this object, so it has to exist
    // until the wait below is over.
    MessageTemplateService service(m_context.http);
    QCoro::Task<std::optional<MessageTemplate>> request;
    // Updates go by the template's id and pass neither name nor language, which are fixed once it
    // exists.
    if (email && edited)
        request = service.updateEmailTemplate(edited->id, subject, body, variables);
    else if (email)
        request = service.createEmailTemplate(name, language, subject, body, variables);
    else if (edited)
        // An emptied identifier goes out empty, so it can be cleared.
        request = service.updateSmsTemplate(edited->id, text, dlt, entity, variables);
    else {
        // On creation an empty identifier is passed as no value, unlike in the update above. The
        // two optionals are named variables on purpose: temporaries would end with the call
        // statement, although they would still be inside this branch.
        const std::optional<QString> dltTemplateId = present(dlt);
        const std::optional<QString> principleEntityId = present(entity);
        request = service.createSmsTemplate(name, language, text, dltTemplateId, principleEntityId, variables);
    }
    // Lets finishSave find out whether the form still exists once the request has ended.
    const QPointer<QObject> self(this);
    const QString toast
        = email ? QStringLiteral("Template saved and ready to use.") : QStringLiteral("Template saved.");
    co_return co_await templateform::finishSave(m_context, self, std::move(request), toast);
}
