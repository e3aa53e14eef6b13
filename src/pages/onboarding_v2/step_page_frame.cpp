/*
 * Wraps onboardingframe for the step pages and swaps what stands in their column. build()
 * translates the options, adds the progress strip and copies the resulting pointers into a Frame,
 * which the page passes to setBody() and showPlaceholder(). The Frame owns none of these widgets;
 * it only points at them.
 */
#include "pages/onboarding_v2/step_page_frame.h"

#include "pages/onboarding_v2/onboarding_frame.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QLayoutItem>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace stepframe {

Frame build(QWidget *page, Options options)
{
    Frame frame;
    // Without a client `frame.progress` stays null, and the chrome is given that null as its
    // strip.
    if (options.progressApi) {
        OnboardingProgressParams strip;
        strip.api = options.progressApi;
        frame.progress = new OnboardingProgressStrip(std::move(strip));
    }
    onboardingframe::Options chrome;
    chrome.progressStrip = frame.progress;
    chrome.showBack = options.showBack;
    chrome.onBack = std::move(options.onBack);
    chrome.showSkip = options.showSkip;
    chrome.maxWidth = options.maxWidth;
    chrome.margins = options.margins;
    chrome.fillHeight = false;
    chrome.centreVertically = options.centreVertically;
    chrome.spacing = options.spacing;
    chrome.placeholder = options.placeholder;
    chrome.columnName = QStringLiteral("step-content");
    chrome.scrollName = QStringLiteral("step-scroll");
    const onboardingframe::Frame built = onboardingframe::build(page, std::move(chrome));
    frame.shell = built.shell;
    frame.column = built.column;
    frame.scroll = built.scroll;
    frame.stack = built.stack;
    return frame;
}

std::unique_ptr<Frame> withProgress(QWidget *page, std::shared_ptr<OnboardingWalkerApi> api)
{
    Options options;
    options.progressApi = std::move(api);
    return std::make_unique<Frame>(build(page, std::move(options)));
}

void clear(QVBoxLayout *column)
{
    // A view is often replaced from inside one of its own buttons' clicks,
    // so the old widgets leave the tree now and are deleted later.
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // Without a parent the widget has no owner left, so the deleteLater() that follows is
            // what frees it.
            widget->setParent(nullptr);
            widget->deleteLater();
        }
        delete item;
    }
}

void showPlaceholder(const Frame &frame, bool shown)
{
    // The stack holds the placeholder at index 0 and the scrolling column at index 1. It must not
    // be null, so the frame has to be built with a placeholder.
    frame.stack->setCurrentIndex(shown ? 0 : 1);
}

QWidget *setBody(const Frame &frame, QWidget *current, QWidget *body)
{
    // Read before the column changes, because a column that gets shorter can move the scroll bar
    // by itself.
    const int scrolled = frame.scroll->verticalScrollBar()->value();
    if (current) {
        // Deleted later, since the tap that changed the state may come from
        // inside it; it stays in the page meanwhile, so it never outlives it.
        frame.column->removeWidget(current);
        current->hide();
        current->setObjectName(QString());
        // findChildren() goes through all levels below the body, so names deep inside rows are
        // cleared too. Otherwise a lookup by name could hit the old row instead of its
        // replacement.
        for (QObject *child : current->findChildren<QObject *>())
            child->setObjectName(QString());
        current->deleteLater();
    }
    frame.column->addWidget(body);
    frame.scroll->verticalScrollBar()->setValue(scrolled);
    return body;
}

QWidget *loadErrorView(const QString &objectName, const QString &heading, const QString &error,
    std::function<void()> onRetry, bool stretchBelow)
{
    auto [view, column] = kit::columnBox(objectName, { 0, 48, 0, 48 }, 12);
    auto *title = kit::text(
        TextRole::BodyLarge, heading, [] { return AppTheme::txtPrimary(); }, 600);
    title->setAlignment(Qt::AlignHCenter);
    column->addWidget(title);
    auto *text = kit::text(TextRole::BodyMedium, error, [] { return AppTheme::txtTertiary(); });
    text->setAlignment(Qt::AlignHCenter);
    text->setMaxLines(3);
    column->addWidget(text);
    column->addWidget(new PrimaryButton(QStringLiteral("Retry"), std::move(onRetry)), 0, Qt::AlignHCenter);
    // The spare height goes below the button; without the stretch the layout spreads it among the
    // three parts.
    if (stretchBelow)
        column->addStretch(1);
    return view;
}

} // namespace stepframe
