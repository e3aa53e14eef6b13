#pragma once

#include "models/dashboard/widget_spec.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;
class ElegantToneChip;

namespace proposal_fields {
class ChoiceChips;
class ProposalTextField;
class ReadOnlyValue;
} // namespace proposal_fields

// One proposed dashboard widget, as the chat reads it from a payload entry.
struct WidgetProposal
{
    WidgetSpec spec;
    WidgetProposalDisposition disposition = WidgetProposalDisposition::create;
    std::optional<QString> headline;
    std::optional<QString> existingWidgetName;

    // None without a "spec" map; a spec of the wrong shape throws JsonShapeError.
    static std::optional<WidgetProposal> fromJson(const QJsonObject &json);
};

// The chat's card for a proposed dashboard widget: the brief and the advice
// policy can be rewritten and the size picked. A widget proposed without a
// size shows "medium" but sends no size until one is picked.
class WidgetProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit WidgetProposalCard(WidgetProposal proposal, QWidget *parent = nullptr);

    WidgetSpec composeEditedSpec() const;
    std::vector<OrderedJson> editedEntries() const override;

    static QString shapeLabel(const QString &shapeId);
    QString subjectStripText() const;
    void chooseSize(WidgetSize size);

    proposal_fields::ProposalTextField *focusField() const { return m_focus; }
    proposal_fields::ProposalTextField *policyField() const { return m_policy; }

protected:
    ProposalCardContent content() override;

private:
    WidgetProposal m_proposal;
    WidgetSpec m_editedSpec;
    proposal_fields::ProposalTextField *m_focus;
    proposal_fields::ProposalTextField *m_policy;
    proposal_fields::ReadOnlyValue *m_focusRead;
    proposal_fields::ReadOnlyValue *m_policyRead;
    QWidget *m_subject;
    QWidget *m_shape;
    proposal_fields::ChoiceChips *m_sizes;
    QWidget *m_sizeRead;
    ElegantToneChip *m_sizeChip = nullptr;
    QWidget *m_badge = nullptr;
};
