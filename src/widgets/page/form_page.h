#pragma once

#include "theme/ui/chrome/leave_guard.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/page_frame.h"
#include "utils/resource.h"
#include "widgets/page/form_submit_state.h"
#include "widgets/page/page_context.h"

#include <QAction>
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class ElegantLabel;
class ElegantSwitch;
class PageFrame;
class PrimaryButton;
class QVBoxLayout;

// A field shown only while its switch is on: the switch's title, and the
// line under it while it is off.
struct FormPageSwitch
{
    QString title;
    QString subtitle;
};

// One field of a form: its key, what the user sees, and how its value is
// read from the record the form edits.
struct FormPageField
{
    QString key;
    QString label;
    QString hint;
    int lines = 1;
    bool autofocus = false;
    // The record's value; a new record starts empty.
    std::function<QString(const QJsonObject &record)> read;
    // The field's own check, shown under it; every field is checked before
    // a submit, and one that fails stops it.
    std::function<std::optional<QString>(const QString &)> validator;
    // A secret (a password): shown as bullets, nothing to copy out of it.
    bool obscure = false;
    // The line under the field.
    QString helper;
    // A sentence under the label, above the field: the label is then a
    // heading over both, as a choice's is.
    QString subtitle;
    // Shown greyed, its value kept as read; it takes no input and no check.
    bool readOnly = false;
    // Compared with the record's value with both ends trimmed, for a field
    // whose blanks at the ends are no change (a note's text). Every other
    // field is compared as typed.
    bool trimmedCompare = false;
    // Counted in characters as the user sees them; more is refused where it
    // is typed or pasted.
    std::optional<int> maxLength;
    // Shows "used/limit" under the field.
    bool counter = false;
    // The characters the field takes; any other is dropped from what is
    // typed or pasted.
    std::function<bool(QChar)> keepCharacter;
    // Starts a card: its heading and the line under it, above this field;
    // the fields after it stand in the same card until the next heading.
    QString section;
    QString sectionSubtitle;
    // Drawn right under the field, in its card (a button that acts on it).
    std::function<QWidget *()> below;
    // Behind a switch, in a card of its own headed by the switch's title;
    // on at the start when the record's value is not empty. While off the
    // field is hidden and reads empty; what was typed is kept for when it is
    // switched on again.
    std::optional<FormPageSwitch> toggle;
    // The keyboard the field asks for (a web address's).
    Qt::InputMethodHints inputHints = Qt::ImhNone;
    // Return in the field submits the form (one submit at a time).
    bool submitOnEnter = false;
    // A change of its text takes a shown banner away.
    bool editClearsBanner = false;
};

// A choice of the form drawn as a row of chips, one chosen: its key, the
// heading and sentence above it, the options (the value the submit is
// handed, the chip's label), and how its value is read from the record. A
// record's value that is no option shows no chip chosen and is kept.
struct FormPageChoice
{
    QString key;
    QString label;
    QString subtitle;
    QList<QPair<QString, QString>> options;
    std::function<QString(const QJsonObject &record)> read;
    // A line under the chips that follows the chosen value ("" for none).
    std::function<QString(const QString &value)> helper;
    // A choice that cannot change here: its chips take no tap, and the
    // reason stands under them.
    std::optional<QString> lockedReason;
    // Drawn as a drop-down that opens a menu of the options, instead of
    // chips. A value that is no option shows as itself.
    bool dropDown = false;
    // Drawn right after that field (in its card) instead of after the rest.
    QString afterField;
    // Starts a card with this heading, as a field's section does.
    QString section;
    // Drawn as a column of cards, one per option, instead of chips: a ring
    // (filled when chosen), the option's label and its sentence here (by
    // the option's place) under it; the chosen card in the primary colour.
    bool rows = false;
    QStringList descriptions;
    // With rows: the option's icon-font glyph here (by its place), on a
    // small tinted square beside the ring, in the ring's colour.
    QList<char32_t> icons;
};

// What a submit came to: saved, or not with the banner's sentence (none:
// the submit told the user itself, a toast or a dialog it closed).
struct FormOutcome
{
    bool saved = false;
    std::optional<QString> banner;
};

// A form over a record (loaded from the server, or none for a new one) or a
// preference: the fields from a table, dirty when a value as typed differs
// from the record's (blanks too, unless the field compares trimmed), one submit at a time, the failure's banner above
// the fields, and the unsaved-changes question before any way out. A record that failed to load shows the failure with
// Retry, never the fields over empty values, so a Save cannot overwrite what is stored.
class FormPage : public QWidget, public LeaveGuard
{
    Q_OBJECT

public:
    using Values = QHash<QString, QString>;

