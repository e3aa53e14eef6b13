#pragma once

#include "models/work/work_status.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

// How many entities of each kind are linked to a project.
struct ProjectMemberCounts
{
    qint64 note = 0;
    qint64 routine = 0;
    qint64 sequence = 0;
    qint64 subject = 0;
    qint64 task = 0;

    static ProjectMemberCounts fromJson(const QJsonObject &json);
    bool operator==(const ProjectMemberCounts &) const = default;
};

// A named undertaking the assistant runs for the user.
struct Project
{
    QString id;
    QString name = QStringLiteral("Untitled project");
    ProjectStatus status = ProjectStatus::unknown;
    std::optional<QString> brief;
    // The service's text as sent: it is shown, never computed with.
    std::optional<QString> targetDate;
    std::optional<ProjectMemberCounts> memberCounts;
    bool hasManuscript = false;
    std::optional<QString> manuscriptFileUploadId;

    // Throws JsonShapeError for a value of the wrong kind under a checked key.
    static Project fromJson(const QJsonObject &json);
};

// One entity linked to a project.
struct ProjectMember
{
    QString memberKind;
    QString memberName = QStringLiteral("Unnamed");
    std::optional<QString> role;

    static ProjectMember fromJson(const QJsonObject &json);
};

// One file of a project's context pack.
struct ProjectContextFile
{
    QString name = QStringLiteral("Unnamed file");

    static ProjectContextFile fromJson(const QJsonObject &json);
};

// The context pack of a project.
struct ProjectContext
{
    QList<ProjectContextFile> files;
    std::optional<QString> summary;

    static ProjectContext fromJson(const QJsonObject &json);
};
