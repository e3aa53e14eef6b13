/*
 * Lists the tracked competitors as cards with a search, an add button and a remove action, inside
 * a DetailPage that reads them through a resource. readPersons supplies the resource, whose
 * changed signal copies the value into m_persons; content() turns the view's record, the query and
 * the column count into keyed entries. Adding reads the list again, while removing edits it
 * through showPersons before the service has answered and puts back what could not be removed.
 * Both are coroutines that can outlast the page, so they hold a QPointer to it.
 */
#include "pages/competitors/competitors_page.h"

#include "pages/competitors/add_competitor_dialog.h"
#include "pages/competitors/competitor_pieces.h"
#include "pages/playbooks/playbook_pieces.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_list_controls.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/team_cards.h"
#include "utils/detached_task.h"
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>
#include <vector>

namespace {
namespace competitors_list {

// The account as a small tinted box: the platform's glyph and "@handle".
class PlatformChip : public FilledBox
{
public:
    // The tint's accent is captured once because platformAccent does not depend on the theme. The
    // handle's colour does, so its closure keeps the platform word and calls readableAccent
    // whenever it is asked.
    explicit PlatformChip(const CompetitorAccount &account)
        : FilledBox([accent = competitorpieces::platformAccent(
                         account.platform)] { return AppTheme::withOpacity(accent, 0.10); },
            4)
    {
        setObjectName(QStringLiteral("platformChip:") + account.platform.toUpper());
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 4, 8, 4);
        row->setSpacing(6);
        row->addWidget(new competitorpieces::PlatformGlyph(account.platform, 12));
        auto *handle = kit::text(
            TextRole::LabelSmall, QStringLiteral("@") + competitorpieces::displayHandle(account.platformHandle),
            [platform = account.platform] { return competitorpieces::readableAccent(platform); }, 600);
        handle->setObjectName(QStringLiteral("chipHandle"));
        row->addWidget(handle);
    }
};

// An empty label is passed over like an absent one, so a later account can still supply the card's
// label.
std::optional<QString> firstLabel(const QList<CompetitorAccount> &accounts)
{
    for (const CompetitorAccount &account : accounts)
        if (account.label && !account.label->isEmpty())
            return account.label;
    return std::nullopt;
}

// The query must already be lower-case, as only the text is lowered here. An absent text matches
// nothing.
bool holds(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

// The list as the service has it. A failed read while cards are shown keeps
// them (the service wrote the line); with none shown it is the failure.
QCoro::Task<QList<CompetitorPerson>> readPersons(DioClient *http, QPointer<CompetitorsPage> page)
{
    CompetitorService service(*http);
    std::exception_ptr failure;
    QList<CompetitorPerson> persons;
    try {
        QCoro::Task<QList<CompetitorPerson>> reading = service.listCompetitorPersons();
        persons = co_await std::move(reading);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return persons;
    // page is null once the page is destroyed; the failure is then rethrown, as it is when the
    // page holds no persons.
    if (page && !page->persons().isEmpty())
        co_return page->persons();
    std::rethrow_exception(failure);
}

} // namespace competitors_list
} // namespace

using namespace competitors_list;

// A blank query returns the whole list. Otherwise the trimmed, lower-cased query must occur in the
// name or in one account's handle, display name or label; the platform word is not searched. Order
// is kept, and a person with several matching accounts appears once.
QList<CompetitorPerson> CompetitorsPage::matching(const QList<CompetitorPerson> &persons, const QString &query)
{
    const QString wanted = query.trimmed().toLower();
    if (wanted.isEmpty())
        return persons;
    QList<CompetitorPerson> kept;
    for (const CompetitorPerson &person : persons) {
        const bool matches = person.name.toLower().contains(wanted)
            || std::any_of(person.accounts.begin(), person.accounts.end(), [&wanted](const CompetitorAccount &account) {
                   return account.platformHandle.toLower().contains(wanted) || holds(account.displayName, wanted)
                       || holds(account.label, wanted);
               });
        if (matches)
            kept.append(person);
    }
    return kept;
}

CompetitorsPage::CompetitorsPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("competitorsPage"));
    DetailPage<QList<CompetitorPerson>>::Spec spec;
    // clang-tidy 16 takes a closure beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.fetch = [http = &m_context.http, self = QPointer<CompetitorsPage>(this)] { return readPersons(http, self); };
    spec.title = [](const QList<CompetitorPerson> *) { return QStringLiteral("Competitors"); };
    spec.sections = [this](const QList<CompetitorPerson> &) { return content(); };
    spec.padding = { 16, 16, 16, 24 };
    spec.skeleton = [] {
        auto *holder = new QWidget;
        holder->setObjectName(QStringLiteral("competitorsLoading"));
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 48, 0, 48);
        row->addStretch(1);
        row->addWidget(new CircularLoader(nullptr, 28));
        row->addStretch(1);
        return holder;
    };
    spec.empty = [this] { return emptyState(); };
    // A failed read must not show as "No competitors added yet".
    spec.failure.message = QStringLiteral("I couldn't load your competitors.");
    spec.failure.actionLabel = QStringLiteral("Retry");
    spec.introCard = new PageIntroCard(QStringLiteral("profile.competitors"), QStringLiteral("Competitors"),
        QStringLiteral("The people, brands, or candidates I should watch on your behalf."), QStringLiteral("Who are"),
        QStringLiteral("the two opponents in your race, OR the three clothing shops on your street."));
    m_view = new DetailPage<QList<CompetitorPerson>>(m_context, std::move(spec));
    pagehost::fill(this, m_view);
    // Only a finished read replaces m_persons. While loading or after an error it keeps the last
    // list, which readPersons falls back on and remove() edits. An Empty state without a value
    // clears it.
    connect(m_view->resource(), &ResourceBase::changed, this, [this] {
        const Resource<QList<CompetitorPerson>> *read = m_view->resource();
        if (read->state() == ResourceState::Ready || read->state() == ResourceState::Empty)
            m_persons = read->value().value_or(QList<CompetitorPerson> {});
    });
}

