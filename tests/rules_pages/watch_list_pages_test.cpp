// The sources I watch against the stand-in: one request for the first 100
// active and paused ones (by provider when the location names one), a
// search over heading, provider and source, pause, resume, cadence and stop
// from a row's menu with the refresh bus moved only for a change that went
// through; and the words a row is read with, as tables.
#include "pages/rules/input_stream_texts.h"
#include "pages/rules/input_streams_page.h"
#include "rules_pages_fixture.h"
#include "theme/ui/elegant/friendly_error_view.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/page_search_field.h"

#include <QLineEdit>
#include <QScrollArea>
#include <algorithm>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Helpers for the sources page: one opens it, for a single provider or for all, and waits until it
// has settled, the other finds the menu button of a source by its id, waiting for the card because
// a change makes the page read and draw its rows again.
class WatchListPagesTest : public RulesPagesTest
{
protected:
    // Without a provider the page asks for sources of any kind. The wait ends on success, failure
    // or an empty list alike, so the caller still has to check what was loaded.
    InputStreamsPage *openSources(std::optional<QString> provider = std::nullopt)
    {
        auto *page = open(new InputStreamsPage(context, std::move(provider)));
        EXPECT_TRUE(waitUntil([page] {
            const ResourceState state = page->resource()->state();
            return state != ResourceState::Loading && state != ResourceState::Idle;
        }));
        return page;
    }
    // Returns null when the card does not show in time or has no button. The recorded failure then
    // carries the id of the source that was looked for.
    static KitButtonBase *manage(QWidget *page, const QString &id)
    {
        const QString name = QStringLiteral("stream:") + id;
        EXPECT_TRUE(waitUntil([&] { return shown<ElegantCard>(page, name) != nullptr; })) << id.toStdString();
        ElegantCard *card = shown<ElegantCard>(page, name);
        return card ? card->findChild<KitButtonBase *>("manageStream") : nullptr;
    }
};

// Fills in only what the text functions need to tell sources apart. The remaining fields keep
// their defaults, so a test sets just the one it is about, such as the cadence or the name.
InputStreamRow streamRow(InputStreamProvider provider, InputStreamKind kind, QString source = {})
{
    InputStreamRow row;
    row.provider = provider;
    row.kind = kind;
    row.source = std::move(source);
    return row;
}

} // namespace

TEST_F(WatchListPagesTest, SourcesAreAskedForOnceByProviderAndSearchedByHeadingProviderAndSource)
{
    InputStreamsPage *page = openSources();
    ASSERT_EQ(page->items().size(), 6);
    const fake::Request first = sent("GET", "/bios/input-streams").first();
    // Decoded in full because the comma between the two statuses may be percent-encoded in the
    // query, and the comparison would then fail on its spelling alone.
    EXPECT_EQ(first.query.queryItemValue("status", QUrl::FullyDecoded), "ACTIVE,PAUSED");
    EXPECT_EQ(first.query.queryItemValue("limit"), "100");
    EXPECT_EQ(first.query.queryItemValue("offset"), "0");
    EXPECT_FALSE(first.query.hasQueryItem("provider"));
    EXPECT_EQ(page->title(), "Sources I'm watching");
    EXPECT_EQ(labelNamed(shown<ElegantCard>(page, "stream:src-x"), "streamHeading")->text(), "Twitter — @marina_grill");
    EXPECT_TRUE(shown<QWidget>(page, "stream:src-reddit")->findChild<ElegantLabel *>("lastError"));
    const std::optional<ScreenSnapshot> told = screen.snapshotForRoute(QStringLiteral("/input-streams"));
    ASSERT_TRUE(told);
    // The groups do not overlap: 4 + 1 + 1 makes the six sources loaded above, so a failing source
    // is counted as failing and not also as active.
    EXPECT_EQ(told->modules.first().summary, "4 active, 1 paused, 1 failing");

    // A handle typed with its "@" finds the bare source through the heading;
    // the search asks for nothing again.
    const auto showing = [page] {
        QStringList ids;
        for (const InputStreamRow &row : page->items())
            if (shown<ElegantCard>(page, QStringLiteral("stream:") + row.id))
                ids.append(row.id);
        return ids;
    };
    QTest::keyClicks(page->searchField()->lineEdit(), "@marina");
    timers.advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return showing() == QStringList { "src-x" }; })) << showing().join(u',').toStdString();
    // setText replaces the former search outright, so the field needs no clearing first. The
    // capitals check that case does not matter.
    page->searchField()->lineEdit()->setText("NEWS");
    timers.advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return showing() == QStringList { "src-news" }; }));
    EXPECT_EQ(sent("GET", "/bios/input-streams").size(), 1);

    auto *meta = open(new InputStreamsPage(context, QStringLiteral("meta_ads"), QStringLiteral("kept")));
    EXPECT_EQ(meta->title(), "Meta Ads — what I'm watching");
    EXPECT_EQ(meta->searchField()->text(), "kept") << "the search typed before the provider changed";
    // The first page's request is already in the list, so the wait looks for the provider on the
    // latest one. The check for an empty list comes first because last() must not be called on
    // one.
    ASSERT_TRUE(waitUntil([this] {
        return !sent("GET", "/bios/input-streams").isEmpty()
            && sent("GET", "/bios/input-streams").last().query.queryItemValue("provider") == "meta_ads";
    }));
}

