#pragma once

#include "models/chat_substrate_contract/presentation_proposal.h"
#include "widgets/proposals/proposal_card_body.h"

class ElegantLabel;
class KitButtonBase;

namespace proposal_fields {
class ChoiceChips;
}

// The chat's card for a drafted slide deck: the slides in one line each, and
// the look to confirm (theme, watermark, shape). Every choice replaces the
// held spec at once; there is no edit mode.
class PresentationProposalCard : public ProposalCardBody
{
    Q_OBJECT
public:
    explicit PresentationProposalCard(PresentationProposalSpecV1 spec, QWidget *parent = nullptr);

    PresentationProposalSpecV1 composeEditedSpec() const { return m_editedSpec; }
    std::vector<OrderedJson> editedEntries() const override;

    // The nine placements the shape picker offers, with their labels.
    struct Placement
    {
        PresentationPlacementPreset preset;
        QString label;
    };
    static const QList<Placement> &placements();
    static QString slideSummaryLine(const PresentationProposalSlideV1 &slide, int index);

    void chooseTheme(PresentationTheme theme);
    void chooseAspectRatio(PresentationAspectRatio ratio);
    void choosePlacement(int index);
    void toggleWatermark();

    KitButtonBase *watermarkRow() const { return m_watermarkRow; }
    QString watermarkText() const;
    int chosenPlacement() const;

protected:
    ProposalCardContent content() override;

private:
    PresentationProposalSpecV1 m_editedSpec;
    QWidget *m_slides;
    proposal_fields::ChoiceChips *m_themes;
    KitButtonBase *m_watermarkRow;
    ElegantLabel *m_watermarkText;
    proposal_fields::ChoiceChips *m_ratios;
    proposal_fields::ChoiceChips *m_presets;
};