// Filters m_persons, not the view's record, so it still answers from the last finished read during
// a reload or after an error.
QList<CompetitorPerson> CompetitorsPage::displayedPersons() const
{
    return matching(m_persons, m_query);
}

bool CompetitorsPage::isLoading() const
{
    const Resource<QList<CompetitorPerson>> *read = m_view->resource();
    return read->state() == ResourceState::Loading || read->isRefreshing();
}

// A failed reload does not count when persons were held: readPersons then returns them and the
// read ends as a success.
bool CompetitorsPage::hasFailed() const
{
    return m_view->resource()->state() == ResourceState::Error;
}

void CompetitorsPage::load()
{
    m_view->resource()->load();
}

// Goes through the resource, not straight to m_persons, so that the view and the page work from
// the same list.
void CompetitorsPage::showPersons(QList<CompetitorPerson> persons)
{
    m_view->resource()->setValue(std::move(persons));
}

QList<KeyedColumn::Entry> CompetitorsPage::content() const
{
    // content() is const, but the builders need the mutable page: toolbar() stores m_search and
    // connects signals, and the cards start removals.
    auto *self = const_cast<CompetitorsPage *>(this);
    const QList<CompetitorPerson> *persons = m_view->record();
    const QList<CompetitorPerson> shown = matching(persons ? *persons : QList<CompetitorPerson> {}, m_query);
    // The toolbar is built once while the cards show: the search keeps its
    // text and focus as the cards below it follow what is typed.
    QList<KeyedColumn::Entry> entries { { QStringLiteral("toolbar"), QByteArrayLiteral("toolbar"),
        [self](QWidget *) { return self->toolbar(); }, {} } };
    // The toolbar entry stays in the list, so a search that finds nothing can still be changed or
    // cleared.
    if (shown.isEmpty()) {
        entries.append({ QStringLiteral("noMatch"), {},
            [](QWidget *) -> QWidget * {
                auto *text = kit::text(TextRole::BodyMedium, QStringLiteral("Nothing matches your search."),
                    [] { return AppTheme::txtSecondary(); });
                text->setObjectName(QStringLiteral("competitorsNoMatch"));
                return text;
            },
            {} });
        return entries;
    }
    // The print stands for what the grid is built from: the column count, then the ids, names,
    // platforms, handles and labels its cards use. A new field on the card belongs here too, or a
    // change in it alone leaves the print equal. The display name is left out because it is
    // searched but not drawn.
    QStringList print { QString::number(m_columns) };
    for (const CompetitorPerson &person : shown) {
        print.append(person.competitorUserId + u'\t' + person.name);
        for (const CompetitorAccount &account : person.accounts)
            print.append(account.id + u'\t' + account.platform + u'\t' + account.platformHandle + u'\t'
                + account.label.value_or(QString()));
    }
    // The builder holds its own copy of the filtered list, since content() may have returned
    // before it runs.
    entries.append({ QStringLiteral("grid"), print.join(u'\n').toUtf8(),
        [self, shown](QWidget *) { return self->grid(shown); }, {} });
    return entries;
}

