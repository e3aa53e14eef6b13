#pragma once

#include "models/contacts/contact.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The REST calls on "/contacts". Every failure (HTTP, a reply of the wrong
// shape, a parse error) is logged with its own line and thrown on.
class ContactRepository
{
public:
    explicit ContactRepository(DioClient &client);

    // A contact's editable fields; what reaches the repository has been
    // checked and trimmed by the service.
    struct ContactFields
    {
        ContactType type = ContactType::PUBLIC;
        QString name;
        QString description;
        std::optional<QString> email;
        std::optional<QString> phone;
        std::optional<QString> organization;
        std::optional<QString> title;
        QStringList tags;
        QList<SpecialDay> specialDays;
    };

    QCoro::Task<PaginatedResponse<Contact>> getMyContacts(PaginationParams params, std::optional<QString> search);
    QCoro::Task<PaginatedResponse<Contact>> getPublicContacts(PaginationParams params, std::optional<QString> search);
    QCoro::Task<PaginatedResponse<Contact>> getCombinedContacts(PaginationParams params, std::optional<QString> search);
    QCoro::Task<Contact> getContact(QString id);
    // PUT: the optional channels are sent whenever they are not null.
    QCoro::Task<Contact> updateContact(QString id, ContactFields fields);
    // POST: only what is given; empty lists are left out.
    QCoro::Task<Contact> createContact(ContactFields fields);
    QCoro::Task<void> deleteContact(QString id);

private:
    QCoro::Task<PaginatedResponse<Contact>> listing(
        QString path, PaginationParams params, std::optional<QString> search, QString failureLine);

    DioClient &m_client;
};

// The checking front of the address book, over the client it is given (the
// shared one when built without); pages make one where they need it.
class ContactService
{
public:
    explicit ContactService(DioClient &client);

    QCoro::Task<PaginatedResponse<Contact>> getMyContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt);
    QCoro::Task<PaginatedResponse<Contact>> getPublicContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt);
    // The search is trimmed first, so blanks are not sent.
    QCoro::Task<PaginatedResponse<Contact>> getCombinedContacts(
        PaginationParams params, std::optional<QString> search = std::nullopt);

    // The contact's fields as the form gives them; they are checked and
    // trimmed before they are sent.
    using ContactInput = ContactRepository::ContactFields;

    // Failures, the input checks' std::invalid_argument included, are logged
    // and thrown on.
    QCoro::Task<Contact> getContact(QString id);
    QCoro::Task<Contact> updateContact(QString id, ContactInput input);
    QCoro::Task<Contact> createContact(ContactInput input);
    // Clears the cached contact reads once the server deleted it.
    QCoro::Task<void> deleteContact(QString id);

private:
    ContactRepository m_repository;
};
