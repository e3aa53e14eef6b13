#pragma once

#include "models/contacts/contact_list.h"
#include "widgets/page/form_page.h"
#include "widgets/page/list_page.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <memory>

class QVBoxLayout;
class SingleEntityScreenContext;

// "/contact-lists/<id>": a list's header and its members, searched on the
// server after a 300 ms pause, 25 a page; a long press selects members for
// the removal asked first, a row's ✕ takes one member off at once, "Add
// members" picks contacts from the address book, and the list itself is
// deleted after asking. A member shows once however often a page names it.
class ContactListDetailPage : public ListPage<ContactListMember>
{
    Q_OBJECT

public:
    ContactListDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);
    ~ContactListDetailPage() override;

    // What the assistant is told of the list shown ("contact_lists.detail"):
    // id, name, visibility and member count, then the description when it
    // is not blank and the tags when there are any.
    static QJsonObject serialize(const ContactList &list);

    static constexpr int kPageSize = 25;

    const std::optional<ContactList> &list() const { return m_shared->list; }
    // The contact a member stands for: the inner contact's id, else the
    // membership's.
    static QString memberContactId(const ContactListMember &member);
    // The page with each contact's first membership only.
    static QList<ContactListMember> distinctMembers(const QList<ContactListMember> &members);

    QCoro::Task<void> removeMember(QString contactId);
    QCoro::Task<void> addMembers();
    QCoro::Task<void> deleteList();
    // The add-members sheet: the picked contact ids, or none when dismissed.
    QCoro::Task<std::optional<QStringList>> pickContacts();

    // What the fetch, which starts while the page is being built, shares
    // with it: the list's id, its header and the list as last read.
    struct Shared
    {
        QString id;
        // The page's client, which the list's reads go through.
        DioClient *http = nullptr;
        // Where a failed members read is told.
        const PageContext *context = nullptr;
        QPointer<QVBoxLayout> header;
        std::optional<ContactList> list;
        // The member count changed: the next members page reads the header too.
        bool headerStale = false;
        void show(const ContactList &list);
    };

private:
    ContactListDetailPage(const PageContext &context, std::shared_ptr<Shared> shared, QWidget *parent);
    static Spec spec(const std::shared_ptr<Shared> &shared);
    static Rows rows(const std::shared_ptr<Shared> &shared);
    QCoro::Task<void> refreshList();

    std::shared_ptr<Shared> m_shared;
    QString m_id;
    // Last, so it goes first.
    std::unique_ptr<SingleEntityScreenContext> m_screenContext;
};

// "/contact-lists/new": a list's visibility (private unless changed), name,
// description and tags; a saved list goes to "/contacts".
class NewContactListPage : public QWidget
{
    Q_OBJECT

public:
    explicit NewContactListPage(const PageContext &context, QWidget *parent = nullptr);

    FormPage *form() const { return m_form; }
    ContactListType visibility() const { return m_visibility; }
    void setVisibility(ContactListType type) { m_visibility = type; }

private:
    QCoro::Task<FormOutcome> save(FormPage::Values values);
    void leave();

    const PageContext &m_context;
    QPointer<FormPage> m_form;
    ContactListType m_visibility = ContactListType::PRIVATE;
};
