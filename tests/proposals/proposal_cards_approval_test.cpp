// Every card's approve, edit and decline over loopback: the resume event on
// the wire is what the card showed after the user's edits.
#include "chat/chat_fixture.h"
#include "theme/ui/button.h"
#include "utils/process_wide.h"
#include "widgets/proposals/connection_prerequisite_card.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/input_stream_proposal_card.h"
#include "widgets/proposals/mandate_proposal_card.h"
#include "widgets/proposals/playbook_proposal_card.h"
#include "widgets/proposals/presentation_proposal_card.h"
#include "widgets/proposals/project_proposal_card.h"
#include "widgets/proposals/proposal_approval_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/routine_proposal_card.h"
#include "widgets/proposals/sequence_proposal_card.h"
#include "widgets/proposals/story_project_proposal_card.h"
#include "widgets/proposals/subject_proposal_card.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// One freshly made card seen from two sides: the widget that the edit step drives, and the
// proposal that ProposalApprovalCard asks for its payload. Both pointers lead to the same object,
// and Built frees neither.
struct Built
{
    QWidget *widget;
    ApprovableProposal *proposal;
};

// One row of the table: how to make a card, what the user does to it, and what must then go out.
// The expected value is a QJsonValue because the shapes differ: most rows expect an array holding
// one object, while the connection prerequisite expects a bare object.
struct CardCase
{
    // Streamed into every check, since all the cards share one test body and the name is what
    // tells which one failed.
    const char *name;
    // Runs twice per row, once for approve and once for decline, so it has to return a new card
    // each time.
    std::function<Built()> build;
    // Gets the plain QWidget and casts it back with static_cast, which checks nothing at run time.
    // The type named in edit must therefore be the one that build made in the same row.
    std::function<void(QWidget *)> edit;
    // The kind expected in the resume event. Prerequisites use their own pair of kinds, so it is
    // held per row rather than fixed in the test.
    QString confirmKind;
    QString cancelKind;
    // The edited payload as the card showed it.
    QJsonValue expected;
};

// Turns the concrete card into its two base pointers while its type is still known. A card that is
// not both a QWidget and an ApprovableProposal does not compile here.
template<typename Card> Built built(Card *card)
{
    return { card, card };
}

