// The read-only chapter-changes card: its label, previews that open one row
// at a time, and a confirmation without edits.
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "widgets/proposals/interactive_proposal_card.h"
#include "widgets/proposals/manuscript_edit_proposal_card.h"

#include <QJsonArray>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
// The default summary is two spaces, so a card built without one has blank text rather than a
// missing key. The result of fromJson is dereferenced directly, so the JSON built here must be a
// payload the parser accepts.
ManuscriptEditProposalPayloadV1 edit(const QJsonArray &changes, const QString &summary = "  ")
{
    return *ManuscriptEditProposalPayloadV1::fromJson(QJsonObject { { "proposalId", "p" }, { "artifactId", "a" },
        { "documentTitle", "Hens <b>&</b> eggs" }, { "summary", summary }, { "changes", changes } });
}
// A null body leaves the "body" key out, while a blank string such as "   " is still written.
QJsonObject change(const QString &operation, const QJsonValue &body = QJsonValue())
{
    QJsonObject json { { "operation", operation }, { "summary", operation + " a chapter" } };
    if (!body.isNull())
        json.insert("body", body);
    return json;
}
} // namespace

TEST(ManuscriptEditProposalCard, LabelsHeadingAndSummary)
{
    EXPECT_EQ(ManuscriptEditProposalCard::changesLabel(0), "0 changes");
    EXPECT_EQ(ManuscriptEditProposalCard::changesLabel(1), "1 change");
    EXPECT_EQ(ManuscriptEditProposalCard::changesLabel(3), "3 changes");
    ManuscriptEditProposalCard card(edit({ change("add") }));
    // The tags in the title come back as plain characters, neither stripped nor escaped.
    EXPECT_EQ(card.shell()->headingText(), "Update chapters in \"Hens <b>&</b> eggs\"?");
    EXPECT_FALSE(card.shell()->heardShown());
    EXPECT_EQ(card.shell()->fieldLabel("changes"), "1 CHANGE");
}

TEST(ManuscriptEditProposalCard, PreviewsOpenOneRowAtATimeAndConfirmSendsNoEdits)
{
    ManuscriptEditProposalCard card(edit(
        { change("add", "# New\n<img src=x onerror=alert(1)>"), change("remove", "   "), change("replace", "Text") },
        "Tightening"));
    EXPECT_EQ(card.shell()->heardShown(), "Tightening");
    EXPECT_TRUE(card.hasPreview(0));
    EXPECT_FALSE(card.hasPreview(1));
    // Row 1 has a blank body and so no preview to open; toggling it leaves it closed.
    card.toggleChange(1);
    EXPECT_FALSE(card.isChangeOpen(1));
    card.toggleChange(0);
    EXPECT_TRUE(card.isChangeOpen(0));
    EXPECT_FALSE(card.isChangeOpen(2));
    card.toggleChange(0);
    EXPECT_FALSE(card.isChangeOpen(0));
    // The rows are closed by now, yet findChildren still finds two markdown widgets: those of the
    // "add" and "replace" rows. The "remove" row has none.
    const auto markdown = card.findChildren<UnifiedMarkdownWidget *>();
    ASSERT_EQ(markdown.size(), 2);
    EXPECT_EQ(markdown.first()->text(), "# New\n<img src=x onerror=alert(1)>");

    // The id in the event is the argument "i-1", not the payload's own "p". Comparing the whole
    // dump also proves that no key for edits is added.
    const OrderedJson sent = card.approveEvent("i-1")->toJson();
    EXPECT_EQ(sent.dump(), R"({"kind":"confirm-proposal-v1","proposalId":"i-1"})");
}
