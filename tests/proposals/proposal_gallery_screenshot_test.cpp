// Writes the proposal cards in each of their states, light and dark, compact
// and wide, for a person to look at: /tmp/shots/proposals/*.png.
#include "services/storage/preference_store.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/kit_motion.h"
#include "widgets/goals/onboarding_goal_proposal_card.h"
#include "widgets/proposals/batch_proposal_rows.h"
#include "widgets/proposals/connection_prerequisite_card.h"
#include "widgets/proposals/goal_proposal_card.h"
#include "widgets/proposals/goal_proposal_stack.h"
#include "widgets/proposals/input_stream_proposal_card.h"
#include "widgets/proposals/mandate_proposal_card.h"
#include "widgets/proposals/manuscript_edit_proposal_card.h"
#include "widgets/proposals/multi_item_hitl_card.h"
#include "widgets/proposals/playbook_proposal_card.h"
#include "widgets/proposals/presentation_edit_proposal_card.h"
#include "widgets/proposals/presentation_proposal_card.h"
#include "widgets/proposals/project_proposal_card.h"
#include "widgets/proposals/proposal_approval_card.h"
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/routine_proposal_card.h"
#include "widgets/proposals/sequence_proposal_card.h"
#include "widgets/proposals/source_adapter_prerequisite_card.h"
#include "widgets/proposals/story_project_proposal_card.h"
#include "widgets/proposals/strategy_proposal_card.h"
#include "widgets/proposals/subject_create_prerequisite_card.h"
#include "widgets/proposals/subject_proposal_card.h"
#include "widgets/strategist_substrate/question_card_primitive.h"
#include "widgets/strategist_substrate/strategy_ratification_primitive.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

// The existing goal's name holds a bold tag, so the picture shows whether it is drawn as text or
// taken as markup. That name sits beside the spec, while the id of the goal being updated is
// inside it.
QJsonObject goalJson(const QString &name)
{
    return QJsonObject {
        { "spec",
            QJsonObject { { "name", name }, { "anchorSubjectId", "s-1" }, { "metricName", "Eggs per bird" },
                { "metricUnit", "eggs" }, { "targetValue", 1234567 }, { "horizonKind", "window" },
                { "horizonStart", "2026-01-01" }, { "horizonEnd", "2026-12-31" }, { "updatesGoalId", "g-1" } } },
        { "existingGoalName", "Laying rate <b>2025</b>" }
    };
}

// Builds one goal card in a given state, with or without the user's edits. No chat is passed, so
// the card is only for looking at: its state is set by hand, not reached by sending anything.
QWidget *goalCard(ProposalApprovalState state, bool edited, QWidget *parent)
{
    auto *stack = new GoalProposalStack(goalJson("168 eggs per bird this year"));
    // The stack is passed twice, once as the widget to show and once as the proposal to approve.
    // The same pattern is used for the other wrapped cards below.
    auto *card = new ProposalApprovalCard(stack, stack, nullptr, "i-1", parent);
    if (edited) {
        GoalProposalCard *goal = stack->cards().first();
        goal->setEditing(true);
        goal->nameField()->setText("200 eggs per bird");
        // The goal starts with the number 1234567 as its target. The switch to a qualitative
        // target lets the edited pictures show a description in its place.
        goal->chooseTargetKind(GoalTargetKind::Qualitative);
        goal->targetDescriptionField()->setText("Healthier, happier hens");
    }
    // Pending is how a new card starts, so it needs no forcing. Of the other states only Failed is
    // given a message; the rest get an empty string.
    if (state != ProposalApprovalState::Pending)
        card->showStateForPreview(state,
            state == ProposalApprovalState::Failed ? QStringLiteral("Failed to send interrupt response: 500")
                                                   : QString());
    return card;
}

