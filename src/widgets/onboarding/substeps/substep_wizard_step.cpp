/*
 * Wraps a substep's card in a wizard step. The step's functions share one held answer: the card's
 * callback fills it and asks the surrounding flow to advance, canContinue tests it and commit
 * sends it.
 */
#include "widgets/onboarding/substeps/substep_wizard_step.h"

#include "utils/detached_task.h"
#include "widgets/onboarding/substeps/substep_renderer_registry.h"

#include <QPointer>
#include <memory>
#include <optional>

namespace {

// The answer the step's card last reported; a new card starts without one.
struct HeldAnswer
{
    std::optional<SubstepResult> result;
};

WizardFlow *flowOf(QWidget *widget)
{
    for (QWidget *at = widget; at; at = at->parentWidget()) {
        if (auto *flow = qobject_cast<WizardFlow *>(at))
            return flow;
    }
    return nullptr;
}

QCoro::Task<bool> sendHeld(std::shared_ptr<HeldAnswer> held, std::function<QCoro::Task<bool>(SubstepResult)> send)
{
    // Without an answer or a sender nothing is sent, and the result is false.
    if (!held->result || !send)
        co_return false;
    QCoro::Task<bool> sending = send(*held->result);
    co_return co_await std::move(sending);
}

} // namespace

WizardStep substepWizardStep(DioClient &http, QString title, SubstepDescriptor descriptor,
    std::function<QCoro::Task<bool>(SubstepResult)> send, bool skippable)
{
    auto held = std::make_shared<HeldAnswer>();
    WizardStep step;
    step.id = descriptor.moduleId.isEmpty() ? descriptor.substepId : descriptor.moduleId + u'.' + descriptor.substepId;
    step.title = std::move(title);
    step.skippable = skippable;
    step.body = [held, descriptor, client = &http]() -> QWidget * {
        // A rebuilt body must not continue with the answer of the card before it.
        held->result.reset();
        // The callback is made before the card exists, so it reaches the card through this shared
        // pointer, filled in afterwards; an answer reported during construction is held but
        // advances nothing.
        auto card = std::make_shared<QPointer<QWidget>>();
        QWidget *built = SubstepRendererRegistry::build(*client, descriptor, [held, card](const SubstepResult &result) {
            held->result = result;
            WizardFlow *flow = *card ? flowOf(*card) : nullptr;
            if (!flow)
                return;
            // The answer just stored changes canContinue, so the buttons are refreshed before
            // advancing.
            flow->refreshButtons();
            detachTask(flow->advance(), flow, "sending a wizard step's answer", [](bool) {});
        });
        *card = built;
        return built;
    };
    step.canContinue = [held] { return held->result.has_value(); };
    step.commit = [held, send = std::move(send)] { return sendHeld(held, send); };
    return step;
}
