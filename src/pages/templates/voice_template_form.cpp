/*
 * Fills a form page for a voice template and sends the result to the service. The constructor
 * hosts the page that spec() describes, with extra() supplying the cards for the rows, and then
 * adds a row per stored question and detail, so the rows depend on the boxes extra() makes.
 * Questions live in three parallel lists, where one index means the same row in each, and
 * relabel() runs after each change to them. On save, submit() gathers the rows and hands the
 * request to templateform::finishSave().
 */
#include "pages/templates/voice_template_form.h"

#include "pages/templates/template_form_parts.h"
#include "pages/templates/template_row.h"
#include "services/message_template_service.h"
#include "services/navigator.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

ElegantTextField *lineField(const QString &label, const QString &hint)
{
    ElegantTextFieldOptions options;
    options.label = label;
    options.hint = hint;
    return new ElegantTextField(options);
}

} // namespace

VoiceTemplateForm::VoiceTemplateForm(const PageContext &context, std::optional<MessageTemplate> edited, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_edited(std::move(edited))
{
    setObjectName(QStringLiteral("voiceTemplateForm"));
    // m_context and m_edited are already set here, as spec() reads both. m_context is a reference,
    // so the caller's PageContext must outlive the form.
    m_form = templateform::host(this, context, spec());
    const QStringList questions = m_edited ? m_edited->voiceQuestionnaire() : QStringList {};
    for (const QString &text : questions)
        addQuestion(text);
    // A new template, or a stored one without questions, still starts with one empty row.
    if (m_questions.isEmpty())
        addQuestion();
    if (m_edited)
        for (const auto &[label, value] : m_edited->voiceCallerInputsDefaults())
            addDetail(label, value);
}

FormPage::Spec VoiceTemplateForm::spec()
{
    FormPage::Spec spec;
    const bool editing = m_edited.has_value();
    spec.title = editing ? QStringLiteral("Edit voice template") : QStringLiteral("New voice template");
    spec.fields.append(templateform::nameField(QStringLiteral("e.g. appointment-reminder"), editing));
    FormPageField persona;
    persona.key = QStringLiteral("persona");
    persona.section = QStringLiteral("Who is calling");
    persona.sectionSubtitle = QStringLiteral("Describes the caller so the AI sounds right for your business.");
    persona.label = QStringLiteral("Who the caller is");
    persona.helper = QStringLiteral("This shapes how the AI introduces itself and speaks on the call.");
    persona.hint = QStringLiteral("Friendly clinic receptionist confirming tomorrow's appointments");
    persona.lines = 3;
    persona.read = [](const QJsonObject &record) { return record.value(QStringLiteral("persona")).toString(); };
    spec.fields.append(persona);
    spec.choices.append(
        editing ? templateform::languageChoice(templateform::languageLockedReason()) : templateform::languageChoice());
    // The persona key must match the one persona.read looks up; a mismatch would show an empty
    // field, since a missing JSON value turns into an empty string.
    spec.initial = QJsonObject { { QStringLiteral("templateName"), m_edited ? m_edited->templateName : QString() },
        { QStringLiteral("language"), m_edited ? m_edited->language : QStringLiteral("en") },
        { QStringLiteral("persona"), m_edited ? m_edited->voicePersona().value_or(QString()) : QString() } };
    templateform::wire(
        spec, m_context, editing ? QStringLiteral("Save changes") : QStringLiteral("Create template"),
        [this] { return extra(); }, [this](FormPage::Values values) { return submit(std::move(values)); });
    return spec;
}

QWidget *VoiceTemplateForm::extra()
{
    auto *box = new QWidget;
    QVBoxLayout *outer = templateform::column(box, 12);
    QVBoxLayout *column = templateform::card(outer, QStringLiteral("Questions to ask"),
        QStringLiteral("The AI works through these questions during the call."));
    auto *questions = new QWidget;
    m_questionBox = new QVBoxLayout(questions);
    m_questionBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(questions);
    // The local button hides the member function of the same name, so the lambda has to write
    // this->.
    auto *addQuestion = new TextActionButton(QStringLiteral("Add a question"), [this] { this->addQuestion(); });
    addQuestion->setObjectName(QStringLiteral("voiceAddQuestion"));
    column->addWidget(addQuestion, 0, Qt::AlignLeft);
    column = templateform::card(outer, QStringLiteral("Details to include on every call (optional)"),
        QStringLiteral("Standard details the AI can mention, like your business name or hours."));
    auto *details = new QWidget;
    m_detailBox = new QVBoxLayout(details);
    m_detailBox->setContentsMargins(0, 0, 0, 0);
    column->addWidget(details);
    auto *addDetail = new TextActionButton(QStringLiteral("Add a detail"), [this] { this->addDetail(); });
    addDetail->setObjectName(QStringLiteral("voiceAddDetail"));
    column->addWidget(addDetail, 0, Qt::AlignLeft);
    return box;
}

void VoiceTemplateForm::addQuestion(const QString &text)
{
    // Without the box there is nowhere to put a row, and nothing is added to the lists either.
    if (!m_questionBox)
        return;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto *field = lineField(QString(), QStringLiteral("e.g. Can you confirm your appointment is still on?"));
    field->setText(text);
    line->addWidget(field, 1);
    auto *remove = new TextActionButton(QStringLiteral("Remove"), [this, row] {
        // The row is looked up at the click because its index shifts when an earlier one is
        // removed. If it is no longer listed, indexOf() gives -1 and removeQuestion() ignores it.
        const int at = int(m_questionRows.indexOf(row));
        removeQuestion(at);
    });
    line->addWidget(remove);
    m_questionBox->addWidget(row);
    // All three lists grow together before relabel(), which reads them by one index and replaces
    // the unlabelled field made above with a numbered one.
    m_questions.append(field);
    m_questionRows.append(row);
    m_questionRemovers.append(remove);
    relabel();
}

void VoiceTemplateForm::removeQuestion(int index)
{
    // The last row stays: there is always one question to fill in.
    if (index < 0 || index >= m_questions.size() || m_questions.size() < 2)
        return;
    // The click on Remove comes from a button inside this row, so the row is deleted once control
    // is back in the event loop, not under the running handler.
    if (m_questionRows.at(index))
        m_questionRows.at(index)->deleteLater();
    m_questions.removeAt(index);
    m_questionRows.removeAt(index);
    m_questionRemovers.removeAt(index);
    relabel();
}

// Rebuilds each question field to give it its number: with rows A, B and C, removing A leaves B as
// Question 1 and C as Question 2. A pointer taken from question() before a call must not be used
// after it, as the field behind it has been replaced.
void VoiceTemplateForm::relabel()
{
    for (int i = 0; i < m_questions.size(); ++i) {
        if (m_questions.at(i)) {
            const QString text = m_questions.at(i)->text();
            // The label is fixed at creation: the row keeps its text and gets its new number.
            auto *renumbered = lineField(QStringLiteral("Question %1").arg(i + 1),
                QStringLiteral("e.g. Can you confirm your appointment is still on?"));
            renumbered->setText(text);
            // The cast holds because addQuestion() gives each row a QHBoxLayout.
            auto *line = static_cast<QHBoxLayout *>(m_questionRows.at(i)->layout());
            // replaceWidget() returns the old layout item, which the caller owns, but leaves the
            // old field alive; the item is deleted here and the field by deleteLater().
            delete line->replaceWidget(m_questions.at(i), renumbered);
            m_questions.at(i)->deleteLater();
            m_questions[i] = renumbered;
        }
        // A single row hides its Remove, matching the refusal in removeQuestion().
        if (m_questionRemovers.at(i))
            m_questionRemovers.at(i)->setVisible(m_questions.size() > 1);
    }
}

// Detail labels carry no number, so adding or removing a row leaves the other fields as they are.
// Unlike questions, the rows may go down to none.
void VoiceTemplateForm::addDetail(const QString &label, const QString &value)
{
    if (!m_detailBox)
        return;
    Detail detail;
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    detail.label = lineField(QStringLiteral("Label"), QStringLiteral("e.g. business name"));
    detail.value = lineField(QStringLiteral("Value"), QStringLiteral("e.g. City Dental Clinic"));
    detail.label->setText(label);
    detail.value->setText(value);
    detail.row = row;
    line->addWidget(detail.label, 1);
    line->addWidget(detail.value, 1);
    line->addWidget(new TextActionButton(QStringLiteral("Remove"), [this, row] {
        for (int i = 0; i < m_details.size(); ++i)
            if (m_details.at(i).row == row) {
                removeDetail(i);
                return;
            }
    }));
    m_detailBox->addWidget(row);
    m_details.append(detail);
}

void VoiceTemplateForm::removeDetail(int index)
{
    if (index < 0 || index >= m_details.size())
        return;
    if (m_details.at(index).row)
        m_details.at(index).row->deleteLater();
    m_details.removeAt(index);
}

// True picks the value field and false the label field; an index out of range gives null.
ElegantTextField *VoiceTemplateForm::detailField(int index, bool value) const
{
    if (index < 0 || index >= m_details.size())
        return nullptr;
    return value ? m_details.at(index).value : m_details.at(index).label;
}

TextPairs VoiceTemplateForm::details() const
{
    TextPairs pairs;
    for (const Detail &detail : m_details) {
        // Rows Hours=9-5, City=Pune, Hours=9-6 give Hours=9-6, City=Pune. Labels are compared
        // after trimming and with case, so hours and Hours stay apart. A label with an empty value
        // is still sent.
        const QString label = detail.label ? detail.label->text().trimmed() : QString();
        if (label.isEmpty())
            continue;
        const QString value = detail.value ? detail.value->text().trimmed() : QString();
        const auto same
            = std::find_if(pairs.begin(), pairs.end(), [&label](const auto &pair) { return pair.first == label; });
        if (same != pairs.end())
            same->second = value;
        else
            pairs.append({ label, value });
    }
    return pairs;
}

QCoro::Task<FormOutcome> VoiceTemplateForm::submit(FormPage::Values values)
{
    const QString persona = values.value(QStringLiteral("persona")).trimmed();
    QStringList questions;
    for (const QPointer<ElegantTextField> &field : std::as_const(m_questions))
        if (field && !field->text().trimmed().isEmpty())
            questions.append(field->text().trimmed());
    // One of the two is enough, and rows left blank do not count as questions. The empty outcome
    // ends the save before a request is made.
    if (persona.isEmpty() && questions.isEmpty()) {
        m_context.toast(
            ToastVariant::Error, QStringLiteral("Please describe the caller or add at least one question."));
        co_return FormOutcome {};
    }
    const TextPairs sentDetails = details();
    const std::optional<MessageTemplate> edited = m_edited;
    const QString name = values.value(QStringLiteral("templateName")).trimmed();
    // An edit keeps the stored language and sends no name; the update goes by id.
    const QString language = edited ? edited->language : values.value(QStringLiteral("language"));
    MessageTemplateService service(m_context.http);
    QCoro::Task<std::optional<MessageTemplate>> request = edited
        ? service.updateVoiceTemplate(edited->id, language, persona, questions, sentDetails)
        : service.createVoiceTemplate(name, language, persona, questions, sentDetails);
    const QString toast = QStringLiteral("Template saved and ready to use.");
    const QPointer<QObject> self(this);
    // Awaiting here keeps the locals, service among them, alive until the save ends. self turns
    // null if the form is destroyed meanwhile.
    co_return co_await templateform::finishSave(m_context, self, std::move(request), toast);
}
