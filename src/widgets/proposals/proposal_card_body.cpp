#include "widgets/proposals/proposal_card_body.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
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
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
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

namespace prerequisites {

QString lenientText(const QJsonObject &json, const char *key)
{
    const QJsonValue value = json.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

ElegantLabel *secondaryText(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(
        text, TextStyle { 13, 400, 0.1, 1.45, {} }, [] { return AppTheme::txtSecondary(); }, parent);
    return label;
}

QVBoxLayout *outerColumn(QWidget *owner, bool readable, const QString &unreadable)
{
    auto *outer = kit::columnLayout(owner, { 0, 0, 0, 0 });
    if (!readable) {
        auto *text = secondaryText(unreadable, owner);
        text->setObjectName(QStringLiteral("unreadableProposal"));
        outer->addWidget(text);
    }
    return outer;
}

Frame addFrame(
    QVBoxLayout *outer, const std::function<QWidget *(QWidget *card)> &chip, const QString &lead, int spacing)
{
    auto *card = new ElegantCard(outer->parentWidget());
    card->setAccent(toneColor(ElegantTone::Info));
    outer->addWidget(card);
    QVBoxLayout *column = card->contentLayout();
    column->setSpacing(spacing);
    auto *top = new QHBoxLayout;
    top->setSpacing(10);
    top->addWidget(chip(card), 0, Qt::AlignVCenter);
    auto *sentence = new ElegantLabel(
        lead, TextStyle { 14, 500, 0.1, 1.4, {} }, [] { return AppTheme::txtSecondary(); }, card);
    top->addWidget(sentence, 1);
    column->addLayout(top);
    return { card, column };
}

} // namespace prerequisites
