/*
 * Shows two cards that let the user choose between the new onboarding and the existing one. The
 * existing card goes straight to the route the user was heading for. The new card first resets the
 * vertical onboarding provider and then opens the welcome route, so its navigation waits for that
 * reset.
 */
#include "pages/onboarding_v2/flow_choice_page.h"

#include "pages/onboarding_v2/confirm_step_views.h"
#include "pages/onboarding_v2/step_page_frame.h"
#include "pages/onboarding_v2/walker_step_support.h"
#include "pages/onboarding_v2/widgets/choice_card.h"
#include "providers/vertical_onboarding_provider.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "utils/detached_task.h"

#include <QVBoxLayout>

namespace {
namespace flowchoiceview {
constexpr char32_t kNewFlowGlyph = 0xE412;
constexpr char32_t kExistingFlowGlyph = 0xE1F5;
} // namespace flowchoiceview
} // namespace

FlowChoicePage::FlowChoicePage(VerticalOnboardingProvider *vertical, QString intended, QWidget *parent)
    : QWidget(parent)
    , m_vertical(vertical)
    , m_intended(intended.isEmpty() ? QString::fromLatin1(kDefaultIntended) : std::move(intended))
{
    setObjectName(QStringLiteral("flow-choice-page"));
    stepframe::Options options;
    options.maxWidth = 520;
    options.centreVertically = true;
    const stepframe::Frame frame = stepframe::build(this, std::move(options));
    ElegantLabel *title = confirmviews::heading(QStringLiteral("Welcome back"), QStringLiteral("title"));
    title->setAlignment(Qt::AlignHCenter);
    frame.column->addWidget(title);
    ElegantLabel *line = confirmviews::bodyLine(
        QStringLiteral("We're prototyping a new onboarding flow on this build. Pick which one you'd like to try."));
    line->setAlignment(Qt::AlignHCenter);
    frame.column->addWidget(line);
    frame.column->addSpacing(12);

    ChoiceCard::Params fresh;
    fresh.title = QStringLiteral("Try the new flow");
    fresh.subtitle = QStringLiteral("Walk through the new portfolio-based onboarding");
    fresh.icon = flowchoiceview::kNewFlowGlyph;
    fresh.accent = [] { return AppTheme::primary(); };
    // onTap is a plain callback and cannot await, so the coroutine is handed to detachTask with
    // the page and a label for the task.
    fresh.onTap = [this] { detachTask(startNewFlow(), this, "[FlowChoice] new flow"); };
    m_newFlow = new ChoiceCard(std::move(fresh));
    m_newFlow->setObjectName(QStringLiteral("new-flow"));
    frame.column->addWidget(m_newFlow);

    ChoiceCard::Params existing;
    existing.title = QStringLiteral("Use the existing flow");
    existing.subtitle = QStringLiteral("Continue with the current onboarding as it is today");
    existing.icon = flowchoiceview::kExistingFlowGlyph;
    existing.accent = [] { return AppTheme::txtSecondary(); };
    // Nothing is reset on this path, so an earlier persona pick stays as it was.
    existing.onTap = [this] { walkerstep::go(m_intended); };
    m_existing = new ChoiceCard(std::move(existing));
    m_existing->setObjectName(QStringLiteral("existing-flow"));
    frame.column->addWidget(m_existing);
}

QCoro::Task<void> FlowChoicePage::startNewFlow()
{
    // The page may be destroyed while the reset is awaited, and `this` would then dangle; the
    // guarded pointer is what can still be checked.
    QPointer<FlowChoicePage> self(this);
    // An earlier persona pick must not carry into the new walk.
    if (m_vertical)
        co_await m_vertical->reset();
    // If the page has gone in the meantime, the user is already elsewhere and must not be taken to
    // the welcome route.
    if (!self)
        co_return;
    walkerstep::go(QStringLiteral("/onboarding/welcome"));
}
