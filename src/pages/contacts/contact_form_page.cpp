/*
 * Builds the page that creates a contact or edits an existing one, told apart by whether an id was
 * given. The constructor describes the form to a FormPage: text fields, a loader when there is an
 * id, extra controls, and what to do on submit and back. The private switch and special days are
 * not among the form's values; they live in m_private and m_days, while m_loaded keeps the stored
 * contact that unsaved changes are measured against. Saving gathers both halves into one input,
 * sends it, and on success refreshes m_loaded before queueing the way out. Coroutines that touch
 * the page after a wait first check a QPointer to it.
 */
#include "pages/contacts/contact_form_page.h"

#include "pages/contacts/contact_rules.h"
#include "services/contacts/contact_service.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "widgets/page/page_host.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QHBoxLayout>
#include <QLocale>
#include <QVBoxLayout>

namespace {

// The key must be spelled as in the constructor's field() calls; a mismatch still compiles.
QString text(const FormPage::Values &values, const char *key)
{
    return values.value(QLatin1String(key));
}

// Builds one text field whose reader looks up the same key in the record the loader returns, so
// formRecord must use that key too. A missing or non-string entry reads as an empty string.
// Without a validator argument the field gets an empty function.
FormPageField field(const char *key, const char *label, const char *hint, int lines = 1,
    std::function<std::optional<QString>(const QString &)> validator = {})
{
    FormPageField out;
    out.key = QLatin1String(key);
    out.label = QLatin1String(label);
    out.hint = QLatin1String(hint);
    out.lines = lines;
    out.read = [key = out.key](const QJsonObject &record) { return record.value(key).toString(); };
    out.validator = std::move(validator);
    return out;
}

// Flattens a contact into the strings the fields show. An absent optional and an empty one both
// become an empty string here, so save needs m_loaded to tell them apart again. Tags are joined
// into one line, for example "work" and "client" into "work, client", which save splits again
// through contactrules::tagsFrom.
QJsonObject formRecord(const Contact &contact)
{
    return { { QStringLiteral("name"), contact.name }, { QStringLiteral("description"), contact.description },
        { QStringLiteral("email"), contact.email.value_or(QString()) },
        { QStringLiteral("phone"), contact.phone.value_or(QString()) },
        { QStringLiteral("organization"), contact.organization.value_or(QString()) },
        { QStringLiteral("title"), contact.title.value_or(QString()) },
        { QStringLiteral("tags"), contact.tags.join(QStringLiteral(", ")) } };
}

struct DayTypeOption
{
    SpecialDayType value;
    QString label;
};

// The position in this list is also the chip index in askSpecialDay. Birthday has to stay first,
// because the sheet starts with chip 0 chosen and with BIRTHDAY as its type.
const QList<DayTypeOption> kDayTypes {
    { SpecialDayType::BIRTHDAY, QStringLiteral("Birthday") },
    { SpecialDayType::WORK_ANNIVERSARY, QStringLiteral("Work Anniversary") },
    { SpecialDayType::WEDDING_ANNIVERSARY, QStringLiteral("Wedding Anniversary") },
    { SpecialDayType::OTHER, QStringLiteral("Other") },
};

// Uses English month names whatever the system locale, matching the page's English texts: 5 March
// 2024 gives "March 5, 2024".
QString longDate(QDate date)
{
    return QLocale(QLocale::English).toString(date, QStringLiteral("MMMM d, yyyy"));
}

} // namespace

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ContactFormPage::ContactFormPage(const PageContext &context, std::optional<QString> id, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_id(std::move(id))
{
    setObjectName(isNew() ? QStringLiteral("newContactPage") : QStringLiteral("editContactPage"));
    FormPage::Spec spec;
    spec.title = isNew() ? QStringLiteral("New Contact") : QStringLiteral("Edit Contact");
    spec.fields = {
        field("name", "Name *", "Enter contact name", 1,
            // A closure or local type beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [](const QString &value) {
                return contactrules::requiredProblem(value, QStringLiteral("Name is required"));
            }),
        field("description", "Description *", "Enter contact description", 3,
            // A closure or local type beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [](const QString &value) {
                return contactrules::requiredProblem(value, QStringLiteral("Description is required"));
            }),
        field("email", "Email", "Enter email address", 1, &contactrules::emailProblem),
        field("phone", "Phone", "Enter phone number"),
        field("organization", "Organization", "Enter organization name"),
        field("title", "Title", "Enter job title"),
        field("tags", "Tags (comma separated)", "work, client, important"),
    };
    // Relies on the name field being first in the list above. An existing contact opens without
    // taking the focus.
    spec.fields.first().autofocus = isNew();
    spec.submitLabel = QStringLiteral("Save contact");
    spec.leaveQuestion = isNew() ? QStringLiteral("Do you want to save your contact before leaving?")
                                 : QStringLiteral("Do you want to save your changes before leaving?");
    // Without an id no loader is set and m_loaded starts out empty, which the code below reads as
    // a public contact with no special days.
    if (m_id) {
        spec.subject = QStringLiteral("this contact");
        QPointer<ContactFormPage> self(this);
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        spec.load = [self, id = *m_id, http = &m_context.http]() -> QCoro::Task<QJsonObject> {
            // Held by the frame: the closure may go with the page while this waits.
            // The coroutine frame keeps its own copy.
            // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
            const QPointer<ContactFormPage> page = self;
            ContactService contacts(*http);
            const Contact contact = co_await contacts.getContact(id);
            // The switch and the day list are filled before the record is returned, since extras()
            // draws from these members and not from the record. If the page is gone, the record is
            // still returned but no member is touched.
            if (page) {
                page->m_loaded = contact;
                page->m_private = contact.type == ContactType::PRIVATE;
                page->m_days = contact.specialDays;
            }
            co_return formRecord(contact);
        };
    }
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.extra = [this](const QJsonObject &) { return extras(); };
    // Covers what the text fields cannot report. A new contact is compared with public and no
    // days, so turning the switch on and off again leaves it unchanged. The list comparison minds
    // order: removing the first of two different days and adding it again puts it last and counts
    // as a change.
    spec.extraDirty = [this] {
        const bool loadedPrivate = m_loaded && m_loaded->type == ContactType::PRIVATE;
        const QList<SpecialDay> loadedDays = m_loaded ? m_loaded->specialDays : QList<SpecialDay> {};
        return m_private != loadedPrivate || m_days != loadedDays;
    };
    spec.submit = [this](FormPage::Values values) { return save(std::move(values)); };
    spec.onBack = [this] { leave(false); };
    m_form = new FormPage(context, spec);
    pagehost::fill(this, m_form);
}

