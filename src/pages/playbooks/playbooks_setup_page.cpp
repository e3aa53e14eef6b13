/*
 * Shows the user's playbook notes as collapsible cards, one for each category that has something
 * to show, with a search field and a category filter above them. A DetailPage loads the notes into
 * a resource, and content() turns them into sections by way of visibleEntries(), fingerprint() and
 * section(). The filter, the search text and the set of expanded keys live in the page; code that
 * changes one of them calls redraw() afterwards so the sections are worked out again. New
 * playbooks are started in the composer, and the library opens as a page of its own.
 */
#include "pages/playbooks/playbooks_setup_page.h"

#include "pages/playbooks/playbook_pieces.h"
#include "services/navigator.h"
#include "state/entity_refresh_bus.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/tap_area.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "widgets/page/detail_page.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

namespace {
namespace playbooks_setup {

// The key of the catch-all group. It is used like the other keys in the filter, the expanded set
// and the section keys, and bucketFor() gives it to notes that fit no listed category.
constexpr const char *kGeneral = "__playbook:general__";

// Pairs the key that notes are matched by with the title the user sees.
struct Category
{
    const char *key;
    const char *title;
};

// The order here is the order of the sections and of the filter rows, and it decides which section
// opens first. Keys must be unique and not empty: an empty value stands for "All categories" in
// the filter menu. Both strings are read as Latin-1.
constexpr Category kCategories[] = {
    { "growth", "Growth" },
    { "restaurant", "Restaurant" },
    { "retail", "Retail" },
    { "poultry", "Poultry" },
    { "politics", "Politics" },
    { kGeneral, "General" },
};

} // namespace playbooks_setup
} // namespace

using namespace playbooks_setup;

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const QStringList &PlaybooksSetupPage::categoryKeys()
{
    static const QStringList keys = [] {
        QStringList made;
        for (const Category &category : kCategories)
            made.append(QString::fromLatin1(category.key));
        return made;
    }();
    return keys;
}

// A key that is not in the table gets the title "General".
QString PlaybooksSetupPage::sectionTitle(const QString &key)
{
    for (const Category &category : kCategories)
        if (key == QLatin1String(category.key))
            return QString::fromLatin1(category.title);
    return QStringLiteral("General");
}

// Puts a note in exactly one group. "retail" stays "retail", while a line of work outside the
// table, such as "fitness", or none at all goes to the general key. The comparison is exact,
// including case.
QString PlaybooksSetupPage::bucketFor(const PlaybookNoteEntry &entry)
{
    const std::optional<QString> line = entry.lineOfWorkCategory();
    return line && categoryKeys().contains(*line) ? *line : QString::fromLatin1(kGeneral);
}

// Returns the notes with the latest update first; notes with equal times keep the order the
// repository gave. Later steps walk the list in this order, so the rows inside a section follow it
// too. The client must not be null and has to live until the task ends.
QCoro::Task<PlaybooksSetupPage::Entries> PlaybooksSetupPage::fetch(DioClient *client)
{
    NoteRepository repository(*client);
    Entries entries = co_await repository.listPlaybookNotes();
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    std::stable_sort(entries.begin(), entries.end(),
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [](const PlaybookNoteEntry &a, const PlaybookNoteEntry &b) { return a.note.updatedAt > b.note.updatedAt; });
    co_return entries;
}

