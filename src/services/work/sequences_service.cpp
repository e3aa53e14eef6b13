#include "services/work/sequences_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/work/work_replies.h"

#include <QDebug>
#include <QJsonObject>
#include <stdexcept>

namespace {
QString sequenceSegment(const QString &id)
{
    if (!ConversationService::isUsableId(id))
        throw std::invalid_argument("no usable sequence id");
    return ConversationService::segment(id);
}

QString sequencePath(const QString &id, const QString &tail = {})
{
    return DioClient::url(QStringLiteral("/sequences/") + sequenceSegment(id) + tail);
}

void logSequencesFailure(const QString &what, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[SequencesService] %1 failed: %2").arg(what, QString::fromUtf8(error.what()));
}
} // namespace

SequencesService::SequencesService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Sequence>> SequencesService::listSequences()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/sequences")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseList<Sequence>(response);
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("listSequences"), error);
        throw;
    }
}

QCoro::Task<QJsonValue> SequencesService::listSequencesReply()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/sequences")));
        const HttpResponse response = co_await std::move(sending);
        co_return response.json();
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("listSequences"), error);
        throw;
    }
}

QCoro::Task<std::optional<Sequence>> SequencesService::getSequence(QString id)
{
    if (id.trimmed().isEmpty() || !ConversationService::isUsableId(id))
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(sequencePath(id));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<Sequence>(response);
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("getSequence(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<QList<SequenceEnrollment>> SequencesService::listEnrollments(QString id)
{
    if (!ConversationService::isUsableId(id))
        co_return {};
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(sequencePath(id, QStringLiteral("/enrollments")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseList<SequenceEnrollment>(response);
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("listEnrollments(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<Sequence>> SequencesService::patchStatus(QString id, SequenceStatus status)
{
    try {
        const QJsonObject body { { QStringLiteral("status"), SequenceStatusX::toWire(status) } };
        QCoro::Task<HttpResponse> sending = m_client.patch(sequencePath(id), RequestBody::json(body));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<Sequence>(response);
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("patchStatus(%1)").arg(id), error);
        throw;
    }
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
    try {
        if (!ConversationService::isUsableId(enrollmentId))
            throw std::invalid_argument("no usable enrollment id");
        const QString path
            = sequencePath(id, QStringLiteral("/enrollments/") + ConversationService::segment(enrollmentId));
        const QJsonObject body { { QStringLiteral("status"), EnrollmentStatusX::toWire(status) } };
        QCoro::Task<HttpResponse> sending = m_client.patch(path, RequestBody::json(body));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<SequenceEnrollment>(response);
    } catch (const std::exception &error) {
        logSequencesFailure(QStringLiteral("patchEnrollment(%1/%2)").arg(id, enrollmentId), error);
        throw;
    }
}
