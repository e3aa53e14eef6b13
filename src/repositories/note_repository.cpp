/*
 * Reads, writes and imports notes and playbooks through the notes routes, and derives playbook
 * facts from a note's tags and metadata. Requests build an encoded path, await the client, test
 * "status" and parse "data". Calls for a single note or library playbook, and the delete, log an
 * exception and return an empty or false result. The listings, the bulk action and the import let
 * a failure reach the caller, so an empty list there does not stand for an exception.
 */
#include "repositories/note_repository.h"

#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/iso8601.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>
#include <QUrlQuery>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// noquote() keeps QDebug from wrapping the line in quotation marks and escaping characters inside
// it.
void noteRepositoryDebug(const QString &line)
{
    qDebug().noquote() << line;
}

// A server-given id or tag as one path segment; "", "." and ".." would name
// another resource, so they fail before any request.
QString noteSegment(const QString &value)
{
    const std::optional<QString> encoded = pathsegment::encode(value);
    if (!encoded)
        throw std::invalid_argument("not a usable path segment");
    return *encoded;
}

// The value must be the exact string "success"; a missing key reads as undefined and compares
// unequal.
bool isSuccess(const QJsonObject &body)
{
    return body.value(QStringLiteral("status")) == QLatin1String("success");
}

// Meant for use after isSuccess: a reply that reports success but carries no object is then a
// malformed one, and the throw lands in the caller's handler, where it is logged.
QJsonObject dataObject(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("\"data\" is not an object"));
    return data.toObject();
}

// "items" of an object "data": a list or null, anything else is a bad reply.
QJsonArray itemsOf(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    // Unlike dataObject, this gives an empty array when "data" is missing or no object, so the
    // listings come out empty instead of failing.
    if (!data.isObject())
        return {};
    return json::optArray(data.toObject(), QStringLiteral("items")).value_or(QJsonArray());
}

// Works on the raw JSON, so ordinary notes are filtered out before any parsing. Either sign is
// enough: the flag set to true, or one tag with the prefix. "playbook:retail" qualifies, while
// "playbook" without the colon does not.
bool isPlaybookItem(const QJsonObject &item)
{
    if (item.value(QStringLiteral("isPlaybook")) == QJsonValue(true))
        return true;
    const QJsonValue tags = item.value(QStringLiteral("tags"));
    if (!tags.isArray())
        return false;
    for (const QJsonValue &tag : tags.toArray())
        if (tag.isString() && tag.toString().startsWith(QLatin1String("playbook:")))
            return true;
    return false;
}

// Reads one end of a validity period. A missing period, a missing key, a non-string and an empty
// string all mean that this end is not set, so a period may have only one bound.
std::optional<QDateTime> validityBound(const QJsonValue &validity, const char *key)
{
    if (!validity.isObject())
        return std::nullopt;
    const QJsonValue value = validity.toObject().value(QLatin1String(key));
    if (!value.isString() || value.toString().isEmpty())
        return std::nullopt;
    return parseIso8601(value.toString());
}

// A note's fields as the service takes them, keys in a fixed order.
RequestBody noteBody(const QString &title, const QString &content, const QStringList &tags, bool isPrivate)
{
    // The keys go out in the order they are assigned here; a QJsonObject would write them sorted
    // by name.
    OrderedJson payload = OrderedJson::object();
    payload["title"] = ordered_json::text(title);
    payload["content"] = ordered_json::text(content);
    // Built as an array even when there are no tags, so "tags" is then sent as an empty list and
    // the key is never left out.
    OrderedJson tagList = OrderedJson::array();
    for (const QString &tag : tags)
        tagList.push_back(ordered_json::text(tag));
    payload["tags"] = tagList;
    payload["isPrivate"] = isPrivate;
    return RequestBody::raw(ordered_json::writeOrderedJson(payload), QByteArrayLiteral("application/json"));
}

} // namespace

