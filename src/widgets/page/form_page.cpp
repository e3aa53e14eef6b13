/*
 * Builds a form from the spec's fields and choices over a JSON record, either loaded or given, and
 * submits what the user entered. values() merges three layers, the baseline, the picked choices
 * and the live inputs, and serves validation, the unsaved-changes test and the submit alike. The
 * frame's content callback calls buildForm() once m_loaded is set, and redraw() brings the banner,
 * button and actions in line with the submit state. A successful submit() turns the sent values
 * into the new baseline, against which canLeave() then compares.
 */
#include "widgets/page/form_page.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/form_card.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "utils/detached_task.h"
#include "widgets/onboarding/onboarding_glyph.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QHBoxLayout>
#include <QSet>
#include <QVBoxLayout>
#include <memory>

FormPage::FormPage(const PageContext &context, Spec spec, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_spec(std::move(spec))
{
    setObjectName(QStringLiteral("formPage"));
    m_submitAction = new QAction(m_spec.submitLabel, this);
    m_submitAction->setObjectName(QStringLiteral("formSubmitAction"));
    // The button below the fields and Enter in a field trigger this same action, so they all pass
    // through the guards in submit(). The result is dropped here; confirmLeave() is the caller
    // that needs it.
    connect(m_submitAction, &QAction::triggered, this,
        [this] { detachTask(submit(), this, "submitting a form", [](bool) {}); });
    if (!m_spec.busyLabel.isEmpty()) {
        m_busyAction = new QAction(m_spec.busyLabel, this);
        m_busyAction->setObjectName(QStringLiteral("formBusyAction"));
        m_busyAction->setEnabled(false);
    }
    if (m_spec.load) {
        Resource<QJsonObject>::TypedOptions options;
        options.base.subject = m_spec.subject;
        // A record with no members still counts as ready. The handler below fills m_loaded only in
        // the Ready state, so treating {} as empty would leave the page without its form.
        options.isEmpty = [](const QJsonObject &) { return false; };
        auto *record = new Resource<QJsonObject>(m_spec.load, options, this);
        m_record = record;
        connect(record, &ResourceBase::changed, this, [this, record] {
            // Only the first answer sets the record and the baseline. A later one leaves both
            // alone, so edits are still compared with what the form started from.
            if (record->state() == ResourceState::Ready && !m_loaded) {
                m_loaded = *record->value();
                Values baseline;
                for (const FormPageField &field : m_spec.fields)
                    baseline.insert(field.key, field.read ? field.read(*m_loaded) : QString());
                for (const FormPageChoice &choice : m_spec.choices)
                    baseline.insert(choice.key, choice.read ? choice.read(*m_loaded) : QString());
                m_baseline = baseline;
            }
            redraw();
        });
    } else {
        // Without a loader the record is there at once, as an empty object if none was given, so
        // the form can be built straight away.
        m_loaded = m_spec.initial.value_or(QJsonObject {});
        for (const FormPageField &field : m_spec.fields)
            m_baseline.insert(field.key, field.read && m_spec.initial ? field.read(*m_loaded) : QString());
        // A choice's read runs even when no initial record was given, on the empty object, so it
        // can supply the starting value.
        for (const FormPageChoice &choice : m_spec.choices)
            m_baseline.insert(choice.key, choice.read ? choice.read(*m_loaded) : QString());
    }
    PageFrameSpec frame;
    frame.title = m_spec.title;
    frame.onBack = m_spec.onBack;
    frame.introCard = m_spec.introCard;
    frame.maxWidth = m_spec.maxWidth;
    frame.failure = m_spec.failure;
    // The fields only over a record that is there: a failed load shows the
    // failure with Retry instead.
    frame.content = [this]() -> QList<KeyedColumn::Entry> {
        // No content until there is a record to fill the fields from.
        if (!m_loaded)
            return {};
        return { { QStringLiteral("form"), {}, [this](QWidget *) { return buildForm(); }, {} } };
    };
    m_frame = new PageFrame(frame, m_record);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_frame);
    // Started only once the handler above is connected and the frame exists, so the first answer
    // has somewhere to be drawn.
    if (m_record)
        m_record->load();
    redraw();
}