PlaybooksSetupPage::PlaybooksSetupPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("playbooksSetupPage"));

    m_search = new PageSearchField(QStringLiteral("Search playbooks"));
    m_search->setObjectName(QStringLiteral("playbookSearch"));
    // redraw() goes through m_view, which is created further down, so the search text must not
    // change before then.
    connect(m_search, &PageSearchField::textChanged, this, [this] { redraw(); });
    ElegantListControlsOptions controls;
    controls.search = m_search;
    auto *library = new TextActionButton(QStringLiteral("Browse library"), [this] { openLibrary(); });
    library->setObjectName(QStringLiteral("browseLibrary"));
    controls.actions = { library };
    auto *add = new PrimaryButton(QStringLiteral("New playbook"), [this] { summonAddRule(); });
    add->setObjectName(QStringLiteral("newPlaybook"));
    add->setIcon(QStringLiteral("plus"));
    controls.primaryAction = add;
    m_controls = new ElegantListControls(controls);
    m_controls->setObjectName(QStringLiteral("playbookFilterHeader"));
    // Stays hidden until settled() sees the list ready.
    m_controls->hide();
    // Needs m_controls but not m_view, as it sets the filter pill without redrawing. That is why
    // it can run at this point.
    relabelFilter();

    DetailPage<Entries>::Spec spec;
    spec.subject = QStringLiteral("your playbooks");
    spec.fetch = [client = &m_context.http] { return fetch(client); };
    spec.padding = { 16, 16, 16, 24 };
    spec.title = [](const Entries *) { return QStringLiteral("What I know about you"); };
    spec.failure.title = QStringLiteral("Failed to load. Pull to retry.");
    spec.header = m_controls;
    spec.introCard = new PageIntroCard(QStringLiteral("profile.playbooks"), QStringLiteral("Playbooks"),
        QStringLiteral("Playbooks and preferences I follow across our conversations. Things you'd tell a new EA on "
                       "day one."),
        QStringLiteral("What are"),
        QStringLiteral("\"Never schedule meetings before 11am\" or \"Never quote prices to vendors I haven't worked "
                       "with before.\""));
    spec.skeleton = [] { return playbookpieces::skeletonCards(4); };
    spec.empty = [this] {
        return playbookpieces::emptyCard(
            QStringLiteral("I haven't learned any playbooks yet"),
            QStringLiteral("I'll capture playbooks as you tell me things, like \"I prefer email over Slack\" or "
                           "\"Never schedule before 10 AM\". Or tap below and tell me one now."),
            QStringLiteral("Add a playbook"), [this] { summonAddRule(); },
            QStringLiteral("Browse the playbook library"), [this] { openLibrary(); });
    };
    // The list passed in is not used. content() reads the notes through m_notes and combines them
    // with the filter, the search and the expanded sections.
    spec.sections = [this](const Entries &) { return content(); };
    // The bus counts no playbooks: a goals change is the one that can bring
    // new ones, and it reloads without the placeholders.
    spec.refreshCounter = [](const EntityRefreshBus &bus) { return bus.goals(); };
    // A pull reads the list afresh, placeholders and all.
    spec.pullToRefresh = true;
    spec.pullShowsPlaceholder = true;
    m_view = new DetailPage<Entries>(m_context, std::move(spec), this);
    pagehost::fill(this, m_view);
    // Kept as a shortcut to the view's resource; the methods below read the loaded notes from it.
    m_notes = m_view->resource();
    connect(m_notes, &ResourceBase::changed, this, &PlaybooksSetupPage::settled);
}

PageFrame *PlaybooksSetupPage::frame() const
{
    return m_view->frame();
}

// Runs when the resource reports a change. The first time a ready list has notes, it expands the
// first category in table order that holds one: with notes in Retail and General, Growth and
// Restaurant are passed over and Retail opens.
void PlaybooksSetupPage::settled()
{
    const std::optional<Entries> &value = m_notes->value();
    if (m_notes->state() == ResourceState::Ready && value && !m_openedFirst) {
        for (const QString &key : categoryKeys()) {
            if (std::any_of(value->begin(), value->end(),
                    [&key](const PlaybookNoteEntry &entry) { return bucketFor(entry) == key; })) {
                m_expanded.insert(key);
                // Set once a section has been opened, so later reloads leave the user's own choice
                // of open sections alone. An empty list does not set it, and the first note to
                // arrive later still gets its section opened.
                m_openedFirst = true;
                break;
            }
        }
        redraw();
    }
    // Hides the controls again whenever the resource is in a state other than ready.
    m_controls->setVisible(m_notes->state() == ResourceState::Ready);
}

// The entries are shown in the order given, because the sorting in fetch() is not applied here.
void PlaybooksSetupPage::replaceEntries(Entries entries)
{
    m_notes->setValue(std::move(entries));
}

