#include "services/work/projects_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/work/work_replies.h"

#include <QDebug>
#include <QJsonObject>
#include <stdexcept>

namespace {
// One encoded segment per id, so "a/b" or ".." can never reach another
// route; an id that cannot be a segment names no project.
QString projectPath(const QString &id, const QString &tail = {})
{
    return DioClient::url(QStringLiteral("/projects/") + ConversationService::segment(id) + tail);
}

void logProjectsFailure(const QString &what, const std::exception &error)
{
    qDebug().noquote() << QStringLiteral("[ProjectsService] %1 failed: %2").arg(what, QString::fromUtf8(error.what()));
}
} // namespace

ProjectsService::ProjectsService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Project>> ProjectsService::listProjects()
{
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(DioClient::url(QStringLiteral("/projects")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseList<Project>(response);
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("listProjects"), error);
        throw;
    }
}

QCoro::Task<std::optional<Project>> ProjectsService::getProject(QString id)
{
    if (id.trimmed().isEmpty() || !ConversationService::isUsableId(id))
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(projectPath(id));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<Project>(response);
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("getProject(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<ProjectContext>> ProjectsService::getContext(QString id)
{
    if (!ConversationService::isUsableId(id))
        co_return std::nullopt;
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(projectPath(id, QStringLiteral("/context")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<ProjectContext>(response);
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("getContext(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<QList<ProjectMember>> ProjectsService::listMembers(QString id)
{
    if (!ConversationService::isUsableId(id))
        co_return {};
    try {
        QCoro::Task<HttpResponse> sending = m_client.get(projectPath(id, QStringLiteral("/members")));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseList<ProjectMember>(response);
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("listMembers(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<Project>> ProjectsService::updateProject(QString id, ProjectStatus status)
{
    try {
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("no usable project id");
        const QJsonObject body { { QStringLiteral("status"), ProjectStatusX::toWire(status) } };
        QCoro::Task<HttpResponse> sending = m_client.patch(projectPath(id), RequestBody::json(body));
        const HttpResponse response = co_await std::move(sending);
        co_return work_replies::parseOne<Project>(response);
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("updateProject(%1)").arg(id), error);
        throw;
    }
}

QCoro::Task<std::optional<Project>> ProjectsService::markDone(QString id)
{
    std::optional<Project> updated = co_await updateProject(std::move(id), ProjectStatus::done);
    co_return updated;
}

QCoro::Task<std::optional<Project>> ProjectsService::setAside(QString id)
{
    std::optional<Project> updated = co_await updateProject(std::move(id), ProjectStatus::abandoned);
    co_return updated;
}

QCoro::Task<void> ProjectsService::deleteProject(QString id)
{
    try {
        if (!ConversationService::isUsableId(id))
            throw std::invalid_argument("no usable project id");
        QCoro::Task<HttpResponse> sending = m_client.del(projectPath(id));
        const HttpResponse response = co_await std::move(sending);
        (void)response;
    } catch (const std::exception &error) {
        logProjectsFailure(QStringLiteral("deleteProject(%1)").arg(id), error);
        throw;
    }
}
