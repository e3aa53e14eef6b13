/*
 * Builds one HTTP request per call, awaits its reply and turns the JSON into model records or
 * plain objects. Reads go out through smGet or smPost, which decode the body with smReply;
 * smMember, smRecords and the other small readers then find the wanted part. Comment changes go
 * through smModerate, which does not look at the reply's body. The user id is taken from the
 * current session when a request is built, and the helpers hold the client by pointer, so the
 * client must outlive every task started here.
 */
#include "services/social/sm_account_service.h"

#include "services/auth/auth_session.h"
#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "utils/json_reader.h"
#include "utils/ordered_json_writer.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonValue>
#include <QUrlQuery>
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

// A JSON null counts as absent, just like a missing key, so {"data": null} takes the same
// fallbacks as {}. An empty text, 0, false, [] and {} are all present.
bool smPresent(const QJsonValue &value)
{
    return !value.isNull() && !value.isUndefined();
}

// The decoded reply: null for an empty body; a body that is not JSON (plain
// text) cannot be looked into and fails.
QJsonValue smReply(const HttpResponse &response)
{
    // A body of blanks only counts as empty too. This test comes first so that a reply without
    // content reads as "nothing there" and does not end in the not-JSON failure below.
    if (response.body.trimmed().isEmpty())
        return QJsonValue(QJsonValue::Null);
    QJsonValue body = response.json();
    // Undefined marks a body that did not decode, while a literal null in the body passes through
    // and later reads as absent.
    if (body.isUndefined())
        throw JsonShapeError(QStringLiteral("the reply is not JSON"));
    return body;
}

// holder[key]: absent when the holder is; a present holder that is not an
// object cannot be looked into and fails.
QJsonValue smMember(const QJsonValue &holder, const char *key)
{
    // Giving Undefined here lets lookups be chained: for {} the inner lookup of "data" and the
    // outer one of "accounts" both come back absent, and nothing is thrown.
    if (!smPresent(holder))
        return QJsonValue(QJsonValue::Undefined);
    if (!holder.isObject())
        throw JsonShapeError(QStringLiteral("expected an object holding \"%1\"").arg(QLatin1String(key)));
    return holder.toObject().value(QLatin1String(key));
}

// A list whose every element must be an object, read as T; anything that is
// not a list gives an empty one.
template<typename T> QList<T> smRecords(const QJsonValue &list)
{
    QList<T> out;
    if (!list.isArray())
        return out;
    // Strict on purpose of the result: [{...}, 5] fails the whole read and gives no partial list,
    // unlike smPublicPosts, which drops the 5 and keeps the object.
    for (const QJsonValue &item : list.toArray()) {
        if (!item.isObject())
            throw JsonShapeError(QStringLiteral("a list element is not an object"));
        out.append(T::fromJson(item.toObject()));
    }
    return out;
}

// Public posts: a list under data, else data.posts when data is an object,
// else the body's posts; only object elements are kept.
QList<QJsonObject> smPublicPosts(const QJsonValue &body)
{
    // An object under data settles the choice even when it holds no posts: {"data": {}, "posts":
    // [{...}]} gives an empty list, while {"data": null, "posts": [{...}]} gives one post.
    const QJsonValue data = smMember(body, "data");
    QJsonValue list;
    if (data.isArray())
        list = data;
    else if (data.isObject())
        list = data.toObject().value(QStringLiteral("posts"));
    else
        list = smMember(body, "posts");
    QList<QJsonObject> posts;
    // toArray() gives an empty array for anything that is not a list, so a missing or odd value
    // ends as no posts and not as a failure.
    for (const QJsonValue &item : list.toArray()) {
        if (item.isObject())
            posts.append(item.toObject());
    }
    return posts;
}

// Data that is missing, null or a list reads as an empty object, so callers cannot tell "no
// insights" from an odd data value. Only a present body that is not an object fails, inside
// smMember.
QJsonObject smInsights(const QJsonValue &body)
{
    const QJsonValue data = smMember(body, "data");
    return data.isObject() ? data.toObject() : QJsonObject();
}

// The list under data.data, else under data; used by the comment reads and
// the Instagram media read.
QJsonValue smNestedList(const QJsonValue &body)
{
    QJsonValue data = smMember(body, "data");
    // {"data": {"data": [a]}} gives [a] and {"data": [a]} gives [a] as well. With {"data":
    // {"data": null}} the outer object is returned, which smRecords then reads as an empty list
    // because it is not an array.
    if (data.isObject()) {
        QJsonValue inner = data.toObject().value(QStringLiteral("data"));
        if (smPresent(inner))
            return inner;
    }
    return data;
}

