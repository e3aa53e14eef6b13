/*
 * Turns the JSON payload of a chat message into a proposal widget and composes the event sent when
 * that proposal is confirmed or declined. The registration function at the end pairs each kind
 * with a factory that returns the widget and its approval interface. The first render stores that
 * pair in the message's controller, and later renders, confirm and cancel reuse it, so edits made
 * in a card reach the event. The body belongs to that state and not to the host widget around it,
 * so it outlives hosts that come and go. If no body was kept, confirm and cancel build a temporary
 * one from the message.
 */
#include "widgets/proposals/proposal_payload_kinds.h"

#include "models/message.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/laid_box.h"
#include "utils/json_reader.h"
#include "widgets/chat/default_payload_kinds.h"
#include "widgets/proposals/batch_proposal_rows.h"
#include "widgets/proposals/connection_prerequisite_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/input_stream_proposal_card.h"
#include "widgets/proposals/mandate_proposal_card.h"
#include "widgets/proposals/manuscript_edit_proposal_card.h"
#include "widgets/proposals/multi_item_interrupt_row.h"
#include "widgets/proposals/playbook_proposal_card.h"
#include "widgets/proposals/presentation_edit_proposal_card.h"
#include "widgets/proposals/presentation_proposal_card.h"
#include "widgets/proposals/project_proposal_card.h"
#include "widgets/proposals/routine_proposal_card.h"
#include "widgets/proposals/sequence_proposal_card.h"
#include "widgets/proposals/source_adapter_prerequisite_card.h"
#include "widgets/proposals/story_project_proposal_card.h"
#include "widgets/proposals/subject_create_prerequisite_card.h"
#include "widgets/proposals/subject_proposal_card.h"
#include "widgets/proposals/widget_proposal_card.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <stdexcept>
#include <type_traits>

namespace {

// Cards of one kind for each readable entry, in payload order, or the
// kind's sentence when none could be read; nothing is approved from that.
class ProposalCardStack : public QWidget, public ApprovableProposal
{
public:
    ProposalCardStack(const QList<ProposalCardBody *> &cards, const QString &unreadable)
        : m_cards(cards)
    {
        auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 12);
        for (ProposalCardBody *card : cards) {
            // The cards arrive without a parent. From here the stack owns them and deletes them
            // with itself, and m_cards merely points at its children.
            card->setParent(this);
            column->addWidget(card);
        }
        // An empty list means that no entry could be read, so the sentence takes the place of the
        // cards and canApprove() stays false.
        if (cards.isEmpty()) {
            auto *notice = new ElegantLabel(unreadable, this);
            notice->setObjectName(QStringLiteral("unreadableProposal"));
            notice->setStyle(TextStyle { 14, 400, 0.1, 1.45, {} });
            notice->setColorFunction([] { return AppTheme::txtSecondary(); });
            column->addWidget(notice);
        }
    }

    // Must be checked before approveEvent(): with no cards, that method would still build a
    // confirm event, one with an empty entry list.
    bool canApprove() const override { return !m_cards.isEmpty(); }
    std::shared_ptr<const ChatResumeEvent> approveEvent(const QString &proposalId) const override
    {
        // A card that sends no edits (a read-only card) confirms as proposed.
        if (m_cards.size() == 1)
            return m_cards.first()->approveEvent(proposalId);
        // With several cards their entries are joined into one flat list in card order: cards
        // giving 2 and 1 entries confirm with 3.
        std::vector<OrderedJson> entries;
        for (const ProposalCardBody *card : m_cards)
            for (OrderedJson &entry : card->editedEntries())
                entries.push_back(std::move(entry));
        return std::make_shared<ConfirmProposalEventV1>(proposalId, std::move(entries));
    }

private:
    QList<ProposalCardBody *> m_cards;
};

