#pragma once

#include "models/subject.h"
#include "models/work/pipeline_prospect.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>

class ScopeService;

// The sales pipeline page's data: the prospects the assistant keeps as
// observations on the user's sales subject. Read-only, and never throws: a
// failed step writes one "[PipelineService] ..." debug line and gives the
// no-sales-subject value or an empty prospect list.
class PipelineService
{
public:
    explicit PipelineService(ScopeService &scope);

    QCoro::Task<PipelineData> loadPipeline();

private:
    // The first operated subject whose metadata "sector" is "sales" in any case.
    QCoro::Task<std::optional<Subject>> resolveSalesSubject();
    QCoro::Task<QList<PipelineProspect>> fetchProspects(QString subjectId);

    ScopeService &m_scope;
};