// Makes one card for each of several proposal kinds. The cards have no parent yet: the grid in
// page() adopts them, and they are deleted with the window of that shot.
QList<QWidget *> otherCards()
{
    QList<QWidget *> cards;
    // Three kinds of member are linked, and the open question about the date sits beside the spec,
    // not in it.
    const QJsonObject project {
        { "spec",
            QJsonObject { { "name", "Q3 website refresh" },
                { "brief", "Rebuild the landing pages before the autumn launch." }, { "targetDate", "2026-09-30" },
                { "initialMemberLinks",
                    QJsonArray {
                        QJsonObject { { "memberKind", "note" }, { "memberId", "n1" }, { "memberName", "Brand voice" } },
                        QJsonObject {
                            { "memberKind", "routine" }, { "memberId", "r1" }, { "memberName", "Weekly analytics" } },
                        QJsonObject {
                            { "memberKind", "contact" }, { "memberId", "c1" }, { "memberName", "Ana" } } } } } },
        { "proposalIndexId", "p" },
        { "ambiguities",
            QJsonArray { QJsonObject { { "field", "targetDate" }, { "question", "Is the launch date fixed?" } } } }
    };
    // The parsed result is dereferenced at once, here and for the other parsed cards, so the
    // sample JSON has to stay valid for its payload type.
    auto *projectCard = new ProjectProposalCard(*ProjectProposalPayloadV1::fromJson(project));
    cards << new ProposalApprovalCard(projectCard, projectCard, nullptr, "i-2");

    const QJsonObject routine { { "spec",
                                    QJsonObject { { "name", "Morning news round-up" },
                                        { "action", "Pull the overnight mentions and send me a short summary" },
                                        { "clockCron", "0 8 * * 1-5" }, { "intent", "You asked for a daily brief" },
                                        { "cadenceLabel", "Weekdays at 8:00" } } },
        { "proposalIndexId", "p" }, { "reasoning", "You said mornings are hectic." } };
    auto *routineCard = new RoutineProposalCard(*RoutineProposalPayloadV1::fromJson(routine));
    // Opened for editing before it is wrapped, so the gallery has a routine with its input fields
    // showing. The reasoning above gives the card an explanation to show as well.
    routineCard->setEditing(true);
    cards << new ProposalApprovalCard(routineCard, routineCard, nullptr, "i-3");

    // An update to an existing stream: a webhook that gathers events over 30 minutes. The next
    // card is a new stream polled every 120 minutes, so both kinds of timing are pictured.
    const QJsonObject stream { { "disposition", "update" }, { "existingStreamName", "Mentions" },
        { "spec",
            QJsonObject { { "name", "Mentions of quillmoth" }, { "source", "quillmoth" }, { "provider", "twitter" },
                { "kind", "webhook" }, { "webhookMode", "AGGREGATED" }, { "aggregationWindowMinutes", 30 } } } };
    auto *streamCard = new InputStreamProposalCard(*InputStreamProposal::fromJson(stream));
    cards << new ProposalApprovalCard(streamCard, streamCard, nullptr, "i-6");
    // The source is empty, so the picture shows how the card and its open editor deal with a
    // missing value.
    const QJsonObject polled { { "spec",
        QJsonObject { { "name", "Reviews" }, { "source", "" }, { "provider", "news" }, { "kind", "poll" },
            { "cadenceMinutes", 120 } } } };
    auto *polledCard = new InputStreamProposalCard(*InputStreamProposal::fromJson(polled));
    polledCard->setEditing(true);
    cards << new ProposalApprovalCard(polledCard, polledCard, nullptr, "i-7");

    // The slides go from full to empty: one with a bullet, one with a subheading and one with
    // nothing at all.
    const QJsonObject deck { { "title", "Autumn launch" }, { "placementPreset", "story-reel" }, { "watermark", false },
        { "slides",
            QJsonArray { QJsonObject { { "heading", "Why now" }, { "bullets", QJsonArray { "Footfall is up 12%" } } },
                QJsonObject { { "heading", "The offer" }, { "subheading", "Two for one on weekdays" } },
                QJsonObject {} } } };
    auto *deckCard = new PresentationProposalCard(*PresentationProposalSpecV1::fromJson(deck));
    cards << new ProposalApprovalCard(deckCard, deckCard, nullptr, "i-9");

    // The fifth argument is the parent, written out as nullptr only to reach the sixth, a pair of
    // texts for this card.
    auto *connection = new ConnectionPrerequisiteCard(
        QJsonObject { { "provider", "linkedin" }, { "reason", "I read your page's comments to spot leads." } });
    cards << new ProposalApprovalCard(connection, connection, nullptr, "i-4", nullptr,
        { QStringLiteral("Save for later"), QStringLiteral("Skip this") });

    // This card is not wrapped in a ProposalApprovalCard and goes into the list as it is. The
    // items differ in what they leave out: the first has no payload, and the second has no tool
    // and an empty default action. The texts carry HTML and Markdown marks, so the picture shows
    // how each is drawn.
    auto *multi = new MultiItemHitlCard("i-8",
        { QJsonObject { { "id", 1 }, { "summary", "Post the launch note" }, { "tool", "linkedin" },
              { "operation", "post" }, { "defaultAction", "approve" } },
            QJsonObject { { "id", 2 }, { "summary", "Reply to <b>Ana</b>" },
                { "payload", QJsonObject { { "to", "ana" } } }, { "defaultAction", "" } } },
        "Two actions from your **weekly** rule.", QJsonObject { { "name", "Weekly recap" } }, {});
    // The ids are numbers in the JSON, but a decision is set by the id as text, hence "2". The
    // first item keeps its default.
    multi->setDecision("2", "rework");
    cards << multi;

    // A plain string where an object is expected shows what the stack draws when it cannot read
    // its input. It is still wrapped, so the approval card around it can be seen too.
    auto *unreadable = new GoalProposalStack(QJsonValue("junk"));
    cards << new ProposalApprovalCard(unreadable, unreadable, nullptr, "i-5");
    return cards;
}

