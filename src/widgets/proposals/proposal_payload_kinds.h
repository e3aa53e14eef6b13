#pragma once

#include "widgets/chat/payload_kind_registry.h"

#include <QJsonValue>
#include <QPointer>
#include <QWidget>
#include <functional>

class ApprovableProposal;
class DioClient;
class PayloadKindSet;

// A proposal card's body kept in the interrupt's controller state: made once
// per pending interrupt and payload, and handed to every frame drawn for it,
// so scrolling away, a redraw or a failed approve never loses an edit.
class ProposalBodyState : public HitlControllerState
{
public:
    ProposalBodyState(QWidget *body, ApprovableProposal *proposal);
    ~ProposalBodyState() override;

    QWidget *body() const { return m_body; }
    ApprovableProposal *proposal() const { return m_proposal; }

private:
    QPointer<QWidget> m_body;
    ApprovableProposal *m_proposal;
};

// What the frame shows: a host that lends the kept body out and gives it back
// (unparented, hidden) when the frame goes, instead of deleting it.
class ProposalBodyHost : public QWidget
{
    Q_OBJECT
public:
    explicit ProposalBodyHost(QWidget *body, QWidget *parent = nullptr);
    ~ProposalBodyHost() override;

private:
    QPointer<QWidget> m_body;
};

// Makes a kind's body from the message's payload: the widget and what it
// approves. A card that sends requests of its own sends them over `http`.
using ProposalBodyFactory
    = std::function<std::pair<QWidget *, ApprovableProposal *>(const QJsonValue &payload, DioClient *http)>;

// The payload-kind entry of a proposal card family built on a factory.
HitlRenderBody proposalRenderBody(ProposalBodyFactory factory);
HitlComposeEvent proposalConfirmEvent(ProposalBodyFactory factory);
HitlComposeEvent proposalCancelEvent(ProposalBodyFactory factory);

// The proposal and prerequisite kinds these cards answer.
void addProposalPayloadKinds(PayloadKindSet &set);