// Puts the path on the social-media host. The accounts list does not use this helper, since it
// lives on the client's default host.
QString smUrl(const char *path)
{
    return DioClient::url(QLatin1String(path), MicroserviceHost::Sm);
}

// Serialises the body here and hands it over as raw text, so the content type has to be named
// along with it.
RequestBody smBody(const OrderedJson &body)
{
    return RequestBody::raw(ordered_json::writeOrderedJson(body), "application/json");
}

// The body is taken by value, so it lives in the coroutine's own frame and not in the caller's
// expression. The path is only a pointer and must outlast the call; the callers pass string
// literals. A QCoro task starts running when it is called, so the request is under way before the
// caller awaits it.
QCoro::Task<QJsonValue> smPost(DioClient *client, const char *path, OrderedJson body)
{
    QCoro::Task<HttpResponse> sending = client->post(smUrl(path), smBody(body));
    const HttpResponse response = co_await std::move(sending);
    co_return smReply(response);
}

void smLogError(const QString &operation, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[SMAccountService] ") + operation + QStringLiteral(" error: ")
            + QString::fromUtf8(error.what());
}

// Joins the two steps into one function of the body, so that an instantiation such as
// smNestedRecords<InstagramPost> can be handed to smLogged by address.
template<typename T> QList<T> smNestedRecords(const QJsonValue &body)
{
    return smRecords<T>(smNestedList(body));
}

// Awaits a reply and reads it with `read`; a failure of either writes the
// operation's line and is thrown on.
template<typename Read>
auto smLogged(const char *operation, QCoro::Task<QJsonValue> reading, Read read)
    -> QCoro::Task<std::invoke_result_t<Read, const QJsonValue &>>
{
    // The task passed in has already started, but a failure inside it is stored and comes out only
    // at the co_await, which is why awaiting within this try is enough to log it. The result type
    // follows from the reader: with smInsights the task yields a QJsonObject.
    try {
        const QJsonValue body = co_await std::move(reading);
        co_return read(body);
    } catch (const std::exception &error) {
        smLogError(QLatin1String(operation), error);
        // A bare throw passes on the same exception object, so callers can still catch its
        // concrete type.
        throw;
    }
}

// Moderation changes what others see (a reply reaches the commenter): sent
// once, never repeated by the network layer after a dropped connection. A
// failure writes the operation's line and is thrown on.
QCoro::Task<void> smModerate(DioClient *client, const char *operation, const char *path, OrderedJson body)
{
    try {
        // The post call stands inside the try as well, so a failure while the body is written or
        // the request is built gets its log line too.
        QCoro::Task<HttpResponse> sending = client->post(smUrl(path), smBody(body).sentOnce());
        // The response is dropped unread: success means only that the client threw nothing,
        // whatever the body says.
        co_await std::move(sending);
    } catch (const std::exception &error) {
        smLogError(QLatin1String(operation), error);
        throw;
    }
}

// The url and query are held by value because the coroutine can still be suspended after the
// caller's temporaries are gone.
QCoro::Task<QJsonValue> smGet(DioClient *client, QString url, QUrlQuery query)
{
    QCoro::Task<HttpResponse> fetching = client->get(std::move(url), query);
    const HttpResponse response = co_await std::move(fetching);
    co_return smReply(response);
}

// A plain function, not a coroutine: the list's backing array lives only until the end of the
// calling expression, so it is copied into the query before returning. Empty values are added too,
// so without a user the request still carries an empty userId.
QUrlQuery smQuery(std::initializer_list<std::pair<const char *, QString>> items)
{
    QUrlQuery query;
    for (const auto &[key, value] : items)
        query.addQueryItem(QLatin1String(key), value);
    return query;
}

// Values keep their JSON type: 25 goes out as a number and hidden as a boolean, whereas smQuery
// can carry only text. A key listed twice would keep its last value.
OrderedJson smObject(std::initializer_list<std::pair<const char *, OrderedJson>> items)
{
    OrderedJson out = OrderedJson::object();
    for (const auto &[key, value] : items)
        out[key] = value;
    return out;
}

// The JSON library has no conversion of its own from QString, so each text passes through here
// before it goes into a body.
OrderedJson smText(const QString &value)
{
    return ordered_json::text(value);
}

} // namespace