// Creates the controls beside the text fields. The label and the row layout must be stored in
// their members before setPrivate and redrawDays run, as those two fill them in from the current
// state.
QWidget *ContactFormPage::extras()
{
    auto [holder, column] = kit::columnBox(QStringLiteral("contactFormExtras"), { 0, 0, 0, 0 }, 12);

    auto *visibility = new QHBoxLayout;
    auto *toggle = new ElegantSwitch(m_private, [this](bool on) { setPrivate(on); });
    toggle->setObjectName(QStringLiteral("privateSwitch"));
    visibility->addWidget(toggle);
    auto *label = kit::text(TextRole::BodyLarge, {});
    label->setObjectName(QStringLiteral("visibilityLabel"));
    m_visibilityLabel = label;
    visibility->addWidget(label, 1);
    column->insertLayout(0, visibility);
    // Gives the label its first text; m_private keeps the value it has.
    setPrivate(m_private);

    auto *daysHead = new QHBoxLayout;
    daysHead->addWidget(kit::text(TextRole::BodyLarge, QStringLiteral("Special Days"), {}, 600), 1);
    auto *add = new TextActionButton(
        QStringLiteral("+ Add"), [this] { detachTask(addSpecialDay(), this, "adding a special day"); });
    add->setObjectName(QStringLiteral("addSpecialDayButton"));
    daysHead->addWidget(add);
    column->addLayout(daysHead);
    auto *days = new QWidget;
    m_dayRows = new QVBoxLayout(days);
    m_dayRows->setContentsMargins(0, 0, 0, 0);
    m_dayRows->setSpacing(8);
    column->addWidget(days);
    redrawDays();

    // Goes through the form's submit rather than calling save directly, so the form hands over its
    // values. The boolean result is dropped because save reports success and failure itself with
    // toasts.
    m_saveButton = new PrimaryButton(isNew() ? QStringLiteral("Save Contact") : QStringLiteral("Save Changes"),
        [this] { detachTask(m_form->submit(), this, "saving a contact", [](bool) {}); });
    m_saveButton->setObjectName(QStringLiteral("saveContactButton"));
    m_saveButton->setWidth(PrimaryButton::fullWidth);
    m_saveButton->setBorderRadius(8);
    column->addWidget(m_saveButton);
    return holder;
}

