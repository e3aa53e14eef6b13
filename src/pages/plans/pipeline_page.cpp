#include "pages/plans/pipeline_page.h"

#include "models/pagination/whole_page.h"
#include "pages/plans/plan_pieces.h"
#include "services/http/dio_client.h"
#include "services/scope_service.h"
#include "services/work/pipeline_service.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "utils/format_utils.h"
#include "utils/task_visuals.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
namespace pipeline_page {

QCoro::Task<PaginatedResponse<PipelineProspect>> fetchProspects(DioClient *http)
{
    ScopeService scope(*http);
    PipelineService pipeline(scope, *http);
    const PipelineData data = co_await pipeline.loadPipeline();
    co_return pagination::wholePage<PipelineProspect>(
        data.hasSalesSubject ? data.prospects : QList<PipelineProspect>());
}

QWidget *prospectSkeleton()
{
    return planpieces::skeletonCard({ { QSize(200, 18), 0.3 }, { QSize(260, 14), 0.2 } });
}

} // namespace pipeline_page
} // namespace

using namespace pipeline_page;

PipelinePage::PipelinePage(const PageContext &context, QWidget *parent)
    : ListPage<PipelineProspect>(context, spec(), rows(this, &context.http), parent)
{
    setObjectName(QStringLiteral("pipelinePage"));
}

ListPageBase::Spec PipelinePage::spec()
{
    Spec made = planpieces::listSpec(
        QStringLiteral("Pipeline"), QStringLiteral("I couldn't load your pipeline"), 5, &prospectSkeleton);
    made.maxWidth = 1280;
    made.introCard = new PageIntroCard(QStringLiteral("pipeline"), QStringLiteral("Pipeline"),
        QStringLiteral("The people you are working toward a deal with, and where each one stands. Ask me in chat to "
                       "log or update a prospect."),
        QStringLiteral("What is your"),
        QStringLiteral("A prospect at day 7, waiting on a proposal, follow up Friday."));
    ElegantLabel *hint = kit::text(TextRole::BodySmall,
        QStringLiteral("Read-only for now. Ask me in chat to log or update a prospect."),
        [] { return AppTheme::txtTertiary(); });
    hint->setObjectName(QStringLiteral("pipelineHint"));
    hint->setWordWrap(true);
    made.intro = hint;
    made.empty = [](const ListQuery &) {
        return planpieces::centredCard(QStringLiteral("No pipeline yet"),
            QStringLiteral("Tell me about a prospect in chat and I will start tracking it here."),
            QStringLiteral("pipelineEmpty"));
    };
    return made;
}

ListPage<PipelineProspect>::Rows PipelinePage::rows(PipelinePage *page, DioClient *http)
{
    Rows made;
    made.fetch = [http](PaginationParams, ListQuery) { return fetchProspects(http); };
    made.pageSize = 1000;
    // The rows have no id of their own: a name and its follow-up keep them apart.
    made.id = [](const PipelineProspect &prospect) {
        return prospect.name + QLatin1Char('|')
            + (prospect.nextFollowUp ? prospect.nextFollowUp->toString(Qt::ISODate) : QString());
    };
    made.fingerprint = [page](const PipelineProspect &prospect) {
        return (factsOf(prospect, page->m_context.now()) + QChar(0x1f) + prospect.stage.value_or(QString())
            + QChar(0x1f) + prospect.nextAction.value_or(QString()))
            .toUtf8();
    };
    made.row = [page](const PipelineProspect &prospect, ListRowState) { return page->rowOf(prospect); };
    return made;
}

std::optional<QString> PipelinePage::followUpText(const PipelineProspect &prospect, const QDate &today)
{
    // A follow-up is a day: the date it carries counts, whatever its zone.
    return taskrules::formatTaskDueDate(prospect.nextFollowUp, today);
}

QString PipelinePage::factsOf(const PipelineProspect &prospect, const QDateTime &now)
{
    const QDate today = now.toLocalTime().date();
    QStringList facts;
    if (const QString company = prospect.company.value_or(QString()).trimmed(); !company.isEmpty())
        facts.append(company);
    if (const std::optional<QString> due = followUpText(prospect, today))
        facts.append(
            (prospect.isOverdue(today) ? QStringLiteral("Follow up was ") : QStringLiteral("Follow up ")) + *due);
    if (prospect.lastTouch)
        facts.append(QStringLiteral("Last touch ") + formatRelativeTime(prospect.lastTouch, now));
    return facts.join(QStringLiteral(" · "));
}

QWidget *PipelinePage::rowOf(const PipelineProspect &prospect) const
{
    const QDateTime now = m_context.now();
    const bool overdue = prospect.isOverdue(now.toLocalTime().date());
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("prospect:") + prospect.name);
    if (overdue)
        card->setAccent([] { return AppTheme::accent(); });
    auto *top = new QHBoxLayout;
    top->setSpacing(8);
    ElegantLabel *name = kit::text(TextRole::BodyMedium, prospect.name, {}, 700);
    name->setMaxLines(1);
    top->addWidget(name, 1);
    if (overdue) {
        auto *chip = new ElegantToneChip(QStringLiteral("Overdue"), ElegantTone::Warning);
        chip->setObjectName(QStringLiteral("prospectOverdue"));
        top->addWidget(chip);
    }
    if (const QString stage = prospect.stage.value_or(QString()); !stage.isEmpty()) {
        auto *chip = new ElegantToneChip(stage, ElegantTone::Neutral);
        chip->setObjectName(QStringLiteral("prospectStage"));
        top->addWidget(chip);
    }
    card->contentLayout()->addLayout(top);
    if (const QString facts = factsOf(prospect, now); !facts.isEmpty()) {
        ElegantLabel *line = kit::text(TextRole::BodySmall, facts, [] { return AppTheme::txtSecondary(); });
        line->setObjectName(QStringLiteral("prospectFacts"));
        line->setWordWrap(true);
        card->contentLayout()->addWidget(line);
    }
    if (const QString next = prospect.nextAction.value_or(QString()).trimmed(); !next.isEmpty()) {
        ElegantLabel *line
            = kit::text(TextRole::BodySmall, QStringLiteral("Next: ") + next, [] { return AppTheme::txtTertiary(); });
        line->setObjectName(QStringLiteral("prospectNext"));
        line->setWordWrap(true);
        card->contentLayout()->addWidget(line);
    }
    return card;
}
