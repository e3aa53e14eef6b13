/*
 * Exercises the command center page against a fake service, from its pure helper rules to its
 * behaviour as a whole page. Answers, faults and permissions are set up first, then the page is
 * opened, and the tests read its widgets along with the requests, routes and notices that the
 * fixture records. Audio goes through a recording player that the page creates by way of a
 * factory, so playback is checked without any sound. Loading is asynchronous, so tests wait for a
 * condition before they look, and those that open several pages delete one before opening the
 * next.
 */
#include "config/routing/route_access.h"
#include "leader_fixture.h"
#include "pages/leader/command_center_digest.h"
#include "pages/leader/command_center_page.h"
#include "pages/reports/digest_pages.h"
#include "routes/analytics_routes.h"
#include "routes/chat_routes.h"
#include "routes/digest_routes.h"
#include "routes/home_routes.h"
#include "routes/reports_routes.h"
#include "services/menu_counts_bus.h"
#include "state/floating_composer_metrics.h"
#include "swipe_drag.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant/elegant_list_section_card.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/shimmer_loader.h"

#include <QProgressBar>
#include <QToolButton>

using namespace testsupport;

namespace {

TEST(CommandCenterRules, PreviewsAreCutAfterFiftyCharacters)
{
    // Fifty is the longest text left whole. With a 51st character the first fifty stay and "..."
    // follows, so the result is longer than the limit; a null string gives an empty one.
    const QString fifty(50, u'a');
    EXPECT_EQ(CommandCenterPage::truncateText(fifty), fifty);
    EXPECT_EQ(CommandCenterPage::truncateText(fifty + u'b'), fifty + QStringLiteral("..."));
    EXPECT_EQ(CommandCenterPage::truncateText(QString()), QString());
}

// The rows are ordered by precedence. Playing, or a position above zero, means no status text even
// while loading; loading comes before generating; the invitation to tap is what remains.
TEST(CommandCenterRules, ThePlayersStatusFollowsTheFirstStateThatHolds)
{
    struct Case
    {
        bool playing;
        qint64 positionMs;
        bool loading;
        bool generating;
        std::optional<QString> shown;
    };
    const Case cases[] = {
        { true, 0, true, false, std::nullopt },
        { false, 65000, false, false, std::nullopt },
        { false, 0, true, true, QStringLiteral("Loading...") },
        { false, 0, false, true, QStringLiteral("Preparing audio...") },
        { false, 0, false, false, QStringLiteral("Tap to listen") },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CommandCenterDigest::statusText(c.playing, c.positionMs, c.loading, c.generating), c.shown);
}

// A link needs the http or https scheme and a host. Blanks around it are tolerated, while a local
// path, a link without a scheme and any other scheme are refused, as are an empty and an absent
// link.
TEST(CommandCenterRules, OnlyAWebAddressWithAHostReachesThePlayer)
{
    const std::pair<std::optional<QString>, bool> cases[] = {
        { QStringLiteral("https://cdn.example.test/digests/d-7.mp3"), true },
        { QStringLiteral("  http://cdn.example.test/a.mp3 "), true },
        { QStringLiteral("file:///etc/passwd"), false },
        { QStringLiteral("/etc/passwd"), false },
        { QStringLiteral("//cdn.example.test/a.mp3"), false },
        { QStringLiteral("javascript:alert(1)"), false },
        { QStringLiteral("rtmp://cdn.example.test/live"), false },
        { QString(), false },
        { std::nullopt, false },
    };
    for (const auto &[link, playable] : cases)
        EXPECT_EQ(CommandCenterDigest::playableLink(link).has_value(), playable)
            << link.value_or(QStringLiteral("none")).toStdString();
}

// A player that records its link and what it is asked.
class RecordedPlayback : public MediaPlayback
{
public:
    RecordedPlayback(QString link, QObject *parent)
        : MediaPlayback(parent)
        , link(std::move(link))
    { }
    QString link;
    bool playing = false;
    bool hasFailed() const override { return false; }
    bool isPlaying() const override { return playing; }
    // Reports itself ready from the start, so a test never has to wait for buffering.
    Processing processing() const override { return Processing::Ready; }
    std::optional<qint64> durationMs() const override { return duration; }
    qint64 positionMs() const override { return position; }
    // Three minutes, shown by the page as 3:00. Tests change these fields directly, and doing so
    // emits no signal.
    std::optional<qint64> duration = 180000;
    qint64 position = 0;
    // The flag is set before the signal goes out, because listeners read isPlaying() from within
    // it.
    void play() override
    {
        playing = true;
        emit changed();
    }
    void pause() override
    {
        playing = false;
        emit changed();
    }
    void seek(qint64) override { }
};

// Adds to the base fixture the routes the page reads from, a player factory that keeps track of
// what it made, and the height of the floating composer.
class CommandCenterTest : public LeaderPagesTest
{
protected:
    void SetUp() override
    {
        // Has to come first, since the routes are installed on the base fixture's service.
        LeaderPagesTest::SetUp();
        fake::installChatRoutes(*service);
        fake::installAnalyticsRoutes(*service);
        fake::installReportsRoutes(*service);
        fake::installDigestRoutes(*service);
        fake::installHomeRoutes(*service);
    }

