/*
 * Shows one proposed routine and turns the user's edits back into a spec. The widgets are built
 * once and kept, and content() picks which of them the card shows for the current mode. The text
 * fields hold the edits, so both the read view and composeEditedSpec() take the name and the work
 * from them and not from the payload.
 */
#include "widgets/proposals/routine_proposal_card.h"

#include "widgets/proposals/proposal_field_components.h"

#include <nlohmann/json.hpp>

using namespace proposal_fields;

// The fields read m_payload, not the moved-from argument, so m_payload must stay declared before
// them.
RoutineProposalCard::RoutineProposalCard(RoutineProposalPayloadV1 payload, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_name(new ProposalTextField(m_payload.spec.name, { QStringLiteral("e.g. \"Morning news round-up\"") }, this))
    , m_action(new ProposalTextField(m_payload.spec.action,
          { QStringLiteral("e.g. \"Pull the overnight mentions and send me a short summary\""), 4 }, this))
    , m_actionRead(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_cadence(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
    , m_intent(new SupportingValue(false, this))
{
    setObjectName(QStringLiteral("routineProposalCard"));
    m_cadence->setText(m_payload.spec.cadenceLabel);
    m_intent->setText(m_payload.spec.intent);
    QStringList questions;
    for (const ProposalAmbiguity &ambiguity : std::as_const(m_payload.ambiguities))
        questions << ambiguity.question;
    if (!questions.isEmpty())
        m_clarify = new ClarifyBlock(questions, this);
    // A child not hidden here would appear with the card even when content() leaves it out, as it
    // does the schedule when its label is blank. m_clarify is null when there are no questions.
    for (QWidget *hidden :
        { static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_action), static_cast<QWidget *>(m_actionRead),
            static_cast<QWidget *>(m_cadence), static_cast<QWidget *>(m_intent), m_clarify })
        if (hidden)
            hidden->hide();
    finishSetup();
}

RoutineProposalSpecV1 RoutineProposalCard::composeEditedSpec() const
{
    // The work is passed first and the name second; both are strings, so a swap would still
    // compile.
    return m_payload.spec.copyWith(m_action->text().trimmed(), m_name->text().trimmed());
}

std::vector<OrderedJson> RoutineProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

ProposalCardContent RoutineProposalCard::content()
{
    const bool editing = isEditing();
    ProposalCardContent c = namedOpening(QStringLiteral("Here's a check-in I'd schedule for you"), m_name->text());
    if (editing) {
        c.heardText = m_payload.reasoning;
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Name"),
            QStringLiteral("What I call this check-in."), m_name };
    }
    // Copied over on each call, so leaving edit mode shows the text just typed.
    m_actionRead->setText(m_action->text());
    c.fields << ProposalFieldSchema { QStringLiteral("action"), QStringLiteral("What I will do"),
        editing ? std::optional<QString>(QStringLiteral("The work I do each time this runs.")) : std::nullopt,
        editing ? static_cast<QWidget *>(m_action) : static_cast<QWidget *>(m_actionRead) };
    // A blank label drops the whole row instead of showing a title with nothing under it.
    if (!m_payload.spec.cadenceLabel.trimmed().isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("cadenceLabel"), QStringLiteral("When"), std::nullopt,
            m_cadence };
    if (!m_payload.spec.intent.trimmed().isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("intent"), QStringLiteral("Why"), std::nullopt, m_intent };
    c.afterFields = m_clarify;
    return c;
}