// Parses the note itself first, then the optional playbook facts around it. Wrongly typed subject
// fields are ignored, but an exception from Note::fromJson passes through; listPlaybookNotes
// relies on that to skip a single unreadable note.
PlaybookNoteEntry PlaybookNoteEntry::fromJson(const QJsonObject &json)
{
    PlaybookNoteEntry entry { Note::fromJson(json), {}, {}, {}, {} };
    if (const QJsonValue subjectId = json.value(QStringLiteral("subjectId"));
        subjectId.isString() && !subjectId.toString().isEmpty())
        entry.subjectId = subjectId.toString();
    const QJsonValue metadata = json.value(QStringLiteral("metadata"));
    // Without metadata the name and both bounds stay unset, while a subjectId read above is kept.
    if (!metadata.isObject())
        return entry;
    const QJsonObject facts = metadata.toObject();
    if (const QJsonValue name = facts.value(QStringLiteral("subjectName")); name.isString()) {
        // "  Shop " is stored as "Shop", and a name of spaces only leaves the field unset, so a
        // set name is never blank.
        const QString trimmed = name.toString().trimmed();
        if (!trimmed.isEmpty())
            entry.subjectName = trimmed;
    }
    const QJsonValue validity = facts.value(QStringLiteral("validity"));
    entry.from = validityBound(validity, "from");
    entry.until = validityBound(validity, "until");
    return entry;
}

// The order of the note's tags decides, not the order of the list below: tags "linkedin",
// "retail", "growth" give "retail". Matching is exact and case-sensitive.
std::optional<QString> PlaybookNoteEntry::lineOfWorkCategory() const
{
    static const QStringList kLinesOfWork { QStringLiteral("growth"), QStringLiteral("restaurant"),
        QStringLiteral("retail"), QStringLiteral("poultry"), QStringLiteral("politics") };
    for (const QString &tag : note.playbookTags)
        if (kLinesOfWork.contains(tag))
            return tag;
    return std::nullopt;
}

// Keeps the platform tags in the note's own order and drops the rest.
QStringList PlaybookNoteEntry::platforms() const
{
    static const QStringList kPlatforms { QStringLiteral("linkedin"), QStringLiteral("instagram"),
        QStringLiteral("twitter"), QStringLiteral("x"), QStringLiteral("facebook"), QStringLiteral("youtube"),
        QStringLiteral("reddit"), QStringLiteral("tiktok"), QStringLiteral("threads"), QStringLiteral("whatsapp"),
        QStringLiteral("pinterest"), QStringLiteral("snapchat"), QStringLiteral("news") };
    QStringList out;
    for (const QString &tag : note.playbookTags) {
        if (!kPlatforms.contains(tag))
            continue;
        // "x" and "twitter" are one platform. The renaming comes before the duplicate test, so
        // "x", "linkedin", "twitter" give "twitter", "linkedin" and not "twitter" twice.
        const QString platform = tag == QLatin1String("x") ? QStringLiteral("twitter") : tag;
        if (!out.contains(platform))
            out.append(platform);
    }
    return out;
}

// Looks in the full tag list, where the prefix is still part of the tag; the two methods above
// match bare words in playbookTags.
bool PlaybookNoteEntry::isTemporary() const
{
    return note.tags.contains(QStringLiteral("playbook:temporary"));
}

// The client stays the caller's: it must outlive this object and any call still awaiting a reply.
NoteRepository::NoteRepository(DioClient &client)
    : m_client(&client)
{ }

// An empty result covers both an unsuccessful reply and an exception; only the exception is
// logged. The segment is built inside the try, so an unusable id also ends as a log line and an
// empty result, with no request made.
QCoro::Task<std::optional<Note>> NoteRepository::getNote(QString id)
{
    try {
        const QString url = DioClient::url(QStringLiteral("/notes/") + noteSegment(id));
        const HttpResponse response = co_await m_client->get(url);
        const QJsonObject body = response.jsonObject();
        if (!isSuccess(body))
            co_return std::nullopt;
        co_return Note::fromJson(dataObject(body));
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to fetch note %1: %2")
                                .arg(id, exceptionText(std::current_exception())));
    }
    co_return std::nullopt;
}

// All four fields are sent on each call. A caller that changes only the title must still pass the
// present content, tags and privacy, or the request carries other values for them.
QCoro::Task<std::optional<Note>> NoteRepository::updateNote(
    QString id, QString title, QString content, QStringList tags, bool isPrivate)
{
    try {
        const QString url = DioClient::url(QStringLiteral("/notes/") + noteSegment(id));
        const RequestBody request = noteBody(title, content, tags, isPrivate);
        const HttpResponse response = co_await m_client->put(url, request.sentOnce());
        const QJsonObject body = response.jsonObject();
        if (!isSuccess(body))
            co_return std::nullopt;
        co_return Note::fromJson(dataObject(body));
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to update note %1: %2")
                                .arg(id, exceptionText(std::current_exception())));
    }
    co_return std::nullopt;
}

