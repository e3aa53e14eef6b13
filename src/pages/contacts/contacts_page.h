#pragma once

#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "widgets/page/list_page.h"

#include <QPointer>
#include <QWidget>

class ElegantSegmentedControlBase;
class QStackedLayout;

// "/contacts": the address book in two tabs, "People" and "Lists", each a
// list searched on the server 300 ms after the last keystroke, 25 a page,
// narrowed by visibility ("All", "Public", "Private"). The search follows
// the user across the tabs. "Add new" offers a new contact, a new list, or
// the phone import a desktop does not have.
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

private:
    QWidget *tabBar(int forTab);
    QAction *addAction(QWidget *owner);

    const PageContext &m_context;
    QStackedLayout *m_stack = nullptr;
    ListPage<Contact> *m_people = nullptr;
    ListPage<ContactList> *m_lists = nullptr;
    QList<QPointer<ElegantSegmentedControlBase>> m_tabBars;
    int m_tab = 0;
    bool m_sheetOpen = false;
};
