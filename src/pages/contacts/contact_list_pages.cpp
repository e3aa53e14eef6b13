/*
 * Runs two pages: one shows a contact list with its paged, searchable members, the other is a form
 * that creates a list. The first gives its base class a spec and row callbacks that all work on
 * one shared state object, because they are needed before the page's own members exist. A fetch
 * reads the header together with page one, or with another page once a removal has marked it
 * stale; adding members reads the header on its own and then reloads the rows. The add-members
 * sheet runs its own paged search and closes with the ticked ids, which go back through
 * pickContacts to addMembers for one bulk request.
 */
#include "pages/contacts/contact_list_pages.h"

#include "pages/contacts/contact_actions.h"
#include "pages/contacts/contact_rows.h"
#include "pages/contacts/contact_rules.h"
#include "services/contacts/contact_list_service.h"
#include "services/contacts/contact_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_segmented_control.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_action.h"
#include "theme/ui/kit_controls.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "theme/ui/skeletons.h"
#include "utils/detached_task.h"
#include "utils/error_translation.h"
#include "utils/kit_timer.h"
#include "utils/path_segment.h"
#include "widgets/composer/screen_context.h"
#include "widgets/page/page_host.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

using namespace std::chrono_literals;

namespace {
// Starts at the widget itself and climbs the parent chain until a detail page turns up. The row
// callbacks are built in a static method and have no page to capture, so a row's button finds its
// page this way when pressed. Null means the widget sits under no such page, and callers must
// check for it.
ContactListDetailPage *ancestorPage(QWidget *widget)
{
    for (QWidget *at = widget; at; at = at->parentWidget())
        if (auto *page = qobject_cast<ContactListDetailPage *>(at))
            return page;
    return nullptr;
}
} // namespace

// Makes the shared state before the delegated constructor runs, since the base class takes a spec
// and callbacks that already hold it. The header and the list start out empty, and headerStale
// keeps its default of false.
ContactListDetailPage::ContactListDetailPage(const PageContext &context, QString id, QWidget *parent)
    : ContactListDetailPage(
        context, std::make_shared<Shared>(Shared { std::move(id), &context.http, &context, {}, {} }), parent)
{ }

// Both spec() and rows() run as base-class arguments, before any member of this class exists, so
// they are static and take the state as a parameter. Their order does not matter: rows() just
// captures the pointer, and the header layout set by spec() is looked up when a fetch finishes.
ContactListDetailPage::ContactListDetailPage(
    const PageContext &context, std::shared_ptr<Shared> shared, QWidget *parent)
    : ListPage<ContactListMember>(context, spec(shared), rows(shared), parent)
    , m_shared(shared)
    , m_id(shared->id)
{
    setObjectName(QStringLiteral("contactListDetailPage"));
    auto *refresh
        = kit::action(this, QStringLiteral("Refresh"), QStringLiteral("refreshListAction"), [this] { reload(); });
    auto *add = kit::action(this, QStringLiteral("Add members"), QStringLiteral("addMembersAction"),
        [this] { detachTask(addMembers(), this, "adding members to a list"); });
    auto *remove = kit::action(this, QStringLiteral("Delete"), QStringLiteral("deleteListAction"),
        [this] { detachTask(deleteList(), this, "deleting a contact list"); });
    setActions({ add, refresh, remove });
    // Without a screen context the page publishes nothing, and m_screenContext stays null.
    if (m_context.screenContext) {
        SingleEntityScreenContext::Config config;
        config.moduleId = QStringLiteral("contact_lists.detail");
        // Captures the shared state rather than the page. It answers with nothing until a first
        // header read has filled the list.
        config.serialize = [shared = m_shared]() -> std::optional<QJsonObject> {
            if (shared->list)
                return serialize(*shared->list);
            return std::nullopt;
        };
        m_screenContext = std::make_unique<SingleEntityScreenContext>(this, m_context.screenContext, std::move(config),
            pathsegment::location(QStringLiteral("/contact-lists"), m_id).value_or(QString()));
    }
}