// Changes only the page's state and the label; nothing is sent until the contact is saved. A
// missing label is skipped, while the state is still recorded.
void ContactFormPage::setPrivate(bool on)
{
    m_private = on;
    if (auto *label = qobject_cast<ElegantLabel *>(m_visibilityLabel.data()))
        label->setText(on ? QStringLiteral("🔒  Private Contact") : QStringLiteral("🌐  Public Contact"));
}

// Rebuilds the rows from m_days instead of patching them. Each remove button holds the index its
// row had when drawn, so the rows must be redrawn after any change to the list: when row 0 of
// three goes, the old row 2 has to become row 1.
void ContactFormPage::redrawDays()
{
    if (!m_dayRows)
        return;
    // takeAt hands over ownership of the layout item, but deleting that item does not delete its
    // widget, so both are released. The widget goes through deleteLater, which waits for the event
    // loop.
    while (QLayoutItem *item = m_dayRows->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (m_days.isEmpty()) {
        m_dayRows->addWidget(kit::text(
            TextRole::BodyMedium, QStringLiteral("No special days added"), [] { return AppTheme::txtSecondary(); }));
        return;
    }
    for (int i = 0; i < m_days.size(); ++i) {
        const SpecialDay &day = m_days[i];
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("specialDayCard"));
        card->setElevation(ElegantElevation::Flat);
        auto *row = new QHBoxLayout;
        auto *texts = new QVBoxLayout;
        texts->addWidget(kit::text(TextRole::BodyLarge, day.displayName(), {}, 600));
        texts->addWidget(
            kit::text(TextRole::BodySmall, QLocale(QLocale::English).toString(day.date, QStringLiteral("MMM d, yyyy")),
                [] { return AppTheme::txtSecondary(); }));
        row->addLayout(texts, 1);
        auto *remove = new TextActionButton(QStringLiteral("✕"), [this, i] { removeSpecialDay(i); });
        remove->setObjectName(QStringLiteral("removeSpecialDay"));
        row->addWidget(remove);
        card->contentLayout()->addLayout(row);
        m_dayRows->addWidget(card);
    }
}

void ContactFormPage::removeSpecialDay(int index)
{
    // A further click can arrive before the queued redraw. With a single day, the first click
    // empties the list and a second one finds index 0 no longer below size 0, so it does nothing.
    if (index < 0 || index >= m_days.size())
        return;
    m_days.removeAt(index);
    // After the button that asked has let go of its click.
    QMetaObject::invokeMethod(this, &ContactFormPage::redrawDays, Qt::QueuedConnection);
}

// Asks for a day in a sheet and appends it to the page's list, which reaches the server only with
// the next save. The sheet starts at today's date in local time.
QCoro::Task<void> ContactFormPage::addSpecialDay()
{
    QPointer<ContactFormPage> self(this);
    const QDate today = m_context.now().toLocalTime().date();
    const std::optional<SpecialDay> day = co_await askSpecialDay(this, today);
    // The page is tested before m_days is touched, as it may have been destroyed while the sheet
    // was open. A dismissed sheet gives no day and leaves the list as it was.
    if (!self || !day)
        co_return;
    m_days.append(*day);
    redrawDays();
}