// More kinds of card, built and handed over in the same way: without a parent, and new for each
// shot.
QList<QWidget *> moreCards()
{
    QList<QWidget *> cards;
    // The characters are an empty string and the setting is missing altogether, so the open editor
    // shows both ways a field can be blank.
    const QJsonObject story { { "proposalId", "p" }, { "workKind", "comic" }, { "title", "The Hen Who Flew" },
        { "premise", "A hen learns to fly to find her lost chicks." }, { "characters", "" },
        { "chapterPlan", QJsonArray { "The coop", "First flight", "Home" } }, { "targetDate", "2026-09-01" } };
    auto *storyCard = new StoryProjectProposalCard(*StoryProjectProposalPayloadV1::fromJson(story));
    storyCard->setEditing(true);
    cards << new ProposalApprovalCard(storyCard, storyCard, nullptr, "s-1");
    // The first two steps are timed by day offsets, 0 and 3, and the last only by its label, so
    // one card shows both forms of timing.
    const QJsonObject sequence { { "proposalIndexId", "p" }, { "reasoning", "You meet leads on Tuesdays." },
        { "spec",
            QJsonObject { { "name", "Post-meeting follow-up" }, { "description", "Three nudges after a demo." },
                { "stopOnReply", true },
                { "steps",
                    QJsonArray { QJsonObject { { "offsetDays", 0 }, { "brief", "Thank them and share the deck" } },
                        QJsonObject { { "offsetDays", 3 }, { "brief", "Ask if they have questions" } },
                        QJsonObject { { "cadenceLabel", "Next week" }, { "brief", "Offer a second call" } } } } } } };
    auto *sequenceCard = new SequenceProposalCard(*SequenceProposalPayloadV1::fromJson(sequence));
    cards << new ProposalApprovalCard(sequenceCard, sequenceCard, nullptr, "s-2");
    // One change brings a Markdown body with a heading and bold text; the other has only a
    // summary.
    const QJsonObject manuscript { { "proposalId", "p" }, { "artifactId", "a" },
        { "documentTitle", "The Hen Who Flew" }, { "summary", "Tightening the opening." },
        { "changes",
            QJsonArray { QJsonObject { { "operation", "add" }, { "summary", "Add a prologue" },
                             { "body", "## Prologue\nThe wind was **loud** that night." } },
                QJsonObject { { "operation", "retitle" }, { "summary", "Rename chapter 2 to \"Lift\"" } } } } };
    auto *manuscriptCard = new ManuscriptEditProposalCard(*ManuscriptEditProposalPayloadV1::fromJson(manuscript));
    // Flips the first change, the only one with a body, and leaves the second as it was built, so
    // both forms appear side by side.
    manuscriptCard->toggleChange(0);
    cards << new ProposalApprovalCard(manuscriptCard, manuscriptCard, nullptr, "s-3");
    // A move from index 1 to index 4. Only the slide's earlier content is given, as a reorder
    // changes its place and not its text.
    const QJsonObject slideEdit { { "artifactId", "deck" }, { "proposalIndexId", "p" }, { "operation", "reorder" },
        { "slideIndex", 1 }, { "toIndex", 4 }, { "before", QJsonObject { { "heading", "Pricing" } } } };
    auto *slideCard = new PresentationEditProposalCard(*PresentationEditProposalPayloadV1::fromJson(slideEdit));
    cards << new ProposalApprovalCard(slideCard, slideCard, nullptr, "s-4");
    // The hints cover a string, a number and a null, since QJsonValue() is a JSON null. The card
    // has to cope with each of them in one list.
    auto *subject = new SubjectCreatePrerequisiteCard(QJsonObject { { "proposedName", "Acme Café" },
        { "category", "organization" }, { "reason", "You mentioned them as your main rival." },
        { "hintFields", QJsonObject { { "city", "Lyon" }, { "founded", 2019 }, { "site", QJsonValue() } } } });
    cards << new ProposalApprovalCard(subject, subject, nullptr, "s-5");
    // The candidates have a high confidence, a low one and none at all, so the picture shows how a
    // missing figure looks next to real ones.
    auto *source = new SourceAdapterPrerequisiteCard(
        QJsonObject { { "adapterKind", "erp_query" }, { "sourceIntent", "Read weekly sales" },
            { "candidates",
                QJsonArray { QJsonObject { { "id", "a" }, { "label", "Sales DB (prod)" }, { "confidence", 0.9 } },
                    QJsonObject { { "id", "b" }, { "label", "Sales DB (staging)" }, { "confidence", 0.4 } },
                    QJsonObject { { "id", "c" }, { "label", "Old CSV export" } } } } });
    cards << new ProposalApprovalCard(source, source, nullptr, "s-6");
    return cards;
}