QWidget *CompetitorsPage::toolbar()
{
    auto *search = new PageSearchField(QStringLiteral("Search your competitors"));
    search->setObjectName(QStringLiteral("competitorSearch"));
    // Set before the signal is connected, so giving a rebuilt field its earlier query does not
    // refresh the frame from inside the build.
    search->setText(m_query);
    connect(search, &PageSearchField::textChanged, this, [this](const QString &text) {
        m_query = text;
        m_view->frame()->refresh();
    });
    m_search = search;
    ElegantListControlsOptions controls;
    controls.search = search;
    auto *add = new PrimaryButton(
        QStringLiteral("Add competitor"), [this] { detachTask(this->add(), this, "adding a competitor"); });
    add->setObjectName(QStringLiteral("addCompetitor"));
    add->setIcon(QStringLiteral("plus"));
    controls.primaryAction = add;
    auto *toolbar = new ElegantListControls(controls);
    toolbar->setObjectName(QStringLiteral("competitorControls"));
    return toolbar;
}

QWidget *CompetitorsPage::emptyState()
{
    auto [holder, column] = kit::columnBox(QStringLiteral("competitorsEmpty"), { 0, 48, 0, 48 }, 12);
    column->addWidget(new GlyphView(
                          playbookglyph::kUsers, 32, [] { return AppTheme::txtSecondary(); }, 32),
        0, Qt::AlignHCenter);
    auto *text = kit::text(
        TextRole::BodyMedium, QStringLiteral("No competitors added yet"), [] { return AppTheme::txtSecondary(); });
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    auto *add = new PrimaryButton(
        QStringLiteral("Add competitor"), [this] { detachTask(this->add(), this, "adding a competitor"); });
    add->setObjectName(QStringLiteral("emptyAddCompetitor"));
    column->addWidget(add, 0, Qt::AlignHCenter);
    return holder;
}

QWidget *CompetitorsPage::grid(const QList<CompetitorPerson> &shown)
{
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("competitorGrid"));
    auto *layout = new QGridLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(16);
    // Fills row by row: with 2 columns, index 3 lands in row 1, column 1. AlignTop lets a short
    // card keep its own height beside a taller one.
    for (qsizetype i = 0; i < shown.size(); ++i)
        layout->addWidget(card(shown.at(i)), int(i / m_columns), int(i % m_columns), Qt::AlignTop);
    for (int column = 0; column < m_columns; ++column)
        layout->setColumnStretch(column, 1);
    return holder;
}

QWidget *CompetitorsPage::card(const CompetitorPerson &person)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("competitorCard:") + person.competitorUserId);
    card->setRadius(8);
    // The closure copies the person, as the reference passed to card() need not live as long as
    // the card.
    card->setOnTap([this, person] { openDetail(person); });
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(10);

    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(new competitorpieces::InitialsAvatar(person.name, 40, 6));
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    auto *name = kit::text(TextRole::BodyLarge, person.name, {}, 600);
    name->setObjectName(QStringLiteral("competitorName"));
    name->setMaxLines(1);
    names->addWidget(name);
    auto *count = kit::text(TextRole::BodySmall, competitorpieces::channels(person.accounts.size()) + " tracked",
        [] { return AppTheme::txtSecondary(); });
    count->setObjectName(QStringLiteral("competitorChannels"));
    names->addWidget(count);
    top->addLayout(names, 1);
    QPointer<CompetitorsPage> self(this);
    top->addWidget(
        playbookpieces::glyphButton(playbookglyph::kClose, QStringLiteral("Remove"), QStringLiteral("removeCompetitor"),
            [self, person] {
                if (self)
                    detachTask(self->remove(person), self, "removing a competitor");
            }),
        0, Qt::AlignTop);
    column->addLayout(top);

    if (const std::optional<QString> label = firstLabel(person.accounts)) {
        auto *shown = kit::text(TextRole::BodySmall, *label, [] { return AppTheme::txtSecondary(); });
        shown->setObjectName(QStringLiteral("competitorLabel"));
        shown->setItalic(true);
        column->addWidget(shown);
    }
    auto *chips = new QWidget;
    auto *flow = new FlowLayout(chips, 8, 6);
    for (const CompetitorAccount &account : person.accounts)
        flow->addWidget(new PlatformChip(account));
    column->addWidget(chips);
    return card;
}