// Shows a sheet for type, name and date and waits for its end. It yields a day only when the sheet
// was closed with the confirm button, and nothing when the sheet could not open or was dismissed.
QCoro::Task<std::optional<SpecialDay>> ContactFormPage::askSpecialDay(QWidget *context, QDate initial)
{
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    struct Choice
    {
        SpecialDayType type = SpecialDayType::BIRTHDAY;
        QDate date;
    };
    // Shared, because the chip handler, the date button and the picker coroutine all write to or
    // read from the same choice, and a picker may still hold it after this function has finished.
    auto choice = std::make_shared<Choice>(Choice { SpecialDayType::BIRTHDAY, initial });
    auto [content, column] = kit::columnBox(QStringLiteral("addSpecialDaySheet"), { 0, 0, 0, 0 }, 12);
    column->addWidget(
        kit::text(TextRole::LabelMedium, QStringLiteral("Type"), [] { return AppTheme::txtSecondary(); }));
    ElegantTextFieldOptions nameOptions;
    nameOptions.label = QStringLiteral("Custom Name");
    nameOptions.hint = QStringLiteral("Enter custom day name");
    auto *custom = new ElegantTextField(nameOptions);
    custom->setObjectName(QStringLiteral("customDayName"));
    // Hidden at first, matching the initial Birthday; the chip handler shows it only for OTHER.
    custom->hide();
    // Chips that wrap: the four kinds side by side are wider than the sheet
    // on a narrow window, and a segment cut off there cannot be tapped.
    QStringList typeLabels;
    for (const DayTypeOption &option : kDayTypes)
        typeLabels.append(option.label);
    // The chip handler needs the chips it belongs to, which do not exist until their constructor
    // returns. It therefore holds this shared slot, filled right afterwards, and skips the
    // highlight while the slot is empty.
    auto shownTypes = std::make_shared<QPointer<proposal_fields::ChoiceChips>>();
    auto *types = new proposal_fields::ChoiceChips(typeLabels,
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [choice, custom, shownTypes](int index) {
            choice->type = kDayTypes.at(index).value;
            custom->setVisible(choice->type == SpecialDayType::OTHER);
            if (*shownTypes)
                (*shownTypes)->setChosen(index);
        });
    *shownTypes = types;
    types->setObjectName(QStringLiteral("specialDayType"));
    types->setChosen(0);
    column->addWidget(types);
    column->addWidget(custom);
    column->addWidget(
        kit::text(TextRole::LabelMedium, QStringLiteral("Date"), [] { return AppTheme::txtSecondary(); }));
    auto *dateRow = new QHBoxLayout;
    auto *date = kit::text(TextRole::BodyLarge, longDate(initial));
    date->setObjectName(QStringLiteral("specialDayDate"));
    dateRow->addWidget(date, 1);
    auto *change = new TextActionButton(QStringLiteral("📅"));
    change->setObjectName(QStringLiteral("pickSpecialDayDate"));
    QPointer<ElegantLabel> dateLabel(date);
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    change->setOnPressed([choice, dateLabel] {
        // Captures nothing and takes its state as parameters, which are copied into the coroutine
        // frame. Captures would belong to this local closure, which is gone once the click handler
        // returns, while the picker is still waiting.
        auto pick = [](QPointer<ElegantLabel> label, std::shared_ptr<Choice> chosen) -> QCoro::Task<void> {
            ElegantDatePickerOptions options;
            options.title = QStringLiteral("Date");
            options.firstDate = QDate(1900, 1, 1);
            options.lastDate = QDate(2100, 1, 1);
            const QDateTime initialDate = QDateTime(chosen->date, QTime(0, 0));
            const std::optional<QDateTime> picked = co_await showElegantDatePicker(label, initialDate, options);
            // Dismissing the picker keeps the earlier date. When the label is gone there is
            // nothing left to update, so the choice stays unchanged too.
            if (!label || !picked)
                co_return;
            chosen->date = picked->date();
            label->setText(longDate(chosen->date));
        };
        if (dateLabel)
            detachTask(pick(dateLabel, choice), dateLabel, "picking a special day");
    });
    dateRow->addWidget(change);
    column->addLayout(dateRow);
    // Closes the sheet with the value true, which is what the wait at the end looks for. The
    // capture names content anew because it comes from a structured binding.
    auto *add
        = new PrimaryButton(QStringLiteral("Add Special Day"), [content = content] { closeModal(content, true); });
    add->setObjectName(QStringLiteral("confirmSpecialDay"));
    add->setWidth(PrimaryButton::fullWidth);
    column->addWidget(add);
    // Read before the sheet lets go of its content.
    QString label;
    ElegantSheetOptions options;
    options.title = QStringLiteral("Add Special Day");
    options.scrollable = true;
    ModalOverlay *overlay = openElegantSheet(context, content, options);
    if (!overlay)
        co_return std::nullopt;
    QPointer<ModalOverlay> watched(overlay);
    // Copies the typed name into a local of this coroutine when the sheet finishes, so the text
    // field is not needed after the wait. Using content as the receiver ends the connection when
    // content is destroyed.
    QObject::connect(overlay, &ModalOverlay::finished, content,
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [&label, custom](const std::optional<QVariant> &) { label = custom->text(); });
    const std::optional<QVariant> answer = co_await ModalHost::result(watched);
    // Both no answer and an answer of false count as cancelled.
    if (!answer || !answer->toBool())
        co_return std::nullopt;
    co_return SpecialDay::make(choice->type, label.trimmed(), choice->date);
}

