/*
 * Reads, creates, updates and deletes contacts through a checking service and a repository that
 * makes the REST calls. Input for a creation or an update goes through checkedFields, which
 * refuses bad values and returns trimmed ones; the repository turns these into an ordered JSON
 * body and parses the contact in the reply. Creation leaves out optional values that are empty,
 * while an update sends them. A deletion also clears the cached contact data, once the server call
 * has succeeded.
 */
#include "services/contacts/contact_service.h"

#include "services/cache/data_cache.h"
#include "services/contacts/contact_requests.h"
#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/logged_task.h"

#include <QRegularExpression>
#include <nlohmann/json.hpp>
#include <stdexcept>

using contactrequests::debugLine;

namespace {

// The ID "42" gives "/contacts/42". Throws for an ID that cannot be a path segment, so callers
// build the path inside their try blocks to have that logged.
QString contactPath(const QString &id)
{
    return QStringLiteral("/contacts/") + contactrequests::segment(id, QStringLiteral("Contact ID"));
}

// No look at "status": a "data" object is the contact, any other object is
// taken whole, and anything else reads as {} (which fails the parse).
QJsonObject contactPayload(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        return {};
    const QJsonValue data = body.toObject().value(QStringLiteral("data"));
    // {"data":{"name":"A"}} gives the inner object; {"data":null,"name":"A"} gives the whole one,
    // because null is not an object.
    return data.isObject() ? data.toObject() : body.toObject();
}

[[noreturn]] void refuse(const char *message)
{
    throw std::invalid_argument(message);
}

// Keeps null apart from empty: null stays null, while " " becomes "". An update leaves out the
// first and sends the second; a creation leaves out both.
std::optional<QString> trimmedOrNull(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Null and "" pass, since the email is optional and an update may clear it. Otherwise the trimmed
// text needs exactly one "@" with something before it, and a dot after it with text on both sides:
// "a@b" fails for want of the dot. Blanks alone are not empty before trimming, so they reach the
// pattern and are refused. The static pattern is built once, on the first call.
void checkEmail(const std::optional<QString> &email)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@]+@[^@]+\\.[^@]+$"));
    if (email && !email->isEmpty() && !pattern.match(email->trimmed()).hasMatch())
        refuse("Invalid email format");
}

// The checks the update and the creation share, in the order the form
// reports them.
ContactRepository::ContactFields checkedFields(const ContactService::ContactInput &input)
{
    // The first failing check throws, so with name and description both blank the name alone is
    // reported.
    if (input.name.trimmed().isEmpty())
        refuse("Contact name cannot be empty");
    if (input.description.trimmed().isEmpty())
        refuse("Contact description cannot be empty");
    checkEmail(input.email);
    ContactRepository::ContactFields fields;
    fields.type = input.type;
    fields.name = input.name.trimmed();
    fields.description = input.description.trimmed();
    fields.email = trimmedOrNull(input.email);
    fields.phone = trimmedOrNull(input.phone);
    fields.organization = trimmedOrNull(input.organization);
    fields.title = trimmedOrNull(input.title);
    // [" a ", " "] becomes ["a"]; the result may be empty, which creation and update treat
    // differently.
    fields.tags = contactrequests::trimmedNonEmpty(input.tags);
    fields.specialDays = input.specialDays;
    return fields;
}

OrderedJson specialDaysJson(const QList<SpecialDay> &days)
{
    // Starting from array() makes an empty list come out as [] and not as null.
    OrderedJson out = OrderedJson::array();
    for (const SpecialDay &day : days)
        out.push_back(day.toJson());
    return out;
}

// The three keys that creation and update both send, put in first so that they lead the body. The
// texts are taken as they are, so blank ones must have been refused already.
OrderedJson headJson(const ContactRepository::ContactFields &fields)
{
    OrderedJson body = OrderedJson::object();
    body["type"] = ordered_json::text(contactwords::contactTypeWire(fields.type));
    body["name"] = ordered_json::text(fields.name);
    body["description"] = ordered_json::text(fields.description);
    return body;
}

} // namespace

