// The deck card: its choices, and the watermark switch flipping once however
// the row is clicked.
#include "theme/ui/button.h"
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/presentation_proposal_card.h"
#include "widgets/proposals/proposal_field_components.h"

#include <QApplication>
#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The slides are picked for their summary lines: a bullet with spaces around it, a blank bullet
// beside a subheading, and a blank heading with nothing else. Extra keys replace basic ones of the
// same name.
PresentationProposalSpecV1 deck(const QJsonObject &extra = {})
{
    QJsonObject json { { "title", "Launch" },
        { "slides",
            QJsonArray { QJsonObject { { "heading", "Intro" }, { "bullets", QJsonArray { "  Why now " } } },
                QJsonObject { { "heading", "Plan" }, { "subheading", "Q3" }, { "bullets", QJsonArray { " " } } },
                QJsonObject { { "heading", "  " } } } } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return *PresentationProposalSpecV1::fromJson(json);
}
} // namespace

TEST(PresentationProposalCard, SlideLines)
{
    const PresentationProposalSpecV1 spec = deck();
    // The heading is joined to the first bullet, trimmed. A blank bullet leaves the heading alone,
    // and the subheading "Q3" does not step in for it. Without a heading the position is used,
    // counted from 1, so index 2 gives "Slide 3".
    EXPECT_EQ(PresentationProposalCard::slideSummaryLine(spec.slides[0], 0), "Intro — Why now");
    EXPECT_EQ(PresentationProposalCard::slideSummaryLine(spec.slides[1], 1), "Plan");
    EXPECT_EQ(PresentationProposalCard::slideSummaryLine(spec.slides[2], 2), "Slide 3");
}

TEST(PresentationProposalCard, ShapeChoices)
{
    // For chosenBefore, -1 means that no placement is marked. An empty preset means the key must
    // be missing from what is sent.
    struct Case
    {
        const char *name;
        QJsonObject extra;
        std::function<void(PresentationProposalCard &)> choose;
        std::string ratio;
        std::optional<std::string> preset;
        int chosenBefore;
    };
    // Placements are chosen by index: "story-reel" is 2, and picking 3 sends "square-post"
    // together with its ratio 1:1. Without a preset the ratio is chosen directly and no preset is
    // sent. The unknown "billboard" marks nothing but still allows a placement to be picked, here
    // 7, which is "widescreen" at 16:9.
    const QList<Case> cases {
        { "preset picker", { { "placementPreset", "story-reel" } }, [](auto &c) { c.choosePlacement(3); }, "1:1",
            "square-post", 2 },
        { "ratio picker", {}, [](auto &c) { c.chooseAspectRatio(PresentationAspectRatio::portraitSocial); }, "4:5",
            std::nullopt, -1 },
        { "unknown preset", { { "placementPreset", "billboard" } }, [](auto &c) { c.choosePlacement(7); }, "16:9",
            "widescreen", -1 },
    };
    for (const Case &c : cases) {
        PresentationProposalCard card(deck(c.extra));
        EXPECT_EQ(card.chosenPlacement(), c.chosenBefore) << c.name;
        c.choose(card);
        const OrderedJson sent = card.editedEntries().front();
        EXPECT_EQ(sent["aspectRatio"], c.ratio) << c.name;
        EXPECT_EQ(sent.contains("placementPreset"), c.preset.has_value()) << c.name;
        if (c.preset)
            EXPECT_EQ(sent["placementPreset"], *c.preset) << c.name;
        // The deck has three slides, yet the edit carries an empty list whichever choice was made.
        EXPECT_TRUE(sent["slides"].empty()) << c.name;
    }
    PresentationProposalCard placed(deck({ { "placementPreset", "story-reel" } }));
    // The row for the shape keeps the key "aspectRatio" even when the deck comes with a placement
    // preset.
    EXPECT_EQ(placed.shell()->fieldKeys(), QStringList({ "slides", "theme", "watermark", "aspectRatio" }));
}

TEST(PresentationProposalCard, AClickOnTheSwitchFlipsOnce)
{
    PresentationProposalCard card(deck());
    card.resize(480, 700);
    card.show();
    // The row needs its final geometry before the switch can be looked up by position, so the
    // pending layout work is run first.
    QApplication::processEvents();
    EXPECT_EQ(card.watermarkText(), "Stamped with your mark");
    QWidget *row = card.watermarkRow();
    QWidget *switchMark = row->childAt(QPoint(10, row->height() / 2));
    // If no child widget is found at that spot, a fixed point near the left edge of the row is
    // clicked instead.
    const QPoint onSwitch = switchMark ? switchMark->geometry().center() : QPoint(18, row->height() / 2);
    QTest::mouseClick(row, Qt::LeftButton, {}, onSwitch);
    EXPECT_EQ(card.watermarkText(), "No watermark");
    // The watermark starts on, so one flip gives false. Had the click been handled twice, the
    // value would be back at true and this check would fail.
    EXPECT_EQ(card.editedEntries().front()["watermark"], false);
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(row->width() - 10, row->height() / 2)); // the label side
    EXPECT_EQ(card.editedEntries().front()["watermark"], true);
    static_cast<KitButtonBase *>(row)->press(); // the keyboard's way
    // Three flips from the starting true end at false, so the keyboard press also counted exactly
    // once.
    EXPECT_EQ(card.editedEntries().front()["watermark"], false);
}
