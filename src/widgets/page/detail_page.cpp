#include "widgets/page/detail_page.h"

#include "state/entity_refresh_bus.h"
#include "theme/ui/page_frame.h"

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
    spec.errorTitle = m_spec.errorTitle;
    spec.skeleton = m_spec.skeleton;
    spec.introCard = m_spec.introCard;
    m_frame = new PageFrame(spec, resource);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_frame);
    connect(resource, &ResourceBase::changed, this, &DetailPageBase::republish);
    if (m_spec.refreshCounter) {
        m_counter = m_spec.refreshCounter(m_context.refreshBus);
        connect(&m_context.refreshBus, &EntityRefreshBus::changed, this, [this] {
            const int now = m_spec.refreshCounter(m_context.refreshBus);
            if (now == m_counter)
                return;
            m_counter = now;
            reload();
        });
    }
    resource->load();
}

void DetailPageBase::reload()
{
    if (m_resource)
        m_resource->reload();
}

void DetailPageBase::republish()
{
    m_frame->setTitle(m_spec.title());
    m_frame->setActions(m_spec.actions ? m_spec.actions() : QList<QAction *> {});
    m_frame->refresh();
}
