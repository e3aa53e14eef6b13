#include "widgets/proposals/project_proposal_card.h"

#include "models/chat_substrate_contract/goal_proposal.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QBoxLayout>
#include <nlohmann/json.hpp>

using namespace proposal_fields;

namespace {

// One starting member: a faint rounded chip with a kind mark, the member's
// name and what kind of item it is.
class MemberChip : public FilledBox
{
public:
    MemberChip(const ProjectProposalMemberLink &link, QWidget *parent)
        : FilledBox([] { return AppTheme::subtleOverlay(0.05); }, 8, parent)
    {
        setObjectName(QStringLiteral("memberChip"));
        auto *row = kit::rowLayout(this, { 10, 5, 10, 5 }, 6);
        const QString kind = ProjectProposalCard::memberKindLabel(link.memberKind);
        auto *mark = new ElegantLabel(
            kind.left(1).toUpper(), TextStyle { 11, 700, 0, 1.2, {} }, [] { return AppTheme::accent(); }, this);
        mark->setWordWrap(false);
        auto *name = new ElegantLabel(
            link.memberName, TextStyle { 13, 500, 0.1, 1.3, {} }, [] { return AppTheme::txtPrimary(); }, this);
        name->setWordWrap(false);
        auto *label = new ElegantLabel(kind, this);
        label->setObjectName(QStringLiteral("memberKind"));
        label->setStyle(TextStyle { 12, 400, 0.1, 1.3, {} });
        label->setColorFunction([] { return AppTheme::txtTertiary(); });
        label->setWordWrap(false);
        row->addWidget(mark);
        row->addWidget(name);
        row->addWidget(label);
    }
};

} // namespace

ProjectProposalCard::ProjectProposalCard(ProjectProposalPayloadV1 payload, QWidget *parent)
    : ProposalCardBody(parent)
    , m_payload(std::move(payload))
    , m_name(new ProposalTextField(m_payload.spec.name, { QStringLiteral("e.g. \"Q3 website refresh\"") }, this))
    , m_brief(new SupportingValue(false, this))
    , m_targetDate(new ReadOnlyValue(ReadOnlyForm::SingleText, this))
{
    setObjectName(QStringLiteral("projectProposalCard"));
    m_brief->setText(m_payload.spec.brief.value_or(QString()));
    m_targetDate->setText(formatTargetDate(m_payload.spec.targetDate.value_or(QString())));
    if (!m_payload.spec.initialMemberLinks.isEmpty()) {
        m_members = new QWidget(this);
        auto *flow = new FlowLayout(m_members, 8, 8);
        flow->setContentsMargins(0, 0, 0, 0);
        for (const ProjectProposalMemberLink &link : std::as_const(m_payload.spec.initialMemberLinks))
            flow->addWidget(new MemberChip(link, m_members));
    }
    QStringList questions;
    for (const ProposalAmbiguity &ambiguity : std::as_const(m_payload.ambiguities))
        questions << ambiguity.question;
    if (!questions.isEmpty())
        m_clarify = new ClarifyBlock(questions, this);
    for (QWidget *hidden : { static_cast<QWidget *>(m_name), static_cast<QWidget *>(m_brief),
             static_cast<QWidget *>(m_targetDate), m_members, m_clarify })
        if (hidden)
            hidden->hide();
    finishSetup();
}

QString ProjectProposalCard::memberKindLabel(const QString &kind)
{
    if (kind == QLatin1String("note"))
        return QStringLiteral("Note");
    if (kind == QLatin1String("routine"))
        return QStringLiteral("Scheduled check-in");
    if (kind == QLatin1String("sequence"))
        return QStringLiteral("Follow-up plan");
    if (kind == QLatin1String("subject"))
        return QStringLiteral("Tracked topic");
    if (kind == QLatin1String("task"))
        return QStringLiteral("Task");
    return kind;
}

QString ProjectProposalCard::formatTargetDate(const QString &text)
{
    const std::optional<GoalHorizonDate> date = GoalHorizonDate::fromText(text);
    return date ? formatDayMonYear(date->moment.date()) : text;
}

ProjectProposalSpec ProjectProposalCard::composeEditedSpec() const
{
    return m_payload.spec.copyWith(m_name->text().trimmed());
}

std::vector<OrderedJson> ProjectProposalCard::editedEntries() const
{
    return { composeEditedSpec().toJson() };
}

ProposalCardContent ProjectProposalCard::content()
{
    const bool editing = isEditing();
    const ProjectProposalSpec &spec = m_payload.spec;
    ProposalCardContent c = namedOpening(QStringLiteral("Here's a project I'd set up for you"), m_name->text());
    if (editing)
        c.heardText = m_payload.reasoning;
    if (editing)
        c.fields << ProposalFieldSchema { QStringLiteral("name"), QStringLiteral("Name"),
            QStringLiteral("What to call this project."), m_name };
    if (!spec.brief.value_or(QString()).trimmed().isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("brief"), QStringLiteral("What it is"), std::nullopt,
            m_brief };
    if (!spec.targetDate.value_or(QString()).trimmed().isEmpty())
        c.fields << ProposalFieldSchema { QStringLiteral("targetDate"), QStringLiteral("Target date"), std::nullopt,
            m_targetDate };
    if (m_members)
        c.fields << ProposalFieldSchema { QStringLiteral("members"), QStringLiteral("Starting with"), std::nullopt,
            m_members };
    c.afterFields = m_clarify;
    return c;
}
