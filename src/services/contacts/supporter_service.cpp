#include "services/contacts/supporter_service.h"

#include "services/contacts/contact_requests.h"
#include "services/http/dio_client.h"
#include "utils/exception_text.h"
#include "utils/logged_task.h"

#include <QJsonArray>
#include <nlohmann/json.hpp>

using contactrequests::debugLine;

namespace {

QString supportersPath(const QString &rest = {})
{
    return QStringLiteral("/supporters") + rest;
}

// The success envelope's "data", which must be an object.
QJsonObject dataObject(const QJsonObject &body)
{
    const QJsonValue data = body.value(QStringLiteral("data"));
    if (!data.isObject())
        throw JsonShapeError(QStringLiteral("the reply's \"data\" is not an object"));
    return data.toObject();
}

std::optional<QJsonObject> successBody(const HttpResponse &response)
{
    std::optional<QJsonObject> body = contactrequests::objectBody(response);
    if (!body || !contactrequests::isSuccess(*body))
        return std::nullopt;
    return body;
}

} // namespace

SupporterRepository::SupporterRepository(DioClient &client)
    : m_client(&client)
{ }

DioClient &SupporterRepository::client() const
{
    return *m_client;
}

QCoro::Task<PaginatedResponse<EnrichedSupporter>> SupporterRepository::getSupporters(
    std::optional<PaginationParams> params, std::optional<SupportLevel> supportLevel, std::optional<QStringList> tags)
{
    const PaginationParams page = params.value_or(PaginationParams { 1, 20 });
    try {
        QUrlQuery query = page.toQueryParams();
        if (supportLevel)
            query.addQueryItem(QStringLiteral("supportLevel"), supporterwords::wire(*supportLevel));
        if (tags && !tags->isEmpty())
            query.addQueryItem(QStringLiteral("tags"), tags->join(QLatin1Char(',')));
        const HttpResponse response = co_await client().get(DioClient::url(supportersPath()), query);
        const std::optional<QJsonObject> body = successBody(response);
        if (!body)
            co_return PaginatedResponse<EnrichedSupporter>::emptyFor(page);
        co_return PaginatedResponse<EnrichedSupporter>::fromJson(dataObject(*body), &EnrichedSupporter::fromJson);
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to get supporters: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<QJsonValue> SupporterRepository::getSupportersReply(PaginationParams params)
{
    const HttpResponse response = co_await client().get(DioClient::url(supportersPath()), params.toQueryParams());
    co_return response.json();
}

QCoro::Task<QStringList> SupporterRepository::getAllTags()
{
    try {
        const HttpResponse response = co_await client().get(DioClient::url(supportersPath("/tags")));
        const std::optional<QJsonObject> body = successBody(response);
        if (!body)
            co_return QStringList();
        const QJsonValue data = body->value(QStringLiteral("data"));
        if (!data.isObject())
            co_return QStringList();
        co_return json::optStringList(data.toObject(), QStringLiteral("tags")).value_or(QStringList());
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to get all tags: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<VelmorinCard>> SupporterRepository::card(QString path, bool generate, QString failureLine)
{
    try {
        const QString url = DioClient::url(path);
        // The generation is a POST without a body.
        auto sent = generate ? client().post(url) : client().get(url);
        const HttpResponse response = co_await std::move(sent);
        const std::optional<QJsonObject> body = successBody(response);
        if (!body)
            co_return std::nullopt;
        co_return VelmorinCard::fromJson(dataObject(*body));
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] ") + failureLine + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<VelmorinCard>> SupporterRepository::getVelmorinCard()
{
    return card(supportersPath("/card"), false, QStringLiteral("Failed to get Velmorin Card: "));
}

QCoro::Task<std::optional<VelmorinCard>> SupporterRepository::getVelmorinCardById(QString id)
{
    // A bad id is refused inside the guarded step, so it is logged like any
    // other failure of the read.
    try {
        const QString built = supportersPath("/card/" + contactrequests::segment(id, "Card ID"));
        auto read = card(built, false, QStringLiteral("Failed to get Velmorin Card by ID: "));
        co_return co_await std::move(read);
    } catch (const std::invalid_argument &) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to get Velmorin Card by ID: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<VelmorinCard>> SupporterRepository::getVelmorinCardBySlug(QString slug)
{
    try {
        const QString built = supportersPath("/by-slug/" + contactrequests::segment(slug, "Card slug"));
        auto read = card(built, false, QStringLiteral("Failed to get Velmorin Card by slug: "));
        co_return co_await std::move(read);
    } catch (const std::invalid_argument &) {
        debugLine(
            QStringLiteral("[SupporterRepository] Failed to get Velmorin Card by slug: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<VelmorinCard>> SupporterRepository::generateVelmorinCard()
{
    return card(supportersPath("/generate-card"), true, QStringLiteral("Failed to generate Velmorin Card: "));
}

QCoro::Task<QList<QJsonObject>> SupporterRepository::getMyLeaders()
{
    try {
        const HttpResponse response = co_await client().get(DioClient::url(supportersPath("/my-leaders")));
        QList<QJsonObject> leaders;
        const std::optional<QJsonObject> body = successBody(response);
        if (!body)
            co_return leaders;
        const QJsonValue data = body->value(QStringLiteral("data"));
        QJsonArray entries;
        if (data.isArray())
            entries = data.toArray();
        else if (data.isObject() && data.toObject().value(QStringLiteral("leaders")).isArray())
            entries = data.toObject().value(QStringLiteral("leaders")).toArray();
        for (const QJsonValue &entry : entries)
            leaders.append(entry.toObject());
        co_return leaders;
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to get my leaders: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<QJsonObject>> SupporterRepository::updateSupporterStatus(QString supporterId)
{
    try {
        const QString url
            = DioClient::url(supportersPath("/" + contactrequests::segment(supporterId, "Supporter ID") + "/status"));
        const RequestBody body = contactrequests::orderedBody(UpdateSupporterStatusRequest {}.toJson());
        const HttpResponse response = co_await client().put(url, body);
        const std::optional<QJsonObject> success = successBody(response);
        if (!success)
            co_return std::nullopt;
        const QJsonValue data = success->value(QStringLiteral("data"));
        co_return data.isObject() ? std::optional<QJsonObject>(data.toObject()) : std::nullopt;
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to update supporter status: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::relationship(
    QByteArray method, QString path, std::optional<QByteArray> body, QString failureLine)
{
    try {
        RequestBody request;
        if (body)
            request = RequestBody::raw(*body, "application/json");
        // Each of these records a decision of the user: never sent twice.
        if (method == "POST")
            request = request.sentOnce();
        const HttpResponse response = co_await client().request(method, DioClient::url(path), request);
        const std::optional<QJsonObject> success = successBody(response);
        if (!success)
            co_return std::nullopt;
        co_return SupporterRelationship::fromJson(dataObject(*success));
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] ") + failureLine + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::updateSupporterRelationship(
    QString relationshipId, QJsonObject fields)
{
    try {
        const QString path
            = supportersPath("/" + contactrequests::segment(relationshipId, "Relationship ID") + "/relationship");
        const QByteArray bytes = ordered_json::writeOrderedJson(ordered_json::fromQt(fields));
        auto changed = relationship("PUT", path, bytes, QStringLiteral("Failed to update supporter relationship: "));
        co_return co_await std::move(changed);
    } catch (const std::invalid_argument &) {
        debugLine(
            QStringLiteral("[SupporterRepository] Failed to update supporter relationship: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::withdrawSupport(QString relationshipId)
{
    try {
        const QString path
            = supportersPath("/" + contactrequests::segment(relationshipId, "Relationship ID") + "/relationship");
        auto withdrawn = relationship("DELETE", path, std::nullopt, QStringLiteral("Failed to withdraw support: "));
        co_return co_await std::move(withdrawn);
    } catch (const std::invalid_argument &) {
        debugLine(QStringLiteral("[SupporterRepository] Failed to withdraw support: ") + currentExceptionText());
        throw;
    }
}

QCoro::Task<std::optional<SupporterRelationship>> SupporterRepository::confirmSupport(ConfirmSupportRequest request)
{
    const QByteArray bytes = ordered_json::writeOrderedJson(request.toJson());
    auto confirmed
        = relationship("POST", supportersPath("/confirm"), bytes, QStringLiteral("Failed to confirm support: "));
    co_return co_await std::move(confirmed);
}

QCoro::Task<bool> SupporterRepository::tagChange(
    QString path, QStringList supporterIds, QStringList tags, QString failureLine)
{
    try {
        OrderedJson body = OrderedJson::object();
        body["supporterIds"] = ordered_json::texts(supporterIds);
        body["tags"] = ordered_json::texts(tags);
        const HttpResponse response = co_await client().post(DioClient::url(path), contactrequests::orderedBody(body));
        co_return successBody(response).has_value();
    } catch (...) {
        debugLine(QStringLiteral("[SupporterRepository] ") + failureLine + currentExceptionText());
        throw;
    }
}

QCoro::Task<bool> SupporterRepository::addTags(QStringList supporterIds, QStringList tags)
{
    return tagChange(
        supportersPath("/tags/add"), std::move(supporterIds), std::move(tags), QStringLiteral("Failed to add tags: "));
}

QCoro::Task<bool> SupporterRepository::removeTags(QStringList supporterIds, QStringList tags)
{
    return tagChange(supportersPath("/tags/remove"), std::move(supporterIds), std::move(tags),
        QStringLiteral("Failed to remove tags: "));
}

SupporterService::SupporterService(DioClient &client)
    : m_repository(client)
{ }

SupporterService::SupporterService(SupporterRepository repository)
    : m_repository(repository)
{ }

QCoro::Task<std::optional<VelmorinCard>> SupporterService::getVelmorinCard()
{
    try {
        auto read = m_repository.getVelmorinCard();
        co_return co_await std::move(read);
    } catch (...) {
        debugLine(QStringLiteral("[SupporterService] Failed to get Velmorin Card: ") + currentExceptionText());
        co_return std::nullopt;
    }
}

QCoro::Task<PaginatedResponse<EnrichedSupporter>> SupporterService::getSupporters()
{
    return loggedOnFailure(
        "[SupporterService] Failed to get supporters: ", [this] { return m_repository.getSupporters(); });
}

QCoro::Task<QJsonValue> SupporterService::getSupportersReply(PaginationParams params)
{
    return loggedOnFailure(
        "[SupporterService] Failed to get supporters: ", [=, this] { return m_repository.getSupportersReply(params); });
}

QCoro::Task<std::optional<VelmorinCard>> SupporterService::generateVelmorinCard()
{
    try {
        auto generated = m_repository.generateVelmorinCard();
        co_return co_await std::move(generated);
    } catch (...) {
        debugLine(QStringLiteral("[SupporterService] Failed to generate Velmorin Card: ") + currentExceptionText());
        co_return std::nullopt;
    }
}

QCoro::Task<bool> SupporterService::updateSupporterStatus(QString supporterId)
{
    if (supporterId.trimmed().isEmpty()) {
        debugLine(QStringLiteral("[SupporterService] Supporter ID cannot be empty"));
        co_return false;
    }
    try {
        auto changed = m_repository.updateSupporterStatus(supporterId);
        const std::optional<QJsonObject> data = co_await std::move(changed);
        co_return data.has_value();
    } catch (...) {
        debugLine(QStringLiteral("[SupporterService] Failed to update supporter status: ") + currentExceptionText());
        co_return false;
    }
}

QCoro::Task<bool> SupporterService::terminateSupporter(QString supporterId)
{
    return updateSupporterStatus(std::move(supporterId));
}
