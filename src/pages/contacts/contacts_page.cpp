#include "pages/contacts/contacts_page.h"

#include "pages/contacts/contact_rows.h"
#include "services/contacts/contact_list_service.h"
#include "services/contacts/contact_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/elegant_empty_state.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_search_field.h"
#include "utils/detached_task.h"
#include "utils/exception_text.h"
#include "utils/path_segment.h"
#include "widgets/page/page_host.h"
#include "widgets/page/tabbed_pages.h"

#include <QDebug>
#include <QLineEdit>
#include <QVBoxLayout>
#include <nlohmann/json.hpp>

namespace {

// One tab's read by its visibility filter, with its own line in the debug
// log when it fails; the service lives in the read's frame.
template<typename Service, typename T> struct TabReads
{
    using Read = QCoro::Task<PaginatedResponse<T>> (Service::*)(PaginationParams, std::optional<QString>);
    Read mine;
    Read publicOnes;
    Read combined;
};

template<typename Service, typename T>
QCoro::Task<PaginatedResponse<T>> readTab(DioClient *http, TabReads<Service, T> reads, QString filter,
    PaginationParams params, std::optional<QString> search, QString failureLine)
{
    Service service(*http);
    const auto read = filter == QLatin1String("PUBLIC") ? reads.publicOnes
        : filter == QLatin1String("PRIVATE")            ? reads.mine
                                                        : reads.combined;
    try {
        QCoro::Task<PaginatedResponse<T>> reading = (service.*read)(params, std::move(search));
        co_return co_await std::move(reading);
    } catch (...) {
        qDebug().noquote() << failureLine + exceptionText(std::current_exception());
        throw;
    }
}

std::optional<QString> searchOf(const ListQuery &query)
{
    return query.search.isEmpty() ? std::nullopt : std::optional<QString>(query.search);
}

QWidget *emptyState(
    const ListQuery &query, const QString &noneTitle, const QString &noneText, const QString &foundTitle)
{
    if (!query.search.isEmpty())
        return new ElegantEmptyState(U'○', foundTitle, QStringLiteral("Try adjusting your search terms"));
    return new ElegantEmptyState(U'○', noneTitle, noneText);
}

QWidget *createEntry(const QString &title, const QString &subtitle, const QString &name, std::function<void()> onTap)
{
    auto *card = new ElegantCard;
    card->setObjectName(name);
    card->setElevation(ElegantElevation::Flat);
    card->contentLayout()->addWidget(kit::text(TextRole::BodyLarge, title, {}, 600));
    if (!subtitle.isEmpty())
        card->contentLayout()->addWidget(
            kit::text(TextRole::BodySmall, subtitle, [] { return AppTheme::txtSecondary(); }));
    card->setOnTap(std::move(onTap));
    return card;
}

} // namespace

