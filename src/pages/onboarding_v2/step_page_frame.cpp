#include "pages/onboarding_v2/step_page_frame.h"

#include "theme/ui/chrome/theme_control.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QHBoxLayout>
#include <QLayoutItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stepframe {

Frame build(QWidget *page, Options options)
{
    Frame frame;
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("step-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    auto *canvas = new QWidget;
    canvas->setAutoFillBackground(false);
    auto *outer = new QVBoxLayout(canvas);
    outer->setContentsMargins(options.margins);
    auto *row = new QHBoxLayout;
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("step-content"));
    content->setMaximumWidth(options.maxWidth);
    frame.column = new QVBoxLayout(content);
    frame.column->setContentsMargins(0, 0, 0, 0);
    frame.column->setSpacing(options.spacing);
    row->addStretch(1);
    row->addWidget(content, 100);
    row->addStretch(1);
    if (options.centreVertically)
        outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
    scroll->setWidget(canvas);
    frame.scroll = scroll;

    OnboardingChromeParams params;
    params.child = scroll;
    if (options.placeholder) {
        auto *stacked = new QWidget;
        frame.stack = new QStackedLayout(stacked);
        frame.stack->addWidget(options.placeholder);
        frame.stack->addWidget(scroll);
        params.child = stacked;
    }
    if (options.progressApi || options.progressStrip) {
        OnboardingProgressParams strip;
        strip.api = options.progressApi;
        frame.progress = new OnboardingProgressStrip(std::move(strip));
        params.progressStrip = frame.progress;
    }
    params.showBack = options.showBack;
    params.onBack = std::move(options.onBack);
    params.showSkip = options.showSkip;
    frame.shell = new OnboardingChromeShell(std::move(params), page);
    auto *fill = new QVBoxLayout(page);
    fill->setContentsMargins(0, 0, 0, 0);
    fill->addWidget(frame.shell);
    return frame;
}

void clear(QVBoxLayout *column)
{
    // A view is often replaced from inside one of its own buttons' clicks,
    // so the old widgets leave the tree now and are deleted later.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void showPlaceholder(const Frame &frame, bool shown)
{
    frame.stack->setCurrentIndex(shown ? 0 : 1);
}

QWidget *setBody(const Frame &frame, QWidget *current, QWidget *body)
{
    const int scrolled = frame.scroll->verticalScrollBar()->value();
    if (current) {
        // Deleted later, since the tap that changed the state may come from
        // inside it; it stays in the page meanwhile, so it never outlives it.
        frame.column->removeWidget(current);
        current->hide();
        current->setObjectName(QString());
        for (QObject *child : current->findChildren<QObject *>())
            child->setObjectName(QString());
        current->deleteLater();
    }
    frame.column->addWidget(body);
    frame.scroll->verticalScrollBar()->setValue(scrolled);
    return body;
}

} // namespace stepframe
