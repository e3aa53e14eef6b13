/*
 * Reads follow-up sequences and their enrollments and changes the status of either, through the
 * shared logged sender. Reads by id return an empty result for an unusable id before anything is
 * sent, while the status changes let the refusal throw inside the sender, so it is logged and
 * reaches the page. The three public status calls on a sequence differ just in the word they hand
 * to patchStatus. Enrollments have a patch of their own because their path carries two ids.
 */
#include "services/work/sequences_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/logged_request.h"
#include "services/work/work_replies.h"

#include <QJsonObject>
#include <stdexcept>

namespace {
// Encodes the sequence id alone; the tail is added untouched, so a caller that puts another id
// into it has to encode that id first.
QString sequencePath(const QString &id, const QString &tail = {})
{
    return work_replies::recordUrl(QStringLiteral("/sequences/"), id, tail, "no usable sequence id");
}

constexpr const char *kSequencesLog = "SequencesService";
} // namespace

SequencesService::SequencesService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Sequence>> SequencesService::listSequences()
{
    const QString what = QStringLiteral("listSequences");
    const auto send = [this] { return m_client.get(DioClient::url(QStringLiteral("/sequences"))); };
    QList<Sequence> sequences
        = co_await loggedrequest::sendLogged(kSequencesLog, what, send, &work_replies::parseList<Sequence>);
    co_return sequences;
}

// Sends the same request under the same log name as listSequences, but hands back the body
// unparsed, so one odd item does not decide the fate of the whole list here.
QCoro::Task<QJsonValue> SequencesService::listSequencesReply()
{
    const QString what = QStringLiteral("listSequences");
    const auto send = [this] { return m_client.get(DioClient::url(QStringLiteral("/sequences"))); };
    QJsonValue reply = co_await loggedrequest::sendLogged(kSequencesLog, what, send, &loggedrequest::wholeBody);
    co_return reply;
}

QCoro::Task<std::optional<Sequence>> SequencesService::getSequence(QString id)
{
    // An id of blanks is caught by the trim test, whatever isUsableId makes of it.
    if (id.trimmed().isEmpty() || !ConversationService::isUsableId(id))
        co_return std::nullopt;
    const QString what = QStringLiteral("getSequence(%1)").arg(id);
    const auto send = [&] { return m_client.get(sequencePath(id)); };
    std::optional<Sequence> sequence
        = co_await loggedrequest::sendLogged(kSequencesLog, what, send, &work_replies::parseOne<Sequence>);
    co_return sequence;
}

QCoro::Task<QList<SequenceEnrollment>> SequencesService::listEnrollments(QString id)
{
    // Answers an unusable id with an empty list, which the caller cannot tell from a sequence
    // without enrollments.
    if (!ConversationService::isUsableId(id))
        co_return {};
    const QString what = QStringLiteral("listEnrollments(%1)").arg(id);
    const auto send = [&] { return m_client.get(sequencePath(id, QStringLiteral("/enrollments"))); };
    QList<SequenceEnrollment> enrollments
        = co_await loggedrequest::sendLogged(kSequencesLog, what, send, &work_replies::parseList<SequenceEnrollment>);
    co_return enrollments;
}

QCoro::Task<std::optional<Sequence>> SequencesService::patchStatus(QString id, SequenceStatus status)
{
    const QString what = QStringLiteral("patchStatus(%1)").arg(id);
    const auto url = [&] { return sequencePath(id); };
    std::optional<Sequence> updated = co_await work_replies::patchStatus<Sequence>(
        m_client, kSequencesLog, what, url, SequenceStatusX::toWire(status));
    co_return updated;
}

QCoro::Task<std::optional<Sequence>> SequencesService::pause(QString id)
{
    std::optional<Sequence> updated = co_await patchStatus(std::move(id), SequenceStatus::paused);
    co_return updated;
}

QCoro::Task<std::optional<Sequence>> SequencesService::resume(QString id)
{
    std::optional<Sequence> updated = co_await patchStatus(std::move(id), SequenceStatus::active);
    co_return updated;
}

QCoro::Task<std::optional<Sequence>> SequencesService::archive(QString id)
{
    std::optional<Sequence> updated = co_await patchStatus(std::move(id), SequenceStatus::archived);
    co_return updated;
}

QCoro::Task<std::optional<SequenceEnrollment>> SequencesService::patchEnrollment(
    QString id, QString enrollmentId, EnrollmentStatus status)
{
    // Both ids go into one arg call, which fills the places in a single pass. With two chained
    // calls, a "%2" inside the first id would be replaced by the second.
    const QString what = QStringLiteral("patchEnrollment(%1/%2)").arg(id, enrollmentId);
    const auto send = [&] {
        // Tested inside the sender, so the refusal is logged like a failed request. It also comes
        // before sequencePath tests the sequence id, so with two bad ids the error names the
        // enrollment.
        if (!ConversationService::isUsableId(enrollmentId))
            throw std::invalid_argument("no usable enrollment id");
        // The enrollment id is encoded here because it travels in the tail: "s1" and "e1" give
        // "/sequences/s1/enrollments/e1".
        const QString path
            = sequencePath(id, QStringLiteral("/enrollments/") + ConversationService::segment(enrollmentId));
        const QJsonObject body { { QStringLiteral("status"), EnrollmentStatusX::toWire(status) } };
        return m_client.patch(path, RequestBody::json(body));
    };
    std::optional<SequenceEnrollment> updated
        = co_await loggedrequest::sendLogged(kSequencesLog, what, send, &work_replies::parseOne<SequenceEnrollment>);
    co_return updated;
}
