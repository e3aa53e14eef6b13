#pragma once

#include "models/tracked_event.h"
#include "theme/ui/calendar_grid.h"

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

// The kit's month calendar: a header with arrows, a title that cycles the
// day, month and year grids, and "Today"; days carry up to three event dots.
// It keeps its own displayed month and view and reports the chosen day and
// each change of displayed month. Painted in one widget: a grid of child
// widgets per cell would cost more than the whole calendar's paint.
class ElegantCalendarWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ElegantCalendarWidget(QDateTime selectedDate, QWidget *parent = nullptr);

    // Adopted, with its month shown, only when it differs from the day the
    // calendar holds: an owner that ignores dateSelected puts its own back.
    void setSelectedDate(const QDateTime &date);
    void setEvents(QList<TrackedEvent> events);
    void setRange(std::optional<QDate> firstDate, std::optional<QDate> lastDate);
    // Where "now" comes from (today's cell and the Today control).
    void setClock(std::function<QDateTime()> now);

    QDateTime selectedDate() const { return m_selected; }
    QDate currentMonth() const { return m_currentMonth; }
    CalendarView view() const { return m_view; }
    int yearPageStart() const { return m_yearPageStart; }
    QString headerPrimary() const;
    QString headerSecondary() const;
    // The events index entry of a day of any of the three indexed months.
    QList<TrackedEvent> eventsOn(QDate day) const;

    // The controls as a user reaches them.
    void previous();
    void next();
    void cycleView();
    void goToToday();

    // Hit areas, in widget coordinates.
    QRectF previousRect() const;
    QRectF nextRect() const;
    QRectF titleRect() const;
    QRectF todayRect() const;
    // Day d (1-based) of the displayed month, in the day view.
    QRectF dayRect(int day) const;
    // Cell 0 … 11 of the month or year grid.
    QRectF pickRect(int index) const;
    bool isPickCellDisabled(int index) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void dateSelected(const QDateTime &date);
    void monthChanged(const QDate &firstOfMonth);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    enum class Hit { None, Previous, Next, Title, Today, Day, Pick };
    struct Target
    {
        Hit hit = Hit::None;
        int index = 0;
        bool operator==(const Target &) const = default;
    };

    QRectF boxRect() const;
    qreal headerHeight() const;
    QRectF gridRect(qreal width) const;
    qreal bodyHeight(qreal width) const;
    Target targetAt(QPointF pos) const;
    void activate(Target target);
    void showMonth(QDate firstOfMonth, bool report);
    void rebuildIndex();
    void tapDay(int day);
    void tapPick(int index);
    void moveSelection(int days);
    QDateTime now() const;

    void paintHeader(QPainter &p) const;
    void paintDays(QPainter &p) const;
    void paintPicks(QPainter &p) const;

    QDateTime m_selected;
    QDate m_currentMonth;
    CalendarView m_view = CalendarView::Days;
    int m_yearPageStart = 0;
    QList<TrackedEvent> m_events;
    QHash<QString, QList<TrackedEvent>> m_index;
    CalendarGrid::Range m_range;
    std::function<QDateTime()> m_now;
    Target m_hovered;
    Target m_pressed;
};
