// The subject-creation prerequisite: its starting kind, the picker, and what
// approving sends, from payloads good and bad.
#include "widgets/proposals/proposal_field_components.h"
#include "widgets/proposals/subject_create_prerequisite_card.h"

#include <QComboBox>
#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// Feeds good and malformed payloads to the subject-creation card and checks the chip, the composed
// JSON and whether approval is allowed. The category is reduced to a known upper-case value, with
// OTHER for the rest, and both the chip and the payload follow it. The second test changes the
// category through the picker and then checks the label and hint helpers, which need no card.
TEST(SubjectCreatePrerequisiteCard, StartsFromThePayloadAndSendsWhatItShows)
{
    struct Case
    {
        const char *name;
        QJsonValue payload;
        QString chip;
        std::string sent;
        bool approvable;
    };
    // Only a payload that is not an object blocks approval; an empty object may be approved even
    // though its name is empty. In the row with wrong types, the numeric name becomes empty and
    // the text given as hints is dropped, whereas an empty hints object is a valid value and is
    // sent back.
    const QList<Case> cases {
        { "organization", QJsonObject { { "proposedName", " Ana " }, { "category", "organization" } }, "Organisation",
            R"({"category":"ORGANIZATION","proposedName":"Ana"})", true },
        { "unknown word", QJsonObject { { "proposedName", "X" }, { "category", "venue" } }, "Other",
            R"({"category":"OTHER","proposedName":"X"})", true },
        { "missing", QJsonObject {}, "Other", R"({"category":"OTHER","proposedName":""})", true },
        { "wrong types", QJsonObject { { "proposedName", 7 }, { "category", QJsonArray {} }, { "hintFields", "x" } },
            "Other", R"({"category":"OTHER","proposedName":""})", true },
        { "empty hints kept", QJsonObject { { "category", "TOPIC" }, { "hintFields", QJsonObject {} } }, "Topic",
            R"({"category":"TOPIC","proposedName":"","hintFields":{}})", true },
        { "not a map", QJsonValue("x"), "", R"({"category":"OTHER","proposedName":""})", false },
    };
    for (const Case &c : cases) {
        SubjectCreatePrerequisiteCard card(c.payload);
        EXPECT_EQ(card.chipText(), c.chip) << c.name;
        // The keys keep the order in which they were added: hintFields comes after proposedName,
        // which sorted keys would not give. The text comparison therefore fixes the order as well
        // as the values.
        EXPECT_EQ(card.composeEditedPayload().dump(), c.sent) << c.name;
        EXPECT_EQ(card.canApprove(), c.approvable) << c.name;
    }
    SubjectCreatePrerequisiteCard blanks(QJsonObject { { "proposedName", " Ana " } });
    // The field shows the name with its spaces as proposed; trimming happens only when the payload
    // is composed.
    EXPECT_EQ(blanks.nameField()->text(), " Ana ");
    SubjectCreatePrerequisiteCard emptyHints(QJsonObject { { "hintFields", QJsonObject {} } });
    // Empty hints are sent back but not displayed, so showing and sending follow different rules.
    EXPECT_FALSE(emptyHints.showsHints());
}

TEST(SubjectCreatePrerequisiteCard, PickingAKindAndHintTexts)
{
    SubjectCreatePrerequisiteCard card(QJsonObject { { "category", "PERSON" } });
    // QComboBox emits this signal when a user chooses an entry, so emitting it by hand acts as a
    // pick of row 6.
    emit card.picker()->activated(6);
    EXPECT_EQ(card.chipText(), "Media outlet");
    EXPECT_EQ(card.category(), "MEDIA_OUTLET");
    // Setting the index from code does not emit activated, which lets the picker be moved without
    // overwriting the chosen category.
    card.picker()->setCurrentIndex(0); // not a pick: nothing changes
    EXPECT_EQ(card.category(), "MEDIA_OUTLET");

    EXPECT_EQ(SubjectCreatePrerequisiteCard::categoryLabel("SELF"), "You / your org");
    // A category outside the known set is split at its underscores and given capitals.
    EXPECT_EQ(SubjectCreatePrerequisiteCard::categoryLabel("trade_show"), "Trade Show");
    EXPECT_EQ(SubjectCreatePrerequisiteCard::categoryLabel(""), "");
    // A missing hint shows a dash, a whole number loses its decimals, an array becomes compact
    // JSON, and text comes back character for character.
    EXPECT_EQ(SubjectCreatePrerequisiteCard::hintText(QJsonValue()), "—");
    EXPECT_EQ(SubjectCreatePrerequisiteCard::hintText(12.0), "12");
    EXPECT_EQ(SubjectCreatePrerequisiteCard::hintText(QJsonArray { 1, "a" }), "[1,\"a\"]");
    EXPECT_EQ(SubjectCreatePrerequisiteCard::hintText("<b>x</b>"), "<b>x</b>");
}
