/*
 * Turns contact-list operations into REST calls in two layers. The service functions trim and
 * check their arguments, then call the repository, whose coroutines build the path and body, await
 * the client and parse the reply; a repository failure is logged there and rethrown. Bulk member
 * changes take a path of their own: changeMembers tries the bulk route and, when the status says
 * that route is missing, sends the contacts singly through the same repository. No state is kept
 * between calls beyond the reference to the client.
 */
#include "services/contacts/contact_list_service.h"

#include "services/contacts/contact_requests.h"
#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/logged_task.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <utility>

using contactrequests::debugLine;
using contactrequests::trimmedNonEmpty;

namespace {

// Expects an ID that is already trimmed, since it goes to segment as it is. The ID "7" gives
// "/contact-lists/7". Callers build the path inside their try blocks, so a refused ID is logged
// before it is thrown on, and no request has been made by then.
QString listPath(const QString &listId)
{
    return QStringLiteral("/contact-lists/") + contactrequests::segment(listId, QStringLiteral("Contact list ID"));
}

// List "7" and contact "42" give "/contact-lists/7/members/42". The two IDs are encoded
// separately, before the path is joined.
QString memberPath(const QString &listId, const QString &contactId)
{
    return listPath(listId) + QStringLiteral("/members/")
        + contactrequests::segment(contactId, QStringLiteral("Contact ID"));
}

// Throws instead of returning an error, so a check placed ahead of a repository call keeps that
// call from being made.
[[noreturn]] void refuseList(const char *message)
{
    throw std::invalid_argument(message);
}

// Callers must pass on the result rather than their own argument: " 7 " comes back as "7", while
// "" and " " throw.
QString checkedListId(const QString &listId)
{
    QString trimmed = listId.trimmed();
    if (trimmed.isEmpty())
        refuseList("Contact list ID cannot be empty");
    return trimmed;
}

// The whole body must be an object; the list reader unwraps "data".
QJsonObject wholeObject(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    if (!body.isObject())
        throw JsonShapeError(QStringLiteral("the reply is not a JSON object"));
    return body.toObject();
}

// For "a" and "b" the body is {"contactIds":["a","b"]}. Bulk adding and bulk removing share this
// shape and are told apart by their routes.
OrderedJson idsBody(const QStringList &contactIds)
{
    OrderedJson ids = ordered_json::texts(contactIds);
    OrderedJson body = OrderedJson::object();
    body["contactIds"] = ids;
    return body;
}

// Sorts an error by rethrowing it locally, so error must not be null. A 404 or 405 comes back as
// the status; a 500, an HttpError without a status and other exception types give nullopt. An
// empty status compares unequal to both numbers and needs no check of its own. The catch-all keeps
// the error from leaving here, and the caller can still rethrow it.
std::optional<int> missingRouteStatus(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const HttpError &http) {
        const std::optional<int> status = http.statusCode();
        if (status == 404 || status == 405)
            return status;
    } catch (...) { }
    return std::nullopt;
}

// Drops the ContactListMember that the repository returns, so that adding fits the same Task<void>
// signature as removing. The IDs live in the coroutine's frame, but repository is a bare pointer
// and must stay valid until the task ends.
QCoro::Task<void> addOneMember(ContactListRepository *repository, QString listId, QString contactId)
{
    auto member = repository->addContactToList(std::move(listId), std::move(contactId));
    co_await std::move(member);
}

QCoro::Task<void> removeOneMember(ContactListRepository *repository, QString listId, QString contactId)
{
    auto removed = repository->removeContactFromList(std::move(listId), std::move(contactId));
    co_await std::move(removed);
}

// One bulk change of a list's members and its fallback of one request a
// contact, for a service without the bulk route.
struct MembersChange
{
    // Gets the trimmed list ID and the contact IDs without blanks.
    QCoro::Task<void> (ContactListRepository::*bulk)(QString, QStringList);
    // Called once for each remaining ID when the bulk route is missing.
    QCoro::Task<void> (*single)(ContactListRepository *, QString, QString);
    const char *fallbackLine; // "%1": the status that said the route is missing
    // Put before the error text when the change as a whole fails, not when the fallback starts.
    const char *failureLine;
};

// Each set ties a bulk call to the single request that does the same thing. Mixing them up would
// turn a bulk removal without a route into a series of additions.
const MembersChange kBulkAdd { &ContactListRepository::addContactsToListBulk, &addOneMember,
    "Bulk add not available (status %1). Falling back to sequential adds.", "Error bulk adding contacts to list: " };
