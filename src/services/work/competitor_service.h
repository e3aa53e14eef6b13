#pragma once

#include "models/work/competitor.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's tracked competitors on the api host. Every failure writes one
// "[CompetitorService] ..." debug line; the get/add/remove calls then give an
// empty list, none or false and never throw, the list* reads rethrow.
class CompetitorService
{
public:
    explicit CompetitorService(DioClient &client);

    QCoro::Task<QList<CompetitorPerson>> getCompetitorPersons();
    // The persons flattened, one row per account.
    QCoro::Task<QList<Competitor>> getCompetitors();
    // The same two reads for a page that must tell a failed read from no
    // competitors: a failure or a refusing reply throws (after the same line).
    QCoro::Task<QList<CompetitorPerson>> listCompetitorPersons();
    QCoro::Task<QList<Competitor>> listCompetitors();
    QCoro::Task<std::optional<CompetitorDetail>> getCompetitorDetail(QString competitorUserId);
    // Removes one tracked account; a whole person is one call per account.
    QCoro::Task<bool> removeCompetitor(QString accountId);
    // The label is sent only when not empty.
    QCoro::Task<bool> addCompetitor(QString platform, QString handle, QString label = {});

private:
    DioClient &m_client;
};