QString SMAccountService::userId()
{
    const AuthSession *session = AuthSession::current();
    // Without a session the id is "", and the requests are still sent with it; nothing in this
    // class stops them.
    if (!session)
        return {};
    if (const std::optional<QString> contextId = session->sessionUserId())
        return *contextId;
    return session->signedInUserId().value_or(QString());
}

namespace {

// The reply's list of accounts, unread.
QCoro::Task<QJsonValue> accountsList(DioClient *client, QString id, QString category)
{
    // The id is one path segment; an empty one stays empty (no user).
    if (id == QLatin1String(".") || id == QLatin1String(".."))
        throw std::invalid_argument("unusable user id");
    // Percent-encoding leaves dots as they are, so "." and ".." would still act as path steps
    // after encoding: "/sm-accounts/.." would point at the parent. That is why they are refused
    // above and not encoded here.
    const QString path = QStringLiteral("/sm-accounts/") + (id.isEmpty() ? id : ConversationService::segment(id));
    QCoro::Task<QJsonValue> reading = smGet(client, DioClient::url(path), smQuery({ { "category", category } }));
    const QJsonValue body = co_await std::move(reading);
    // Undefined when either data or accounts is missing; both callers turn that into an empty
    // list. A data value that is present but no object fails.
    co_return smMember(smMember(body, "data"), "accounts");
}

} // namespace

QCoro::Task<QList<SMAccount>> SMAccountService::getAccounts(QString category)
{
    try {
        // The refusal of an unusable id is thrown inside the accountsList coroutine and surfaces
        // at the await below, so it is logged like a network failure.
        QCoro::Task<QJsonValue> reading = accountsList(&m_client, userId(), std::move(category));
        co_return smRecords<SMAccount>(co_await std::move(reading));
    } catch (const std::exception &error) {
        smLogError(QStringLiteral("getAccounts"), error);
        throw;
    }
}

QCoro::Task<QJsonValue> SMAccountService::getAccountsReply(QString category)
{
    try {
        QCoro::Task<QJsonValue> reading = accountsList(&m_client, userId(), std::move(category));
        const QJsonValue list = co_await std::move(reading);
        // No list reads as no accounts, as it does for getAccounts.
        co_return QJsonObject { { QStringLiteral("items"), list.isArray() ? list : QJsonArray() } };
    } catch (const std::exception &error) {
        // Logged under the same name as getAccounts, so the two reads cannot be told apart in the
        // debug output.
        smLogError(QStringLiteral("getAccounts"), error);
        throw;
    }
}