// Brings both payload shapes to one list: a lone object becomes a list of one, an array is taken
// as it is. Values that are not objects are dropped without a log line, so [{…}, 3, null] gives
// one entry and a null payload gives none.
QList<QJsonObject> payloadEntries(const QJsonValue &payload)
{
    QList<QJsonObject> out;
    const QJsonArray list = payload.isArray() ? payload.toArray() : QJsonArray { payload };
    for (const QJsonValue &entry : list)
        if (entry.isObject())
            out << entry.toObject();
    return out;
}

// The entries its reader accepts, in payload order; an entry of the wrong
// shape is skipped with a log line rather than failing the whole message.
template<typename Read> auto readEntries(const QJsonValue &payload, Read read)
{
    using Record = typename std::invoke_result_t<Read, const QJsonObject &>::value_type;
    // Record is the type inside the optional that the reader returns, so one template serves all
    // the kinds.
    QList<Record> records;
    for (const QJsonObject &entry : payloadEntries(payload)) {
        // The try sits inside the loop so that a bad entry costs only itself. There are two ways
        // to be skipped: an empty optional passes silently, a JsonShapeError is logged. Other
        // exceptions are not caught here and leave the function.
        try {
            if (auto record = read(entry))
                records << std::move(*record);
        } catch (const JsonShapeError &error) {
            qWarning().noquote() << "[ProposalPayloadKinds] skipped an entry:" << error.what();
        }
    }
    return records;
}

// One card per readable entry, stacked, or the kind's sentence when none.
template<typename Card, typename Read>
std::pair<QWidget *, ApprovableProposal *> stackOf(const QJsonValue &payload, const QString &unreadable, Read read)
{
    QList<ProposalCardBody *> cards;
    // The list is a temporary that lives as long as the loop, so its records can be moved into the
    // cards.
    for (auto &record : readEntries(payload, read))
        cards << new Card(std::move(record));
    auto *stack = new ProposalCardStack(cards, unreadable);
    // Both halves of the pair are the same object seen through its two bases. Deleting the widget
    // therefore also ends the proposal pointer, and only the widget may be deleted.
    return { stack, stack };
}

// A kind that may carry several proposals: one is its card, two or more
// the keep-or-drop table, none the kind's sentence.
template<typename Card, typename Read, typename Title, typename Row, typename Entry>
std::pair<QWidget *, ApprovableProposal *> batchableOf(
    const QJsonValue &payload, const QString &unreadable, Read read, Title title, Row row, Entry entry)
{
    auto records = readEntries(payload, read);
    // Counts the records that were read, not the entries that were sent: a payload of three with
    // two unreadable entries shows a single editable card, not the table. Zero records also come
    // this way and leave the stack with its sentence.
    if (records.size() < 2) {
        QList<ProposalCardBody *> cards;
        for (auto &record : records)
            cards << new Card(std::move(record));
        auto *stack = new ProposalCardStack(cards, unreadable);
        return { stack, stack };
    }
    QList<BatchProposalRow> rows;
    std::vector<OrderedJson> entries;
    // Rows and entries are filled in the same pass, so index i in both lists describes the same
    // record. The records are only read here, not moved, because title() still needs all of them
    // below.
    for (const auto &record : std::as_const(records)) {
        rows << row(record);
        entries.push_back(entry(record));
    }
    auto *batch = new BatchProposalApproval(title(records), std::move(rows), std::move(entries));
    return { batch, batch };
}

// Returns the state kept in the controller, building it on first use. A state whose body is null
// counts as absent and is replaced by a new one. While a body exists, payload and http are
// ignored, so a later render does not rebuild the card or lose what was typed into it.
ProposalBodyState *keptState(
    HitlPayloadController &controller, const ProposalBodyFactory &factory, const QJsonValue &payload, DioClient *http)
{
    auto *state = controller.stateAs<ProposalBodyState>();
    if (state && state->body())
        return state;
    const auto [body, proposal] = factory(payload, http);
    controller.state = std::make_shared<ProposalBodyState>(body, proposal);
    return controller.stateAs<ProposalBodyState>();
}

