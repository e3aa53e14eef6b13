/*
 * Builds an onboarding step in which suggested dates are kept or dropped and the user's own dates
 * are added. Loading turns the step's config into sorted proposals, all of them kept at first, and
 * rebuild() then draws the page from the member fields. The form's handlers work the other way
 * round: they change a field and rebuild, so the fields and not the widgets hold the state. Typed
 * text is copied into its fields without a rebuild, which lets it survive the next one. Continue
 * turns those same fields into one answer object for the base class to send.
 */
#include "pages/onboarding_v2/onboarding_important_dates_page.h"

#include "models/onboarding/onboarding_json.h"
#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "services/notice_sink.h"
#include "services/onboarding/onboarding_walker_api.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/owned_popup.h"
#include "utils/detached_task.h"
#include "utils/iso8601.h"
#include "utils/wire_words.h"
#include "widgets/onboarding/keyed_tweens.h"
#include "widgets/onboarding/onboarding_progress_strip.h"
#include "widgets/onboarding/onboarding_skeletons.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Named apart: the folder's sources are compiled in batches, where two
// pages' file-local pieces would otherwise meet.
namespace datesview {

const QString kModule = QStringLiteral("important-dates");
// Serves twice: the base class receives it at construction, and bootstrap() passes it as the
// fallback when it reads the config's title.
const QString kDefaultTitle = QStringLiteral("Important dates we'll track for you");

// The "date-" in the object name is the same prefix the constructor hands to the base class, so
// keep the two alike.
confirmviews::TickCard *proposalCard(
    const OnboardingImportantDatesPage::Proposal &proposal, bool ticked, bool alternate, std::function<void()> onToggle)
{
    auto *card = new confirmviews::TickCard(ticked, alternate, std::move(onToggle));
    card->setObjectName(QStringLiteral("date-") + proposal.id);
    card->body()->addWidget(confirmviews::cardTitle(proposal.title));
    auto [when, whenRow] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    auto *date
        = confirmviews::bodyLine(OnboardingImportantDatesPage::formatDate(proposal.date), QStringLiteral("date"));
    whenRow->addWidget(date);
    // Only the two most pressing priorities earn a chip; "medium" and any unknown word show the
    // date alone.
    if (proposal.priority == QLatin1String("urgent") || proposal.priority == QLatin1String("high")) {
        // Capitalises the wire word for display: "urgent" becomes "U" plus "rgent".
        auto *chip = new ElegantToneChip(proposal.priority.left(1).toUpper() + proposal.priority.mid(1),
            proposal.priority == QLatin1String("urgent") ? ElegantTone::Critical : ElegantTone::Warning);
        chip->setObjectName(QStringLiteral("priority-chip"));
        whenRow->addWidget(chip);
    }
    whenRow->addStretch(1);
    card->body()->addWidget(when);
    // Empty when the proposal has neither category nor recurrence; the label is then left out so
    // that no blank line appears.
    const QString detail = OnboardingImportantDatesPage::detailLine(proposal.category, proposal.recurrence);
    if (!detail.isEmpty()) {
        auto *line = new ElegantLabel(detail);
        line->setObjectName(QStringLiteral("detail"));
        line->setStyle(AppTheme::textStyle(TextRole::BodySmall));
        line->setColorFunction([] { return AppTheme::txtTertiary(); });
        card->body()->addWidget(line);
    }
    if (proposal.note)
        card->body()->addWidget(confirmviews::bodyLine(*proposal.note, QStringLiteral("note")));
    return card;
}

// Borrows the tick card for its looks only. A custom date has no dropped state, it is either in
// the list or removed, so the card is built ticked with an empty toggle handler and its check box
// is hidden.
QWidget *customCard(const OnboardingImportantDatesPage::CustomDate &custom, std::function<void()> onRemove)
{
    auto *card = new confirmviews::TickCard(true, false, {});
    card->setObjectName(QStringLiteral("custom-") + custom.id);
    card->checkBox()->hide();
    auto [top, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 8);
    auto *title = new ElegantLabel(custom.title);
    title->setStyle(AppTheme::textStyle(TextRole::BodyLarge).withWeight(600));
    title->setMaxLines(1);
    // The title takes all the spare width, which pushes the chip and the Remove button to the
    // right edge.
    row->addWidget(title, 1);
    row->addWidget(new ElegantToneChip(QStringLiteral("Added by you"), ElegantTone::Info));
    auto *remove = new TextActionButton(QStringLiteral("Remove"), std::move(onRemove));
    remove->setObjectName(QStringLiteral("remove"));
    remove->setToolTip(QStringLiteral("Remove"));
    row->addWidget(remove);
    card->body()->addWidget(top);
    // The recurrence goes from enum to wire word to phrase, so annual reads "repeats yearly". A
    // one-time date has no phrase of its own and shows the wire word "one-time" after the dot.
    card->body()->addWidget(
        confirmviews::bodyLine(OnboardingImportantDatesPage::formatDate(custom.date) + QStringLiteral(" · ")
                + OnboardingImportantDatesPage::recurrenceCopy(
                    OnboardingImportantDatesPage::recurrenceWire(custom.recurrence)),
            QStringLiteral("date")));
    if (custom.note)
        card->body()->addWidget(confirmviews::bodyLine(*custom.note, QStringLiteral("note")));
    return card;
}

// The config's proposals in display order.
QList<OnboardingImportantDatesPage::Proposal> readProposals(const QJsonObject &config, const QDate &today)
{
    // Sorting happens once, here, so the order of m_proposals is both the order of the cards and
    // the order of the ids given to the answer. The day is captured by value, so all proposals of
    // one load share the same fallback date.
    return OnboardingImportantDatesPage::sortByPriority(onboardingjson::records(config,
        QStringLiteral("importantDateProposals"),
        [today](const QJsonObject &json) { return OnboardingImportantDatesPage::Proposal::fromJson(json, today); }));
}

QWidget *addButton(std::function<void()> onTap)
{
    auto *button
        = new CleanButton(QStringLiteral("+  Add your own date"), CleanButtonVariant::Outline, std::move(onTap));
    button->setObjectName(QStringLiteral("add-date"));
    return button;
}

} // namespace datesview
} // namespace