QCoro::Task<QList<InstagramPost>> SMAccountService::getInstagramPosts(QString accountId)
{
    // userId() is evaluated before the first suspension, so the request keeps the user who was
    // current at the call, even if the session changes while it is open. At most 25 posts are
    // asked for, and no further page is requested.
    QCoro::Task<QJsonValue> reading = smPost(&m_client, "/instagram/media",
        smObject({ { "userId", smText(userId()) }, { "accountId", smText(accountId) }, { "limit", 25 } }));
    QCoro::Task<QList<InstagramPost>> reply
        = smLogged("getInstagramPosts", std::move(reading), &smNestedRecords<InstagramPost>);
    QList<InstagramPost> read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<QList<FacebookPost>> SMAccountService::getFacebookPosts(QString pageId)
{
    try {
        QCoro::Task<QJsonValue> reading = smGet(&m_client, smUrl("/facebook/get-user-posts"),
            smQuery({ { "userId", userId() }, { "pageId", pageId }, { "limit", QStringLiteral("25") } }));
        const QJsonValue body = co_await std::move(reading);
        const QJsonValue data = smMember(body, "data");
        // A present data value wins even when it is empty or no list: {"data": [], "posts":
        // [{...}]} gives no posts. Unlike smPublicPosts, this does not look for posts inside a
        // data object.
        co_return smRecords<FacebookPost>(smPresent(data) ? data : smMember(body, "posts"));
    } catch (const std::exception &error) {
        smLogError(QStringLiteral("getFacebookPosts"), error);
        throw;
    }
}

// Sends only the handle and no user id, since the page need not belong to the user.
QCoro::Task<QList<QJsonObject>> SMAccountService::getPublicInstagramPosts(QString handle)
{
    QCoro::Task<QJsonValue> reading
        = smPost(&m_client, "/instagram/public-posts", smObject({ { "handle", smText(handle) } }));
    QCoro::Task<QList<QJsonObject>> reply = smLogged("getPublicInstagramPosts", std::move(reading), &smPublicPosts);
    QList<QJsonObject> read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<QList<QJsonObject>> SMAccountService::getPublicFacebookPosts(QString url)
{
    try {
        // The address is a query value: the client encodes it, and never
        // fetches it itself.
        QCoro::Task<QJsonValue> reading
            = smGet(&m_client, smUrl("/facebook/get-user-posts"), smQuery({ { "url", url } }));
        // The same route as getFacebookPosts, told apart by its query: a url here, a userId and
        // pageId there. The reply is therefore read with the more lenient smPublicPosts.
        const QJsonValue body = co_await std::move(reading);
        co_return smPublicPosts(body);
    } catch (const std::exception &error) {
        smLogError(QStringLiteral("getPublicFacebookPosts"), error);
        throw;
    }
}

QCoro::Task<InstagramProfile> SMAccountService::getInstagramProfile(QString accountId)
{
    try {
        // The route takes a list of handles, so the single account id is wrapped in one; the same
        // id is sent again as accountId.
        OrderedJson handles = OrderedJson::array();
        handles.push_back(smText(accountId));
        QCoro::Task<QJsonValue> reading = smPost(&m_client, "/instagram/profiles",
            smObject({ { "handles", handles }, { "userId", smText(userId()) }, { "accountId", smText(accountId) } }));
        const QJsonValue body = co_await std::move(reading);
        QJsonValue data = smMember(body, "data");
        // The profile may come as a list or as a bare object. [p1, p2] gives p1; an empty list
        // stays a list and so becomes an empty object below, leaving it to
        // InstagramProfile::fromJson what to make of that.
        if (data.isArray() && !data.toArray().isEmpty())
            data = data.toArray().first();
        co_return InstagramProfile::fromJson(data.isObject() ? data.toObject() : QJsonObject());
    } catch (const std::exception &error) {
        smLogError(QStringLiteral("getInstagramProfile"), error);
        throw;
    }
}

QCoro::Task<FacebookProfile> SMAccountService::getFacebookProfile(QString pageId)
{
    try {
        QCoro::Task<QJsonValue> reading = smGet(
            &m_client, smUrl("/facebook/get-user-profile"), smQuery({ { "userId", userId() }, { "pageId", pageId } }));
        const QJsonValue body = co_await std::move(reading);
        const QJsonValue data = smMember(body, "data");
        // A reply without a data wrapper is taken as the profile itself, so {"data": {...}} and
        // the bare {...} are both read.
        const QJsonValue profile = smPresent(data) ? data : body;
        co_return FacebookProfile::fromJson(profile.isObject() ? profile.toObject() : QJsonObject());
    } catch (const std::exception &error) {
        // Written out here because this line also carries the two ids. Both go into one arg()
        // call, which fills the places in a single pass, so a "%2" inside the user id is not
        // mistaken for a place marker.
        qDebug().noquote() << QStringLiteral("[SMAccountService] getFacebookProfile error (userId=%1, pageId=%2): ")
                                  .arg(userId(), pageId)
                + QString::fromUtf8(error.what());
        throw;
    }
}

QCoro::Task<QJsonObject> SMAccountService::getLinkedInPostInsights(QString providerId, QString postUrn)
{
    QCoro::Task<QJsonValue> reading = smPost(&m_client, "/linkedin/post-analytics",
        smObject(
            { { "userId", smText(userId()) }, { "postUrn", smText(postUrn) }, { "providerId", smText(providerId) } }));
    // smInsights is the reader, so a reply without a data object gives an empty object, not a
    // failure.
    QCoro::Task<QJsonObject> reply = smLogged("getLinkedInPostInsights", std::move(reading), &smInsights);
    QJsonObject read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<QJsonObject> SMAccountService::getInstagramPostInsights(QString igUserId, QString mediaId)
{
    QCoro::Task<QJsonValue> reading = smPost(&m_client, "/instagram/get-post-insights",
        smObject({ { "userId", smText(userId()) }, { "igUserId", smText(igUserId) }, { "mediaId", smText(mediaId) } }));
    QCoro::Task<QJsonObject> reply = smLogged("getInstagramPostInsights", std::move(reading), &smInsights);
    QJsonObject read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<QJsonObject> SMAccountService::getFacebookPostInsights(
    QString pageId, QString postId, std::optional<QString> contentType)
{
    try {
        QUrlQuery query = smQuery({ { "userId", userId() }, { "pageId", pageId }, { "postId", postId } });
        // Left out of the query only when no value was given; an empty text is still sent as an
        // empty contentType.
        if (contentType)
            query.addQueryItem(QStringLiteral("contentType"), *contentType);
        QCoro::Task<QJsonValue> reading = smGet(&m_client, smUrl("/facebook/get-post-insights"), query);
        const QJsonValue body = co_await std::move(reading);
        co_return smInsights(body);
    } catch (const std::exception &error) {
        smLogError(QStringLiteral("getFacebookPostInsights"), error);
        throw;
    }
}

QCoro::Task<QList<InstagramComment>> SMAccountService::getInstagramComments(QString igUserId, QString mediaId)
{
    QCoro::Task<QJsonValue> reading = smPost(&m_client, "/instagram/get-comments",
        smObject({ { "userId", smText(userId()) }, { "igUserId", smText(igUserId) }, { "mediaId", smText(mediaId) } }));
    // One comment that is not an object fails the whole read, because smNestedRecords goes through
    // the strict smRecords.
    QCoro::Task<QList<InstagramComment>> reply
        = smLogged("getInstagramComments", std::move(reading), &smNestedRecords<InstagramComment>);
    QList<InstagramComment> read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<QList<FacebookComment>> SMAccountService::getFacebookComments(QString pageId, QString postId)
{
    // Facebook comments are read by GET with a query, the Instagram ones by POST with a JSON body;
    // both replies go through the same nested-list reader.
    QCoro::Task<QJsonValue> reading = smGet(&m_client, smUrl("/facebook/get-comments"),
        smQuery({ { "userId", userId() }, { "pageId", pageId }, { "postId", postId } }));
    QCoro::Task<QList<FacebookComment>> reply
        = smLogged("getFacebookComments", std::move(reading), &smNestedRecords<FacebookComment>);
    QList<FacebookComment> read = co_await std::move(reply);
    co_return read;
}

QCoro::Task<void> SMAccountService::hideInstagramComment(QString igUserId, QString commentId, bool hidden)
{
    // One route serves both directions: hidden = true hides the comment and false shows it again.
    // The Instagram calls name the account as igUserId, the Facebook ones as pageId.
    QCoro::Task<void> sending = smModerate(&m_client, "hideInstagramComment", "/instagram/hide-comment",
        smObject({ { "userId", smText(userId()) }, { "igUserId", smText(igUserId) }, { "commentId", smText(commentId) },
            { "hidden", hidden } }));
    co_await std::move(sending);
}

QCoro::Task<void> SMAccountService::hideFacebookComment(QString pageId, QString commentId, bool hidden)
{
    QCoro::Task<void> sending = smModerate(&m_client, "hideFacebookComment", "/facebook/hide-comment",
        smObject({ { "userId", smText(userId()) }, { "pageId", smText(pageId) }, { "commentId", smText(commentId) },
            { "hidden", hidden } }));
    co_await std::move(sending);
}

QCoro::Task<void> SMAccountService::deleteInstagramComment(QString igUserId, QString commentId)
{
    // Sent once like the other moderation calls, so after a dropped connection a thrown failure
    // does not prove that the comment is still there.
    QCoro::Task<void> sending = smModerate(&m_client, "deleteInstagramComment", "/instagram/delete-comment",
        smObject(
            { { "userId", smText(userId()) }, { "igUserId", smText(igUserId) }, { "commentId", smText(commentId) } }));
    co_await std::move(sending);
}

QCoro::Task<void> SMAccountService::deleteFacebookComment(QString pageId, QString commentId)
{
    QCoro::Task<void> sending = smModerate(&m_client, "deleteFacebookComment", "/facebook/delete-comment",
        smObject({ { "userId", smText(userId()) }, { "pageId", smText(pageId) }, { "commentId", smText(commentId) } }));
    co_await std::move(sending);
}

QCoro::Task<void> SMAccountService::replyToInstagramComment(QString igUserId, QString commentId, QString message)
{
    // The message is passed on as given, with no trimming and no check for an empty text.
    QCoro::Task<void> sending = smModerate(&m_client, "replyToInstagramComment", "/instagram/reply-to-comment",
        smObject({ { "userId", smText(userId()) }, { "igUserId", smText(igUserId) }, { "commentId", smText(commentId) },
            { "message", smText(message) } }));
    co_await std::move(sending);
}

QCoro::Task<void> SMAccountService::replyToFacebookComment(QString pageId, QString commentId, QString message)
{
    QCoro::Task<void> sending = smModerate(&m_client, "replyToFacebookComment", "/facebook/reply-to-comment",
        smObject({ { "userId", smText(userId()) }, { "pageId", smText(pageId) }, { "commentId", smText(commentId) },
            { "message", smText(message) } }));
    co_await std::move(sending);
}
