/*
 * Checks how a reply is split into pieces and how the widget shows them. The splitter is tested
 * first as plain text work: source in, an ordered list of kinds and texts out. The widget tests
 * then check that the views follow the order of the pieces, that link cards come from a builder
 * shared by the widgets, and that a growing text keeps the views it already has.
 */
#include "kit_test_support.h"
#include "recording_url_opener.h"
#include "theme/ui/markdown/markdown_block_view.h"
#include "theme/ui/markdown/markdown_section_views.h"
#include "theme/ui/markdown/unified_markdown_widget.h"
#include "utils/markdown_special_sections.h"

#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Kind = MarkdownPiece::Kind;

QList<Kind> kinds(const ProcessedMarkdown &p)
{
    QList<Kind> out;
    for (const auto &piece : p.pieces)
        out.append(piece.kind);
    return out;
}

TEST(MarkdownSpecialSections, LinesBecomeTheRightPieces)
{
    struct Case
    {
        const char *name;
        QString text;
        QList<Kind> kinds;
        QStringList texts; // of each piece
    };
    // A zero-width space cannot be seen, yet it stands before the backticks. If the splitter
    // missed such a fence, the first Source line would leave the code and become a box.
    const QString zw = QString(QChar(0x200B));
    // Markdown pieces end in a newline even where the source has none, while boxes and urls come
    // without theirs: "Intro\n**Relevance Score**: 7" gives "Intro\n" and the bare second line.
    // The blank line that ends a why box belongs to the markdown after it, hence "\nafter\n". A
    // Source line shares the kind of a relevance line.
    const QList<Case> cases = {
        { "blank", QStringLiteral("  \n \n"), {}, {} },
        { "no special line", QStringLiteral("# Hi\n\nplain text"), { Kind::Markdown },
            { QStringLiteral("# Hi\n\nplain text\n") } },
        { "special lines inside a fence stay code", QStringLiteral("```\n**Relevance**: 8/10\nhttps://a.test\n```"),
            { Kind::Markdown }, { QStringLiteral("```\n**Relevance**: 8/10\nhttps://a.test\n```\n") } },
        { "a fence after a zero-width space still flips",
            zw + QStringLiteral("```\n**Source**: x\n") + zw + QStringLiteral("```\n**Source**: y"),
            { Kind::Markdown, Kind::Relevance },
            { zw + QStringLiteral("```\n**Source**: x\n") + zw + QStringLiteral("```\n"),
                QStringLiteral("**Source**: y") } },
        { "why box collects up to a blank line",
            QStringLiteral("**Why This Matters**: it does\nline two\nline three\n\nafter"),
            { Kind::WhyThisMatters, Kind::Markdown },
            { QStringLiteral("**Why This Matters**: it does\nline two\nline three"), QStringLiteral("\nafter\n") } },
        { "why then relevance", QStringLiteral("**Why This Matters**: x\n**Relevance**: 8/10"),
            { Kind::WhyThisMatters, Kind::Relevance },
            { QStringLiteral("**Why This Matters**: x"), QStringLiteral("**Relevance**: 8/10") } },
        { "relevance needs a number", QStringLiteral("**Relevance**: high"), { Kind::Markdown },
            { QStringLiteral("**Relevance**: high\n") } },
        { "relevance score without /10", QStringLiteral("Intro\n**Relevance Score**: 7"),
            { Kind::Markdown, Kind::Relevance },
            { QStringLiteral("Intro\n"), QStringLiteral("**Relevance Score**: 7") } },
        { "bare url line", QStringLiteral("See below\nhttps://example.test/a/b.\n"), { Kind::Markdown, Kind::UrlBox },
            { QStringLiteral("See below\n"), QStringLiteral("https://example.test/a/b.") } },
        { "outside link alone is a url box", QStringLiteral("[Example](https://example.test/page)"), { Kind::UrlBox },
            { QStringLiteral("[Example](https://example.test/page)") } },
    };
    for (const Case &c : cases) {
        const ProcessedMarkdown p = processSpecialSections(c.text, {}, true);
        EXPECT_EQ(kinds(p), c.kinds) << c.name;
        QStringList texts;
        for (const auto &piece : p.pieces)
            texts.append(piece.text);
        EXPECT_EQ(texts, c.texts) << c.name;
        // False only for no pieces at all or a single markdown piece; one lone url box already
        // makes it true.
        EXPECT_EQ(p.hasSpecialSections, c.kinds.size() > 1 || (c.kinds.size() == 1 && c.kinds[0] != Kind::Markdown))
            << c.name;
    }
}