FormPage::~FormPage() = default;

// Null for a field without a toggle, and for any key before the form is built.
ElegantSwitch *FormPage::fieldSwitch(const QString &key) const
{
    return m_switches.value(key);
}

// Creates the inputs and registers them in m_fields and m_switches, from where values() and
// submit() read them. From top to bottom: the banner, the heading, the fields with the choices
// tied to them, the extra widget, the remaining choices, the submit button and what goes below it.
QWidget *FormPage::buildForm()
{
    auto [form, column] = kit::columnBox(QStringLiteral("formFields"), { 0, 0, 0, 0 }, 12);
    m_bannerLabel = kit::text(TextRole::BodyMedium, {}, [] { return QColor::fromRgba(0xFFE53E3E); });
    m_bannerLabel->setObjectName(QStringLiteral("formBanner"));
    m_bannerLabel->setWordWrap(true);
    // When bannerUnder names a field, the label is placed in the loop below, right after that
    // field's input.
    if (m_spec.bannerUnder.isEmpty())
        column->addWidget(m_bannerLabel);
    if (!m_spec.heading.isEmpty()) {
        auto *heading = kit::text(TextRole::BodyLarge, m_spec.heading, {}, 700);
        heading->setObjectName(QStringLiteral("formHeading"));
        column->addWidget(heading);
        if (!m_spec.headingSubtitle.isEmpty()) {
            auto *subtitle
                = kit::text(TextRole::BodySmall, m_spec.headingSubtitle, [] { return AppTheme::txtSecondary(); });
            subtitle->setWordWrap(true);
            column->addWidget(subtitle);
        }
    }
    // Fields stand in the form's column until one starts a card.
    QVBoxLayout *target = column;
    // target is the layout that takes the next input. A section heading or a toggle opens a new
    // card, and later fields without either stay in it: with A in a section, B plain and C with a
    // toggle, A and B share one card and C starts another.
    for (const FormPageField &field : m_spec.fields) {
        if (!field.section.isEmpty() || field.toggle)
            target = startSection(column, field.key, field.section, field.sectionSubtitle);
        ElegantTextFieldOptions options;
        if (!field.subtitle.isEmpty()) {
            column->addWidget(kit::text(TextRole::BodyMedium, field.label, {}, 700));
            auto *subtitle = kit::text(TextRole::BodySmall, field.subtitle, [] { return AppTheme::txtSecondary(); });
            subtitle->setObjectName(QStringLiteral("formFieldSubtitle:") + field.key);
            column->addWidget(subtitle);
        } else if (!field.label.isEmpty()) {
            options.label = field.label;
        }
        if (!field.hint.isEmpty())
            options.hint = field.hint;
        // Equal limits keep the input at a fixed height of that many lines.
        options.maxLines = field.lines;
        options.minLines = field.lines;
        options.autofocus = field.autofocus;
        options.obscureText = field.obscure;
        options.maxLength = field.maxLength;
        options.showCounter = field.counter;
        if (!field.helper.isEmpty())
            options.helperText = field.helper;
        options.inputHints = field.inputHints;
        if (field.submitOnEnter)
            options.onSubmitted = [this](const QString &) { m_submitAction->trigger(); };
        if (field.editClearsBanner)
            options.onChanged = [this](const QString &) {
                if (m_submitState.error())
                    m_submitState.setError(std::nullopt);
            };
        // A read-only field gets no validator or character filter, since the user could not mend a
        // value they refuse.
        if (field.readOnly) {
            options.enabled = false;
            options.readOnly = true;
        } else {
            options.validator = field.validator;
            options.keepCharacter = field.keepCharacter;
        }
        auto *input = new ElegantTextField(options);
        input->setObjectName(QStringLiteral("formField:") + field.key);
        input->setText(m_loaded && field.read ? field.read(*m_loaded) : QString());
        m_fields.insert(field.key, input);
        // The switch starts on only if the record holds text for the field, so an empty value
        // shows the subtitle and hides the input.
        if (field.toggle) {
            const bool on = !input->text().isEmpty();
            auto *row = new QWidget;
            auto *line = kit::rowLayout(row, { 0, 0, 0, 0 });
            auto *words = new QVBoxLayout;
            words->setSpacing(2);
            words->addWidget(kit::text(TextRole::LabelLarge, field.toggle->title, {}, 600));
            QPointer<ElegantLabel> subtitle;
            if (!field.toggle->subtitle.isEmpty()) {
                subtitle
                    = kit::text(TextRole::BodySmall, field.toggle->subtitle, [] { return AppTheme::txtTertiary(); });
                subtitle->setVisible(!on);
                words->addWidget(subtitle);
            }
            line->addLayout(words, 1);
            QPointer<ElegantTextField> shown(input);
            // Switching off only hides the input and leaves its text, so switching on again brings
            // it back; meanwhile values() reports the field as empty. The guarded pointers cover
            // widgets deleted before the switch.
            auto *toggle = new ElegantSwitch(on, [shown, subtitle](bool nowOn) {
                if (shown)
                    shown->setVisible(nowOn);
                if (subtitle)
                    subtitle->setVisible(!nowOn);
            });
            toggle->setObjectName(QStringLiteral("formSwitch:") + field.key);
            toggle->setAccessibleName(field.toggle->title);
            line->addWidget(toggle, 0, Qt::AlignTop);
            m_switches.insert(field.key, toggle);
            target->addWidget(row);
            input->setVisible(on);
        }
        target->addWidget(input);
        if (m_spec.bannerUnder == field.key)
            target->addWidget(m_bannerLabel);
        if (field.below)
            target->addWidget(field.below());
        // Choices tied to this field follow it directly. One with a section moves target to its
        // own card, and the fields after it land there too. afterField must be the key of a field:
        // a choice with another name is drawn neither here nor in the later loop.
        for (const FormPageChoice &choice : m_spec.choices) {
            if (choice.afterField != field.key)
                continue;
            if (!choice.section.isEmpty())
                target = startSection(column, choice.key, choice.section, {});
            addChoice(target, choice);
        }
    }
    if (m_spec.extra && m_loaded)
        column->addWidget(m_spec.extra(*m_loaded));
    // Back to the form's own column, so the remaining choices do not fall into the last field's
    // card.
    target = column;
    for (const FormPageChoice &choice : m_spec.choices) {
        if (!choice.afterField.isEmpty())
            continue;
        if (!choice.section.isEmpty())
            target = startSection(column, choice.key, choice.section, {});
        addChoice(target, choice);
    }
    if (m_spec.showSubmit && m_spec.submitPlacement == Spec::SubmitPlacement::BelowFields) {
        column->addSpacing(8);
        // Triggers the action instead of calling submit(), so the click takes the same path as the
        // top bar and Enter.
        m_submitButton = new PrimaryButton(m_spec.submitLabel, [this] { m_submitAction->trigger(); });
        m_submitButton->setObjectName(QStringLiteral("formSubmitButton"));
        if (m_spec.submitAlignment) {
            column->addWidget(m_submitButton, 0, *m_spec.submitAlignment);
        } else {
            m_submitButton->setWidth(PrimaryButton::fullWidth);
            column->addWidget(m_submitButton);
        }
    }
    if (m_spec.belowSubmit && m_loaded)
        column->addWidget(m_spec.belowSubmit(*m_loaded));
    // The banner and the button are new, so they are given the current error and busy state before
    // the form is shown.
    redraw();
    return form;
}