OnboardingImportantDatesPage::Proposal OnboardingImportantDatesPage::Proposal::fromJson(
    const QJsonObject &json, const QDate &today)
{
    Proposal proposal;
    proposal.id = json::string(json, QStringLiteral("id"));
    proposal.title = json::string(json, QStringLiteral("title"));
    const QString dateText = json::string(json, QStringLiteral("date"));
    // A date alone stays on its day whatever the zone; a time is read in
    // local time.
    const QDate dayOnly = QDate::fromString(dateText, Qt::ISODate);
    // QDate's ISO parsing also accepts a longer text that begins with a date, so the length test
    // is what sends a date-time to the next branch. "2025-03-01" stays 1 March, while
    // "2025-03-01T23:30:00Z" becomes 2 March in a zone two hours ahead of UTC.
    if (dayOnly.isValid() && dateText.size() == 10) {
        proposal.date = dayOnly;
    } else if (const std::optional<QDateTime> at = parseIso8601(dateText)) {
        proposal.date = at->toLocalTime().date();
    } else {
        proposal.date = today;
    }
    proposal.category = json::string(json, QStringLiteral("category"));
    proposal.recurrence = json::string(json, QStringLiteral("recurrence"));
    proposal.priority = json::string(json, QStringLiteral("priority"));
    const QString note = json::string(json, QStringLiteral("notes")).trimmed();
    // A note of blanks only is left unset, so the card can test the optional alone and never draws
    // an empty line.
    if (!note.isEmpty())
        proposal.note = note;
    // Accepted as texts and not shown.
    json::string(json, QStringLiteral("description"));
    json::string(json, QStringLiteral("location"));
    return proposal;
}