// Returns a copy, which stays usable after the list is replaced. The result is empty when nothing
// is loaded or the id is unknown.
std::optional<PlaybookNoteEntry> PlaybooksSetupPage::entry(const QString &noteId) const
{
    // Tests whether a list is loaded, not whether it has entries.
    if (const std::optional<Entries> &value = m_notes->value())
        for (const PlaybookNoteEntry &held : *value)
            if (held.note.id == noteId)
                return held;
    return std::nullopt;
}

// A search of nothing but spaces does not count as filtering.
bool PlaybooksSetupPage::isFiltering() const
{
    return m_filter || !m_search->text().trimmed().isEmpty();
}

// While filtering, sections count as open so that matches are not hidden in a closed card. The
// expanded set is left untouched, and clearing the filter brings the earlier state back.
bool PlaybooksSetupPage::isSectionOpen(const QString &key) const
{
    return isFiltering() || m_expanded.contains(key);
}

// Applies the category filter, then the group, then the search. The search ignores case and outer
// spaces and looks in title and content: " Email " finds a note titled "Prefers EMAIL".
PlaybooksSetupPage::Entries PlaybooksSetupPage::visibleEntries(const QString &key) const
{
    if (m_filter && *m_filter != key)
        return {};
    const std::optional<Entries> &value = m_notes->value();
    if (!value)
        return {};
    const QString query = m_search->text().trimmed().toLower();
    Entries shown;
    for (const PlaybookNoteEntry &held : *value) {
        if (bucketFor(held) != key)
            continue;
        if (query.isEmpty() || held.note.title.toLower().contains(query) || held.note.content.toLower().contains(query))
            shown.append(held);
    }
    return shown;
}

// No value means all categories. The pill and the sections are separate widgets, so both have to
// be brought up to date.
void PlaybooksSetupPage::setCategoryFilter(std::optional<QString> key)
{
    m_filter = std::move(key);
    relabelFilter();
    redraw();
}

void PlaybooksSetupPage::toggleSection(const QString &key)
{
    if (m_expanded.contains(key))
        m_expanded.remove(key);
    else
        m_expanded.insert(key);
    redraw();
}

// Builds the filter pill afresh from m_filter, since its label and the marked row are fixed when
// it is made.
void PlaybooksSetupPage::relabelFilter()
{
    ListControlsDropdown<QString> menu;
    menu.label = m_filter ? sectionTitle(*m_filter) : QStringLiteral("All categories");
    menu.options.append({ .value = QString(), .label = QStringLiteral("All categories"), .selected = !m_filter });
    // Comparing an optional without a value to a key gives false, so no category is marked while
    // "All categories" is.
    for (const QString &key : categoryKeys())
        menu.options.append({ .value = key, .label = sectionTitle(key), .selected = m_filter == key });
    // The callback lives in the menu and may run when the page is gone, so it holds a guarded
    // pointer instead of the page itself.
    QPointer<PlaybooksSetupPage> self(this);
    menu.onSelected = [self](const QString &key) {
        // After the menu has closed: the pills are built again.
        if (self)
            QMetaObject::invokeMethod(
                self,
                [self, key] {
                    // Turns the empty value of the "All categories" row back into no filter. The
                    // page is checked again because this runs later, from the event loop.
                    if (self)
                        self->setCategoryFilter(key.isEmpty() ? std::nullopt : std::optional(key));
                },
                Qt::QueuedConnection);
    };
    m_controls->setFilters({ menu.pill() });
}

// Goes to the frame and not to the resource: what changed is the page's own state, not the notes.
void PlaybooksSetupPage::redraw()
{
    m_view->frame()->refresh();
}