// Works out what to send for an optional field. With "555" stored and the field emptied, the
// result is an empty string; with nothing stored and the field still empty, it is nullopt. Any
// non-empty text is returned as it is, changed or not.
std::optional<QString> ContactFormPage::channel(
    const FormPage::Values &values, const char *key, const std::optional<QString> &loaded) const
{
    const QString value = text(values, key);
    if (!value.isEmpty())
        return value;
    // Emptied by the user: sent empty, which clears it on the server; left
    // out, the old value would stay while the page said it was saved.
    if (loaded && !loaded->isEmpty())
        return QString();
    return std::nullopt;
}

// Sends the whole contact, not just the changed fields, and reports the result with a toast. On
// failure the entered values and m_loaded stay as they were, so the user can try again; on success
// m_loaded is brought up to date and the page leaves.
QCoro::Task<FormOutcome> ContactFormPage::save(FormPage::Values values)
{
    ContactService::ContactInput input;
    input.name = text(values, "name");
    input.description = text(values, "description");
    input.email = channel(values, "email", m_loaded ? m_loaded->email : std::nullopt);
    input.phone = channel(values, "phone", m_loaded ? m_loaded->phone : std::nullopt);
    input.organization = channel(values, "organization", m_loaded ? m_loaded->organization : std::nullopt);
    input.title = channel(values, "title", m_loaded ? m_loaded->title : std::nullopt);
    input.tags = contactrules::tagsFrom(text(values, "tags"));
    input.specialDays = m_days;
    input.type = m_private ? ContactType::PRIVATE : ContactType::PUBLIC;
    // Kept for the failure path, which has to put the button's text back.
    const QString idleLabel = isNew() ? QStringLiteral("Save Contact") : QStringLiteral("Save Changes");
    // Disabling the button while the request runs keeps a second click from sending the contact
    // twice. Only a failure enables it again, since success leaves the page.
    if (m_saveButton) {
        m_saveButton->setText(QStringLiteral("Saving..."));
        m_saveButton->setEnabled(false);
    }
    QPointer<ContactFormPage> self(this);
    std::optional<Contact> saved;
    try {
        ContactService contacts(m_context.http);
        if (m_id)
            saved = co_await contacts.updateContact(*m_id, input);
        else
            saved = co_await contacts.createContact(input);
    } catch (...) {
        // Checked before any member is used: the request may have failed after the page was
        // destroyed, and then there is no button or toast to handle.
        if (!self)
            co_return FormOutcome {};
        m_context.toast(ToastVariant::Error,
            isNew() ? QStringLiteral("Failed to create contact") : QStringLiteral("Failed to update contact"),
            friendlyErrorMessage(std::current_exception()));
        if (m_saveButton) {
            m_saveButton->setText(idleLabel);
            m_saveButton->setEnabled(true);
        }
        co_return FormOutcome {};
    }
    if (!self)
        co_return FormOutcome {};
    // What was sent is now what is stored: nothing is left unsaved.
    m_loaded = *saved;
    // Days and type are taken from what the page holds rather than from the server's answer, so
    // extraDirty compares equal and leaving does not count them as unsaved, even if the answer
    // lists the days in another order.
    m_loaded->specialDays = m_days;
    m_loaded->type = input.type;
    m_context.toast(
        ToastVariant::Success, isNew() ? QStringLiteral("Contact created") : QStringLiteral("Contact updated"));
    // After this submit has let go of the form.
    QMetaObject::invokeMethod(
        this,
        [self] {
            if (self)
                self->leave(true);
        },
        Qt::QueuedConnection);
    co_return FormOutcome { true, std::nullopt };
}

// Goes back to the previous page, with saved telling whether a contact was stored: false from the
// back action, true after a successful save. Without a navigator it does nothing.
void ContactFormPage::leave(bool saved)
{
    Navigator *navigator = m_context.navigator;
    if (!navigator)
        return;
    // With no page to go back to, the contact list takes this one's place, and the saved flag is
    // not passed on.
    if (!navigator->canPop()) {
        navigator->go(QStringLiteral("/contacts"));
        return;
    }
    // The new-contact page hands nothing back; the edit page tells the
    // detail page whether to load again.
    if (isNew())
        navigator->pop();
    else
        navigator->popWith(saved);
}
