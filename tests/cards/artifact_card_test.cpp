/*
 * Checks a single document card: the words it makes from an artifact, when it marks itself
 * selected, and what opening it does. The word tests call static functions and need no panel. The
 * other tests install a panel first, and the cards, which are handed none, follow that one. A card
 * is selected while the panel is shown and its document's backend id equals the card's own
 * non-empty artifact id.
 */
#include "async_wait.h"
#include "installed_artifact_panel.h"
#include "recording_ui_seams.h"
#include "widgets/chat/cards/artifact_message_card.h"

#include <gtest/gtest.h>

namespace {
// Absent and empty are different inputs: nullopt leaves the link or summary out, while an empty or
// blank string is a value the card has to deal with itself.
BoundArtifact artifact(const QString &id, const QString &kind, const QString &fileName,
    std::optional<QString> url = std::nullopt, std::optional<QString> summary = std::nullopt)
{
    BoundArtifact a;
    a.artifactId = id;
    a.kind = kind;
    a.fileName = fileName;
    a.downloadUrl = std::move(url);
    a.summary = std::move(summary);
    return a;
}
} // namespace

TEST(ArtifactCardWords, TitlesKindsAndTemporaryNote)
{
    // Just the last extension goes, and a run of separators becomes one space, so ".v2" stays and
    // "--" leaves a single gap. In the next check, dropping the extension would leave nothing, so
    // the name is kept whole.
    EXPECT_EQ(ArtifactMessageCard::prettifyFileName("quarterly_report--final.v2.md"), "Quarterly Report Final.v2");
    EXPECT_EQ(ArtifactMessageCard::prettifyFileName(".md"), ".md");
    // A summary of blanks counts as none and the file name is used; a real summary wins over the
    // file name and is trimmed.
    EXPECT_EQ(
        ArtifactMessageCard::primaryTitle(artifact("a", "md", "my-notes.md", std::nullopt, QStringLiteral("   "))),
        "My Notes");
    EXPECT_EQ(
        ArtifactMessageCard::primaryTitle(artifact("a", "md", "x.md", std::nullopt, QStringLiteral(" Plan "))), "Plan");
    const std::pair<const char *, const char *> kinds[]
        = { { "PDF", "PDF" }, { "txt", "MD" }, { "deck", "FILE" }, { "image", "IMG" }, { "weird", "FILE" } };
    for (const auto &[kind, label] : kinds)
        EXPECT_EQ(ArtifactMessageCard::kindLabel(kind), label) << kind;

    const QString signedUrl = "https://files.example/doc/pdf?sig=abc";
    EXPECT_TRUE(ArtifactMessageCard::showsTemporaryNote(artifact("a", "pdf", "r.pdf", signedUrl)));
    EXPECT_TRUE(ArtifactMessageCard::showsTemporaryNote(
        artifact("a", "docx", "r.docx", QStringLiteral("https://f.example/r.docx?exp=1&uid=2"))));
    // The note's kind test is case-sensitive, unlike the chip.
    EXPECT_FALSE(ArtifactMessageCard::showsTemporaryNote(artifact("a", "PDF", "r.pdf", signedUrl)));
    EXPECT_FALSE(ArtifactMessageCard::showsTemporaryNote(
        artifact("a", "docx", "r.docx", QStringLiteral("https://f.example/r.docx"))));
}

namespace {
// Opens a pdf in the panel; a pdf opens from its link, so nothing is fetched.
void showPdf(ArtifactPanelController &panel, const QString &backendId)
{
    ArtifactOpenRequest request;
    request.url = QStringLiteral("https://f.example/a.pdf");
    request.backendArtifactId = backendId;
    testsupport::await(panel.openFromUrl(request));
}
} // namespace

TEST(ArtifactCard, SelectedWhileThePanelShowsItsDocument)
{
    InstalledArtifactPanel panel;
    ArtifactMessageCard first(artifact("doc-1", "pdf", "a.pdf"));
    // The same document can stand on two cards, and both have to mark themselves.
    ArtifactMessageCard second(artifact("doc-1", "pdf", "a.pdf"));
    ArtifactMessageCard empty(artifact("", "pdf", "b.pdf"));
    EXPECT_FALSE(first.isSelected());
    showPdf(panel, "doc-1");
    EXPECT_TRUE(first.isSelected());
    EXPECT_TRUE(second.isSelected());
    EXPECT_FALSE(empty.isSelected());
    // Selection needs the panel to be visible, not just the document to be open, so hiding clears
    // the mark and showing brings it back.
    panel.toggleVisibility(); // hidden with the document still open
    EXPECT_FALSE(first.isSelected());
    panel.toggleVisibility();
    EXPECT_TRUE(first.isSelected());
    // The open document and the last card now both have an empty id. Taking two empty ids for a
    // match would mark that card for a document it doesn't stand for.
    showPdf(panel, ""); // another document, without a backend id
    EXPECT_FALSE(first.isSelected());
    EXPECT_FALSE(empty.isSelected());
    showPdf(panel, "doc-1");
    panel.close();
    EXPECT_FALSE(first.isSelected());
}

TEST(ArtifactCard, OpensInThePanelOrSaysTheLinkIsGone)
{
    InstalledArtifactPanel panel;
    panel.setActiveConversation(QStringLiteral("c-4"));
    RecordingNoticeSink notices;
    ArtifactMessageCard linked(artifact("doc-1", "pdf", "a.pdf", QStringLiteral("https://f.example/a.pdf")));
    linked.open();
    // An empty link is treated like a missing one: the panel is left alone and a notice is posted.
    ArtifactMessageCard unlinked(artifact("doc-2", "csv", "b.csv", QStringLiteral("")));
    unlinked.open();
    ASSERT_TRUE(testsupport::waitUntil([&] { return panel.openDocument().has_value(); }));
    // The document is still doc-1, so the card without a link did not replace it. The conversation
    // comes from the panel's active one, as the card was never told any.
    EXPECT_EQ(panel.openDocument()->backendArtifactId, "doc-1");
    EXPECT_EQ(panel.openDocument()->openedFromConversationId, "c-4");
    EXPECT_EQ(panel.openDocument()->title, "a.pdf");
    EXPECT_TRUE(linked.isSelected());
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts.first().title, "This file's link isn't available anymore.");
    EXPECT_EQ(notices.toasts.first().message, "Ask for it again in chat.");
    EXPECT_EQ(notices.toasts.first().variant, ToastVariant::Info);
}
