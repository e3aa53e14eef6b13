/*
 * Builds the view for a decision draft, which has two phases: first choosing how to reach out,
 * then checking the drafted text. The payload's phase selects optionsPhase or draftedPhase, while
 * passing state, such as a reply being composed or an option picked, comes from the controller.
 * Clicks go out through the handlers in the actions, and nothing here changes the controller
 * directly. A processed record runs through the same phase code with its deciding controls
 * switched off. The rule links are worked out by decisionRuleLinks, which is also open to other
 * callers.
 */
#include "widgets/pending_action/decision_draft_layout.h"

#include "services/pending_actions/pending_action_record.h"
#include "services/pending_actions/pending_review_controller.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/flow_layout.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "utils/json_rules.h"
#include "utils/path_segment.h"
#include "widgets/pending_action/reply_layouts.h"
#include "widgets/pending_action/review_blocks.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QVBoxLayout>

using namespace reviewblocks;

namespace {

// Gives an empty string for a missing key, a value of another type and text made of blanks, so
// callers need just one isEmpty test to leave a part out.
QString trimmedText(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString().trimmed() : QString();
}

// Stands in for a rule's label when none was sent. Up to eight characters stay whole;
// "abcdefghijkl" becomes "abcdefgh" followed by an ellipsis.
QString shortId(const QString &id)
{
    return id.size() <= 8 ? id : id.left(8) + QChar(0x2026);
}

ElegantLabel *quiet(const QString &value)
{
    ElegantLabel *label = text(value, true, 400, 13);
    label->setItalic(true);
    label->setColorFunction(&AppTheme::txtTertiary);
    return label;
}

// Returns null when there are no links, so that no empty card with a title appears. Both phases
// pass the result straight into column, next to other parts that may be null as well.
QWidget *linksCard(const QString &title, const QList<DecisionRuleLink> &links, const ReviewLayoutActions &actions)
{
    if (links.isEmpty())
        return nullptr;
    ElegantCard *box = card();
    box->contentLayout()->addWidget(makeElegantSectionLabel(title));
    for (const DecisionRuleLink &link : links) {
        // Links stay live while busy: they only open the rule's page.
        std::function<void()> open;
        // The handler and the id are copied into the closure, because the click comes long after
        // this loop and its link variable are gone. Without a handler the function stays empty and
        // the row is just a label.
        if (actions.openLocation)
            open = [run = actions.openLocation, id = link.id] {
                // The path helper may refuse an id and return nothing. The click then does
                // nothing, rather than open a location built from a bad segment.
                if (const std::optional<QString> location = pathsegment::location(QStringLiteral("/decisions"), id))
                    run(*location);
            };
        auto *row = new CleanButton(
            QStringLiteral("⚖  ") + link.label + QStringLiteral("  ›"), CleanButtonVariant::Ghost, std::move(open));
        row->setObjectName(QStringLiteral("ruleLink"));
        box->contentLayout()->addWidget(row, 0, Qt::AlignLeft);
    }
    return box;
}

// With interactive false, which the caller uses for a processed record, the channels are still
// listed but can't be picked, and the Decline row isn't built.
QWidget *optionsPhase(const PendingReviewController &review, const ReviewLayoutActions &actions, bool interactive)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const PendingReviewController::DecisionDraftState &state = review.decisionState();
    // Joins two reasons to switch off the channel buttons: a decision on its way, or a record
    // already decided.
    const bool busy = review.busy() || !interactive;

