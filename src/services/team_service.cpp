#include "services/team_service.h"

#include "services/cache/data_cache.h"
#include "services/http/dio_client.h"
#include "services/team_members_reader.h"
#include "utils/exception_text.h"
#include "utils/json_bytes.h"
#include "utils/path_segment.h"

#include <QDebug>
#include <QJsonArray>
#include <stdexcept>

namespace {
void debugLine(const QString &line)
{
    qDebug().noquote() << line;
}

QString membersPath()
{
    return QStringLiteral("/teams/members");
}

// The id comes from the server or the location: encoded as one path segment,
// so it can never reach another member's or another resource's path. "", "."
// and ".." are refused (the network stack reads them as steps of the path
// however they are encoded: ".." would turn a removal into DELETE "/teams"),
// so nothing is sent for them.
QString memberPath(const QString &userId)
{
    const std::optional<QString> path = pathsegment::location(membersPath(), userId);
    if (!path)
        throw std::invalid_argument("not a team member id");
    return *path;
}

bool succeeded(const HttpResponse &response)
{
    const QJsonValue body = response.json();
    return body.isObject() && body.toObject().value(QStringLiteral("status")) == QStringLiteral("success");
}

QJsonValue dataOf(const HttpResponse &response)
{
    return response.jsonObject().value(QStringLiteral("data"));
}

// The member change `send` starts: true when the server says success. Any
// failure, a refused id included, writes `failure` with the error and gives false.
template<typename Send> QCoro::Task<bool> memberChange(const char *failure, Send send)
{
    try {
        QCoro::Task<HttpResponse> sending = send();
        const HttpResponse response = co_await std::move(sending);
        co_return succeeded(response);
    } catch (...) {
        debugLine(QStringLiteral("[TeamService] ") + QLatin1String(failure) + exceptionText(std::current_exception()));
    }
    co_return false;
}

std::optional<QString> optionalText(const QJsonObject &entry, const QString &key)
{
    const QJsonValue value = entry.value(key);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

QCoro::Task<QJsonValue> fetchRawMembers(DioClient *client)
{
    const QString url = DioClient::url(membersPath());
    QCoro::Task<HttpResponse> fetching = client->get(url);
    const HttpResponse response = co_await std::move(fetching);
    // Only a successful roster is cached: a failed fetch must not be kept as
    // an empty team for the next five minutes.
    if (!succeeded(response))
        throw std::runtime_error("the team roster reply was not successful");
    const QJsonValue data = dataOf(response);
    if (data.isArray())
        co_return data;
    co_return data.toObject().value(QStringLiteral("items")).toArray();
}
} // namespace

TeamService::TeamService(DioClient &client)
    : m_client(client)
{ }

PaginatedResponse<TeamMember> TeamService::emptyTeamResponse(const PaginationParams &params)
{
    return PaginatedResponse<TeamMember>::emptyFor(params);
}

QCoro::Task<PaginatedResponse<TeamMember>> TeamService::getTeamMembers(PaginationParams params)
{
    try {
        const QString url = DioClient::url(membersPath());
        const HttpResponse response = co_await m_client.get(url, params.toQueryParams());
        if (!succeeded(response))
            co_return emptyTeamResponse(params);
        co_return teammembers::readPage(dataOf(response), params);
    } catch (...) {
        debugLine(
            QStringLiteral("[TeamService] Failed to fetch team members: ") + exceptionText(std::current_exception()));
    }
    co_return emptyTeamResponse(params);
}

QCoro::Task<QJsonValue> TeamService::getTeamMembersReply(PaginationParams params)
{
    const QString url = DioClient::url(membersPath());
    const HttpResponse response = co_await m_client.get(url, params.toQueryParams());
    if (!succeeded(response))
        throw std::runtime_error("the team roster reply was not successful");
    co_return dataOf(response);
}

QCoro::Task<std::optional<QList<User>>> TeamService::getTeamMembersAsUsers()
{
    try {
        const QString key = QString::fromLatin1(kMembersCacheKey);
        DataCache::Fetch fetch = [client = &m_client] { return fetchRawMembers(client); };
        QCoro::Task<QJsonValue> reading = DataCache::getOrFetch(key, std::move(fetch), 300);
        const QJsonValue cached = co_await std::move(reading);
        if (!cached.isArray())
            co_return std::nullopt;
        QList<User> users;
        for (const QJsonValue &value : cached.toArray()) {
            if (!value.isObject())
                continue;
            const QJsonObject entry = value.toObject();
            User user;
            user.id = optionalText(entry, QStringLiteral("userId")).value_or(QString());
            user.email = optionalText(entry, QStringLiteral("email")).value_or(QString());
            user.name = optionalText(entry, QStringLiteral("name"));
            user.phone = optionalText(entry, QStringLiteral("phone"));
            user.avatar = optionalText(entry, QStringLiteral("avatar"));
            users.append(user);
        }
        co_return users;
    } catch (...) {
        debugLine(QStringLiteral("[TeamService] Failed to fetch team members as users: ")
            + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QStringList TeamService::permissionKeyOrder(const QByteArray &replyBody)
{
    const std::optional<jsonbytes::Document> document = jsonbytes::checkDocument(replyBody);
    if (!document || document->value().type != QJsonValue::Object)
        return {};
    const jsonbytes::Value data = jsonbytes::Object(document->value()).member(QLatin1StringView("data"));
    if (data.type != QJsonValue::Object)
        return {};
    const jsonbytes::Value permissions = jsonbytes::Object(data).member(QLatin1StringView("permissions"));
    if (permissions.type != QJsonValue::Object)
        return {};
    QStringList order;
    jsonbytes::forEachMember(permissions, [&order](const jsonbytes::Key &key, const jsonbytes::Value &) {
        const QString name = key.decoded ? *key.decoded : QString::fromUtf8(key.begin, key.size);
        if (!order.contains(name))
            order.append(name);
    });
    return order;
}

QCoro::Task<std::optional<TeamService::TeamMemberDetails>> TeamService::getTeamMemberDetailsInOrder(QString userId)
{
    try {
        const QString url = DioClient::url(memberPath(userId));
        const HttpResponse response = co_await m_client.get(url);
        if (!succeeded(response))
            co_return std::nullopt;
        const QJsonValue data = dataOf(response);
        if (!data.isObject())
            throw JsonShapeError(QStringLiteral("the member details are not an object"));
        co_return TeamMemberDetails { data.toObject(), permissionKeyOrder(response.body) };
    } catch (...) {
        debugLine(QStringLiteral("[TeamService] Failed to fetch team member details: ")
            + exceptionText(std::current_exception()));
    }
    co_return std::nullopt;
}

QCoro::Task<std::optional<QJsonObject>> TeamService::getTeamMemberDetails(QString userId)
{
    const std::optional<TeamMemberDetails> details = co_await getTeamMemberDetailsInOrder(std::move(userId));
    if (!details)
        co_return std::nullopt;
    co_return details->record;
}

QCoro::Task<bool> TeamService::updateMemberProfile(QString userId, std::optional<QString> introduction, QString role)
{
    DioClient *client = &m_client;
    return memberChange("Failed to update member profile: ", [client, userId, introduction, role] {
        QJsonObject body { { QStringLiteral("role"), role } };
        if (introduction)
            body.insert(QStringLiteral("introduction"), *introduction);
        return client->patch(DioClient::url(memberPath(userId)), RequestBody::json(body));
    });
}

QCoro::Task<bool> TeamService::updateMemberPermissions(QString userId, QMap<QString, bool> permissions)
{
    DioClient *client = &m_client;
    return memberChange("Failed to update member permissions: ", [client, userId, permissions] {
        QJsonObject flags;
        for (auto it = permissions.cbegin(); it != permissions.cend(); ++it)
            flags.insert(it.key(), it.value());
        const QJsonObject body { { QStringLiteral("permissions"), flags } };
        return client->patch(
            DioClient::url(memberPath(userId) + QStringLiteral("/permissions")), RequestBody::json(body));
    });
}

QCoro::Task<bool> TeamService::removeTeamMember(QString userId)
{
    DioClient *client = &m_client;
    return memberChange(
        "Failed to remove team member: ", [client, userId] { return client->del(DioClient::url(memberPath(userId))); });
}
