// The playbook card: the resolution a conflict sends, the validity row of a
// temporary rule, the merge comparison and the entry it composes.
#include "theme/ui/button.h"
#include "widgets/proposals/playbook_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The spec is inserted last, so it would replace a "spec" key in the envelope. The parsed value is
// dereferenced directly, so the result must be a proposal the parser accepts.
PlaybookProposal entry(const QJsonObject &spec, const QJsonObject &envelope = {})
{
    QJsonObject json = envelope;
    json.insert("spec", spec);
    return *PlaybookProposal::fromJson(json);
}

// Qt objects compare by content, so the order in which the card writes its keys plays no part in
// the checks.
QJsonObject asQt(const OrderedJson &json)
{
    return QJsonDocument::fromJson(QByteArray::fromStdString(json.dump())).object();
}

// The three entries are a note with a blank reason, a note with a real one, and a string that is
// no note. The conflict must survive the last one.
const QJsonObject kConflicts { { "disposition", "conflicts-with-existing" },
    { "conflictsWith",
        QJsonArray { QJsonObject { { "noteId", "n-1" }, { "content", "Meetings from 9" }, { "reason", "   " } },
            QJsonObject { { "noteId", "n-2" }, { "content", "No calls on Friday" }, { "reason", "Overlaps" } },
            "not a map" } } };
} // namespace

TEST(PlaybookProposalCard, ResolutionSentOnlyForAConflict)
{
    // An empty tap means the user leaves the choice alone. An empty sent means that the
    // "conflictResolution" key must be absent, not null or blank.
    struct Case
    {
        const char *name;
        QJsonObject envelope;
        std::optional<PlaybookConflictResolution> tap;
        std::optional<QString> sent;
        bool block;
    };
    // A conflict nobody answers sends "keep-new". That holds even without entries, where the block
    // with the choices is not shown, so the sent value does not depend on what is visible. The
    // disposition is matched by exact letter case: "Conflicts-With-Existing" is treated as an
    // ordinary new entry and sends no resolution.
    const QList<Case> cases {
        { "conflict untouched", kConflicts, std::nullopt, "keep-new", true },
        { "conflict, keep both", kConflicts, PlaybookConflictResolution::KeepBoth, "keep-both", true },
        { "conflict, keep old", kConflicts, PlaybookConflictResolution::KeepOld, "keep-old", true },
        { "conflict without entries", QJsonObject { { "disposition", "conflicts-with-existing" } }, std::nullopt,
            "keep-new", false },
        { "merge", QJsonObject { { "disposition", "merge-into-existing" } }, std::nullopt, std::nullopt, false },
        { "letter case is a new entry", QJsonObject { { "disposition", "Conflicts-With-Existing" } }, std::nullopt,
            std::nullopt, false },
    };
    for (const Case &c : cases) {
        PlaybookProposalCard card(entry(QJsonObject { { "content", " No meetings before 10 " } }, c.envelope));
        EXPECT_EQ(card.showsResolutionBlock(), c.block) << c.name;
        // The choice is made by pressing the row itself, so the path from click to payload is
        // covered too.
        if (c.tap)
            static_cast<KitButtonBase *>(card.radioRow(*c.tap))->press();
        const QJsonObject sent = asQt(card.composeEditedPayload());
        EXPECT_EQ(sent["spec"].toObject()["content"], "No meetings before 10") << c.name;
        if (c.sent)
            EXPECT_EQ(sent["conflictResolution"].toString(), *c.sent) << c.name;
        else
            EXPECT_FALSE(sent.contains("conflictResolution")) << c.name;
    }
    PlaybookProposalCard conflict(entry(QJsonObject { { "content", "x" } }, kConflicts));
    EXPECT_EQ(conflict.shell()->headingText(), "This contradicts a rule you already have");
    const QList<QObject *> reasons = conflict.findChildren<QObject *>("conflictReason");
    // One reason line is found for two notes, because the blank reason of "n-1" gets none.
    EXPECT_EQ(reasons.size(), 1);
}

