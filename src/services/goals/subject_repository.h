#pragma once

#include "models/subject.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The subjects the assistant tracks for the user, with a fallback to the
// older operates-subjects routes. Stateless; never throws.
class SubjectRepository
{
public:
    explicit SubjectRepository(DioClient &client);

    // /subjects?limit=100, else /user/operates-subjects, else empty.
    QCoro::Task<QList<Subject>> listSubjects();
    // DELETE /subjects/{id}, else the older route; true for a 2xx status.
    QCoro::Task<bool> stopWatching(QString id);

private:
    DioClient &m_client;
};
