/*
 * Shows the catalogue of ready-made playbooks as a grid of cards that can be searched, filtered by
 * vertical, opened and added. wholeLibrary feeds the list base with the full catalogue, and
 * shownFor narrows it on the client for both the search and the filter. When the resource changes,
 * settled shows or hides the controls and rebuilds the filter menu from the loaded entries.
 * rowEntries hands the frame a single row holding the whole grid, so a change of m_columns or
 * m_importing is followed by a refresh of the frame. m_importing holds the tag being added and
 * keeps imports to one at a time.
 */
#include "pages/playbooks/playbook_library_page.h"

#include "pages/playbooks/playbook_pieces.h"
#include "repositories/note_repository.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/circular_loader.h"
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
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace playbook_library {
// The menu's value for no filter; a vertical is never "*" ("" is Other).
const QString kAllVerticals = QStringLiteral("*");
} // namespace playbook_library
} // namespace

using namespace playbook_library;

namespace {
namespace playbook_library {

// The catalogue comes whole: one page and no further one.
QCoro::Task<PaginatedResponse<PlaybookLibraryEntry>> wholeLibrary(DioClient *client, PaginationParams params)
{
    // The params shape only the empty page that is filled below; the request itself takes none of
    // them.
    NoteRepository repository(*client);
    PaginatedResponse<PlaybookLibraryEntry> page = PaginatedResponse<PlaybookLibraryEntry>::emptyFor(params);
    page.items = co_await repository.listPlaybookLibrary();
    co_return page;
}

} // namespace playbook_library
} // namespace

// Makes the widgets before the page exists, because the base constructor already needs them in its
// spec.
PlaybookLibraryPage::Controls PlaybookLibraryPage::makeControls()
{
    Controls made;
    made.search = new PageSearchField(QStringLiteral("Search playbooks"));
    made.search->setObjectName(QStringLiteral("librarySearch"));
    ElegantListControlsOptions options;
    options.search = made.search;
    made.controls = new ElegantListControls(options);
    made.controls->setObjectName(QStringLiteral("libraryControls"));
    // Hidden until settled finds a loaded list with something in it.
    made.controls->hide();
    return made;
}

ListPageBase::Spec PlaybookLibraryPage::spec(const Controls &controls)
{
    Spec spec;
    spec.title = QStringLiteral("Playbook library");
    spec.padding = { 16, 16, 16, 24 };
    spec.failure.title = QStringLiteral("Could not load the playbook library. Tap to retry.");
    // The search and the filter menu are the page's own: the search applies
    // as it is typed, without a pause.
    spec.searchTrailing = controls.controls;
    spec.introCard = new PageIntroCard(QStringLiteral("profile.playbooks.library"), QStringLiteral("Playbook library"),
        QStringLiteral("Ready-made playbooks for your line of work. Add one and I'll follow it."), std::nullopt,
        QStringLiteral("Add \"Restaurant footfall\" and I'll watch for it in every conversation about your business."));
    spec.skeletonRows = 4;
    spec.skeletonRow = [] { return playbookpieces::skeletonCard(); };
    // Stands for a catalogue without entries. A search or filter that matches none is answered by
    // rowEntries instead.
    spec.empty = [](const ListQuery &) {
        return playbookpieces::emptyCard(QStringLiteral("No playbooks available right now"),
            QStringLiteral("I couldn't find any playbooks to show. Try again in a moment."));
    };
    spec.pullToRefresh = true;
    return spec;
}

// Runs while the base is still being constructed, so the page pointer may only be stored here, not
// used. The client is kept by address and has to outlive the fetches.
ListPage<PlaybookLibraryEntry>::Rows PlaybookLibraryPage::rows(PlaybookLibraryPage *page, DioClient &http)
{
    Rows rows;
    rows.fetch = [client = &http](PaginationParams params, ListQuery) { return wholeLibrary(client, params); };
    rows.pageSize = 1000;
    // The tag is an entry's identity, here as in importEntry and openReadView, so two entries must
    // not share one.
    rows.id = [](const PlaybookLibraryEntry &entry) { return entry.tag; };
    rows.matches
        = [page](const PlaybookLibraryEntry &entry, const ListQuery &query) { return page->shownFor(entry, query); };
    return rows;
}

