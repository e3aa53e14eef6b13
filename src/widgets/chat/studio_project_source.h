#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// What the studio link needs of a project.
struct StudioProject
{
    QString id;
    bool hasManuscript = false;
    std::optional<QString> manuscriptFileUploadId;
};

// Where the studio link reads projects; with none installed it goes to the
// projects page.
class StudioProjectSource
{
public:
    virtual ~StudioProjectSource() = default;
    virtual QCoro::Task<std::optional<StudioProject>> getProject(QString projectId) = 0;

    static StudioProjectSource *current();
    static void install(StudioProjectSource *source);
};