    // Opens a page and waits until the conversations, the audit and the digest have stopped
    // loading. That includes loading that ended in a failure, so tests with a fault can use it
    // too. Grants, routes and faults have to be in place before the call.
    CommandCenterPage *openPage(int windowWidth = 1280)
    {
        CommandCenterSetup setup;
        setup.counts = &counts;
        setup.playback = [this](const QString &link, QObject *parent) -> MediaPlayback * {
            auto *player = new RecordedPlayback(link, parent);
            players.append(player);
            return player;
        };
        // Captured by value, because the page may ask for the width long after this function has
        // returned.
        setup.windowWidth = [windowWidth] { return windowWidth; };
        setup.composerMetrics = &composer;
        auto *page = open(new CommandCenterPage(context, setup));
        // An EXPECT, since the ASSERT macros can't be used in a function that returns a value. On
        // a timeout the page is still returned and the test goes on.
        EXPECT_TRUE(waitUntil([page] {
            return !page->isLoadingConversations() && !page->isLoadingAudit() && !page->digest()->isLoading();
        }));
        return page;
    }

    // Gives the accessible names of a section's rows in order. A missing section also gives an
    // empty list, so a row's absence here doesn't tell whether its section exists.
    static QStringList rowsOf(QWidget *page, const QString &section)
    {
        QStringList titles;
        auto *card = page->findChild<ElegantListSectionCard *>(QStringLiteral("cccSection:") + section);
        if (!card)
            return titles;
        for (QWidget *tile : card->rowTiles())
            titles.append(tile->accessibleName());
        return titles;
    }