// Returns the layout inside the new card, which the caller uses as the target for what follows.
// With no heading or subtitle the card is just a frame around its contents.
QVBoxLayout *FormPage::startSection(
    QVBoxLayout *column, const QString &name, const QString &heading, const QString &subtitle)
{
    auto *card = new FormCard;
    card->setObjectName(QStringLiteral("formSection:") + name);
    QVBoxLayout *inside = card->contentLayout();
    inside->setSpacing(12);
    if (!heading.isEmpty()) {
        auto *title = kit::text(TextRole::LabelLarge, heading, {}, 600);
        title->setObjectName(QStringLiteral("formSectionHeading"));
        inside->addWidget(title);
    }
    if (!subtitle.isEmpty())
        inside->addWidget(kit::text(TextRole::BodySmall, subtitle, [] { return AppTheme::txtSecondary(); }));
    column->addWidget(card);
    return inside;
}

// Draws the choice as a drop-down, as rows or as chips. In each form a pick stores the option's
// value, the first of its pair, in m_chosen and rewrites the helper text; the second of the pair
// is only the label. The current value comes from values(), so a form built again shows an earlier
// pick.
void FormPage::addChoice(QVBoxLayout *column, const FormPageChoice &choice)
{
    column->addWidget(kit::text(TextRole::BodyMedium, choice.label, {}, 700));
    if (!choice.subtitle.isEmpty())
        column->addWidget(kit::text(TextRole::BodySmall, choice.subtitle, [] { return AppTheme::txtSecondary(); }));
    const QString key = choice.key;
    const QList<QPair<QString, QString>> options = choice.options;
    QPointer<ElegantLabel> helper;
    if (choice.helper) {
        helper = kit::text(
            TextRole::BodySmall, choice.helper(values().value(key)), [] { return AppTheme::txtTertiary(); });
        helper->setObjectName(QStringLiteral("formChoiceHelper:") + key);
    }
    // Stays -1 when the current value matches no option; the rows then mark none. If two options
    // share a value, the later one counts as chosen.
    int chosen = -1;
    for (qsizetype i = 0; i < options.size(); ++i)
        if (options.at(i).first == values().value(key))
            chosen = int(i);
    QWidget *control = nullptr;
    if (choice.dropDown) {
        // A stored value that is no option still shows what it is.
        auto *box = new ElegantDropdownButton(chosen >= 0 ? options.at(chosen).second : values().value(key));
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        QPointer<ElegantDropdownButton> shown(box);
        // The items are made on each tap, so the mark follows the value as it is then, not as it
        // was when the form was built.
        box->setOnTap([this, key, options, shown, helper, describe = choice.helper] {
            if (!shown)
                return;
            QList<ElegantPopupItem<QString>> items;
            for (const auto &option : options)
                items.append(
                    { .value = option.first, .label = option.second, .selected = option.first == values().value(key) });
            // The menu is as wide as the button but at least 240: a button of 180 gives 240, one
            // of 400 gives 400. The button or helper may be gone when the answer comes, so both
            // are checked, while the value is stored regardless.
            showElegantPopup<QString>(shown, items,
                [this, key, options, shown, helper, describe](const QString &value) {
                    m_chosen.insert(key, value);
                    for (const auto &option : options)
                        if (option.first == value && shown)
                            shown->setLabel(option.second);
                    // The helper label exists only where choice.helper was set, so describe can be
                    // called whenever this holds.
                    if (helper)
                        helper->setText(describe(value));
                },
                { .menuWidth = std::max(240, shown->width()) });
        });
        control = box;
    } else if (choice.rows) {
        control = choiceRows(choice, chosen, helper);
    } else {
        QStringList labels;
        for (const auto &option : options)
            labels.append(option.second);
        // The row reports taps; the form keeps the value.
        auto row = std::make_shared<QPointer<proposal_fields::ChoiceChips>>();
        // The callback has to reach the chips it is being passed to, which do not exist yet. It
        // holds the shared pointer instead, and that is filled right after construction.
        auto *chips = new proposal_fields::ChoiceChips(
            labels, [this, key, options, row, helper, describe = choice.helper](int index) {
                if (index < 0 || index >= options.size())
                    return;
                m_chosen.insert(key, options.at(index).first);
                if (*row)
                    (*row)->setChosen(index);
                if (helper)
                    helper->setText(describe(options.at(index).first));
            });
        *row = chips;
        chips->setChosen(chosen);
        control = chips;
    }
    control->setObjectName(QStringLiteral("formChoice:") + key);
    column->addWidget(control);
    if (helper)
        column->addWidget(helper);
    // Locking only disables the control. The value stays in values() and is submitted with the
    // rest.
    if (choice.lockedReason) {
        control->setEnabled(false);
        kit::setPlainToolTip(control, *choice.lockedReason);
        auto *reason = kit::text(TextRole::BodySmall, *choice.lockedReason, [] { return AppTheme::txtTertiary(); });
        reason->setObjectName(QStringLiteral("formChoiceLocked:") + key);
        column->addWidget(reason);
    }
}