TEST(PlaybookProposalCard, ScopeValidityAndAnchor)
{
    PlaybookProposalCard card(entry(QJsonObject { { "content", "Be brief" }, { "scope", "operations" } }));
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "content", "scope", "subjectId" }));
    EXPECT_EQ(card.scopeShown(), "Operations");
    // The spec has no subject id, which is shown as a generic rule.
    EXPECT_EQ(card.anchorShown(), "Generic (applies broadly)");
    card.setEditing(true);
    card.chooseScope(PlaybookScope::Temporary);
    // The validity row joins as soon as the scope becomes temporary, without leaving edit mode.
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "content", "scope", "subjectId", "validity" }));
    EXPECT_EQ(card.validityShown(), "No sunset date set");
    const QJsonObject sent = asQt(card.composeEditedPayload())["spec"].toObject();
    // The whole object is compared, so unset values must be left out: neither "subjectId" nor
    // "validity" may appear, even though both have a row on the card.
    EXPECT_EQ(sent, (QJsonObject { { "content", "Be brief" }, { "scope", "temporary" } }));
    card.chooseScope(PlaybookScope::BrandVoice);
    // Moving to another scope takes the validity row away again.
    EXPECT_FALSE(card.shell()->fieldKeys().contains("validity"));
    EXPECT_EQ(asQt(card.composeEditedPayload())["spec"].toObject()["scope"], "brandVoice");

    struct Dates
    {
        QJsonValue validity;
        QString text;
    };
    // The date is shown as it was written. 23:30 on 2 January at -05:00 is already 3 January in
    // UTC, yet the card says 2 Jan. Unreadable words, blanks, numbers and a validity that is no
    // map count as no date, and with neither end left the fallback line is shown.
    const QList<Dates> dates {
        { QJsonObject { { "until", "2025-03-07" } }, "Until 7 Mar 2025" },
        { QJsonObject { { "from", "2025-01-02T23:30:00-05:00" }, { "until", "2025-03-07" } },
            "From 2 Jan 2025  ·  Until 7 Mar 2025" },
        { QJsonObject { { "from", "soon" }, { "until", "" } }, "No sunset date set" },
        { QJsonObject { { "from", 5 } }, "No sunset date set" },
        { "next week", "No sunset date set" },
    };
    for (const Dates &d : dates) {
        PlaybookProposalCard dated(entry(QJsonObject { { "scope", "temporary" }, { "validity", d.validity } }));
        EXPECT_EQ(dated.validityShown(), d.text) << d.text.toStdString();
    }

    const QList<std::pair<QJsonObject, QString>> chips {
        { QJsonObject { { "scope", "custom" }, { "customTag", "Q3 launch" } }, "Custom: Q3 launch" },
        { QJsonObject { { "scope", "custom" }, { "customTag", "  " } }, "Custom" },
        { QJsonObject { { "scope", "BUSINESS" } }, "Business preference" },
        { QJsonObject { { "scope", 4 } }, "Business preference" },
    };
    for (const auto &[spec, chip] : chips)
        EXPECT_EQ(PlaybookProposalCard(entry(spec)).scopeShown(), chip) << chip.toStdString();
    // The id is cut to its first eight characters. A shorter one is shown whole but still gets the
    // ellipsis, and a blank one reads as no subject.
    EXPECT_EQ(PlaybookProposalCard::anchorText(QString("abcde")), "Subject abcde…");
    EXPECT_EQ(PlaybookProposalCard::anchorText(QString("0123456789")), "Subject 01234567…");
    EXPECT_EQ(PlaybookProposalCard::anchorText(QString("  ")), "Generic (applies broadly)");
}

TEST(PlaybookProposalCard, MergeShowsBeforeAndAfterAtTheNextBuild)
{
    const QJsonObject merge { { "disposition", "merge-into-existing" }, { "existingNoteContent", " Meet from 9 " } };
    PlaybookProposalCard card(entry(QJsonObject { { "content", "Meet from 10" } }, merge));
    EXPECT_EQ(card.shell()->headingText(), "Here's the merge I drafted");
    // The old note comes first, trimmed, and the proposed text second.
    EXPECT_EQ(card.mergeShown(), QStringList({ "Meet from 9", "Meet from 10" }));
    card.setEditing(true);
    // The edit is made and edit mode left before the comparison is read again, since the
    // comparison catches up when the card is next built.
    card.contentField()->setText("  ");
    card.setEditing(false);
    EXPECT_EQ(card.mergeShown(), QStringList({ "Meet from 9", "—" }));
    // The dash is for display; the payload carries the empty text itself.
    EXPECT_EQ(asQt(card.composeEditedPayload())["spec"].toObject()["content"], "");

    PlaybookProposalCard blank(entry(QJsonObject { { "content", "x" } },
        QJsonObject { { "disposition", "merge-into-existing" }, { "existingNoteContent", "   " } }));
    // With a blank old note there is nothing to compare, so the whole comparison is left out
    // although the disposition is a merge.
    EXPECT_TRUE(blank.mergeShown().isEmpty());
}
