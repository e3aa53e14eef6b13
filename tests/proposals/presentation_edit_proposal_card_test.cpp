// The slide-change card: positions typed from 1 and sent from 0, and the
// sentence following every keystroke.
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/presentation_edit_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The extra keys are inserted after the basic ones and replace any with the same name. The parsed
// result is dereferenced directly, so the operation and keys must form a payload the parser
// accepts.
PresentationEditProposalPayloadV1 change(const QString &operation, const QJsonObject &extra = {})
{
    QJsonObject json { { "artifactId", "deck-1" }, { "proposalIndexId", "p" }, { "operation", operation } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return *PresentationEditProposalPayloadV1::fromJson(json);
}
} // namespace

TEST(PresentationEditProposalCard, PositionsAndSentences)
{
    // The typed text replaces what the field held, shownBefore. The sent text is the exact JSON,
    // in which an unused position is written as null instead of being left out.
    struct Case
    {
        const char *name;
        PresentationEditProposalPayloadV1 payload;
        QString typed;
        QString shownBefore, hero, sentence;
        std::string sent;
    };
    const QJsonObject agenda { { "heading", "Agenda" } };
    // Typing 3 for an added slide sends slideIndex 2, and a stored slideIndex 4 is shown as 5. For
    // a move the field means the target: typing 5 sends toIndex 4, while the slide being moved
    // keeps index 1 and is named "slide 2". An empty field and 0 both give null, which for an
    // added slide means the end. The twenty-digit number is too large for a 64-bit integer, so it
    // also becomes null and the sentence drops the position.
    const QList<Case> cases {
        { "add at the end", change("add"), "", "", "New slide", "Adding a new slide at the end.",
            R"({"artifactId":"deck-1","operation":"add","slideIndex":null,"toIndex":null})" },
        { "add at 3", change("add", { { "after", agenda } }), "3", "", "Agenda",
            "Adding a slide: \"Agenda\" at position 3.",
            R"({"artifactId":"deck-1","operation":"add","slideIndex":2,"toIndex":null})" },
        { "add at 0 is the end", change("add", { { "after", agenda } }), "0", "", "Agenda",
            "Adding a slide: \"Agenda\" at the end.",
            R"({"artifactId":"deck-1","operation":"add","slideIndex":null,"toIndex":null})" },
        { "replace cleared",
            change("replace",
                { { "slideIndex", 4 }, { "before", QJsonObject { { "heading", "Old" } } }, { "after", agenda } }),
            "", "5", "Agenda", "Replacing the slide (\"Old\") with \"Agenda\".",
            R"({"artifactId":"deck-1","operation":"replace","slideIndex":null,"toIndex":null})" },
        { "remove", change("remove", { { "slideIndex", 1 } }), "2", "2", "Remove slide", "Removing slide 2.",
            R"({"artifactId":"deck-1","operation":"remove","slideIndex":1,"toIndex":null})" },
        { "move to 5", change("reorder", { { "slideIndex", 1 } }), "5", "", "Move slide",
            "Moving slide 2 to position 5.",
            R"({"artifactId":"deck-1","operation":"reorder","slideIndex":1,"toIndex":4})" },
        { "huge number", change("remove", { { "slideIndex", 1 } }), "99999999999999999999", "2", "Remove slide",
            "Removing the slide.", R"({"artifactId":"deck-1","operation":"remove","slideIndex":null,"toIndex":null})" },
    };
    for (const Case &c : cases) {
        PresentationEditProposalCard card(c.payload);
        QLineEdit *field = card.positionField()->lineEdit();
        // The starting text and the hero line are read before typing, as setText overwrites the
        // field.
        EXPECT_EQ(field->text(), c.shownBefore) << c.name;
        EXPECT_EQ(card.shell()->heroText(), c.hero) << c.name;
        field->setText(c.typed);
        // No events are processed after setText, so the sentence must already be up to date when
        // the call returns.
        EXPECT_EQ(card.sentence(), c.sentence) << c.name;
        EXPECT_EQ(card.editedEntries().front().dump(), c.sent) << c.name;
    }
}

TEST(PresentationEditProposalCard, TypingKeepsTheFieldAndDropsLetters)
{
    PresentationEditProposalCard card(change("reorder", { { "slideIndex", 1 } }));
    card.show();
    QLineEdit *field = card.positionField()->lineEdit();
    field->setFocus();
    // Key clicks arrive one by one, as from a user, so the "x" is refused between two accepted
    // digits and "42" remains.
    QTest::keyClicks(field, "4x2");
    EXPECT_EQ(field->text(), "42");
    // The field must be the same object after typing. If the card rebuilt it on a change, the
    // focus and the cursor would be lost after the first digit.
    EXPECT_EQ(card.positionField()->lineEdit(), field);
    EXPECT_EQ(card.sentence(), "Moving slide 2 to position 42.");
    // For a move the position row goes by the key "toIndex", in line with the value it edits.
    EXPECT_EQ(card.shell()->fieldKeys(), QStringList({ "change", "toIndex" }));
}