// Draws one card per option, with a ring, an optional icon, the label and an optional description.
// The cards, rings and options share one index, which is what the current place refers to.
QWidget *FormPage::choiceRows(const FormPageChoice &choice, int chosen, QPointer<ElegantLabel> helper)
{
    auto [box, list] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 8);
    // The chosen option's place, shared by the rows' colours; a tap redraws
    // the rows in place (the tapped card stays the one under the pointer).
    auto current = std::make_shared<int>(chosen);
    auto cards = std::make_shared<QList<QPointer<ElegantCard>>>();
    auto rings = std::make_shared<QList<QPointer<ElegantLabel>>>();
    const auto paint = [current, cards, rings] {
        for (qsizetype i = 0; i < cards->size(); ++i) {
            // With a current place of -1 this is false for each row, so all rings are drawn open.
            const bool on = i == *current;
            if (ElegantCard *card = cards->at(i))
                card->setAccent(on ? std::optional<QColor>(AppTheme::primary()) : std::nullopt);
            if (ElegantLabel *ring = rings->at(i))
                ring->setText(on ? QStringLiteral("◉") : QStringLiteral("○"));
        }
    };
    const QString key = choice.key;
    const QList<QPair<QString, QString>> options = choice.options;
    for (qsizetype i = 0; i < options.size(); ++i) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("formChoiceOption:") + key + u':' + options.at(i).first);
        card->setElevation(ElegantElevation::Flat);
        auto *row = new QHBoxLayout;
        row->setSpacing(12);
        ElegantLabel *ring = kit::text(TextRole::BodyLarge, {},
            [current, i] { return i == *current ? AppTheme::primary() : AppTheme::txtSecondary(); });
        row->addWidget(ring, 0, Qt::AlignTop);
        // The icon list may be shorter than the options: two icons for three options leave the
        // third without one. Descriptions follow the same rule.
        if (i < choice.icons.size()) {
            const auto ringColour
                = [current, i] { return i == *current ? AppTheme::primary() : AppTheme::txtSecondary(); };
            auto *icon = new OnboardingGlyph(choice.icons.at(i), ringColour, 18);
            icon->setBackdrop(
                OnboardingGlyph::Backdrop::tile, [ringColour] { return AppTheme::withOpacity(ringColour(), 0.1); }, 34);
            icon->setObjectName(QStringLiteral("formChoiceIcon:") + key + u':' + options.at(i).first);
            row->addWidget(icon, 0, Qt::AlignTop);
        }
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(kit::text(TextRole::BodyLarge, options.at(i).second, {}, 600));
        if (i < choice.descriptions.size()) {
            ElegantLabel *line
                = kit::text(TextRole::BodySmall, choice.descriptions.at(i), [] { return AppTheme::txtSecondary(); });
            line->setWordWrap(true);
            texts->addWidget(line);
        }
        row->addLayout(texts, 1);
        card->contentLayout()->addLayout(row);
        // The current place is moved before paint() runs, because both paint() and the colour
        // functions read it.
        card->setOnTap([this, key, options, i, current, paint, helper, describe = choice.helper] {
            *current = int(i);
            m_chosen.insert(key, options.at(i).first);
            paint();
            if (helper)
                helper->setText(describe(options.at(i).first));
        });
        // Both lists grow together, so a position in one names the same option in the other.
        cards->append(card);
        rings->append(ring);
        list->addWidget(card);
    }
    // The rings were made without text; this gives them their symbols and accents the starting
    // option.
    paint();
    return box;
}

