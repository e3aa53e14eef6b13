#pragma once

#include "models/chat_substrate_contract/manuscript_edit_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

// The chat's read-only card for proposed chapter changes: one row per change,
// a change with new text opens a preview in place. Confirming sends no
// edited payload: nothing here can be edited.
class ManuscriptEditProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit ManuscriptEditProposalCard(ManuscriptEditProposalPayloadV1 payload, QWidget *parent = nullptr);

    static QString changesLabel(qsizetype count);
    std::vector<OrderedJson> editedEntries() const override { return {}; }
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const override;

    // A tap on a change's line; only a change with text to preview opens.
    void toggleChange(int index);
    bool isChangeOpen(int index) const;
    bool hasPreview(int index) const;

protected:
    ProposalCardContent content() override;

private:
    ManuscriptEditProposalPayloadV1 m_payload;
    QWidget *m_list;
    QList<QWidget *> m_previews;
};