QCoro::Task<QList<PlaybookNoteEntry>> NoteRepository::listPlaybookNotes()
{
    try {
        QUrlQuery query;
        // One request is made, for page 1 with a limit of 200. The playbook filter below sees just
        // the items of that reply.
        query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
        query.addQueryItem(QStringLiteral("limit"), QStringLiteral("200"));
        const QString url = DioClient::url(QStringLiteral("/notes"));
        const HttpResponse response = co_await m_client->get(url, query);
        const QJsonObject body = response.jsonObject();
        if (!isSuccess(body))
            co_return QList<PlaybookNoteEntry> {};
        QList<PlaybookNoteEntry> entries;
        int index = 0;
        for (const QJsonValue &item : itemsOf(body)) {
            // Counted before the filter, so a logged number is the item's place in the reply,
            // starting at 0. If a plain note comes first and an unreadable playbook second, the
            // line names 1.
            const int at = index++;
            if (!item.isObject() || !isPlaybookItem(item.toObject()))
                continue;
            // One unreadable note (a date missing) is left out, so the
            // user's other playbooks still show.
            try {
                // Only JsonShapeError is caught here. Another exception type leaves the loop and
                // fails the whole listing through the outer handler.
                entries.append(PlaybookNoteEntry::fromJson(item.toObject()));
            } catch (const JsonShapeError &error) {
                noteRepositoryDebug(QStringLiteral("[NoteRepository] Skipped playbook note %1: %2")
                                        .arg(QString::number(at), QString::fromUtf8(error.what())));
            }
        }
        co_return entries;
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to list playbook notes: ")
            + exceptionText(std::current_exception()));
        // Rethrown so that the caller can tell a failed read from a user without playbooks.
        throw;
    }
}

// Elements that are no objects are passed over without a log line. There is no handler per entry
// as in listPlaybookNotes, so an exception from parsing one entry fails the whole library.
QCoro::Task<QList<PlaybookLibraryEntry>> NoteRepository::listPlaybookLibrary()
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString url = DioClient::url(QStringLiteral("/notes/library"));
        const HttpResponse response = co_await m_client->get(url, {}, options);
        const QJsonObject body = response.jsonObject();
        if (!isSuccess(body))
            co_return QList<PlaybookLibraryEntry> {};
        QList<PlaybookLibraryEntry> entries;
        for (const QJsonValue &item : itemsOf(body))
            if (item.isObject())
                entries.append(PlaybookLibraryEntry::fromJson(item.toObject()));
        co_return entries;
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to fetch playbook library: ")
            + exceptionText(std::current_exception()));
        throw;
    }
}

QCoro::Task<std::optional<LibraryPlaybookDetail>> NoteRepository::getLibraryPlaybook(QString tag)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString url = DioClient::url(QStringLiteral("/notes/library/") + noteSegment(tag));
        const HttpResponse response = co_await m_client->get(url, {}, options);
        const QJsonObject body = response.jsonObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        // Missing "data" is treated like an unsuccessful reply and is not logged, whereas getNote
        // throws and logs in that case.
        if (!isSuccess(body) || !data.isObject())
            co_return std::nullopt;
        co_return LibraryPlaybookDetail::fromJson(data.toObject());
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to fetch library playbook %1: %2")
                                .arg(tag, exceptionText(std::current_exception())));
    }
    co_return std::nullopt;
}