// Later layers win. A choice with "a" in the baseline and "b" picked gives "b"; a field gives what
// its input holds now. Before the form is built there are no inputs or picks, so the result is the
// baseline itself.
FormPage::Values FormPage::values() const
{
    Values values = m_baseline;
    for (auto it = m_chosen.begin(); it != m_chosen.end(); ++it)
        values.insert(it.key(), it.value());
    for (auto it = m_fields.begin(); it != m_fields.end(); ++it) {
        // An input that has been deleted leaves the field at its baseline value.
        if (!it.value())
            continue;
        // A field whose switch is off reads empty; its text waits.
        const QPointer<ElegantSwitch> toggle = m_switches.value(it.key());
        values.insert(it.key(), toggle && !toggle->isOn() ? QString() : it.value()->text());
    }
    return values;
}

// Replaces the whole map, so a key left out counts as empty in isDirty(). Inputs and picks are
// untouched, but a key with neither takes its value from here.
void FormPage::setBaseline(const Values &values)
{
    m_baseline = values;
}

bool FormPage::isDirty() const
{
    // Lets the owner report changes held outside the form's own fields and choices.
    if (m_spec.extraDirty && m_spec.extraDirty())
        return true;
    // Compared as typed: blanks added or removed are a change the user made,
    // except in a field that says its ends do not count.
    QSet<QString> trimmed;
    for (const FormPageField &field : m_spec.fields)
        if (field.trimmedCompare)
            trimmed.insert(field.key);
    // values() starts from a copy of the baseline, so going through its keys covers the baseline's
    // too. "Ann" changed to "Ann " is a change, except in a field with trimmedCompare, and
    // switching off a field that held text is one as well, since it then reads empty.
    const Values now = values();
    for (auto it = now.begin(); it != now.end(); ++it) {
        const QString before = m_baseline.value(it.key());
        if (trimmed.contains(it.key()) ? it.value().trimmed() != before.trimmed() : it.value() != before)
            return true;
    }
    return false;
}