// The expected payloads are compared whole, so they also list the values a card fills in by
// itself. A new default in a payload has to be added to its row here, even if no edit touches it.
QList<CardCase> cardCases()
{
    // The brief is three spaces and is expected back as three spaces, while the edited name is
    // trimmed. An untouched field thus goes out as it came in. This object and the routine are
    // captured by copy, because the lambdas run after this function has returned.
    const QJsonObject project { { "spec", QJsonObject { { "name", "Q3 refresh" }, { "brief", "   " } } },
        { "proposalIndexId", "p-1" } };
    // The empty intent has to come back as an empty string, not vanish from the payload. Only the
    // action is edited in this row, so the other values must pass through unchanged.
    const QJsonObject routine { { "spec",
                                    QJsonObject { { "name", "Mornings" }, { "action", "Gather mentions" },
                                        { "clockCron", "0 8 * * *" }, { "intent", "" }, { "timezone", "UTC" },
                                        { "cadenceLabel", "Every morning" } } },
        { "proposalIndexId", "p-1" } };
    return {
        { "goal",
            [] {
                // The stack reads the raw JSON itself, where most rows parse a payload first. A
                // single spec object gives a stack with one card, and its payload is still an
                // array. The spec leaves out touches, metricName, metricDirection, targetKind and
                // derivation, which the expected payload shows filled in.
                auto *stack = new GoalProposalStack(QJsonObject { { "spec",
                    QJsonObject { { "name", "Eggs" }, { "anchorSubjectId", "s-1" }, { "targetValue", 168 } } } });
                return built(stack);
            },
            [](QWidget *w) {
                // The stack is what gets approved, but the fields belong to the goal card inside
                // it, so the edits must travel from the inner card to the stack's payload.
                auto *card = static_cast<GoalProposalStack *>(w)->cards().first();
                // Editing stays open through the approval, so the payload has to include drafts
                // that were never closed. The project row covers the other path and leaves edit
                // mode first.
                card->setEditing(true);
                // The outer spaces must be gone on the wire: " More eggs " is sent as "More eggs".
                card->nameField()->setText(" More eggs ");
                card->chooseHorizonKind(GoalHorizonKind::LifespanOfAnchor);
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "More eggs" }, { "anchorSubjectId", "s-1" },
                { "touches", QJsonArray {} }, { "metricName", "" }, { "metricDirection", "higher_is_better" },
                { "targetKind", "numeric" }, { "targetValue", 168 }, { "horizonKind", "lifespan_of_anchor" },
                { "derivation", QJsonObject {} } } } },
        { "project", [project] { return built(new ProjectProposalCard(*ProjectProposalPayloadV1::fromJson(project))); },
            [](QWidget *w) {
                auto *card = static_cast<ProjectProposalCard *>(w);
                card->setEditing(true);
                card->nameField()->setText("  Website refresh ");
                // Leaving edit mode must keep the draft: the new name, not "Q3 refresh", is
                // expected in the payload.
                card->setEditing(false);
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject {
                { "name", "Website refresh" }, { "initialMemberLinks", QJsonArray {} }, { "brief", "   " } } } },
        { "routine", [routine] { return built(new RoutineProposalCard(*RoutineProposalPayloadV1::fromJson(routine))); },
            [](QWidget *w) {
                auto *card = static_cast<RoutineProposalCard *>(w);
                card->setEditing(true);
                // Trimming touches only the two ends. The line break inside the action has to
                // survive, giving "Gather mentions\nand summarise".
                card->actionField()->setText(" Gather mentions\nand summarise ");
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "Mornings" }, { "action", "Gather mentions\nand summarise" },
                { "clockCron", "0 8 * * *" }, { "intent", "" }, { "timezone", "UTC" },
                { "cadenceLabel", "Every morning" } } } },
        { "input stream",
            [] {
                // The kind arrives in lower case as "poll" and is expected back as "POLL", so the
                // payload carries the parsed value and not the incoming text.
                const QJsonObject stream { { "spec",
                    QJsonObject { { "name", "Mentions" }, { "source", "quillmoth" }, { "provider", "twitter" },
                        { "kind", "poll" }, { "cadenceMinutes", 120 }, { "tags", QJsonArray { "brand" } } } } };
                return built(new InputStreamProposalCard(*InputStreamProposal::fromJson(stream)));
            },
            [](QWidget *w) {
                auto *card = static_cast<InputStreamProposalCard *>(w);
                card->setEditing(true);
                card->nameField()->setText(" Brand mentions ");
                // The field holds text but the payload holds a number: "360" replaces the original
                // 120 as the JSON number 360.
                card->cadenceField()->setText("360");
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "Brand mentions" }, { "provider", "twitter" }, { "kind", "POLL" },
                { "source", "quillmoth" }, { "cadenceMinutes", 360 }, { "tags", QJsonArray { "brand" } } } } },
        { "sequence",
            [] {
                // Two conversions are pinned here. The contact id 7 is a number and comes back as
                // the string "7", and the only step keeps its order of 2 instead of being
                // renumbered to 1. The step's missing hours, minutes and label go out as 0, 0 and
                // an empty string.
                const QJsonObject sequence { { "proposalIndexId", "p" },
                    { "spec",
                        QJsonObject { { "name", "Follow-up" }, { "maxSteps", 3 },
                            { "enrollContactIds", QJsonArray { "c1", 7 } },
                            { "steps",
                                QJsonArray { QJsonObject { { "order", 2 }, { "offsetDays", 3 }, { "channel", "email" },
                                    { "brief", "Nudge" } } } } } } };
                return built(new SequenceProposalCard(*SequenceProposalPayloadV1::fromJson(sequence)));
            },
            [](QWidget *w) {
                auto *card = static_cast<SequenceProposalCard *>(w);
                card->setEditing(true);
                card->nameField()->setText(" After the demo ");
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "After the demo" },
                { "steps",
                    QJsonArray {
                        QJsonObject { { "order", 2 }, { "offsetDays", 3 }, { "offsetHours", 0 }, { "offsetMinutes", 0 },
                            { "channel", "email" }, { "brief", "Nudge" }, { "cadenceLabel", "" } } } },
                { "enrollContactIds", QJsonArray { "c1", "7" } }, { "stopOnReply", false }, { "maxSteps", 3 } } } },
        { "story project",
            [] {
                // This payload is flat, with no spec object around it. The text fields that are
                // missing here, such as premise and setting, are expected as empty strings.
                const QJsonObject story { { "proposalId", "p-1" }, { "workKind", "comic" }, { "title", "Hens" },
                    { "chapterPlan", QJsonArray { "Egg", "Chick", "Hen" } } };
                return built(new StoryProjectProposalCard(*StoryProjectProposalPayloadV1::fromJson(story)));
            },
            [](QWidget *w) {
                auto *card = static_cast<StoryProjectProposalCard *>(w);
                card->setEditing(true);
                // Indexes start at 0, so this removes "Chick" and leaves "Egg" and "Hen". The new
                // chapter then lands at index 2, which is why the removal comes first: before it,
                // index 2 is "Hen".
                card->removeButton(1)->press();
                card->addChapter();
                card->chapterField(2)->setText(" Omelette ");
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "proposalId", "p-1" }, { "workKind", "comic" }, { "title", "Hens" },
                { "premise", "" }, { "characters", "" }, { "setting", "" }, { "visualStyle", "" },
                { "chapterPlan", QJsonArray { "Egg", "Hen", "Omelette" } } } } },
        { "presentation",
            [] {
                // The expected payload has an empty slides array, so this slide, which has only a
                // heading, is not carried through.
                const QJsonObject deck { { "title", "Launch" }, { "theme", "light" },
                    { "slides", QJsonArray { QJsonObject { { "heading", "Intro" } } } } };
                return built(new PresentationProposalCard(*PresentationProposalSpecV1::fromJson(deck)));
            },
            [](QWidget *w) {
                auto *card = static_cast<PresentationProposalCard *>(w);
                // These choices are made without opening edit mode, unlike the edits on most other
                // cards.
                card->chooseTheme(PresentationTheme::dark);
                // The deck says nothing about a watermark, and one toggle is expected to give
                // false, so the card starts with it on.
                card->toggleWatermark();
                card->chooseAspectRatio(PresentationAspectRatio::square);
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "title", "Launch" }, { "slides", QJsonArray {} }, { "theme", "dark" },
                { "watermark", false }, { "aspectRatio", "1:1" } } } },
        { "standing rule",
            [] {
                // No actionType is given, and "NOTIFY" is expected in the payload. The approval
                // flag and the two empty arrays are likewise absent here but present on the wire.
                const QJsonObject spec { { "name", "Launches" }, { "condition", "A competitor launches" },
                    { "action", "Tell me" }, { "boundTo", QJsonArray { "twitter.layer3" } }, { "priority", "LOW" } };
                return built(new MandateProposalCard(*MandateProposal::fromJson(QJsonObject { { "spec", spec } })));
            },
            [](QWidget *w) {
                auto *card = static_cast<MandateProposalCard *>(w);
                card->setEditing(true);
                card->conditionField()->setText("  A rival ships  ");
                // Replaces the "LOW" that came with the rule; the wire form is "URGENT".
                card->choosePriority(MandateSpecPriority::Urgent);
                card->chooseRequiresApproval(true);
                card->setEditing(false);
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "Launches" }, { "condition", "A rival ships" },
                { "action", "Tell me" }, { "boundTo", QJsonArray { "twitter.layer3" } }, { "actionType", "NOTIFY" },
                { "priority", "URGENT" }, { "requiresApproval", true }, { "anchorSubjectIds", QJsonArray {} },
                { "boundToAddenda", QJsonArray {} } } } },
        { "playbook in conflict",
            [] {
                // The conflict adds a second answer to the payload. The edited content goes under
                // "spec", with the chosen resolution beside it, where most rows send the spec's
                // fields directly.
                const QJsonObject entry { { "spec", QJsonObject { { "content", "Meet from 10" } } },
                    { "disposition", "conflicts-with-existing" },
                    { "conflictsWith",
                        QJsonArray { QJsonObject { { "noteId", "n-1" }, { "content", "Meet from 9" } } } } };
                return built(new PlaybookProposalCard(*PlaybookProposal::fromJson(entry)));
            },
            [](QWidget *w) {
                auto *card = static_cast<PlaybookProposalCard *>(w);
                card->setEditing(true);
                card->contentField()->setText(" Meet from 10:30 ");
                card->chooseScope(PlaybookScope::Temporary);
                // Presses the radio row itself, so the path from a click to the stored resolution
                // is tested too. The cast is there to reach press().
                static_cast<KitButtonBase *>(card->radioRow(PlaybookConflictResolution::KeepBoth))->press();
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray {
                QJsonObject { { "spec", QJsonObject { { "content", "Meet from 10:30" }, { "scope", "temporary" } } },
                    { "conflictResolution", "keep-both" } } } },
        { "subject",
            [] {
                // The id of the matching subject sits inside the spec and must still be there
                // after the edits, or the link to the existing subject would be lost on approval.
                const QJsonObject spec { { "name", "Fernwick" }, { "aliases", QJsonArray { "FW" } },
                    { "category", "ORGANIZATION" }, { "matchesExistingSubjectId", "sub-1" } };
                return built(new SubjectProposalCard(
                    *SubjectProposal::fromJson(QJsonObject { { "spec", spec }, { "disposition", "match-existing" } })));
            },
            [](QWidget *w) {
                auto *card = static_cast<SubjectProposalCard *>(w);
                card->setEditing(true);
                // The text is split at commas, each piece is trimmed and blank pieces are dropped.
                // "FW, , Fernwick Co," has four pieces, of which "FW" and "Fernwick Co" remain.
                card->aliasesField()->setText("FW, , Fernwick Co,");
                card->chooseCategory(SubjectSpecCategory::MediaOutlet);
            },
            "confirm-proposal-v1", "cancel-proposal-v1",
            QJsonArray { QJsonObject { { "name", "Fernwick" }, { "aliases", QJsonArray { "FW", "Fernwick Co" } },
                { "category", "MEDIA_OUTLET" }, { "metadata", QJsonObject {} },
                { "matchesExistingSubjectId", "sub-1" } } } },
        { "connection prerequisite",
            [] {
                // The provider is trimmed before it is sent, and the reason stays out of the
                // payload. This row's edit does nothing, so the card is answered just as it was
                // built.
                return built(new ConnectionPrerequisiteCard(
                    QJsonObject { { "provider", " acme_crm " }, { "reason", "To read your deals" } }));
            },
            [](QWidget *) {}, "confirm-prerequisite-v1", "cancel-prerequisite-v1",
            QJsonObject { { "provider", "acme_crm" } } },
    };
}

