// The digest pages over loopback against the stand-in, and their rules: the
// history paged near its end under day labels, one brief with its audio made
// on the first play (one request for two quick taps) and played through the
// media seam, and the wording and figures without widgets.
#include "async_wait.h"
#include "fake_service_fixture.h"
#include "finished_replies.h"
#include "pages/reports/digest_pages.h"
#include "pages/reports/digest_rules.h"
#include "recording_ui_seams.h"
#include "routes/digest_routes.h"
#include "services/auth/auth_service.h"
#include "services/http/dio_client.h"
#include "state/entity_refresh_bus.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/page_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;
using namespace digestrules;

namespace {

const QDateTime kDigestNoon(QDate(2026, 3, 28), QTime(12, 0));

Digest digestFrom(const char *text)
{
    return Digest::fromJson(QJsonDocument::fromJson(text).object());
}

// A player that only records what the page asks of it.
class FakePlayback : public MediaPlayback
{
public:
    using MediaPlayback::MediaPlayback;
    bool failed = false;
    bool playing = false;
    std::optional<qint64> duration;
    qint64 position = 0;
    QList<qint64> seeks;

    bool hasFailed() const override { return failed; }
    bool isPlaying() const override { return playing; }
    Processing processing() const override { return Processing::Ready; }
    std::optional<qint64> durationMs() const override { return duration; }
    qint64 positionMs() const override { return position; }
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
    void seek(qint64 to) override
    {
        seeks.append(to);
        position = to;
        emit changed();
    }
};

class DigestPagesTest : public FakeServiceTest
{
protected:
    void SetUp() override
    {
        FakeServiceTest::SetUp();
        fake::installDigestRoutes(*service);
        KitMotion::setAnimationsEnabled(false);
        window.resize(900, 760);
        window.show();
        setup.playback = [this](const QString &address, QObject *parent) -> MediaPlayback * {
            addresses.append(address);
            player = new FakePlayback(parent);
            return player;
        };
    }

    template<typename Page> Page *open(Page *page)
    {
        page->setParent(&window);
        page->resize(window.size());
        page->show();
        return page;
    }

    static QStringList texts(QWidget *page, const QString &name)
    {
        // Views a redraw replaced go first, so only the drawn ones are read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList found;
        for (ElegantLabel *label : page->findChildren<ElegantLabel *>(name))
            found.append(label->text());
        return found;
    }

    int historyAsks() const { return service->count(fake::Host::Api, QStringLiteral("/digest/history")); }

    ReportPagesSetup setup { .client = &DioClient::instance() };
    QStringList addresses;
    QPointer<FakePlayback> player;
    RecordingNavigator navigator;
    RecordingNoticeSink notices;
    PageContext context { AuthService::instance(), ModalHost::instance(), EntityRefreshBus::instance(),
        DioClient::instance(), &navigator, &notices, [] { return kDigestNoon; } };
    QWidget window;
};

} // namespace

TEST(DigestRules, TitlesTimesAndTheSlider)
{
    EXPECT_EQ(briefTitle("EARLY_MORNING"), "Early Morning Brief");
    EXPECT_EQ(briefTitle("EVENING"), "Evening Brief");
    EXPECT_EQ(briefTitle("MORNING"), "Daily Brief");
    EXPECT_EQ(briefTitle("evening"), "Daily Brief") << "the comparison is exact";
    EXPECT_EQ(formatDuration(0), "0:00");
    EXPECT_EQ(formatDuration(75000), "1:15");
    EXPECT_EQ(formatDuration(3725000), "62:05");
    EXPECT_EQ(sliderValue(500, std::nullopt), 0.0);
    EXPECT_EQ(sliderValue(500, 0), 0.0);
    EXPECT_DOUBLE_EQ(sliderValue(500, 2000), 0.25);
    EXPECT_EQ(seekTarget(0.3333, 3000), 1000);
}

TEST(DigestRules, TheSnapshotAndTheAudioCopy)
{
    const Digest blank = digestFrom(R"({"id":"d1","userId":"u","digestType":"EVENING","content":"x",
        "summary":"   ","audioUrl":"","createdAt":"2026-03-27T07:30:00.000Z"})");
    const QJsonObject map = serialize(blank);
    EXPECT_FALSE(map.contains("summary")) << "a summary of spaces is left out";
    EXPECT_EQ(map.value("hasAudio"), false) << "an empty link is no audio";
    EXPECT_EQ(map.value("createdAt"), "2026-03-27T07:30:00.000Z");
    Digest spaced = blank;
    spaced.summary = QStringLiteral("  covers up ");
    EXPECT_EQ(serialize(spaced).value("summary"), "  covers up ") << "sent as stored";
    const Digest voiced = withAudio(blank, "https://cdn.example.test/d1.mp3");
    EXPECT_TRUE(hasAudio(voiced));
    EXPECT_EQ(voiced.id, "d1");
    EXPECT_EQ(serialize(voiced).value("hasAudio"), true);
}

