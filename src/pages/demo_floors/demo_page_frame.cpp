/*
 * Wraps a page in a frame spec with a single body entry and refreshes the frame before returning
 * it.
 */
#include "pages/demo_floors/demo_page_frame.h"

#include "theme/ui/page_frame.h"
#include "widgets/page/page_host.h"

#include <utility>

PageFrame *frameDemoPage(
    QWidget *page, const PageContext &context, const QString &title, std::function<QWidget *()> buildBody)
{
    PageFrameSpec spec;
    spec.title = title;
    spec.padding = QMargins(16, 16, 16, 24);
    // The builder is copied into the entry's lambda, so whatever it captures must live as long as
    // the frame.
    spec.content = [buildBody = std::move(buildBody)]() -> QList<KeyedColumn::Entry> {
        return { { QStringLiteral("body"), QByteArrayLiteral("body"), [buildBody](QWidget *) { return buildBody(); },
            [](QWidget *) { return true; } } };
    };
    spec.onBack = pagehost::backPops(context);
    auto *frame = pagehost::fillWithFrame(page, std::move(spec), nullptr);
    frame->refresh();
    return frame;
}
