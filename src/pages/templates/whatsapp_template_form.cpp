/*
 * Edits a WhatsApp template as a form page and turns the fields back into a JSON list of
 * components. spec() describes the page, bodyExtras() and extra() add the blank and button
 * controls, and the constructor then fills the button cards from the stored content. A change of
 * the body runs syncExamples(), which keeps one example field per blank. On save, submit() checks
 * buttons, body and examples in that order, has content() build the components and passes the
 * request to templateform::finishSave(). A media header and buttons of other kinds are kept aside
 * for content() to send back.
 */
#include "pages/templates/whatsapp_template_form.h"

#include "pages/templates/template_form_parts.h"
#include "pages/templates/template_row.h"
#include "services/message_template_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/form_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/team_cards.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// submit() drops a category that is not listed here, so an option added to the category choice in
// spec() has to be added here too.
const QStringList kCategories { QStringLiteral("UTILITY"), QStringLiteral("MARKETING") };

QString buttonLabel(const QString &kind)
{
    if (kind == QLatin1String("URL"))
        return QStringLiteral("Link");
    if (kind == QLatin1String("PHONE_NUMBER"))
        return QStringLiteral("Phone number");
    return QStringLiteral("Quick reply");
}

// Each kind's icon, in the add menu and on its card: a reply arrow, a link,
// a phone.
char32_t buttonGlyph(const QString &kind)
{
    if (kind == QLatin1String("URL"))
        return 0xE102;
    if (kind == QLatin1String("PHONE_NUMBER"))
        return 0xE133;
    return 0xE22A;
}

bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

// A text of spaces alone counts as missing. The nullopt for a good text matters to submit(), which
// hands it to setErrorText() in place of an earlier message.
std::optional<QString> required(const QString &text, const char *message)
{
    return blank(text) ? std::optional<QString>(QString::fromUtf8(message)) : std::nullopt;
}

ElegantTextField *textField(
    const QString &label, std::optional<int> maxLength = std::nullopt, std::optional<QString> hint = std::nullopt)
{
    ElegantTextFieldOptions options;
    options.label = label;
    options.maxLength = maxLength;
    options.hint = std::move(hint);
    return new ElegantTextField(options);
}

QJsonArray componentsOf(const MessageTemplate &item)
{
    return item.rawContent ? item.rawContent->value(QStringLiteral("components")).toArray() : QJsonArray {};
}

// The type must be given in upper case, since only the stored side is raised: a stored "header"
// matches HEADER. An empty object means there is no such component.
QJsonObject firstComponent(const MessageTemplate &item, const char *type)
{
    for (const QJsonValue &value : componentsOf(item))
        if (value.toObject().value(QStringLiteral("type")).toString().toUpper() == QLatin1String(type))
            return value.toObject();
    return {};
}

} // namespace

