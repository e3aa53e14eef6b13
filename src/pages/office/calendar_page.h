#pragma once

#include "models/screen_snapshot.h"
#include "models/tracked_event.h"
#include "widgets/page/detail_page.h"

#include <QDateTime>
#include <memory>

class ScreenContextRegistrar;

// What the calendar loads: the active events. A record of its own, so an
// answer with no events is still a month to show, not the empty card.
struct CalendarEvents
{
    QList<TrackedEvent> events;
};

// "/calendar": the month with the days that have events marked, and the
// selected day's events below it. A failed read is the error with Retry,
// never an empty month; only the newest of overlapping loads applies.
class CalendarPage : public DetailPage<CalendarEvents>
{
    Q_OBJECT

public:
    explicit CalendarPage(const PageContext &context, QWidget *parent = nullptr);
    ~CalendarPage() override;

    // Every loaded event, as the assistant is told the page shows them.
    std::optional<ScreenSnapshot> buildScreenSnapshot() const;

    QDateTime selectedDate() const { return m_selected; }
    // The selected day's events as listed.
    QList<TrackedEvent> dayEvents() const;

private:
    Spec spec(DioClient *http);
    QList<KeyedColumn::Entry> sections(const CalendarEvents &loaded);
    void select(const QDateTime &day);

    QDateTime m_selected;

    int m_reads = 0;
    std::unique_ptr<ScreenContextRegistrar> m_screen;
};