    // Each player belongs to the parent the page passes in and can be deleted with it. QPointer
    // then turns null, which is why waits test the pointer before reading through it.
    QList<QPointer<RecordedPlayback>> players;
    FloatingComposerMetrics composer;
};

TEST_F(CommandCenterTest, TheLiveSummariesShowTwoConversationsTheLatestAuditAndTheDigest)
{
    CommandCenterPage *page = openPage();
    // Three conversations are read but two are shown.
    EXPECT_EQ(page->conversations().size(), 3);
    ASSERT_EQ(sent("GET", QStringLiteral("/conversations")).size(), 1);
    EXPECT_EQ(sent("GET", QStringLiteral("/conversations")).first().query.queryItemValue("limit"), "3");
    // Waited for separately, as the end of loading doesn't promise that the previews have already
    // been built.
    ASSERT_TRUE(
        waitUntil([page] { return page->findChildren<QWidget *>(QStringLiteral("cccConversation")).size() == 2; }));
    // Each preview: the title, then the last message (or "No messages").
    for (QWidget *preview : page->findChildren<QWidget *>(QStringLiteral("cccConversation"))) {
        auto *last = preview->findChild<ElegantLabel *>(QStringLiteral("cccConversationLast"));
        ASSERT_TRUE(last);
        EXPECT_FALSE(last->text().isEmpty());
    }
    // The stand-in's latest audit ran from 1 to 28 March on two platforms.
    QWidget *audit = nullptr;
    // The predicate also stores the widget it found, so the lines after the wait can use it
    // without a second lookup.
    ASSERT_TRUE(waitUntil([page, &audit] { return (audit = shown(page, QStringLiteral("cccAudit"))) != nullptr; }));
    QStringList auditTexts;
    for (const ElegantLabel *label : audit->findChildren<ElegantLabel *>())
        auditTexts.append(label->text());
    EXPECT_TRUE(auditTexts.contains(QStringLiteral("Latest Audit"))) << auditTexts.join(u'|').toStdString();
    auto *range = audit->findChild<ElegantLabel *>(QStringLiteral("cccAuditRange"));
    ASSERT_TRUE(range);
    // Day and month are written without leading zeros.
    EXPECT_EQ(range->text(), QStringLiteral("3/1/2026 - 3/28/2026"));
    // The first two platforms, lower-cased, each its own chip.
    QStringList platformChips;
    for (const ElegantToneChip *chip : audit->findChildren<ElegantToneChip *>(QStringLiteral("cccAuditPlatform")))
        platformChips.append(chip->label());
    EXPECT_EQ(platformChips, (QStringList { QStringLiteral("instagram"), QStringLiteral("facebook") }));
    // The digests card: the brief of the hour, its player, and the history.
    auto *digest = page->findChild<QWidget *>(QStringLiteral("cccDigest"));
    ASSERT_TRUE(digest);
    // isVisibleTo() asks whether the card would be seen if the page were, so the answer doesn't
    // depend on the page being on screen.
    EXPECT_TRUE(digest->isVisibleTo(page));
    QStringList digestTexts;
    for (const ElegantLabel *label : digest->findChildren<ElegantLabel *>())
        digestTexts.append(label->text());
    EXPECT_TRUE(digestTexts.contains(QStringLiteral("Your early morning digest")))
        << digestTexts.join(u'|').toStdString();
    EXPECT_TRUE(digestTexts.contains(QStringLiteral("Tap to listen"))) << digestTexts.join(u'|').toStdString();
    // The own workspace sees everything, the onboarding restart too.
    EXPECT_TRUE(rowsOf(page, QStringLiteral("SETTINGS")).contains(QStringLiteral("Onboarding")));
    EXPECT_EQ(rowsOf(page, QStringLiteral("REPORTS ON")).size(), 4);
}

TEST_F(CommandCenterTest, TheLatestAuditShowsItsFirstTwoPlatformsAsLowerCasedChips)
{
    // Set before the page is opened, as the audit is read during opening. Three platforms in mixed
    // case let one list prove three things: the third is dropped, the order is kept and the
    // letters are lowered.
    service->route(fake::Host::Api, "GET", QStringLiteral("/sm-audit/latest"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "success" },
            { "data",
                QJsonObject { { "id", "audit-9" }, { "status", "COMPLETED" }, { "startDate", "2026-03-01" },
                    { "endDate", "2026-03-28" },
                    { "platforms", QJsonArray { "LinkedIn", "Instagram", "facebook" } } } } });
    });
    CommandCenterPage *page = openPage();
    QWidget *audit = nullptr;
    ASSERT_TRUE(waitUntil([page, &audit] { return (audit = shown(page, QStringLiteral("cccAudit"))) != nullptr; }));
    QStringList chips;
    for (const ElegantToneChip *chip : audit->findChildren<ElegantToneChip *>(QStringLiteral("cccAuditPlatform")))
        chips.append(chip->label());
    EXPECT_EQ(chips, (QStringList { QStringLiteral("linkedin"), QStringLiteral("instagram") }));
}

// Looks at the page in the middle of loading, with both answers held back, and once more after
// they are released.
TEST_F(CommandCenterTest, WhileTheSummariesLoadASpinnerAndTheAuditSkeletonStandIn)
{
    // Both reads are held and not failed, so the page stays in its loading state for as long as
    // the checks need.
    for (const char *path : { "/conversations", "/sm-audit/latest" })
        service->fault(fake::Host::Api, "GET", QString::fromLatin1(path), fake::Fault { .hold = true });
    // The set-up is repeated here because openPage() waits for loading to end, which can't happen
    // while the answers are held.
    CommandCenterSetup setup;
    setup.counts = &counts;
    setup.playback
        = [](const QString &link, QObject *parent) -> MediaPlayback * { return new RecordedPlayback(link, parent); };
    setup.windowWidth = [] { return 1280; };
    setup.composerMetrics = &composer;
    auto *page = open(new CommandCenterPage(context, setup));
    // Waiting for the requests makes sure that the reads have really begun, and that the loading
    // flags don't just hold their starting values.
    ASSERT_TRUE(waitUntil([this] {
        return sent("GET", QStringLiteral("/conversations")).size() == 1
            && sent("GET", QStringLiteral("/sm-audit/latest")).size() == 1;
    }));
    EXPECT_TRUE(page->isLoadingConversations());
    EXPECT_TRUE(page->isLoadingAudit());
    EXPECT_TRUE(shown(page, QStringLiteral("cccConversationsSpinner")));
    QWidget *skeleton = shown(page, QStringLiteral("cccAuditSkeleton"));
    ASSERT_TRUE(skeleton);
    // Two shimmering bars take the place of the audit's content.
    EXPECT_EQ(skeleton->findChildren<ShimmerLoader *>().size(), 2);
    // The audit card is not tappable until it has something to open.
    QWidget *audit = shown(page, QStringLiteral("cccAudit"));
    QTest::mouseClick(audit, Qt::LeftButton, {}, audit->rect().center());
    EXPECT_FALSE(navigator.pushed.contains(QStringLiteral("/audit")));
    // Neither summary may show a bare "Loading..." text; the spinner and the skeleton replace it.
    for (QWidget *summary : { shown(page, QStringLiteral("cccConversations")), audit })
        for (const ElegantLabel *label : summary->findChildren<ElegantLabel *>())
            EXPECT_NE(label->text(), QStringLiteral("Loading..."));
    service->releaseHeld();
    ASSERT_TRUE(waitUntil([page] { return !page->isLoadingConversations() && !page->isLoadingAudit(); }));
    EXPECT_FALSE(shown(page, QStringLiteral("cccConversationsSpinner")));
    EXPECT_FALSE(shown(page, QStringLiteral("cccAuditSkeleton")));
}

