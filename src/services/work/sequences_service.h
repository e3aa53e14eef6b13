#pragma once

#include "models/work/sequence.h"
#include "models/work/sequence_enrollment.h"

#include <QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The follow-up plans on the api host and the contacts enrolled in them.
// Stateless: each page makes its own. Every failure writes one
// "[SequencesService] ..." debug line and is thrown on to the page.
class SequencesService
{
public:
    explicit SequencesService(DioClient &client);

    QCoro::Task<QList<Sequence>> listSequences();
    // The same reply's body as it came, for a list that reads it item by
    // item; a failed request throws.
    QCoro::Task<QJsonValue> listSequencesReply();
    // None without a request for an id that is blank.
    QCoro::Task<std::optional<Sequence>> getSequence(QString id);
    QCoro::Task<QList<SequenceEnrollment>> listEnrollments(QString id);

    // PATCH with {"status": word}; the updated plan or none.
    QCoro::Task<std::optional<Sequence>> pause(QString id);
    QCoro::Task<std::optional<Sequence>> resume(QString id);
    QCoro::Task<std::optional<Sequence>> archive(QString id);
    QCoro::Task<std::optional<SequenceEnrollment>> patchEnrollment(
        QString id, QString enrollmentId, EnrollmentStatus status);

private:
    QCoro::Task<std::optional<Sequence>> patchStatus(QString id, SequenceStatus status);
    DioClient &m_client;
};
