#include "pages/office/calendar_page.h"

#include "repositories/calendar_event_repository.h"
#include "theme/app_theme.h"
#include "theme/ui/elegant/surfaces.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/kit_text.h"
#include "theme/ui/page_frame.h"
#include "utils/calendar/calendar_utils.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <array>

namespace {

// The type's word on a card, in the order of the enumeration.
QString typeLabel(EventType type)
{
    static const std::array<const char *, 14> labels { "Event", "Deadline", "Milestone", "Reminder", "Content Post",
        "Meeting", "Task Due", "Automation", "Political", "Social", "Content", "Special", "Religious", "Patriotic" };
    const auto index = static_cast<std::size_t>(type);
    return index < labels.size() ? QString::fromLatin1(labels.at(index)) : QString();
}

QWidget *eventCard(const TrackedEvent &event)
{
    auto *card = new ElegantCard;
    card->setObjectName(QStringLiteral("calendarEventCard"));
    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    const QColor color = QColor::fromRgba(EventTypeUtils::getCalendarIndicatorColor(event.type));
    auto *marker = new QWidget;
    marker->setFixedSize(6, 40);
    marker->setAutoFillBackground(true);
    QPalette palette = marker->palette();
    palette.setColor(QPalette::Window, color);
    marker->setPalette(palette);
    row->addWidget(marker, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addWidget(kit::text(TextRole::BodyLarge, event.title, {}, 600));
    const QString when = event.date.toString(QStringLiteral("HH:mm"));
    column->addWidget(kit::text(
        TextRole::LabelSmall, typeLabel(event.type) + QStringLiteral(" · ") + when, [color] { return color; }, 600));
    if (event.description && !event.description->isEmpty()) {
        ElegantLabel *description
            = kit::text(TextRole::BodySmall, *event.description, [] { return AppTheme::txtSecondary(); });
        description->setMaxLines(3);
        column->addWidget(description);
    }
    row->addLayout(column, 1);
    card->contentLayout()->addLayout(row);
    return card;
}

} // namespace

CalendarPage::CalendarPage(const PageContext &context, QWidget *parent)
    : DetailPage<CalendarEvents>(context, spec(), parent)
    , m_selected(context.now())
{
    setObjectName(QStringLiteral("calendarPage"));
}

DetailPage<CalendarEvents>::Spec CalendarPage::spec()
{
    Spec spec;
    spec.subject = QStringLiteral("your events");
    spec.fetch = []() -> QCoro::Task<CalendarEvents> {
        CalendarEventRepository repository;
        const PaginatedResponse<TrackedEvent> page = co_await repository.getEvents();
        co_return CalendarEvents { page.items };
    };
    spec.title = [](const CalendarEvents *) { return QStringLiteral("Calendar"); };
    // clang-tidy 16 takes a closure or a local type beside a coroutine for one.
    // NOLINTNEXTLINE(cppcoreguidelines-avoid-reference-coroutine-parameters)
    spec.sections = [this](const CalendarEvents &loaded) { return sections(loaded); };
    spec.maxWidth = 720;
    return spec;
}

QList<TrackedEvent> CalendarPage::dayEvents() const
{
    return record() ? CalendarUtils::getEventsForDate(m_selected, record()->events) : QList<TrackedEvent> {};
}

void CalendarPage::select(const QDateTime &day)
{
    m_selected = day;
    if (frame())
        frame()->refresh();
}

QList<KeyedColumn::Entry> CalendarPage::sections(const CalendarEvents &loaded)
{
    QByteArray events;
    for (const TrackedEvent &event : loaded.events)
        events += event.id.toUtf8() + ' ' + event.date.toString(Qt::ISODate).toUtf8() + '\n';
    QList<KeyedColumn::Entry> out;
    // The month keeps its widget while only the selection moves, so the
    // month the user paged to stays where it is.
    out.append({ QStringLiteral("month"), events,
        [this, loaded](QWidget *) -> QWidget * {
            auto *month = new ElegantCalendarWidget(m_selected);
            month->setObjectName(QStringLiteral("calendarMonth"));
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
    out.append({ QStringLiteral("heading"), heading.toUtf8(),
        [heading](QWidget *) -> QWidget * {
            // Inset to line up with the month's edge and the cards below it.
            auto *box = new QWidget;
            auto *inset = new QHBoxLayout(box);
            inset->setContentsMargins(8, 8, 8, 0);
            inset->addWidget(kit::text(TextRole::HeadlineSmall, heading, {}, 600));
            return box;
        },
        {} });
    const QList<TrackedEvent> day = CalendarUtils::getEventsForDate(m_selected, loaded.events);
    if (day.isEmpty()) {
        const QString none = today ? QStringLiteral("No events today") : QStringLiteral("No events scheduled");
        out.append({ QStringLiteral("none"), none.toUtf8(),
            [none](QWidget *) -> QWidget * {
                return kit::text(TextRole::BodyMedium, none, [] { return AppTheme::txtSecondary(); });
            },
            {} });
    }
    for (const TrackedEvent &event : day)
        out.append({ QStringLiteral("event:") + event.id,
            (event.title + event.date.toString(Qt::ISODate) + event.description.value_or(QString())).toUtf8(),
            [event](QWidget *) -> QWidget * { return eventCard(event); }, {} });
    return out;
}
