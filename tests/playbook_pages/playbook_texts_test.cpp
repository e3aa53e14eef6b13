// The playbook pages' pure rules: the chapters a text splits into, and the
// labels of lines of work, platforms and validity.
#include "pages/playbooks/playbook_chapters_view.h"
#include "pages/playbooks/playbook_pieces.h"
#include "pages/playbooks/playbooks_setup_page.h"
#include "theme/ui/elegant/elegant_accordion.h"
#include "theme/ui/markdown/unified_markdown_widget.h"

#include <gtest/gtest.h>

using Chapter = PlaybookChaptersView::Chapter;

namespace {

struct ChapterCase
{
    const char *name;
    QString text;
    QString preamble;
    QList<Chapter> chapters;
};

} // namespace

TEST(PlaybookChapters, SplitAtSecondLevelHeadingsOnly)
{
    const QString twoChapters = QStringLiteral("# Title\n\nIntro line.\n## First\nOne.\n## Second\nTwo.");
    const QList<ChapterCase> cases {
        { "title, intro and two chapters", twoChapters, "Intro line.", { { "First", "One." }, { "Second", "Two." } } },
        { "carriage returns as line ends", QString(twoChapters).replace(u'\n', QStringLiteral("\r\n")), "Intro line.",
            { { "First", "One." }, { "Second", "Two." } } },
        { "lone carriage returns", QString(twoChapters).replace(u'\n', u'\r'), "Intro line.",
            { { "First", "One." }, { "Second", "Two." } } },
        { "a single heading", "## Only", "", { { "Only", "" } } },
        { "level three and no space stay in the body", "## A\n### Sub\n##x\n #no\nbody", "",
            { { "A", "### Sub\n##x\n #no\nbody" } } },
        { "only level-three headings", "### One\ntext\n### Two", "### One\ntext\n### Two", {} },
        { "a marker with nothing after it", "Intro\n##   \nbody", "Intro", { { "", "body" } } },
        { "a title after the intro stays", "Intro\n# Title\n## A\nx", "Intro\n# Title", { { "A", "x" } } },
        { "an indented title stays", "  # Title\nText", "# Title\nText", {} },
        { "only a title line", "# Title", "", {} },
        { "empty", "", "", {} },
        { "a heading inside a fence still opens one", "```\n## Code\n```", "```", { { "Code", "```" } } },
    };
    for (const ChapterCase &c : cases) {
        const PlaybookChaptersView::Parsed parsed = PlaybookChaptersView::parse(c.text);
        EXPECT_EQ(parsed.preamble, c.preamble) << c.name;
        EXPECT_EQ(parsed.chapters, c.chapters) << c.name;
        EXPECT_EQ(PlaybookChaptersView::hasChapters(c.text), !c.chapters.isEmpty()) << c.name;
    }
}

TEST(PlaybookChapters, TheFirstChapterOpensAndATitleAloneShowsAsWritten)
{
    PlaybookChaptersView chapters(QStringLiteral("# T\n\nIntro\n## A\none\n## B\ntwo"));
    ASSERT_EQ(chapters.chapterViews().size(), 2);
    EXPECT_TRUE(chapters.chapterViews().at(0)->isExpanded());
    EXPECT_FALSE(chapters.chapterViews().at(1)->isExpanded());
    auto *intro = chapters.findChild<UnifiedMarkdownWidget *>(QStringLiteral("playbookPreamble"));
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->text(), QStringLiteral("Intro"));

    PlaybookChaptersView single(QStringLiteral("## Only"));
    EXPECT_EQ(single.findChild<UnifiedMarkdownWidget *>(QStringLiteral("playbookPreamble")), nullptr);
    ASSERT_EQ(single.chapterViews().size(), 1);
    EXPECT_TRUE(single.chapterViews().at(0)->isExpanded());

    PlaybookChaptersView title(QStringLiteral("  # Just a title \n"));
    auto *shown = title.findChild<UnifiedMarkdownWidget *>(QStringLiteral("playbookPreamble"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), QStringLiteral("# Just a title"));
}

TEST(PlaybookLabels, LinesOfWorkPlatformsAndValidity)
{
    const QList<QPair<QString, QString>> verticals {
        { "", "Other" },
        { "poultry", "Poultry" },
        { "real-estate", "Real Estate" },
        { "food_and-drink", "Food And Drink" },
        { "ESG", "ESG" },
        { "--retail__", "Retail" },
        { "eCommerce", "ECommerce" },
    };
    for (const auto &[vertical, label] : verticals)
        EXPECT_EQ(playbookpieces::verticalLabel(vertical), label) << vertical.toStdString();

    EXPECT_EQ(PlaybooksSetupPage::platformLabel("linkedin"), "LinkedIn");
    EXPECT_EQ(PlaybooksSetupPage::platformLabel("tiktok"), "TikTok");
    EXPECT_EQ(PlaybooksSetupPage::platformLabel("whatsapp"), "WhatsApp");

    // The date's own fields: a time late on the last day in UTC stays there.
    const QDateTime from = QDateTime::fromString("2026-03-05T00:00:00.000Z", Qt::ISODateWithMs);
    const QDateTime until = QDateTime::fromString("2026-04-30T23:59:59.000Z", Qt::ISODateWithMs);
    EXPECT_EQ(PlaybooksSetupPage::validityLine(from, until), "Valid from 5 Mar 2026 until 30 Apr 2026");
    EXPECT_EQ(PlaybooksSetupPage::validityLine(from, std::nullopt), "Valid from 5 Mar 2026");
    EXPECT_EQ(PlaybooksSetupPage::validityLine(std::nullopt, until), "Valid until 30 Apr 2026");
    EXPECT_EQ(PlaybooksSetupPage::validityLine(std::nullopt, std::nullopt), "");
}

TEST(PlaybookLabels, EntriesLandInTheirFirstLineOfWork)
{
    const auto entry = [](QJsonArray playbookTags) {
        return PlaybookNoteEntry::fromJson(
            QJsonObject { { "id", "n" }, { "title", "t" }, { "content", "c" }, { "createdAt", "2026-01-01T00:00:00Z" },
                { "updatedAt", "2026-01-01T00:00:00Z" }, { "playbookTags", playbookTags } });
    };
    EXPECT_EQ(PlaybooksSetupPage::bucketFor(entry({ "instagram", "retail", "growth" })), "retail");
    EXPECT_EQ(PlaybooksSetupPage::bucketFor(entry({ "instagram" })), "__playbook:general__");
    EXPECT_EQ(PlaybooksSetupPage::bucketFor(entry({})), "__playbook:general__");
    EXPECT_EQ(PlaybooksSetupPage::sectionTitle("__playbook:general__"), "General");
}
