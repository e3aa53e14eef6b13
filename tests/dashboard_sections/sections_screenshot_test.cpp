// Writes the action queue card, the memory review sheet and both tracking
// health sheets, light and dark, wide and compact, to build/screenshots for
// a person to look at.
#include "models/dashboard/widget_metadata.h"
#include "overlay_window.h"
#include "screenshots.h"
#include "services/http/dio_client.h"
#include "theme/app_theme.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant_sheets.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"
#include "widgets/dashboard/sections/action_queue_card.h"
#include "widgets/dashboard/sections/action_queue_state.h"
#include "widgets/dashboard/sections/dashboard_section_factory.h"
#include "widgets/dashboard/sections/digest_audio_strips.h"
#include "widgets/dashboard/sections/review_sections.h"
#include "widgets/dashboard/sections/review_sheets.h"
#include "widgets/dashboard/sections/section_parts.h"
#include "widgets/dashboard/tile/tile_state_store.h"
#include "widgets/dashboard/tile/widget_tile.h"

#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// One item for each look the card has: l-1 ready to send and marked vip, l-2 a first contact that
// needs a template, d-1 with a drafted e-mail, o-1 with three channels to pick from, and c-1 with
// no options but a hint to connect one. Of the two bulk operators one counts 2 and the other 0,
// which puts an empty operator in the data too.
QJsonObject demoQueue()
{
    // 5400 seconds back is an hour and a half. Taking it from the current time keeps the age shown
    // in the pictures the same on whatever day they are made.
    const QString ts = QDateTime::currentDateTimeUtc().addSecs(-5400).toString(Qt::ISODate);
    return { { "synthesisOnEmpty", "All caught up." },
        { "bulkOperators",
            QJsonArray { QJsonObject { { "id", "ready" }, { "label", "Send ready replies" }, { "count", 2 },
                             { "appliesTo", "sufficientContext" } },
                QJsonObject { { "id", "all" }, { "label", "Send all" }, { "count", 0 }, { "appliesTo", "all" } } } },
        { "items",
            QJsonArray {
                QJsonObject { { "id", "l-1" }, { "source", "Maya Ortiz" }, { "sourceTimestamp", ts },
                    { "context", "Asked whether you open early on Saturday" },
                    { "draft", "Hi Maya — yes, we open at 8 on Saturdays. See you then!" },
                    { "contextStatus", "sufficient" }, { "payload", QJsonObject { { "vip", true } } } },
                QJsonObject { { "id", "l-2" }, { "source", "Dev Patel" }, { "sourceTimestamp", ts },
                    { "context", "First message through the website" },
                    { "draft", "Hello Dev, thanks for reaching out." }, { "contextStatus", "coldStart" },
                    { "payload", QJsonObject { { "messageMode", "template-required" } } } },
                QJsonObject { { "id", "d-1" }, { "source", "Northside Bikes" }, { "phase", "drafted" },
                    { "situation", "Supplier invoice 2231 is overdue" }, { "chosenChannel", "email" },
                    { "options",
                        QJsonArray { QJsonObject {
                            { "channel", "email" }, { "artifactKind", "email" }, { "label", "Email" } } } },
                    { "draft", "Hi Sam, a gentle nudge on invoice 2231 — could you confirm the payment date?" },
                    { "draftSubject", "Invoice 2231" }, { "recipientName", "Sam Lee" },
                    { "recipientEmail", "sam@northside.example" }, { "sourceTimestamp", ts } },
                QJsonObject { { "id", "o-1" }, { "source", "Harbour Cafe" }, { "phase", "options" },
                    { "situation", "A regular left a 2-star review" }, { "sourceTimestamp", ts },
                    { "options",
                        QJsonArray { QJsonObject { { "channel", "whatsapp" }, { "artifactKind", "message" },
                                         { "label", "WhatsApp" } },
                            QJsonObject { { "channel", "email" }, { "artifactKind", "email" }, { "label", "Email" } },
                            QJsonObject {
                                { "channel", "voice" }, { "artifactKind", "call_note" }, { "label", "Call" } } } } },
                QJsonObject { { "id", "c-1" }, { "source", "Fresh Fields" }, { "phase", "options" },
                    { "situation", "Supplier wants to talk about May prices" }, { "sourceTimestamp", ts },
                    { "connectHint", QJsonObject { { "channel", "voice" }, { "connectRoute", "/connections" } } } },
            } } };
}

