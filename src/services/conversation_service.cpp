/*
 * Lists, reads, truncates and deletes conversations over HTTP and sorts out the reply shapes the
 * server may use. The public methods only hand the client pointer and their arguments to free
 * coroutines, which do the work without touching the service object. An id passes isUsableId
 * before segment puts it into a path. Failures differ by call: listing logs and rethrows, reading
 * answers nullopt but throws on a 404, truncating throws a sentence for the user, and deleting
 * answers false.
 */
#include "services/conversation_service.h"

#include "services/http/dio_client.h"
#include "utils/iso8601.h"
#include "utils/ordered_json_writer.h"
#include "utils/path_segment.h"
#include "utils/wire_words.h"

#include <QDebug>
#include <QJsonArray>
#include <QUrl>
#include <nlohmann/json.hpp>

namespace {

void log(const QString &line)
{
    qDebug().noquote() << QStringLiteral("[ConversationService] ") + line;
}

// Names a JSON type for log lines and error texts; an undefined value has no row and comes out as
// "none".
QString kindOf(const QJsonValue &value)
{
    static constexpr std::array kKinds { WireWord { QJsonValue::Object, "object" },
        WireWord { QJsonValue::Array, "array" }, WireWord { QJsonValue::String, "string" },
        WireWord { QJsonValue::Double, "number" }, WireWord { QJsonValue::Bool, "bool" },
        WireWord { QJsonValue::Null, "null" } };
    return wire::wordOf(kKinds, value.type(), "none");
}

// The snapshot's preview lines follow its envelopes' key order, which the
// Qt form of the reply has sorted: read that order from the bytes. Only a
// reply that carries a snapshot is parsed a second time.
void keepSnapshotOrder(Conversation &conversation, const QByteArray &body, bool wrapped)
{
    if (!conversation.metadata || !conversation.metadata->contains(QStringLiteral("screenSnapshot")))
        return;
    // With exceptions turned off, malformed bytes give a discarded value instead of a throw; that
    // is not an object, so the walk below stops at its first step.
    const OrderedJson root = OrderedJson::parse(body.cbegin(), body.cend(), nullptr, false);
    const OrderedJson *node = &root;
    // A wrapped reply is walked as data, metadata, screenSnapshot; for a bare one the first slot
    // is null and skipped, so the walk starts at metadata.
    for (const char *key : { wrapped ? "data" : nullptr, "metadata", "screenSnapshot" }) {
        if (!key)
            continue;
        // A step that is missing or sits in something other than an object ends the walk and
        // leaves the conversation's envelope orders as they were.
        if (!node->is_object())
            return;
        const auto found = node->find(key);
        if (found == node->end())
            return;
        // The pointer moves down inside root without copying, so root has to live until the orders
        // are read.
        node = &*found;
    }
    // The loop checks only the nodes it searches in, so the snapshot itself arrives here whatever
    // its type.
    conversation.snapshotEnvelopeOrders = screenSnapshotEnvelopeOrders(*node);
}

QString optionalNumber(std::optional<int> value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// Shown when an id is refused before the request, or when the request fails without a usable text
// from the server.
const QString kTruncateFallback = QStringLiteral("Failed to edit this message. Please try again.");

} // namespace

// m_what is built from toString(), which reads m_conversationId, so the id must stay declared
// first in the class. Keeping the UTF-8 bytes as a member lets what() return a pointer that lives
// as long as the exception.
ConversationNotFoundException::ConversationNotFoundException(QString conversationId)
    : m_conversationId(std::move(conversationId))
    , m_what(toString().toUtf8())
{ }

QString ConversationNotFoundException::toString() const
{
    return QStringLiteral("ConversationNotFoundException(") + m_conversationId + QLatin1Char(')');
}

TruncateFailedException::TruncateFailedException(QString message)
    : UserFacingError(QStringLiteral("TruncateFailedException"), std::move(message))
{ }

// A slash is encoded, so "a/b" becomes "a%2Fb" and stays one segment. Dots are left as they are,
// so "." and ".." come through unchanged; that is why callers test isUsableId first.
QString ConversationService::segment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

bool ConversationService::isUsableId(const QString &id)
{
    return pathsegment::usable(id);
}

namespace {

// Rows are read one by one: a single malformed row must not blank the page.
QList<Conversation> readRows(const QJsonArray &rows)
{
    QList<Conversation> items;
    items.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue row = rows.at(i);
        try {
            // The throw is caught within the same pass, so a row of the wrong type and a row that
            // fromJson rejects are logged and skipped alike.
            if (!row.isObject())
                throw std::runtime_error("not an object but " + kindOf(row).toStdString());
            items.append(Conversation::fromJson(row.toObject()));
        } catch (const std::exception &error) {
            log(QStringLiteral("Skipping conversation row %1: %2").arg(i).arg(QString::fromUtf8(error.what())));
        }
    }
    // The order of the reply is kept, but the list may be shorter: of three rows with a malformed
    // second one, two are returned and index 1 is logged.
    return items;
}

// The parameters are taken by value so that the coroutine frame owns them across the wait. The
// client is only pointed to and must outlive the request.
QCoro::Task<PaginatedResponse<Conversation>> fetchConversations(
    DioClient *client, PaginationParams params, std::optional<QString> source, std::optional<QString> search)
{
    log(QStringLiteral("Getting conversations: page=%1, limit=%2, search=%3")
            .arg(params.page)
            .arg(params.limit)
            .arg(search ? *search : QStringLiteral("-")));
    QUrlQuery query = params.toQueryParams();
    if (source && !source->isEmpty())
        query.addQueryItem(QStringLiteral("source"), *source);
    // The text is tested and sent in trimmed form: " tax " goes out as "tax", and a search of
    // blanks alone sends no parameter.
    if (search && !search->trimmed().isEmpty())
        query.addQueryItem(QStringLiteral("search"), search->trimmed());
    PaginatedResponse<Conversation> result;
    try {
        const HttpResponse response = co_await client->get(DioClient::url(QStringLiteral("/conversations")), query);
        const QJsonValue body = response.json();
        log(QStringLiteral("Response type: ") + kindOf(body));
        // A bare array is taken as the whole list, so it is reported as page 1 whatever page was
        // asked for, and its count covers just the rows that could be read.
        if (body.isArray()) {
            log(QStringLiteral("Processing legacy list response"));
            result.items = readRows(body.toArray());
            result.pagination = PaginationMeta { 1, params.limit, result.items.size(), 1, false, false };
            co_return result;
        }
        const QJsonValue data = body.toObject().value(QStringLiteral("data"));
        if (!body.isObject() || data.isUndefined() || data.isNull()) {
            // Nothing to list is an empty page, not a failure: the lists show
            // their empty state.
            log(QStringLiteral("No valid conversation data found"));
            result.pagination = PaginationMeta { params.page, params.limit, 0, 0, false, false };
            co_return result;
        }
        // From here on the reply claims to hold a page, so a wrong shape throws; the handler below
        // logs it and passes it on.
        if (!data.isObject())
            throw std::runtime_error("the page of conversations is not an object");
        const QJsonObject page = data.toObject();
        const QJsonValue items = page.value(QStringLiteral("items"));
        if (!items.isArray())
            throw std::runtime_error("the page has no list of items");
        log(QStringLiteral("Processing paginated response"));
        result.items = readRows(items.toArray());
        const QJsonValue meta = page.value(QStringLiteral("pagination"));
        result.pagination = meta.isObject() ? PaginationMeta::fromJson(meta.toObject())
                                            : PaginationMeta { 1, 20, result.items.size(), 1, false, false };
        result.metadata = json::optObject(page, QStringLiteral("metadata"));
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to fetch conversations: ") + QString::fromUtf8(error.what()));
        // The bare throw keeps the original type, so a caller can still tell an HttpError from a
        // malformed page.
        throw;
    }
    co_return result;
}

// A 404 is kept apart from other HTTP failures so that the caller can tell a stale id from a
// failed read: it throws ConversationNotFoundException, while the others are logged and answer
// nullopt.
QCoro::Task<std::optional<Conversation>> readConversation(DioClient *client, QString id, std::optional<int> page,
    std::optional<int> limit, bool includeArtifacts, bool suppressErrorToast)
{
    log(QStringLiteral("Getting conversation by ID: ") + id + QStringLiteral(" (page=") + optionalNumber(page)
        + QStringLiteral(", limit=") + optionalNumber(limit) + QLatin1Char(')'));
    // Tested before the path is built: an empty id would leave "/conversations/", and ".." would
    // pass through the encoding and point at another route.
    if (!ConversationService::isUsableId(id)) {
        log(QStringLiteral("Refusing to read a conversation without a usable id"));
        co_return std::nullopt;
    }
    QUrlQuery query;
    // An unset page or limit is left out of the query rather than sent as a default.
    if (page)
        query.addQueryItem(QStringLiteral("page"), QString::number(*page));
    if (limit)
        query.addQueryItem(QStringLiteral("limit"), QString::number(*limit));
    if (includeArtifacts)
        query.addQueryItem(QStringLiteral("includeArtifacts"), QStringLiteral("1"));
    RequestOptions options;
    options.suppressErrorToast = suppressErrorToast;
    // Declared outside the try because the body is read after it; the handler covers the request
    // alone.
    HttpResponse response;
    try {
        response = co_await client->get(
            DioClient::url(QStringLiteral("/conversations/") + ConversationService::segment(id)), query, options);
    } catch (const HttpError &error) {
        // When the failure came without a reply there is no status to equal 404, so it takes the
        // nullopt path below.
        if (error.statusCode() == 404)
            throw ConversationNotFoundException(id);
        log(QStringLiteral("Failed to fetch conversation: ") + QString::fromUtf8(error.what()));
        co_return std::nullopt;
    }
    const QJsonValue body = response.json();
    log(QStringLiteral("Response type: ") + kindOf(body));
    try {
        // A top-level "id" decides for the bare form and is tested first, so a body with both "id"
        // and "data" is read as the conversation itself.
        if (body.isObject() && body.toObject().contains(QStringLiteral("id"))) {
            log(QStringLiteral("Processing direct conversation response"));
            Conversation conversation = Conversation::fromJson(body.toObject());
            // The last argument must match the branch, as it sets where the search for the
            // snapshot starts: false for the top of the body, true for "data".
            keepSnapshotOrder(conversation, response.body, false);
            co_return conversation;
        }
        const QJsonValue data = body.toObject().value(QStringLiteral("data"));
        if (body.isObject() && !data.isUndefined() && !data.isNull()) {
            log(QStringLiteral("Processing wrapped conversation response"));
            // This throw goes no further than the handler below, so a "data" of the wrong type is
            // logged and answers nullopt, as does a conversation that fails to parse.
            if (!data.isObject())
                throw std::runtime_error("data is not an object");
            Conversation conversation = Conversation::fromJson(data.toObject());
            keepSnapshotOrder(conversation, response.body, true);
            co_return conversation;
        }
    } catch (const std::exception &error) {
        log(QStringLiteral("Error parsing conversation: ") + QString::fromUtf8(error.what()));
        log(QStringLiteral("Stack trace: <none>"));
        co_return std::nullopt;
    }
    log(QStringLiteral("No valid conversation data found"));
    co_return std::nullopt;
}

QCoro::Task<TruncateResult> truncateThrough(DioClient *client, QString conversationId, QString messageId)
{
    // Both ids become path segments, so both are tested; one bad id is enough to fail with the
    // user's sentence and send nothing.
    if (!ConversationService::isUsableId(conversationId) || !ConversationService::isUsableId(messageId))
        throw TruncateFailedException(kTruncateFallback);
    HttpResponse response;
    try {
        response = co_await client->post(DioClient::url(QStringLiteral("/conversations/")
            + ConversationService::segment(conversationId) + QStringLiteral("/messages/")
            + ConversationService::segment(messageId) + QStringLiteral("/truncate")));
    } catch (const HttpError &error) {
        log(QStringLiteral("Failed to truncate messages: ") + QString::fromUtf8(error.what()));
        // A body that is not a JSON object turns into an empty one here, so neither key is found
        // and the fallback is used.
        const QJsonObject reply = error.jsonBody().toObject();
        const QJsonValue errorText = reply.value(QStringLiteral("error"));
        const QJsonValue messageText = reply.value(QStringLiteral("message"));
        // "error" goes before "message", and each counts only as text: {"error": {"code": 1},
        // "message": "Locked"} shows "Locked". An exception thrown inside a handler is not caught
        // by the handler next to it, so the server's text is not replaced by the fallback.
        if (errorText.isString())
            throw TruncateFailedException(errorText.toString());
        if (messageText.isString())
            throw TruncateFailedException(messageText.toString());
        throw TruncateFailedException(kTruncateFallback);
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to truncate messages: ") + QString::fromUtf8(error.what()));
        throw TruncateFailedException(kTruncateFallback);
    }
    const QJsonValue body = response.json();
    // The fields are looked for in a "data" object first, then in the body itself; with neither,
    // reply stays empty and the check below throws.
    QJsonObject reply;
    if (body.isObject() && body.toObject().value(QStringLiteral("data")).isObject())
        reply = body.toObject().value(QStringLiteral("data")).toObject();
    else if (body.isObject())
        reply = body.toObject();
    const QJsonValue count = reply.value(QStringLiteral("truncatedCount"));
    const QJsonValue boundary = reply.value(QStringLiteral("boundaryCreatedAt"));
    std::optional<QDateTime> parsed = boundary.isString() ? parseIso8601(boundary.toString()) : std::nullopt;
    // The count only proves the reply's shape and is not passed on. A boundary that is not text
    // and one that does not parse fail alike. The server has already answered the request by now,
    // so the messages may be gone even though this throws.
    if (!count.isDouble() || !parsed)
        throw TruncateFailedException(QStringLiteral("Unexpected response shape from truncate endpoint"));
    co_return TruncateResult { *parsed };
}

QCoro::Task<bool> deleteThrough(DioClient *client, QString id)
{
    if (!ConversationService::isUsableId(id)) {
        log(QStringLiteral("Refusing to delete a conversation without a usable id"));
        co_return false;
    }
    try {
        const HttpResponse response = co_await client->del(
            DioClient::url(QStringLiteral("/conversations/") + ConversationService::segment(id)));
        // Only 200 counts as deleted; another success code such as 204 answers false.
        co_return response.statusCode == 200;
    } catch (const std::exception &error) {
        log(QStringLiteral("Failed to delete conversation: ") + QString::fromUtf8(error.what()));
        // An error reply, a 404 included, and a lost connection all give the same false; the log
        // line alone tells them apart.
        co_return false;
    }
}

} // namespace

ConversationService::ConversationService(DioClient &client)
    : m_client(&client)
{ }

QCoro::Task<PaginatedResponse<Conversation>> ConversationService::getConversations(
    PaginationParams params, std::optional<QString> source, std::optional<QString> search) const
{
    // This is not a coroutine: m_client is read during the call and the inner task is handed on,
    // so the running request never refers to this object. A co_await here would end that, because
    // the method's own frame would then hold this. The three methods below work the same way.
    return fetchConversations(m_client, params, std::move(source), std::move(search));
}

QCoro::Task<std::optional<Conversation>> ConversationService::getConversationById(
    QString id, std::optional<int> page, std::optional<int> limit, bool includeArtifacts, bool suppressErrorToast) const
{
    return readConversation(m_client, std::move(id), page, limit, includeArtifacts, suppressErrorToast);
}

QCoro::Task<TruncateResult> ConversationService::truncateMessages(QString conversationId, QString messageId) const
{
    return truncateThrough(m_client, std::move(conversationId), std::move(messageId));
}

QCoro::Task<bool> ConversationService::deleteConversation(QString id) const
{
    return deleteThrough(m_client, std::move(id));
}
