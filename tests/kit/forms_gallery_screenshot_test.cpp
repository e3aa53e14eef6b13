// Writes the calendar, both pickers and the question cards in light and
// dark, wide and compact, for a person to look at: /tmp/shots/kit/.
#include "kit_test_support.h"
#include "state/modal_presence.h"
#include "theme/theme_controller.h"
#include "theme/theme_provider.h"
#include "theme/ui/elegant/question_card/question_card.h"
#include "theme/ui/elegant/question_card/question_components.h"
#include "theme/ui/elegant/question_card/question_pill.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/elegant_pickers.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/modal_host.h"

#include <QBoxLayout>
#include <QDir>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A fixed moment that calendar() hands to its widgets as their clock, so the day treated as today
// stays 12 March 2026 whatever the date of the run.
const QDateTime kNow(QDate(2026, 3, 12), QTime(10, 0));

// Creates the folder on every call because saving an image does not create missing folders; mkpath
// also succeeds when the folder already exists. The name comes without its extension:
// "forms_light_wide" becomes /tmp/shots/kit/forms_light_wide.png.
QString shotPath(const QString &name)
{
    QDir().mkpath(QStringLiteral("/tmp/shots/kit"));
    return QStringLiteral("/tmp/shots/kit/%1.png").arg(name);
}

// Only the date and the type are set; the other fields keep their defaults. The date is the start
// of the day in local time.
TrackedEvent event(QDate day, EventType type)
{
    TrackedEvent e;
    e.date = day.startOfDay();
    e.type = type;
    return e;
}

// The colour is given as a function, not a value, so the label can ask the current theme for it.
ElegantLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setStyle(TextStyle { 12, 600, 0.6, 1.4, {} });
    label->setColorFunction([] { return AppTheme::txtSecondary(); });
    return label;
}

// Builds one calendar with 18 March 2026 as its date, days open from 5 March on and no upper
// limit. Each cycle moves the view on by one: 0 leaves the days, 1 gives the months and 2 the
// years, as the caption in buildGallery says.
ElegantCalendarWidget *calendar(QWidget *parent, int cycles)
{
    auto *c = new ElegantCalendarWidget(QDate(2026, 3, 18).startOfDay(), parent);
    c->setClock([] { return kNow; });
    c->setRange(QDate(2026, 3, 5), std::nullopt);
    // Five events of different types share 9 March, which is the crowded day behind the "+2" in
    // the gallery's caption. The last event is dated 2019, seven years before the month shown.
    c->setEvents({ event(QDate(2026, 3, 9), EventType::Meeting), event(QDate(2026, 3, 9), EventType::Deadline),
        event(QDate(2026, 3, 9), EventType::Reminder), event(QDate(2026, 3, 9), EventType::Event),
        event(QDate(2026, 3, 9), EventType::Milestone), event(QDate(2026, 3, 18), EventType::ContentPost),
        event(QDate(2019, 3, 25), EventType::Religious) });
    for (int i = 0; i < cycles; ++i)
        c->cycleView();
    return c;
}

// Common starting values for the cards. The result is returned by value, so buildGallery can
// change the options, the minimum or the rationale of one card without touching the others. The
// five options are filled in whatever the kind.
QuestionCardParams question(QuestionCardKind kind, const QString &text)
{
    QuestionCardParams p;
    p.kind = kind;
    p.question = text;
    p.rationale = QStringLiteral("I'll tune this week's digest to it.");
    p.options = { { "ig", "Instagram" }, { "li", "LinkedIn" }, { "news", "Local news" }, { "rev", "Reviews" },
        { "forum", "Community forums" } };
    p.onSubmit = [](const QuestionResponse &) {};
    return p;
}