// Brings the widgets in line with the submit state. It can run before the form or even the frame
// exists, so each part is checked before use.
void FormPage::redraw()
{
    if (m_bannerLabel) {
        m_bannerLabel->setText(m_submitState.error().value_or(QString()));
        m_bannerLabel->setVisible(m_submitState.error().has_value());
    }
    // One submit at a time: the action goes while one runs, and there is
    // nothing to save before the record is there. (The frame builds the
    // form while it is itself being made.)
    if (!m_frame)
        return;
    if (m_spec.submitPlacement == Spec::SubmitPlacement::BelowFields) {
        // The button stays in its place; while a submit runs it is greyed
        // with the busy words, or with a spinner in place of its label when
        // the form has none.
        m_frame->setActions({});
        if (m_submitButton) {
            const bool busy = m_submitState.isBusy();
            const bool words = !m_spec.busyLabel.isEmpty();
            m_submitButton->setText(busy && words ? m_spec.busyLabel : m_spec.submitLabel);
            m_submitButton->setBusy(busy && !words);
            m_submitButton->setEnabled(!busy);
        }
        return;
    }
    // The disabled action with the busy words stands where the submit action was, so the bar tells
    // that a submit is running. A form without busy words shows no action for that time.
    if (m_submitState.isBusy() && m_busyAction && m_spec.showSubmit) {
        m_frame->setActions({ m_busyAction });
        return;
    }
    m_frame->setActions(m_submitState.isBusy() || !m_loaded || !m_spec.showSubmit
            ? QList<QAction *> {}
            : QList<QAction *> { m_submitAction });
}

