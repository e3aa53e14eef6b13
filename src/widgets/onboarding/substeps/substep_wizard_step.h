#pragma once

#include "models/onboarding/substep.h"
#include "widgets/page/wizard_flow.h"

#include <QCoroTask>
#include <functional>

class DioClient;

// A wizard step drawn by the walker's substep card for the descriptor's
// answer type (a choice, several, prose, a pasted key, a connection): the
// card's own submit holds its answer and presses Continue; Continue is
// enabled only once the card answered, and sends the held answer through
// send (false keeps the user on the step). A connector's wizard builds its
// steps from these, as the walk shows them; the cards talk through `http`,
// which outlives the flow.
WizardStep substepWizardStep(DioClient &http, QString title, SubstepDescriptor descriptor,
    std::function<QCoro::Task<bool>(SubstepResult)> send, bool skippable = false);
