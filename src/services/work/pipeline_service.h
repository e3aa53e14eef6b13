#pragma once

#include "models/subject.h"
#include "models/work/pipeline_prospect.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class DioClient;

class ScopeService;

// The sales pipeline page's data: the prospects the assistant keeps as
// observations on the user's sales subject. Read-only. A read that fails
// writes one "[PipelineService] ..." debug line and is raised to the caller,
// so a page can tell "could not load" from "no pipeline": an empty pipeline
// is only ever a reply that says so (no sales subject, or no rows).
class PipelineService
{
public:
    PipelineService(ScopeService &scope, DioClient &client);

    QCoro::Task<PipelineData> loadPipeline();

private:
    // The first operated subject whose metadata "sector" is "sales" in any case.
    QCoro::Task<std::optional<Subject>> resolveSalesSubject();
    QCoro::Task<QList<PipelineProspect>> fetchProspects(QString subjectId);

    ScopeService &m_scope;
    DioClient &m_client;
};