const MembersChange kBulkRemove { &ContactListRepository::removeContactsFromListBulk, &removeOneMember,
    "Bulk remove not available (status %1). Falling back to sequential removes.",
    "Error bulk removing contacts from list: " };

// One outer try block covers refused arguments, a failed bulk request and a failed single request,
// so they share a log line and reach whoever awaits the task. The values are copied into the
// coroutine because they are needed after it suspends; the repository is not, so its owner has to
// live until the task is done. A completed fallback looks to the caller just like a bulk success.
QCoro::Task<void> changeMembers(
    ContactListRepository *repository, QString listId, QStringList contactIds, MembersChange change)
{
    try {
        const QString list = checkedListId(listId);
        // [" a ", "", "b"] becomes ["a", "b"], and a list of blanks alone becomes empty and is
        // refused. Repeats stay, so an ID given twice is also sent twice by the fallback.
        const QStringList ids = trimmedNonEmpty(contactIds);
        if (ids.isEmpty())
            refuseList("At least one contact ID is required");
        // Carries the status out of the handler, because C++ does not allow co_await inside a
        // catch block: the single requests can start only after the handler has ended. Still empty
        // after it, this means the bulk request succeeded.
        std::optional<int> missing;
        try {
            auto bulk = (repository->*change.bulk)(list, ids);
            co_await std::move(bulk);
        } catch (...) {
            // The repository has already logged the bulk error, so a missing route leaves that
            // line as well as the fallback line.
            missing = missingRouteStatus(std::current_exception());
            // Other errors go to the outer handler as the original exception. After a 500, for
            // instance, no single requests are sent.
            if (!missing)
                throw;
        }
        if (missing) {
            debugLine(QStringLiteral("[ContactListService] ") + QString::fromLatin1(change.fallbackLine).arg(*missing));
            // Awaiting inside the loop keeps one request in flight at a time. If "b" fails in
            // ["a", "b", "c"], "a" stays changed and "c" is not sent; nothing is rolled back.
            for (const QString &id : ids) {
                auto single = change.single(repository, list, id);
                co_await std::move(single);
            }
        }
    } catch (...) {
        debugLine(QStringLiteral("[ContactListService] ") + QLatin1String(change.failureLine) + currentExceptionText());
        throw;
    }
}

} // namespace

ContactListRepository::ContactListRepository(DioClient &client)
    : m_client(client)
{ }

// params serves twice: for the query, and for the empty page returned when the reply has no body
// or a status other than "success". Such a reply is therefore not an error to the caller.
QCoro::Task<PaginatedResponse<ContactListMember>> ContactListRepository::getContactListMembers(
    QString id, PaginationParams params, std::optional<QString> search)
{
    try {
        const QString url = DioClient::url(listPath(id) + QStringLiteral("/members"));
        const HttpResponse response = co_await m_client.get(url, contactrequests::pageQuery(params, search));
        co_return contactrequests::pagedReply<ContactListMember>(response, params, &ContactListMember::fromJson);
    } catch (...) {
        debugLine(
            QStringLiteral("[ContactListRepository] Error getting contact list members: ") + currentExceptionText());
        throw;
    }
}

// Shared by the mine, public and combined listings. path is used as it stands, so it has to be a
// fixed route or already encoded. failureLine is held by value because the failure that needs it
// may come long after the call.
QCoro::Task<PaginatedResponse<ContactList>> ContactListRepository::listing(
    QString path, PaginationParams params, std::optional<QString> search, QString failureLine)
{
    try {
        const HttpResponse response
            = co_await m_client.get(DioClient::url(path), contactrequests::pageQuery(params, search));
        co_return contactrequests::pagedReply<ContactList>(response, params, &ContactList::fromJson);
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] ") + failureLine + currentExceptionText());
        throw;
    }
}