// The id is left out: it is made up by this page to tell its cards apart. The recurrence goes out
// as its wire word, not as the label the form shows.
QJsonObject OnboardingImportantDatesPage::CustomDate::toJson() const
{
    // The calendar day in ISO digits, whatever the locale or zone.
    QJsonObject out { { QStringLiteral("title"), title }, { QStringLiteral("date"), date.toString(Qt::ISODate) },
        { QStringLiteral("recurrence"), recurrenceWire(recurrence) } };
    // The "notes" key is present only when there is a note; it is the same key that proposals are
    // read from.
    if (note)
        out.insert(QStringLiteral("notes"), *note);
    return out;
}

OnboardingImportantDatesPage::OnboardingImportantDatesPage(
    DioClient &http, std::function<QDateTime()> clock, QWidget *parent)
    : ConfirmPicksPage(http, datesview::kModule, QStringLiteral("date-"), datesview::kDefaultTitle,
        { "[OnboardingImportantDates] load", "[OnboardingImportantDates] commit", "[OnboardingImportantDates] skip" },
        parent)
    , m_clock(std::move(clock))
{
    setObjectName(QStringLiteral("onboarding-important-dates-page"));
    // These calls belong in this body and not in the base constructor, because virtual calls reach
    // this class's rebuild() and bootstrap() only once the base part is complete. Drawing comes
    // before loading, so the page has content while it waits.
    rebuild();
    retry();
}

OnboardingImportantDatesPage::~OnboardingImportantDatesPage() = default;

// Matches the exact lower-case words. Everything else, an empty text included, ranks 0 and so
// sorts after "medium".
int OnboardingImportantDatesPage::priorityRank(const QString &priority)
{
    if (priority == QLatin1String("urgent"))
        return 3;
    if (priority == QLatin1String("high"))
        return 2;
    if (priority == QLatin1String("medium"))
        return 1;
    return 0;
}

QList<OnboardingImportantDatesPage::Proposal> OnboardingImportantDatesPage::sortByPriority(
    const QList<Proposal> &proposals)
{
    QList<Proposal> sorted = proposals;
    // The comparison is "greater than", which gives descending ranks: medium, urgent A, low,
    // urgent B comes out as urgent A, urgent B, medium, low. It has to stay strict, since a
    // "greater or equal" would break what the sort requires of its comparison.
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const Proposal &a, const Proposal &b) { return priorityRank(a.priority) > priorityRank(b.priority); });
    return sorted;
}

// These words go out with the commit and are also fed to recurrenceCopy() for the custom cards, so
// a word changed here must be changed there too.
QString OnboardingImportantDatesPage::recurrenceWire(Recurrence recurrence)
{
    using Recurrence = OnboardingImportantDatesPage::Recurrence;
    static constexpr std::array kRecurrenceWords { WireWord { Recurrence::oneTime, "one-time" },
        WireWord { Recurrence::annual, "annual" }, WireWord { Recurrence::monthly, "monthly" },
        WireWord { Recurrence::quarterly, "quarterly" } };
    return wire::wordOf(kRecurrenceWords, recurrence, "annual");
}

QString OnboardingImportantDatesPage::recurrenceLabel(Recurrence recurrence)
{
    switch (recurrence) {
    case Recurrence::oneTime:
        return QStringLiteral("One time");
    case Recurrence::annual:
        return QStringLiteral("Every year");
    case Recurrence::monthly:
        return QStringLiteral("Every month");
    case Recurrence::quarterly:
        return QStringLiteral("Every quarter");
    }
    // Reached only by a value outside the four cases. The switch has no default, so compilers can
    // warn when a new enumerator is not handled.
    return QStringLiteral("Every year");
}

// The order of day, month and year is fixed, while the month's name follows the application's
// default locale: "5 Mar 2026" in English. An invalid date gives an empty text.
QString OnboardingImportantDatesPage::formatDate(const QDate &date)
{
    return QLocale().toString(date, QStringLiteral("d MMM yyyy"));
}

// Apart from the one special word, only the first letter changes: "tax" becomes "Tax". An empty
// category stays empty.
QString OnboardingImportantDatesPage::categoryLabel(const QString &category)
{
    if (category == QLatin1String("formation"))
        return QStringLiteral("Company milestone");
    return category.left(1).toUpper() + category.mid(1);
}