    ElegantCard *situation = card();
    situation->contentLayout()->addWidget(heading(QStringLiteral("Needs your direction")));
    situation->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("What I am seeing")));
    const QString seen = trimmedText(payload, "situation");
    situation->contentLayout()->addWidget(seen.isEmpty()
            ? text(QStringLiteral("I need to know how you'd like to reach out before I can draft anything."), true)
            : text(seen));

    ElegantCard *reach = card();
    QVBoxLayout *c = reach->contentLayout();
    c->addWidget(makeElegantSectionLabel(QStringLiteral("Pick how to reach out")));
    const QJsonValue hint = payload.value(QStringLiteral("connectHint"));
    // Entries that aren't objects are dropped before the emptiness test, so a list holding nothing
    // usable shows the "nothing lined up" line instead of an empty row of buttons.
    QList<QJsonObject> options;
    for (const QJsonValue &option : payload.value(QStringLiteral("options")).toArray()) {
        if (option.isObject())
            options.append(option.toObject());
    }
    // A connect hint wins over the options: as long as an account has to be connected, no channel
    // is offered, even if the payload lists some. The settings button needs a route, and without
    // one just the sentence is shown.
    if (hint.isObject()) {
        c->addWidget(text(QStringLiteral("Connect an account to act on this.")));
        const QString route = trimmedText(hint.toObject(), "connectRoute");
        if (!route.isEmpty()) {
            auto *go = new TextActionButton(QStringLiteral("Go to settings"),
                actions.openLocation ? std::function<void()>([run = actions.openLocation, route] { run(route); })
                                     : std::function<void()> {});
            go->setObjectName(QStringLiteral("connectButton"));
            c->addWidget(go, 0, Qt::AlignLeft);
        }
    } else if (!options.isEmpty()) {
        auto *buttons = new QWidget;
        auto *flow = new FlowLayout(buttons);
        for (const QJsonObject &option : std::as_const(options)) {
            const QString channel = pendingaction::field(option, QStringLiteral("channel"));
            const QString label = pendingaction::field(option, QStringLiteral("label"));
            std::function<void()> pick;
            // Picking is also blocked while a reply is being composed, so a second pick can't be
            // started from here before the first is done. The channel is copied, since the option
            // list is local to this method.
            if (!busy && !state.composing && actions.pickChannel)
                pick = [run = actions.pickChannel, channel] { run(channel); };
            // The label is for the reader and the channel is what the handler receives, so the
            // channel also serves as the label when none was sent.
            auto *button
                = new CleanButton(label.isEmpty() ? channel : label, CleanButtonVariant::Outline, std::move(pick));
            button->setObjectName(QStringLiteral("channelOption"));
            flow->addWidget(button);
        }
        c->addWidget(buttons);
    } else {
        c->addWidget(
            quiet(QStringLiteral("Nothing lined up to act on yet. Check back once there's a way to reach out.")));
    }
    // Progress hides an earlier error, so an old failure isn't shown beside a new attempt.
    if (state.composing) {
        auto *row = new QHBoxLayout;
        row->addWidget(new CircularLoader(nullptr, 16));
        row->addWidget(text(QStringLiteral("Putting together a reply…"), true, 400, 13), 1);
        c->addLayout(row);
    } else if (state.composeError) {
        ElegantLabel *error = text(*state.composeError, false, 500, 13);
        error->setObjectName(QStringLiteral("composeError"));
        error->setColorFunction(&AppTheme::error);
        c->addWidget(error);
    }

    // Stays null for a processed record. Decline looks only at the busy flag and so remains
    // available while a reply is being composed.
    QWidget *declineRow = nullptr;
    if (interactive) {
        auto *decline = new TextActionButton(
            QStringLiteral("Decline"), review.busy() ? std::function<void()> {} : actions.declineDecision);
        decline->setObjectName(QStringLiteral("declineButton"));
        declineRow = new QWidget;
        auto *row = kit::rowLayout(declineRow, { 0, 0, 0, 0 });
        row->addStretch(1);
        row->addWidget(decline);
    }
    return column({ situation, reach,
        linksCard(QStringLiteral("Rules behind this"), decisionRuleLinks(review.record()), actions), declineRow });
}

// Shows the draft, an optional question and the row of actions. For a processed record the draft,
// the question and the rule links remain readable, but the options can't be chosen and the action
// row is left out.
QWidget *draftedPhase(const PendingReviewController &review, const ReviewLayoutActions &actions, bool interactive)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const bool busy = review.busy() || !interactive;
    // A body that isn't a string counts as no draft, which changes both the heading and the text
    // below it.
    const QJsonValue bodyValue = payload.value(QStringLiteral("draftBody"));
    const QString body = bodyValue.isString() ? bodyValue.toString() : QString();

    ElegantCard *draft = card();
    QVBoxLayout *c = draft->contentLayout();
    auto *chips = new QHBoxLayout;
    const QString channel = trimmedText(payload, "channel");
    const QString kind = trimmedText(payload, "artifactKind");
    if (!channel.isEmpty())
        chips->addWidget(new ElegantToneChip(channel.toUpper(), ElegantTone::Neutral));
    if (!kind.isEmpty())
        chips->addWidget(new ElegantToneChip(kind, ElegantTone::Neutral));
    chips->addStretch(1);
    c->addLayout(chips);
    c->addWidget(heading(
        body.isEmpty() ? QStringLiteral("No draft available yet") : QStringLiteral("Draft ready for your review")));
    c->addWidget(makeElegantSectionLabel(QStringLiteral("How I would respond")));
    if (body.isEmpty()) {
        c->addWidget(quiet(QStringLiteral("(no draft body)")));
    } else {
        // Raw HTML stays text and no picture is fetched: the body is the
        // service's (and the rule's) words, not a page.
        auto *markdown = new UnifiedMarkdownWidget(MarkdownWidgetVariant::Conversation);
        markdown->setObjectName(QStringLiteral("draftBody"));
        markdown->setText(body);
        c->addWidget(markdown);
    }

    QWidget *question = nullptr;
    const std::optional<PendingReviewController::DecisionAmbiguity> ambiguity = review.decisionAmbiguity();
    // With options but no words the pick is still asked for, so the card
    // shows; a question with neither asks nothing.
    if (ambiguity && (!ambiguity->question.isEmpty() || !ambiguity->options.isEmpty())) {
        ElegantCard *box = card();
        box->setAccent([] { return AppTheme::accent(); });
        box->contentLayout()->addWidget(makeElegantSectionLabel(QStringLiteral("A quick check first")));
        if (!ambiguity->question.isEmpty())
            box->contentLayout()->addWidget(text(ambiguity->question));
        if (ambiguity->options.isEmpty()) {
            box->contentLayout()->addWidget(quiet(QStringLiteral("(no options provided)")));
        } else {
            auto *choices = new QWidget;
            auto *flow = new FlowLayout(choices);
            const std::optional<QString> &selected = review.decisionState().selectedOption;
            for (const QString &option : ambiguity->options) {
                // Compares an optional with a string: before a pick the optional is empty and
                // equals no option, not even an empty one, so nothing is marked as chosen. If two
                // options have the same text, both are marked, since the text is the only identity
                // they have.
                const bool chosen = selected == option;
                std::function<void()> choose;
                // Choosing stays possible after a first pick, so the reader can change the answer
                // until a decision is on its way.
                if (!busy && actions.chooseOption)
                    choose = [run = actions.chooseOption, option] { run(option); };
                auto *button = new CleanButton(
                    option, chosen ? CleanButtonVariant::Primary : CleanButtonVariant::Outline, std::move(choose));
                button->setObjectName(chosen ? QStringLiteral("chosenOption") : QStringLiteral("ambiguityOption"));
                flow->addWidget(button);
            }
            box->contentLayout()->addWidget(choices);
        }
        question = box;
    }

    QWidget *actionRow = nullptr;
    if (interactive) {
        const bool idle = !review.busy();
        actionRow = new QWidget;
        auto *row = kit::rowLayout(actionRow, { 0, 0, 0, 0 }, 8);
        row->addStretch(1);
        auto *decline = new TextActionButton(
            QStringLiteral("Decline"), idle ? actions.declineDecision : std::function<void()> {});
        decline->setObjectName(QStringLiteral("declineButton"));
        auto *refine = new TextActionButton(QStringLiteral("Refine"), idle ? actions.refine : std::function<void()> {});
        refine->setObjectName(QStringLiteral("refineButton"));
        // Approve has its own gate. Decline and Refine need only an idle controller, whereas this
        // one asks canApproveDecisionDraft, so the rule for when a draft may be sent stays in the
        // controller. If the answer is no, the button is still shown but gets an empty handler.
        auto *approve = new CleanButton(review.busy() ? QStringLiteral("Sending...") : QStringLiteral("Approve"),
            CleanButtonVariant::Primary,
            review.canApproveDecisionDraft() ? actions.approveDecision : std::function<void()> {});
        approve->setObjectName(QStringLiteral("approveButton"));
        approve->setLoading(review.busy());
        row->addWidget(decline);
        row->addWidget(refine);
        row->addWidget(approve);
    }
    return column({ draft, question,
        linksCard(QStringLiteral("Rules behind this draft"), decisionRuleLinks(review.record()), actions), actionRow });
}

} // namespace