// Defined here because the header just forward-declares SingleEntityScreenContext, and the
// unique_ptr needs the complete type to delete it.
ContactListDetailPage::~ContactListDetailPage() = default;

QJsonObject ContactListDetailPage::serialize(const ContactList &list)
{
    QJsonObject map { { QStringLiteral("id"), list.id }, { QStringLiteral("name"), list.name },
        { QStringLiteral("type"), contactwords::contactListTypeWire(list.type) },
        { QStringLiteral("memberCount"), list.memberCount } };
    // Trimming serves the blank test alone: a description of spaces is left out, while one with
    // real text goes in exactly as stored.
    if (list.description && !list.description->trimmed().isEmpty())
        map.insert(QStringLiteral("description"), *list.description);
    if (!list.tags.isEmpty())
        map.insert(QStringLiteral("tags"), QJsonArray::fromStringList(list.tags));
    return map;
}

QString ContactListDetailPage::memberContactId(const ContactListMember &member)
{
    // An inner contact with an empty id counts as having none, so the membership's id is used. The
    // same value is the row's id, the key for dropping duplicates and the last part of the detail
    // location, so changing the rule moves all three.
    return member.contact && !member.contact->id.isEmpty() ? member.contact->id : member.contactId;
}

// Keeps the order and the first membership of each contact: ids a, b, a come out as a, b. It sees
// one page at a time, so a contact repeated on a later page is not caught here. Members whose ids
// are both empty count as the same one.
QList<ContactListMember> ContactListDetailPage::distinctMembers(const QList<ContactListMember> &members)
{
    QList<ContactListMember> out;
    QSet<QString> seen;
    for (const ContactListMember &member : members) {
        const QString id = memberContactId(member);
        if (seen.contains(id))
            continue;
        seen.insert(id);
        out.append(member);
    }
    return out;
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ListPageBase::Spec ContactListDetailPage::spec(const std::shared_ptr<Shared> &shared)
{
    Spec spec;
    spec.title = QStringLiteral("List");
    spec.searchHint = QStringLiteral("Search members…");
    spec.table = contactrows::contactsTable();
    spec.pullToRefresh = true;
    spec.failure.title = QStringLiteral("Failed to load list");
    // The header starts as an empty holder. Its layout is kept in the shared state so that show()
    // can fill it once the list has been read, and refill it later without rebuilding the page.
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("listHeader"));
    shared->header = new QVBoxLayout(header);
    shared->header->setContentsMargins(0, 0, 0, 0);
    spec.intro = header;
    spec.numberedPages = true;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.empty = [](const ListQuery &query) {
        // An empty result under a search means nothing matched; without a search the list itself
        // has no members.
        return new ElegantEmptyState(
            U'○', query.search.isEmpty() ? QStringLiteral("No members yet") : QStringLiteral("No matching members"));
    };
    ListBulkAction remove;
    remove.label = QStringLiteral("Remove selected");
    remove.confirmTitle = QStringLiteral("Remove Members");
    remove.confirmBody
        = [](int count) { return QStringLiteral("Remove %1 selected member(s) from this list?").arg(count); };
    remove.confirmLabel = QStringLiteral("Remove");
    remove.failureTitle = QStringLiteral("Failed to remove selected members");
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    remove.run = [shared](QStringList ids) -> QCoro::Task<QString> {
        // The frame keeps its own copy while the closure may go with the page.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::shared_ptr<Shared> state = shared;
        ContactListService service(*state->http);
        // A failed request throws here, so the stale mark below is set after a successful removal
        // and not otherwise.
        co_await service.removeContactsFromListBulk(state->id, ids);
        // The next fetch reads the header again, whichever page it is for, so the member count
        // follows the removal.
        state->headerStale = true;
        co_return QStringLiteral("Removed %1 member(s)").arg(ids.size());
    };
    spec.bulk = remove;
    return spec;
}

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ListPage<ContactListMember>::Rows ContactListDetailPage::rows(const std::shared_ptr<Shared> &shared)
{
    Rows rows;
    rows.pageSize = kPageSize;
    rows.fetch
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [shared](PaginationParams params, ListQuery query) -> QCoro::Task<PaginatedResponse<ContactListMember>> {
        // Held by the frame: the closure may go with the page while this waits.
        // The coroutine frame keeps its own copy.
        // NOLINTNEXTLINE(performance-unnecessary-copy-initialization)
        const std::shared_ptr<Shared> state = shared;
        const QString id = state->id;
        ContactListService service(*state->http);
        // The header with the first page: a list that cannot be read fails
        // the page, so it shows the failure rather than an empty list.
        if (params.page == 1 || state->headerStale) {
            // This read stands outside the try below, so its failure goes to the caller without
            // the members toast. With page 3 open after a removal, the stale mark brings the fetch
            // here as well; moving on to page 4 then reads members alone.
            const ContactList list = co_await service.getContactList(id);
            // Cleared after the read has succeeded: if it throws, the mark stays and the next
            // fetch tries the header again.
            state->headerStale = false;
            state->show(list);
        }
        // Locals, not a conditional inside the await: the compiler keeps the
        // temporaries of such an expression wrongly across the suspension.
        const std::optional<QString> search
            = query.search.isEmpty() ? std::nullopt : std::optional<QString>(query.search);
        // Another page or a search of the members shown: a failure says so in
        // a toast while the page is there, beside the list's own failure.
        const bool membersOnly = params.page != 1 || search.has_value();
        try {
            PaginatedResponse<ContactListMember> members = co_await service.getContactListMembers(id, params, search);
            // Duplicates are dropped after the server has cut the page, and the pagination data is
            // left as it came, so a page of 25 memberships with one repeat shows 24 rows.
            members.items = distinctMembers(members.items);
            co_return members;
        } catch (...) {
            // The header pointer doubles as the sign that the page is still there, as it turns
            // null when the layout is destroyed. Page one without a search gets no toast.
            if (membersOnly && state->header && state->context)
                state->context->toast(ToastVariant::Error, QStringLiteral("Failed to load members"),
                    friendlyErrorMessage(std::current_exception()));
            // Rethrown so that the list learns of the failure too; the toast does not replace it.
            throw;
        }
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.id = [](const ContactListMember &member) { return memberContactId(member); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.fingerprint = [](const ContactListMember &member) { return ordered_json::writeOrderedJson(member.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.row = [](const ContactListMember &member, ListRowState state) -> QWidget * {
        // Stays null while members are being selected, so the row is built without its ✕ button.
        TextActionButton *remove = nullptr;
        if (!state.selecting) {
            remove = new TextActionButton(QStringLiteral("✕"));
            remove->setTextStyleColor([] { return QColor::fromRgba(0xFFE53E3E); });
            remove->setPadding(QMargins(8, 4, 8, 4));
            // The press handler holds a guarded pointer, so it finds null rather than a dead
            // button if the row has been deleted.
            QPointer<TextActionButton> button(remove);
            // A closure or local type beside a coroutine, not a coroutine parameter.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            remove->setOnPressed([button, contactId = member.contactId] {
                // The page is looked up at the time of the press, and the press does nothing when
                // there is none. The id is captured by value, as the member reference ends with
                // this call.
                auto *page = button ? ancestorPage(button) : nullptr;
                if (page)
                    detachTask(page->removeMember(contactId), page, "removing a member");
            });
            remove->setObjectName(QStringLiteral("removeMember:") + member.contactId);
            remove->setToolTip(QStringLiteral("Remove from list"));
        }
        return contactrows::memberRow(member, state.selecting, state.selected, remove);
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    rows.detailLocation = [](const ContactListMember &member) {
        return pathsegment::location(QStringLiteral("/contacts"), memberContactId(member));
    };
    return rows;
}

// Replaces the whole header card with one built from the given list. The fetch and refreshList
// both come through here, so the stored list and the visible header change together.
void ContactListDetailPage::Shared::show(const ContactList &shown)
{
    // Stored before the header check, so the list is kept even when there is no header left to
    // draw in.
    list = shown;
    if (!header)
        return;
    // takeAt hands over the layout item, which must be deleted here. Deleting the item does not
    // delete its widget, so the old card is released separately, and later, in case one of its
    // events is still being handled.
    while (QLayoutItem *item = header->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("listHeaderCard"));
    QVBoxLayout *column = card->contentLayout();
    auto *top = new QHBoxLayout;
    top->addWidget(contactrows::initialsBadge(QStringLiteral("👥"), 44));
    auto *names = new QVBoxLayout;
    auto *name = kit::text(TextRole::HeadlineSmall, shown.name, {}, 700);
    name->setObjectName(QStringLiteral("listName"));
    names->addWidget(name);
    auto *count = kit::text(TextRole::BodySmall, shown.memberCountText(), [] { return AppTheme::txtSecondary(); });
    count->setObjectName(QStringLiteral("listMemberCount"));
    names->addWidget(count);
    top->addLayout(names, 1);
    // Any type other than PUBLIC is shown as private.
    const bool isPublic = shown.type == ContactListType::PUBLIC;
    top->addWidget(new ElegantToneChip(isPublic ? QStringLiteral("🌐 Public") : QStringLiteral("🔒 Private"),
        isPublic ? ElegantTone::Info : ElegantTone::Neutral, false));
    column->addLayout(top);
    if (shown.description && !shown.description->trimmed().isEmpty()) {
        auto *description
            = kit::text(TextRole::BodyMedium, *shown.description, [] { return AppTheme::txtSecondary(); });
        description->setWordWrap(true);
        column->addWidget(description);
    }
    if (!shown.tags.isEmpty()) {
        auto *tags = new QHBoxLayout;
        for (const QString &tag : shown.tags)
            tags->addWidget(new ElegantToneChip(tag, ElegantTone::Neutral, false));
        // The stretch takes up the spare width, so the chips stay together at the left.
        tags->addStretch(1);
        column->addLayout(tags);
    }
    header->addWidget(card);
}

// Reads the header alone, without the members. A failure is logged and swallowed, so addMembers
// still reloads the rows and reports its success when just this read fails.
QCoro::Task<void> ContactListDetailPage::refreshList()
{
    QPointer<ContactListDetailPage> self(this);
    try {
        ContactListService service(m_context.http);
        const ContactList list = co_await service.getContactList(m_id);
        // The page may have gone during the await, and m_shared is reached through it, so the
        // check has to come first.
        if (self)
            m_shared->show(list);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Error reloading list metadata: ")
                + friendlyErrorMessage(std::current_exception());
    }
}

QCoro::Task<void> ContactListDetailPage::removeMember(QString contactId)
{
    QPointer<ContactListDetailPage> self(this);
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto remove = [http = &m_context.http, listId = m_id, contactId]() -> QCoro::Task<void> {
        // The closure carries the client pointer and copies of both ids, so the request itself
        // reads nothing from the page once it is under way.
        ContactListService service(*http);
        co_await service.removeContactFromList(listId, contactId);
    };
    QCoro::Task<bool> removing = contactactions::attempt(this, &m_context, QStringLiteral("Failed to remove"), remove);
    // The await comes first in the condition, so the page is checked after the request has ended.
    // On false the rows and the header are left as they are.
    if (!co_await std::move(removing) || !self)
        co_return;
    // The same page again (or the last one left), with the new member count.
    m_shared->headerStale = true;
    // Has to follow the stale mark: the fetch this leads to reads the mark to decide whether the
    // header is read again.
    reloadPage();
    m_context.toast(ToastVariant::Success, QStringLiteral("Removed"));
}

// Picks contacts, adds them in one request, then refreshes the header and the rows in turn. Each
// await may outlast the page, so self is checked after each one before a member is used.
QCoro::Task<void> ContactListDetailPage::addMembers()
{
    QPointer<ContactListDetailPage> self(this);
    const std::optional<QStringList> picked = co_await pickContacts();
    // A dismissed sheet and an empty pick end the same way, with no request sent.
    if (!self || !picked || picked->isEmpty())
        co_return;
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto add = [http = &m_context.http, listId = m_id, contactIds = *picked]() -> QCoro::Task<void> {
        ContactListService service(*http);
        co_await service.addContactsToListBulk(listId, contactIds);
    };
    QCoro::Task<bool> adding = contactactions::attempt(this, &m_context, QStringLiteral("Failed to add"), add);
    if (!co_await std::move(adding) || !self)
        co_return;
    // Reads the new count directly instead of setting the stale mark, so the header is redrawn
    // before the rows are asked for again.
    co_await refreshList();
    if (!self)
        co_return;
    reloadPage();
    const qsizetype count = picked->size();
    // The plural ending depends on the count: 1 gives "Added 1 member", 3 gives "Added 3 members".
    m_context.toast(ToastVariant::Success,
        QStringLiteral("Added %1 member%2").arg(count).arg(count == 1 ? QString() : QStringLiteral("s")));
}

namespace {

// The add-members sheet: the address book searched after a pause, further
// pages as the list nears its end, ticks kept across searches.
class ContactPicker : public QWidget
{
public:
    // Builds the search field, the scrolling rows and the confirm button, and then starts the
    // first load. That load clears the rows and shows a spinner before it waits, so it has to come
    // after m_rows is set up.
    explicit ContactPicker(DioClient &http)
        : m_http(http)
    {
        setObjectName(QStringLiteral("addMembersSheet"));
        setMinimumHeight(420);
        auto *column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        m_search = new PageSearchField(QStringLiteral("Search people…"));
        QObject::connect(m_search, &PageSearchField::textChanged, this, [this](const QString &text) {
            m_debounce->start(300ms, [this, trimmed = text.trimmed()] {
                // Compares trimmed text, so typing a space after "ann" does not search again.
                if (trimmed == m_query)
                    return;
                m_query = trimmed;
                detachTask(load(1), this, "searching contacts to add");
            });
        });
        m_search->setOnClear([this] {
            // Drops a search still waiting for its pause, which would otherwise run after the
            // field was cleared. The full list is loaded again at once, unless no search was in
            // force.
            m_debounce->stop();
            if (m_query.isEmpty())
                return;
            m_query.clear();
            detachTask(load(1), this, "searching contacts to add");
        });
        column->addWidget(m_search);
        m_scroll = new QScrollArea;
        m_scroll->setWidgetResizable(true);
        m_scroll->setFrameShape(QFrame::NoFrame);
        auto *rows = new QWidget;
        m_rows = new QVBoxLayout(rows);
        // This stretch stays the last item for good. Rows and notes are inserted just before it,
        // and clearRows stops when it alone is left.
        m_rows->addStretch(1);
        m_scroll->setWidget(rows);
        QObject::connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
            const int maximum = m_scroll->verticalScrollBar()->maximum();
            // Asks for the next page from 80 percent of the scroll range: with a maximum of 1000,
            // from 800 on. The loading flag stops one long scroll from asking for several pages,
            // and a maximum of 0 means that there is nothing to scroll.
            if (m_hasMore && !m_loading && maximum > 0 && value >= maximum * 0.8)
                detachTask(load(m_page + 1), this, "loading more contacts to add");
        });
        column->addWidget(m_scroll, 1);
        // Closes the sheet with the ids as its result, which pickContacts reads back as a string
        // list.
        m_confirm = new PrimaryButton(QStringLiteral("Add"), [this] { closeModal(this, m_selected); });
        m_confirm->setObjectName(QStringLiteral("addMembersConfirm"));
        m_confirm->setWidth(PrimaryButton::fullWidth);
        column->addWidget(m_confirm);
        relabel();
        detachTask(load(1), this, "loading contacts to add");
    }

    // Keeps the button in step with the ticks: "Add" and disabled with none, "Add (3)" with three.
    // Call it after each change to m_selected.
    void relabel()
    {
        m_confirm->setText(
            m_selected.isEmpty() ? QStringLiteral("Add") : QStringLiteral("Add (%1)").arg(m_selected.size()));
        m_confirm->setEnabled(!m_selected.isEmpty());
    }

private:
    // Loads one page and applies it if no newer load has begun. Page 1 replaces the rows, a later
    // page adds to them.
    QCoro::Task<void> load(qint64 page)
    {
        QPointer<ContactPicker> self(this);
        // Only the newest load applies: a search typed while a further page
        // loads must not get that page appended.
        const int generation = ++m_generation;
        // This holds back further pages, not searches: load(1) runs even while another load is
        // waiting, and the generation then settles which reply counts.
        m_loading = true;
        if (page == 1)
            showLoading();
        PaginatedResponse<Contact> reply;
        try {
            // Locals, not a conditional inside the await (see the members fetch).
            const std::optional<QString> search = m_query.isEmpty() ? std::nullopt : std::optional<QString>(m_query);
            const PaginationParams params { page, 25 };
            ContactService contacts(m_http);
            reply = co_await contacts.getCombinedContacts(params, search);
        } catch (...) {
            // A superseded load drops its failure as well. It leaves m_loading alone, since the
            // flag now belongs to the newer load. If load 4 fetches page 2 and a search starts
            // load 5, whatever comes back for 4 ends here.
            if (!self || generation != m_generation)
                co_return;
            m_loading = false;
            // Just a failed first page is told, in place of the rows. After a failed further page
            // the rows stay and m_page has not moved, so scrolling near the end asks for the same
            // page again.
            if (page == 1)
                show({}, true, friendlyErrorMessage(std::current_exception()));
            co_return;
        }
        if (!self || generation != m_generation)
            co_return;
        m_loading = false;
        // Moves on once the reply is accepted, so m_page names the last page that is really in the
        // rows.
        m_page = page;
        m_hasMore = reply.pagination.hasNext;
        show(reply.items, page == 1, {});
    }

    void clearRows()
    {
        // Stops at one item, the trailing stretch, which keeps the insert position count() - 1
        // valid.
        while (m_rows->count() > 1) {
            QLayoutItem *item = m_rows->takeAt(0);
            if (item->widget()) {
                // deleteLater waits for the event loop, so the old row is hidden now to keep it
                // from showing beside the new ones.
                item->widget()->hide();
                item->widget()->deleteLater();
            }
            delete item;
        }
    }

    // A centred line in place of the rows: the spinner, a failure, or no people.
    void showNote(QWidget *note, const QString &name)
    {
        note->setObjectName(name);
        // Goes in before the stretch: with the rows cleared the count is 1, so the note lands at
        // index 0.
        m_rows->insertWidget(m_rows->count() - 1, note, 0, Qt::AlignHCenter);
    }

    void showLoading()
    {
        clearRows();
        showNote(new LoadingIndicator, QStringLiteral("pickerLoading"));
    }

    // Draws one reply. With fresh set the old rows or the spinner go first; without it the
    // contacts are added below. An error takes precedence over the contacts.
    void show(const QList<Contact> &contacts, bool fresh, const QString &error)
    {
        if (fresh)
            clearRows();
        if (!error.isEmpty()) {
            showNote(kit::text(TextRole::BodyMedium, error, [] { return QColor::fromRgba(0xFFE53E3E); }),
                QStringLiteral("pickerError"));
            return;
        }
        // An empty further page adds nothing and shows no note, as there are already rows above
        // it.
        if (fresh && contacts.isEmpty()) {
            showNote(kit::text(TextRole::BodyMedium,
                         m_query.isEmpty() ? QStringLiteral("No contacts") : QStringLiteral("No matching people"),
                         [] { return AppTheme::txtSecondary(); }),
                QStringLiteral("pickerEmpty"));
            return;
        }
        for (const Contact &contact : contacts) {
            QString label = contact.name;
            // The display title is preferred, with the contact info as the fallback; when both are
            // empty, the label is the name alone.
            const QString detail = contact.displayTitle().isEmpty() ? contact.contactInfo() : contact.displayTitle();
            if (!detail.isEmpty())
                label += QStringLiteral(" — ") + detail;
            // The tick is taken from m_selected, not from an earlier box, so it comes back when a
            // later search shows the contact again. The id is captured by value because the boxes
            // outlive the reply.
            auto *box = new ElegantCheckBox(label, m_selected.contains(contact.id), [this, id = contact.id](bool on) {
                // The check keeps an id from being listed twice, which would also inflate the
                // number on the button.
                if (on && !m_selected.contains(id))
                    m_selected.append(id);
                if (!on)
                    m_selected.removeAll(id);
                relabel();
            });
            box->setObjectName(QStringLiteral("pickContact:") + contact.id);
            m_rows->insertWidget(m_rows->count() - 1, box);
        }
    }

    DioClient &m_http;
    PageSearchField *m_search = nullptr;
    QScrollArea *m_scroll = nullptr;
    QVBoxLayout *m_rows = nullptr;
    PrimaryButton *m_confirm = nullptr;
    std::unique_ptr<KitTimer> m_debounce = KitTimer::create();
    // The trimmed search that loads use, not the raw text of the field; the two differ during the
    // typing pause.
    QString m_query;
    // Picked ids in the order they were ticked. They may belong to contacts that the current
    // search does not show.
    QStringList m_selected;
    qint64 m_page = 1;
    bool m_hasMore = true;
    bool m_loading = false;
    // The number of the newest load. A load whose own number differs has been overtaken.
    int m_generation = 0;
};

} // namespace

QCoro::Task<std::optional<QStringList>> ContactListDetailPage::pickContacts()
{
    ElegantSheetOptions options;
    options.title = QStringLiteral("Add members");
    QPointer<ContactListDetailPage> self(this);
    const std::optional<QVariant> answer = co_await showElegantSheet(this, new ContactPicker(m_context.http), options);
    // A page that went away while the sheet was open is answered like a dismissal.
    if (!self || !answer)
        co_return std::nullopt;
    co_return answer->toStringList();
}

QCoro::Task<void> ContactListDetailPage::deleteList()
{
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    auto remove = [http = &m_context.http, id = m_id]() -> QCoro::Task<void> {
        ContactListService service(*http);
        co_await service.deleteContactList(id);
    };
    QCoro::Task<bool> deleting
        = contactactions::confirmDelete(this, &m_context, QStringLiteral("Delete List?"), remove);
    // On false the page stays where it is.
    if (co_await std::move(deleting))
        pagehost::goBack(m_context, QStringLiteral("/contacts"));
}

NewContactListPage::NewContactListPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("newContactListPage"));
    FormPage::Spec spec;
    spec.title = QStringLiteral("New List");
    // Wraps the literals as Latin-1, so a key, label or hint passed here must not hold characters
    // beyond that set.
    auto field = [](const char *key, const char *label, const char *hint, int lines) {
        FormPageField out;
        out.key = QLatin1String(key);
        out.label = QLatin1String(label);
        out.hint = QLatin1String(hint);
        out.lines = lines;
        return out;
    };
    spec.fields = { field("name", "List name *", "Enter list name", 1),
        field("description", "Description", "What is this list for?", 3),
        field("tags", "Tags (comma separated)", "supporter, region, segment", 1) };
    // This and the validator below reach the name field by its position, so "name" has to stay
    // first in the list above.
    spec.fields.first().autofocus = true;
    spec.fields.first().validator
        = [](const QString &value) { return contactrules::requiredProblem(value, QStringLiteral("Name is required")); };
    spec.submitLabel = QStringLiteral("Save list");
    spec.leaveQuestion = QStringLiteral("Do you want to save your list before leaving?");
    // The visibility is not one of the form's fields: the control writes straight to m_visibility,
    // and save() reads it from there.
    spec.extra = [this](const QJsonObject &) -> QWidget * {
        auto *holder = new QWidget;
        auto *column = new QVBoxLayout(holder);
        column->setContentsMargins(0, 0, 0, 0);
        auto *visibility
            = new ElegantSegmentedControl<ContactListType>({ { ContactListType::PRIVATE, QStringLiteral("Private") },
                                                               { ContactListType::PUBLIC, QStringLiteral("Public") } },
                m_visibility, [this](const ContactListType &type) { m_visibility = type; });
        visibility->setObjectName(QStringLiteral("listVisibility"));
        // Feeds the tapped segment back as the selected one, so that the control shows the choice.
        connect(visibility, &ElegantSegmentedControlBase::segmentTapped, visibility,
            &ElegantSegmentedControlBase::setSelectedIndex);
        column->addWidget(visibility, 0, Qt::AlignLeft);
        // m_form is read when the button is pressed, not when it is built. It is still null while
        // FormPage is being constructed, so this closure must not copy the pointer.
        auto *save = new PrimaryButton(QStringLiteral("Save List"),
            [this] { detachTask(m_form->submit(), this, "saving a contact list", [](bool) {}); });
        save->setObjectName(QStringLiteral("saveListButton"));
        save->setWidth(PrimaryButton::fullWidth);
        column->addWidget(save);
        return holder;
    };
    spec.submit = [this](FormPage::Values values) { return save(std::move(values)); };
    spec.onBack = [this] { leave(); };
    // The spec is passed to the constructor, so all its fields and callbacks have to be set before
    // this line.
    m_form = new FormPage(context, spec);
    pagehost::fill(this, m_form);
}