PlaybookLibraryPage::PlaybookLibraryPage(const PageContext &context, QWidget *parent)
    : PlaybookLibraryPage(context, makeControls(), parent)
{ }

// The controls come in as a parameter so that the base's spec and the two members refer to the
// same widgets.
PlaybookLibraryPage::PlaybookLibraryPage(const PageContext &context, Controls controls, QWidget *parent)
    : ListPage<PlaybookLibraryEntry>(context, spec(controls), rows(this, context.http), parent)
    , m_search(controls.search)
    , m_controls(controls.controls)
{
    setObjectName(QStringLiteral("playbookLibraryPage"));
    connect(m_search, &PageSearchField::textChanged, this, [this](const QString &text) { setSearch(text); });
    connect(resource(), &ResourceBase::changed, this, &PlaybookLibraryPage::settled);
    // Called once by hand, so the controls fit the state the resource already has and do not wait
    // for its next change.
    settled();
}

void PlaybookLibraryPage::settled()
{
    // Goes by the unfiltered items: a search without matches leaves its field on screen to be
    // cleared.
    m_controls->setVisible(resource()->state() == ResourceState::Ready && !items().isEmpty());
    relabelFilter();
}

// Verticals in the order they first occur, with the empty one last: "Retail", "", "Food", "Retail"
// gives "Retail", "Food", "".
QStringList PlaybookLibraryPage::verticalOrder() const
{
    QStringList order;
    bool other = false;
    for (const PlaybookLibraryEntry &entry : items()) {
        if (entry.vertical.isEmpty())
            other = true;
        else if (!order.contains(entry.vertical))
            order.append(entry.vertical);
    }
    if (other)
        order.append(QString());
    return order;
}

QString PlaybookLibraryPage::verticalFilterLabel() const
{
    // An unset filter means all entries. A filter set to the empty string is a real choice, the
    // entries without a vertical, so the test is for being set and not for being empty.
    return m_filter ? playbookpieces::verticalLabel(*m_filter) : QStringLiteral("All lines of work");
}

void PlaybookLibraryPage::setVerticalFilter(std::optional<QString> vertical)
{
    // Stored first, as the label, the menu's marks and shownFor all read it.
    m_filter = std::move(vertical);
    relabelFilter();
    refilter();
}

QList<ElegantPopupItem<QString>> PlaybookLibraryPage::filterOptions() const
{
    QList<ElegantPopupItem<QString>> options;
    options.append({ .value = kAllVerticals, .label = QStringLiteral("All lines of work"), .selected = !m_filter });
    for (const QString &vertical : verticalOrder())
        options.append(
            { .value = vertical, .label = playbookpieces::verticalLabel(vertical), .selected = m_filter == vertical });
    return options;
}

void PlaybookLibraryPage::relabelFilter()
{
    ListControlsDropdown<QString> menu;
    menu.label = verticalFilterLabel();
    menu.options = filterOptions();
    QPointer<PlaybookLibraryPage> self(this);
    menu.onSelected = [self](const QString &value) {
        // After the menu has closed: the pills are built again.
        QMetaObject::invokeMethod(
            self,
            [self, value] {
                // Turns the menu's "*" back into no filter; an empty value stays a set filter. The
                // page is checked again because it may have gone while the call was queued.
                if (self)
                    self->setVerticalFilter(value == kAllVerticals ? std::nullopt : std::optional(value));
            },
            Qt::QueuedConnection);
    };
    m_controls->setFilters({ menu.pill() });
}

// Filter and search must both agree. The search ignores case and looks in the title and the
// vertical as stored: "ret" finds "Store returns" and any entry under "Retail".
bool PlaybookLibraryPage::shownFor(const PlaybookLibraryEntry &entry, const ListQuery &query) const
{
    if (m_filter && entry.vertical != *m_filter)
        return false;
    const QString search = query.search.toLower();
    return search.isEmpty() || entry.title.toLower().contains(search) || entry.vertical.toLower().contains(search);
}

PlaybookLibraryPage::Entries PlaybookLibraryPage::filteredEntries() const
{
    Entries shown;
    for (const PlaybookLibraryEntry &entry : items())
        if (shownFor(entry, query()))
            shown.append(entry);
    return shown;
}