// Takes text rather than the enum because proposals carry whatever word the server sent. A word
// without a phrase, such as "one-time", is returned as it came.
QString OnboardingImportantDatesPage::recurrenceCopy(const QString &recurrence)
{
    if (recurrence == QLatin1String("annual"))
        return QStringLiteral("repeats yearly");
    if (recurrence == QLatin1String("monthly"))
        return QStringLiteral("repeats monthly");
    if (recurrence == QLatin1String("quarterly"))
        return QStringLiteral("repeats quarterly");
    return recurrence;
}

QString OnboardingImportantDatesPage::detailLine(const QString &category, const QString &recurrence)
{
    // Empty parts are never added, so no stray separator appears: "formation" with "annual" gives
    // "Company milestone · repeats yearly", and "formation" alone gives just "Company milestone".
    QStringList parts;
    if (!category.isEmpty())
        parts << categoryLabel(category);
    if (!recurrence.isEmpty())
        parts << recurrenceCopy(recurrence);
    return parts.join(QStringLiteral(" · "));
}

// With today at 15 June 2025 the range runs from 1 January 2024 to 1 January 2045. Both ends
// follow the page's clock, not the system's.
QDate OnboardingImportantDatesPage::firstPickableDate() const
{
    return QDate(today().year() - 1, 1, 1);
}

// The bound is a 1 January, so of the twentieth year ahead only the first day is in range.
QDate OnboardingImportantDatesPage::lastPickableDate() const
{
    return QDate(today().year() + 20, 1, 1);
}

OnboardingImportantDatesPage::View OnboardingImportantDatesPage::view() const
{
    const bool nothingLoaded = m_proposals.isEmpty() && m_custom.isEmpty();
    // An open form counts against the empty view, because rebuild() returns before the form when
    // that view is showing. Without this, adding a date from the empty page would open nothing.
    return viewOf(nothingLoaded, nothingLoaded && !m_formOpen);
}

QCoro::Task<void> OnboardingImportantDatesPage::bootstrap()
{
    // Loading replaces the proposals and ticks all of them again. It leaves m_custom and the
    // form's fields alone, so dates the user has already added outlast a reload.
    return load([this](const WalkerState &state) {
        const QJsonObject config = walkerstep::substepConfig(state);
        const QList<Proposal> proposals = datesview::readProposals(config, today());
        m_title = json::string(config, QStringLiteral("title"), datesview::kDefaultTitle);
        m_proposals = proposals;
        m_progress = state.progress;
        m_kept = confirmviews::idsOf(proposals);
    });
}

// Cancelling and submitting leave the old values in the fields, so the form is cleared here. That
// must come before rebuild(), which fills the new widgets from these fields.
void OnboardingImportantDatesPage::openAddForm()
{
    m_formOpen = true;
    m_formTitle.clear();
    m_formNote.clear();
    m_formDate.reset();
    m_formRecurrence = Recurrence::annual;
    rebuild();
    // The title field exists only after the rebuild has made it, and not at all if the rebuild
    // stopped early, hence the lookup and the null test.
    if (auto *field = findChild<QLineEdit *>(QStringLiteral("form-title")))
        field->setFocus();
}

void OnboardingImportantDatesPage::cancelAddForm()
{
    m_formOpen = false;
    rebuild();
}

void OnboardingImportantDatesPage::setFormDate(const QDate &date)
{
    m_formDate = date;
    rebuild();
}

void OnboardingImportantDatesPage::setFormRecurrence(Recurrence recurrence)
{
    // Choosing the marked entry again changes nothing, so the form's widgets are not replaced for
    // it.
    if (recurrence == m_formRecurrence)
        return;
    m_formRecurrence = recurrence;
    rebuild();
}

void OnboardingImportantDatesPage::setFormText(const QString &title, const QString &note)
{
    // The fields are set directly as well as through the widgets, so the call also works when no
    // form is built. If one is, the widgets' change signals write the same values back.
    m_formTitle = title;
    m_formNote = note;
    if (auto *field = findChild<QLineEdit *>(QStringLiteral("form-title")))
        field->setText(title);
    if (auto *field = findChild<QPlainTextEdit *>(QStringLiteral("form-note")))
        field->setPlainText(note);
}

