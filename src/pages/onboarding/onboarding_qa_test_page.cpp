/*
 * Builds a scrolling preview page around a single question card, with a line above naming the step
 * and substep under test and a timing note below.
 */
#include "pages/onboarding/onboarding_qa_test_page.h"

#include "theme/app_theme.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/elegant_label.h"
#include "widgets/onboarding/onboarding_qa_card.h"
#include "widgets/onboarding/onboarding_text.h"

#include <QBoxLayout>
#include <QScrollArea>

// The ids are copied into the card, not moved, because the body needs them again for the testing
// line.
OnboardingQATestPage::OnboardingQATestPage(QString stepId, QString substepId, QWidget *parent)
    : QWidget(parent)
    , m_card(new OnboardingQACard(stepId, substepId))
{
    setObjectName(QStringLiteral("onboardingQATestPage"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *bar = new PageTopBar(this);
    bar->setTitle(QStringLiteral("Onboarding Q&A — Dev Preview"));
    column->addWidget(bar);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *inner = new QWidget;
    auto *row = new QHBoxLayout(inner);
    row->setContentsMargins(24, 24, 24, 24);
    row->addStretch(1);
    auto *content = new QWidget(inner);
    content->setMaximumWidth(640);
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(16);
    auto *line = onboardingtext::muted(testingLine(stepId, substepId), content, 13);
    line->setObjectName(QStringLiteral("qaTestLine"));
    line->setMonospace(true);
    body->addWidget(line);
    // The card was made without a parent in the initializer list, before this column existed; from
    // here content owns it.
    m_card->setParent(content);
    body->addWidget(m_card);
    body->addWidget(onboardingtext::muted(
        QStringLiteral(
            "Cold-start: 10-30s while preflight research runs (orchestrate + extraction). Later turns: ~2s."),
        content, 12));
    body->addStretch(1);
    // The large stretch gives the column nearly all the width until its cap of 640, after which
    // the side stretches centre it.
    row->addWidget(content, 100);
    row->addStretch(1);
    scroll->setWidget(inner);
    column->addWidget(scroll, 1);
}

QString OnboardingQATestPage::testingLine(const QString &stepId, const QString &substepId)
{
    // Both values go through one arg call, which fills the places in a single pass, so a "%2"
    // inside the step id stays as it is.
    return QStringLiteral("Testing stepId=\"%1\" / substepId=\"%2\"").arg(stepId, substepId);
}
