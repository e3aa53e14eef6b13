#pragma once

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>

class ApprovableProposal;
class ChatService;
class ElegantLabel;
class PrimaryButton;
class TextActionButton;

enum class ProposalApprovalState { Pending, Sending, Failed, Approved, Declined };

// The two answers' words; prerequisites read "Save for later" / "Skip this".
struct ProposalDecisionLabels
{
    QString approve = QStringLiteral("Approve");
    QString decline = QStringLiteral("Decline");
};

// A proposal card with its decision row: Approve and Decline, what is being
// sent, why a send failed (and a retry), and the outcome. The card body is
// made once per pending approval and kept, so a failed approve, a redraw or
// any number of chat notices never throw the user's edits away; the event is
// composed from the live body at the click. One send runs at a time.
class ProposalApprovalCard : public QWidget
{
    Q_OBJECT
public:
    // body must be a QWidget that implements ApprovableProposal; the card owns it.
    ProposalApprovalCard(QWidget *body, ApprovableProposal *proposal, ChatService *chat, QString proposalId,
        QWidget *parent = nullptr, const ProposalDecisionLabels &labels = {});

    ProposalApprovalState state() const { return m_state; }
    QString failureText() const { return m_failure; }
    QWidget *body() const { return m_body; }
    PrimaryButton *approveButton() const { return m_approve; }
    TextActionButton *declineButton() const { return m_decline; }

    // Awaitable forms of the two buttons; a call while a send runs, or after
    // the outcome, does nothing and gives false.
    QCoro::Task<bool> approve();
    QCoro::Task<bool> decline();

    // Shows a state without sending (the gallery of states).
    void showStateForPreview(ProposalApprovalState state, const QString &failure = {});

signals:
    void stateChanged(ProposalApprovalState state);

private:
    QCoro::Task<bool> send(bool approving);
    void setState(ProposalApprovalState state, const QString &failure = {});

    QWidget *m_body;
    ApprovableProposal *m_proposal;
    QPointer<ChatService> m_chat;
    QString m_proposalId;
    ProposalDecisionLabels m_labels;
    ProposalApprovalState m_state = ProposalApprovalState::Pending;
    bool m_approving = false;
    QString m_failure;
    PrimaryButton *m_approve;
    TextActionButton *m_decline;
    ElegantLabel *m_status;
};
