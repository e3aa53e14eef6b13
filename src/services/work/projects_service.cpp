/*
 * Sends the project requests through loggedrequest::sendLogged, which takes a sender lambda and a
 * reply parser and logs under this service's name. The reads by id test the id first and give an
 * empty result without a request. The writes build their path inside the sender, so an unusable id
 * is logged and thrown like a failed request. Finishing or setting aside a project is
 * updateProject with a fixed status.
 */
#include "services/work/projects_service.h"

#include "services/conversation_service.h"
#include "services/http/dio_client.h"
#include "services/http/logged_request.h"
#include "services/work/work_replies.h"

#include <QJsonObject>

namespace {
// Throws for an unusable id. The tail is appended as it stands and so has to bring its own slash:
// "p1" with "/context" gives "/projects/p1/context".
QString projectPath(const QString &id, const QString &tail = {})
{
    return work_replies::recordUrl(QStringLiteral("/projects/"), id, tail, "no usable project id");
}

constexpr const char *kProjectsLog = "ProjectsService";
} // namespace

ProjectsService::ProjectsService(DioClient &client)
    : m_client(client)
{ }

QCoro::Task<QList<Project>> ProjectsService::listProjects()
{
    const QString what = QStringLiteral("listProjects");
    const auto send = [this] { return m_client.get(DioClient::url(QStringLiteral("/projects"))); };
    QList<Project> projects
        = co_await loggedrequest::sendLogged(kProjectsLog, what, send, &work_replies::parseList<Project>);
    co_return projects;
}

QCoro::Task<std::optional<Project>> ProjectsService::getProject(QString id)
{
    // The trim test turns away an id of blanks alone, without leaning on isUsableId for it.
    if (id.trimmed().isEmpty() || !ConversationService::isUsableId(id))
        co_return std::nullopt;
    const QString what = QStringLiteral("getProject(%1)").arg(id);
    // Capturing by reference works because id is a by-value parameter: it lives in the coroutine
    // frame until the await below is done.
    const auto send = [&] { return m_client.get(projectPath(id)); };
    std::optional<Project> project
        = co_await loggedrequest::sendLogged(kProjectsLog, what, send, &work_replies::parseOne<Project>);
    co_return project;
}

QCoro::Task<std::optional<ProjectContext>> ProjectsService::getContext(QString id)
{
    if (!ConversationService::isUsableId(id))
        co_return std::nullopt;
    const QString what = QStringLiteral("getContext(%1)").arg(id);
    const auto send = [&] { return m_client.get(projectPath(id, QStringLiteral("/context"))); };
    std::optional<ProjectContext> context
        = co_await loggedrequest::sendLogged(kProjectsLog, what, send, &work_replies::parseOne<ProjectContext>);
    co_return context;
}

QCoro::Task<QList<ProjectMember>> ProjectsService::listMembers(QString id)
{
    if (!ConversationService::isUsableId(id))
        co_return {};
    const QString what = QStringLiteral("listMembers(%1)").arg(id);
    const auto send = [&] { return m_client.get(projectPath(id, QStringLiteral("/members"))); };
    QList<ProjectMember> members
        = co_await loggedrequest::sendLogged(kProjectsLog, what, send, &work_replies::parseList<ProjectMember>);
    co_return members;
}

QCoro::Task<std::optional<Project>> ProjectsService::updateProject(QString id, ProjectStatus status)
{
    const QString what = QStringLiteral("updateProject(%1)").arg(id);
    // Passed as a callable and not as a finished string, so that the throw for a bad id happens
    // inside the logged send.
    const auto url = [&] { return projectPath(id); };
    std::optional<Project> updated = co_await work_replies::patchStatus<Project>(
        m_client, kProjectsLog, what, url, ProjectStatusX::toWire(status));
    co_return updated;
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
    const QString what = QStringLiteral("deleteProject(%1)").arg(id);
    const auto send = [&] { return m_client.del(projectPath(id)); };
    // The reply's content is dropped, so returning without an exception is the caller's sign of
    // success.
    co_await loggedrequest::sendLogged(kProjectsLog, what, send, &loggedrequest::ignoreReply);
}
