/*
 * Shows one proposed follow-up plan as a name, a description, a timeline of steps and a line on
 * what a reply does. The constructor builds each part once from the payload, and content() lists
 * the parts that have something to show. The name field is the one source of edits, so
 * composeEditedSpec() changes the name and takes the rest from the stored spec.
 */
#include "widgets/proposals/sequence_proposal_card.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

SequenceProposalCard::SequenceProposalCard(SequenceProposalPayloadV1 payload, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_name(new ProposalTextField(m_payload.spec.name, { QStringLiteral("e.g. \"Post-meeting follow-up\"") }, this))
{
    setObjectName(QStringLiteral("sequenceProposalCard"));
    auto *description = new SupportingValue(false, this);
    description->setText(m_payload.spec.description.value_or(QString()));
    m_description = description;
    // With no steps m_steps stays null, and content() takes that as the sign to leave the row out.
    if (!m_payload.spec.steps.isEmpty()) {
        m_steps = new QWidget(this);
        auto *column = kit::columnLayout(m_steps, { 0, 0, 0, 0 }, 6);
        for (const SequenceProposalStepV1 &step : std::as_const(m_payload.spec.steps)) {
            auto *row = new QHBoxLayout;
            row->setSpacing(10);
            auto *timing = new ElegantLabel(stepTiming(step), m_steps);
            timing->setObjectName(QStringLiteral("stepTiming"));
            timing->setStyle(TextStyle { 12, 600, 0.2, 1.4, {} });
            timing->setColorFunction([] { return AppTheme::txtSecondary(); });
            // One fixed width for each timing label makes the briefs start at the same column,
            // whatever the timing says.
            timing->setFixedWidth(84);
            auto *brief = new ElegantLabel(
                step.brief.trimmed(), TextStyle { 14, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtPrimary(); },
                m_steps);
            // Aligned to the top, so the timing stays beside the first line of a brief that wraps.
            row->addWidget(timing, 0, Qt::AlignTop);
            row->addWidget(brief, 1);
            column->addLayout(row);
        }
    }
    auto *reply = new ReadOnlyValue(ReadOnlyForm::SingleText, this);
    reply->setText(replyText(m_payload.spec.stopOnReply));
    m_reply = reply;
    QStringList questions;
    for (const ProposalAmbiguity &ambiguity : std::as_const(m_payload.ambiguities))
        questions << ambiguity.question;
    if (!questions.isEmpty())
        m_clarify = new ClarifyBlock(questions, this);
    // Children are shown together with their parent unless hidden explicitly, so parts that
    // content() leaves out would otherwise appear. m_steps and m_clarify may be null.
    for (QWidget *hidden : { static_cast<QWidget *>(m_name), m_description, m_steps, m_reply, m_clarify })
        if (hidden)
            hidden->hide();
    finishSetup();
}

// A label of " Next week " gives "Next week"; a blank label with offsetDays 3 gives "Day 3".
QString SequenceProposalCard::stepTiming(const SequenceProposalStepV1 &step)
{
    const QString label = step.cadenceLabel.trimmed();
    return label.isEmpty() ? QStringLiteral("Day %1").arg(step.offsetDays) : label;
}

QString SequenceProposalCard::replyText(bool stopOnReply)
{
    return stopOnReply ? QStringLiteral("Stops automatically when they reply.")
                       : QStringLiteral("Keeps going even after they reply.");
}

SequenceProposalSpecV1 SequenceProposalCard::composeEditedSpec() const
{
    // Trimmed here and not in the field, so the user's typing is left as it is.
    return m_payload.spec.copyWith(m_name->text().trimmed());
}

std::vector<OrderedJson> SequenceProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

ProposalCardContent SequenceProposalCard::content()
{
    const bool editing = isEditing();
    // The opening takes the name from the field, so an edited name shows there once the content is
    // made again.
    ProposalCardContent c = namedOpening(QStringLiteral("Here's a follow-up plan I'd set up for you"), m_name->text());
    if (editing) {
        c.heardText = m_payload.reasoning;
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Name"),
            QStringLiteral("What I call this follow-up plan."), m_name };
    }
    // A missing description and one of spaces alone are treated alike: no row.
    if (!m_payload.spec.description.value_or(QString()).trimmed().isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("description"), QStringLiteral("What it does"), std::nullopt,
            m_description };
    if (m_steps)
        c.fields << ProposalFieldSchema { QStringLiteral("steps"), QStringLiteral("Steps"), std::nullopt, m_steps };
    c.fields << ProposalFieldSchema { QStringLiteral("stopOnReply"), QStringLiteral("After a reply"), std::nullopt,
        m_reply };
    c.afterFields = m_clarify;
    return c;
}