ContactRepository::ContactRepository(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<PaginatedResponse<Contact>> ContactRepository::listing(
    QString path, PaginationParams params, std::optional<QString> search, QString failureLine)
{
    try {
        const HttpResponse response
            = co_await m_client.get(DioClient::url(path), contactrequests::pageQuery(params, search));
        // recordPage gives the asked page with no items when the status is not "success", so such
        // a reply does not reach the handler below.
        co_return contactrequests::recordPage<Contact>(response, params);
    } catch (...) {
        debugLine(QStringLiteral("[ContactRepository] ") + failureLine + currentExceptionText());
        throw;
    }
}

QCoro::Task<PaginatedResponse<Contact>> ContactRepository::getMyContacts(
    PaginationParams params, std::optional<QString> search)
{
    return listing(
        QStringLiteral("/contacts/mine"), params, std::move(search), QStringLiteral("Error getting my contacts: "));
}

QCoro::Task<PaginatedResponse<Contact>> ContactRepository::getPublicContacts(
    PaginationParams params, std::optional<QString> search)
{
    return listing(QStringLiteral("/contacts/public"), params, std::move(search),
        QStringLiteral("Error getting public contacts: "));
}

QCoro::Task<PaginatedResponse<Contact>> ContactRepository::getCombinedContacts(
    PaginationParams params, std::optional<QString> search)
{
    return listing(QStringLiteral("/contacts/combined"), params, std::move(search),
        QStringLiteral("Error getting combined contacts: "));
}

QCoro::Task<Contact> ContactRepository::getContact(QString id)
{
    try {
        const HttpResponse response = co_await m_client.get(DioClient::url(contactPath(id)));
        co_return Contact::fromJson(contactPayload(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactRepository] Error getting contact: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<Contact> ContactRepository::updateContact(QString id, ContactFields fields)
{
    try {
        OrderedJson body = headJson(fields);
        // Present whenever not null, the empty text included: that clears it.
        ordered_json::putText(body, "email", fields.email);
        ordered_json::putText(body, "phone", fields.phone);
        ordered_json::putText(body, "organization", fields.organization);
        ordered_json::putText(body, "title", fields.title);
        // Tags and special days are sent even when empty, as [], so the body states the full lists
        // and not a change to them.
        body["tags"] = ordered_json::texts(fields.tags);
        body["specialDays"] = specialDaysJson(fields.specialDays);
        const QString url = DioClient::url(contactPath(id));
        const HttpResponse response = co_await m_client.put(url, contactrequests::orderedBody(body));
        co_return Contact::fromJson(contactPayload(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactRepository] Error updating contact: ") + currentExceptionText());
        throw;
    }
}

// Null and empty optional texts are alike here, and empty lists are dropped too. A contact with
// just a name and a description sends three keys: type, name and description.
QCoro::Task<Contact> ContactRepository::createContact(ContactFields fields)
{
    try {
        OrderedJson body = headJson(fields);
        ordered_json::putNonEmptyText(body, "email", fields.email);
        ordered_json::putNonEmptyText(body, "phone", fields.phone);
        ordered_json::putNonEmptyText(body, "organization", fields.organization);
        ordered_json::putNonEmptyText(body, "title", fields.title);
        if (!fields.tags.isEmpty())
            body["tags"] = ordered_json::texts(fields.tags);
        if (!fields.specialDays.isEmpty())
            body["specialDays"] = specialDaysJson(fields.specialDays);
        // A repeated creation would leave two contacts.
        const RequestBody request = contactrequests::orderedBody(body).sentOnce();
        const HttpResponse response = co_await m_client.post(DioClient::url(QStringLiteral("/contacts")), request);
        co_return Contact::fromJson(contactPayload(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactRepository] Error creating contact: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<void> ContactRepository::deleteContact(QString id)
{
    try {
        const QString url = DioClient::url(contactPath(id));
        // The reply is not read: the deletion counts as done when the call does not throw.
        co_await m_client.del(url);
    } catch (...) {
        debugLine(QStringLiteral("[ContactRepository] Error deleting contact: ") + currentExceptionText());
        throw;
    }
}

ContactService::ContactService(DioClient &client)
    : m_repository(client)
{ }

QCoro::Task<PaginatedResponse<Contact>> ContactService::getMyContacts(
    PaginationParams params, std::optional<QString> search)
{
    // The lambda keeps its own copies of params and search, but reaches the repository through
    // this, so the service must live as long as the lambda may run.
    return loggedOnFailure("[ContactService] Failed to get my contacts: ",
        [=, this] { return m_repository.getMyContacts(params, search); });
}

QCoro::Task<PaginatedResponse<Contact>> ContactService::getPublicContacts(
    PaginationParams params, std::optional<QString> search)
{
    return loggedOnFailure("[ContactService] Failed to get public contacts: ",
        [=, this] { return m_repository.getPublicContacts(params, search); });
}

QCoro::Task<PaginatedResponse<Contact>> ContactService::getCombinedContacts(
    PaginationParams params, std::optional<QString> search)
{
    // The search is trimmed first, so blanks alone become "" and are left out of the query.
    return loggedOnFailure("[ContactService] Error getting combined contacts: ",
        [=, this] { return m_repository.getCombinedContacts(params, contactrequests::trimmedSearch(search)); });
}

QCoro::Task<Contact> ContactService::getContact(QString id)
{
    // The check is part of the lambda, which puts a refused ID under the same loggedOnFailure call
    // as a failed request.
    return loggedOnFailure("[ContactService] Error getting contact: ", [=, this] {
        if (id.trimmed().isEmpty())
            refuse("Contact ID cannot be empty");
        return m_repository.getContact(id.trimmed());
    });
}

QCoro::Task<Contact> ContactService::updateContact(QString id, ContactInput input)
{
    return loggedOnFailure("[ContactService] Error updating contact: ", [=, this] {
        if (id.trimmed().isEmpty())
            refuse("Contact ID cannot be empty");
        // The ID has been checked by now, so a blank ID is reported ahead of faults in the input.
        // A refused input throws here, before the repository is called.
        ContactRepository::ContactFields fields = checkedFields(input);
        return m_repository.updateContact(id.trimmed(), std::move(fields));
    });
}

QCoro::Task<Contact> ContactService::createContact(ContactInput input)
{
    // checkedFields runs while the argument is being made, so input it refuses never reaches the
    // repository.
    return loggedOnFailure("[ContactService] Error creating contact: ",
        [=, this] { return m_repository.createContact(checkedFields(input)); });
}

// A coroutine of its own, with its own logging, because work remains after the awaited deletion.
// trimmed is a local of the coroutine and is still there when it resumes.
QCoro::Task<void> ContactService::deleteContact(QString id)
{
    try {
        const QString trimmed = id.trimmed();
        if (trimmed.isEmpty())
            refuse("Contact ID cannot be empty");
        auto deleted = m_repository.deleteContact(trimmed);
        co_await std::move(deleted);
        // Reached only when the deletion did not throw, so a failed one leaves the caches as they
        // were. Besides the three list keys the contact's own entry goes: for the ID " 42 " that
        // is "contact_42", built from the trimmed text.
        for (const QString &key : { QStringLiteral("contacts_combined"), QStringLiteral("contacts_public"),
                 QStringLiteral("contacts_private"), QStringLiteral("contact_") + trimmed })
            DataCache::clear(key);
        debugLine(QStringLiteral("[ContactService] Cleared contact caches after deletion"));
    } catch (...) {
        debugLine(QStringLiteral("[ContactService] Error deleting contact: ") + currentExceptionText());
        throw;
    }
}
