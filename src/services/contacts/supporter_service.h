#pragma once

#include "models/contacts/supporter.h"
#include "models/pagination/paginated_response.h"
#include "models/pagination/pagination_params.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class DioClient;

// The REST calls of the supporter network on "/supporters", through the
// client it is given. A reply that is not a success answers
// null, false or empty; every failure is logged and thrown on.
class SupporterRepository
{
public:
    explicit SupporterRepository(DioClient &client);

    QCoro::Task<PaginatedResponse<EnrichedSupporter>> getSupporters(std::optional<PaginationParams> params = {},
        std::optional<SupportLevel> supportLevel = {}, std::optional<QStringList> tags = {});
    // The reply's body as sent, for a list that reads its items one by one.
    QCoro::Task<QJsonValue> getSupportersReply(PaginationParams params);
    QCoro::Task<QStringList> getAllTags();
    QCoro::Task<std::optional<VelmorinCard>> getVelmorinCard();
    QCoro::Task<std::optional<VelmorinCard>> getVelmorinCardById(QString id);
    QCoro::Task<std::optional<VelmorinCard>> getVelmorinCardBySlug(QString slug);
    QCoro::Task<std::optional<VelmorinCard>> generateVelmorinCard();
    // Passed on unparsed: the my-leaders page reads what it needs.
    QCoro::Task<QList<QJsonObject>> getMyLeaders();

    QCoro::Task<std::optional<QJsonObject>> updateSupporterStatus(QString supporterId);
    // The caller's fields are sent unchanged.
    QCoro::Task<std::optional<SupporterRelationship>> updateSupporterRelationship(
        QString relationshipId, QJsonObject fields);
    QCoro::Task<std::optional<SupporterRelationship>> withdrawSupport(QString relationshipId);
    QCoro::Task<std::optional<SupporterRelationship>> confirmSupport(ConfirmSupportRequest request);
    QCoro::Task<bool> addTags(QStringList supporterIds, QStringList tags);
    QCoro::Task<bool> removeTags(QStringList supporterIds, QStringList tags);

private:
    QCoro::Task<std::optional<VelmorinCard>> card(QString path, bool generate, QString failureLine);
    QCoro::Task<std::optional<SupporterRelationship>> relationship(
        QByteArray method, QString path, std::optional<QByteArray> body, QString failureLine);
    QCoro::Task<bool> tagChange(QString path, QStringList supporterIds, QStringList tags, QString failureLine);
    DioClient &client() const;

    DioClient *m_client;
};

// The associates page's front: card reads turn failures into null, the
// status change into false.
class SupporterService
{
public:
    explicit SupporterService(DioClient &client);
    explicit SupporterService(SupporterRepository repository);

    QCoro::Task<std::optional<VelmorinCard>> getVelmorinCard();
    // The first page of 20, unfiltered; failures are thrown on.
    QCoro::Task<PaginatedResponse<EnrichedSupporter>> getSupporters();
    QCoro::Task<QJsonValue> getSupportersReply(PaginationParams params);
    QCoro::Task<std::optional<VelmorinCard>> generateVelmorinCard();
    // Ends the relationship; true when the server answered with data.
    QCoro::Task<bool> updateSupporterStatus(QString supporterId);
    QCoro::Task<bool> terminateSupporter(QString supporterId);

private:
    SupporterRepository m_repository;
};
