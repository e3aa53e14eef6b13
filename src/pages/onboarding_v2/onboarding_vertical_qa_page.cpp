/*
 * Hosts one question-and-answer card in a framed column and offers a way on when the card reports
 * that it is done. The target decides both which questions are asked and where back and continue
 * lead, so it is settled before the page is built and is not changed afterwards. The card's report
 * runs markDone, which adds the continue button to the same column.
 */
#include "pages/onboarding_v2/onboarding_vertical_qa_page.h"

#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_label.h"
#include "widgets/onboarding/onboarding_qa_card.h"

#include <QPointer>
#include <QVBoxLayout>
#include <QVariantMap>

OnboardingVerticalQAPage::Target OnboardingVerticalQAPage::interviewTarget(const QVariant &extra)
{
    Target target;
    // Set before the type check, so an extra that is not a map still leads back to the walker.
    target.returnTo = QString::fromLatin1(walkerstep::kWalkerRoute);
    if (extra.typeId() != QMetaType::QVariantMap)
        return target;
    const QVariantMap map = extra.toMap();
    // Only a real string counts. A missing key or a number yields nothing and the default stands:
    // { "stepId": 7 } keeps "research". An empty string does count and replaces the default.
    const auto text = [&map](const char *key) -> std::optional<QString> {
        const QVariant value = map.value(QLatin1String(key));
        if (value.typeId() != QMetaType::QString)
            return std::nullopt;
        return value.toString();
    };
    if (const auto step = text("stepId"))
        target.stepId = *step;
    if (const auto substep = text("substepId"))
        target.substepId = *substep;
    if (const auto back = text("returnTo"))
        target.returnTo = *back;
    return target;
}

OnboardingVerticalQAPage::OnboardingVerticalQAPage(Target target, QWidget *parent)
    : QWidget(parent)
    , m_target(std::move(target))
{
    setObjectName(QStringLiteral("onboarding-vertical-qa-page"));
    stepframe::Options options;
    options.maxWidth = 640;
    options.showBack = true;
    options.onBack = [this] { walkerstep::go(backRoute()); };
    const stepframe::Frame frame = stepframe::build(this, std::move(options));
    m_column = frame.column;
    ElegantLabel *title
        = confirmviews::heading(QStringLiteral("Let's learn about your background"), QStringLiteral("title"));
    title->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(title);
    ElegantLabel *line
        = confirmviews::bodyLine(QStringLiteral("We've done some research already. Confirm or tell us more."));
    line->setAlignment(Qt::AlignHCenter);
    m_column->addWidget(line);
    // The card holds this callback and may call it late, so it goes through a guarded pointer
    // rather than a bare this.
    QPointer<OnboardingVerticalQAPage> self(this);
    m_card = new OnboardingQACard(m_target.stepId, m_target.substepId, [self](const QANextResponse &) {
        if (self)
            self->markDone();
    });
    m_column->addWidget(m_card);
}

QString OnboardingVerticalQAPage::backRoute() const
{
    // With a return route set, back and continue lead to the same place; the two methods differ
    // only in their fallback.
    return m_target.returnTo.value_or(QStringLiteral("/onboarding/vertical/ready"));
}

QString OnboardingVerticalQAPage::doneRoute() const
{
    return m_target.returnTo.value_or(QStringLiteral("/dashboard"));
}

void OnboardingVerticalQAPage::markDone()
{
    // A second report would otherwise add a second button to the column.
    if (m_done)
        return;
    m_done = true;
    auto *button
        = new PrimaryButton(QStringLiteral("Continue to your workspace"), [this] { walkerstep::go(doneRoute()); });
    button->setObjectName(QStringLiteral("continue-to-workspace"));
    m_continue = button;
    m_column->addWidget(button, 0, Qt::AlignHCenter);
}
