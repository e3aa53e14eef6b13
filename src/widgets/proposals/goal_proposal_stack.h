#pragma once

#include "widgets/proposals/proposal_card_body.h"

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <functional>

class GoalProposalCard;

// A goal payload as the chat shows it: one card per readable entry, in
// payload order, or the fallback sentence when none could be read. Nothing
// can be approved from the fallback.
class GoalProposalStack : public QWidget, public ApprovableProposal
{
    Q_OBJECT
public:
    explicit GoalProposalStack(
        const QJsonValue &payload, std::function<QDateTime()> now = {}, QWidget *parent = nullptr);

    static QString unreadableText();
    const QList<GoalProposalCard *> &cards() const { return m_cards; }

    bool canApprove() const override { return !m_cards.isEmpty(); }
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const override;

private:
    QList<GoalProposalCard *> m_cards;
};