// Lays out the calendars above the question cards. With wide set, the calendars and the two card
// columns stand side by side; otherwise the same parts are stacked. The page is a child of the
// window, which therefore deletes it.
QWidget *buildGallery(QWidget *window, bool wide)
{
    auto *page = new QWidget(window);
    page->setAutoFillBackground(true);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(32, 24, 32, 24);
    column->setSpacing(12);

    // The cast gives both arms of the conditional a common pointer type; a QHBoxLayout pointer and
    // a QVBoxLayout pointer do not convert to each other.
    auto *calendars = wide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    calendars->setSpacing(12);
    for (int cycles : { 0, 1, 2 }) {
        auto *c = calendar(page, cycles);
        c->setFixedWidth(380);
        calendars->addWidget(c, 0, Qt::AlignTop);
        if (!wide && cycles == 1)
            break; // compact: days and months
    }
    // Takes up the spare room so the fixed-width calendars stay together at the start. In the wide
    // page they need 3 * 380 + 2 * 12 = 1164 pixels of the 1400 - 64 = 1336 available.
    calendars->addStretch(1);
    column->addWidget(caption(QStringLiteral("CALENDAR: DAYS (RANGE FROM 5 MAR, +2), MONTHS, YEARS"), page));
    column->addLayout(calendars);

    column->addWidget(caption(QStringLiteral("QUESTION CARDS"), page));
    auto *cards = wide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    // Equal stretch factors share the room evenly: side by side, each column aims at (1336 - 16) /
    // 2 = 660 pixels.
    cards->addLayout(left, 1);
    cards->addLayout(right, 1);
    cards->setSpacing(16);
    QuestionCardParams multi
        = question(QuestionCardKind::multiSelect, QStringLiteral("Which channels should I watch?"));
    multi.minSelections = 2;
    multi.allowFreeText = true;
    // Built as a MultiSelectQuestion, not through QuestionCard, to reach its pills(). Pressing the
    // second pill leaves one choice against a minimum of two, so the picture shows a card that is
    // started but not yet complete.
    auto *multiCard = new MultiSelectQuestion(multi, page);
    multiCard->pills().at(1)->press();
    left->addWidget(multiCard);
    QuestionCardParams radio = question(QuestionCardKind::radio, QStringLiteral("Which matters most this month?"));
    // The initial value is an option's key, not its label: "rev" stands for Reviews. Together with
    // busy it shows a chosen answer while the card is working.
    radio.initialValue = QStringLiteral("rev");
    radio.busy = true;
    left->addWidget(new QuestionCard(radio, page));
    QuestionCardParams prose = question(QuestionCardKind::prose, QStringLiteral("What do you sell?"));
    // Shows how a card closes up when it has no rationale line.
    prose.rationale.reset();
    right->addWidget(new QuestionCard(prose, page));
    right->addWidget(new QuestionCard(
        question(QuestionCardKind::confirmation, QStringLiteral("Post the summary to the team channel?")), page));
    // A deliberate contradiction: three choices are required but there are two options, so no
    // selection can meet the minimum.
    QuestionCardParams impossible = question(QuestionCardKind::multiSelect, QStringLiteral("Pick your top three"));
    impossible.options = { { "a", "Price" }, { "b", "Speed" } };
    impossible.minSelections = 3;
    right->addWidget(new QuestionCard(impossible, page));
    // The shorter column gets its spare height here, below the last card, instead of having its
    // cards pulled apart.
    left->addStretch(1);
    right->addStretch(1);
    column->addLayout(cards);
    column->addStretch(1);
    return page;
}

// Saves three pictures for one theme and size: the gallery under the given name, then the same
// with "_list_picker" and "_date_picker" added. It returns void because ASSERT_TRUE needs that; a
// failed save leaves this function but not the test that called it.
void shoot(ThemeController &controller, bool dark, QSize size, const QString &name, bool wide)
{
    // The theme is set before any widget exists, so colours read during construction already
    // belong to it.
    controller.apply(dark);
    testsupport::OverlayWindow window;
    window.resize(size);
    auto *layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildGallery(&window, wide));
    window.show();
    // Lets pending layout and paint events run before the window is grabbed.
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(shotPath(name)));

    // The list picker with a long list, scrolled, and the date picker.
    QList<ElegantPickerItem<QString>> zones;
    for (const char *zone : { "UTC", "Europe/Berlin", "Europe/Lisbon", "America/New_York", "America/Los_Angeles",
             "Asia/Tokyo", "Asia/Kolkata", "Australia/Sydney", "Africa/Nairobi", "America/Sao_Paulo",
             "Pacific/Auckland", "Europe/Reykjavik (a rather long label that has to end in an ellipsis)" })
        zones.append({ QString::fromLatin1(zone), QString::fromLatin1(zone) });
    auto list = showElegantPicker<QString>(&window, QStringLiteral("Time zone"), zones, QStringLiteral("Asia/Tokyo"));
    // Hovers over the third row, Europe/Lisbon, while Asia/Tokyo is the chosen one, so the picture
    // shows the hovered and the chosen look on different rows.
    if (auto *rows = window.findChild<PickerList *>())
        QTest::mouseMove(rows, rows->rowRect(2).center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(shotPath(name + QStringLiteral("_list_picker"))));
    // Clears the list picker away; otherwise it would still be open in the date picker's picture.
    window.renewOverlays();
    QCoreApplication::processEvents();

    auto date = showElegantDatePicker(&window, QDate(2026, 3, 18).startOfDay(), QDate(2026, 3, 5), std::nullopt, [] {});
    if (auto *c = window.findChild<ElegantCalendarWidget *>())
        c->setClock([] { return kNow; });
    QCoreApplication::processEvents();
    ASSERT_TRUE(window.grab().save(shotPath(name + QStringLiteral("_date_picker"))));
    window.renewOverlays();
    QCoreApplication::processEvents();
}

TEST(KitFormsGallery, ScreenshotsLightAndDarkWideAndCompact)
{
    // With animations on, a grab could catch a widget halfway through a transition. The switch is
    // global to the process, so it is turned back on at the end.
    KitMotion::setAnimationsEnabled(false);
    ThemeProvider provider;
    ThemeController controller(&provider);
    // Two themes in two sizes with three pictures each make twelve files. The compact window is
    // much taller, 2300 against 1300, because its parts are stacked.
    for (const bool dark : { false, true }) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        shoot(controller, dark, QSize(1400, 1300), QStringLiteral("forms_%1_wide").arg(theme), true);
        shoot(controller, dark, QSize(600, 2300), QStringLiteral("forms_%1_compact").arg(theme), false);
    }
    // Later tests in the same process start from the light theme with animations. These lines are
    // reached even when an assertion in shoot fails, since that ends only shoot.
    controller.apply(false);
    KitMotion::setAnimationsEnabled(true);
}

} // namespace