// The card background behind the dashboard widgets. It asks the theme for its colours on each
// paint, so it holds no colour that a change of theme would leave stale.
class Panel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::bdrLight(), 1));
        painter.setBrush(AppTheme::bgCard());
        // A line one pixel wide is drawn centred on its path. Moving the path in by half a pixel
        // puts the line on whole pixels and keeps its outer half from being cut off at the
        // widget's edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    }
};

// Work done in one turn of the event loop can queue more, such as a layout after a resize, so a
// single turn isn't enough before a grab. Five rounds with 10 ms each wait at least 50 ms in all.
void settle()
{
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
}

void shoot(ThemeController &controller, bool dark, QSize size, const QString &name)
{
    // The theme is set before any widget is built, so widgets that read colours in their
    // constructor get the right ones. A failed assertion further down returns from this helper
    // only, and the calling test goes on with its next picture.
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(size);
    window.setAutoFillBackground(true);
    auto *outer = new QHBoxLayout(&window);
    outer->setContentsMargins(24, 24, 24, 24);
    auto *panel = new Panel;
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    HomeWidgetPlaybar playbar;
    playbar.digestId = "dg-1";
    playbar.title = "Morning";
    playbar.audioReady = true;
    auto *strip = new PlaybarStrip(playbar, QColor(0xFF3D4A94), {});
    WidgetTileAudioState audio;
    // Matches the playbar's digestId, without which the strip would show a plain play button and
    // no progress. 75,000 of 240,000 ms fills 31.25 percent of the bar.
    audio.activeId = QStringLiteral("dg-1");
    audio.playing = true;
    audio.position = std::chrono::milliseconds(75000);
    audio.duration = std::chrono::milliseconds(240000);
    strip->setAudioState(audio);
    column->addWidget(strip);
    ActionQueueState state(DioClient::instance());
    auto *card = new ActionQueueCard(ActionQueue::fromJson(demoQueue()), QColor(0xFF3D4A94), {}, &state);
    column->addWidget(card);
    ReviewHandledRows handled;
    HomeWidgetPreviewItem capture;
    capture.id = "m-1";
    capture.title = "Maya prefers e-mail over calls";
    capture.subtitle = "From Tuesday's chat";
    column->addWidget(new ReviewSection(
        ReviewSection::Kind::memoryReview, DioClient::instance(), { capture }, QColor(0xFF6A3D94), &handled));
    column->addStretch(1);
    outer->addWidget(panel, 0);
    // 48 is the left and right margin of 24 together. The wide window would allow 1200 - 48 = 1152
    // and is held to 560; the compact one gets 430 - 48 = 382, so the panel never asks for more
    // than the window has.
    panel->setMinimumWidth(qMin(size.width() - 48, 560));
    outer->addStretch(1);
    window.show();
    settle();
    // The ids must be those of demoQueue. Opening one direct reply, one drafted item and one item
    // to connect shows three kinds of expanded row, while l-2 and o-1 stay closed for comparison.
    state.toggleExpand("l-1");
    state.toggleExpand("d-1");
    state.toggleExpand("c-1");
    settle();
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath("dashboard_queue_card_" + name)));

    // Holds functions that build the sheets rather than the sheets themselves, so each is created
    // only when its turn comes and none sits without a parent while another is being drawn.
    const struct
    {
        QString file;
        std::function<QWidget *()> make;
        QString title;
    } sheets[] = {
        { "dashboard_memory_review_sheet_",
            [] {
                auto *sheet = new MemoryReviewSheet(DioClient::instance(), "m-1", "Maya prefers e-mail over calls",
                    "Maya Ortiz would rather get an e-mail than a phone call; she reads them in the evening.",
                    QStringLiteral("Harbour Street"));
                return sheet;
            },
            "Keep this?" },
        { "dashboard_tracking_quiet_sheet_",
            [] {
                return new TrackingHealthSheet(
                    DioClient::instance(), "t-1", "Harbour Gazette", "News feed · nothing new for 9 days", "quiet");
            },
            "Tracker check-in" },
        { "dashboard_tracking_broken_sheet_",
            [] {
                return new TrackingHealthSheet(DioClient::instance(), "t-2", "@northside.bikes", "Instagram account",
                    "broken", QStringLiteral("403 Forbidden: the access token has expired"));
            },
            "Tracker check-in" },
    };
    for (const auto &s : sheets) {
        QWidget *content = s.make();
        ElegantSheetOptions options;
        options.title = s.title;
        options.scrollable = true;
        ModalOverlay *overlay = openElegantSheet(&window, content, options);
        ASSERT_TRUE(overlay);
        settle();
        ASSERT_TRUE(window.grab().save(testsupport::screenshotPath(s.file + name)));
        // Each sheet is closed, and given time to go, before the next opens; otherwise the next
        // picture would show two overlays on top of each other.
        overlay->finish();
        settle();
    }
    window.renewOverlays();
    settle();
}

