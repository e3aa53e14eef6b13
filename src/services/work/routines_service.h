#pragma once

#include "models/work/routine.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The assistant's scheduled check-ins on the api host. Stateless: each page
// makes its own. Every failure writes one "[RoutinesService] ..." debug line
// and is thrown on to the page.
class RoutinesService
{
public:
    explicit RoutinesService(DioClient &client);

    QCoro::Task<QList<Routine>> listRoutines();

    // PATCH with {"status": word}; the updated routine or none.
    QCoro::Task<std::optional<Routine>> pause(QString id);
    // Sends "SCHEDULED": a resumed check-in waits for its next time.
    QCoro::Task<std::optional<Routine>> resume(QString id);
    // The page's run-now action: true for a 2xx status.
    QCoro::Task<bool> trigger(QString id);
    // True for a 2xx status, or a body saying success.
    QCoro::Task<bool> remove(QString id);

private:
    QCoro::Task<std::optional<Routine>> patchStatus(QString id, RoutineStatus status);

    DioClient &m_client;
};
