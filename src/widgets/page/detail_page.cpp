#include "widgets/page/detail_page.h"

#include "state/entity_refresh_bus.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/pull_to_refresh.h"
#include "widgets/page/page_reloads.h"

#include <QVBoxLayout>

DetailPageBase::DetailPageBase(const PageContext &context, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{ }

DetailPageBase::~DetailPageBase() = default;

void DetailPageBase::attach(ResourceBase *resource, Frame frame)
{
    m_resource = resource;
    m_spec = std::move(frame);
    PageFrameSpec spec;
    spec.title = m_spec.title();
    spec.onBack = m_spec.onBack;
    spec.content = m_spec.sections;
    spec.maxWidth = m_spec.maxWidth;
    spec.failure = m_spec.failure;
    spec.notFound = m_spec.notFound;
    spec.skeleton = m_spec.skeleton;
    spec.introCard = m_spec.introCard;
    spec.header = m_spec.header;
    spec.padding = m_spec.padding;
    spec.empty = m_spec.empty;
    spec.actions = m_spec.standingActions;
    m_frame = new PageFrame(spec, resource);
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    layout->addWidget(m_frame);
    connect(resource, &ResourceBase::changed, this, &DetailPageBase::republish);
    if (m_spec.refreshCounter)
        reloadWhenCounterMoves(this, m_context.refreshBus, m_spec.refreshCounter, [this] { reload(); });
    if (m_spec.pullToRefresh)
        m_pull = new FramePull(this, m_frame, [this] { return pulled(); });
    resource->load();
}

PullToRefresh *DetailPageBase::pull() const
{
    return m_pull ? m_pull->pull() : nullptr;
}

void DetailPageBase::reload()
{
    if (m_resource)
        m_resource->reload();
}

QCoro::Task<void> DetailPageBase::pulled()
{
    QPointer<ResourceBase> resource = m_resource;
    if (!resource)
        return untilSettled(resource);
    // A record not shown yet (a failure, say) is loaded again as Retry does.
    const bool shown = resource->state() == ResourceState::Ready || resource->state() == ResourceState::Empty;
    if (shown && !m_spec.pullShowsPlaceholder) {
        resource->reload();
        return untilSettled(resource);
    }
    // The placeholder takes the place of the area the pull is on, and
    // the pull with it: it is done once the read has started.
    resource->retry();
    return untilSettled(nullptr);
}

void DetailPageBase::republish()
{
    m_frame->setTitle(m_spec.title());
    QList<QAction *> actions = m_spec.actions ? m_spec.actions() : QList<QAction *> {};
    actions.append(m_spec.standingActions);
    m_frame->setActions(actions);
    m_frame->refresh();
    // The frame's scroll area may have come with the record.
    if (m_pull)
        m_pull->attach();
}