QList<KeyedColumn::Entry> PlaybookLibraryPage::rowEntries() const
{
    // The method is const, but the cards built later carry taps that change the page.
    auto *self = const_cast<PlaybookLibraryPage *>(this);
    const Entries shown = filteredEntries();
    // No entries at all is the frame's empty card.
    if (items().isEmpty())
        return {};
    if (shown.isEmpty())
        return { { QStringLiteral("noMatch"), {}, [](QWidget *) { return playbookpieces::noMatch(); }, {} } };
    // Gathers the page and entry values the cards are drawn from: column count, running import,
    // and each entry's tag, title, vertical and added mark. A further field shown on a card
    // belongs here too.
    QStringList print { QString::number(m_columns), m_importing.value_or(QString()) };
    for (const PlaybookLibraryEntry &entry : shown)
        print << entry.tag << entry.title << entry.vertical << (entry.imported ? QStringLiteral("1") : QString());
    // The closure keeps its own copy of the shown entries, so it can run after this call has
    // returned.
    return { { QStringLiteral("grid"), print.join(u'\n').toUtf8(),
        [self, shown](QWidget *) { return self->grid(shown); }, {} } };
}

QWidget *PlaybookLibraryPage::grid(const Entries &entries)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("libraryGrid"));
    auto *layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    // Fills row by row: with two columns, index 3 lands in row 1, column 1. The division needs
    // m_columns to be at least 1; followLayout sets 1 or 2.
    for (qsizetype i = 0; i < entries.size(); ++i)
        layout->addWidget(card(entries.at(i)), int(i / m_columns), int(i % m_columns));
    // Equal stretch shares the width evenly, also when the last row holds a single card.
    for (int column = 0; column < m_columns; ++column)
        layout->setColumnStretch(column, 1);
    return holder;
}

QWidget *PlaybookLibraryPage::card(const PlaybookLibraryEntry &entry)
{
    auto *made = new ElegantCard;
    made->setObjectName(QStringLiteral("libraryCard:") + entry.tag);
    made->setOnTap([this, tag = entry.tag] { detachTask(openReadView(tag), this, "opening a library playbook"); });
    QVBoxLayout *column = made->contentLayout();
    column->setSpacing(14);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *badge = new QWidget;
    badge->setFixedSize(36, 36);
    badge->setAttribute(Qt::WA_StyledBackground, true);
    // HexArgb writes the alpha into the colour, which the plain name would drop, leaving a solid
    // accent square.
    badge->setStyleSheet(QStringLiteral("background-color: %1; border-radius: 8px;")
                             .arg(AppTheme::withOpacity(AppTheme::accent(), 0.12).name(QColor::HexArgb)));
    auto *badgeLayout = new QHBoxLayout(badge);
    badgeLayout->setContentsMargins(0, 0, 0, 0);
    badgeLayout->addWidget(new GlyphView(playbookglyph::kLibrary, 18, AppTheme::accent()), 0, Qt::AlignCenter);
    top->addWidget(badge, 0, Qt::AlignTop);
    auto *title = kit::text(TextRole::BodyLarge, entry.title, {}, 600);
    title->setObjectName(QStringLiteral("libraryTitle"));
    title->setWordWrap(true);
    title->setMaxLines(2);
    top->addWidget(title, 1);
    column->addLayout(top);
    auto *bottom = new QHBoxLayout;
    auto *vertical = new ElegantToneChip(playbookpieces::verticalLabel(entry.vertical), ElegantTone::Neutral);
    vertical->setObjectName(QStringLiteral("libraryVertical"));
    bottom->addWidget(vertical, 0, Qt::AlignVCenter);
    bottom->addStretch(1);
    bottom->addWidget(addAffordance(entry), 0, Qt::AlignVCenter);
    column->addLayout(bottom);
    return made;
}

