/*
 * Reads the events into one CalendarEvents record and lays it out as keyed sections: the month, a
 * heading for the selected day, then that day's cards or a muted box. Picking a day in the month
 * calls select(), which stores it in m_selected and refreshes the frame so that the sections
 * follow. Each section pairs a key with a print of its content, which is how the month's widget
 * can stay while the parts below it change. The same record feeds the snapshot given to the
 * assistant.
 */
#include "pages/office/calendar_page.h"

#include "pages/office/office_loading_indicator.h"
#include "repositories/calendar_event_repository.h"
#include "services/navigator.h"
#include "state/floating_composer_session.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/page_intro_card.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/holder_box.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/page_frame.h"
#include "theme/ui/tinted_svg.h"
#include "utils/calendar/calendar_utils.h"
#include "widgets/calendar_event_card.h"
#include "widgets/composer/screen_context.h"

#include <QJsonArray>
#include <QLabel>
#include <QVBoxLayout>
#include <array>

namespace {
namespace calendar_page {

// The muted box of a day without events.
QWidget *noEvents(const QString &text)
{
    auto [box, column] = kit::columnBox(QStringLiteral("calendarNoEvents"), { 8, 24, 8, 24 }, 10);
    auto *icon = new QLabel;
    // The icon's colour is fixed when its pixmap is made, whereas the label below gets a function
    // that supplies its colour.
    QColor muted = AppTheme::txtTertiary();
    muted.setAlphaF(0.6);
    icon->setPixmap(QPixmap::fromImage(
        tintedSvg(QStringLiteral("assets/icons/automated.svg"), QSizeF(40, 40), muted, box->devicePixelRatioF())));
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *label = kit::text(TextRole::BodyMedium, text, [] { return AppTheme::txtSecondary(); });
    label->setAlignment(Qt::AlignHCenter);
    column->addWidget(label);
    return box;
}

} // namespace calendar_page
} // namespace

using namespace calendar_page;

// spec() runs while the base class is still to be constructed, so it is given the client from the
// context argument instead of reading m_context.
CalendarPage::CalendarPage(const PageContext &context, QWidget *parent)
    : DetailPage<CalendarEvents>(context, spec(&context.http), parent)
    , m_selected(context.now())
{
    setObjectName(QStringLiteral("calendarPage"));
    m_screen = std::make_unique<ScreenContextRegistrar>(
        this, context.screenContext, [this] { return buildScreenSnapshot(); }, QStringLiteral("/calendar"));
    // A new read (Retry or a pull) shows the month of today again, as a
    // page opened afresh.
    connect(resource(), &ResourceBase::changed, this, [this] {
        // The signal also reports other states, such as a finished read; only these two mean that
        // a read is under way. The signal may come more than once during a read, which does no
        // harm to m_reads: it matters that the number changed, not by how much.
        if (resource()->state() == ResourceState::Loading || resource()->isRefreshing()) {
            m_selected = m_context.now();
            ++m_reads;
        }
    });
}

// Defined here because the header only declares ScreenContextRegistrar, and std::unique_ptr needs
// the complete type to delete it.
CalendarPage::~CalendarPage() = default;

std::optional<ScreenSnapshot> CalendarPage::buildScreenSnapshot() const
{
    // record() is null until a read has succeeded; the snapshot then carries an empty list and a
    // count of 0.
    const QList<TrackedEvent> events = record() ? record()->events : QList<TrackedEvent> {};
    QJsonArray shown;
    for (const TrackedEvent &event : events)
        shown.append(QJsonObject { { QStringLiteral("id"), event.id }, { QStringLiteral("title"), event.title },
            { QStringLiteral("date"), event.date.toString(Qt::ISODateWithMs) },
            { QStringLiteral("type"), event_type::valueName(event.type) },
            { QStringLiteral("status"), event.status } });
    ScreenSnapshotModule module;
    module.moduleId = QStringLiteral("calendar.events");
    module.title = QStringLiteral("Calendar");
    module.itemCount = events.size();
    module.summary = events.isEmpty()
        ? QStringLiteral("Nothing on the calendar.")
        : QString::number(events.size()) + (events.size() == 1 ? QStringLiteral(" event") : QStringLiteral(" events"));
    module.envelope = QJsonObject { { QStringLiteral("events"), shown } };
    ScreenSnapshot snapshot;
    snapshot.source = QStringLiteral("calendar");
    snapshot.capturedAt = m_context.now().toUTC().toString(Qt::ISODateWithMs);
    snapshot.modules = { module };
    return snapshot;
}