TEST(MarkdownSpecialSections, StandaloneLinksToOurEntities)
{
    const QString link = QStringLiteral("[Plan the launch](/tasks/42)");
    struct Case
    {
        const char *name;
        QString text;
        QSet<QString> artifacts;
        bool cards;
        QList<Kind> kinds;
    };
    // In the second case a single newline joins the link to the paragraph above, so no cut is made
    // and even the text after the blank line stays in the one piece. A link whose address is in
    // the artifacts set gets no second card.
    const QList<Case> cases = {
        { "between blank lines", QStringLiteral("Intro\n\n") + link + QStringLiteral("\n\nAfter"), {}, true,
            { Kind::Markdown, Kind::LinkCard, Kind::Markdown } },
        { "under a text line", QStringLiteral("Intro\n") + link + QStringLiteral("\n\nAfter"), {}, true,
            { Kind::Markdown } },
        { "already a document card", link, { QStringLiteral("/tasks/42") }, true, { Kind::Markdown } },
        { "no card builder", link, {}, false, { Kind::Markdown } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(kinds(processSpecialSections(c.text, c.artifacts, c.cards)), c.kinds) << c.name;
    const auto card = processSpecialSections(link, {}, true).pieces.first();
    EXPECT_EQ(card.url, QStringLiteral("/tasks/42"));
    EXPECT_EQ(card.label, QStringLiteral("Plan the launch"));
}

TEST(MarkdownSpecialSections, UrlBoxShortensLongUrls)
{
    // The prefix has 21 characters, so the two addresses come to 21 + 29 = 50 and 21 + 39 + 20 =
    // 80. Fifty is the longest shown whole; eighty becomes the first 27, three dots and the last
    // 20, which is 50 again.
    const QString fifty = QStringLiteral("https://example.test/") + QString(29, QLatin1Char('a'));
    const QString eighty
        = QStringLiteral("https://example.test/") + QString(39, QLatin1Char('b')) + QString(20, QLatin1Char('z'));
    ASSERT_EQ(fifty.size(), 50);
    ASSERT_EQ(eighty.size(), 80);
    EXPECT_EQ(urlBoxDisplayText(fifty), fifty);
    EXPECT_EQ(urlBoxDisplayText(eighty), eighty.left(27) + QStringLiteral("...") + QString(20, QLatin1Char('z')));
    // An emoji across the cut stays whole.
    const QString emoji
        = QStringLiteral("https://example.test/abcde") + QStringLiteral("\U0001F600") + QString(40, QLatin1Char('c'));
    // The text before the emoji is 26 UTF-16 units long and the emoji takes two, so a cut after 27
    // units would fall between its halves and leave a lone high surrogate.
    const QString shown = urlBoxDisplayText(emoji);
    EXPECT_FALSE(shown.left(shown.indexOf(QStringLiteral("..."))).back().isHighSurrogate());
    EXPECT_EQ(urlBoxTarget(QStringLiteral("**URL**: [x](https://a.test/p)")), QStringLiteral("https://a.test/p"));
}

// A line of a million characters must not make the regular expressions
// backtrack: the prefilters keep it one scan.
TEST(MarkdownSpecialSections, HugeLinesStayQuick)
{
    const QString huge = QString(1'000'000, QLatin1Char('x'));
    QElapsedTimer timer;
    timer.start();
    // The second line opens like a bold label but never closes it, the shape that tempts a pattern
    // to retry from every position.
    const auto p = processSpecialSections(huge + QStringLiteral("\n**") + huge, {}, true);
    EXPECT_EQ(kinds(p), QList<Kind> { Kind::Markdown });
    // Two seconds leaves room for a slow machine. Work growing with the square of the length would
    // need about 10^12 steps and miss it by far.
    EXPECT_LT(timer.elapsed(), 2000);
}

using UnifiedMarkdown = KitTest;

TEST_F(UnifiedMarkdown, SpecialLinesShowAsBoxesAndTheUrlBoxOpensItsUrl)
{
    RecordingUrlOpener opener;
    UnifiedMarkdownWidget w;
    w.setText(QStringLiteral(
        "Intro text\n**Why This Matters**: because\n**Relevance**: 9/10\nhttps://example.test/report\nEnd"));
    const QList<QWidget *> views = w.pieceViews();
    // The five lines make five pieces; the relevance line ends the why box without a blank line. A
    // wrong count must stop the test before the views are indexed.
    ASSERT_EQ(views.size(), 5);
    EXPECT_TRUE(qobject_cast<MarkdownBlockView *>(views[0]));
    auto *why = qobject_cast<MarkdownSectionBox *>(views[1]);
    ASSERT_TRUE(why);
    EXPECT_EQ(why->tone(), MarkdownSectionBox::Tone::WhyThisMatters);
    EXPECT_EQ(qobject_cast<MarkdownSectionBox *>(views[2])->tone(), MarkdownSectionBox::Tone::Relevance);
    auto *url = qobject_cast<MarkdownUrlBox *>(views[3]);
    ASSERT_TRUE(url);
    // The click below aims at the centre of the url box, so the widget first needs its full height
    // and a layout that gives the box its place.
    w.resize(500, w.heightForWidth(500));
    w.show();
    QTest::mouseClick(url, Qt::LeftButton, {}, url->rect().center());
    EXPECT_EQ(opener.opened, QList<QUrl> { QUrl(QStringLiteral("https://example.test/report")) });
}

TEST_F(UnifiedMarkdown, LinkCardsComeFromTheInstalledBuilder)
{
    QStringList built;
    // The builder is shared by all widgets and holds a reference to a local list, so it is cleared
    // before the test ends.
    UnifiedMarkdownWidget::setLinkCardBuilder([&built](const QString &url, const QString &label, QWidget *parent) {
        built.append(url + QLatin1Char('|') + label);
        return new QLabel(label, parent);
    });
    UnifiedMarkdownWidget w;
    w.setText(QStringLiteral("[Launch plan](/tasks/7)"));
    EXPECT_EQ(built, QStringList { QStringLiteral("/tasks/7|Launch plan") });
    // value(0) gives null when there is no view, so a missing card fails the check instead of
    // reading past the list.
    EXPECT_TRUE(qobject_cast<QLabel *>(w.pieceViews().value(0)));
    UnifiedMarkdownWidget::setLinkCardBuilder({});
}

TEST_F(UnifiedMarkdown, StreamingKeepsTheViewsOfEarlierPieces)
{
    UnifiedMarkdownWidget w;
    w.setText(QStringLiteral("Intro\n**Source**: notes\nTail gro"));
    const QList<QWidget *> before = w.pieceViews();
    w.setText(QStringLiteral("Intro\n**Source**: notes\nTail growing"));
    const QList<QWidget *> after = w.pieceViews();
    ASSERT_EQ(after.size(), 3);
    // Compares pointers, not contents: the same three widgets must still be there, or finished
    // parts of a reply would be rebuilt with each new bit of text.
    EXPECT_EQ(after, before);
    // The kept tail view has taken the longer text, with the newline the splitter adds.
    EXPECT_EQ(qobject_cast<MarkdownBlockView *>(after[2])->text(), QStringLiteral("Tail growing\n"));
}

} // namespace