namespace {

// A failed submit's banner: the server's sentence, or the friendly one.
QString failureBanner(const std::exception_ptr &error)
{
    return ResourceError::of(error).message;
}

} // namespace

// Gives true only when the service reported the values as saved and the page still exists. A
// submit already running, a missing record, a failed check and a failed request all give false.
QCoro::Task<bool> FormPage::submit()
{
    if (m_submitState.isBusy() || !m_loaded || !m_spec.submit)
        co_return false;
    // One snapshot serves the form's own check, the request and the new baseline. If "Ann" is sent
    // and the user types "Anna" meanwhile, the baseline becomes "Ann" and the form still counts as
    // changed.
    const Values sent = values();
    bool fieldsPass = true;
    for (const FormPageField &field : m_spec.fields) {
        const QPointer<ElegantTextField> input = m_fields.value(field.key);
        // validate() stands before the && so that it runs for each field even after one has
        // failed, and all the messages appear together.
        if (field.validator && input)
            fieldsPass = input->validate() && fieldsPass;
    }
    if (!fieldsPass)
        co_return false;
    // The check across fields runs only once each field passes by itself. Its refusal becomes the
    // submit state's error, which is the text the banner shows.
    if (m_spec.validate) {
        if (const std::optional<QString> refusal = m_spec.validate(sent)) {
            m_submitState.setError(refusal);
            co_return false;
        }
    }
    QPointer<FormPage> self(this);
    // Shared with the settle function and kept outside the page, so it can still be read after the
    // await if the page has been destroyed.
    auto saved = std::make_shared<bool>(false);
    // Named before the await: GCC keeps the temporaries of an awaited
    // expression wrongly across the suspension.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    std::function<QCoro::Task<FormOutcome>()> start = [submit = m_spec.submit, sent] { return submit(sent); };
    // Runs only while the form is there.
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    FormSubmitState::Settle<FormOutcome> settle = [this, saved, sent](FormOutcome outcome) {
        // Saving and the banner are independent: an outcome can be saved and still bring a message
        // to show.
        if (outcome.saved) {
            *saved = true;
            m_saved = true;
            m_baseline = sent;
        }
        return outcome.banner;
    };
    FormSubmitState::FailureText failure = &failureBanner;
    QCoro::Task<void> running
        = m_submitState.submit<FormOutcome>(std::move(start), std::move(settle), std::move(failure));
    co_await std::move(running);
    // After the await only these two locals are read, because the page may be gone.
    co_return *saved &&self;
}

// Only answers whether leaving needs a question; confirmLeave() asks it. Before the record is
// there nothing can have been edited, so the user may go.
bool FormPage::canLeave() const
{
    return !m_spec.askBeforeLeaving || !m_loaded || !isDirty();
}

// Gives true when the user may leave. Closing the question without an answer counts as Cancel.
QCoro::Task<bool> FormPage::confirmLeave()
{
    // The page can be destroyed while the question is open, so this is checked before submit() or
    // any member is used.
    QPointer<FormPage> self(this);
    const std::optional<UnsavedChangesChoice> choice
        = co_await showElegantUnsavedChanges(this, m_spec.leaveQuestion, m_spec.leaveTitle);
    if (!self || !choice || *choice == UnsavedChangesChoice::Cancel)
        co_return false;
    // The edits are left in the form as they are, so it still counts as changed if the caller does
    // not leave after all.
    if (*choice == UnsavedChangesChoice::Discard)
        co_return true;
    // Choosing to save lets the user leave only if the save succeeds; with a field that fails its
    // check, for instance, they stay on the form with the message in view.
    const bool saved = co_await submit();
    co_return saved &&self;
}