// Opens a conversation whose one message is an interrupt waiting for an answer. The test also
// calls SetUp and TearDown itself, so both must work several times within one test.
class ProposalCardsApprovalTest : public ChatTest
{
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        QJsonObject meta { { "type", "interrupt" }, { "interruptId", "i-1" } };
        // The interrupt id and type go into the metadata and also onto the message itself. The id
        // must match the "i-1" given to the approval cards.
        QJsonObject message = messageJson("m1", "INBOUND", "Proposal", meta);
        message.insert("interruptId", "i-1");
        message.insert("type", "interrupt");
        serveConversation(conversationJson("c-1", QJsonArray { message }));
        // The run status request fails on purpose, so the conversation has to load without any
        // help from it.
        service->route(fake::Host::Ai, "GET", "/conversation/:id/run-status",
            [](const fake::Request &) { return fake::Response::empty(500); });
        testsupport::await(chat->initializeConversation("c-1"));
        // Registered after the conversation has loaded, this is the turn that answers approve or
        // decline: a short event stream that both can run to the end.
        serveTurn(fake::Response::sse({ { "data: {\"type\":\"x\",\"text\":\"ok\"}\n", 200 } }));
    }

    // A missing resumeEvent gives an empty object rather than a crash. The check that
    // editedPayload is absent would pass on such an object, so the check on the kind has to stand
    // beside it.
    QJsonObject lastEvent() const { return lastRequestBody("/conversation/respond")["resumeEvent"].toObject(); }
};

} // namespace

