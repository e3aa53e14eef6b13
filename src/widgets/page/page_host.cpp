#include "widgets/page/page_host.h"

#include "services/navigator.h"
#include "theme/ui/laid_box.h"
#include "widgets/page/page_context.h"

#include <QVBoxLayout>
#include <utility>

namespace pagehost {

void goBack(const PageContext &context, const QString &fallback)
{
    if (!context.navigator)
        return;
    if (context.navigator->canPop())
        context.navigator->pop();
    else if (!fallback.isEmpty())
        context.navigator->go(fallback);
}

std::function<void()> backPops(const PageContext &context, QString fallback)
{
    // The page owns its context and its frame, so the context outlives the
    // frame's back action.
    return [context = &context, fallback = std::move(fallback)] { goBack(*context, fallback); };
}

void fill(QWidget *page, QWidget *child)
{
    auto *layout = kit::columnLayout(page, { 0, 0, 0, 0 });
    layout->addWidget(child);
}

PageFrame *fillWithFrame(QWidget *page, PageFrameSpec spec, ResourceBase *resource)
{
    auto *frame = new PageFrame(std::move(spec), resource, page);
    fill(page, frame);
    return frame;
}

} // namespace pagehost