// An empty result does not prove that nothing was stored: a reply that arrives but cannot be
// parsed gives it too. A caller that tries again on an empty result may therefore create a second
// note.
QCoro::Task<std::optional<Note>> NoteRepository::createNote(
    QString title, QString content, QStringList tags, bool isPrivate)
{
    try {
        const RequestBody request = noteBody(title, content, tags, isPrivate);
        // A note created twice would be two notes.
        const HttpResponse response
            = co_await m_client->post(DioClient::url(QStringLiteral("/notes")), request.sentOnce());
        const QJsonObject body = response.jsonObject();
        if (!isSuccess(body))
            co_return std::nullopt;
        co_return Note::fromJson(dataObject(body));
    } catch (...) {
        noteRepositoryDebug(
            QStringLiteral("[NoteRepository] Failed to create note: ") + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<bool> NoteRepository::deleteNote(QString id)
{
    try {
        const QString url = DioClient::url(QStringLiteral("/notes/") + noteSegment(id));
        const HttpResponse response = co_await m_client->del(url);
        // True needs an explicit success status in the reply. Any other reply gives false without
        // a log line.
        co_return isSuccess(response.jsonObject());
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to delete note %1: %2")
                                .arg(id, exceptionText(std::current_exception())));
    }
    co_return false;
}

// Returns the whole reply unchecked. It neither tests the status nor logs, and exceptions pass
// straight through; getNotes adds those steps for its callers.
QCoro::Task<QJsonValue> NoteRepository::getNotesReply(PaginationParams params, QString search)
{
    QUrlQuery query = params.toQueryParams();
    // An empty search text sends no key, so the request is then the plain listing.
    if (!search.isEmpty())
        query.addQueryItem(QStringLiteral("search"), search);
    const HttpResponse response = co_await m_client->get(DioClient::url(QStringLiteral("/notes")), query);
    co_return response.json();
}

QCoro::Task<PaginatedResponse<Note>> NoteRepository::getNotes(PaginationParams params, QString search)
{
    try {
        // The params are passed as a copy because emptyFor needs them again below; the search text
        // is not used afterwards and can be moved.
        const QJsonValue reply = co_await getNotesReply(params, std::move(search));
        // A reply that is a list or a bare value becomes an empty object here, fails the status
        // test and ends as the empty page.
        const QJsonObject body = reply.toObject();
        if (!isSuccess(body))
            co_return PaginatedResponse<Note>::emptyFor(params);
        co_return PaginatedResponse<Note>::fromJson(
            PaginatedResponse<Note>::extractData(body), [](QJsonObject item) { return Note::fromJson(item); });
    } catch (...) {
        noteRepositoryDebug(
            QStringLiteral("[NoteRepository] Failed to fetch notes: ") + exceptionText(std::current_exception()));
        throw;
    }
}

// The body is sent as the caller built it, with no check of its keys. On success the whole reply
// is returned, not just its "data".
QCoro::Task<QJsonObject> NoteRepository::performBulkAction(QJsonObject body)
{
    try {
        const RequestBody request = RequestBody::json(body).sentOnce();
        const HttpResponse response = co_await m_client->post(DioClient::url(QStringLiteral("/notes/bulk")), request);
        const QJsonObject reply = response.jsonObject();
        // Thrown inside the try on purpose of the flow: the handler below logs it and wraps it
        // like a transport failure.
        if (!isSuccess(reply))
            throw std::runtime_error("Bulk action failed");
        co_return reply;
    } catch (...) {
        const QString error = exceptionText(std::current_exception());
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to perform bulk action: ") + error);
        // The original exception type is lost here, so callers can rely on std::runtime_error
        // only. Its message is the fixed prefix followed by the text of the first error.
        throw std::runtime_error(("Failed to perform bulk action: " + error).toStdString());
    }
}

// Returns only when the server confirmed the import with details. Unlike performBulkAction, the
// handler rethrows the original exception, so callers can still tell its type, such as
// std::invalid_argument for an unusable id.
QCoro::Task<PlaybookImportResult> NoteRepository::importPlaybook(QString libraryPlaybookId)
{
    try {
        RequestOptions options;
        options.suppressErrorToast = true;
        const QString url = DioClient::url(
            QStringLiteral("/notes/library/") + noteSegment(libraryPlaybookId) + QStringLiteral("/import"));
        // The id in the path says what to import, so the request has no content of its own.
        const RequestBody none = RequestBody().sentOnce();
        const HttpResponse response = co_await m_client->post(url, none, options);
        const QJsonObject body = response.jsonObject();
        const QJsonValue data = body.value(QStringLiteral("data"));
        // A success status without an object under "data" also counts as a failed import, since
        // there would be no result to parse.
        if (!isSuccess(body) || !data.isObject())
            throw std::runtime_error("Failed to import playbook");
        co_return PlaybookImportResult::fromJson(data.toObject());
    } catch (...) {
        noteRepositoryDebug(QStringLiteral("[NoteRepository] Failed to import playbook %1: %2")
                                .arg(libraryPlaybookId, exceptionText(std::current_exception())));
        throw;
    }
}
