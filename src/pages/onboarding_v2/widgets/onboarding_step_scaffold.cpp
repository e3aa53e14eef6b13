/*
 * Builds the fixed column of a setup step once, then fits its width and its body to the space the
 * page gets. A resize, or the end of loading, goes through placeColumn, which sets the column's
 * width and calls rebuildBody when the column count changes or no body exists. The saving and
 * can-continue flags meet in refreshButton, which alone decides the button's text and press
 * handler.
 */
#include "pages/onboarding_v2/widgets/onboarding_step_scaffold.h"

#include "pages/onboarding_v2/step_page_frame.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/onboarding/onboarding_skeletons.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

OnboardingStepScaffold::OnboardingStepScaffold(Params params, QWidget *parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("onboardingStepScaffold"));
    stepframe::Options options;
    options.margins = QMargins(0, 24, 0, 24);
    options.placeholder = new OnboardingSkeleton;
    m_frame = stepframe::build(this, std::move(options));
    m_chrome = m_frame.shell;
    m_columnHost = m_frame.column->parentWidget();
    QVBoxLayout *column = m_frame.column;
    m_title = onboardingtext::colored(
        m_params.title, [] { return AppTheme::txtPrimary(); }, 30, 700, m_columnHost);
    m_title->setObjectName(QStringLiteral("step-title"));
    m_title->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_title);
    m_subtitle = onboardingtext::colored(
        m_params.subtitle, [] { return AppTheme::txtSecondary(); }, 15, 400, m_columnHost);
    m_subtitle->setObjectName(QStringLiteral("step-subtitle"));
    m_subtitle->setAlignment(Qt::AlignHCenter);
    column->addWidget(m_subtitle);
    column->addSpacing(12);
    m_bodySlot = new QVBoxLayout;
    m_bodySlot->setContentsMargins(0, 0, 0, 0);
    column->addLayout(m_bodySlot);
    column->addSpacing(12);
    m_continue = new PrimaryButton(QStringLiteral("Continue"), {}, m_columnHost);
    m_continue->setObjectName(QStringLiteral("step-continue"));
    m_continue->setHeight(44);
    column->addWidget(m_continue, 0, Qt::AlignRight);
    column->addStretch(1);

    refreshButton();
}

// The lower bound shrinks with the page, so it never passes 820 and the clamp's bounds stay in
// order. 400 gives 400 (0.78 would be 312), 600 gives 560, 1000 gives 780 and 1200 gives 820.
int OnboardingStepScaffold::contentWidth(int available)
{
    const double wanted = 0.78 * available;
    const double lower = std::min(560, available);
    return int(std::lround(std::clamp(wanted, lower, 820.0)));
}

void OnboardingStepScaffold::setTitle(const QString &title, const QString &subtitle)
{
    m_title->setText(title);
    m_subtitle->setText(subtitle);
}

void OnboardingStepScaffold::setLoading(bool loading)
{
    m_loading = loading;
    stepframe::showPlaceholder(m_frame, loading);
    if (!loading)
        placeColumn();
}

void OnboardingStepScaffold::setSaving(bool saving)
{
    m_saving = saving;
    refreshButton();
}

void OnboardingStepScaffold::setCanContinue(bool canContinue)
{
    m_canContinue = canContinue;
    refreshButton();
}

// Both flags are read afresh, so the setters may be called in any order. A running save withholds
// onContinue even when the page can continue, so a second press cannot start it again.
void OnboardingStepScaffold::refreshButton()
{
    m_continue->setText(m_saving ? QStringLiteral("Saving…") : QStringLiteral("Continue"));
    if (m_canContinue && !m_saving)
        m_continue->setOnPressed(m_params.onContinue);
    else
        m_continue->setOnPressed({});
}

void OnboardingStepScaffold::rebuildBody()
{
    // A page may move a widget of the old body into the new one (a field
    // the user is typing in); moving it takes its focus, so it gets it back.
    const QPointer<QWidget> focused = window()->focusWidget();
    if (m_body) {
        m_bodySlot->removeWidget(m_body);
        // Deferred deletion keeps the old body's children alive while the builder below runs,
        // which lets it take one of them over.
        m_body->deleteLater();
    }
    m_body = m_params.body ? m_params.body(m_columns) : nullptr;
    if (m_body) {
        m_body->setParent(m_columnHost);
        m_bodySlot->addWidget(m_body);
        m_body->show();
        if (focused && m_body->isAncestorOf(focused))
            focused->setFocus(Qt::OtherFocusReason);
    }
}

void OnboardingStepScaffold::placeColumn()
{
    // The page's width less the scroll bar's room and a margin each side;
    // the scroll view itself has no size while the skeleton stands in front.
    const int available = std::max(0, width() - 48);
    m_columnHost->setFixedWidth(contentWidth(available));
    const int columns = columnsFor(available);
    // m_columns starts at 0 and columnsFor returns 1 or 2, so the first placement builds the body.
    // Later resizes leave it alone until the count changes: 470 to 490 rebuilds, 490 to 700 does
    // not.
    if (columns != m_columns || !m_body) {
        m_columns = columns;
        rebuildBody();
    }
}

void OnboardingStepScaffold::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeColumn();
}