TEST_F(WatchListPagesTest, ATapOpensASourcesDetailsAndASecondClosesThem)
{
    InputStreamsPage *page = openSources();
    // Looks the card up again on each call, since a tap may cause the row to be drawn anew. The
    // assignment inside the condition keeps the card that ended the wait.
    const auto card = [page](const char *id) {
        ElegantCard *found = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (found = shown<ElegantCard>(page, QStringLiteral("stream:") + id)); }));
        return found;
    };
    EXPECT_EQ(card("src-ig")->findChild<QWidget *>("detailGrid"), nullptr);
    QTest::mouseClick(card("src-ig"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return card("src-ig")->findChild<QWidget *>("detailGrid"); }));
    const struct
    {
        const char *label;
        const char *value;
    } lines[] = {
        { "Source", "harbourstreet" },
        { "Cadence", "60 min" },
        { "Tags", "social, own" },
        { "Anchored to", "Harbour Street" },
    };
    for (const auto &line : lines) {
        ElegantLabel *value = labelNamed(card("src-ig"), QStringLiteral("detail:") + line.label);
        // An ASSERT, because the next line reads through the pointer. The label in the message
        // tells which detail is missing.
        ASSERT_NE(value, nullptr) << line.label;
        EXPECT_EQ(value->text(), line.value);
    }
    EXPECT_EQ(card("src-x")->findChild<QWidget *>("detailGrid"), nullptr) << "only the tapped row opens";

    QTest::mouseClick(card("src-ig"), Qt::LeftButton);
    // Waits for the details to go, as the row may be redrawn only after the click has returned.
    EXPECT_TRUE(waitUntil([&] { return card("src-ig")->findChild<QWidget *>("detailGrid") == nullptr; }));
}

