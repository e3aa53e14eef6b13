#pragma once

#include "models/chat_substrate_contract/chat_resume_events.h"
#include "widgets/proposals/interactive_proposal_card.h"

#include <QJsonObject>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class ElegantCard;
class ElegantLabel;
class QVBoxLayout;

namespace proposal_fields {
class EditModeToggle;
}

// What the approval path needs of a card: the events it would send, composed
// at the moment of the click from what the card shows.
class ApprovableProposal
{
public:
    virtual ~ApprovableProposal() = default;
    // False when the card could not show its proposal; nothing is approved then.
    virtual bool canApprove() const { return true; }
    virtual std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const = 0;
    virtual std::shared_ptr<const ChatResumeEvent> declineEvent(const QString &proposalId) const;
};

// A card for something a plan needs first (a connection, a source, a
// subject): approving confirms the prerequisite with what the card shows,
// declining cancels it.
class PrerequisiteProposal : public ApprovableProposal
{
public:
    virtual OrderedJson composeEditedPayload() const = 0;
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const final;
    std::shared_ptr<const ChatResumeEvent> declineEvent(const QString &proposalId) const final;
};

// What every prerequisite card is built from.
namespace prerequisites {
// A payload text read leniently: the card reads a raw map, and a key of the
// wrong type must not throw out of a constructor into the event loop.
QString lenientText(const QJsonObject &json, const char *key);
// The cards' running text: 13 px in the secondary colour.
ElegantLabel *secondaryText(const QString &text, QWidget *parent);
// The card's own column, without margins. A payload that is not an object
// shows only the unreadable sentence (named "unreadableProposal") in it.
QVBoxLayout *outerColumn(QWidget *owner, bool readable, const QString &unreadable);
// The info-accented card added to the outer column, its column opening with
// a row of the chip (made with the card as parent) beside the lead sentence.
struct Frame
{
    ElegantCard *card = nullptr;
    QVBoxLayout *column = nullptr;
};
Frame addFrame(
    QVBoxLayout *outer, const std::function<QWidget *(QWidget *card)> &chip, const QString &lead, int spacing);
} // namespace prerequisites

// The base of every card drawn on the shell: it holds the shell, the edit
// flag and the toggle; a card supplies its content for the current mode and
// the spec it would approve. Editors are made once by the card and survive
// every rebuild, so typed text is never thrown away.
class ProposalCardBody : public QWidget, public ApprovableProposal
{
    Q_OBJECT
public:
    explicit ProposalCardBody(QWidget *parent = nullptr);

    InteractiveProposalCard *shell() const { return m_shell; }
    bool isEditing() const { return m_editing; }
    void setEditing(bool editing);
    proposal_fields::EditModeToggle *editToggle() const { return m_toggle; }

    // The edited specs, one per proposal the card shows, as each spec's toJson
    // writes it. Confirming sends them as the edited payload.
    virtual std::vector<OrderedJson> editedEntries() const = 0;
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const override;

signals:
    // After each rebuild, so the holder can track what is shown.
    void rebuilt();

protected:
    virtual ProposalCardContent content() = 0;
    // The opening every named proposal shares: the heading with the edit
    // toggle beside it, and in read mode the typed name as the hero title.
    ProposalCardContent namedOpening(const QString &heading, const QString &name) const;
    // Lays the card out again from its state (mode, held spec, chips).
    void rebuild();
    // Call once at the end of the derived constructor.
    void finishSetup();

private:
    InteractiveProposalCard *m_shell;
    proposal_fields::EditModeToggle *m_toggle;
    bool m_editing = false;
};
