// The event card's time chip and pictures, the calendar's snapshot of every
// loaded event, the office spinner while the events load, and a generate
// action opening the voice page over the calendar.
#include "async_wait.h"
#include "calendar_page_fixture.h"
#include "fake_service_fixture.h"
#include "page_context_support.h"
#include "pages/office/calendar_page.h"
#include "pages/office/office_loading_indicator.h"
#include "recording_ui_seams.h"
#include "routes/calendar_routes.h"
#include "state/floating_composer_session.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/tinted_svg.h"
#include "widgets/calendar_event_card.h"

#include <QJsonArray>
#include <QTest>
#include <gtest/gtest.h>

using testsupport::waitUntil;

namespace {

TrackedEvent eventAt(const QDateTime &date, EventType type = EventType::Meeting)
{
    TrackedEvent event;
    event.id = QStringLiteral("e");
    event.title = QStringLiteral("Call");
    event.date = date;
    event.type = type;
    return event;
}

class CalendarCardsTest : public CalendarPageFixture
{
};

} // namespace

TEST(CalendarEventCardRules, TheTimeChipCountsWholeDaysFromNow)
{
    const QDateTime now = calendarTestNow();
    const QDate today = now.date();
    struct Case
    {
        QDateTime date;
        const char *shown;
    } cases[] = {
        { QDateTime(today, QTime(0, 0)), "Today" },
        { QDateTime(today, QTime(17, 30)), "17:30" },
        // 23 hours ahead is still the same 24-hour span: its time, not "Tomorrow".
        { QDateTime(today.addDays(1), QTime(9, 0)), "09:00" },
        { QDateTime(today.addDays(1), QTime(11, 0)), "Tomorrow" },
        { QDateTime(today.addDays(-1), QTime(9, 0)), "Yesterday" },
        { QDateTime(today.addDays(7), QTime(11, 0)), "7d" },
        { QDateTime(today.addDays(8), QTime(11, 0)), "13 Mar" },
        { QDateTime(today.addDays(-3), QTime(9, 0)), "02 Mar" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarEventCard::timeDisplay(eventAt(c.date), now), QString::fromUtf8(c.shown))
            << c.date.toString(Qt::ISODate).toStdString();
}

TEST(CalendarEventCardRules, EveryTypeHasItsLabelAndAPictureThatLoads)
{
    EXPECT_EQ(CalendarEventCard::typeLabel(EventType::Social), "Social");
    EXPECT_EQ(CalendarEventCard::typeIcon(EventType::Social), "assets/icons/website.svg");
    EXPECT_EQ(CalendarEventCard::typeLabel(EventType::ContentPost), "Content Post");
    EXPECT_EQ(CalendarEventCard::typeIcon(EventType::TaskDue), "assets/icons/task_due.svg");
    for (int type = 0; type <= int(EventType::Patriotic); ++type) {
        const QString asset = CalendarEventCard::typeIcon(EventType(type));
        EXPECT_FALSE(tintedSvg(asset, QSizeF(24, 24), Qt::white).isNull()) << asset.toStdString();
    }
    QStringList actions;
    for (const auto &[icon, label] : CalendarEventCard::generateActions()) {
        actions.append(label);
        EXPECT_FALSE(
            tintedSvg(QStringLiteral("assets/icons/") + icon + QStringLiteral(".svg"), QSizeF(18, 18), Qt::black)
                .isNull())
            << icon.toStdString();
    }
    EXPECT_EQ(actions, (QStringList { "Tweet", "Facebook Post", "Video", "Poster" }));
}

TEST_F(CalendarCardsTest, TheSnapshotCarriesEveryLoadedEventWithItsValueName)
{
    CalendarPage *page = open();
    std::optional<ScreenSnapshot> before = page->buildScreenSnapshot();
    ASSERT_TRUE(before);
    EXPECT_EQ(before->modules.first().summary, "Nothing on the calendar.");
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
    const std::optional<ScreenSnapshot> snapshot = page->buildScreenSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->source, "calendar");
    const ScreenSnapshotModule &module = snapshot->modules.first();
    EXPECT_EQ(module.moduleId, "calendar.events");
    EXPECT_EQ(module.itemCount, 6);
    EXPECT_EQ(module.summary, "6 events");
    const QJsonArray events = module.envelope.value("events").toArray();
    ASSERT_EQ(events.size(), 6) << "every loaded event, not only the selected day's";
    const QJsonObject newsletter = events.at(4).toObject();
    EXPECT_EQ(newsletter.value("type").toString(), "contentPost");
    EXPECT_TRUE(newsletter.value("date").toString().endsWith("Z"));
    EXPECT_EQ(events.at(0).toObject().value("type").toString(), "meeting");
}

TEST_F(CalendarCardsTest, TheOfficeSpinnerShowsWhileTheEventsLoad)
{
    service->fault(fake::Host::Api, "GET", "/events", fake::Fault { {}, {}, 300 });
    CalendarPage *page = open();
    EXPECT_TRUE(waitUntil([page] { return page->findChild<OfficeLoadingIndicator *>() != nullptr; }));
    ASSERT_TRUE(waitUntil([page] { return page->record() != nullptr; }));
}

TEST_F(CalendarCardsTest, AGenerateActionOpensTheVoicePageOverTheCalendar)
{
    FloatingComposerSession composer;
    context.composer = &composer;
    CalendarPage *page = open();
    ASSERT_TRUE(waitUntil([page] { return page->findChild<CalendarEventCard *>() != nullptr; }));
    auto *card = page->findChild<CalendarEventCard *>();
    const TrackedEvent shown = page->dayEvents().first();
    auto *poster = card->findChild<QWidget *>(QStringLiteral("calendarGenerate:Poster"));
    ASSERT_NE(poster, nullptr);
    QTest::mouseClick(poster, Qt::LeftButton, {}, poster->rect().center());
    EXPECT_EQ(navigator.pushed, QStringList { "/speech" });
    EXPECT_EQ(composer.draft(), CalendarEventCard::prefilledText(shown, "Poster"))
        << "the request waits in the composer";

    // What the user wrote there stays.
    composer.setDraft(QStringLiteral("my own words"));
    auto *tweet = card->findChild<QWidget *>(QStringLiteral("calendarGenerate:Tweet"));
    QTest::mouseClick(tweet, Qt::LeftButton, {}, tweet->rect().center());
    EXPECT_EQ(navigator.pushed.size(), 2);
    EXPECT_EQ(composer.draft(), "my own words");
}

TEST(CalendarEventCardRules, EachGenerateActionAsksForItsOwnKindOfContent)
{
    TrackedEvent event = eventAt(QDateTime(QDate(2026, 3, 5), QTime(10, 0)));
    event.title = QStringLiteral("Budget town hall");
    const QString about = QStringLiteral("Meeting event: \"Budget town hall\"");
    struct Case
    {
        const char *action;
        QString text;
    };
    const QList<Case> cases {
        { "Tweet",
            "Create a compelling tweet about the " + about
                + " happening on 05 Mar. Keep it engaging and under 280 characters." },
        { "Facebook Post",
            "Write an engaging Facebook post about the " + about
                + " scheduled for 05 Mar. Make it informative and shareable." },
        { "VIDEO",
            "Create a video script about the " + about
                + " taking place on 05 Mar. Include key talking points and a compelling narrative." },
        { "Poster",
            "Design content for a poster promoting the " + about
                + " on 05 Mar. Include compelling headlines and key information." },
        { "Reel", "Create content about the " + about + " happening on 05 Mar." },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CalendarEventCard::prefilledText(event, QLatin1String(c.action)), c.text) << c.action;
}