TEST_F(CommandCenterTest, TheEndKeepsRoomForTheFloatingComposerAsItsHeightChanges)
{
    // A compact window: the composer floats over the page's end.
    CommandCenterPage *page = openPage(600);
    // The room drawn now (a replaced one may linger until deleted, hidden).
    const auto room = [&page]() -> int {
        QWidget *spacer = shown(page, QStringLiteral("cccBottomRoom"));
        return spacer ? spacer->height() : -1;
    };
    // Hidden composer: the plain room, below the footer as the last row.
    EXPECT_EQ(room(), 160);
    EXPECT_EQ(page->frame()->shownKeys().last(), QStringLiteral("bottomRoom"));
    struct Step
    {
        double height;
        int room;
    };
    // A visible composer needs its height plus 40, in whole pixels: 72 gives 112, 140.4 gives
    // 180.4 and so 180, and 1 gives 41. Height 0 goes back to 160, so the room isn't a steady
    // function of the height.
    const Step steps[] = { { 72.0, 112 }, { 140.4, 180 }, { 0.0, 160 }, { 1.0, 41 } };
    for (const Step &step : steps) {
        composer.setHeight(step.height);
        // Read without waiting, so the page has to follow a change of height at once.
        EXPECT_EQ(room(), step.room) << step.height;
    }
    // Both pages would listen to the same composer, so the first is removed before the second is
    // opened.
    delete page;

    // A wide window: the shell keeps the page above the composer, so the
    // end keeps only a margin, whatever the composer's height.
    page = openPage(1280);
    // A hidden and a tall composer must give the same margin on a wide window.
    for (const double height : { 0.0, 163.0 }) {
        composer.setHeight(height);
        EXPECT_EQ(room(), CommandCenterPage::kExpandedBottomRoom) << height;
    }
}

// Goes the long way to playback: an empty audioUrl makes the first tap ask for audio, and the
// player is created once the answer brings a link.
TEST_F(CommandCenterTest, PlayAsksTheServiceForAudioWhenTheDigestHasNoneThenPlaysIt)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/digest/latest"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "id", "digest-9" }, { "userId", "u-1" }, { "digestType", "MORNING" },
                    { "content", "# Morning" }, { "audioUrl", "" }, { "createdAt", "2026-03-05T06:00:00Z" } } } });
    });
    CommandCenterPage *page = openPage();
    ASSERT_TRUE(page->digest()->digest());
    detachTask(page->digest()->togglePlayPause(), page, "test play");
    // True straight after the call, so the task marks itself as generating before it first waits.
    // That early mark is what lets the second tap be ignored.
    EXPECT_TRUE(page->digest()->isGenerating());
    // A second tap while the audio is made does nothing.
    detachTask(page->digest()->togglePlayPause(), page, "test play again");
    // The first check waits for the player to exist, the second makes sure it hasn't been deleted
    // again.
    ASSERT_TRUE(waitUntil([this] { return players.size() == 1 && players.first(); }));
    // One request for two taps. A second one would mean that the audio was ordered twice.
    EXPECT_EQ(sent("POST", QStringLiteral("/digest/digest-9/audio")).size(), 1);
    // The digest had no link of its own, so this one can only have come from the answer to the
    // POST.
    EXPECT_EQ(players.first()->link, QStringLiteral("https://cdn.example.test/digests/digest-9.mp3"));
    EXPECT_TRUE(players.first()->playing);
}

