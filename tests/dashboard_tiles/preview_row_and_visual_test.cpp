// Preview rows and rich visuals as drawn: chips, meters, disclosure, stat
// grid rows and the stream poster's link.
#include "async_wait.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/media/image_loader.h"
#include "tile_test_support.h"
#include "widgets/dashboard/charts/chart_tween.h"
#include "widgets/dashboard/charts/mini_chart.h"
#include "widgets/dashboard/charts/trend_chart.h"
#include "widgets/dashboard/tile/preview_item_row.h"
#include "widgets/dashboard/tile/rich_visual.h"
#include "widgets/dashboard/tile/tile_parts.h"

#include <QTest>
#include <QUrl>
#include <QVariantAnimation>
#include <gtest/gtest.h>
#include <memory>

namespace {

using tiletest::json;

// Builds a row the way the tests need it: a fixed `now` of noon UTC on 1 March 2026 keeps relative
// times independent of the clock. No layout sizes the row, so it gets a width of 360 and the
// height its own hint asks for. The row is handed `parent`, and no test deletes it.
PreviewItemRow *row(const char *item, QWidget *parent, std::function<void(const HomeWidgetPreviewItem &)> onTap = {})
{
    PreviewItemRow::Options options;
    options.color = QColor::fromRgba(0xFF3D7BD9);
    options.now = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
    options.onTap = std::move(onTap);
    auto *r = new PreviewItemRow(HomeWidgetPreviewItem::fromJson(json(item)), options, parent);
    r->resize(360, r->sizeHint().height());
    return r;
}

QString labelText(const QWidget *w, const char *name)
{
    const auto *label = w->findChild<ElegantLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<none>");
}

TEST(PreviewRowView, MetersClampAndChipsShowOnlyText)
{
    QWidget host;
    struct Case
    {
        const char *item;
        const char *percent;
    };
    // Values are shares of one: 1.7 is held at 1 and reads 100%, -0.2 is held at 0. 0.426 is 42.6
    // percent and must round to 43%, where cutting off the fraction would give 42%.
    const Case cases[] = {
        { R"({"id": "1", "title": "t", "expansion": {"blocks": [{"kind": "meter", "label": "Paid", "value": 1.7}]}})",
            "100%" },
        { R"({"id": "1", "title": "t", "expansion": {"blocks": [{"kind": "meter", "label": "Paid", "value": -0.2}]}})",
            "0%" },
        { R"({"id": "1", "title": "t", "expansion": {"blocks": [{"kind": "meter", "label": "Paid", "value": 0.426}]}})",
            "43%" },
    };
    for (const Case &c : cases) {
        PreviewItemRow *r = row(c.item, &host);
        EXPECT_TRUE(r->hasDisclosure());
        EXPECT_EQ(labelText(r, "meterPercent"), QString::fromLatin1(c.percent)) << c.item;
    }
    EXPECT_EQ(labelText(row(R"({"id": "1", "title": "t", "trailing": {"kind": "count", "value": 12}})", &host),
                  "trailingChip"),
        QStringLiteral("12"));
    // A badge without a value must produce no label at all, not an empty chip.
    EXPECT_EQ(labelText(row(R"({"id": "1", "title": "t", "trailing": {"kind": "badge"}})", &host), "trailingChip"),
        QStringLiteral("<none>"));
    // An expansion whose block list is empty has nothing to open, so the row offers no chevron.
    EXPECT_FALSE(row(R"({"id": "1", "title": "t", "expansion": {"blocks": []}})", &host)->hasDisclosure());
}

// The chevron sits inside a row that is itself tappable, so its click must stop there: the row
// expands and `taps` remains 0. A click on the title must still reach `onTap`, which shows that
// the first result is not just a dead callback.
TEST(PreviewRowView, TheChevronOpensTheRowWithoutTappingIt)
{
    QWidget host;
    host.resize(400, 300);
    int taps = 0;
    PreviewItemRow *r
        = row(R"({"id": "1", "title": "Invoice", "expansion": {"blocks": [{"kind": "text", "value": "Due Friday"}]}})",
            &host, [&](const HomeWidgetPreviewItem &) { ++taps; });
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QTest::mouseClick(r->findChild<QWidget *>(QStringLiteral("rowDisclosure")), Qt::LeftButton);
    EXPECT_TRUE(r->isExpanded());
    EXPECT_EQ(taps, 0);
    QTest::mouseClick(r->findChild<ElegantLabel *>(QStringLiteral("rowTitle")), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

TEST(PreviewRowView, TheChevronTurnsAndTheBodyGrowsInsteadOfJumping)
{
    // This switch outlives a single test, so a test that depends on motion sets it for itself
    // instead of relying on what ran before.
    KitMotion::setAnimationsEnabled(true);
    QWidget host;
    host.resize(400, 300);
    PreviewItemRow *r
        = row(R"({"id": "1", "title": "Invoice", "expansion": {"blocks": [{"kind": "text", "value": "Due Friday"}]}})",
            &host);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    auto *chevron = r->findChild<tileparts::DisclosureChevron *>();
    auto *accordion = r->findChild<tileparts::Accordion *>();
    ASSERT_NE(chevron, nullptr);
    ASSERT_NE(accordion, nullptr);
    struct Step
    {
        bool open;
        qreal angle;
    };
    // The order matters: closing starts from the state that opening left, so the chevron goes from
    // 0 to 180 and then from 180 back to 0.
    for (const Step step : { Step { true, 180 }, Step { false, 0 } }) {
        SCOPED_TRACE(step.open ? "opening" : "closing");
        // Taken before the click, because the check right after it expects the chevron to be still
        // at its starting angle. A chevron that jumped to its end would fail there.
        const qreal before = chevron->angle();
        QTest::mouseClick(r->findChild<QWidget *>(QStringLiteral("rowDisclosure")), Qt::LeftButton);
        // Under way, not at its end yet.
        EXPECT_EQ(chevron->angle(), before);
        EXPECT_TRUE(accordion->isAnimating());
        // Holds in both directions. While closing, the body has to stay visible as it shrinks and
        // may be hidden only when the movement is over.
        EXPECT_TRUE(accordion->body()->isVisible());
        // The checks below describe the resting state, so a wait that runs out ends the test here
        // instead of comparing values from the middle of the move.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !accordion->isAnimating(); }));
        EXPECT_EQ(chevron->angle(), step.angle);
        EXPECT_EQ(accordion->body()->isVisible(), step.open);
        // At rest an open accordion has no height cap, so its body can still grow later. A closed
        // one is capped at 0 and takes no room.
        EXPECT_EQ(accordion->maximumHeight(), step.open ? QWIDGETSIZE_MAX : 0);
        EXPECT_EQ(accordion->body()->graphicsEffect(), nullptr) << "the fade goes once the body stands";
    }
}

TEST(RichVisualView, KindsAndDataDecideWhatIsDrawn)
{
    QWidget host;
    // Goes from JSON text to a widget in one step. The result is null when the visual cannot be
    // drawn, and `open` is empty unless a test wants to see links.
    const auto visual = [&](const char *text, std::function<void(const QUrl &)> open = {}) {
        return makeRichVisual(HomeWidgetPreviewVisual::fromJson(json(text)), QColor(Qt::blue), std::move(open), &host);
    };
    // One point makes no line, so no widget is built; two points are the least a sparkline needs.
    // A donut gives null even with data, since the kind itself is not drawn.
    EXPECT_EQ(visual(R"({"kind": "sparkline", "series": [3]})"), nullptr);
    EXPECT_NE(qobject_cast<MiniChart *>(visual(R"({"kind": "sparkline", "series": [3, 4]})")), nullptr);
    EXPECT_EQ(visual(R"({"kind": "donut", "series": [1, 2]})"), nullptr);
    // Two series go in, but only the one with non-zero points should come out. Its raw label
    // "youtube" must also be turned into the display name.
    auto *trend = qobject_cast<TrendChart *>(visual(R"({"kind": "multiLine", "xAxisLabels": ["a", "b"],
        "multiSeries": [{"label": "x", "points": [0, 0]}, {"label": "youtube", "points": [2, 4]}]})"));
    ASSERT_NE(trend, nullptr);
    ASSERT_EQ(trend->indexedSeries().size(), 1); // the all-zero series has no line
    EXPECT_EQ(trend->indexedSeries().first().label, QStringLiteral("YouTube"));

    struct Grid
    {
        int stats;
        QList<int> widths; // cards per row
    };
    // Cards go two to a row and stop at four: three stats give rows of 2 and 1, while five give 2
    // and 2 with the fifth left out.
    for (const Grid &g : { Grid { 1, { 1 } }, Grid { 3, { 2, 1 } }, Grid { 5, { 2, 2 } } }) {
        QJsonArray stats;
        for (int i = 0; i < g.stats; ++i)
            stats.append(QJsonObject { { "label", QStringLiteral("s%1").arg(i) }, { "value", i } });
        QWidget *grid = makeRichVisual(
            HomeWidgetPreviewVisual::fromJson(QJsonObject { { "kind", "statGrid" }, { "stats", stats } }), Qt::blue, {},
            &host);
        ASSERT_NE(grid, nullptr);
        // The checks read real card positions, so the grid needs a size and a chance to lay itself
        // out first.
        grid->resize(320, 300);
        grid->show();
        QCoreApplication::processEvents();
        // Cards with the same y form one row. QMap keeps its keys sorted, so `values()` lists the
        // rows from top to bottom and can be compared with `widths` directly. The widths summed
        // per row leave out the gap between two cards, which is why the comparison below allows a
        // difference of 10.
        QMap<int, int> perRow;
        QMap<int, int> rowWidth;
        for (QWidget *card : grid->findChildren<QWidget *>(QStringLiteral("statCard"))) {
            perRow[card->y()] += 1;
            rowWidth[card->y()] += card->width();
        }
        EXPECT_EQ(perRow.values(), g.widths) << g.stats << " stats";
        // A short last row's single card takes the row's whole width.
        EXPECT_NEAR(rowWidth.last(), rowWidth.first(), 10) << g.stats << " stats";
    }
}

TEST(RichVisualView, TheStreamPosterOpensOnlyWebLinks)
{
    QWidget host;
    host.resize(400, 400);
    // Collects what the poster asks to open, so the test sees both the number of calls and the
    // address without starting a browser.
    QList<QUrl> opened;
    QWidget *poster = makeRichVisual(
        HomeWidgetPreviewVisual::fromJson(json(R"({"kind": "stream",
        "embedUrl": "https://video.example.com/live/7", "caption": "Live now",
        "overlayMetrics": [{"label": "Viewers", "value": 120, "tone": "success"}]})")),
        Qt::blue, [&](const QUrl &url) { opened.append(url); }, &host);
    ASSERT_NE(poster, nullptr);
    poster->resize(360, 260);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    QWidget *frame = poster->findChild<QWidget *>(QStringLiteral("streamPoster"));
    ASSERT_NE(frame, nullptr);
    QTest::mouseClick(frame, Qt::LeftButton);
    // Exactly one call per click. It must be an ASSERT, because `first()` on an empty list is not
    // allowed.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("https://video.example.com/live/7")));
    // A stream without a usable link takes no room.
    EXPECT_EQ(makeRichVisual(
                  HomeWidgetPreviewVisual::fromJson(json(R"({"kind": "stream", "embedUrl": "file:///etc/passwd"})")),
                  Qt::blue, {}, &host),
        nullptr);
}

// Answers each address with a plain red picture, or with nothing, and
// records what it was asked for.
class PosterImages : public ImageLoader
{
public:
    // Filled before the outcome is decided, so failed loads count too.
    QList<QUrl> asked;
    bool fail = false;
    QCoro::Task<QImage> load(QUrl url, QSize target) override
    {
        // Nothing in this coroutine waits, and QCoro tasks start at once, so the picture is ready
        // as soon as the call returns.
        asked.append(url);
        if (fail)
            co_return QImage();
        // A default-built QSize is -1 by -1 and therefore invalid; such a request gets a 64 by 36
        // picture instead of an empty one.
        QImage image(target.isValid() ? target : QSize(64, 36), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        co_return image;
    }
    // Not recorded in `asked`, so a poster that went through here instead of `load` would fail the
    // count.
    QCoro::Task<QByteArray> fetch(QUrl) override { co_return QByteArray(); }
};

TEST(RichVisualView, TheStreamPosterShowsItsPictureOrElseThePlaceholder)
{
    struct Case
    {
        const char *name;
        const char *posterUrl; // nullptr: none in the visual
        bool fail;
        bool asks;
        bool red;
    };
    // `asks` and `red` differ in one case only: a web address that fails is requested but ends in
    // the placeholder. A local file or a bare word must never reach the loader.
    const Case cases[] = {
        { "a web picture", "https://cdn.example.com/poster.jpg", false, true, true },
        { "a picture that cannot be had", "https://cdn.example.com/gone.jpg", true, true, false },
        { "no poster", nullptr, false, false, false },
        { "a local file", "file:///etc/passwd", false, false, false },
        { "not an address", "poster", false, false, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new loader for each case starts with an empty `asked`. It is declared before `host`,
        // so the poster is destroyed first and cannot outlive the loader it uses.
        PosterImages images;
        images.fail = c.fail;
        ImageLoader::install(&images);
        QJsonObject visual = json(R"({"kind": "stream", "embedUrl": "https://video.example.com/live/7"})");
        // With no poster the key is left out entirely, which is not the same input as an empty
        // text.
        if (c.posterUrl)
            visual.insert(QStringLiteral("posterUrl"), QString::fromLatin1(c.posterUrl));
        QWidget host;
        host.resize(400, 400);
        QWidget *poster = makeRichVisual(HomeWidgetPreviewVisual::fromJson(visual), Qt::blue, {}, &host);
        ASSERT_NE(poster, nullptr);
        poster->resize(360, 260);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
        QCoreApplication::processEvents();
        QWidget *frame = poster->findChild<QWidget *>(QStringLiteral("streamPoster"));
        ASSERT_NE(frame, nullptr);
        // Exactly one request, even though the poster has been resized and shown by now.
        EXPECT_EQ(images.asked.size(), c.asks ? 1 : 0);
        // Near the top left corner, clear of the play button and the shade.
        const QColor corner = frame->grab().toImage().pixelColor(16, 12);
        // The fill is pure red, 255/0/0. The loose limits tolerate slight blending yet still tell
        // it from the placeholder.
        const bool red = corner.red() > 200 && corner.green() < 60 && corner.blue() < 60;
        EXPECT_EQ(red, c.red) << corner.name().toStdString();
        // The loader is a local object, so the global pointer to it is cleared before it goes out
        // of scope.
        ImageLoader::install(nullptr);
    }
}

TEST(TrendChartView, TooltipNamesTheRealNumbers)
{
    TrendChart chart(
        { { QStringLiteral("twitter"), { 1000, 1240 } }, { QStringLiteral("facebook"), { 999, 2'000'000 } } },
        { QStringLiteral("Mon"), QStringLiteral("Tue") });
    // The height depends on the width, so the chart is asked for it instead of being given a fixed
    // number.
    chart.resize(300, chart.heightForWidth(300));
    chart.show();
    QCoreApplication::processEvents();
    const QRectF plot = chart.plotRect();
    // The right edge picks the last point and the left edge the first. The axis label shares the
    // first entry with the first series, split by a line break. 1240 shortens to 1.2K and
    // 2,000,000 to 2.0M, while 999 stays below the first unit and is printed whole.
    EXPECT_EQ(
        chart.tooltipAt(QPointF(plot.right(), plot.center().y())), (QStringList { "Tue\nX: 1.2K", "Facebook: 2.0M" }));
    EXPECT_EQ(
        chart.tooltipAt(QPointF(plot.left(), plot.center().y())), (QStringList { "Mon\nX: 1.0K", "Facebook: 999" }));
    EXPECT_TRUE(chart.tooltipAt(QPointF(0, 0)).isEmpty() || plot.contains(QPointF(0, 0)));

    // Nothing left to draw: an empty area of the chart's height and no legend.
    TrendChart empty({ { QStringLiteral("x"), { 0, 0 } } }, { QStringLiteral("a"), QStringLiteral("b") });
    EXPECT_FALSE(empty.hasPlot());
    EXPECT_EQ(empty.heightForWidth(300), 120);
    // Same width, but this chart has lines and a legend, so it must be taller than the 120 of the
    // empty one.
    EXPECT_GT(chart.heightForWidth(300), 120);
}

TEST(MiniChartView, NewDataMidMoveStartsFromWhatIsDrawn)
{
    KitMotion::setAnimationsEnabled(true);
    MiniChart chart({ 0, 10 }, Qt::blue);
    chart.setValues({ 10, 20 }, Qt::blue);
    // Moves the animation by hand, so no real time passes. The full move takes 150 ms, and at 75
    // each value is halfway: 0 to 10 shows 5, and 10 to 20 shows 15.
    chart.tween()->animation()->setCurrentTime(75);
    ASSERT_EQ(chart.shownValues(), (QList<double> { 5, 15 }));

    // Interrupts the running move. The new one must start from the drawn 5 and 15, not from the
    // old target 10 and 20, or the line would jump. Halfway, the second value is 15 + (35 - 15) /
    // 2 = 25.
    chart.setValues({ 5, 35 }, Qt::blue);
    EXPECT_EQ(chart.shownValues(), (QList<double> { 5, 15 }));
    chart.tween()->animation()->setCurrentTime(75);
    EXPECT_EQ(chart.shownValues(), (QList<double> { 5, 25 }));
    chart.tween()->animation()->setCurrentTime(150);
    EXPECT_EQ(chart.shownValues(), (QList<double> { 5, 35 }));
    // The vertical range moves along with the values and must end on the range computed for the
    // final ones.
    EXPECT_EQ(chart.shownRange(), chartmath::miniYRange({ 5, 35 }));

    // With motion off the chart shows the new values at once.
    KitMotion::setAnimationsEnabled(false);
    chart.setValues({ 1, 2 }, Qt::blue);
    EXPECT_FALSE(chart.tween()->isRunning());
    EXPECT_EQ(chart.shownValues(), (QList<double> { 1, 2 }));
    // Switched back on, as the setting would otherwise carry over into later tests.
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
