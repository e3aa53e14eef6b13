/*
 * Two modal dialogs that add something the user runs and close with its id and name. One asks for
 * a name in a given category; the other searches a catalogue of constituencies and can switch to a
 * free name. Both go through the scope view model's addOperates: a submitting flag is raised and
 * the buttons redrawn, then the call is awaited, and the overlay is finished with the new subject,
 * or the flag is dropped and a toast shown on failure. Since a dialog can be destroyed during an
 * await, each coroutine checks a QPointer to itself before it touches a member again.
 */
#include "pages/playbooks/operates_dialogs.h"

#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/elegant_text_field.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/elegant_popup_menu.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/owned_popup.h"
#include "utils/detached_task.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/page/page_context.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
namespace operates_dialogs {

// Gives owner its one layout, holding a lifted card that fills it, and returns the card for the
// dialog to fill. It must run before anything else sets a layout on owner, because a QWidget keeps
// the first layout it is given.
ElegantCard *dialogCard(QWidget *owner)
{
    auto *card = new ElegantCard;
    card->setElevation(ElegantElevation::Lifted);
    auto *outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(card);
    card->contentLayout()->setSpacing(14);
    return card;
}

// Ends the modal the dialog sits in. A nullopt stands for a cancel, a value for the subject that
// was added. A dialog that is not inside an overlay has nothing to finish, and the call does
// nothing.
void closeWith(QWidget *dialog, const std::optional<QVariant> &value)
{
    if (ModalOverlay *overlay = ModalOverlay::of(dialog))
        overlay->finish(value);
}

// The keys here are what the opener reads back from the modal's result, so renaming one means
// changing the reader too.
AddedSubject added(const Subject &subject)
{
    return { { QStringLiteral("id"), subject.id }, { QStringLiteral("name"), subject.name } };
}

// An empty label or hint leaves that option unset instead of setting it to an empty string.
ElegantTextField *field(const QString &label, const QString &hint = {})
{
    ElegantTextFieldOptions options;
    if (!label.isEmpty())
        options.label = label;
    if (!hint.isEmpty())
        options.hint = hint;
    return new ElegantTextField(options);
}

struct Country
{
    const char *label;
    const char *value;
};

// This table feeds both the country menu and the button's label. The value is what is sent with a
// search, the label what the user sees, so one more entry here appears in both places.
constexpr Country kCountries[] = { { "India", "IN" }, { "USA", "US" } };

// Maps "IN" to "India". A value that is not in the table is shown as it stands, so the button
// still has a label.
QString countryLabel(const QString &value)
{
    for (const Country &country : kCountries)
        if (value == QLatin1String(country.value))
            return QString::fromLatin1(country.label);
    return value;
}

} // namespace operates_dialogs
} // namespace

using namespace operates_dialogs;

// The context is kept by reference and has to outlive the dialog, while the scope is held in a
// QPointer and may go first; submit() then returns without adding.
DiscoveredAddDialog::DiscoveredAddDialog(
    const PageContext &context, ScopeContextViewModel &scope, QString category, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_scope(&scope)
    , m_category(std::move(category))
{
    setObjectName(QStringLiteral("discoveredAddDialog"));
    ElegantCard *card = dialogCard(this);
    QVBoxLayout *column = card->contentLayout();
    auto *title = kit::text(TextRole::HeadlineSmall, QStringLiteral("Add a ") + singular(m_category));
    title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(title);
    m_name = field({}, QStringLiteral("Name of the ") + singular(m_category));
    m_name->setObjectName(QStringLiteral("subjectName"));
    m_name->setMinimumWidth(360);
    // Enter and the Add button both lead to submit(), whose own guard keeps the two from adding
    // twice.
    m_name->setOnSubmitted([this](const QString &) { detachTask(submit(), this, "adding what the user runs"); });
    column->addWidget(m_name);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new TextActionButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("dialogCancel"));
    actions->addWidget(m_cancel);
    m_add = new PrimaryButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("dialogAdd"));
    actions->addWidget(m_add);
    column->addLayout(actions);
    // Sets the Add and Cancel handlers, which were left out above, so it has to come after all
    // three controls exist.
    redraw();
    // The queued call runs once control is back in the event loop, after the constructor has
    // returned and the opener has had a chance to place and show the dialog. Focus asked for here
    // directly would come before that.
    QMetaObject::invokeMethod(m_name, &ElegantTextField::focusField, Qt::QueuedConnection);
}