// Gathers the rules behind a record as id and label pairs, the deciding rule first and the
// contributing ones after it in the order sent. Both phases use it, and an empty result makes
// linksCard leave its card out.
QList<DecisionRuleLink> decisionRuleLinks(const QJsonObject &record)
{
    const QJsonObject payload = pendingaction::payload(record);
    QStringList ids;
    const QJsonValue primary = payload.value(QStringLiteral("decisionId"));
    // Trimming serves only to reject a blank id. The id is kept exactly as sent, because it is
    // later looked up in the labels and put into a location.
    if (primary.isString() && !primary.toString().trimmed().isEmpty())
        ids.append(primary.toString());
    for (const QString &id : jsonrules::textElements(payload.value(QStringLiteral("contributingDecisionIds")))) {
        // The deciding rule may be named again among the contributing ones. A decisionId of "a"
        // with contributing ids "b", "a", "b" gives "a", "b", so each rule gets one link.
        if (!id.isEmpty() && !ids.contains(id))
            ids.append(id);
    }
    // The labels sit on the record itself, beside the payload, and are keyed by rule id.
    const QJsonObject labels = record.value(QStringLiteral("decisionLabels")).toObject();
    QList<DecisionRuleLink> links;
    for (const QString &id : std::as_const(ids)) {
        // The id becomes one step of an in-app location: nothing that would
        // change the path, the query or the fragment.
        if (id.contains(u'/') || id.contains(u'?') || id.contains(u'#') || id == QLatin1String(".")
            || id == QLatin1String(".."))
            continue;
        // An id without a label, or with a blank one, is still linked and shows its shortened
        // form.
        const QString label = pendingaction::text(labels.value(id)).trimmed();
        links.append({ id, label.isEmpty() ? shortId(id) : label });
    }
    return links;
}

// The entry point for this view. Any phase other than "options", including a missing one, is
// treated as a draft, and draftedPhase copes with a payload that has no body.
QWidget *buildDecisionDraftContent(const PendingReviewController &review, const ReviewLayoutActions &actions)
{
    const QJsonObject payload = pendingaction::payload(review.record());
    const bool processed = review.processed();
    const bool options = pendingaction::field(payload, QStringLiteral("phase")) == QLatin1String("options");
    QWidget *section = options ? optionsPhase(review, actions, !processed) : draftedPhase(review, actions, !processed);
    if (!processed)
        return section;
    // A decided record keeps its content visible for reference, with the status card below it. The
    // column is needed only here, since an open record is a single section.
    return column({ section, alreadyProcessedCard(pendingaction::field(review.record(), QStringLiteral("status"))) });
}