// For each card, approval and refusal run on separate fixtures with the same edits. The checks are
// EXPECT, not ASSERT, so one failing card does not keep the rest from running.
TEST_F(ProposalCardsApprovalTest, ApproveSendsTheEditedCardAndDeclineCancels)
{
    for (const CardCase &c : cardCases()) {
        const Built approveBody = c.build();
        ProposalApprovalCard approving(approveBody.widget, approveBody.proposal, chat.get(), "i-1");
        // The edit comes after the card has been wrapped, so a payload copied at construction
        // would be out of date here.
        c.edit(approveBody.widget);
        // A change in the chat between the edit and the approval must not reset what the user
        // typed.
        emit chat->changed();
        EXPECT_TRUE(testsupport::await(approving.approve())) << c.name;
        EXPECT_EQ(lastEvent()["kind"].toString(), c.confirmKind) << c.name;
        EXPECT_EQ(lastEvent()["proposalId"].toString(), "i-1") << c.name;
        EXPECT_EQ(lastEvent()["editedPayload"], c.expected) << c.name;

        // Approving has used up the interrupt, so decline needs a new fixture in which it is still
        // waiting. The reset comes after TearDown and before SetUp, so nothing from the first half
        // reaches the second.
        TearDown();

        ProcessWide::resetAll(); // as between two tests

        SetUp();
        const Built declineBody = c.build();
        ProposalApprovalCard declining(declineBody.widget, declineBody.proposal, chat.get(), "i-1");
        c.edit(declineBody.widget);
        EXPECT_TRUE(testsupport::await(declining.decline())) << c.name;
        // The command is read from the top level of the request body, not from the resume event
        // inside it.
        EXPECT_EQ(lastRequestBody("/conversation/respond")["command"].toString(), "HITL_ACTION::REJECT") << c.name;
        EXPECT_EQ(lastEvent()["kind"].toString(), c.cancelKind) << c.name;
        // The card was edited before it was declined, yet none of those edits may be sent.
        EXPECT_FALSE(lastEvent().contains("editedPayload")) << c.name;
        EXPECT_EQ(declining.state(), ProposalApprovalState::Declined) << c.name;
        TearDown();
        ProcessWide::resetAll(); // as between two tests
        // Leaves a live fixture for the next row. After the last row it serves the TearDown that
        // gtest runs itself, which would otherwise be the second in a row.
        SetUp();
    }
}

