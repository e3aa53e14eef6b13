#include "widgets/proposals/proposal_card_body.h"

#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>

std::shared_ptr<const ChatResumeEvent> ApprovableProposal::declineEvent(const QString &proposalId) const
{
    return std::make_shared<CancelProposalEventV1>(proposalId);
}

std::shared_ptr<const ChatResumeEvent> PrerequisiteProposal::approveEvent(const QString &proposalId) const
{
    return std::make_shared<ConfirmPrerequisiteEventV1>(proposalId, composeEditedPayload());
}

std::shared_ptr<const ChatResumeEvent> PrerequisiteProposal::declineEvent(const QString &proposalId) const
{
    return std::make_shared<CancelPrerequisiteEventV1>(proposalId);
}

ProposalCardBody::ProposalCardBody(QWidget *parent)
    : QWidget(parent)
    , m_shell(new InteractiveProposalCard(this))
    , m_toggle(new proposal_fields::EditModeToggle([this] { setEditing(!m_editing); }, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_shell);
}

void ProposalCardBody::setEditing(bool editing)
{
    if (editing == m_editing)
        return;
    m_editing = editing;
    rebuild();
}

std::shared_ptr<const ChatResumeEvent> ProposalCardBody::approveEvent(const QString &proposalId) const
{
    return std::make_shared<ConfirmProposalEventV1>(proposalId, editedEntries());
}

ProposalCardContent ProposalCardBody::namedOpening(const QString &heading, const QString &name) const
{
    ProposalCardContent c;
    c.heading = heading;
    c.headerTrailing = editToggle();
    const QString trimmed = name.trimmed();
    if (!m_editing && !trimmed.isEmpty())
        c.heroTitle = trimmed;
    return c;
}

void ProposalCardBody::rebuild()
{
    m_toggle->setEditing(m_editing);
    m_shell->setContent(content());
    emit rebuilt();
}

void ProposalCardBody::finishSetup()
{
    rebuild();
}