// A rich tile as the page's tile set draws it, with the queue card and the
// memory review list inside.
void shootTile(ThemeController &controller, bool dark, const QString &name)
{
    // Same order as in shoot: first the theme, then the window, then the widgets that take their
    // colours from it.
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(560, 1100);
    window.setAutoFillBackground(true);
    auto *column = new QVBoxLayout(&window);
    column->setContentsMargins(24, 24, 24, 24);
    TileStateStore store;
    DashboardSectionFactory sections(DioClient::instance());
    // The options are asked for by callback, per widget. Large is one of the supportedSizes listed
    // in the blob below, and onRefresh does nothing but is set, so the tile is drawn as one that
    // can be refreshed.
    WidgetTileSet tiles({ &store, &sections, nullptr }, &window, [](const HomeWidget &) {
        WidgetTileOptions options;
        options.size = WidgetTileSize::large;
        options.onRefresh = [] {};
        return options;
    });
    // Raw JSON as a widget would carry it, put through buildWidgetMetadata instead of filling in
    // the metadata by hand. The picture therefore also shows whether the queue and the memory
    // captures come through the parsing.
    QJsonObject blob { { "shapeId", "replies" }, { "module", "replies" },
        { "supportedSizes", QJsonArray { "medium", "large" } }, { "actionQueue", demoQueue() },
        { "pendingMemoryCaptures",
            QJsonArray { QJsonObject { { "id", "m-1" }, { "title", "Maya prefers e-mail over calls" },
                { "subtitle", "From Tuesday's chat" } } } } };
    HomeWidget widget;
    widget.id = "replies";
    widget.title = "Replies";
    widget.subtitle = "4 drafts waiting";
    widget.color = 0xFF3D7BD9;
    widget.icon = 0xE0BE;
    widget.isDismissible = true;
    // An hour before now, so that an age derived from it stays the same from run to run.
    widget.createdAt = QDateTime::currentDateTimeUtc().addSecs(-3600);
    widget.metadata = buildWidgetMetadata(blob);
    // The tile is looked up by widget id on the next line, so the set has to be synced with the
    // widget first.
    tiles.sync({ widget });
    column->addWidget(tiles.tileFor("replies"));
    column->addStretch(1);
    window.show();
    settle();
    ASSERT_TRUE(window.grab().save(testsupport::screenshotPath("dashboard_tile_with_queue_" + name)));
}

TEST(DashboardSections, ScreenshotOfARichTileWithItsQueueLightAndDark)
{
    // Turned off before the first widget exists, so no grab catches a transition half way. The
    // switch is shared by the whole process, which is why the end of the test turns it on again
    // and goes back to the light theme; a failed assertion inside shootTile doesn't skip that.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    for (const bool dark : { false, true })
        shootTile(controller, dark, dark ? QStringLiteral("dark") : QStringLiteral("light"));
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

TEST(DashboardSections, ScreenshotsLightAndDarkWideAndCompact)
{
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes times two window sizes make four calls to shoot, and each writes the card and
    // three sheets: sixteen pictures in all. The suffix, for example dark_compact, keeps them from
    // overwriting one another.
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1200, 900), theme + "_wide");
        // Narrower but taller than the wide one, because text that wraps at this width makes the
        // same content longer.
        shoot(controller, dark, QSize(430, 1100), theme + "_compact");
    }
    // The controller is put back to light while it and the provider still exist; both are local to
    // the test.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