void OnboardingImportantDatesPage::submitAddForm()
{
    const QString title = m_formTitle.trimmed();
    // Blanks do not count as a title. On a refusal the form stays open with what was entered; both
    // the Add button and the Return key come through here.
    if (title.isEmpty() || !m_formDate) {
        NoticeSink::toast(ToastVariant::Warning, QStringLiteral("Add a title and pick a date first."));
        return;
    }
    CustomDate custom;
    // The counter only goes up, so an id is not used again within the page's life: after custom-0
    // and custom-1, removing custom-0 still makes the next one custom-2.
    custom.id = QStringLiteral("custom-%1").arg(m_nextCustom++);
    custom.title = title;
    custom.date = *m_formDate;
    custom.recurrence = m_formRecurrence;
    const QString note = m_formNote.trimmed();
    if (!note.isEmpty())
        custom.note = note;
    m_custom.append(custom);
    m_formOpen = false;
    rebuild();
}

// An id that is not in the list removes nothing, and the page is simply drawn again.
void OnboardingImportantDatesPage::removeCustomDate(const QString &id)
{
    m_custom.removeIf([&id](const CustomDate &custom) { return custom.id == id; });
    rebuild();
}

void OnboardingImportantDatesPage::onContinue()
{
    QJsonArray added;
    for (const CustomDate &custom : std::as_const(m_custom))
        added.append(custom.toJson());
    // The full list of ids goes in beside the kept ones because this class keeps no list of
    // dropped dates. "added" is then always present, as an empty array when the user added none.
    QJsonObject answer = confirmviews::keptAnswer(confirmviews::idsOf(m_proposals), m_kept);
    answer.insert(QStringLiteral("added"), added);
    sendPicks(answer);
}

QCoro::Task<void> OnboardingImportantDatesPage::pickFormDate()
{
    // The page can be destroyed while the picker is open, so this guard must be tested after the
    // await and before any member is touched.
    QPointer<OnboardingImportantDatesPage> self(this);
    const QDate initial = m_formDate.value_or(today());
    const QDateTime initialDate = initial.startOfDay();
    const std::optional<QDate> firstDate = firstPickableDate();
    const std::optional<QDate> lastDate = lastPickableDate();
    const std::optional<QDateTime> picked = co_await showElegantDatePicker(this, initialDate, firstDate, lastDate);
    // Closing the picker without a choice keeps the date picked earlier.
    if (!self || !picked)
        co_return;
    // The picker answers the day's local start; the day is what counts.
    setFormDate(picked->date());
}

void OnboardingImportantDatesPage::openRecurrenceMenu(QWidget *anchor)
{
    QList<ElegantPopupItem<Recurrence>> items;
    for (Recurrence value : { Recurrence::oneTime, Recurrence::annual, Recurrence::monthly, Recurrence::quarterly }) {
        ElegantPopupItem<Recurrence> item;
        item.value = value;
        item.label = recurrenceLabel(value);
        item.svgAsset = QStringLiteral("assets/icons/lucide/calendar.svg");
        // The items are made anew at each opening, so the mark follows the current value.
        item.selected = value == m_formRecurrence;
        items.append(item);
    }
    ElegantPopupOptions options;
    options.menuWidth = 200;
    options.align = PopupAlign::start;
    showOwnedPopup<Recurrence>(
        this, anchor, items, [this](const Recurrence &value) { setFormRecurrence(value); }, options);
}