// Cards for rules, notes and subjects, followed by the forms that hold several items. As in the
// other builders, nobody owns the widgets until page() places them.
QList<QWidget *> ruleCards()
{
    QList<QWidget *> cards;
    // Used for both rule cards below. The image tag in the name shows whether markup is taken
    // literally, and the empty action leaves only the action type to describe what happens.
    const QJsonObject rule { { "name", "Competitor launches <img src=x>" },
        { "condition", "A competitor announces a product" }, { "action", "" }, { "actionType", "ALERT" },
        { "priority", "HIGH" }, { "boundTo", QJsonArray { "twitter.layer3", "news" } } };
    // The added bindings are listed beside the spec, so the card can tell them from the two that
    // the rule already names.
    auto *extend = new MandateProposalCard(*MandateProposal::fromJson(
        QJsonObject { { "spec", rule }, { "disposition", "extend" }, { "extendsMandateName", "Launch watch" },
            { "boundToAddenda", QJsonArray { "reddit.layer2", "linkedin" } } }));
    cards << new ProposalApprovalCard(extend, extend, nullptr, "r-1");
    auto *update = new MandateProposalCard(*MandateProposal::fromJson(
        QJsonObject { { "spec", rule }, { "disposition", "update" }, { "existingMandateName", "Old launches" } }));
    // The same rule as above, now open for editing and with approval required, so the two pictures
    // differ in state as well as in disposition.
    update->setEditing(true);
    update->chooseRequiresApproval(true);
    cards << new ProposalApprovalCard(update, update, nullptr, "r-2");
    // A note with a limited life that clashes with an existing one. The clash has its own reason
    // text, which the card can show with the old note.
    auto *conflict = new PlaybookProposalCard(*PlaybookProposal::fromJson(QJsonObject {
        { "spec",
            QJsonObject { { "content", "Never schedule meetings before 10 AM" }, { "scope", "temporary" },
                { "subjectId", "5f1c9a2e-77" }, { "validity", QJsonObject { { "until", "2026-03-07" } } } } },
        { "disposition", "conflicts-with-existing" },
        { "conflictsWith",
            QJsonArray { QJsonObject { { "noteId", "n1" }, { "content", "Morning stand-up at 9" },
                { "reason", "Both set the first meeting of the day." } } } } }));
    // Sets the resolution directly, as only the resulting look matters here and no click has to be
    // tested.
    conflict->chooseResolution(PlaybookConflictResolution::KeepBoth);
    cards << new ProposalApprovalCard(conflict, conflict, nullptr, "r-3");
    // The new content is the existing note plus "weekends included", so the old and new texts are
    // close and easy to compare in the picture.
    auto *merge = new PlaybookProposalCard(*PlaybookProposal::fromJson(
        QJsonObject { { "spec", QJsonObject { { "content", "Reply to reviews within a day, weekends included" } } },
            { "disposition", "merge-into-existing" }, { "existingNoteContent", "Reply to reviews within a day" } }));
    cards << new ProposalApprovalCard(merge, merge, nullptr, "r-4");
    // The match is given only by name, with no id, so this shows the card when it has just a name
    // to go on.
    auto *subject = new SubjectProposalCard(*SubjectProposal::fromJson(QJsonObject {
        { "spec",
            QJsonObject { { "name", "Fernwick Co" }, { "category", "ORGANIZATION" },
                { "aliases", QJsonArray { "@fernwickco", "Fernwick" } }, { "canonicalId", "wd:Q4211" } } },
        { "disposition", "match-existing" }, { "matchesExistingSubjectName", "Fernwick" } }));
    cards << new ProposalApprovalCard(subject, subject, nullptr, "r-5");
    QList<SubjectProposal> watched;
    // Three subjects that differ in where they are watched. The last has an empty platform, to
    // show a row without a usable name for it.
    for (const auto &[name, platform] :
        QList<std::pair<QString, QString>> { { "Ana Ortiz", "instagram" }, { "The Ledger", "news" }, { "Lyon", "" } })
        watched << *SubjectProposal::fromJson(QJsonObject {
            { "spec", QJsonObject { { "name", name }, { "canonicalId", "wd:Q1" }, { "aliases", QJsonArray { "A" } } } },
            { "watchOn", QJsonArray { QJsonObject { { "platform", platform } } } } });
    QList<BatchProposalRow> rows;
    std::vector<OrderedJson> entries;
    // Rows and entries are filled in the same pass, so position i means the same subject in both
    // lists. Keep them in step when adding to either. The as_const keeps the loop from detaching
    // the shared QList.
    for (const SubjectProposal &p : std::as_const(watched)) {
        rows << batch_rows::subjectRow(p);
        entries.push_back(p.spec.toJson());
    }
    // The entries are moved into the card and must not be used after this line. The title is made
    // from the whole list of subjects, not from the rows.
    auto *batch = new BatchProposalApproval(batch_rows::subjectTitle(watched), rows, std::move(entries));
    // Positions start at 0, so this flips the keep mark of the second subject, while the next line
    // flips the expansion of the first. The third row stays as built, for comparison.
    batch->table()->model()->toggleKeep(1);
    batch->table()->model()->toggleExpanded(0);
    cards << new ProposalApprovalCard(batch, batch, nullptr, "r-6");
    QJsonArray posts;
    // Five alike posts, "Post 0" to "Post 4", give the card a list long enough to show how it
    // handles repeated entries.
    for (int i = 0; i < 5; ++i)
        posts.append(
            QJsonObject { { "name", "Ana" }, { "handle", "ana" }, { "text", QStringLiteral("Post %1").arg(i) } });
    // The first item has a nested list and a file address in its payload, the second a single
    // short value. The heading text is empty and no rule is given, unlike the earlier card of this
    // type.
    cards << new MultiItemHitlCard("r-7",
        { QJsonObject { { "id", "a" }, { "summary", "Publish the week's posts" },
              { "payload", QJsonObject { { "posts", posts }, { "csvUrl", "https://f.test/r.csv" } } } },
            QJsonObject {
                { "id", "b" }, { "summary", "Update the bio" }, { "payload", QJsonObject { { "bio", "Hi" } } } } },
        "", std::nullopt, {});
    // Takes the whole step as JSON, with the goal under "proposal" and the subject that has to be
    // created first under "prerequisites".
    cards << new OnboardingGoalProposalCard(
        SubstepDescriptor { QJsonObject { { "reasoning", "You sell eggs." },
            { "proposal",
                QJsonObject { { "name", "168 eggs per bird" }, { "metricName", "Eggs per bird" },
                    { "metricUnit", "eggs" }, { "targetValue", 168 } } },
            { "prerequisites",
                QJsonObject { { "subjects_to_create",
                    QJsonArray { QJsonObject { { "kind", "ORGANIZATION" }, { "name", "North farm" } } } } } } } },
        {});
    return cards;
}