DetailPage<CalendarEvents>::Spec CalendarPage::spec(DioClient *http)
{
    Spec spec;
    spec.subject = QStringLiteral("your events");
    // This lambda is a coroutine, and its capture lives in the closure, not in the coroutine's
    // frame. http is used before the first co_await, to build the repository that the frame then
    // holds; code added after the co_await should not read http unless the closure is sure to be
    // alive.
    spec.fetch = [http]() -> QCoro::Task<CalendarEvents> {
        CalendarEventRepository repository(*http);
        // Keeps the items of the answer and drops its paging details.
        const PaginatedResponse<TrackedEvent> page = co_await repository.getEvents();
        co_return CalendarEvents { page.items };
    };
    spec.title = [](const CalendarEvents *) { return QStringLiteral("Calendar"); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const CalendarEvents &loaded) { return sections(loaded); };
    spec.maxWidth = 720;
    spec.failure.title = QStringLiteral("Failed to load events");
    spec.pullToRefresh = true;
    spec.skeleton = [] { return new OfficeLoadingIndicator; };
    spec.introCard = new PageIntroCard(QStringLiteral("calendar"), QStringLiteral("Calendar"),
        QStringLiteral("What's coming up across your work and personal life — events, meetings, deadlines I'm "
                       "tracking."),
        QStringLiteral("What is on your"),
        QStringLiteral("the constituency rally on Saturday, the supplier call Tuesday morning."));
    return spec;
}

// Applies the same date filter as sections(), so both give the same events for the selected day.
// Without a loaded record the list is empty.
QList<TrackedEvent> CalendarPage::dayEvents() const
{
    return record() ? CalendarUtils::getEventsForDate(m_selected, record()->events) : QList<TrackedEvent> {};
}

void CalendarPage::select(const QDateTime &day)
{
    // The day is stored first because sections() reads m_selected when the frame lays the page out
    // again.
    m_selected = day;
    if (frame())
        frame()->refresh();
}

// Describes the whole page for the current m_selected. Each entry has a key, a print of its
// content and a function that builds its widget; whatever the widget shows has to be in the print,
// or a change of it would go unnoticed. The month leaves out the selected day on purpose.
QList<KeyedColumn::Entry> CalendarPage::sections(const CalendarEvents &loaded)
{
    // A new read makes the month again on today.
    QByteArray events = QByteArray::number(m_reads) + '\n';
    // Adds one line per event with its id and date, so an event that is added, removed or moved
    // changes the month's print even within one read count.
    for (const TrackedEvent &event : loaded.events)
        events += event.id.toUtf8() + ' ' + event.date.toString(Qt::ISODate).toUtf8() + '\n';
    QList<KeyedColumn::Entry> out;
    // The month keeps its widget while only the selection moves, so the
    // month the user paged to stays where it is.
    out.append({ QStringLiteral("month"), events,
        [this, loaded](QWidget *) -> QWidget * {
            // m_selected is read when the widget is built, not when the entry is made, so a new
            // month opens on the day selected at that moment.
            auto *month = new ElegantCalendarWidget(m_selected);
            month->setObjectName(QStringLiteral("calendarMonth"));
            // The clock holds the address of the page's context, so the month must not outlive the
            // page.
            month->setClock([context = &m_context] { return context->now(); });
            month->setEvents(loaded.events);
            connect(month, &ElegantCalendarWidget::dateSelected, this, &CalendarPage::select);
            return month;
        },
        {} });
    const bool today = CalendarUtils::isSameDay(m_selected, m_context.now());
    const QString heading = today
        ? QStringLiteral("Today's Events")
        : QStringLiteral("Events for ") + m_selected.date().toString(QStringLiteral("MMMM d, yyyy"));
    // The text is its own print: another day gives another text, and so a new heading.
    out.append({ QStringLiteral("heading"), heading.toUtf8(),
        [heading](QWidget *) -> QWidget * {
            // Inset to line up with the month's edge and the cards below it.
            return kit::insetBox(kit::text(TextRole::HeadlineSmall, heading, {}, 600), { 8, 8, 8, 0 });
        },
        {} });
    const QList<TrackedEvent> day = CalendarUtils::getEventsForDate(m_selected, loaded.events);
    if (day.isEmpty()) {
        const QString none = today ? QStringLiteral("No events today") : QStringLiteral("No events scheduled");
        out.append(
            { QStringLiteral("none"), none.toUtf8(), [none](QWidget *) -> QWidget * { return noEvents(none); }, {} });
    }
    // One reading of the clock serves all the cards, so the time text in a card's print and the
    // card itself agree.
    const QDateTime now = m_context.now();
    // The "event:" prefix keeps an event's id from clashing with the keys "month", "heading" and
    // "none". The print includes the displayed time, so a card is made again once that text has
    // changed, even if the event has not.
    for (const TrackedEvent &event : day)
        out.append({ QStringLiteral("event:") + event.id,
            (event.title + event.date.toString(Qt::ISODate) + event.description.value_or(QString()) + u'|'
                + CalendarEventCard::timeDisplay(event, now))
                .toUtf8(),
            [this, event, now](QWidget *) -> QWidget * {
                // The action handler holds its own copy of the event, since the loop's reference
                // is gone by the time the user presses something.
                auto *card = new CalendarEventCard(event, now, [this, event](const QString &action) {
                    // The voice page takes no starting text: the request waits
                    // in the composer (unless the user has written there), and
                    // the voice page opens on top of the calendar, which the
                    // user returns to by closing it.
                    if (m_context.composer && m_context.composer->draft().trimmed().isEmpty())
                        m_context.composer->setDraft(CalendarEventCard::prefilledText(event, action));
                    if (m_context.navigator)
                        m_context.navigator->push(QStringLiteral("/speech"));
                });
                // 16 px between the cards.
                return kit::insetBox(card, { 0, 0, 0, 16 });
            },
            {} });
    return out;
}