// Runs compose on the kept proposal when there is one, so the event carries the user's edits. This
// path never stores a state in the controller.
template<typename Compose>
std::shared_ptr<const ChatResumeEvent> composeFrom(HitlPayloadController &controller,
    const ProposalBodyFactory &factory, const HitlCardEnvironment &card, const Message &message, Compose compose)
{
    if (auto *state = controller.stateAs<ProposalBodyState>(); state && state->body())
        return compose(*state->proposal(), hitlProposalId(message));
    // Never shown: the proposal as it was sent, read through a card of its own.
    const auto [body, proposal] = factory(hitlPayload(message), card.http);
    // Owns the temporary card, which has no parent to delete it. The event is composed before the
    // owner goes out of scope, and the card is also freed when compose throws.
    const std::unique_ptr<QWidget> owner(body);
    return compose(*proposal, hitlProposalId(message));
}

} // namespace

// Takes ownership of the body. The proposal is not deleted separately, since the factories in this
// file return one object for both.
ProposalBodyState::ProposalBodyState(QWidget *body, ApprovableProposal *proposal)
    : m_body(body)
    , m_proposal(proposal)
{ }

ProposalBodyState::~ProposalBodyState()
{
    delete m_body.data();
}

ProposalBodyHost::ProposalBodyHost(QWidget *body, QWidget *parent)
    : QWidget(parent)
    , m_body(body)
{
    auto *layout = kit::columnLayout(this, { 0, 0, 0, 0 });
    if (body) {
        // Adding the body to the layout makes it a child of this host, which is why the destructor
        // has to take it out again.
        layout->addWidget(body);
        // A body that an earlier host handed back was hidden explicitly, and such a widget does
        // not reappear just because its new parent is shown.
        body->show();
    }
}

ProposalBodyHost::~ProposalBodyHost()
{
    // Handed back before Qt deletes the children: the state owns the body.
    if (m_body) {
        m_body->hide();
        // Without this the QWidget destructor would delete the body as a child, and the edits held
        // in it would be lost with the host.
        m_body->setParent(nullptr);
    }
}

// Each call of the returned function makes a new host without a parent around the same kept body.
// The factory is captured by copy, since the function is stored and called long after this one
// returns.
HitlRenderBody proposalRenderBody(ProposalBodyFactory factory)
{
    return [factory](const HitlCardEnvironment &card, const Message &message,
               HitlPayloadController &controller) -> QWidget * {
        ProposalBodyState *state = keptState(controller, factory, hitlPayload(message), card.http);
        return new ProposalBodyHost(state->body());
    };
}

HitlComposeEvent proposalConfirmEvent(ProposalBodyFactory factory)
{
    return [factory](const HitlCardEnvironment &card, const Message &message, HitlPayloadController &controller) {
        return composeFrom(
            controller, factory, card, message, [](const ApprovableProposal &proposal, const QString &id) {
                // The frame sends nothing when composing throws: approving a card
                // that could not show its proposal would approve what nobody saw.
                if (!proposal.canApprove())
                    throw std::runtime_error("the proposal could not be shown");
                return proposal.approveEvent(id);
            });
    };
}

// Unlike confirming, declining does not ask canApprove(), so a proposal that could not be read can
// still be turned down.
HitlComposeEvent proposalCancelEvent(ProposalBodyFactory factory)
{
    return [factory](const HitlCardEnvironment &card, const Message &message, HitlPayloadController &controller) {
        return composeFrom(controller, factory, card, message,
            [](const ApprovableProposal &proposal, const QString &id) { return proposal.declineEvent(id); });
    };
}