// The strategy cards and the question card. They are added bare, with no approval card around
// them, as they bring their own controls.
QList<QWidget *> strategistCards()
{
    QList<QWidget *> cards;
    // The times are in minutes: 90 is an hour and a half, and 2160 is 36 hours. Neither is a whole
    // number of the next larger unit, so the picture shows how the card words or rounds them.
    const Strategy strategy = Strategy::fromJson(QJsonObject { { "name", "Grow weekday footfall" },
        { "narrative", "Promote weekday offers to nearby followers and answer every review within a day." },
        { "goalIds", QJsonArray { "g1" } }, { "playbookIds", QJsonArray { "p1", "p2", "p3" } },
        { "expectedTimeToFirstSignalMin", 90 }, { "expectedTimeToOutcomeMin", 2160 },
        { "reviewCronSchedule", "0 8 * * 1" } });
    cards << new StrategyProposalCard(
        strategy, {}, [] {}, true);
    // A strategy with nothing filled in and no handlers, as the counterpart to the full one above.
    cards << new StrategyProposalCard(Strategy {}, {}, {}, false);
    QuestionCardDisplay question;
    question.question = "Which category fits \"Grow weekday footfall\"?";
    question.options = { "Growth", "Retention", "Operations", "Brand" };
    // The index counts from 0, so "Growth" is recommended. Below, select(2) picks "Operations",
    // which lets the picture show a recommendation and a different choice at once.
    question.recommendedIndex = 0;
    question.progressLabel = QStringLiteral("REVIEW 2 OF 5");
    question.summary = "I tagged this as Growth.";
    question.reasoning = "It names more visits, which is a growth measure.";
    question.sourceLabel = "Step 6 category inference";
    auto *questionCard = new QuestionCardPrimitive(question);
    questionCard->select(2);
    // Flips the reasoning from its starting state, so this picture shows the other one.
    questionCard->toggleReasoning();
    cards << questionCard;
    OnboardingStrategyProposalFields fields;
    fields.name = "Grow weekday footfall";
    fields.narrative = "Weekday offers to nearby followers.";
    fields.aggregationWindowMinutes = 120;
    fields.subjectNames = QStringList { "Acme Café", "weekday offers" };
    fields.routineDescriptions = QStringList { "Post an offer every weekday morning", "Reply to new reviews" };
    fields.overlapAdvisory = QStringLiteral("This overlaps your brand-voice playbook.");
    // Empty functions rather than unset ones: the card sees that handlers exist, and calling them
    // does nothing.
    fields.onAccept = [] {};
    fields.onRefine = [] {};
    // The fields go through the conversion used for onboarding, so the picture shows its result
    // and not a hand-made ratification.
    cards << new StrategyRatificationPrimitive(onboardingProposalToRatification(fields));
    return cards;
}

