#include "pages/onboarding_v2/plan_page_frame.h"

#include "theme/ui/elegant_label.h"
#include "theme/ui/shimmer_loader.h"
#include "widgets/onboarding/onboarding_chrome_shell.h"
#include "widgets/onboarding/onboarding_progress_strip.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

PlanPageFrame buildPlanPageFrame(QWidget *page, PlanPageFrameParams params)
{
    auto *scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("planPageScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);

    auto *canvas = new QWidget;
    auto *centring = new QHBoxLayout(canvas);
    centring->setContentsMargins(24, 24, 24, 32);
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("planPageBody"));
    body->setMaximumWidth(PlanPageFrame::kMaxWidth);
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    centring->addStretch(1);
    centring->addWidget(body, 100);
    centring->addStretch(1);
    scroll->setWidget(canvas);

    OnboardingChromeParams chrome;
    chrome.child = scroll;
    chrome.progressStrip = new OnboardingProgressStrip(OnboardingProgressParams {});
    chrome.showBack = params.showBack;
    chrome.onBack = std::move(params.onBack);
    chrome.showSkip = params.showSkip;
    auto *shell = new OnboardingChromeShell(std::move(chrome));

    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(shell);
    return PlanPageFrame { shell, column };
}

void clearPlanColumn(QVBoxLayout *column)
{
    while (QLayoutItem *item = column->takeAt(0)) {
        if (QWidget *widget = item->widget())
            delete widget;
        delete item;
    }
}

namespace planpage {

ElegantLabel *text(const QString &value, TextRole role, std::function<QColor()> color, int weight)
{
    auto *label = new ElegantLabel(value);
    TextStyle style = AppTheme::textStyle(role);
    if (weight)
        style = style.withWeight(weight);
    label->setStyle(style);
    label->setColorFunction(std::move(color));
    return label;
}

ShimmerLoader *bar(std::optional<qreal> width, qreal height)
{
    return new ShimmerLoader(width, height, 6, ShimmerShape::Rectangle);
}

QWidget *rightAligned(QWidget *child)
{
    auto *holder = new QWidget;
    auto *row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch(1);
    row->addWidget(child);
    return holder;
}

} // namespace planpage