void OnboardingImportantDatesPage::rebuild()
{
    // A null column means there is nothing for this page to fill in, so the rebuild ends here.
    QVBoxLayout *column = startRebuild(view(), QStringLiteral("We couldn't load your important dates yet."));
    if (!column)
        return;
    // The empty view gets its own texts and add button, so the hero, the cards and the footer
    // below are all skipped.
    if (view() == View::empty) {
        addEmptyView(column, QStringLiteral("We didn't find any important dates to suggest yet."),
            QStringLiteral("You can add your own dates to get reminders for, or skip for now."),
            QStringLiteral("Continue"), datesview::addButton([this] { openAddForm(); }));
        return;
    }
    column->addWidget(confirmviews::hero(m_title,
        QStringLiteral(
            "We'll remind you before these dates come up. Keep the ones that matter and add any we missed.")));
    for (qsizetype i = 0; i < m_proposals.size(); ++i) {
        // The id is copied for the handler, which runs long after this loop and must not depend on
        // a position in the list.
        const QString id = m_proposals.at(i).id;
        addCard(column, datesview::proposalCard(m_proposals.at(i), m_kept.contains(id), i % 2 == 1, [this, id] {
            toggleProposal(id);
        }));
    }
    for (const CustomDate &custom : std::as_const(m_custom)) {
        const QString id = custom.id;
        column->addWidget(datesview::customCard(custom, [this, id] { removeCustomDate(id); }));
    }
    if (m_formOpen) {
        auto *form = new ElegantCard;
        form->setObjectName(QStringLiteral("add-form"));
        form->setElevation(ElegantElevation::Flat);
        QVBoxLayout *box = form->contentLayout();
        box->setSpacing(10);
        auto *title = new QLineEdit(m_formTitle);
        title->setObjectName(QStringLiteral("form-title"));
        title->setPlaceholderText(QStringLiteral("e.g. Store anniversary"));
        // Typing only updates the field. A rebuild here would replace the line edit under the
        // user's cursor.
        connect(title, &QLineEdit::textChanged, this, [this](const QString &text) { m_formTitle = text; });
        connect(title, &QLineEdit::returnPressed, this, [this] { submitAddForm(); });
        box->addWidget(title);
        auto [pickers, row] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 10);
        auto *date = new CleanButton(m_formDate ? formatDate(*m_formDate) : QStringLiteral("Pick a date"),
            CleanButtonVariant::Outline,
            [this] { detachTask(pickFormDate(), this, "[OnboardingImportantDates] pick"); });
        date->setObjectName(QStringLiteral("form-date"));
        // The muted colour marks the label as a prompt rather than a chosen date.
        if (!m_formDate)
            date->setLabelColor([] { return AppTheme::txtMuted(); });
        row->addWidget(date, 1);
        auto *recurrence
            = new CleanButton(recurrenceLabel(m_formRecurrence) + QStringLiteral("  ▾"), CleanButtonVariant::Outline);
        recurrence->setObjectName(QStringLiteral("form-recurrence"));
        // Set after construction because the handler needs the button itself as the menu's anchor.
        recurrence->setOnPressed([this, recurrence] { openRecurrenceMenu(recurrence); });
        row->addWidget(recurrence, 1);
        box->addWidget(pickers);
        auto *note = new QPlainTextEdit(m_formNote);
        note->setObjectName(QStringLiteral("form-note"));
        note->setPlaceholderText(QStringLiteral("Add a note (optional)"));
        // Tab moves on to the buttons instead of typing a tab into the note.
        note->setTabChangesFocus(true);
        // Room for three lines of text plus 16 pixels: a line spacing of 17 gives 67.
        note->setFixedHeight(note->fontMetrics().lineSpacing() * 3 + 16);
        connect(note, &QPlainTextEdit::textChanged, this, [this, note] { m_formNote = note->toPlainText(); });
        box->addWidget(note);
        auto *actions = new QWidget;
        auto *actionRow = new QHBoxLayout(actions);
        actionRow->setContentsMargins(0, 0, 0, 0);
        actionRow->addStretch(1);
        auto *cancel = new TextActionButton(QStringLiteral("Cancel"), [this] { cancelAddForm(); });
        cancel->setObjectName(QStringLiteral("form-cancel"));
        actionRow->addWidget(cancel);
        auto *add = new TextActionButton(QStringLiteral("Add"), [this] { submitAddForm(); });
        add->setObjectName(QStringLiteral("form-add"));
        actionRow->addWidget(add);
        box->addWidget(actions);
        column->addWidget(form);
    } else {
        column->addWidget(datesview::addButton([this] { openAddForm(); }), 0, Qt::AlignLeft);
    }
    // The footer is there while the form is open too. Text not yet added is not sent, since
    // onContinue() reads only m_custom.
    addFooter(column, [this] { onContinue(); });
}