// Registers the factories for the proposal and prerequisite kinds. The helpers capture by
// reference because they are used only during this call; what goes into the set holds its own
// copies of the factories.
void addProposalPayloadKinds(PayloadKindSet &set)
{
    MultiItemInterruptRow::install();
    const auto addOver = [&set](ChatPayloadKind kind, const ProposalBodyFactory &factory) {
        // The three functions share one factory and meet through the controller: whichever body
        // the first one kept is the one the other two compose from.
        set.add(kind, proposalRenderBody(factory), proposalConfirmEvent(factory), proposalCancelEvent(factory));
    };
    // Most cards read only their payload.
    const auto add = [&addOver](ChatPayloadKind kind, auto make) {
        addOver(kind, [make](const QJsonValue &payload, DioClient *) { return make(payload); });
    };
    // The return type is spelled out because a braced pair cannot be deduced from a lambda's
    // return statement. The stack receives the whole payload and does its own reading.
    add(ChatPayloadKind::goalProposalV1, [](const QJsonValue &payload) -> std::pair<QWidget *, ApprovableProposal *> {
        auto *stack = new GoalProposalStack(payload);
        return { stack, stack };
    });
    add(ChatPayloadKind::inputStreamProposalV1, [](const QJsonValue &payload) {
        return batchableOf<InputStreamProposalCard>(
            payload, QStringLiteral("I drafted a stream but the payload looks empty — sorry, please try again."),
            [](const QJsonObject &entry) { return InputStreamProposal::fromJson(entry); }, batch_rows::inputStreamTitle,
            batch_rows::inputStreamRow, [](const InputStreamProposal &p) { return p.spec.toJson(); });
    });
    // Several rules get one card each, all of them editable, and never the keep-or-drop table.
    // Playbooks and widgets below do the same.
    add(ChatPayloadKind::mandateProposalV1, [](const QJsonValue &payload) {
        return stackOf<MandateProposalCard>(payload,
            QStringLiteral("I drafted a rule but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return MandateProposal::fromJson(entry); });
    });
    add(ChatPayloadKind::playbookProposalV1, [](const QJsonValue &payload) {
        return stackOf<PlaybookProposalCard>(payload,
            QStringLiteral("I drafted a rule but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return PlaybookProposal::fromJson(entry); });
    });
    add(ChatPayloadKind::subjectProposalV1, [](const QJsonValue &payload) {
        return batchableOf<SubjectProposalCard>(
            payload, QStringLiteral("I wanted to add this but couldn't read the details — please try again."),
            [](const QJsonObject &entry) { return SubjectProposal::fromJson(entry); }, batch_rows::subjectTitle,
            batch_rows::subjectRow, [](const SubjectProposal &p) { return p.spec.toJson(); });
    });
    add(ChatPayloadKind::widgetProposalV1, [](const QJsonValue &payload) {
        return stackOf<WidgetProposalCard>(payload,
            QStringLiteral("I drafted a widget but the payload looks empty — sorry, please try again."),
            [](const QJsonObject &entry) { return WidgetProposal::fromJson(entry); });
    });
    add(ChatPayloadKind::projectProposalV1, [](const QJsonValue &payload) {
        return batchableOf<ProjectProposalCard>(
            payload, QStringLiteral("I drafted a project but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return ProjectProposalPayloadV1::fromJson(entry); },
            batch_rows::projectTitle, batch_rows::projectRow,
            [](const ProjectProposalPayloadV1 &p) { return p.spec.toJson(); });
    });
    add(ChatPayloadKind::routineProposalV1, [](const QJsonValue &payload) {
        return batchableOf<RoutineProposalCard>(
            payload, QStringLiteral("I drafted a check-in but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return RoutineProposalPayloadV1::fromJson(entry); },
            batch_rows::routineTitle, batch_rows::routineRow,
            [](const RoutineProposalPayloadV1 &p) { return p.spec.toJson(); });
    });
    add(ChatPayloadKind::sequenceProposalV1, [](const QJsonValue &payload) {
        return batchableOf<SequenceProposalCard>(
            payload, QStringLiteral("I drafted a follow-up plan but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return SequenceProposalPayloadV1::fromJson(entry); },
            batch_rows::sequenceTitle, batch_rows::sequenceRow,
            [](const SequenceProposalPayloadV1 &p) { return p.spec.toJson(); });
    });
    add(ChatPayloadKind::presentationProposalV1, [](const QJsonValue &payload) {
        // The first entry of a list is the deck.
        const QJsonArray list = payload.toArray();
        // A lone object passes through, a list gives its first entry, and an empty list gives
        // null, which ends in the sentence. Later entries are not tried: if the first of two
        // cannot be read, the second is not shown.
        const QJsonValue first = !payload.isArray() ? payload : list.isEmpty() ? QJsonValue() : list.first();
        return stackOf<PresentationProposalCard>(first,
            QStringLiteral("I drafted a deck but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) -> std::optional<PresentationProposalSpecV1> {
                const std::optional<PresentationProposalPayloadV1> read
                    = PresentationProposalPayloadV1::fromJson(entry);
                // The card takes only the spec, so it is lifted out of the payload record. An
                // empty optional is passed on, and the entry is then skipped like any other
                // unreadable one.
                return read ? std::optional<PresentationProposalSpecV1>(read->spec) : std::nullopt;
            });
    });
    add(ChatPayloadKind::storyProjectProposalV1, [](const QJsonValue &payload) {
        const QJsonArray list = payload.toArray();
        const QJsonValue first = !payload.isArray() ? payload : list.isEmpty() ? QJsonValue() : list.first();
        return stackOf<StoryProjectProposalCard>(first,
            QStringLiteral("I drafted something but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return StoryProjectProposalPayloadV1::fromJson(entry); });
    });
    add(ChatPayloadKind::manuscriptEditProposalV1, [](const QJsonValue &payload) {
        const QJsonArray list = payload.toArray();
        const QJsonValue first = !payload.isArray() ? payload : list.isEmpty() ? QJsonValue() : list.first();
        return stackOf<ManuscriptEditProposalCard>(first,
            QStringLiteral("I drafted some chapter changes but couldn't load the details here. Please try again."),
            [](const QJsonObject &entry) { return ManuscriptEditProposalPayloadV1::fromJson(entry); });
    });
    add(ChatPayloadKind::presentationEditProposalV1, [](const QJsonValue &payload) {
        const QJsonArray list = payload.toArray();
        const QJsonValue first = !payload.isArray() ? payload : list.isEmpty() ? QJsonValue() : list.first();
        return stackOf<PresentationEditProposalCard>(first,
            QStringLiteral("I drafted a change to the deck but couldn't load its details here. Please try again."),
            [](const QJsonObject &entry) { return PresentationEditProposalPayloadV1::fromJson(entry); });
    });
    // Prerequisite cards take the raw payload without readEntries(), so nothing here filters bad
    // entries or catches a JsonShapeError for them.
    add(ChatPayloadKind::subjectCreatePrerequisiteV1,
        [](const QJsonValue &payload) -> std::pair<QWidget *, ApprovableProposal *> {
            auto *card = new SubjectCreatePrerequisiteCard(payload);
            return { card, card };
        });
    // Registered through addOver because the card's connector needs the HTTP client, which add()
    // leaves out. The client is the one passed when the body is built; later renders keep that
    // card and its connector.
    addOver(ChatPayloadKind::sourceAdapterPrerequisiteV1,
        [](const QJsonValue &payload, DioClient *http) -> std::pair<QWidget *, ApprovableProposal *> {
            auto *card = new SourceAdapterPrerequisiteCard(payload, inPlaceConnector(http));
            return { card, card };
        });
    addOver(ChatPayloadKind::connectionPrerequisiteV1,
        [](const QJsonValue &payload, DioClient *http) -> std::pair<QWidget *, ApprovableProposal *> {
            auto *card = new ConnectionPrerequisiteCard(payload, inPlaceConnector(http));
            return { card, card };
        });
}
