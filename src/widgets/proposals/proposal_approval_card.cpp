#include "widgets/proposals/proposal_approval_card.h"

#include "services/chat/chat_service.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/detached_task.h"
#include "widgets/proposals/proposal_card_body.h"

#include <QBoxLayout>

ProposalApprovalCard::ProposalApprovalCard(QWidget *body, ApprovableProposal *proposal, ChatService *chat,
    QString proposalId, QWidget *parent, const ProposalDecisionLabels &labels)
    : QWidget(parent)
    , m_body(body)
    , m_proposal(proposal)
    , m_chat(chat)
    , m_proposalId(std::move(proposalId))
    , m_labels(labels)
    , m_approve(new PrimaryButton(labels.approve))
    , m_decline(new TextActionButton(labels.decline))
    , m_status(new ElegantLabel(QString()))
{
    setObjectName(QStringLiteral("proposalApprovalCard"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    m_body->setParent(this);
    column->addWidget(m_body);

    auto *row = new QHBoxLayout;
    row->setContentsMargins(4, 0, 4, 0);
    row->setSpacing(8);
    m_status->setParent(this);
    m_status->setObjectName(QStringLiteral("approvalStatus"));
    m_status->setStyle(TextStyle { 13, 500, 0.1, 1.4, {} });
    m_status->setColorFunction([this] {
        return m_state == ProposalApprovalState::Failed ? toneColor(ElegantTone::Critical) : AppTheme::txtSecondary();
    });
    row->addWidget(m_status, 3);
    // Keeps the buttons at the row's end while the status line is empty.
    row->addStretch(1);
    m_decline->setParent(this);
    m_decline->setObjectName(QStringLiteral("declineButton"));
    m_approve->setParent(this);
    m_approve->setObjectName(QStringLiteral("approveButton"));
    m_approve->setHeight(36);
    row->addWidget(m_decline);
    row->addWidget(m_approve);
    column->addLayout(row);

    m_approve->setOnPressed([this] { detachTask(approve(), this, "approve proposal"); });
    m_decline->setOnPressed([this] { detachTask(decline(), this, "decline proposal"); });
    setState(ProposalApprovalState::Pending);
}

QCoro::Task<bool> ProposalApprovalCard::approve()
{
    return send(true);
}

QCoro::Task<bool> ProposalApprovalCard::decline()
{
    return send(false);
}

QCoro::Task<bool> ProposalApprovalCard::send(bool approving)
{
    // Refused before the first suspension, so a second click of a burst finds
    // the card busy and sends nothing.
    if (m_state == ProposalApprovalState::Sending || m_state == ProposalApprovalState::Approved
        || m_state == ProposalApprovalState::Declined || !m_chat)
        co_return false;
    if (approving && !m_proposal->canApprove())
        co_return false;
    // Composed from the live card at the click, before anything changes.
    std::shared_ptr<const ChatResumeEvent> event
        = approving ? m_proposal->approveEvent(m_proposalId) : m_proposal->declineEvent(m_proposalId);
    m_approving = approving;
    setState(ProposalApprovalState::Sending);
    QPointer<ProposalApprovalCard> self(this);
    QPointer<ChatService> chat = m_chat;
    const bool sent = co_await chat->sendInterruptResponse(
        m_proposalId, approving ? QStringLiteral("APPROVE") : QStringLiteral("REJECT"), event);
    if (!self)
        co_return sent;
    if (sent) {
        setState(approving ? ProposalApprovalState::Approved : ProposalApprovalState::Declined);
    } else {
        const QString reason = chat ? chat->error().value_or(QString()) : QString();
        setState(ProposalApprovalState::Failed,
            reason.isEmpty() ? QStringLiteral("That didn't go through. Please try again.") : reason);
    }
    co_return sent;
}

void ProposalApprovalCard::showStateForPreview(ProposalApprovalState state, const QString &failure)
{
    m_approving = true;
    setState(state, failure);
}

void ProposalApprovalCard::setState(ProposalApprovalState state, const QString &failure)
{
    m_state = state;
    m_failure = failure;
    const bool open = state == ProposalApprovalState::Pending || state == ProposalApprovalState::Failed;
    const bool canApprove = m_proposal->canApprove();
    m_approve->setVisible(open || state == ProposalApprovalState::Sending);
    m_decline->setVisible(open || state == ProposalApprovalState::Sending);
    m_approve->setText(
        state == ProposalApprovalState::Failed && m_approving ? QStringLiteral("Try again") : m_labels.approve);
    m_approve->setOnPressed(open && canApprove
            ? std::function<void()>([this] { detachTask(approve(), this, "approve proposal"); })
            : std::function<void()>());
    m_decline->setOnPressed(open ? std::function<void()>([this] { detachTask(decline(), this, "decline proposal"); })
                                 : std::function<void()>());
    m_body->setEnabled(open);
    switch (state) {
    case ProposalApprovalState::Pending:
        m_status->setText(
            canApprove ? QString() : QStringLiteral("I couldn't show this proposal, so it can't be approved."));
        break;
    case ProposalApprovalState::Sending:
        m_status->setText(m_approving ? QStringLiteral("Approving…") : QStringLiteral("Declining…"));
        break;
    case ProposalApprovalState::Failed:
        m_status->setText(failure);
        break;
    case ProposalApprovalState::Approved:
        m_status->setText(QStringLiteral("Approved"));
        break;
    case ProposalApprovalState::Declined:
        m_status->setText(QStringLiteral("Declined"));
        break;
    }
    m_status->setVisible(!m_status->text().isEmpty());
    emit stateChanged(state);
}