WhatsAppTemplateForm::WhatsAppTemplateForm(
    const PageContext &context, std::optional<MessageTemplate> edited, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_edited(std::move(edited))
{
    setObjectName(QStringLiteral("whatsappTemplateForm"));
    // spec() reads m_context and m_edited, both set by now. Code that goes through m_form, such as
    // syncExamples(), must wait until host() has returned and the pointer is set.
    m_form = templateform::host(this, context, spec());
    if (ElegantTextField *body = m_form->field(QStringLiteral("body")))
        connect(body, &ElegantTextField::textChanged, this, [this] { syncExamples(); });
    if (m_edited) {
        const QJsonObject header = firstComponent(*m_edited, "HEADER");
        // A header without a format counts as text. One of another format is kept as a whole
        // object, so a stored IMAGE header goes back as it came unless the user types a header
        // text.
        const QString format = header.value(QStringLiteral("format")).toString(QStringLiteral("TEXT")).toUpper();
        if (!header.isEmpty() && format != QLatin1String("TEXT"))
            m_mediaHeader = header;
        const QJsonObject buttons = firstComponent(*m_edited, "BUTTONS");
        for (const QJsonValue &value : buttons.value(QStringLiteral("buttons")).toArray()) {
            const QJsonObject stored = value.toObject();
            const QString kind = stored.value(QStringLiteral("type")).toString().toUpper();
            if (kind != QLatin1String("QUICK_REPLY") && kind != QLatin1String("URL")
                && kind != QLatin1String("PHONE_NUMBER")) {
                // A kind with no card here is kept as stored and takes no place in m_buttons;
                // content() puts it after the user's own buttons.
                m_keptButtons.append(stored);
                continue;
            }
            addButton(kind);
            Button &entry = m_buttons.last();
            entry.label->setText(stored.value(QStringLiteral("text")).toString());
            entry.link->setText(stored.value(QStringLiteral("url")).toString());
            entry.phone->setText(stored.value(QStringLiteral("phone_number")).toString());
            // The example is stored as a list, of which the field shows the first entry; an empty
            // or missing list gives an empty text. content() wraps the text in a list again.
            entry.example->setText(stored.value(QStringLiteral("example")).toArray().first().toString());
        }
    }
    // Does not wait for a change of the text: it makes the fields for blanks already in the body
    // and hides the note when there are none.
    syncExamples();
}

FormPage::Spec WhatsAppTemplateForm::spec()
{
    FormPage::Spec spec;
    const bool editing = m_edited.has_value();
    const bool approved = editing && m_edited->status == MessageTemplateStatus::approved;
    spec.title = editing ? QStringLiteral("Edit template") : QStringLiteral("New template");
    if (approved) {
        // WhatsApp reviews an approved template again once it changes.
        auto *banner = new ElegantCard;
        banner->setObjectName(QStringLiteral("templateEditBanner"));
        banner->setAccent(QColor::fromRgba(0xFFD97548));
        banner->setPadding(QMargins(12, 12, 12, 12));
        banner->contentLayout()->addWidget(kit::text(TextRole::BodyMedium,
            QStringLiteral("Editing an approved template sends it back to WhatsApp for review."),
            [] { return QColor::fromRgba(0xFFCA5D00); }));
        spec.introCard = banner;
    }
    FormPageField name;
    name.key = QStringLiteral("templateName");
    name.section = QStringLiteral("Template name");
    name.label = QStringLiteral("Name");
    name.hint = QStringLiteral("order_confirmation");
    // WhatsApp's rule, kept while typing: a capital or a blank is refused,
    // not lowered.
    name.keepCharacter = [](QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_'; };
    name.helper = QStringLiteral("Lowercase letters, numbers and underscores only. That's WhatsApp's rule.");
    name.autofocus = !editing;
    name.readOnly = editing;
    name.read = [](const QJsonObject &record) { return record.value(QStringLiteral("templateName")).toString(); };
    name.validator = [](const QString &text) -> std::optional<QString> {
        if (blank(text))
            return QStringLiteral("Please enter a name");
        static const QRegularExpression allowed(QStringLiteral("^[a-z0-9_]+$"));
        if (!allowed.match(text.trimmed()).hasMatch())
            return QStringLiteral("Use only lowercase letters, numbers and underscores");
        return std::nullopt;
    };
    spec.fields.append(name);
    FormPageField body;
    body.key = QStringLiteral("body");
    body.section = QStringLiteral("Message body");
    body.hint = QStringLiteral("Hello {{1}}, your order {{2}} is confirmed.");
    body.lines = 4;
    body.read = [](const QJsonObject &record) { return record.value(QStringLiteral("body")).toString(); };
    body.validator = [](const QString &text) { return required(text, "Please add body text"); };
    body.below = [this] { return bodyExtras(); };
    // WhatsApp holds a header and a footer to 60 characters; each is sent
    // only while its switch is on.
    const auto shortLine
        = [](const char *key, const char *label, const char *hint, const char *title, const char *subtitle) {
              FormPageField line;
              line.key = QString::fromLatin1(key);
              line.label = QString::fromLatin1(label);
              line.hint = QString::fromLatin1(hint);
              line.maxLength = 60;
              line.counter = true;
              line.toggle = FormPageSwitch { QString::fromLatin1(title), QString::fromLatin1(subtitle) };
              // Copies the key into the lambda, since line is a local and may be gone by the time
              // the page reads the record.
              line.read = [key = line.key](const QJsonObject &record) { return record.value(key).toString(); };
              return line;
          };
    const FormPageField header
        = shortLine("header", "Header text", "Order update", "Header (optional)", "A short title shown above the body");
    const FormPageField footer = shortLine(
        "footer", "Footer text", "Reply STOP to unsubscribe", "Footer (optional)", "A short note shown below the body");
    spec.fields.append({ body, header, footer });

    FormPageChoice category;
    category.key = QStringLiteral("category");
    category.label = QStringLiteral("Category");
    category.options = { { QStringLiteral("MARKETING"), QStringLiteral("Marketing") },
        { QStringLiteral("UTILITY"), QStringLiteral("Utility") } };
    category.read = [](const QJsonObject &record) { return record.value(QStringLiteral("category")).toString(); };
    category.helper = [](const QString &value) {
        if (value == QLatin1String("MARKETING"))
            return QStringLiteral("Promotions, offers, and updates");
        if (value == QLatin1String("UTILITY"))
            return QStringLiteral("Order confirmations, account alerts, and reminders");
        return QString();
    };
    category.dropDown = true;
    category.afterField = QStringLiteral("templateName");
    // Matches submit(), which leaves the category out of an update to an approved template.
    if (approved)
        category.lockedReason = QStringLiteral("WhatsApp doesn't allow changing an approved template's category.");
    FormPageChoice language = editing ? templateform::languageChoice(QStringLiteral(
                                  "WhatsApp doesn't allow changing a template's language after it's created."))
                                      : templateform::languageChoice();
    // Drops any subtitle the shared languageChoice() brings, because here the language shares a
    // section with the category. The section title sits on the language, the first of the two
    // appended.
    language.subtitle.clear();
    language.dropDown = true;
    language.afterField = QStringLiteral("templateName");
    language.section = QStringLiteral("Language and category");
    spec.choices.append({ language, category });

    // A new template sets just the two choices; the text fields look up a missing key and get an
    // empty string.
    QJsonObject initial { { QStringLiteral("category"), QStringLiteral("UTILITY") },
        { QStringLiteral("language"), QStringLiteral("en") } };
    if (m_edited) {
        const TemplateContent &content = m_edited->content;
        initial = QJsonObject { { QStringLiteral("templateName"), m_edited->templateName },
            { QStringLiteral("category"), m_edited->category.value_or(QStringLiteral("UTILITY")) },
            { QStringLiteral("language"), m_edited->language },
            { QStringLiteral("body"), content.body() ? content.body()->text.value_or(QString()) : QString() },
            { QStringLiteral("header"), content.header() ? content.header()->text.value_or(QString()) : QString() },
            { QStringLiteral("footer"), content.footer() ? content.footer()->text.value_or(QString()) : QString() } };
    }
    spec.initial = initial;
    templateform::wire(
        spec, m_context, editing ? QStringLiteral("Save changes") : QStringLiteral("Submit for review"),
        [this] { return extra(); }, [this](FormPage::Values values) { return submit(std::move(values)); });
    spec.submitAlignment = Qt::AlignRight;
    return spec;
}

// Builds the empty frame below the body: the button, the note and the box. The example fields
// themselves come from syncExamples(), which does nothing until m_exampleBox is set here.
QWidget *WhatsAppTemplateForm::bodyExtras()
{
    auto *box = new QWidget;
    QVBoxLayout *column = templateform::column(box, 8);
    column->addWidget(templateform::addBlankButton([this] { insertBlank(); }));
    // The note and the example fields show only while the body has a blank.
    ElegantLabel *note = kit::text(TextRole::BodySmall,
        QStringLiteral("Example values for each blank (WhatsApp needs these to review your template)"),
        [] { return AppTheme::txtTertiary(); });
    note->setObjectName(QStringLiteral("templateExampleNote"));
    note->setWordWrap(true);
    column->addWidget(note);
    m_exampleNote = note;
    auto *examples = new QWidget;
    m_exampleBox = new QVBoxLayout(examples);
    m_exampleBox->setContentsMargins(0, 0, 0, 0);
    m_exampleBox->setSpacing(8);
    column->addWidget(examples);
    return box;
}

// Makes the card that holds the template's buttons, with an empty list at first. addButton() needs
// the m_buttonBox set here and adds nothing without it.
QWidget *WhatsAppTemplateForm::extra()
{
    auto *card = new FormCard;
    card->setObjectName(QStringLiteral("templateButtons"));
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(12);
    auto *head = new QHBoxLayout;
    head->addWidget(kit::text(TextRole::LabelLarge, QStringLiteral("Buttons (optional)"), {}, 600), 1);
    auto *add = new TextActionButton(QStringLiteral("Add button"));
    add->setObjectName(QStringLiteral("templateAddButton"));
    add->setTextStyleColor([] { return QColor::fromRgba(0xFFD97548); });
    // Guards the popup's anchor: a QPointer reads null once the button is destroyed, where a raw
    // pointer would dangle.
    QPointer<TextActionButton> anchor(add);
    add->setOnPressed([this, anchor] {
        if (!anchor)
            return;
        QList<ElegantPopupItem<QString>> kinds;
        for (const char *word : { "QUICK_REPLY", "URL", "PHONE_NUMBER" })
            kinds.append({ .value = QString::fromLatin1(word),
                .label = buttonLabel(QString::fromLatin1(word)),
                .icon = buttonGlyph(QString::fromLatin1(word)) });
        showElegantPopup<QString>(
            anchor, kinds, [this](const QString &kind) { addButton(kind); }, { .align = PopupAlign::end });
    });
    head->addWidget(add);
    column->addLayout(head);
    m_addButtons = add;
    m_noButtons = kit::text(TextRole::BodyMedium, QStringLiteral("No buttons added yet. Up to 3 buttons total."),
        [] { return AppTheme::txtTertiary(); });
    m_noButtons->setObjectName(QStringLiteral("templateNoButtons"));
    column->addWidget(m_noButtons);
    auto *buttons = new QWidget;
    m_buttonBox = new QVBoxLayout(buttons);
    m_buttonBox->setContentsMargins(0, 0, 0, 0);
    m_buttonBox->setSpacing(12);
    column->addWidget(buttons);
    return card;
}

// Changes the text alone; the new blank's example field comes through the textChanged connection
// made in the constructor.
void WhatsAppTemplateForm::insertBlank()
{
    if (ElegantTextField *body = m_form->field(QStringLiteral("body")))
        templaterow::insertBlank(body->textEdit());
}

// Matches the example fields to the body's blanks without rebuilding those still in use. With
// fields 1 and 2 and a body that now holds {{2}} and {{3}}, field 1 goes, field 2 keeps what was
// typed and field 3 is created.
void WhatsAppTemplateForm::syncExamples()
{
    if (!m_exampleBox)
        return;
    ElegantTextField *body = m_form->field(QStringLiteral("body"));
    const QList<qint64> blanks = templaterow::blankNumbers(body ? body->text() : QString());
    // erase() returns the next entry, so the iterator is stepped by hand only when the entry
    // stays; a step in the loop header as well would skip one.
    for (auto it = m_examples.begin(); it != m_examples.end();) {
        if (blanks.contains(it.key())) {
            ++it;
            continue;
        }
        // The text typed for a blank goes with its field: deleting {{2}} from the body and typing
        // it again starts with an empty example.
        if (it.value())
            it.value()->deleteLater();
        it = m_examples.erase(it);
    }
    for (const qint64 number : blanks) {
        if (m_examples.contains(number))
            continue;
        auto *field
            = textField(QStringLiteral("Blank {{%1}} example").arg(number), std::nullopt, QStringLiteral("e.g. John"));
        field->setObjectName(QStringLiteral("templateExample:") + QString::number(number));
        // New fields go into the map first and reach the layout in the loop at the end. That loop
        // adds the old fields again too, and adding a widget already in the layout moves it to the
        // end. So with 1 and 3 shown and 2 typed, the order becomes 1, 2, 3 and not 1, 3, 2.
        m_examples.insert(number, field);
    }
    if (m_exampleNote)
        m_exampleNote->setVisible(!blanks.isEmpty());
    // Ascending, as the blanks are numbered.
    for (const QPointer<ElegantTextField> &field : std::as_const(m_examples))
        if (field)
            m_exampleBox->addWidget(field);
}

void WhatsAppTemplateForm::addButton(const QString &kind)
{
    // A fourth button is refused, and so is a button asked for before extra() has made the box.
    if (m_buttons.size() >= 3 || !m_buttonBox)
        return;
    Button entry;
    entry.kind = kind;
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("templateButton"));
    QVBoxLayout *column = card->contentLayout();
    auto *head = new QHBoxLayout;
    head->setSpacing(8);
    auto *glyph = new GlyphView(
        buttonGlyph(kind), 14, [] { return AppTheme::txtSecondary(); }, 14);
    glyph->setObjectName(QStringLiteral("templateButtonKind"));
    head->addWidget(glyph, 0, Qt::AlignVCenter);
    head->addWidget(kit::text(
                        TextRole::LabelLarge, buttonLabel(kind), [] { return AppTheme::txtSecondary(); }, 600),
        1);
    // The card is looked up at the click because indexes shift: once the first of three is
    // removed, the third sits at index 1.
    auto *remove = new IconActionButton(0xE1B2, QStringLiteral("Remove"), [this, card] {
        for (int i = 0; i < m_buttons.size(); ++i)
            if (m_buttons.at(i).card == card) {
                removeButton(i);
                return;
            }
    });
    remove->setObjectName(QStringLiteral("templateButtonRemove"));
    remove->setColor([] { return AppTheme::txtTertiary(); });
    head->addWidget(remove, 0, Qt::AlignVCenter);
    column->addLayout(head);
    // All four fields are made whatever the kind and merely hidden when they do not fit, so code
    // can set or read each of them without knowing the kind.
    entry.label = textField(QStringLiteral("Button label"), 20,
        kind == QLatin1String("QUICK_REPLY") ? QStringLiteral("e.g. Yes") : QStringLiteral("e.g. Track order"));
    entry.link = textField(QStringLiteral("URL"), std::nullopt, QStringLiteral("https://example.com/order/{{1}}"));
    entry.phone = textField(QStringLiteral("Phone number"), std::nullopt, QStringLiteral("+91XXXXXXXXXX"));
    entry.example = textField(QStringLiteral("Example URL (for WhatsApp review)"), std::nullopt,
        QStringLiteral("https://example.com/order/12345"));
    column->addWidget(entry.label);
    column->addWidget(entry.link);
    column->addWidget(entry.example);
    column->addWidget(entry.phone);
    entry.link->setVisible(kind == QLatin1String("URL"));
    entry.example->setVisible(kind == QLatin1String("URL"));
    entry.phone->setVisible(kind == QLatin1String("PHONE_NUMBER"));
    entry.card = card;
    m_buttonBox->addWidget(card);
    m_buttons.append(entry);
    redrawButtons();
}

void WhatsAppTemplateForm::removeButton(int index)
{
    if (index < 0 || index >= m_buttons.size())
        return;
    // Remove sits inside the card, so deleting the card at once would destroy the button while its
    // own handler runs; deleteLater() waits for the event loop.
    if (m_buttons.at(index).card)
        m_buttons.at(index).card->deleteLater();
    m_buttons.removeAt(index);
    redrawButtons();
}

// Must follow each change of m_buttons, as in addButton() and removeButton(): the add button shows
// below three cards and the note at none. Removing the third card therefore brings the add button
// back.
void WhatsAppTemplateForm::redrawButtons()
{
    if (m_addButtons)
        m_addButtons->setVisible(m_buttons.size() < 3);
    if (m_noButtons)
        m_noButtons->setVisible(m_buttons.isEmpty());
}

ElegantTextField *WhatsAppTemplateForm::buttonField(int index, const QString &part) const
{
    if (index < 0 || index >= m_buttons.size())
        return nullptr;
    const Button &entry = m_buttons.at(index);
    if (part == QLatin1String("label"))
        return entry.label;
    if (part == QLatin1String("link"))
        return entry.link;
    if (part == QLatin1String("example"))
        return entry.example;
    return entry.phone;
}

// Builds the components in the order header, body, footer, buttons. The body goes in whatever it
// holds, the others only when they have something to send. It refuses nothing itself, so submit()
// has to turn back bad input before calling it.
QJsonObject WhatsAppTemplateForm::content(const FormPage::Values &values) const
{
    QJsonArray components;
    const QString header = values.value(QStringLiteral("header")).trimmed();
    // A typed header wins over the kept media header; at most one of the two is sent.
    if (!header.isEmpty())
        components.append(QJsonObject { { QStringLiteral("type"), QStringLiteral("HEADER") },
            { QStringLiteral("format"), QStringLiteral("TEXT") }, { QStringLiteral("text"), header } });
    else if (m_mediaHeader)
        components.append(*m_mediaHeader);
    const QString body = values.value(QStringLiteral("body")).trimmed();
    QJsonObject bodyPart { { QStringLiteral("type"), QStringLiteral("BODY") }, { QStringLiteral("text"), body } };
    const QList<qint64> blanks = templaterow::blankNumbers(body);
    if (!blanks.isEmpty()) {
        // One example per blank in ascending order, not in the order of the text. For "{{2}} for
        // {{1}}" with Ann as 1 and Tea as 2, the list is Ann, Tea. A missing field still puts in
        // an empty string, so later examples keep their positions.
        QJsonArray examples;
        for (const qint64 number : blanks) {
            const ElegantTextField *field = m_examples.value(number);
            examples.append(field ? field->text().trimmed() : QString());
        }
        QJsonArray nested; // one list of examples inside the list; braces alone would copy instead of nest
        nested.append(examples);
        bodyPart.insert(QStringLiteral("example"), QJsonObject { { QStringLiteral("body_text"), nested } });
    }
    components.append(bodyPart);
    const QString footer = values.value(QStringLiteral("footer")).trimmed();
    if (!footer.isEmpty())
        components.append(
            QJsonObject { { QStringLiteral("type"), QStringLiteral("FOOTER") }, { QStringLiteral("text"), footer } });
    // Two lists, so that the quick replies come out as one run at the front. Link, quick reply,
    // phone on screen becomes quick reply, link, phone; the kept buttons follow last.
    QJsonArray quick;
    QJsonArray others;
    for (const Button &entry : m_buttons) {
        QJsonObject button { { QStringLiteral("type"), entry.kind },
            { QStringLiteral("text"), entry.label->text().trimmed() } };
        // The fields sent are those that belong to the kind; text in a hidden field stays behind.
        if (entry.kind == QLatin1String("URL")) {
            button.insert(QStringLiteral("url"), entry.link->text().trimmed());
            // An empty example field leaves the key out, which submit() allows for a link without
            // a blank.
            if (!blank(entry.example->text()))
                button.insert(QStringLiteral("example"), QJsonArray { entry.example->text().trimmed() });
        } else if (entry.kind == QLatin1String("PHONE_NUMBER")) {
            button.insert(QStringLiteral("phone_number"), entry.phone->text().trimmed());
        }
        (entry.kind == QLatin1String("QUICK_REPLY") ? quick : others).append(button);
    }
    for (const QJsonObject &kept : m_keptButtons)
        others.append(kept);
    for (const QJsonValue &button : others)
        quick.append(button);
    if (!quick.isEmpty())
        components.append(QJsonObject {
            { QStringLiteral("type"), QStringLiteral("BUTTONS") }, { QStringLiteral("buttons"), quick } });
    return QJsonObject { { QStringLiteral("components"), components } };
}

QCoro::Task<FormOutcome> WhatsAppTemplateForm::submit(FormPage::Values values)
{
    // The buttons' own rules first: each shows its sentence under its field.
    bool refused = false;
    // Runs through all buttons before giving up, so the faulty fields show their messages in one
    // go, and a field since corrected has its old message cleared.
    for (const Button &entry : m_buttons) {
        entry.label->setErrorText(required(entry.label->text(), "Please add a label for this button"));
        refused |= entry.label->errorText().has_value();
        if (entry.kind == QLatin1String("URL")) {
            entry.link->setErrorText(required(entry.link->text(), "Please add the link this button opens"));
            // The test looks for an opening {{ alone, so a half-typed blank asks for an example
            // too. A link ending in {{1}} with no example is refused; the same link with one
            // passes.
            const bool needsExample = entry.link->text().contains(QStringLiteral("{{")) && blank(entry.example->text());
            entry.example->setErrorText(needsExample
                    ? std::optional<QString>(QStringLiteral("WhatsApp needs an example link when the URL has a blank"))
                    : std::nullopt);
            refused |= entry.link->errorText().has_value() || needsExample;
        } else if (entry.kind == QLatin1String("PHONE_NUMBER")) {
            entry.phone->setErrorText(required(entry.phone->text(), "Please add the phone number this button calls"));
            refused |= entry.phone->errorText().has_value();
        }
    }
    if (refused)
        co_return FormOutcome {};
    const QString body = values.value(QStringLiteral("body")).trimmed();
    if (body.isEmpty()) {
        m_context.toast(ToastVariant::Error, QStringLiteral("Please add some body text for the template."));
        co_return FormOutcome {};
    }
    for (const qint64 number : templaterow::blankNumbers(body)) {
        const ElegantTextField *field = m_examples.value(number);
        // Stops at the first blank without an example: with 1 filled and 2 and 3 empty, the toast
        // names blank 2.
        if (!field || blank(field->text())) {
            m_context.toast(ToastVariant::Error,
                QStringLiteral("WhatsApp needs an example for each blank. Please fill in blank %1.").arg(number));
            co_return FormOutcome {};
        }
    }
    const QJsonObject sent = content(values);
    // Comes from the same trimmed body as the examples in sent, so both lists follow the same
    // numbers in the same order.
    const QStringList variables = templaterow::variablesOf(body);
    // A category outside the two offered is never written back, nor one
    // WhatsApp has approved.
    std::optional<QString> category = values.value(QStringLiteral("category"));
    // The optional has just been given a value, so it can be dereferenced. After reset(), an
    // update passes no category and a new template falls back to UTILITY.
    if (!kCategories.contains(*category))
        category.reset();
    const std::optional<MessageTemplate> edited = m_edited;
    MessageTemplateService service(m_context.http);
    QCoro::Task<std::optional<MessageTemplate>> request;
    if (edited) {
        if (edited->status == MessageTemplateStatus::approved)
            category.reset();
        // An update carries no name or language; spec() shows both as fixed during an edit.
        request = service.updateTemplate(edited->id, category, sent, variables);
    } else {
        const QString templateNameText = values.value(QStringLiteral("templateName")).trimmed();
        const QString categoryText = category.value_or(QStringLiteral("UTILITY"));
        const QString languageText = values.value(QStringLiteral("language"));
        request = service.createTemplate(templateNameText, categoryText, languageText, sent, variables);
    }
    const QString toast = edited ? QStringLiteral("Template updated and sent back to WhatsApp for review.")
                                 : QStringLiteral("Template submitted to WhatsApp for review.");
    // Turns null if the form is destroyed while the request is running, which a raw this could not
    // tell finishSave().
    const QPointer<QObject> self(this);
    // Awaiting here, instead of passing the task on, keeps service alive in this coroutine's frame
    // until the save is done.
    co_return co_await templateform::finishSave(m_context, self, std::move(request), toast);
}