// Picks the word for the title and the hint, ignoring case: "farm" and "FARM" both give "farm".
// Any category outside the three listed, an empty one included, gives "place".
QString DiscoveredAddDialog::singular(const QString &category)
{
    const QString upper = category.toUpper();
    if (upper == QLatin1String("ORGANIZATION"))
        return QStringLiteral("branch");
    if (upper == QLatin1String("PLACE"))
        return QStringLiteral("site");
    if (upper == QLatin1String("FARM"))
        return QStringLiteral("farm");
    return QStringLiteral("place");
}

// Brings the controls in line with m_submitting, so it is called after each change of that flag.
// While an add runs, both buttons get an empty handler and the field is disabled, which keeps the
// dialog from being cancelled or submitted halfway.
void DiscoveredAddDialog::redraw()
{
    static_cast<PrimaryButton *>(m_add)->setText(m_submitting ? QStringLiteral("Adding…") : QStringLiteral("Add"));
    m_add->setOnPressed(
        m_submitting ? std::function<void()>() : [this] { detachTask(submit(), this, "adding what the user runs"); });
    m_cancel->setOnPressed(m_submitting ? std::function<void()>() : [this] { closeWith(this, std::nullopt); });
    m_name->setEnabledField(!m_submitting);
}

QCoro::Task<void> DiscoveredAddDialog::submit()
{
    const QString name = m_name->text().trimmed();
    // Three cases end quietly here: a name of nothing but spaces, an add that is already running,
    // and a scope that is gone.
    if (name.isEmpty() || m_submitting || !m_scope)
        co_return;
    // Raised before the await, so a second Enter that arrives while the request runs is stopped by
    // the check above. It is lowered on failure alone; after success the buttons stay inactive
    // while the overlay closes.
    m_submitting = true;
    redraw();
    QPointer<DiscoveredAddDialog> self(this);
    try {
        const QString category = m_category.toUpper();
        const Subject subject = co_await m_scope->addOperates(std::nullopt, category, name);
        if (self)
            closeWith(this, added(subject));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[DiscoveredAddDialog] add failed: ") + QString::fromUtf8(error.what());
        if (!self)
            co_return;
        // The typed name is still in the field, so the user can press Add again at once.
        m_submitting = false;
        redraw();
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not add"), QStringLiteral("Please try again."));
    }
}

