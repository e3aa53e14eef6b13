// The ingestion strip's poll, linger and fade, on timers the test fires.
#include "async_wait.h"
#include "manual_kit_timers.h"
#include "onboarding/recording_onboarding_http.h"
#include "widgets/onboarding/ingestion_progress_strip.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using testsupport::waitUntil;

namespace {

// Builds a status reply by hand: a single row of "news" and "done" gives
// {"connectors":[{"connector":"news","state":"done","label":""}]}. Values go in unescaped, so a
// quote or backslash in one would break the JSON.
QByteArray connectors(std::initializer_list<std::pair<const char *, const char *>> rows)
{
    QByteArray body = R"({"connectors":[)";
    bool first = true;
    for (const auto &[connector, state] : rows) {
        // The comma goes before each row but the first, since JSON allows none after the last.
        if (!first)
            body += ',';
        first = false;
        body += QStringLiteral(R"({"connector":"%1","state":"%2","label":""})").arg(connector, state).toUtf8();
    }
    return body + "]}";
}

class IngestionStrip : public ::testing::Test
{
protected:
    // The reply is set before the strip exists, so its first request already finds it. The strip
    // has both a parent and a unique_ptr; it must be destroyed before the window, or both would
    // delete it. A test's local strip does go first.
    std::unique_ptr<IngestionProgressStrip> make(QByteArray firstReply, int windowWidth = 600)
    {
        http->reply = std::move(firstReply);
        window = std::make_unique<QWidget>();
        window->resize(windowWidth, 700);
        auto strip = std::make_unique<IngestionProgressStrip>(OnboardingWalkerApi(http));
        strip->setParent(window.get());
        window->show();
        // EXPECT is used because an ASSERT cannot return from a function that yields a value.
        EXPECT_TRUE(waitUntil([&] { return http->sent.size() >= 1; }));
        QCoreApplication::processEvents();
        return strip;
    }
    // Fires the next poll and waits for its answer to be read.
    void nextPoll(QByteArray reply)
    {
        http->reply = std::move(reply);
        // The count is taken before firing, as the request may go out during the call itself.
        const qsizetype before = http->sent.size();
        // Firing marks the timer as stopped, so this succeeds only if the strip has armed a poll
        // since the last one.
        ASSERT_TRUE(timers.fire(IngestionProgressStrip::kPollInterval));
        ASSERT_TRUE(waitUntil([&] { return http->sent.size() > before; }));
        QCoreApplication::processEvents();
    }