void CompetitorsPage::openDetail(const CompetitorPerson &person)
{
    const std::optional<QString> location
        = pathsegment::location(QStringLiteral("/profile/competitors"), person.competitorUserId);
    // Nothing opens when the id cannot be made into a path segment or the context has no
    // navigator.
    if (location && m_context.navigator)
        m_context.navigator->push(*location);
}

QCoro::Task<void> CompetitorsPage::add()
{
    QPointer<CompetitorsPage> self(this);
    // No co_await inside a conditional expression: GCC mishandles the
    // temporaries of such a frame.
    std::optional<bool> added;
    if (m_showAdd)
        added = co_await m_showAdd();
    else
        added = co_await AddCompetitorDialog::show(this, m_context, m_context.http);
    // The page may have been destroyed while the dialog was open, so self is tested before load().
    // An empty result and false both mean that nothing was added.
    if (!self || added != true)
        co_return;
    load();
}

// Takes the person by value: the card whose button started this is dropped by showPersons below,
// while the coroutine still needs the accounts and the name.
QCoro::Task<void> CompetitorsPage::remove(CompetitorPerson person)
{
    QPointer<CompetitorsPage> self(this);
    const qsizetype count = person.accounts.size();
    const QString title = QStringLiteral("Remove competitor?");
    // Both values go into one arg() call, which fills the places in a single pass, so a name
    // containing "%2" stays as typed. Three accounts give "across all 3 channels?".
    const QString body
        = QStringLiteral("Stop tracking %1 across all %2?").arg(person.name, competitorpieces::channels(count));
    const QString confirmLabel = QStringLiteral("Remove");
    if (!co_await confirmDestructive(this, title, body, confirmLabel))
        co_return;
    // Copied before showPersons replaces the list, because a failure rebuilds the cards from it.
    const QList<CompetitorPerson> before = m_persons;
    QList<CompetitorPerson> kept = before;
    kept.removeIf(
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        [&person](const CompetitorPerson &shown) { return shown.competitorUserId == person.competitorUserId; });
    showPersons(kept);
    CompetitorService service(m_context.http);
    // QCoro tasks start when called, so the requests are all under way before the first is
    // awaited. They are awaited in account order, which lets index i name both the request and its
    // account.
    std::vector<QCoro::Task<bool>> requests;
    requests.reserve(size_t(count));
    for (const CompetitorAccount &account : person.accounts)
        requests.push_back(service.removeCompetitor(account.id));
    QList<QString> removed;
    for (qsizetype i = 0; i < count; ++i)
        if (co_await requests[size_t(i)])
            removed.append(person.accounts.at(i).id);
    // The requests run on without the page, but the list and the toasts below need it.
    if (!self)
        co_return;
    if (removed.size() == count) {
        m_context.toast(ToastVariant::Success, QStringLiteral("Removed ") + person.name);
        co_return;
    }
    // The list as it was, less the channels that are gone: a card never
    // offers a channel the service no longer has.
    QList<CompetitorPerson> restored = before;
    // Runs backwards so that removeAt does not shift entries still to be visited. With channels a,
    // b and c where only b failed, removed holds a and c, and the card returns with b alone.
    for (qsizetype i = restored.size() - 1; i >= 0; --i) {
        CompetitorPerson &shown = restored[i];
        if (shown.competitorUserId != person.competitorUserId)
            continue;
        // clang-tidy 16 takes a closure beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        shown.accounts.removeIf([&removed](const CompetitorAccount &account) { return removed.contains(account.id); });
        // Not every request succeeded, so a channel is normally left. The list can still have held
        // fewer channels than the person passed in, and a card without channels would have nothing
        // left to remove.
        if (shown.accounts.isEmpty())
            restored.removeAt(i);
    }
    showPersons(restored);
    // Also shown when only some of the channels failed; the restored card tells which are left.
    m_context.toast(ToastVariant::Error, QStringLiteral("Failed to remove competitor"));
}

void CompetitorsPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The 32 is the side padding the constructor sets, 16 on each side, so the two must change
    // together. Refreshing only when the count changes spares the frame the other resize events,
    // and the count leads the grid's print, so the grid is seen as changed.
    const int columns = width() - 32 >= kTwoColumnsFrom ? 2 : 1;
    if (columns != m_columns) {
        m_columns = columns;
        m_view->frame()->refresh();
    }
}