TEST_F(WatchListPagesTest, RowActionsPatchTheSourceAndMoveTheBusOnlyWhenTheyWentThrough)
{
    InputStreamsPage *page = openSources();
    // The bus is one instance shared by the whole process, and earlier tests may have moved its
    // counter. Only the difference from this value is meaningful.
    const int before = EntityRefreshBus::instance().sourceAdapters();

    // A polled active source: Pause, Change cadence, Stop watching.
    QTest::mouseClick(manage(page, "src-ig"), Qt::LeftButton);
    EXPECT_EQ(pickFromMenu("Pause"), (QStringList { "Pause", "Change cadence", "Stop watching" }));
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Paused — I'll stop checking until you resume."); }));
    // The whole body is compared, so the patch must carry the new status and nothing else. Waiting
    // for the notice first ensures there is a request for last() to return.
    EXPECT_EQ(
        sent("PATCH", "/bios/input-streams/src-ig").last().json().toObject(), (QJsonObject { { "status", "PAUSED" } }));
    EXPECT_EQ(EntityRefreshBus::instance().sourceAdapters(), before + 1);
    // The card is tested for null before its chip is read, because the row can be missing for a
    // moment while the list is drawn again.
    ASSERT_TRUE(waitUntil([page] {
        return shown<ElegantCard>(page, "stream:src-ig")
            && shown<ElegantCard>(page, "stream:src-ig")->findChild<ElegantToneChip *>("streamStatus")->label()
            == "Paused";
    })) << "the page read the sources again";

    // A webhook offers no cadence; the current cadence is not sent again.
    QTest::mouseClick(manage(page, "src-fb"), Qt::LeftButton);
    // This source is paused, so its menu begins with "Resume" where an active one has "Pause".
    EXPECT_EQ(pickFromMenu({}), (QStringList { "Resume", "Stop watching" }));
    QTest::mouseClick(manage(page, "src-x"), Qt::LeftButton);
    pickFromMenu("Change cadence");
    clickModal("cadence:360");
    // Lets the choice take effect before the check that no patch was sent, as there is no notice
    // to wait for in this case.
    QCoreApplication::processEvents();
    EXPECT_TRUE(sent("PATCH", "/bios/input-streams/src-x").isEmpty()) << "360 was its cadence already";
    QTest::mouseClick(manage(page, "src-x"), Qt::LeftButton);
    pickFromMenu("Change cadence");
    // The patch carries minutes and the notice hours: 1440 / 60 = 24. Having left the unchanged
    // 360 unsent, the same source now sends its first patch.
    clickModal("cadence:1440");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("I'll check this one every 24 hours."); }));
    EXPECT_EQ(sent("PATCH", "/bios/input-streams/src-x").last().json().toObject(),
        (QJsonObject { { "cadenceMinutes", 1440 } }));

    // Stopping asks first; a refused patch says so and moves nothing.
    const int beforeStop = EntityRefreshBus::instance().sourceAdapters();
    // Stopping is a PATCH on the source, like pausing, and not a DELETE, so this is the method
    // that has to be refused.
    service->fault(fake::Host::Api, "PATCH", "/bios/input-streams/src-news", fake::Fault { 500 });
    QTest::mouseClick(manage(page, "src-news"), Qt::LeftButton);
    pickFromMenu("Stop watching");
    clickModal("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("I couldn't stop that one — please try again."); }));
    EXPECT_EQ(EntityRefreshBus::instance().sourceAdapters(), beforeStop);
    // Each outcome is one plain snack line, a failure as much as a success.
    for (const char *said : { "Paused — I'll stop checking until you resume.", "I'll check this one every 24 hours.",
             "I couldn't stop that one — please try again." }) {
        // Searches by title because the three notices stand among others in the order they were
        // raised. The titles contain characters outside ASCII and are therefore read as UTF-8. The
        // end of the list is ruled out before the result is used.
        const auto told = std::find_if(notices.toasts.cbegin(), notices.toasts.cend(),
            [said](const Toast &toast) { return toast.title == QString::fromUtf8(said); });
        ASSERT_NE(told, notices.toasts.cend()) << said;
        EXPECT_EQ(told->variant, ToastVariant::Info) << said;
        EXPECT_FALSE(told->message) << said;
    }
}

TEST_F(WatchListPagesTest, AFailedLoadIsNoEmptyListAndAMalformedSourceIsLeftOut)
{
    service->fault(fake::Host::Api, "GET", "/bios/input-streams", fake::Fault { 500 });
    auto *page = open(new InputStreamsPage(context, std::nullopt));
    ASSERT_TRUE(waitUntil([page] { return page->findChild<FriendlyErrorView *>() != nullptr; }));
    EXPECT_TRUE(page->items().isEmpty());
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->error().title, "I couldn't load your sources");
    EXPECT_EQ(page->findChild<FriendlyErrorView *>()->button()->text(), "Try again");
    // Takes effect with the retry. The first entry has a number where the subject's id should be
    // text and the second has no id, so both are dropped, and the third still loads although its
    // neighbours are malformed.
    service->route(fake::Host::Api, "GET", "/bios/input-streams", [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "status", "ok" },
            { "data",
                QJsonObject { { "items",
                    QJsonArray { QJsonObject { { "id", "bad" }, { "provider", "news" }, { "subjectId", 7 } },
                        QJsonObject { { "provider", "news" }, { "source", "no id" } },
                        QJsonObject {
                            { "id", "good" }, { "provider", "youtube" }, { "source", "Harbour TV" } } } } } } });
    });
    QTest::mouseClick(page->findChild<FriendlyErrorView *>()->button(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([page] { return page->items().size() == 1; }));
    EXPECT_EQ(page->items().first().id, "good");

    // F5 on the list reads the sources again, the rows shown until it answers.
    const qsizetype asked = sent("GET", "/bios/input-streams").size();
    // The key is sent to the scroll area inside the page's frame, so the shortcut has to work with
    // the list as its target.
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    QTest::keyClick(area, Qt::Key_F5);
    // Read straight after the key press, before the event loop has had a turn to deliver an
    // answer. A page that cleared its rows on reload would fail here.
    EXPECT_TRUE(shown<ElegantCard>(page, "stream:good"));
    ASSERT_TRUE(waitUntil([&] { return sent("GET", "/bios/input-streams").size() == asked + 1; }));
}

