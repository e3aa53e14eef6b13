#pragma once

#include "models/work/competitor.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's tracked competitors on the api host. Never throws: every
// failure writes one "[CompetitorService] ..." debug line and gives an empty
// list, none or false.
class CompetitorService
{
public:
    explicit CompetitorService(DioClient &client);

    QCoro::Task<QList<CompetitorPerson>> getCompetitorPersons();
    // The persons flattened, one row per account.
    QCoro::Task<QList<Competitor>> getCompetitors();
    QCoro::Task<std::optional<CompetitorDetail>> getCompetitorDetail(QString competitorUserId);
    // Removes one tracked account; a whole person is one call per account.
    QCoro::Task<bool> removeCompetitor(QString accountId);
    // The label is sent only when not empty.
    QCoro::Task<bool> addCompetitor(QString platform, QString handle, QString label = {});

private:
    DioClient &m_client;
};
