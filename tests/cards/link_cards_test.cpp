/*
 * Checks how links in a chat become cards: which widget the router builds for an address, what a
 * tap may open, how entity cards share a preview fetch, and how the text helpers word statuses,
 * dates and notes. Recording objects take the place of the URL opener and the navigator, so the
 * effect of a tap is read from lists. A local coroutine serves as the Task fetcher and picks its
 * outcome by id, while a global counter tells how often it ran.
 */
#include "async_wait.h"
#include "installed_artifact_panel.h"
#include "recording_ui_seams.h"
#include "services/external_url_opener.h"
#include "widgets/chat/cards/entity_preview_source.h"
#include "widgets/chat/cards/link_card_texts.h"
#include "widgets/chat/cards/link_cards.h"

#include <QApplication>
#include <QCoroTimer>
#include <gtest/gtest.h>

namespace {

// Installed as the opener for exactly its own lifetime, so it must be created before the taps it
// records. The destructor uninstalls it, so no pointer to a dead object stays behind.
class RecordingOpener : public ExternalUrlOpener
{
public:
    RecordingOpener() { install(this); }
    ~RecordingOpener() override { install(nullptr); }
    QStringList opened;

protected:
    // Reports success without launching anything, so the caller sees an opened link and no browser
    // starts.
    bool openAllowed(const QUrl &url) override
    {
        opened.append(url.toString());
        return true;
    }
};

// Counts started fetches, whatever their outcome. Being global, it is reset before each test of
// the fixture.
int g_fetches = 0;

// The id is taken by value so that the coroutine frame holds its own copy across the sleep; a
// reference could dangle by the time it is compared.
QCoro::Task<std::optional<EntityPreview>> fetchTask(QString id)
{
    ++g_fetches;
    // The pause keeps the first fetch unfinished while the other cards are built, so they have to
    // join a running fetch and not just read a finished result.
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (id == QLatin1String("missing"))
        co_return std::nullopt;
    // The second way to fail: the exception travels through the task to whoever awaits it, whereas
    // "missing" returns normally with no preview.
    if (id == QLatin1String("boom"))
        throw std::runtime_error("HTTP 500");
    co_return EntityPreview { QStringLiteral("Ship the beta"), QStringLiteral("Working on it - due 5 Mar") };
}

class LinkCardsTest : public ::testing::Test
{
protected:
    void SetUp() override { g_fetches = 0; }
};

} // namespace

TEST_F(LinkCardsTest, RouterPicksTheCardByKind)
{
    struct Case
    {
        const char *href;
        const char *objectName;
    };
    // A task path without an id stays a plain link, with or without a query, and so does a task
    // path on another host. File extensions are recognised in either case and in front of a query,
    // as in report.PDF and report.pdf?dl=1.
    const Case cases[] = {
        { "/tasks/abc?tab=steps", "entityLinkCard" },
        { "/tasks/", "plainHyperlink" },
        { "/tasks/?x=1", "plainHyperlink" },
        { "/subjects/42", "entityLinkCard" },
        { "https://example.com/tasks/1", "plainHyperlink" },
        { "report.PDF", "fileLinkCard" },
        { "/files/report.pdf?dl=1", "fileLinkCard" },
        { "https://cdn.example/clip.mp4", "videoLinkCard" },
        { "https://cdn.example/pic.webp", "imageLinkCard" },
        { "javascript:alert(1)", "plainHyperlink" },
    };
    for (const Case &c : cases) {
        // The card is built without a parent, so the unique_ptr is its owner.
        std::unique_ptr<QWidget> card(LinkCardRouter::buildLinkCard(c.href, "Label"));
        EXPECT_EQ(card->objectName(), c.objectName) << c.href;
    }
    EXPECT_EQ(FileLinkCard::subtitleFor(LinkKind::Pdf, "report.PDF", "pdf"), "PDF");
    EXPECT_EQ(FileLinkCard::subtitleFor(LinkKind::Pdf, "https://s.example/a/pdf?exp=1&uid=2", ""),
        QString::fromUtf8("PDF · Temporary link. Open to view or download."));
    // The last path segment is only the type word, which makes a poor title, so the kind's own
    // wording is used.
    EXPECT_EQ(FileLinkCard::fallbackTitle("https://s.example/a/PDF?sig=x", LinkKind::Pdf), "PDF document");
    EXPECT_EQ(FileLinkCard::subtitleFor(LinkKind::Spreadsheet, "x", ""), "Spreadsheet");
}