// Not a coroutine itself: it hands back the task of listing, which does the logging. The public
// and combined listings work the same way.
QCoro::Task<PaginatedResponse<ContactList>> ContactListRepository::getMyContactLists(
    PaginationParams params, std::optional<QString> search)
{
    return listing(QStringLiteral("/contact-lists/mine"), params, std::move(search),
        QStringLiteral("Error getting my contact lists: "));
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListRepository::getPublicContactLists(
    PaginationParams params, std::optional<QString> search)
{
    return listing(QStringLiteral("/contact-lists/public"), params, std::move(search),
        QStringLiteral("Error getting public contact lists: "));
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListRepository::getCombinedContactLists(
    PaginationParams params, std::optional<QString> search)
{
    return listing(QStringLiteral("/contact-lists/combined"), params, std::move(search),
        QStringLiteral("Error getting combined contact lists: "));
}

QCoro::Task<ContactList> ContactListRepository::getContactList(QString id)
{
    try {
        const HttpResponse response = co_await m_client.get(DioClient::url(listPath(id)));
        // A reply that is not an object throws inside the try block and is logged like a failed
        // request; unlike in the listings, a missing body does not turn into an empty result.
        co_return ContactList::fromJson(wholeObject(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] Error getting contact list: ") + currentExceptionText());
        throw;
    }
}

// Takes the description before the name, the reverse of the service's order. The keys are put in
// as type, name, description and tags, and the body is written in that order.
QCoro::Task<ContactList> ContactListRepository::createContactList(
    std::optional<QString> description, QString name, std::optional<QStringList> tags, ContactListType type)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["type"] = ordered_json::text(contactwords::contactListTypeWire(type));
        body["name"] = ordered_json::text(name);
        ordered_json::putNonEmptyText(body, "description", description);
        // A null tag list and an empty one give the same body, without "tags".
        if (tags && !tags->isEmpty()) {
            body["tags"] = ordered_json::texts(*tags);
        }
        // A repeated creation would leave two lists.
        const RequestBody request = contactrequests::orderedBody(body).sentOnce();
        const HttpResponse response = co_await m_client.post(DioClient::url(QStringLiteral("/contact-lists")), request);
        co_return ContactList::fromJson(wholeObject(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] Error creating contact list: ") + currentExceptionText());
        throw;
    }
}

// The contact ID travels in the body, so unlike the list ID it does not pass through the path
// encoding and its check.
QCoro::Task<ContactListMember> ContactListRepository::addContactToList(QString listId, QString contactId)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["contactId"] = ordered_json::text(contactId);
        const QString url = DioClient::url(listPath(listId) + QStringLiteral("/members"));
        const HttpResponse response = co_await m_client.post(url, contactrequests::orderedBody(body));
        co_return ContactListMember::fromJson(wholeObject(response));
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] Error adding contact to list: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<void> ContactListRepository::removeContactFromList(QString listId, QString contactId)
{
    try {
        const QString url = DioClient::url(memberPath(listId, contactId));
        // The reply is not looked at: a call that does not throw counts as a removal.
        co_await m_client.del(url);
    } catch (...) {
        debugLine(
            QStringLiteral("[ContactListRepository] Error removing contact from list: ") + currentExceptionText());
        throw;
    }
}

// Sends contactIds as given; dropping blanks and refusing an empty list is done in changeMembers.
// The error must be rethrown unchanged, since missingRouteStatus reads its type and status to
// choose the fallback.
QCoro::Task<void> ContactListRepository::addContactsToListBulk(QString listId, QStringList contactIds)
{
    try {
        const QString url = DioClient::url(listPath(listId) + QStringLiteral("/members/bulk"));
        co_await m_client.post(url, contactrequests::orderedBody(idsBody(contactIds)));
    } catch (...) {
        debugLine(
            QStringLiteral("[ContactListRepository] Error bulk-adding contacts to list: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<void> ContactListRepository::removeContactsFromListBulk(QString listId, QStringList contactIds)
{
    try {
        // Bulk removal is a POST with the IDs in the body and has its own route, so it can be
        // missing independently of the bulk add.
        const QString url = DioClient::url(listPath(listId) + QStringLiteral("/members/bulk/remove"));
        co_await m_client.post(url, contactrequests::orderedBody(idsBody(contactIds)));
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] Error bulk-removing contacts from list: ")
            + currentExceptionText());
        throw;
    }
}

QCoro::Task<void> ContactListRepository::deleteContactList(QString listId)
{
    try {
        const QString url = DioClient::url(listPath(listId));
        co_await m_client.del(url);
    } catch (...) {
        debugLine(QStringLiteral("[ContactListRepository] Error deleting contact list: ") + currentExceptionText());
        throw;
    }
}

ContactListService::ContactListService(DioClient &client)
    : m_repository(client)
{ }

// The stored copy refers to the same DioClient as the repository passed in, so that client must
// outlive this service.
ContactListService::ContactListService(ContactListRepository repository)
    : m_repository(repository)
{ }

QCoro::Task<PaginatedResponse<ContactListMember>> ContactListService::getContactListMembers(
    QString id, PaginationParams params, std::optional<QString> search)
{
    // The lambda holds copies of the arguments, as the parameters are gone once this function has
    // returned. this is captured as a pointer, so the service must live as long as the lambda may
    // run. The checks sit inside the lambda so that loggedOnFailure covers a refused argument as
    // well as a failed request.
    return loggedOnFailure("[ContactListService] Error getting contact list members: ", [=, this] {
        return m_repository.getContactListMembers(checkedListId(id), params, contactrequests::trimmedSearch(search));
    });
}

QCoro::Task<ContactList> ContactListService::createContactList(
    QString name, std::optional<QString> description, std::optional<QStringList> tags, ContactListType type)
{
    return loggedOnFailure("[ContactListService] Error creating contact list: ", [=, this] {
        if (name.trimmed().isEmpty())
            refuseList("Contact list name cannot be empty");
        // Null stays null and [" "] becomes an empty list; the repository leaves out "tags" for
        // both.
        std::optional<QStringList> cleanTags;
        if (tags)
            cleanTags = trimmedNonEmpty(*tags);
        // trimmedSearch serves here for its trimming alone: a null description stays null, and one
        // of blanks becomes "", which is not sent.
        return m_repository.createContactList(
            contactrequests::trimmedSearch(description), name.trimmed(), std::move(cleanTags), type);
    });
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getMyContactLists(
    PaginationParams params, std::optional<QString> search)
{
    // A search of blanks alone becomes "", which pageQuery leaves out, so it asks for the same
    // page as no search.
    return loggedOnFailure("[ContactListService] Error getting my contact lists: ",
        [=, this] { return m_repository.getMyContactLists(params, contactrequests::trimmedSearch(search)); });
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getPublicContactLists(
    PaginationParams params, std::optional<QString> search)
{
    return loggedOnFailure("[ContactListService] Error getting public contact lists: ",
        [=, this] { return m_repository.getPublicContactLists(params, contactrequests::trimmedSearch(search)); });
}

QCoro::Task<PaginatedResponse<ContactList>> ContactListService::getCombinedContactLists(
    PaginationParams params, std::optional<QString> search)
{
    return loggedOnFailure("[ContactListService] Error getting combined contact lists: ",
        [=, this] { return m_repository.getCombinedContactLists(params, contactrequests::trimmedSearch(search)); });
}

QCoro::Task<ContactList> ContactListService::getContactList(QString id)
{
    return loggedOnFailure("[ContactListService] Error getting contact list: ",
        [=, this] { return m_repository.getContactList(checkedListId(id)); });
}

QCoro::Task<ContactListMember> ContactListService::addContactToList(QString listId, QString contactId)
{
    return loggedOnFailure("[ContactListService] Error adding contact to list: ", [=, this] {
        // Checked first, so with both IDs blank the error names the list.
        const QString list = checkedListId(listId);
        if (contactId.trimmed().isEmpty())
            refuseList("Contact ID cannot be empty");
        return m_repository.addContactToList(list, contactId.trimmed());
    });
}

QCoro::Task<void> ContactListService::removeContactFromList(QString listId, QString contactId)
{
    return loggedOnFailure("[ContactListService] Error removing contact from list: ", [=, this] {
        const QString list = checkedListId(listId);
        if (contactId.trimmed().isEmpty())
            refuseList("Contact ID cannot be empty");
        return m_repository.removeContactFromList(list, contactId.trimmed());
    });
}

QCoro::Task<void> ContactListService::addContactsToListBulk(QString listId, QStringList contactIds)
{
    // Needs no loggedOnFailure, because changeMembers logs and rethrows by itself. It works on the
    // address of m_repository, so the service must not be destroyed while the task runs.
    return changeMembers(&m_repository, std::move(listId), std::move(contactIds), kBulkAdd);
}

QCoro::Task<void> ContactListService::removeContactsFromListBulk(QString listId, QStringList contactIds)
{
    return changeMembers(&m_repository, std::move(listId), std::move(contactIds), kBulkRemove);
}

QCoro::Task<void> ContactListService::deleteContactList(QString listId)
{
    // checkedListId produces the argument, so a blank ID throws before the repository is entered.
    return loggedOnFailure("[ContactListService] Error deleting contact list: ",
        [=, this] { return m_repository.deleteContactList(checkedListId(listId)); });
}
