/*
 * Splits contact-list access into a repository that talks to the server and a service that trims
 * and checks arguments before calling it. The service holds its repository by value, and the
 * repository refers to a DioClient owned elsewhere. Operations return QCoro tasks, so results are
 * obtained with co_await, and the objects involved must outlive the tasks.
 */
#pragma once

#include "models/contacts/contact_list.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The REST calls on "/contact-lists". Every failure is logged with its own
// line and thrown on.
class ContactListRepository
{
public:
    // Keeps a reference to the client, which must outlive this object and its running tasks.
    // Copies share the client.
    explicit ContactListRepository(DioClient &client);

    // IDs must already be trimmed in this class; one that cannot become a path segment is refused
    // before a request.
    QCoro::Task<PaginatedResponse<ContactListMember>> getContactListMembers(
        QString id, PaginationParams params, std::optional<QString> search);
    QCoro::Task<PaginatedResponse<ContactList>> getMyContactLists(
        PaginationParams params, std::optional<QString> search);
    QCoro::Task<PaginatedResponse<ContactList>> getPublicContactLists(
        PaginationParams params, std::optional<QString> search);
    QCoro::Task<PaginatedResponse<ContactList>> getCombinedContactLists(
        PaginationParams params, std::optional<QString> search);
    // Throws when the reply is not a JSON object.
    QCoro::Task<ContactList> getContactList(QString id);
    // Description and tags are sent only when non-empty.
    QCoro::Task<ContactList> createContactList(
        std::optional<QString> description, QString name, std::optional<QStringList> tags, ContactListType type);
    QCoro::Task<ContactListMember> addContactToList(QString listId, QString contactId);
    QCoro::Task<void> removeContactFromList(QString listId, QString contactId);
    QCoro::Task<void> addContactsToListBulk(QString listId, QStringList contactIds);
    QCoro::Task<void> removeContactsFromListBulk(QString listId, QStringList contactIds);
    QCoro::Task<void> deleteContactList(QString listId);

private:
    // Uses path without encoding it; failureLine goes before the error text in the log.
    QCoro::Task<PaginatedResponse<ContactList>> listing(
        QString path, PaginationParams params, std::optional<QString> search, QString failureLine);

    DioClient &m_client;
};

// The checking front of the contact lists; each page makes its own.
class ContactListService
{
public:
    explicit ContactListService(DioClient &client);
    // Takes a ready-made repository, of which the service keeps its own copy.
    explicit ContactListService(ContactListRepository repository);

    // A null search and one of blanks alone both send no "search" item.
    QCoro::Task<PaginatedResponse<ContactListMember>> getContactListMembers(
        QString id, PaginationParams params, std::optional<QString> search = std::nullopt);
    // Refuses a blank name; tags are trimmed and blank ones dropped.
    QCoro::Task<ContactList> createContactList(
        QString name, std::optional<QString> description, std::optional<QStringList> tags, ContactListType type);
    QCoro::Task<PaginatedResponse<ContactList>> getMyContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt);
    QCoro::Task<PaginatedResponse<ContactList>> getPublicContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt);
    QCoro::Task<PaginatedResponse<ContactList>> getCombinedContactLists(
        PaginationParams params, std::optional<QString> search = std::nullopt);
    QCoro::Task<ContactList> getContactList(QString id);

    QCoro::Task<ContactListMember> addContactToList(QString listId, QString contactId);
    QCoro::Task<void> removeContactFromList(QString listId, QString contactId);
    // When the server has no bulk route (404 or 405), the contacts are sent
    // one at a time, in order; the first failure stops there.
    QCoro::Task<void> addContactsToListBulk(QString listId, QStringList contactIds);
    // A fallback that fails midway leaves the earlier contacts removed.
    QCoro::Task<void> removeContactsFromListBulk(QString listId, QStringList contactIds);
    QCoro::Task<void> deleteContactList(QString listId);

private:
    // Bulk tasks hold a pointer to this member while they run.
    ContactListRepository m_repository;
};
