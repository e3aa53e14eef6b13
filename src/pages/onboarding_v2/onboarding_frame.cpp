#include "pages/onboarding_v2/onboarding_frame.h"

#include "theme/ui/page_frame.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <limits>
#include <memory>

namespace onboardingframe {

Frame build(QWidget *page, Options options)
{
    auto *host = new QWidget;
    host->setObjectName(options.columnName);
    auto *column = new QVBoxLayout(host);
    column->setContentsMargins(0, 0, 0, 0);
    if (options.spacing)
        column->setSpacing(*options.spacing);
    // The cap is the column's own, so a page that sets the column's width
    // itself (a step that lays out for its own content width) overrides it.
    if (options.maxWidth)
        host->setMaximumWidth(int(*options.maxWidth));

    // The chrome is made while the frame is, so what it made is handed out
    // through this rather than through a capture of the caller's frame.
    auto made = std::make_shared<Frame>();
    PageFrameSpec spec;
    spec.maxWidth = std::numeric_limits<double>::infinity();
    spec.padding = options.margins;
    spec.scrollable = options.scrollable;
    spec.fillHeight = options.fillHeight;
    spec.centreVertically = options.centreVertically;
    // The column takes the width up to its most; only then does the rest go
    // to the sides, so it stays centred.
    auto *band = new QWidget;
    auto *centring = new QHBoxLayout(band);
    centring->setContentsMargins(0, 0, 0, 0);
    centring->addStretch(0);
    centring->addWidget(host, 1);
    centring->addStretch(0);
    spec.content = [band] {
        return QList<KeyedColumn::Entry> { { QStringLiteral("onboardingColumn"), {}, [band](QWidget *) { return band; },
            {} } };
    };
    spec.chrome = [made, options](QWidget *body) -> QWidget * {
        OnboardingChromeParams chrome;
        chrome.child = body;
        if (options.placeholder) {
            auto *stacked = new QWidget;
            made->stack = new QStackedLayout(stacked);
            made->stack->addWidget(options.placeholder);
            made->stack->addWidget(body);
            chrome.child = stacked;
        }
        chrome.progressStrip = options.progressStrip;
        chrome.ingestionStrip = options.ingestionStrip;
        chrome.showBack = options.showBack;
        chrome.onBack = options.onBack;
        chrome.showSkip = options.showSkip;
        made->shell = new OnboardingChromeShell(std::move(chrome));
        return made->shell;
    };
    auto *frame = new PageFrame(std::move(spec), nullptr, page);
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame);

    Frame out = *made;
    out.frame = frame;
    out.scroll = frame->chromeScroll();
    if (out.scroll && !options.scrollName.isEmpty())
        out.scroll->setObjectName(options.scrollName);
    out.columnHost = host;
    out.column = column;
    return out;
}

} // namespace onboardingframe
