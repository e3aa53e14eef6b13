#pragma once

#include "models/work/pipeline_prospect.h"
#include "widgets/page/list_page.h"

// "/pipeline": the prospects the assistant keeps for the user's sales
// subject, read-only, dated follow-ups first; an overdue one is marked. The
// user changes them by talking to the assistant.
class PipelinePage : public ListPage<PipelineProspect>
{
    Q_OBJECT

public:
    explicit PipelinePage(const PageContext &context, QWidget *parent = nullptr);

    // The follow-up's day as the service sent it, the same day the overdue
    // mark is decided by, never moved by a conversion to local time.
    static std::optional<QString> followUpText(const PipelineProspect &prospect, const QDate &today);
    // "Company · Follow up Today · Last touch 2d ago"; empty with none of them.
    static QString factsOf(const PipelineProspect &prospect, const QDateTime &now);

private:
    static Spec spec();
    static Rows rows(PipelinePage *page, DioClient *http);
    QWidget *rowOf(const PipelineProspect &prospect) const;
};
