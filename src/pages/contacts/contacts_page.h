#pragma once

#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "widgets/page/list_page.h"

#include <QPointer>
#include <QWidget>
#include <array>

class TabbedPages;

// "/contacts": the address book in two tabs, "People" and "Lists", each a
// table searched on the server 300 ms after the last keystroke, 25 a page;
// the search narrows both tabs at once. "Filter" narrows the tab in view by
// visibility; "Add new" offers a new contact, a new list, or the phone
// import a desktop does not have. Only one of the two sheets opens at once.
class ContactsPage : public QWidget
{
    Q_OBJECT

public:
    explicit ContactsPage(const PageContext &context, QWidget *parent = nullptr);

    static constexpr int kPageSize = 25;

    ListPage<Contact> *people() const { return m_people; }
    ListPage<ContactList> *lists() const { return m_lists; }
    int currentTab() const { return m_tab; }
    void showTab(int tab);
    // The create sheet; a second press while one is open does nothing.
    QCoro::Task<void> showCreateOptions();
    // "Filter Options": public only, private only, or no filter, for the tab in view.
    QCoro::Task<void> showFilterOptions();
    // The tab's visibility filter ("PUBLIC", "PRIVATE", or empty for all).
    QString filterOf(int tab) const { return m_filters.at(tab == 1 ? 1 : 0); }

private:
    // The intro of a tab's page: the introduction card on the first, then
    // the tab bar.
    QWidget *tabBar(int forTab);
    QAction *addAction(QWidget *owner);
    QAction *filterAction(QWidget *owner);
    void applyFilter(const QString &type);
    // One entry of a sheet of choices: its words, its name, what it answers.
    struct SheetOption
    {
        QString title;
        QString subtitle;
        QString name;
        QString value;
    };
    // The chosen entry's value; none when dismissed or while a sheet is open.
    QCoro::Task<std::optional<QString>> chooseFromSheet(
        QString name, std::optional<QString> title, QList<SheetOption> options);

    const PageContext &m_context;
    TabbedPages *m_tabs = nullptr;
    ListPage<Contact> *m_people = nullptr;
    ListPage<ContactList> *m_lists = nullptr;
    int m_tab = 0;
    // Per tab, read by its fetch.
    std::array<QString, 2> m_filters;
    bool m_sheetOpen = false;
};
