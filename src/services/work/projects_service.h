#pragma once

#include "models/work/project.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

// The user's projects on the api host. No state but the client: each page makes its own on its
// context's client.
// Every failure writes one "[ProjectsService] ..." debug line and is thrown
// on to the page, which shows its own error state. A reply of an unexpected
// shape is no failure: lists come back empty, single records none.
class ProjectsService
{
public:
    explicit ProjectsService(DioClient &client);

    QCoro::Task<QList<Project>> listProjects();
    // None without a request for an id that is blank.
    QCoro::Task<std::optional<Project>> getProject(QString id);
    QCoro::Task<std::optional<ProjectContext>> getContext(QString id);
    QCoro::Task<QList<ProjectMember>> listMembers(QString id);

    // PATCH with {"status": word}; the updated project or none.
    QCoro::Task<std::optional<Project>> updateProject(QString id, ProjectStatus status);
    QCoro::Task<std::optional<Project>> markDone(QString id);
    // The page's "Set aside".
    QCoro::Task<std::optional<Project>> setAside(QString id);
    QCoro::Task<void> deleteProject(QString id);

private:
    DioClient &m_client;
};