TEST_F(LinkCardsTest, TapsOpenOnlyWebLinksOrInAppRoutes)
{
    RecordingOpener opener;
    RecordingNavigator navigator;
    InstalledArtifactPanel panel;
    // Includes addresses that resemble allowed ones: javascript:x.pdf ends like a document, and
    // //evil.example/x starts with a slash like an in-app route but names a host.
    const char *hrefs[] = { "javascript:alert(1)", "file:///C:/a.pdf", "javascript:x.pdf", "//evil.example/x",
        "https://ok.example/page", "/settings/accounts", "mailto:a@b.example" };
    for (const char *href : hrefs) {
        std::unique_ptr<QWidget> card(LinkCardRouter::buildLinkCard(href, "x"));
        if (auto *plain = qobject_cast<PlainHyperlink *>(card.get()))
            plain->tap();
        else if (auto *file = qobject_cast<FileLinkCard *>(card.get()))
            file->tap();
    }
    // Delivers whatever a tap may have posted, so a delayed open would still show in the lists
    // below.
    QApplication::processEvents();
    EXPECT_EQ(opener.opened, QStringList { "https://ok.example/page" });
    EXPECT_EQ(navigator.pushed, QStringList { "/settings/accounts" });
    // Nothing reached the side panel either.
    EXPECT_EQ(panel.openGeneration(), 0U);
}

// One request per (kind, id), however many rows show the link.
TEST_F(LinkCardsTest, EntityCardsShareOneFetchAndFallBackToThePlainLink)
{
    // Must be set before the first Task card is built, since the cards begin fetching on their
    // own.
    EntityPreviewSource::instance().setFetcher(LinkKind::Task, &fetchTask);
    std::vector<std::unique_ptr<EntityLinkCard>> cards;
    cards.reserve(50);
    for (int i = 0; i < 50; ++i)
        cards.push_back(std::make_unique<EntityLinkCard>(LinkKind::Task, "t1", "/tasks/t1", "Task"));
    EntityLinkCard missing(LinkKind::Task, "missing", "/tasks/missing", "Gone");
    EntityLinkCard failing(LinkKind::Task, "boom", "/tasks/boom", "Broken");
    EntityLinkCard subject(LinkKind::Subject, "42", "/subjects/42", "Acme");
    // This kind gets no fetcher here, yet the card also starts out as Loading and shows Failed
    // only after the waits below.
    EXPECT_EQ(subject.look(), EntityLinkCard::Look::Loading);
    ASSERT_TRUE(testsupport::waitUntil([&] { return cards.back()->look() != EntityLinkCard::Look::Loading; }));
    ASSERT_TRUE(testsupport::waitUntil([&] { return failing.look() != EntityLinkCard::Look::Loading; }));
    // One run for t1, shared by fifty cards, plus one each for "missing" and "boom". The subject
    // card does not use this fetcher.
    EXPECT_EQ(g_fetches, 3);
    EXPECT_EQ(cards.front()->look(), EntityLinkCard::Look::Loaded);
    EXPECT_EQ(cards.front()->shownName(), "Ship the beta");
    EXPECT_EQ(missing.look(), EntityLinkCard::Look::Failed);
    EXPECT_EQ(failing.look(), EntityLinkCard::Look::Failed);
    EXPECT_EQ(subject.look(), EntityLinkCard::Look::Failed);
    // A later card for the same record reads the shared result.
    EntityLinkCard later(LinkKind::Task, "t1", "/tasks/t1", "Task");
    // One pass of the event loop is enough for the new card; it does not sit through the 20 ms
    // pause, because no new fetch starts.
    QApplication::processEvents();
    EXPECT_EQ(later.look(), EntityLinkCard::Look::Loaded);
    EXPECT_EQ(g_fetches, 3);
}

TEST(LinkCardTexts, StatusAndDetailWords)
{
    // A status without wording of its own is only recapitalised, so the underscore stays.
    EXPECT_EQ(link_texts::taskStatus("ON_HOLD"), "On_hold");
    EXPECT_EQ(link_texts::taskStatus("in_progress"), "Working on it");
    EXPECT_EQ(link_texts::taskStatus(""), "");
    EXPECT_EQ(link_texts::decisionSubtitle("Active", 0), "Active");
    EXPECT_EQ(link_texts::decisionSubtitle("Active", 1), "Active - triggered once");
    EXPECT_EQ(link_texts::decisionSubtitle("Active", 3), "Active - triggered 3 times");
    const QDate today(2026, 6, 1);
    EXPECT_EQ(link_texts::shortDate(QDate(2026, 3, 5), today), "5 Mar");
    EXPECT_EQ(link_texts::shortDate(QDate(2027, 3, 5), today), "5 Mar 2027");
    // Blank lines are skipped and the first line with text is cut: 100 letters become 80 plus
    // three dots.
    EXPECT_EQ(link_texts::noteLine("\n  \n" + QString(100, 'n')), QString(80, 'n') + "...");
    EXPECT_FALSE(link_texts::noteLine(" \n "));
    // With no name given, the email fills both the name and the second line.
    const auto member = link_texts::teamMember({ { "email", "a@b.example" } });
    ASSERT_TRUE(member);
    EXPECT_EQ(member->first, "a@b.example");
    EXPECT_EQ(member->second, "a@b.example");
    EXPECT_FALSE(link_texts::teamMember({ { "name", "" } }));
}