// Position and length are cut to whole seconds before they are divided: 65900 and 180999 become 65
// and 180. A length below one second becomes 0 and gives a share of 0 instead of a division by
// zero.
TEST(CommandCenterRules, TheProgressLineCountsWholeSeconds)
{
    struct Case
    {
        qint64 position;
        std::optional<qint64> duration;
        double share;
    };
    const Case cases[] = {
        { 65000, 180000, 65.0 / 180.0 },
        { 65900, 180999, 65.0 / 180.0 }, // parts of a second do not count
        { 12000, std::nullopt, 0.0 }, // no length reported
        { 300, 900, 0.0 }, // shorter than a second
        { 200000, 180000, 1.0 },
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(CommandCenterDigest::progressOf(c.position, c.duration), c.share) << c.position;
}

// Follows one player through play, pause and play again. This digest already has a link, so no
// audio has to be made first.
TEST_F(CommandCenterTest, TheDigestPlayerPlaysPausesAndKeepsItsPlace)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/digest/latest"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "id", "digest-4" }, { "userId", "u-1" }, { "digestType", "MORNING" },
                    { "content", "# Morning" }, { "audioUrl", "https://cdn.example.test/digests/digest-4.mp3" },
                    { "createdAt", "2026-03-05T06:00:00Z" } } } });
    });
    CommandCenterPage *page = openPage();
    QWidget *digest = page->findChild<QWidget *>(QStringLiteral("cccDigest"));
    ASSERT_TRUE(digest);
    // The head row: the brief of the hour with its chevron, and only the
    // section's own words around the player.
    QStringList texts;
    // Hidden labels are left out, because the labels for position and length may already exist
    // before anything has been played.
    for (const ElegantLabel *label : digest->findChildren<ElegantLabel *>())
        if (label->isVisibleTo(digest))
            texts.append(label->text());
    EXPECT_EQ(
        texts, (QStringList { "DIGESTS", "Early Morning Brief", "Your early morning digest", "›", "Tap to listen" }))
        << texts.join(u'|').toStdString();
    QToolButton *play = page->digest()->playButton();
    ASSERT_TRUE(play->isEnabled());
    EXPECT_EQ(play->property("glyph"), "play");

    QTest::mouseClick(play, Qt::LeftButton);
    // The click only starts the work, so the test waits for the player to be there and playing
    // before it keeps a pointer to it.
    ASSERT_TRUE(waitUntil([this] { return players.size() == 1 && players.first() && players.first()->playing; }));
    RecordedPlayback *player = players.first();
    EXPECT_EQ(player->link, QStringLiteral("https://cdn.example.test/digests/digest-4.mp3"));
    EXPECT_EQ(play->property("glyph"), "pause");
    // Paused at 1:05 of 3:00: the place, the line and the length stay.
    player->position = 65000;
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(play->property("glyph"), "play");
    EXPECT_EQ(shown<ElegantLabel>(digest, QStringLiteral("cccDigestPosition"))->text(), QStringLiteral("1:05"));
    EXPECT_EQ(shown<ElegantLabel>(digest, QStringLiteral("cccDigestDuration"))->text(), QStringLiteral("3:00"));
    // The bar counts in thousandths: 65 / 180 is 0.3611, which gives 361.
    EXPECT_EQ(shown<QProgressBar>(digest, QStringLiteral("cccDigestProgress"))->value(), 361);
    // With a position above zero the status text gives way to the time, as in the rule table
    // above.
    EXPECT_FALSE(shown<ElegantLabel>(digest, QStringLiteral("cccDigestStatus")));
    // Played again: the same source resumes.
    QTest::mouseClick(play, Qt::LeftButton);
    EXPECT_TRUE(player->playing);
    // Still one player, so resuming went on with the old one and its position.
    EXPECT_EQ(players.size(), 1);
}