    struct Spec
    {
        QString title;
        // A heading and its line above the fields (none: no heading).
        QString heading;
        QString headingSubtitle;
        QList<FormPageField> fields;
        // Below the fields, in this order.
        QList<FormPageChoice> choices;
        // The record, loaded by the form; or already at hand (initial); with
        // neither, a new record whose fields start empty.
        std::function<QCoro::Task<QJsonObject>()> load;
        std::optional<QJsonObject> initial;
        std::optional<QString> subject;
        // A failed load in the page's own words.
        PageFailureWords failure;
        // Checked before anything is sent; a sentence refuses the submit.
        std::function<std::optional<QString>(const Values &)> validate;
        std::function<QCoro::Task<FormOutcome>(Values values)> submit;
        QString submitLabel = QStringLiteral("Save");
        // What stands in the submit's place while one runs, greyed ("Updating…");
        // none: the top bar's submit only goes away, the button under the
        // fields shows a spinner in place of its label.
        QString busyLabel;
        QString leaveQuestion = QStringLiteral("Do you want to save your changes before leaving?");
        QString leaveTitle = QStringLiteral("Unsaved Changes");
        std::function<void()> onBack;
        // What the form edits beyond its text fields (a switch, a list of
        // dates), built under the fields over the loaded record; the form
        // counts as changed when extraDirty says so.
        std::function<QWidget *(const QJsonObject &record)> extra;
        std::function<bool()> extraDirty;
        // What stands under the submit button (a section with actions of its
        // own), over the loaded record.
        std::function<QWidget *(const QJsonObject &record)> belowSubmit;
        // The banner stands under this field, in its card, instead of above
        // the fields.
        QString bannerUnder;
        // A dismissible introduction above the form that does not scroll,
        // and the column's widest.
        QWidget *introCard = nullptr;
        std::optional<double> maxWidth;
        // A form that saves each edit by itself has no submit of its own.
        bool showSubmit = true;
        // Where the submit stands: an action of the top bar, or the form's
        // own full-width button under its fields.
        enum class SubmitPlacement { TopBar, BelowFields };
        SubmitPlacement submitPlacement = SubmitPlacement::TopBar;
        // Under the fields: the button's side (as wide as its label), or
        // none for the full width.
        std::optional<Qt::Alignment> submitAlignment;
        // Asks about unsaved changes before any way out; a form of secrets
        // says false, so nothing offers to send them on leaving.
        bool askBeforeLeaving = true;
    };

    FormPage(const PageContext &context, Spec spec, QWidget *parent = nullptr);
    ~FormPage() override;

    Values values() const;
    bool isDirty() const;
    bool isSubmitting() const { return m_submitState.isBusy(); }
    std::optional<QString> banner() const { return m_submitState.error(); }
    ElegantTextField *field(const QString &key) const { return m_fields.value(key); }
    // The switch of a field behind one.
    ElegantSwitch *fieldSwitch(const QString &key) const;
    PageFrame *frame() const { return m_frame; }
    ResourceBase *record() const { return m_record; }
    // The record the fields are compared with (after a save, the saved one).
    void setBaseline(const Values &values);

    // Runs the submit unless one runs; true when it saved.
    QCoro::Task<bool> submit();

    bool canLeave() const override;
    QCoro::Task<bool> confirmLeave() override;

private:
    QWidget *buildForm();
    QVBoxLayout *startSection(
        QVBoxLayout *column, const QString &name, const QString &heading, const QString &subtitle);
    void addChoice(QVBoxLayout *column, const FormPageChoice &choice);
    QWidget *choiceRows(const FormPageChoice &choice, int chosen, QPointer<ElegantLabel> helper);
    void redraw();

    const PageContext &m_context;
    Spec m_spec;
    ResourceBase *m_record = nullptr;
    std::optional<QJsonObject> m_loaded;
    PageFrame *m_frame = nullptr;
    QHash<QString, QPointer<ElegantTextField>> m_fields;
    QHash<QString, QPointer<ElegantSwitch>> m_switches;
    QPointer<ElegantLabel> m_bannerLabel;
    QAction *m_submitAction = nullptr;
    QPointer<PrimaryButton> m_submitButton;
    QAction *m_busyAction = nullptr;
    Values m_baseline;
    Values m_chosen;
    FormSubmitState m_submitState { this, [this] { redraw(); } };
    bool m_saved = false;
};