// Lays the cards out row by row. With two columns, the card at index 3 goes to row 1, column 1.
// Adding a card to the grid also makes it a child of the page.
QWidget *page(const QList<QWidget *> &cards, int columns, QWidget *parent)
{
    auto *page = new QWidget(parent);
    // A child widget does not paint its own background by default, so this fills the space between
    // the cards with the theme's palette.
    page->setAutoFillBackground(true);
    auto *grid = new QGridLayout(page);
    // The margins and the spacing set the width of a card. At 1000 px with two columns that is
    // (1000 - 48 - 20) / 2 = 466 px, and at 1520 px it is 726 px.
    grid->setContentsMargins(24, 24, 24, 24);
    grid->setSpacing(20);
    // Aligned to the top, a short card keeps its own height and is not stretched to match a taller
    // neighbour.
    for (qsizetype i = 0; i < cards.size(); ++i)
        grid->addWidget(cards[i], int(i / columns), int(i % columns), Qt::AlignTop);
    return page;
}

// Sending and Failed are shown with edits, Approved and Declined without, and Pending both ways.
// That makes three rows of two in the pictures.
QList<QWidget *> goalStates()
{
    const QList<std::pair<ProposalApprovalState, bool>> states { { ProposalApprovalState::Pending, false },
        { ProposalApprovalState::Pending, true }, { ProposalApprovalState::Sending, true },
        { ProposalApprovalState::Failed, true }, { ProposalApprovalState::Approved, false },
        { ProposalApprovalState::Declined, false } };
    QList<QWidget *> cards;
    for (const auto &[state, edited] : states)
        cards << goalCard(state, edited, nullptr);
    return cards;
}