// The digest has no link and the service answers the request for audio with a file address. The
// link must be checked after generation too, not just when the digest is read.
TEST_F(CommandCenterTest, AnAudioAddressThePlayerMayNotOpenIsNeverHandedToIt)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/digest/latest"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "id", "digest-3" }, { "userId", "u-1" }, { "digestType", "MORNING" },
                    { "content", "x" }, { "createdAt", "2026-03-05T06:00:00Z" } } } });
    });
    service->route(fake::Host::Api, "POST", QStringLiteral("/digest/:id/audio"), [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { "success", true }, { "data", QJsonObject { { "audioUrl", "file:///etc/passwd" } } } });
    });
    CommandCenterPage *page = openPage();
    detachTask(page->digest()->togglePlayPause(), page, "test play");
    // The two waits make the empty list below meaningful: the answer has been sent and the page
    // has finished with it, so a missing player means the link was refused and not that the test
    // looked too soon.
    ASSERT_TRUE(waitUntil([this] { return service->repliesSent(fake::Host::Api, "/digest/digest-3/audio") == 1; }));
    ASSERT_TRUE(waitUntil([page] { return !page->digest()->isGenerating(); }));
    EXPECT_TRUE(players.isEmpty());
}

TEST_F(CommandCenterTest, ATeamMemberSeesOnlyWhatTheTeamGrants)
{
    // Three permissions, granted before the page is opened because they decide which sections are
    // built.
    grant(QStringList { "ai_chat", "leader_support_view", "task_view" });
    CommandCenterPage *page = openPage();
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("cccSection:ANALYTICS")));
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("cccAudit")));
    // Unlike the analytics section and the audit card, the digest card still exists without its
    // permission and is merely hidden. That is why it is looked up and then asked for visibility.
    EXPECT_FALSE(page->findChild<QWidget *>(QStringLiteral("cccDigest"))->isVisibleTo(page));
    // These two rows need no permission, so they are what remains of the section when the
    // analytics rows are gone.
    EXPECT_EQ(
        rowsOf(page, QStringLiteral("REPORTS ON")), (QStringList { "Subjects I'm Tracking", "Goals we are pursuing" }));
    EXPECT_EQ(rowsOf(page, QStringLiteral("PEOPLE")), (QStringList { "Leaders", "My Card" }));
    EXPECT_FALSE(rowsOf(page, QStringLiteral("SETTINGS")).contains(QStringLiteral("Onboarding")));
    EXPECT_TRUE(rowsOf(page, QStringLiteral("OFFICE")).contains(QStringLiteral("Tasks")));
    EXPECT_FALSE(rowsOf(page, QStringLiteral("OFFICE")).contains(QStringLiteral("Calendar")));
}

TEST_F(CommandCenterTest, APlatformNotConnectedOffersTheConnectionInstead)
{
    // No connected accounts at all, so each platform row has to offer the connection.
    service->route(fake::Host::Api, "GET", QStringLiteral("/user/social-media-accounts"), [](const fake::Request &) {
        return fake::Response::json(
            QJsonObject { { "status", "success" }, { "data", QJsonObject { { "accounts", QJsonArray {} } } } });
    });
    CommandCenterPage *page = openPage();
    auto *card = page->findChild<ElegantListSectionCard *>(QStringLiteral("cccSection:ANALYTICS"));
    ASSERT_TRUE(card);
    // Both rows are worked with the space key, which checks the keyboard path as well. The
    // platform must lead to a notice, while the overview needs no account and must open.
    for (QWidget *tile : card->rowTiles()) {
        if (tile->accessibleName() == QLatin1String("TikTok"))
            QTest::keyClick(tile, Qt::Key_Space);
        if (tile->accessibleName() == QLatin1String("Overview"))
            QTest::keyClick(tile, Qt::Key_Space);
    }
    ASSERT_EQ(notices.toasts.size(), 1);
    EXPECT_EQ(notices.toasts.first().title, QStringLiteral("Not connected"));
    EXPECT_EQ(notices.toasts.first().message, QStringLiteral("Connect your TikTok account to see analytics."));
    ASSERT_EQ(notices.toasts.first().actions.size(), 1);
    // Runs the notice's action directly, as a click on its button would.
    notices.toasts.first().actions.first().run();
    EXPECT_EQ(navigator.locations, QStringList { QStringLiteral("/settings") });
    // The whole list is compared, so it also shows that the TikTok row opened no page of its own.
    EXPECT_EQ(navigator.pushed, QStringList { QStringLiteral("/analytics") });
}