// Needs no fixture, as the cards are only built and read and nothing is sent.
TEST(ProposalCardsInput, ProjectAndRoutineShowTheirFallbacks)
{
    // A timestamp and a plain date both become day, short month and year, with no leading zero:
    // "2025-03-05" gives "5 Mar 2025". Text that is not a date is shown as it stands.
    EXPECT_EQ(ProjectProposalCard::formatTargetDate("2025-12-01T00:00:00Z"), "1 Dec 2025");
    EXPECT_EQ(ProjectProposalCard::formatTargetDate("2025-03-05"), "5 Mar 2025");
    EXPECT_EQ(ProjectProposalCard::formatTargetDate("end of Q3"), "end of Q3");
    // An unknown kind is shown unchanged, not capitalised: "contact" stays "contact". An empty
    // kind gives an empty label.
    const QList<std::pair<QString, QString>> kinds { { "note", "Note" }, { "routine", "Scheduled check-in" },
        { "Task", "Task" }, { "contact", "contact" }, { "", "" } };
    for (const auto &[kind, label] : kinds)
        EXPECT_EQ(ProjectProposalCard::memberKindLabel(kind), label);

    const QJsonObject onlyName { { "spec", QJsonObject { { "name", "Solo" } } }, { "proposalIndexId", "p" },
        { "reasoning", "You asked" } };
    ProjectProposalCard project(*ProjectProposalPayloadV1::fromJson(onlyName));
    EXPECT_EQ(project.shell()->heroText(), "Solo");
    // The name is already the hero text, so it is no field of its own until editing starts, when
    // it becomes the only one.
    EXPECT_TRUE(project.shell()->fieldKeys().isEmpty());
    project.setEditing(true);
    EXPECT_EQ(project.shell()->fieldKeys(), QStringList { "name" });
    EXPECT_EQ(project.shell()->heardShown(), "You asked");

    const QJsonObject blankCadence {
        { "spec", QJsonObject { { "name", "R" }, { "action", "A" }, { "clockCron", "x" }, { "cadenceLabel", "   " } } },
        { "proposalIndexId", "p" }
    };
    // A label wins over the day count, but only if something is left after trimming. The third
    // step shows "Next week" and not "Day 9", while the second has a label of three spaces and
    // falls back to "Day 3".
    const QList<std::pair<SequenceProposalStepV1, QString>> steps {
        { { .order = 1, .offsetDays = 3 }, "Day 3" },
        { { .order = 2, .offsetDays = 3, .cadenceLabel = "   " }, "Day 3" },
        { { .order = 3, .offsetDays = 9, .cadenceLabel = " Next week " }, "Next week" },
    };
    for (const auto &[step, timing] : steps)
        EXPECT_EQ(SequenceProposalCard::stepTiming(step), timing);
    const QJsonObject bare { { "spec", QJsonObject { { "name", "Plan" } } }, { "proposalIndexId", "p" } };
    SequenceProposalCard sequence(*SequenceProposalPayloadV1::fromJson(bare));
    // With no steps or description, the reply rule is still shown, because it has a meaning even
    // when the payload leaves it out.
    EXPECT_EQ(sequence.shell()->fieldKeys(), QStringList { "stopOnReply" });
    EXPECT_EQ(SequenceProposalCard::replyText(false), "Keeps going even after they reply.");

    RoutineProposalCard routine(*RoutineProposalPayloadV1::fromJson(blankCadence));
    // A cadence label of spaces adds no field, and neither does the cron text, so only the action
    // is listed.
    EXPECT_EQ(routine.shell()->fieldKeys(), QStringList { "action" });
    routine.setEditing(true);
    routine.actionField()->setText("  ");
    routine.setEditing(false);
    // Clearing the action is a real edit: the composed spec has an empty string and does not go
    // back to the original "A".
    EXPECT_EQ(routine.composeEditedSpec().action, "");
}