TEST(DigestRules, DaysAYearApartShareAGroupInOrderOfFirstAppearance)
{
    const QDate today(2026, 3, 28);
    const QList<Digest> digests {
        digestFrom(R"({"id":"a","userId":"u","content":"","createdAt":"2026-03-05T08:00:00"})"),
        digestFrom(R"({"id":"b","userId":"u","content":"","createdAt":"2026-03-28T08:00:00"})"),
        digestFrom(R"({"id":"c","userId":"u","content":"","createdAt":"2025-03-05T08:00:00"})"),
    };
    const QList<DayGroup> groups = groupByDay(digests, today);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].label, "Mar 5");
    EXPECT_EQ(groups[0].digests.size(), 2);
    EXPECT_EQ(groups[0].digests[1].id, "c");
    EXPECT_EQ(groups[1].label, "Today");
}

TEST_F(DigestPagesTest, TheHistoryPagesOnOnlyWhenScrolledNearItsEnd)
{
    auto *page = open(new DigestsListPage(context, setup));
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QWidget *>("digestCard").size() == 20; }));
    EXPECT_EQ(historyAsks(), 1);
    EXPECT_TRUE(page->findChildren<ElegantLabel *>("headphonesGlyph").size() == 1) << "digest-1 has audio";
    EXPECT_FALSE(page->findChildren<QWidget *>("digestDayHeader").isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->isLoadingMore()) << "nothing more without scrolling";
    EXPECT_EQ(historyAsks(), 1);

    // Several moves near the end while the next page loads: one request.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/digest/history"), fake::Fault { {}, {}, 300, false, 1 });
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() - 10);
    bar->setValue(bar->maximum() - 5);
    bar->setValue(bar->maximum());
    EXPECT_TRUE(page->isLoadingMore());
    EXPECT_EQ(page->frame()->shownKeys().last(), "more:loading");
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QWidget *>("digestCard").size() == 40; }));
    EXPECT_EQ(historyAsks(), 2);
    EXPECT_FALSE(page->frame()->shownKeys().contains("more:loading"));

    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QWidget *>("digestCard").size() == 45; }));
    EXPECT_FALSE(page->resource()->hasMore()) << "page 3 of 3";
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    EXPECT_FALSE(page->isLoadingMore()) << "no page is asked once the last has come";
    EXPECT_EQ(historyAsks(), 3);

    QWidget *card = page->findChildren<QWidget *>("digestCard").first();
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(navigator.pushed.value(0), "/digest/" + card->property("digestId").toString());
}

TEST_F(DigestPagesTest, AFurtherPageAskedBeforeAPullIsDroppedWhenItAnswersLast)
{
    // Every answer's ids name the request that made it, so a stale page
    // shows itself.
    int asked = 0;
    service->route(fake::Host::Api, "GET", QStringLiteral("/digest/history"), [&asked](const fake::Request &request) {
        const int serial = ++asked;
        const int at = qMax(1, request.query.queryItemValue(QStringLiteral("page")).toInt());
        QJsonArray items;
        for (int i = 1; i <= 20; ++i)
            items.append(QJsonObject { { "id", QStringLiteral("r%1-%2").arg(serial).arg(i) }, { "userId", "u" },
                { "digestType", "MORNING" }, { "content", "The brief" }, { "createdAt", "2026-03-28T08:00:00" } });
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "items", items },
                    { "pagination",
                        QJsonObject { { "page", at }, { "limit", 20 }, { "total", 60 }, { "totalPages", 3 } } } } } });
    });
    const testsupport::FinishedReplies finished(DioClient::instance().networkAccessManager());
    auto *page = open(new DigestsListPage(context, setup));
    const auto shownIds = [page] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QStringList ids;
        for (QWidget *card : page->findChildren<QWidget *>("digestCard"))
            ids.append(card->property("digestId").toString());
        return ids;
    };
    ASSERT_TRUE(waitUntil([&] { return shownIds().size() == 20; }));
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    // The rows are laid out once the scroll range has come.
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 0; }));

    // Page 2 is on its way when the user pulls the list again with F5.
    service->fault(fake::Host::Api, "GET", QStringLiteral("/digest/history"), fake::Fault { .hold = true });
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return service->heldReplies() == 1; }));
    QTest::keyClick(area, Qt::Key_F5);
    ASSERT_TRUE(waitUntil([&] { return shownIds().value(0) == "r3-1"; }));

    // The older page answers last and changes nothing.
    EXPECT_EQ(service->releaseHeld(), 1);
    ASSERT_TRUE(waitUntil([&] { return finished.count(QStringLiteral("/digest/history")) == 3; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownIds().size(), 20);
    EXPECT_TRUE(shownIds().filter(QStringLiteral("r2-")).isEmpty());

    // The next page after the pull is page 2 again, under the new rows.
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return shownIds().size() == 40; }));
    EXPECT_EQ(service->requests(fake::Host::Api, QStringLiteral("/digest/history"))
                  .last()
                  .query.queryItemValue(QStringLiteral("page")),
        "2");
    EXPECT_EQ(shownIds().filter(QStringLiteral("r3-")).size(), 20);
    EXPECT_EQ(shownIds().filter(QStringLiteral("r4-")).size(), 20);
}

