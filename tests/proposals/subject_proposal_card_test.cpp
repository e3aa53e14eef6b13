// The subject card: the other names read back from the comma field, the
// match notice, and the subject it composes.
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/subject_proposal_card.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// Checks what a subject card displays and the spec it composes. The helper puts the spec inside an
// envelope, because the disposition and the matched name belong to the proposal while name,
// aliases and category belong to the spec. Aliases pass through one comma-separated text field, so
// the composed list is parsed from that text and not taken from the proposal.
SubjectProposal subject(const QJsonObject &spec, const QJsonObject &envelope = {})
{
    QJsonObject json = envelope;
    json.insert("spec", spec);
    return *SubjectProposal::fromJson(json);
}
} // namespace

TEST(SubjectProposalCard, AliasesReadBack)
{
    // The text is cut at commas, each piece is trimmed and blank pieces are dropped: " a, ,b,"
    // gives four pieces, of which a and b remain.
    const QList<std::pair<QString, QStringList>> cases {
        { " a, ,b,", { "a", "b" } },
        { "   ", {} },
        { "Fernwick, Co", { "Fernwick", "Co" } },
        { "@fernwick", { "@fernwick" } },
    };
    for (const auto &[text, names] : cases)
        EXPECT_EQ(SubjectProposalCard::readAliases(text), names) << text.toStdString();

    // A proposed name holding a comma comes back split, even untouched.
    SubjectProposalCard card(
        subject(QJsonObject { { "name", "Fernwick" }, { "aliases", QJsonArray { "Fernwick, Co" } } }));
    EXPECT_EQ(card.composeEditedSpec().aliases, QStringList({ "Fernwick", "Co" }));
    card.setEditing(true);
    card.aliasesField()->setText("FW, Fernwick Co");
    // The names are read after edit mode ends, which checks that the typed text carries over to
    // the read-only view.
    card.setEditing(false);
    EXPECT_EQ(card.aliasesShown(), QStringList({ "FW", "Fernwick Co" }));

    SubjectProposalCard none(subject(QJsonObject { { "name", "X" } }));
    // The dash is for display only; a card without aliases composes an empty list.
    EXPECT_EQ(none.aliasesShown(), QStringList { "—" });
}

TEST(SubjectProposalCard, MatchNoticeKindAndReference)
{
    struct Case
    {
        QJsonObject envelope;
        QString heading;
        QString badge;
    };
    // The disposition is compared without case or hyphens, so "Match-Existing" and "matchexisting"
    // are the same. A matched name that is not a string selects the sentence without a name, and
    // any name used is trimmed first.
    const QList<Case> cases {
        { QJsonObject { { "disposition", "Match-Existing" }, { "matchesExistingSubjectName", " Fernwick " } },
            "I already track this — confirm to keep using it",
            "I already know \"Fernwick\" — using the existing entry. Confirm to proceed." },
        { QJsonObject { { "disposition", "matchexisting" }, { "matchesExistingSubjectName", 7 } },
            "I already track this — confirm to keep using it",
            "I already know this — using the existing entry. Confirm to proceed." },
        { QJsonObject { { "disposition", "create" } }, "Here's the entity I'm setting up to watch", "" },
    };
    for (const Case &c : cases) {
        SubjectProposalCard card(subject(QJsonObject { { "name", "F" } }, c.envelope));
        EXPECT_EQ(card.shell()->headingText(), c.heading);
        EXPECT_EQ(card.badgeText(), c.badge);
    }

    SubjectProposalCard card(subject(QJsonObject { { "name", " " }, { "category", "organization" },
        { "canonicalId", "wd:Q42" }, { "metadata", QJsonObject { { "b", 1 }, { "a", 2 } } } }));
    EXPECT_FALSE(card.shell()->heroText());
    // A blank name gets neither hero text nor a field in the read-only view, and its field appears
    // only once editing starts. Metadata has no field in either mode.
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "category", "aliases", "canonicalId" }));
    EXPECT_EQ(card.categoryShown(), "Organisation");
    EXPECT_EQ(card.referenceShown(), "matched: wd:Q42");
    card.setEditing(true);
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "name", "category", "aliases", "canonicalId" }));
    card.chooseCategory(SubjectSpecCategory::MediaOutlet);
    card.nameField()->setText(" The Ledger ");
    // The dump is parsed back so that the comparison ignores key order. It also shows that
    // metadata, which the card does not display, still reaches the composed spec.
    const QJsonObject sent
        = QJsonDocument::fromJson(QByteArray::fromStdString(card.composeEditedSpec().toJson().dump())).object();
    // The outer parentheses are needed because the macro would otherwise split its arguments at
    // the commas inside the braces.
    EXPECT_EQ(sent,
        (QJsonObject { { "name", "The Ledger" }, { "aliases", QJsonArray {} }, { "category", "MEDIA_OUTLET" },
            { "metadata", QJsonObject { { "a", 2 }, { "b", 1 } } }, { "canonicalId", "wd:Q42" } }));

    // A reference of spaces counts as none and gets no field, and an unknown category word is
    // shown as "Other".
    SubjectProposalCard blank(
        subject(QJsonObject { { "name", "X" }, { "canonicalId", "  " }, { "category", "venue" } }));
    EXPECT_FALSE(blank.shell()->fieldKeys().contains("canonicalId"));
    EXPECT_EQ(blank.categoryShown(), "Other");
}
