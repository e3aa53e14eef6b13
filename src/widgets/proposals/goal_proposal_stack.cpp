/*
 * Builds one GoalProposalCard for each goal it can read from a payload and gathers their edited
 * specs into a single approval event. The list of cards is the only state: filled once in the
 * constructor, it decides both whether the notice shows and whether approval is possible.
 */
#include "widgets/proposals/goal_proposal_stack.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/json_reader.h"
#include "widgets/proposals/goal_proposal_card.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QLoggingCategory>

GoalProposalStack::GoalProposalStack(const QJsonValue &payload, std::function<QDateTime()> now, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("goalProposalStack"));
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 12);
    // A lone value is wrapped so that it takes the same path as a list. A null payload becomes one
    // entry that is no object, is skipped, and leads to the notice.
    const QJsonArray entries = payload.isArray() ? payload.toArray() : QJsonArray { payload };
    for (const QJsonValue &entry : entries) {
        if (!entry.isObject())
            continue;
        // Caught per entry, so one malformed goal costs only its own card.
        try {
            if (std::optional<GoalProposalEntry> read = GoalProposalEntry::fromJson(entry.toObject())) {
                auto *card = new GoalProposalCard(read->spec, read->existingGoalName, now, this);
                m_cards << card;
                column->addWidget(card);
            }
        } catch (const JsonShapeError &error) {
            qWarning().noquote() << "[GoalProposalStack] skipped a goal entry:" << error.what();
        }
    }
    if (m_cards.isEmpty()) {
        auto *notice = new ElegantLabel(unreadableText(), this);
        notice->setObjectName(QStringLiteral("unreadableProposal"));
        notice->setStyle(TextStyle { 14, 400, 0.1, 1.45, {} });
        notice->setColorFunction([] { return AppTheme::txtSecondary(); });
        column->addWidget(notice);
    }
}

QString GoalProposalStack::unreadableText()
{
    return QStringLiteral("I drafted a goal but couldn't load its details here. Please try again.");
}

// Reads the cards at the moment of the call, so edits still open in a field are included. Entries
// keep the order of the cards.
std::shared_ptr<const ChatResumeEvent> GoalProposalStack::approveEvent(const QString &proposalId) const
{
    std::vector<OrderedJson> entries;
    for (const GoalProposalCard *card : m_cards)
        entries.push_back(card->composeEditedSpec().toJson());
    return std::make_shared<ConfirmProposalEventV1>(proposalId, std::move(entries));
}
