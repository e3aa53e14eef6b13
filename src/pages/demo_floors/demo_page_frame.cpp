#include "pages/demo_floors/demo_page_frame.h"

#include "services/navigator.h"
#include "theme/ui/page_frame.h"

#include <QVBoxLayout>

PageFrame *frameDemoPage(
    QWidget *page, const PageContext &context, const QString &title, std::function<QWidget *()> buildBody)
{
    PageFrameSpec spec;
    spec.title = title;
    spec.padding = QMargins(16, 16, 16, 24);
    spec.content = [buildBody = std::move(buildBody)]() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("body"), QByteArrayLiteral("body"), [buildBody](QWidget *) { return buildBody(); },
            [](QWidget *) { return true; } } };
    };
    const PageContext *pages = &context;
    spec.onBack = [pages] {
        if (pages->navigator && pages->navigator->canPop())
            pages->navigator->pop();
    };
    auto *frame = new PageFrame(spec, nullptr);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frame);
    frame->refresh();
    return frame;
}