QList<KeyedColumn::Entry> PlaybooksSetupPage::content() const
{
    // The builders below run later and attach handlers that change the page, so they need it
    // without const.
    auto *self = const_cast<PlaybooksSetupPage *>(this);
    QList<KeyedColumn::Entry> entries;
    for (const QString &key : categoryKeys()) {
        const Entries shown = visibleEntries(key);
        // A category with nothing to show gets no card at all, not even a header with a zero.
        if (shown.isEmpty())
            continue;
        // The builder holds copies of the key and the notes, since both loop variables are gone by
        // the time it runs.
        entries.append({ QStringLiteral("section:") + key, fingerprint(key, shown),
            [self, key, shown](QWidget *) { return self->section(key, shown); }, {} });
    }
    // Reached when the filter and search leave no section. The line's text is fixed, so its
    // fingerprint can stay empty.
    if (entries.isEmpty())
        entries.append({ QStringLiteral("noMatch"), {}, [](QWidget *) { return playbookpieces::noMatch(); }, {} });
    return entries;
}

// Sums up what a section draws. Anything new that a row displays has to be added here, or a change
// to it would leave the fingerprint the same. Fields are joined by line breaks, and an absent
// subject counts the same as an empty one.
QByteArray PlaybooksSetupPage::fingerprint(const QString &key, const Entries &entries) const
{
    QStringList parts { isSectionOpen(key) ? QStringLiteral("open") : QStringLiteral("closed") };
    for (const PlaybookNoteEntry &held : entries) {
        parts << held.note.id << held.note.title << held.note.content << held.note.tags.join(u',')
              << held.note.playbookTags.join(u',') << held.subjectId.value_or(QString())
              << held.subjectName.value_or(QString()) << validityLine(held.from, held.until);
        // Editing and saving marks go in beside the note they belong to, so starting an edit
        // changes the fingerprint of that note's section and leaves the others as they were.
        if (m_editingId == held.note.id)
            parts << QStringLiteral("editing");
        if (m_savingId == held.note.id)
            parts << QStringLiteral("saving");
    }
    return parts.join(u'\n').toUtf8();
}

QWidget *PlaybooksSetupPage::section(const QString &key, const Entries &entries)
{
    const bool open = isSectionOpen(key);
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("playbookSection:") + key);
    // The card's padding is removed so the header's tap area and the first divider reach its
    // edges; the header brings its own margins.
    card->setPadding({ 0, 0, 0, 0 });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(0);
    auto *header = new TapArea([this, key] { toggleSection(key); });
    header->setObjectName(QStringLiteral("sectionHeader"));
    header->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(16, 14, 16, 14);
    row->setSpacing(8);
    auto *title = kit::text(TextRole::HeadlineSmall, sectionTitle(key));
    title->setObjectName(QStringLiteral("sectionTitle"));
    row->addWidget(title);
    // Counts the notes shown, not all in the category: with five in Retail and a search that
    // matches two, the chip says 2.
    auto *count = new ElegantToneChip(QString::number(entries.size()), ElegantTone::Neutral);
    count->setObjectName(QStringLiteral("sectionCount"));
    row->addWidget(count, 0, Qt::AlignVCenter);
    row->addStretch(1);
    row->addWidget(new GlyphView(
                       open ? playbookglyph::kChevronUp : playbookglyph::kChevronDown, 18,
                       [] { return AppTheme::txtSecondary(); }, 18),
        0, Qt::AlignVCenter);
    column->addWidget(header);
    // A closed card ends after its header, so no rows are built for it.
    if (!open)
        return card;
    column->addWidget(new ElegantDivider);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        // Inset dividers go between rows and not before the first, which already has the
        // full-width one above it: three notes get two.
        if (i > 0)
            column->addWidget(new ElegantDivider({ 16, 0, 16, 0 }));
        column->addWidget(entryRow(entries.at(i)));
    }
    return card;
}

// Pushes the library on top, leaving this page beneath it to come back to. Without a navigator
// nothing happens.
void PlaybooksSetupPage::openLibrary()
{
    if (m_context.navigator)
        m_context.navigator->push(QStringLiteral("/profile/playbooks/library"));
}

void PlaybooksSetupPage::summonAddRule()
{
    // Passes the seed to the composer and creates no note itself. Without a composer the tap has
    // no effect.
    if (m_context.composer)
        m_context.composer->focus(composerSeed());
}