// Trims the name and the description and sends the list with the current visibility. A blank
// description or an empty tag list is sent as absent rather than as an empty value.
QCoro::Task<FormOutcome> NewContactListPage::save(FormPage::Values values)
{
    const QString name = values.value(QStringLiteral("name")).trimmed();
    const QString description = values.value(QStringLiteral("description")).trimmed();
    const QStringList tags = contactrules::tagsFrom(values.value(QStringLiteral("tags")));
    QPointer<NewContactListPage> self(this);
    try {
        ContactListService service(m_context.http);
        // Locals, not conditionals inside the await (see the members fetch).
        const std::optional<QString> described = description.isEmpty() ? std::nullopt : std::optional(description);
        const std::optional<QStringList> tagged = tags.isEmpty() ? std::nullopt : std::optional(tags);
        co_await service.createContactList(name, described, tagged, m_visibility);
    } catch (...) {
        // m_context is reached through the page, so the toast is skipped when the page is gone;
        // the outcome is returned either way.
        if (self)
            m_context.toast(ToastVariant::Error, QStringLiteral("Failed to create list"),
                friendlyErrorMessage(std::current_exception()));
        co_return FormOutcome {};
    }
    if (self && m_context.navigator) {
        // Copied to a local so that the queued call does not read the page. The call is tied to
        // this object, and Qt drops it if the page is destroyed first.
        Navigator *navigator = m_context.navigator;
        // After this submit has let go of the form, which is then replaced.
        QMetaObject::invokeMethod(
            this, [navigator] { navigator->go(QStringLiteral("/contacts")); }, Qt::QueuedConnection);
    }
    // Reports success even when the page has gone or there is no navigator, since the list has
    // been created by then.
    co_return FormOutcome { true, std::nullopt };
}

void NewContactListPage::leave()
{
    pagehost::goBack(m_context, QStringLiteral("/contacts"));
}
