// The digest audio strips: the time text, what the playbar shows for each
// state of the page's player, the item a tap hands over, and seeking by drag.
#include "widgets/dashboard/sections/digest_audio_strips.h"

#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

// Builds the page player's state for one moment. Both callbacks default to empty functions, so a
// test that only looks at the display leaves them out, and a null activeId stands for a player
// with nothing loaded.
WidgetTileAudioState player(std::optional<QString> activeId, bool loading, bool playing, qint64 positionMs,
    qint64 durationMs, std::function<void(const HomeWidgetPreviewItem &)> onToggle = {},
    std::function<void(milliseconds)> onSeek = {})
{
    WidgetTileAudioState state;
    state.activeId = std::move(activeId);
    state.loading = loading;
    state.playing = playing;
    state.position = milliseconds(positionMs);
    state.duration = milliseconds(durationMs);
    state.onToggle = std::move(onToggle);
    state.onSeek = std::move(onSeek);
    return state;
}

} // namespace

TEST(DigestAudioStrips, TimeText)
{
    // Times are cut down to whole seconds, so 999 ms still reads 0:00, and a negative time reads
    // as zero. 3,725,000 ms is 1 h 2 min 5 s, and the expected text carries only the minutes and
    // seconds of it.
    const struct
    {
        qint64 ms;
        QString text;
    } cases[] = { { 0, "0:00" }, { 999, "0:00" }, { 75'000, "1:15" }, { 3'725'000, "2:05" }, { -5, "0:00" } };
    for (const auto &c : cases)
        EXPECT_EQ(digest_audio::formatDuration(c.ms), c.text) << c.ms;
}

TEST(DigestAudioStrips, PlaybarFollowsThePagePlayer)
{
    HomeWidgetPlaybar playbar;
    playbar.digestId = QStringLiteral("dg-7");
    playbar.title = QStringLiteral("Morning");
    using Button = PlaybarStrip::Button;
    // The strip compares activeId with its own digestId before it looks at anything else: dg-1
    // playing leaves the dg-7 strip at a play button with no progress. With a matching id, loading
    // gives the spinner, and progress shows only in the cases that have a length.
    const struct
    {
        const char *name;
        std::optional<QString> activeId;
        bool loading, playing;
        qint64 position, duration;
        Button button;
        bool progress;
    } cases[] = {
        { "nothing loaded", std::nullopt, false, false, 0, 0, Button::play, false },
        { "another digest plays", QStringLiteral("dg-1"), false, true, 5000, 60000, Button::play, false },
        { "just tapped: loading, length unknown", QStringLiteral("dg-7"), true, false, 0, 0, Button::spinner, false },
        { "playing", QStringLiteral("dg-7"), false, true, 30000, 60000, Button::pause, true },
        { "paused", QStringLiteral("dg-7"), false, false, 30000, 60000, Button::play, true },
    };
    // One strip runs through all the cases in turn, so each setAudioState must replace what the
    // one before it left. A spinner or progress bar that lingered would fail the next case.
    PlaybarStrip strip(playbar, QColor(0xFF3D4A94), {});
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        strip.setAudioState(player(c.activeId, c.loading, c.playing, c.position, c.duration));
        EXPECT_EQ(strip.button(), c.button);
        EXPECT_EQ(strip.showsProgress(), c.progress);
    }
    // 90,000 ms of 60,000 is a ratio of 1.5, which the fill caps at 1.0. The texts aren't capped,
    // so the position still reads 1:30 beside a length of 1:00.
    strip.setAudioState(player(QStringLiteral("dg-7"), false, true, 90000, 60000));
    EXPECT_DOUBLE_EQ(strip.progressFill(), 1.0) << "a position past the length fills the bar";
    EXPECT_EQ(strip.progressTimes(), QStringList({ "1:30", "1:00" })) << "the position as reported";
}

TEST(DigestAudioStrips, PlaybarTapsHandOverTheDigest)
{
    HomeWidgetPlaybar playbar;
    playbar.digestId = QStringLiteral("dg-7");
    playbar.title = QStringLiteral("Weekly");
    playbar.audioReady = false;
    QStringList routes;
    QList<HomeWidgetPreviewItem> toggled;
    // The strip's callbacks write into routes and toggled by reference, so both lists are declared
    // before the strip and outlive it.
    PlaybarStrip strip(playbar, QColor(0xFF3D4A94), [&](const QString &route) { routes.append(route); });
    EXPECT_EQ(strip.readText(), "Play or Read the Weekly Digest  (audio generating)");
    strip.setAudioState(
        player(std::nullopt, false, false, 0, 0, [&](const HomeWidgetPreviewItem &item) { toggled.append(item); }));
    // The fixed size decides what the clicks hit: both land at half the height of 52, x = 30 on
    // the play button and x = 200 on the text that opens the digest.
    strip.resize(420, 52);
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(30, 26));
    QTest::mouseClick(&strip, Qt::LeftButton, {}, QPoint(200, 26));
    // An assertion that stops the test, because the lines below index toggled[0].
    ASSERT_EQ(toggled.size(), 1) << "still playable while the audio is generating";
    EXPECT_EQ(toggled[0].id, "dg-7");
    EXPECT_EQ(toggled[0].title, "Weekly");
    // The item handed over says audioPlayable although audioReady is false above; the whole object
    // is compared, so an extra key would fail too.
    EXPECT_EQ(toggled[0].meta, QJsonObject({ { "audioPlayable", true } }));
    EXPECT_EQ(routes, QStringList({ "/digest/dg-7" }));
}

TEST(DigestAudioStrips, DraggingTheSliderSeeksAndUpdatesDoNot)
{
    HomeWidgetPreviewItem item;
    item.id = QStringLiteral("dg-7");
    item.title = QStringLiteral("Morning digest");
    QList<qint64> seeks;
    AudioProgressStrip strip(item, QColor(0xFF3D4A94));
    // A duration of 0 means the length isn't known yet. The slider is then disabled, and its
    // maximum is 1 rather than 0.
    strip.setAudioState(
        player(QStringLiteral("dg-7"), false, true, 0, 0, {}, [&](milliseconds ms) { seeks.append(ms.count()); }));
    EXPECT_FALSE(strip.slider()->isEnabled()) << "no length yet";
    EXPECT_EQ(strip.slider()->maximum(), 1);

    WidgetTileAudioState playing
        = player(QStringLiteral("dg-7"), false, true, 0, 60000, {}, [&](milliseconds ms) { seeks.append(ms.count()); });
    strip.setAudioState(playing);
    EXPECT_TRUE(strip.slider()->isEnabled());
    EXPECT_EQ(strip.timesText(), "0:00 / 1:00");
    // The slider counts in milliseconds, so a position of 12,000 is also its value. Moving it from
    // code must not reach onSeek, or each progress report from the player would send the player a
    // seek in return.
    playing.position = milliseconds(12000);
    strip.setAudioState(playing);
    EXPECT_EQ(strip.slider()->value(), 12000);
    EXPECT_TRUE(seeks.isEmpty()) << "a position update is no seek";

    // Holding the slider down is what tells a drag from an update. The loop moves it through 0,
    // 7500, 15000, 22500 and 30000, then lets go. Only the last seek is checked, so the strip is
    // free to seek along the way or just on release.
    strip.slider()->setSliderDown(true);
    for (int value = 0; value <= 30000; value += 7500)
        strip.slider()->setSliderPosition(value);
    strip.slider()->setSliderDown(false);
    ASSERT_FALSE(seeks.isEmpty());
    EXPECT_EQ(seeks.last(), 30000);
}