// No digests: the empty state, which a pull leaves alone. A further page
// that fails appends nothing and ends the paging until the next pull.
TEST_F(DigestPagesTest, AnEmptyHistoryIsNotPulledAndAFailedFurtherPageEndsThePaging)
{
    service->route(fake::Host::Api, "GET", QStringLiteral("/digest/history"), [](const fake::Request &) {
        return fake::Response::json(QJsonObject { { "success", true },
            { "data",
                QJsonObject { { "items", QJsonArray {} },
                    { "pagination",
                        QJsonObject { { "page", 1 }, { "limit", 20 }, { "total", 0 }, { "totalPages", 0 } } } } } });
    });
    auto *empty = open(new DigestsListPage(context, setup));
    ASSERT_TRUE(waitUntil([&] { return empty->frame()->shownKeys() == QStringList { "state:empty" }; }));
    QStringList words;
    for (ElegantLabel *label : empty->findChildren<ElegantLabel *>())
        words.append(label->text());
    EXPECT_TRUE(words.contains("No digests yet")) << words.join(" | ").toStdString();
    QTest::keyClick(empty->frame(), Qt::Key_F5);
    if (auto *area = empty->frame()->findChild<QScrollArea *>())
        QTest::keyClick(area, Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(historyAsks(), 1) << "the empty state is not pulled";
    delete empty;

    service->clearRoutes();
    fake::installDigestRoutes(*service);
    const int before = historyAsks();
    auto *page = open(new DigestsListPage(context, setup));
    ASSERT_TRUE(waitUntil([&] { return page->findChildren<QWidget *>("digestCard").size() == 20; }));
    auto *area = page->frame()->findChild<QScrollArea *>();
    ASSERT_NE(area, nullptr);
    QScrollBar *bar = area->verticalScrollBar();
    ASSERT_TRUE(waitUntil([bar] { return bar->maximum() > 0; }));
    service->fault(fake::Host::Api, "GET", QStringLiteral("/digest/history"), fake::Fault { 500, {}, 0, false, 1 });
    bar->setValue(bar->maximum());
    ASSERT_TRUE(waitUntil([&] { return historyAsks() == before + 2 && !page->isLoadingMore(); }));
    EXPECT_FALSE(page->resource()->hasMore());
    EXPECT_EQ(page->findChildren<QWidget *>("digestCard").size(), 20);
    EXPECT_FALSE(page->frame()->shownKeys().contains("more:error")) << "the page shows no error of its own";
    bar->setValue(bar->maximum() - 1);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_EQ(historyAsks(), before + 2);
}

TEST_F(DigestPagesTest, AFailedHistoryIsTheErrorWithRetryNotTheEmptyState)
{
    service->fault(fake::Host::Api, "GET", QStringLiteral("/digest/history"), fake::Fault { 500, {}, 0, false, 1 });
    auto *page = open(new DigestsListPage(context, setup));
    ASSERT_TRUE(waitUntil([&] { return page->frame()->shownKeys() == QStringList { "state:error" }; }));
    EXPECT_TRUE(page->findChildren<QWidget *>("digestCard").isEmpty());
    // The fault was for one request: Retry reads the first page.
    page->resource()->retry();
    ASSERT_TRUE(waitUntil([&] { return !page->findChildren<QWidget *>("digestCard").isEmpty(); }));
}

TEST_F(DigestPagesTest, TwoQuickTapsAskForTheAudioOnceAndThePlayerIsMadeOnce)
{
    auto *page = open(new DigestDetailPage(context, QStringLiteral("digest-2"), setup));
    ASSERT_TRUE(waitUntil([&] { return page->audioCard() != nullptr; }));
    EXPECT_EQ(page->frame()->scaffold() != nullptr, true);
    EXPECT_TRUE(page->offersHistory());
    EXPECT_EQ(texts(page, "digestAudioTitle"), QStringList { "Tap to generate audio" });
    EXPECT_EQ(texts(page, "digestAudioLine"), QStringList { "0:00 / 0:00" });
    EXPECT_EQ(page->serialize()->value("hasAudio"), false);

    service->fault(fake::Host::Api, "POST", QStringLiteral("/digest/:id/audio"), fake::Fault { {}, {}, 300, false, 1 });
    auto *control = page->findChild<QWidget *>("digestPlayControl");
    ASSERT_NE(control, nullptr);
    QTest::mouseClick(control, Qt::LeftButton);
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_TRUE(page->isGenerating());
    EXPECT_EQ(texts(page, "digestAudioTitle"), QStringList { "Preparing audio..." });
    EXPECT_EQ(texts(page, "digestAudioLine"), QStringList { "This may take a few seconds" });
    ASSERT_TRUE(waitUntil([&] { return player && player->playing; }));
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/digest/digest-2/audio")), 1);
    EXPECT_EQ(addresses, QStringList { "https://cdn.example.test/digests/digest-2.mp3" });
    EXPECT_EQ(page->serialize()->value("hasAudio"), true) << "the snapshot reads the copy with audio";

    player->duration = 242000;
    player->position = 75000;
    emit player->changed();
    // The card drawn before the audio came is gone only once its deletion
    // ran; until then a look-up may find its control, which a press deletes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    control = page->findChild<QWidget *>("digestPlayControl");
    ASSERT_EQ(page->findChildren<QWidget *>("digestPlayControl").size(), 1);
    EXPECT_EQ(texts(page, "digestAudioLine"), QStringList { "1:15 / 4:02" });
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_FALSE(player->playing);
    EXPECT_EQ(texts(page, "digestAudioTitle"), QStringList { "Listen to your brief" });
    QTest::mouseClick(control, Qt::LeftButton);
    EXPECT_TRUE(player->playing);
    EXPECT_EQ(addresses.size(), 1) << "the first source stays";
    page->seekTo(0.5);
    EXPECT_EQ(player->seeks, QList<qint64> { 121000 });

    QPointer<FakePlayback> held = player;
    delete page;
    EXPECT_TRUE(held.isNull()) << "leaving the page stops the audio";
}

TEST_F(DigestPagesTest, AFailedGenerationSaysSoAndALaterTapTriesAgain)
{
    auto *page = open(new DigestDetailPage(context, QStringLiteral("digest-3"), setup));
    ASSERT_TRUE(waitUntil([&] { return page->audioCard() != nullptr; }));
    service->fault(fake::Host::Api, "POST", QStringLiteral("/digest/:id/audio"), fake::Fault { 500, {}, 0, false, 1 });
    QTest::mouseClick(page->findChild<QWidget *>("digestPlayControl"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return notices.titles().contains("Failed to generate audio"); }));
    EXPECT_FALSE(page->isGenerating());
    EXPECT_EQ(texts(page, "digestAudioTitle"), QStringList { "Tap to generate audio" });
    EXPECT_EQ(player, nullptr);
    QTest::mouseClick(page->findChild<QWidget *>("digestPlayControl"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return player && player->playing; }));
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/digest/digest-3/audio")), 2);
}