// Builds both modes up front and switches between them later. The order matters: redrawFrame()
// uses the title, the stack, both action rows and their buttons, and showResults() uses the column
// made by buildSearch(), so these calls come last. The first search starts at once with no name,
// state or level, so the list fills before the user types.
ConstituencyPickerDialog::ConstituencyPickerDialog(
    const PageContext &context, ScopeContextViewModel &scope, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_scope(&scope)
    , m_service(context.http)
{
    setObjectName(QStringLiteral("constituencyPicker"));
    ElegantCard *card = dialogCard(this);
    QVBoxLayout *column = card->contentLayout();
    m_title = kit::text(TextRole::HeadlineSmall, QString());
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    column->addWidget(m_title);
    auto *area = new QWidget;
    // Both modes share this fixed area, so the dialog keeps its size when it switches between them
    // or when the results change.
    area->setFixedSize(480, 480);
    m_modes = new QStackedLayout(area);
    // The order of these two calls fixes the indexes redrawFrame() uses: 0 for the search, 1 for
    // the custom name.
    m_modes->addWidget(buildSearch());
    m_modes->addWidget(buildCustom());
    column->addWidget(area);

    auto *actions = new QHBoxLayout;
    m_searchActions = new QWidget;
    auto *searchRow = new QHBoxLayout(m_searchActions);
    searchRow->setContentsMargins(0, 0, 0, 0);
    auto *custom = new TextActionButton(QStringLiteral("Don't see it? Add custom"), [this] { setCustomMode(true); });
    custom->setObjectName(QStringLiteral("addCustom"));
    custom->setTextStyleColor([] { return AppTheme::accent(); });
    searchRow->addWidget(custom);
    searchRow->addStretch(1);
    m_cancel = new TextActionButton(QStringLiteral("Cancel"));
    m_cancel->setObjectName(QStringLiteral("dialogCancel"));
    searchRow->addWidget(m_cancel);
    m_customActions = new QWidget;
    auto *customRow = new QHBoxLayout(m_customActions);
    customRow->setContentsMargins(0, 0, 0, 0);
    customRow->addStretch(1);
    m_customCancel = new TextActionButton(QStringLiteral("Cancel"));
    m_customCancel->setObjectName(QStringLiteral("customCancel"));
    customRow->addWidget(m_customCancel);
    m_add = new PrimaryButton(QStringLiteral("Add"));
    m_add->setObjectName(QStringLiteral("dialogAdd"));
    customRow->addWidget(m_add);
    actions->addWidget(m_searchActions);
    actions->addWidget(m_customActions);
    column->addLayout(actions);
    redrawFrame();
    showResults();
    detachTask(runSearch(), this, "searching the constituencies");
}

// Lays out the filters, the name field and the scrolling results. The name field searches on each
// change, whereas state and level wait for Enter.
QWidget *ConstituencyPickerDialog::buildSearch()
{
    auto [page, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 10);
    auto *filters = new QHBoxLayout;
    filters->setSpacing(8);
    m_countryButton = new ElegantDropdownButton(countryLabel(m_country));
    m_countryButton->setObjectName(QStringLiteral("countryPicker"));
    m_countryButton->setToolTip(QStringLiteral("Country"));
    // The items are made anew on each tap, so the selected mark follows the m_country of that
    // moment.
    m_countryButton->setOnTap([this] {
        QList<ElegantPopupItem<QString>> items;
        for (const Country &country : kCountries)
            items.append({ .value = QString::fromLatin1(country.value),
                .label = QString::fromLatin1(country.label),
                .selected = m_country == QLatin1String(country.value) });
        showOwnedPopup<QString>(this, m_countryButton, items, [this](const QString &value) { setCountry(value); });
    });
    filters->addWidget(m_countryButton);
    m_state = field(QStringLiteral("State (optional)"));
    m_state->setObjectName(QStringLiteral("stateFilter"));
    m_state->setOnSubmitted([this](const QString &text) { applyState(text); });
    filters->addWidget(m_state, 1);
    m_level = field(QStringLiteral("Level (optional)"));
    m_level->setObjectName(QStringLiteral("levelFilter"));
    m_level->setOnSubmitted([this](const QString &text) { applyLevel(text); });
    filters->addWidget(m_level, 1);
    column->addLayout(filters);
    m_search = field({}, QStringLiteral("Search by name"));
    m_search->setObjectName(QStringLiteral("constituencySearch"));
    connect(m_search, &ElegantTextField::textChanged, this, &ConstituencyPickerDialog::searchEdited);
    column->addWidget(m_search);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *list = new QWidget;
    // showResults() empties and refills this column; the scroll area and the list widget around it
    // stay for the life of the dialog.
    m_resultsColumn = new QVBoxLayout(list);
    m_resultsColumn->setContentsMargins(0, 0, 0, 0);
    m_resultsColumn->setSpacing(4);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);
    return page;
}

