// The standing-rule card: its plain-language labels, the extension notice,
// and the rule it composes from the held choices and the typed texts.
#include "utils/json_reader.h"
#include "widgets/proposals/mandate_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The envelope carries what sits beside the spec, such as the disposition and the added channels.
// The result is dereferenced unchecked, so the spec must be a map that can be read.
MandateProposal rule(const QJsonObject &spec, const QJsonObject &envelope = {})
{
    QJsonObject json = envelope;
    json.insert("spec", spec);
    return *MandateProposal::fromJson(json);
}

// Goes through text into a QJsonObject so that comparisons ignore the order of keys.
QJsonObject asQt(const OrderedJson &json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object();
}
} // namespace

TEST(MandateProposalCardLabels, BoundToKeys)
{
    // The part before the first dot names the channel and the next part the layer; anything
    // further is dropped, so "a.b.c" gives "A (b)". Layers 2 and 3 have their own words, others
    // appear in lower case. With no channel before the dot the key comes back untouched, spaces
    // included, while a key of spaces alone becomes empty.
    const QList<std::pair<QString, QString>> cases {
        { "twitter.layer3", "Twitter (alerts)" },
        { "Reddit.Layer2", "Reddit (filter out)" },
        { "news", "News" },
        { "email.digest", "Email (digest)" },
        { " youtube.LAYER9 ", "YouTube (layer9)" },
        { "a.b.c", "A (b)" },
        { "linkedin.", "LinkedIn" },
        { " .x", " .x" },
        { "", "" },
        { "   ", "" },
    };
    for (const auto &[key, label] : cases)
        EXPECT_EQ(MandateProposalCard::humanReadableBoundTo(key), label) << key.toStdString();
}