TEST_F(DigestPagesTest, APlayerThatFailsSaysSo)
{
    auto *page = open(new DigestDetailPage(context, QStringLiteral("digest-1"), setup));
    ASSERT_TRUE(waitUntil([&] { return page->audioCard() != nullptr; }));
    EXPECT_EQ(texts(page, "digestAudioTitle"), QStringList { "Listen to your brief" });
    QTest::mouseClick(page->findChild<QWidget *>("digestPlayControl"), Qt::LeftButton);
    ASSERT_TRUE(player);
    EXPECT_EQ(service->count(fake::Host::Api, QStringLiteral("/digest/digest-1/audio")), 0) << "it has audio";
    player->failed = true;
    player->playing = false;
    emit player->changed();
    EXPECT_TRUE(notices.titles().contains("Failed to play audio"));
}

TEST_F(DigestPagesTest, NoLatestDigestIsTheEmptyStateWithoutHistory)
{
    service->fault(fake::Host::Api, "GET", QStringLiteral("/digest/latest"), fake::Fault { 404, {}, 0, false, 1 });
    auto *page = open(new DigestDetailPage(context, std::nullopt, setup));
    ASSERT_TRUE(waitUntil([&] { return page->frame()->shownKeys() == QStringList { "state:empty" }; }));
    EXPECT_FALSE(page->offersHistory());
    EXPECT_EQ(page->serialize(), std::nullopt);
}