// The page for a constituency the catalogue lacks. Its Add and Cancel buttons are not here but in
// m_customActions below the stack, which redrawFrame() shows together with this page.
QWidget *ConstituencyPickerDialog::buildCustom()
{
    auto [page, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    auto *note = kit::text(TextRole::BodyMedium,
        QStringLiteral("I'll watch this as a custom constituency. You can rename it any time."),
        [] { return AppTheme::txtSecondary(); });
    note->setWordWrap(true);
    column->addWidget(note);
    m_customName = field(QStringLiteral("Constituency name"));
    m_customName->setObjectName(QStringLiteral("customName"));
    m_customName->setOnSubmitted(
        [this](const QString &) { detachTask(submitCustom(), this, "adding a constituency"); });
    column->addWidget(m_customName);
    auto *back = new TextActionButton(QStringLiteral("Back to search"), [this] { setCustomMode(false); });
    back->setObjectName(QStringLiteral("backToSearch"));
    back->setTextStyleColor([] { return AppTheme::accent(); });
    column->addWidget(back, 0, Qt::AlignLeft);
    column->addStretch(1);
    return page;
}

// Joins the parts that are set and skips empty ones, so no stray separator appears: state
// "Kerala", no district and level "Ward" give "Kerala · Ward". With all three empty the result is
// empty and showResults() leaves the line out.
QString ConstituencyPickerDialog::detailLine(const CanonicalConstituency &entry)
{
    QStringList parts;
    for (const QString &part : { entry.state, entry.district.value_or(QString()), entry.level })
        if (!part.isEmpty())
            parts.append(part);
    return parts.join(QStringLiteral(" · "));
}

// The filters are reset before runSearch() because it reads them as it starts. The name query is
// kept, so the same term is looked up in the new country.
void ConstituencyPickerDialog::setCountry(const QString &country)
{
    m_country = country;
    m_countryButton->setLabel(countryLabel(country));
    // The fields keep their text; only the filters they set are dropped.
    m_stateFilter.reset();
    m_levelFilter.reset();
    detachTask(runSearch(), this, "searching the constituencies");
}

// Turns " Kerala " into the filter "Kerala" and a blank text into no filter at all, then searches.
// Until Enter is pressed the old filter stays in force, whatever the field shows.
void ConstituencyPickerDialog::applyState(const QString &text)
{
    const QString trimmed = text.trimmed();
    m_stateFilter = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    detachTask(runSearch(), this, "searching the constituencies");
}

void ConstituencyPickerDialog::applyLevel(const QString &text)
{
    const QString trimmed = text.trimmed();
    m_levelFilter = trimmed.isEmpty() ? std::nullopt : std::optional(trimmed);
    detachTask(runSearch(), this, "searching the constituencies");
}

// Sets the search text from code. When the field already holds this text, setting it again cannot
// be relied on to report a change, so the search is started directly; in the other case the
// field's own signal starts it.
void ConstituencyPickerDialog::setQuery(const QString &text)
{
    // The field's change runs the search, once per change.
    if (m_search->text() != text) {
        m_search->setText(text);
        return;
    }
    searchEdited(text);
}

void ConstituencyPickerDialog::searchEdited(const QString &text)
{
    m_query = text;
    detachTask(runSearch(), this, "searching the constituencies");
}

// Each call takes a new ticket and may show its answer while that ticket is still the newest. Say
// the opening search has ticket 1, typing "a" gives 2 and "ab" gives 3: answers 1 and 2 are
// dropped whenever they arrive, and the loader stays until 3 is in.
QCoro::Task<void> ConstituencyPickerDialog::runSearch()
{
    const quint64 ticket = ++m_searchTicket;
    m_searching = true;
    showResults();
    const QString trimmed = m_query.trimmed();
    std::optional<QString> query;
    // A blank query is sent as nullopt, meaning no name filter, not as an empty string.
    if (!trimmed.isEmpty())
        query = trimmed;
    QPointer<ConstituencyPickerDialog> self(this);
    QList<CanonicalConstituency> found;
    try {
        found = co_await m_service.searchConstituencies(m_country, m_levelFilter, query, m_stateFilter);
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("[CanonicalPickerDialog] search failed: ")
                + QString::fromUtf8(error.what());
        // A failed search stops the loader, unless a newer search now owns it. m_results was not
        // touched, so the list from the last successful search comes back.
        if (self && ticket == m_searchTicket) {
            m_searching = false;
            showResults();
        }
        co_return;
    }
    // An older search that answers late is not shown over a newer one.
    if (!self || ticket != m_searchTicket)
        co_return;
    m_results = std::move(found);
    m_searching = false;
    showResults();
}

// Rebuilds the column from m_searching and m_results, in that order of precedence: a loader while
// a search runs, then a line of text if nothing was found, then one card per result.
void ConstituencyPickerDialog::showResults()
{
    while (QLayoutItem *item = m_resultsColumn->takeAt(0)) {
        // takeAt() hands over the layout item but not its widget, so both need freeing. The widget
        // goes through deleteLater() because a rebuild may be started while one of its own
        // handlers is still on the stack.
        if (QWidget *widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    if (m_searching) {
        m_resultsColumn->addWidget(new CircularLoader(nullptr, 24, 2, AppTheme::accent()), 0, Qt::AlignCenter);
        m_resultsColumn->addStretch(1);
        return;
    }
    if (m_results.isEmpty()) {
        auto *none = kit::text(TextRole::BodyMedium, QStringLiteral("No matches yet — try a different state or term."),
            [] { return AppTheme::txtTertiary(); });
        none->setObjectName(QStringLiteral("noMatches"));
        none->setAlignment(Qt::AlignCenter);
        m_resultsColumn->addWidget(none, 1);
        return;
    }
    for (const CanonicalConstituency &entry : m_results) {
        auto *card = new ElegantCard;
        card->setObjectName(QStringLiteral("constituency:") + entry.id);
        card->contentLayout()->setSpacing(2);
        card->contentLayout()->addWidget(kit::text(TextRole::BodyMedium, entry.name, {}, 500));
        if (const QString line = detailLine(entry); !line.isEmpty())
            card->contentLayout()->addWidget(
                kit::text(TextRole::BodySmall, line, [] { return AppTheme::txtTertiary(); }));
        // The card keeps its own copy of the entry, so a tap does not depend on m_results, which
        // the next search replaces.
        card->setOnTap([this, entry] { detachTask(pick(entry), this, "adding a constituency"); });
        m_resultsColumn->addWidget(card);
    }
    // The stretch takes up the spare height, so a few cards stay at the top instead of spreading
    // out.
    m_resultsColumn->addStretch(1);
}

void ConstituencyPickerDialog::setCustomMode(bool custom)
{
    m_custom = custom;
    redrawFrame();
    if (custom)
        m_customName->focusField();
}

// Applies m_custom and m_submitting to the title, the visible page, the action row and the
// handlers, and is called after either flag changes. Both Cancel buttons get the same handler, an
// empty one while an add runs.
void ConstituencyPickerDialog::redrawFrame()
{
    m_title->setText(m_custom ? QStringLiteral("Add a constituency") : QStringLiteral("Pick a constituency"));
    m_modes->setCurrentIndex(m_custom ? 1 : 0);
    m_searchActions->setVisible(!m_custom);
    m_customActions->setVisible(m_custom);
    const std::function<void()> cancel
        = m_submitting ? std::function<void()>() : [this] { closeWith(this, std::nullopt); };
    m_cancel->setOnPressed(cancel);
    m_customCancel->setOnPressed(cancel);
    static_cast<PrimaryButton *>(m_add)->setText(m_submitting ? QStringLiteral("Adding…") : QStringLiteral("Add"));
    m_add->setOnPressed(
        m_submitting ? std::function<void()>() : [this] { detachTask(submitCustom(), this, "adding a constituency"); });
}

// The entry is taken by value, so it lives in the coroutine and not in the card that was tapped,
// which a new search may delete meanwhile.
QCoro::Task<void> ConstituencyPickerDialog::pick(CanonicalConstituency entry)
{
    if (m_submitting)
        co_return;
    // await-temporary: a pointer to static text builds no object
    co_await add(entry.id, std::nullopt, "[CanonicalPickerDialog] pick failed: ");
}

QCoro::Task<void> ConstituencyPickerDialog::submitCustom()
{
    const QString name = m_customName->text().trimmed();
    // The submitting check belongs to the callers: add() does not repeat it, so a new caller has
    // to make it as pick() and this method do.
    if (name.isEmpty() || m_submitting)
        co_return;
    // await-temporary: a pointer to static text builds no object
    co_await add(std::nullopt, name, "[CanonicalPickerDialog] custom add failed: ");
}

// Shared end of both ways to add. Callers pass either a catalogue id or a name, not both, and the
// prefix for the log line. That prefix must be static text, because it is read after the await.
QCoro::Task<void> ConstituencyPickerDialog::add(
    std::optional<QString> canonicalId, std::optional<QString> name, const char *failure)
{
    if (!m_scope)
        co_return;
    m_submitting = true;
    redrawFrame();
    QPointer<ConstituencyPickerDialog> self(this);
    try {
        // A pick sends its catalogue id alone; a custom one its name as a region.
        const std::optional<QString> category = canonicalId ? std::nullopt : std::optional(QStringLiteral("REGION"));
        const Subject subject = co_await m_scope->addOperates(canonicalId, category, name);
        if (self)
            closeWith(this, added(subject));
    } catch (const std::exception &error) {
        qDebug().noquote() << QString::fromLatin1(failure) + QString::fromUtf8(error.what());
        if (!self)
            co_return;
        // Lowering the flag and redrawing gives the buttons their handlers back, so the user can
        // try again from the mode they were in.
        m_submitting = false;
        redrawFrame();
        m_context.toast(ToastVariant::Error, QStringLiteral("Could not add"), QStringLiteral("Please try again."));
    }
}