// Picks one of three forms, in this order: the chip for an entry already added, a loader for the
// one being added, otherwise the button.
QWidget *PlaybookLibraryPage::addAffordance(const PlaybookLibraryEntry &entry)
{
    if (entry.imported)
        return playbookpieces::addedChip();
    if (m_importing == entry.tag)
        return new CircularLoader(nullptr, 18, 2, AppTheme::accent());
    // While another entry is being added the button stays visible but dimmed, disabled and without
    // a handler, in step with the check in importEntry.
    const bool idle = !m_importing;
    // Its own tap target, so adding does not open the card.
    auto *add = new TapArea;
    add->setObjectName(QStringLiteral("libraryAdd"));
    add->setToolTip(QStringLiteral("Add to my playbooks"));
    add->setEnabled(idle);
    if (idle) {
        add->setCursor(Qt::PointingHandCursor);
        add->setOnTap([this, tag = entry.tag] { detachTask(importEntry(tag), this, "adding a library playbook"); });
    }
    const QColor color = idle ? AppTheme::accent() : AppTheme::txtTertiary();
    auto *row = new QHBoxLayout(add);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    row->addWidget(new GlyphView(playbookglyph::kPlus, 14, color), 0, Qt::AlignVCenter);
    row->addWidget(kit::text(
        TextRole::LabelMedium, QStringLiteral("Add"), [color] { return color; }, 700));
    return add;
}

QCoro::Task<void> PlaybookLibraryPage::importEntry(QString tag)
{
    // A copy, so the iterator found below does not depend on the page's list.
    const Entries entries = items();
    const auto found = std::find_if(
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        entries.begin(), entries.end(), [&tag](const PlaybookLibraryEntry &entry) { return entry.tag == tag; });
    // Turns back for an unknown tag, an entry already added, or an import still running.
    if (found == entries.end() || found->imported || m_importing)
        co_return;
    // Set before the refresh, which then draws the loader on this card and disables the other
    // buttons.
    m_importing = tag;
    frame()->refresh();
    QPointer<PlaybookLibraryPage> self(this);
    bool added = true;
    try {
        NoteRepository repository(m_context.http);
        co_await repository.importPlaybook(tag);
    } catch (...) {
        // A failure of any kind becomes a flag, so that success and failure both pass the page
        // check and the reset below.
        added = false;
    }
    if (!self)
        co_return;
    m_importing.reset();
    if (!added) {
        frame()->refresh();
        m_context.toast(ToastVariant::Error, QStringLiteral("Couldn't add this playbook. Please try again."));
        co_return;
    }
    // Looked up again by tag, since the list may have been read anew during the wait and an old
    // index could hit another entry. If the tag is gone, nothing is replaced.
    const Entries &now = items();
    for (qsizetype i = 0; i < now.size(); ++i)
        if (now.at(i).tag == tag) {
            resource()->replaceItem(int(i), now.at(i).copyWith(true));
            // Leaves the loop at once, as the list being walked has just been changed.
            break;
        }
    frame()->refresh();
    m_context.toast(ToastVariant::Success, QStringLiteral("Added to your playbooks."));
}

// Opens the entry's own page and waits for it to close. Without a location for the tag or without
// a navigator nothing happens.
QCoro::Task<void> PlaybookLibraryPage::openReadView(QString tag)
{
    const std::optional<QString> location = pathsegment::location(QStringLiteral("/profile/playbooks/library"), tag);
    if (!location || !m_context.navigator)
        co_return;
    QVariant extra;
    // Passes the loaded entry along with the route; if the tag is not in the list, the extra stays
    // an invalid QVariant.
    for (const PlaybookLibraryEntry &entry : items())
        if (entry.tag == tag)
            extra = QVariant::fromValue(entry);
    QPointer<PlaybookLibraryPage> self(this);
    const QVariant result = co_await m_context.navigator->pushForResult(*location, extra);
    // A true result asks for the rows to be read again, provided this page still exists.
    if (self && result.toBool())
        self->refreshRows();
}

void PlaybookLibraryPage::showEvent(QShowEvent *event)
{
    ListPage<PlaybookLibraryEntry>::showEvent(event);
    // Checked on showing as well as on resizing, since the page may not yet sit in its final
    // window when it is constructed.
    followLayout();
}

void PlaybookLibraryPage::resizeEvent(QResizeEvent *event)
{
    ListPage<PlaybookLibraryEntry>::resizeEvent(event);
    followLayout();
}

void PlaybookLibraryPage::followLayout()
{
    const int columns = ResponsiveUtils::isWindowExpanded(this) ? 2 : 1;
    // Refreshes only when the count changes, so dragging the window within one width class does
    // not redraw the grid from here.
    if (columns != m_columns) {
        m_columns = columns;
        frame()->refresh();
    }
}