TEST_F(CommandCenterTest, AQuickSwipeToTheRightLeadsHomeOnlyOnACompactWindow)
{
    using testsupport::DragPoint;
    // Both drags cover the same 80 pixels to the right; the slow one takes ten times as long, so
    // speed alone tells them apart.
    const QList<DragPoint> right { { { 100, 300 }, 0 }, { { 140, 300 }, 40 }, { { 180, 300 }, 80 } };
    const QList<DragPoint> slow { { { 100, 300 }, 0 }, { { 140, 300 }, 400 }, { { 180, 300 }, 800 } };
    for (const int width : { 600, 1280 }) {
        SCOPED_TRACE(width);
        CommandCenterPage *page = openPage(width);
        // The navigator is shared by both rounds, and the count below must not include the first
        // one's step home.
        navigator.locations.clear();
        // The slow drag comes first and must leave the list empty, so the entry counted afterwards
        // belongs to the quick one.
        testsupport::dragThrough(page, slow);
        EXPECT_TRUE(navigator.locations.isEmpty());
        testsupport::dragThrough(page, right);
        // Widths below 840 count as compact here, so 600 leads home and 1280 does not.
        EXPECT_EQ(navigator.locations.size(), width < 840 ? 1 : 0);
        delete page;
    }
}

} // namespace

// Grants one permission at a time and compares every row in the table with it. A row must appear
// under its own permission and under no other, and a click on it must open its route.
TEST_F(CommandCenterTest, EachGatedRowShowsAndOpensOnlyWithItsOwnPermission)
{
    struct Row
    {
        const char *permission;
        const char *section;
        const char *label;
        const char *route;
    };
    const Row rows[] = {
        { "task_view", "OFFICE", "Tasks", "/tasks" },
        { "calendar_view", "OFFICE", "Calendar", "/calendar" },
        { "notes_management", "OFFICE", "Notes", "/notes" },
        { "files_management", "OFFICE", "Documents", "/documents" },
        { "reviews_view", "OFFICE", "Reviews", "/reviews" },
        { "ads_view", "OFFICE", "Ads", "/ads" },
        { "analytics_access", "REPORTS ON", "Your digital Mentions", "/reports/mentions" },
        { "analytics_access", "REPORTS ON", "Your Social Media", "/reports/social" },
        { "team_view", "PEOPLE", "Team", "/team" },
        { "contacts_view", "PEOPLE", "Contacts", "/contacts" },
        { "supporters_view", "PEOPLE", "Supporters", "/my-supporters" },
        { "leader_support_view", "PEOPLE", "Leaders", "/my-leaders" },
        { "leader_support_view", "PEOPLE", "My Card", "/dunmir-card" },
    };
    // Begins with an empty entry for a member without any permission. Two permissions gate two
    // rows each, so the 13 rows give 11 different ones and, with the empty entry, 12 rounds.
    QStringList grants { QString() };
    for (const Row &row : rows)
        if (!grants.contains(QLatin1String(row.permission)))
            grants.append(QLatin1String(row.permission));
    for (const QString &grant : grants) {
        SCOPED_TRACE(grant.isEmpty() ? "no permission" : grant.toStdString());
        // The loop variable hides the fixture's method of the same name, hence this->.
        this->grant(grant.isEmpty() ? QStringList {} : QStringList { grant });
        CommandCenterPage *page = openPage();
        for (const Row &row : rows) {
            const bool granted = grant == QLatin1String(row.permission);
            // Checked in both directions, so a row that shows without its permission fails as well
            // as one that is missing.
            EXPECT_EQ(rowsOf(page, QLatin1String(row.section)).contains(QLatin1String(row.label)), granted)
                << row.label;
            if (!granted)
                continue;
            auto *card = page->findChild<ElegantListSectionCard *>(QStringLiteral("cccSection:") + row.section);
            for (QWidget *tile : card->rowTiles())
                if (tile->accessibleName() == QLatin1String(row.label))
                    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
            // Stops the test before last() is called on an empty list.
            ASSERT_FALSE(navigator.pushed.isEmpty()) << row.label;
            // The list isn't cleared between clicks. The routes in the table are all different, so
            // a click that opened nothing would leave an earlier route in last place and fail
            // here.
            EXPECT_EQ(navigator.pushed.last(), QLatin1String(row.route));
        }
        // The rows no permission gates stay for every member.
        EXPECT_TRUE(rowsOf(page, QStringLiteral("OFFICE")).contains(QStringLiteral("My Broadcasts")));
        // The analytics section exists exactly when its own permission is granted, including in
        // the round with none.
        EXPECT_EQ(page->findChild<QWidget *>(QStringLiteral("cccSection:ANALYTICS")) != nullptr,
            grant == QLatin1String("analytics_access"));
        delete page;
    }
}