    // Declared first and so destroyed last: each timer removes itself from this list in its
    // destructor, and the factory must be in place before a strip is made.
    ManualKitTimers timers;
    std::shared_ptr<RecordingOnboardingHttp> http = std::make_shared<RecordingOnboardingHttp>();
    std::unique_ptr<QWidget> window;
};

TEST_F(IngestionStrip, AnEmptyOrFailedFirstAnswerShowsNothingAndEndsPolling)
{
    for (const QByteArray &reply : { QByteArray(R"({"connectors":[]})"), QByteArray("[1,2]"), QByteArray("oops") }) {
        SCOPED_TRACE(reply.toStdString());
        // Without clearing, the request of the previous round would satisfy the wait in make() at
        // once.
        http->sent.clear();
        auto strip = make(reply);
        EXPECT_TRUE(strip->connectors().isEmpty());
        EXPECT_FALSE(strip->isVisible());
        EXPECT_EQ(strip->sizeHint(), QSize(0, 0));
        EXPECT_FALSE(strip->isPolling());
        EXPECT_FALSE(strip->isLingering());
        EXPECT_EQ(timers.running(IngestionProgressStrip::kPollInterval), nullptr);
    }
}

TEST_F(IngestionStrip, PollsEveryFourSecondsWhileASourceIsActiveThenLingersAndFades)
{
    // One learning source is enough to keep the strip unsettled, even beside one that has not
    // started.
    auto strip = make(connectors({ { "twitter", "learning" }, { "news", "not_started" } }));
    EXPECT_TRUE(strip->isVisible());
    EXPECT_FALSE(strip->isSettled());
    EXPECT_TRUE(strip->isPolling());
    ASSERT_NE(timers.running(IngestionProgressStrip::kPollInterval), nullptr);
    EXPECT_EQ(IngestionProgressStrip::rowText(strip->connectors().at(1)), "news") << "an empty label shows the word";

    nextPoll(connectors({ { "twitter", "learning" }, { "news", "queued" } }));
    EXPECT_EQ(http->sent.size(), 2);
    EXPECT_EQ(http->sent.last().path, "/onboarding/ingestion-status");
    nextPoll(connectors({ { "twitter", "done" }, { "news", "done" } }));
    EXPECT_TRUE(strip->isSettled());
    EXPECT_FALSE(strip->isPolling()) << "polling ends once every source settled";
    EXPECT_TRUE(strip->isLingering());
    EXPECT_FALSE(strip->isFaded());

    ASSERT_TRUE(timers.fire(IngestionProgressStrip::kLinger));
    // The linger timer only begins the fade, so its end is waited for rather than checked at once.
    ASSERT_TRUE(waitUntil([&] { return strip->isFaded(); }));
    EXPECT_FALSE(strip->isVisible());
    EXPECT_EQ(strip->sizeHint(), QSize(0, 0));
    // The first request plus two polls make 3; lingering and fading sent nothing more.
    EXPECT_EQ(http->sent.size(), 3);
}

TEST_F(IngestionStrip, SourcesThatNeverStartedCountAsSettled)
{
    auto strip = make(connectors({ { "linkedin", "not_started" } }));
    EXPECT_TRUE(strip->isSettled());
    EXPECT_FALSE(strip->isPolling());
    EXPECT_TRUE(strip->isLingering());
}

TEST_F(IngestionStrip, TheWideDockShimmersWhileLearningAndClosesAtOnceOnceSettled)
{
    auto strip = make(connectors({ { "twitter", "learning" } }), 1200);
    // The window has no layout, so the strip is sized by hand. It is done again after the next
    // poll, because the close control is located and clicked within that geometry.
    strip->resize(strip->sizeHint());
    EXPECT_TRUE(strip->showsDock());
    EXPECT_TRUE(strip->shimmerRunning());
    EXPECT_TRUE(strip->closeRect().isEmpty()) << "no close control while learning";
    EXPECT_LE(strip->sizeHint().width(), IngestionProgressStrip::kDockMaxWidth);

    nextPoll(connectors({ { "twitter", "done" } }));
    strip->resize(strip->sizeHint());
    EXPECT_FALSE(strip->shimmerRunning());
    const QRect close = strip->closeRect();
    ASSERT_FALSE(close.isEmpty());
    QTest::mouseClick(strip.get(), Qt::LeftButton, {}, close.center());
    EXPECT_TRUE(strip->isDismissed());
    EXPECT_FALSE(strip->isVisible());
    EXPECT_FALSE(strip->isLingering()) << "a dismissed dock does not fade later";
}

TEST_F(IngestionStrip, TheNarrowCardNeverShimmers)
{
    // Same reply as the dock test, with a window of 600 instead of 1200: the width alone decides
    // between card and dock.
    auto strip = make(connectors({ { "twitter", "learning" } }), 600);
    EXPECT_FALSE(strip->showsDock());
    EXPECT_FALSE(strip->shimmerRunning());
    EXPECT_TRUE(strip->closeRect().isEmpty());
}

TEST_F(IngestionStrip, AnAnswerAfterTheStripIsGoneChangesNothing)
{
    auto strip = make(connectors({ { "twitter", "learning" } }));
    strip.reset();
    // A destroyed timer leaves the list, so a null result here shows that no poll is left to fire
    // into the deleted strip.
    EXPECT_EQ(timers.running(IngestionProgressStrip::kPollInterval), nullptr) << "the poll timer died with the strip";
}

} // namespace