// A closure or local type beside a coroutine, not a coroutine parameter.
// NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
ContactsPage::ContactsPage(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("contactsPage"));
    m_tabs = new TabbedPages({ { QStringLiteral("People"), QStringLiteral("Lists") }, QStringLiteral("contactsTabs") });
    connect(m_tabs, &TabbedPages::currentChanged, this, [this](int tab) { m_tab = tab; });

    ListPageBase::Spec people;
    people.title = QStringLiteral("Contacts");
    people.searchHint = QStringLiteral("Search contacts...");
    people.intro = tabBar(0);
    people.numberedPages = true;
    people.pullToRefresh = true;
    // A pull on either tab reads both again, each at the page it shows.
    people.onRefresh = [this] { m_lists->refreshRows(); };
    people.table = contactrows::contactsTable();
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    people.empty = [](const ListQuery &query) {
        return emptyState(query, QStringLiteral("No contacts yet"),
            QStringLiteral("Create your first contact to get started"), QStringLiteral("No contacts found"));
    };
    ListPage<Contact>::Rows contactRows;
    contactRows.pageSize = kPageSize;
    contactRows.fetch = [this](PaginationParams params, ListQuery query) {
        const TabReads<ContactService, Contact> reads { &ContactService::getMyContacts,
            &ContactService::getPublicContacts, &ContactService::getCombinedContacts };
        return readTab(
            &m_context.http, reads, m_filters[0], params, searchOf(query), QStringLiteral("Error loading contacts: "));
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    contactRows.id = [](const Contact &contact) { return contact.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    contactRows.fingerprint = [](const Contact &contact) { return contactrows::contactRowPrint(contact); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    contactRows.row = [](const Contact &contact, ListRowState) { return contactrows::contactRow(contact); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    contactRows.refill = [](QWidget *row, const Contact &contact, ListRowState) {
        return contactrows::refillContactRow(row, contact);
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    contactRows.detailLocation
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [](const Contact &contact) { return pathsegment::location(QStringLiteral("/contacts"), contact.id); };
    m_people = new ListPage<Contact>(context, people, contactRows);
    m_people->setObjectName(QStringLiteral("peopleTab"));
    m_people->setActions({ filterAction(m_people), addAction(m_people) });

    ListPageBase::Spec lists;
    lists.title = QStringLiteral("Contacts");
    lists.searchHint = QStringLiteral("Search lists...");
    lists.intro = tabBar(1);
    lists.numberedPages = true;
    lists.pullToRefresh = true;
    lists.onRefresh = [this] { m_people->refreshRows(); };
    lists.table = contactrows::listsTable();
    // A closure or local type beside a coroutine, not a coroutine parameter.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    lists.empty = [](const ListQuery &query) {
        return emptyState(query, QStringLiteral("No contact lists yet"),
            QStringLiteral("Create your first contact list to get started"), QStringLiteral("No lists found"));
    };
    ListPage<ContactList>::Rows listRows;
    listRows.pageSize = kPageSize;
    listRows.fetch = [this](PaginationParams params, ListQuery query) {
        const TabReads<ContactListService, ContactList> reads { &ContactListService::getMyContactLists,
            &ContactListService::getPublicContactLists, &ContactListService::getCombinedContactLists };
        return readTab(&m_context.http, reads, m_filters[1], params, searchOf(query),
            QStringLiteral("Error loading contact lists: "));
    };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    listRows.id = [](const ContactList &list) { return list.id; };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    listRows.fingerprint = [](const ContactList &list) { return ordered_json::writeOrderedJson(list.toJson()); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    listRows.row = [](const ContactList &list, ListRowState) { return contactrows::listRow(list); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    listRows.detailLocation
        // A closure or local type beside a coroutine, not a coroutine parameter.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        = [](const ContactList &list) { return pathsegment::location(QStringLiteral("/contact-lists"), list.id); };
    m_lists = new ListPage<ContactList>(context, lists, listRows);
    m_lists->setObjectName(QStringLiteral("listsTab"));
    m_lists->setActions({ filterAction(m_lists), addAction(m_lists) });

    // One search for both tabs: what is typed in either narrows both, each
    // after its own pause, whichever tab is in view.
    const auto mirror = [](ListPageBase *to) {
        // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
        // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
        return [to](const QString &text) {
            if (to->searchField()->lineEdit()->text() != text)
                to->searchField()->lineEdit()->setText(text);
        };
    };
    connect(m_people->searchField(), &PageSearchField::textChanged, this, mirror(m_lists));
    connect(m_lists->searchField(), &PageSearchField::textChanged, this, mirror(m_people));

    m_tabs->addPage(m_people);
    m_tabs->addPage(m_lists);
    pagehost::fill(this, m_tabs);
}

QAction *ContactsPage::filterAction(QWidget *owner)
{
    auto *filter = new QAction(QStringLiteral("Filter"), owner);
    filter->setObjectName(QStringLiteral("filterAction"));
    filter->setToolTip(QStringLiteral("Filter"));
    connect(filter, &QAction::triggered, this,
        [this] { detachTask(showFilterOptions(), this, "offering the visibility filter"); });
    return filter;
}

void ContactsPage::applyFilter(const QString &type)
{
    if (m_filters[m_tab] == type)
        return;
    m_filters[m_tab] = type;
    (m_tab == 0 ? static_cast<ListPageBase *>(m_people) : m_lists)->refilter();
}

QCoro::Task<std::optional<QString>> ContactsPage::chooseFromSheet(
    QString name, std::optional<QString> title, QList<SheetOption> options)
{
    if (m_sheetOpen)
        co_return std::nullopt;
    m_sheetOpen = true;
    auto *content = new QWidget;
    content->setObjectName(name);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    for (const SheetOption &option : options)
        column->addWidget(createEntry(option.title, option.subtitle, option.name,
            // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
            // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
            [content, value = option.value] { closeModal(content, value); }));
    ElegantSheetOptions sheet;
    sheet.title = std::move(title);
    QPointer<ContactsPage> self(this);
    const std::optional<QVariant> chosen = co_await showElegantSheet(this, content, sheet);
    if (!self)
        co_return std::nullopt;
    m_sheetOpen = false;
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->toString();
}

QCoro::Task<void> ContactsPage::showFilterOptions()
{
    QPointer<ContactsPage> self(this);
    // Locals, not temporaries inside the await (the compiler keeps them wrongly across the suspension).
    QList<SheetOption> options { { QStringLiteral("🌐  Public Only"), {}, QStringLiteral("filterPublic"),
                                     QStringLiteral("PUBLIC") },
        { QStringLiteral("🔒  Private Only"), {}, QStringLiteral("filterPrivate"), QStringLiteral("PRIVATE") },
        { QStringLiteral("Clear Filter"), {}, QStringLiteral("filterClear"), QString() } };
    const QString nameText = QStringLiteral("filterOptions");
    const QString titleText = QStringLiteral("Filter Options");
    const std::optional<QString> chosen = co_await chooseFromSheet(nameText, titleText, std::move(options));
    if (self && chosen)
        applyFilter(*chosen);
}

QWidget *ContactsPage::tabBar(int forTab)
{
    auto [holder, column] = kit::columnBox(QString(), { 0, 0, 0, 0 }, 12);
    if (forTab == 0)
        column->addWidget(new PageIntroCard(QStringLiteral("contacts"), QStringLiteral("Contacts"),
            QStringLiteral("Phone numbers, emails, addresses — anyone you've ever wanted to reach out to."),
            QStringLiteral("Who are your"),
            QStringLiteral("the 320 ward presidents in your constituency, organized by area.")));
    column->addWidget(m_tabs->bar(), 0, Qt::AlignLeft);
    return holder;
}

QAction *ContactsPage::addAction(QWidget *owner)
{
    auto *add = new QAction(QStringLiteral("Add new"), owner);
    add->setObjectName(QStringLiteral("addNewAction"));
    connect(
        add, &QAction::triggered, this, [this] { detachTask(showCreateOptions(), this, "offering what to create"); });
    return add;
}

void ContactsPage::showTab(int tab)
{
    m_tabs->setCurrentIndex(tab);
}

QCoro::Task<void> ContactsPage::showCreateOptions()
{
    QPointer<ContactsPage> self(this);
    // Locals, not temporaries inside the await (the compiler keeps them wrongly across the suspension).
    QList<SheetOption> options { { QStringLiteral("New Contact"), QStringLiteral("Add a person to your contacts"),
                                     QStringLiteral("createContact"), QStringLiteral("/contacts/new") },
        { QStringLiteral("New Contact List"), QStringLiteral("Create a group of contacts"),
            QStringLiteral("createList"), QStringLiteral("/contact-lists/new") },
        { QStringLiteral("Import from Phone"), QStringLiteral("Sync contacts from your device"),
            QStringLiteral("importFromPhone"), QStringLiteral("import") } };
    const QString name = QStringLiteral("createOptions");
    const std::optional<QString> chosen = co_await chooseFromSheet(name, std::nullopt, std::move(options));
    if (!self)
        co_return;
    const QString choice = chosen.value_or(QString());
    if (choice == QLatin1String("import"))
        m_context.toast(ToastVariant::Info, QStringLiteral("Not available on desktop"),
            QStringLiteral("Phone contacts import is mobile-only."));
    else if (!choice.isEmpty() && m_context.navigator)
        m_context.navigator->push(choice);
}