TEST(InputStreamTexts, HeadingsSourcesAndCadences)
{
    // The spaces around the source are trimmed before the "@" is put in front, giving "@marina"
    // and not "@ marina ".
    InputStreamRow x = streamRow(InputStreamProvider::Twitter, InputStreamKind::Poll, " marina ");
    EXPECT_EQ(streamtexts::focalHeading(x), "Twitter — @marina");
    // A capital "R/" is not taken for the prefix, so a second one is added: "r/R/portside". With
    // the small "r/" the source stays as it is.
    InputStreamRow reddit = streamRow(InputStreamProvider::Reddit, InputStreamKind::Poll, "R/portside");
    EXPECT_EQ(streamtexts::formatSource(reddit), "r/R/portside") << "the prefix test is case-sensitive";
    reddit.source = "r/portside";
    EXPECT_EQ(streamtexts::formatSource(reddit), "r/portside");
    // With no source to show, the heading falls back first to the name, exactly as written, and
    // then to the provider's own label.
    InputStreamRow bare = streamRow(InputStreamProvider::Twitter, InputStreamKind::Poll);
    bare.name = "twitter";
    EXPECT_EQ(streamtexts::focalHeading(bare), "twitter");
    bare.name.clear();
    EXPECT_EQ(streamtexts::focalHeading(bare), "Twitter");

    // The largest unit that divides evenly is used: 120 is 2 hours and 2880 is 2 days, but 90
    // stays in minutes because it is not a whole number of hours. A single unit loses its number,
    // "every hour". No cadence, zero and a negative one share the vague wording.
    const struct
    {
        std::optional<qint64> cadence;
        const char *line;
    } polled[] = { { 15, "Checking every 15 min" }, { 60, "Checking every hour" }, { 90, "Checking every 90 min" },
        { 120, "Checking every 2 hours" }, { 1440, "Checking every day" }, { 2880, "Checking every 2 days" },
        { std::nullopt, "Checking on a cadence" }, { 0, "Checking on a cadence" }, { -60, "Checking on a cadence" } };
    for (const auto &c : polled) {
        InputStreamRow row = streamRow(InputStreamProvider::News, InputStreamKind::Poll);
        row.cadenceMinutes = c.cadence;
        EXPECT_EQ(streamtexts::cadenceLine(row), c.line);
    }
    // No webhook mode is set, which reads as batched with a window of 10 minutes in both the line
    // and the details. The missing source is shown as a dash, so its row does not disappear.
    InputStreamRow hook = streamRow(InputStreamProvider::WebhookGeneric, InputStreamKind::Webhook);
    EXPECT_EQ(streamtexts::cadenceLine(hook), "Push, batched every 10 min (Tavo default)");
    const auto grid = streamtexts::detailRows(hook);
    EXPECT_TRUE(grid.contains(qMakePair(QStringLiteral("Mode"), QStringLiteral("Batched"))));
    EXPECT_TRUE(grid.contains(qMakePair(QStringLiteral("Window"), QStringLiteral("10 min"))));
    EXPECT_TRUE(grid.contains(qMakePair(QStringLiteral("Source"), QStringLiteral("—"))));
    hook.webhookMode = InputStreamWebhookMode::Realtime;
    EXPECT_EQ(streamtexts::cadenceLine(hook), "Push, real-time");
    // Goes through all the rows, since a window has no meaning for real-time delivery and its row
    // has to be gone, not merely empty.
    for (const auto &[label, value] : streamtexts::detailRows(hook))
        EXPECT_NE(label, "Window");
    EXPECT_EQ(streamtexts::cadenceLabel(45), "Every 45 min");
    EXPECT_EQ(streamtexts::cadenceLabel(360), "Every 6 hours");
    // An unknown provider in the location does not fail but gets the webhook title.
    EXPECT_EQ(InputStreamsPage::pageTitle(QStringLiteral("no-such")), "Webhook — what I'm watching");
    EXPECT_EQ(InputStreamsPage::summaryOf({}), "") << "no summary without a count";
    // The subject has an id but a name of spaces only. The row is kept, because the source is
    // anchored, and says "a subject" in place of the blank name.
    InputStreamRow anchored = streamRow(InputStreamProvider::News, InputStreamKind::Manual);
    anchored.subjectId = "s";
    anchored.subjectName = "  ";
    EXPECT_TRUE(streamtexts::detailRows(anchored).contains(
        qMakePair(QStringLiteral("Anchored to"), QStringLiteral("a subject"))));
}