// Takes a function that makes the cards, not the cards themselves, because the window deletes its
// children when the shot is done. It returns void because ASSERT_TRUE requires that.
void shoot(ThemeController &controller, bool dark, int width, int columns, const QString &name,
    const std::function<QList<QWidget *>()> &cards)
{
    // The theme is set before any card exists, so each one is built under the colours it is shown
    // in.
    controller.apply(dark);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page(cards(), columns, &window));
    // A height of 400 is only a start. The window has to be shown and its events handled before
    // the layouts know how tall the cards are at this width.
    window.resize(width, 400);
    window.show();
    QCoreApplication::processEvents();
    // Wrapped text makes the height depend on the width, so the layout is asked for it. If it has
    // no such rule the answer is -1, and the size hint's height is used: a reply of 1800 at width
    // 1000 gives a window of 1000 by 1800.
    window.resize(width, window.heightForWidth(width) > 0 ? window.heightForWidth(width) : window.sizeHint().height());
    // Handles the events of the second resize, so the picture is not taken with the old layout.
    QCoreApplication::processEvents();
    // Makes any missing parent folders and accepts a folder that is already there. Saving an image
    // does not create folders.
    QDir().mkpath("/tmp/shots/proposals");
    // A failed save ends only this call. The test is marked as failed, but the remaining pictures
    // are still taken.
    ASSERT_TRUE(window.grab().save(QStringLiteral("/tmp/shots/proposals/%1.png").arg(name)));
}

} // namespace

// Checks only that the pictures can be written; how they look is left to the person viewing them.
// Each group of cards is taken in both themes and at two widths.
TEST(ProposalGallery, ScreenshotsOfEveryCardInItsStates)
{
    // Declared first so that it is destroyed last: the folder with the preference file outlives
    // the theme objects below.
    QTemporaryDir dir;
    // Points the shared store at a temporary file before the controller is made, so the theme
    // changes here do not depend on the user's own preferences.
    PreferenceStore::instance().setFileForTesting(dir.filePath("prefs.ini"));
    // With animations on, a picture could catch a card halfway through a transition.
    KitMotion::setAnimationsEnabled(false);
    // The controller keeps working with this provider, so the provider is declared before it and
    // outlives it.
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true }) {
        // Ends each file name, so the light and dark runs do not overwrite one another.
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        // Compact: cards about 460 px wide; wide: about 720 px.
        shoot(controller, dark, 1000, 2, "goal_states_compact_" + theme, goalStates);
        shoot(controller, dark, 1520, 2, "goal_states_wide_" + theme, goalStates);
        shoot(controller, dark, 1000, 2, "cards_compact_" + theme, otherCards);
        shoot(controller, dark, 1520, 2, "cards_wide_" + theme, otherCards);
        shoot(controller, dark, 1000, 2, "strategist_compact_" + theme, strategistCards);
        shoot(controller, dark, 1000, 2, "more_cards_compact_" + theme, moreCards);
        shoot(controller, dark, 1520, 2, "more_cards_wide_" + theme, moreCards);
        shoot(controller, dark, 1520, 2, "strategist_wide_" + theme, strategistCards);
        shoot(controller, dark, 1000, 2, "rule_cards_compact_" + theme, ruleCards);
        // Wider than the other wide shots: each card gets (1760 - 48 - 20) / 2 = 846 px.
        shoot(controller, dark, 1760, 2, "rule_cards_wide_" + theme, ruleCards);
    }
    // The loop ends on the dark theme, and the animation switch is static and outlasts this test.
    // Both are put back for tests that run later in the same process.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}