TEST_F(CommandCenterTest, TheConversationsAuditAndDigestShowOnlyWithTheirOwnPermission)
{
    // The empty string stands for a member without permissions. In the other rounds exactly one of
    // the three summaries may be visible.
    for (const char *grant : { "", "ai_chat", "analytics_access", "digest_view" }) {
        SCOPED_TRACE(*grant ? grant : "no permission");
        const QLatin1String granted(grant);
        this->grant(*grant ? QStringList { granted } : QStringList {});
        CommandCenterPage *page = openPage();
        EXPECT_EQ(shown(page, QStringLiteral("cccConversations")) != nullptr, granted == QLatin1String("ai_chat"));
        EXPECT_EQ(shown(page, QStringLiteral("cccAudit")) != nullptr, granted == QLatin1String("analytics_access"));
        // Asks for visibility and not for existence, since the digest card stays in the page when
        // it isn't permitted.
        EXPECT_EQ(page->digest()->isVisibleTo(page), granted == QLatin1String("digest_view"));
        delete page;
    }
}

// A summary whose read fails says so in its own words, under its own
// heading, while the other summaries and every list section stay; a click
// on its Retry reads that summary alone again, and the answer takes the
// card's place. A failure is never shown as "No conversations yet" or "No
// audits yet".
TEST_F(CommandCenterTest, AFailedSummarySaysSoAndRetriesAloneWhileTheOthersStay)
{
    // One row for each summary that fails: its path, the path of the other one, the words
    // expected, the words of the empty state that must not appear, the widget that proves the
    // other summary stayed, and the one that shows the answer after Retry.
    struct Case
    {
        const char *path;
        const char *other;
        const char *words;
        const char *wrongWords;
        const char *stays;
        const char *answered;
    };
    const Case cases[] = {
        { "/conversations", "/sm-audit/latest", "I couldn't load your conversations.", "No conversations yet",
            "cccAudit", "cccConversation" },
        { "/sm-audit/latest", "/conversations", "I couldn't load your latest audit.", "No audits yet",
            "cccConversation", "cccAuditRange" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        // Requests of the round before would otherwise be counted in this one.
        service->clearRequests();
        // The fault is never lifted in this test, which therefore counts on it being used up by
        // the time Retry is clicked: that read has to get a normal answer.
        service->fault(fake::Host::Api, "GET", QLatin1String(c.path), fake::Fault { .status = 500 });
        CommandCenterPage *page = openPage();
        // Collects the texts anew on each call, so the same helper serves before and after the
        // retry. Hidden labels are skipped, as a replaced card may not be deleted at once.
        const auto texts = [page] {
            QStringList all;
            for (const ElegantLabel *label : page->findChildren<ElegantLabel *>())
                if (label->isVisibleTo(page))
                    all.append(label->text());
            return all;
        };
        FriendlyErrorView *error = nullptr;
        ASSERT_TRUE(waitUntil([page, &error] {
            for (FriendlyErrorView *view : page->findChildren<FriendlyErrorView *>())
                if (view->isVisibleTo(page))
                    error = view;
            return error != nullptr;
        }));
        EXPECT_EQ(error->error().title, QLatin1String(c.words));
        EXPECT_FALSE(texts().contains(QLatin1String(c.wrongWords)));
        EXPECT_TRUE(shown(page, QLatin1String(c.stays))) << "the other summary stays";
        // The list sections don't depend on the summaries and must have rows in spite of the
        // failure.
        for (const char *section : { "OFFICE", "REPORTS ON", "SETTINGS", "DIAGNOSTICS" })
            EXPECT_FALSE(rowsOf(page, QLatin1String(section)).isEmpty()) << section;
        // Both counts are taken just before the click, so the checks below measure what Retry
        // adds, however many reads the opening needed.
        const qsizetype reads = sent("GET", QLatin1String(c.path)).size();
        const qsizetype otherReads = sent("GET", QLatin1String(c.other)).size();

        ASSERT_TRUE(error->button());
        QTest::mouseClick(error->button(), Qt::LeftButton, {}, error->button()->rect().center());
        // Waits for a widget that exists only with real content. The end of loading alone could
        // also mean a second failure.
        ASSERT_TRUE(waitUntil([page, &c] { return shown(page, QLatin1String(c.answered)) != nullptr; }));
        EXPECT_EQ(sent("GET", QLatin1String(c.path)).size(), reads + 1) << "Retry reads the summary again";
        // Reading the other summary again would be needless and could replace content that was
        // fine.
        EXPECT_EQ(sent("GET", QLatin1String(c.other)).size(), otherReads) << "and nothing else";
        EXPECT_FALSE(texts().contains(QLatin1String(c.words)));
        delete page;
    }
}