TEST(MandateProposalCardLabels, ActionLabelFromTextOrType)
{
    struct Case
    {
        QString text;
        MandateActionType type;
        QString label;
    };
    // 44 characters long, with "shares" filling places 35 to 40, so the cut at 40 falls exactly on
    // the end of a word.
    const QString fortyFour = "watch every competitor launch and shares now";
    // The label is the first clause of the action text, without a leading "and" or "or" and with a
    // capital first letter. A dot inside "1.5x" ends nothing, and a closing one is kept. The
    // action type supplies the label only when no clause is left, as for blank text or ", then". A
    // run of 41 letters has no space to fall back to and is simply cut at 40.
    const QList<Case> cases {
        { "", MandateActionType::Notify, "Notify me" },
        { "   ", MandateActionType::EmptyAction, "Observe only" },
        { "notify the owner by email, then log it", MandateActionType::Alert, "Notify the owner by email" },
        { "and draft a polite answer; wait for me", MandateActionType::Draft, "Draft a polite answer" },
        { "OR escalate.", MandateActionType::Escalate, "Escalate." },
        { "1.5x the budget", MandateActionType::Execute, "1.5x the budget" },
        // Cut at 40, then before the last space: the word ending at 40 goes too.
        { fortyFour, MandateActionType::Notify, "Watch every competitor launch and" },
        { QString(41, 'w'), MandateActionType::Notify, QString(40, 'W').left(1) + QString(39, 'w') },
        { ", then", MandateActionType::Alert, "Alert me" },
        { "ärgern, später", MandateActionType::Alert, "Ärgern" },
        // White space of another script ends a clause as a plain space does.
        { QString::fromUtf8("hold\u3000on,\u3000then"), MandateActionType::Alert, QString::fromUtf8("Hold\u3000on") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MandateProposalCard::deriveActionLabel(c.text, c.type), c.label) << c.text.toStdString();
    // A surrogate pair straddling the cut is never split.
    const QString emoji = QString(39, 'a') + QString::fromUtf8("😀") + "b";
    // The emoji takes places 40 and 41, so a cut at 40 would keep only its first half. The label
    // therefore ends at 39: one capital and 38 small letters.
    EXPECT_EQ(MandateProposalCard::deriveActionLabel(emoji, MandateActionType::Notify), "A" + QString(38, 'a'));
}

TEST(MandateProposalCardLabels, ExtendSentence)
{
    struct Case
    {
        std::optional<QString> name;
        QStringList keys;
        QString sentence;
    };
    // A blank name reads as "this rule", and no keys at all as "a new channel". Empty keys are
    // dropped before joining, so the four keys of the last case read as three names with "and"
    // before the last.
    const QList<Case> cases {
        { std::nullopt, {}, "I'm extending this rule — adding a new channel." },
        { " Launch watch ", { "twitter.layer3" }, "I'm extending \"Launch watch\" — adding Twitter (alerts)." },
        { "   ", { "twitter.layer3", "news.layer2" },
            "I'm extending this rule — adding Twitter (alerts) and News (filter out)." },
        { "R", { "twitter", "", "news", "reddit" }, "I'm extending \"R\" — adding Twitter, News and Reddit." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(MandateProposalCard::extendSentence(c.name, c.keys), c.sentence);

    // The disposition is recognised in capitals, and the number 7 among the channels is read as
    // the text "7" instead of spoiling the proposal.
    MandateProposalCard card(rule(QJsonObject { { "name", "R" } },
        QJsonObject { { "disposition", "EXTEND" }, { "boundToAddenda", QJsonArray { "twitter.layer3", 7 } } }));
    EXPECT_EQ(card.shell()->headingText(), "Here's what I'd add to the rule");
    EXPECT_EQ(card.badgeText(), "I'm extending this rule — adding Twitter (alerts) and 7.");
}

TEST(MandateProposalCard, ReadModeShowsWhatComposingSends)
{
    // The name and the action are blank on purpose. The read view must then leave out the hero
    // text and say "(observe only)", while the type label still comes from "alert".
    MandateProposalCard card(rule(QJsonObject { { "name", "  " }, { "condition", "A launch" }, { "action", "  " },
        { "actionType", "alert" }, { "priority", "urgent" }, { "boundTo", QJsonArray { "twitter.layer3" } } }));
    // With no disposition given, the rule counts as newly drafted.
    EXPECT_EQ(card.shell()->headingText(), "Here's the rule I drafted");
    EXPECT_FALSE(card.shell()->heroText());
    EXPECT_EQ(card.shell()->fieldKeys(),
        QStringList({ "condition", "action", "boundTo", "priority", "actionType", "requiresApproval" }));
    EXPECT_EQ(card.actionShown(), "(observe only)");
    EXPECT_EQ(card.actionTypeShown(), "Alert me");
    EXPECT_EQ(card.priorityShown(), "urgent");
    EXPECT_EQ(card.approvalShown(), "Auto");
    EXPECT_EQ(card.boundToShown(), QStringList { "Twitter (alerts)" });

    card.setEditing(true);
    EXPECT_EQ(card.shell()->fieldKeys().first(), "name");
    EXPECT_EQ(card.shell()->fieldLabel("name"), "RULE NAME");
    card.nameField()->setText(" Launch alarm ");
    card.actionField()->setText("notify me by text, then wait");
    card.setEditing(false);
    EXPECT_EQ(card.shell()->heroText(), "Launch alarm");
    // The type was never changed from alert; the label now comes from the typed action, up to its
    // first comma.
    EXPECT_EQ(card.actionTypeShown(), "Notify me by text");
    EXPECT_EQ(card.actionShown(), "notify me by text, then wait");

    MandateProposalCard nowhere(rule(QJsonObject { { "name", "R" } }));
    // A rule bound to nothing applies everywhere, and the card says so instead of showing an empty
    // list.
    EXPECT_EQ(nowhere.boundToShown(), QStringList { "Anywhere" });
}

TEST(MandateProposalCard, ComposesHeldChoicesAndTrimmedTexts)
{
    // The wire words are in mixed case here, "NOTIFY" and "LOW" beside "update", and are all
    // recognised.
    const QJsonObject spec { { "name", " Launches " }, { "condition", "A competitor launches" },
        { "action", "Tell me" }, { "description", "kept" }, { "boundTo", QJsonArray { "news" } },
        { "actionType", "NOTIFY" }, { "priority", "LOW" }, { "requiresApproval", false },
        { "anchorSubjectIds", QJsonArray { "s-1" } }, { "updatesMandateId", "m-9" } };
    MandateProposalCard card(rule(spec, QJsonObject { { "disposition", "update" } }));
    EXPECT_EQ(card.shell()->headingText(), "Here's the update I drafted");
    EXPECT_EQ(card.badgeText(), "I found this rule already — I'll update it in place.");

    // Untouched: the proposal with its texts trimmed.
    EXPECT_EQ(asQt(card.composeEditedSpec().toJson())["name"], "Launches");

    card.setEditing(true);
    // Choices are held by the card as soon as they are made, so the shown texts and the composed
    // rule change without leaving edit mode.
    card.choosePriority(MandateSpecPriority::High);
    card.chooseActionType(MandateActionType::Draft);
    card.chooseRequiresApproval(true);
    // An emptied condition is sent as empty; the proposed text does not come back.
    card.conditionField()->setText("");
    EXPECT_EQ(card.priorityShown(), "high");
    EXPECT_EQ(card.approvalShown(), "Ask first");
    // The description, the anchors and the id of the rule being updated were not edited and must
    // pass through, or the update would lose them. Choices are written in capitals, and
    // boundToAddenda appears as an empty list although the proposal had none.
    const QJsonObject expected { { "name", "Launches" }, { "condition", "" }, { "action", "Tell me" },
        { "description", "kept" }, { "boundTo", QJsonArray { "news" } }, { "actionType", "DRAFT" },
        { "priority", "HIGH" }, { "requiresApproval", true }, { "anchorSubjectIds", QJsonArray { "s-1" } },
        { "updatesMandateId", "m-9" }, { "boundToAddenda", QJsonArray {} } };
    EXPECT_EQ(asQt(card.composeEditedSpec().toJson()), expected);
    // Key order as written.
    EXPECT_EQ(QString::fromStdString(card.composeEditedSpec().toJson().begin().key()), "name");
}

TEST(MandateSpecReading, UnknownWordsAndWrongTypes)
{
    // Text fields accept other JSON types by taking their text, 12 as "12" and a list as "[1]",
    // and the entries of boundTo do the same. Unknown words fall back to notify and medium.
    const MandateSpec odd = MandateSpec::fromJson(QJsonObject { { "name", 12 }, { "condition", QJsonArray { 1 } },
        { "actionType", "shout" }, { "priority", "CRITICAL" }, { "boundTo", QJsonArray { "news", 5, true } } });
    EXPECT_EQ(odd.name, "12");
    EXPECT_EQ(odd.condition, "[1]");
    EXPECT_EQ(odd.actionType, MandateActionType::Notify);
    EXPECT_EQ(odd.priority, MandateSpecPriority::Medium);
    EXPECT_EQ(odd.boundTo, QStringList({ "news", "5", "true" }));
    // Here leniency ends: a text where a yes or no belongs, or a number where a choice word
    // belongs, throws instead of picking a default. A wrong guess about requiresApproval would
    // change whether the rule asks first.
    EXPECT_THROW(MandateSpec::fromJson(QJsonObject { { "requiresApproval", "yes" } }), JsonShapeError);
    EXPECT_THROW(MandateSpec::fromJson(QJsonObject { { "priority", 3 } }), JsonShapeError);
    // A spec that is no map gives an empty result and does not throw, so callers have to check for
    // both outcomes.
    EXPECT_FALSE(MandateProposal::fromJson(QJsonObject { { "spec", "a rule" } }));
    // A missing disposition means a new rule.
    EXPECT_EQ(mandateDispositionFromWire(std::nullopt), MandateProposalDisposition::Create);
}
