#pragma once

#include "models/contacts/contact.h"
#include "models/contacts/contact_list.h"
#include "widgets/page/detail_page.h"

#include <QJsonObject>
#include <memory>

class SingleEntityScreenContext;

// "/contacts/<id>": one contact with its details, special days (with the
// countdown to the next one) and lists; edited on "/contacts/<id>/edit",
// added to lists through a sheet of the user's lists, taken off a list and
// deleted, each asked first where it removes something.
class ContactDetailPage : public DetailPage<Contact>
{
    Q_OBJECT

public:
    ContactDetailPage(const PageContext &context, QString id, QWidget *parent = nullptr);
    ~ContactDetailPage() override;

    // What the assistant is told of the contact shown ("contacts.detail"):
    // id, name, visibility, then the email, phone and organisation that are
    // not blank and the tags when there are any.
    static QJsonObject serialize(const Contact &contact);

    QCoro::Task<void> edit();
    QCoro::Task<void> addToLists();
    QCoro::Task<void> removeFromList(QString listId, QString listName);
    QCoro::Task<void> confirmDelete();

    // The lists the sheet offers and the ids the contact is already in;
    // answers the picked lists that are new, in the order offered, or none
    // when the sheet was dismissed.
    QCoro::Task<std::optional<QList<ContactList>>> pickLists(QList<ContactList> lists, QSet<QString> already);

private:
    static Spec spec(ContactDetailPage *page, const QString &id);
    QList<KeyedColumn::Entry> sections(const Contact &contact);

    QString m_id;
    QAction *m_edit = nullptr;
    QAction *m_addToList = nullptr;
    QAction *m_delete = nullptr;
    // Last, so it goes first.
    std::unique_ptr<SingleEntityScreenContext> m_screenContext;
};
