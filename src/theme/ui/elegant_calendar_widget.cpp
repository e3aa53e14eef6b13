/*
 * Draws the whole calendar in one widget and turns mouse and key input into changes of the
 * displayed month, the view and the selected day. Painting and hit testing share the same rect
 * functions, so a change to the geometry moves the picture and the click area together. A click
 * becomes a Target in targetAt and runs through activate on release, while keys call the
 * navigation methods directly. The event index is built around m_currentMonth, so code that
 * assigns that month must rebuild the index, as showMonth does. The height depends on the width,
 * the view and the number of week rows, and a change to the last two calls for updateGeometry.
 */
#include "theme/ui/elegant_calendar_widget.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/smooth_painter.h"
#include "utils/calendar/calendar_utils.h"

#include <QKeyEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Applied at the left and right only; the box uses the full height of the widget.
constexpr qreal kOuterMargin = 16;
constexpr qreal kHeaderPadding = 16;
// An 18 px glyph with 8 px on either side, 34 in all.
constexpr qreal kArrowSize = 8 + 18 + 8;
constexpr qreal kHeaderGap = 16;
// Title block: 4 + primary line (20 × 1.4) + 2 + secondary line (16 × 1.55) + 4.
constexpr qreal kTitleBlock = 4 + 28 + 2 + 24.8 + 4;
constexpr qreal kTodayHeight = 8 + 12 * 1.4 + 8;
// Weekday row: 8 around the row, 8 around each label of 12 × 1.4.
constexpr qreal kWeekdayRow = 8 + 8 + 12 * 1.4 + 8 + 8;
constexpr qreal kDayPadding = 8;
constexpr qreal kDayGap = 2;
// Width over height: a day cell 42 wide is 30 tall.
constexpr qreal kDayRatio = 1.4;
constexpr qreal kPickPadding = 16;
constexpr qreal kPickGap = 6;
constexpr qreal kPickRatio = 2;
constexpr int kMaxDots = 3;
constexpr char32_t kPreviousGlyph = 0xE06E;
constexpr char32_t kNextGlyph = 0xE06F;
const QColor kIndigo = QColor::fromRgba(0xFF3D4A94);
const QColor kViolet = QColor::fromRgba(0xFF6A3D94);
const QColor kOrange = QColor::fromRgba(0xFFD97548);

// Sunday comes first, which must agree with the weekday from which CalendarGrid::monthLayout
// counts its leading blanks, or the labels would stand over the wrong columns.
constexpr std::array<const char *, 7> kWeekdays = { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };

// Fixes the line height factor at 1.4; text that needs 1.55 builds its TextStyle directly.
QFont styleFont(qreal px, int weight, qreal spacing)
{
    return TextStyle { px, weight, spacing, 1.4, {} }.font();
}

// One source for the text that todayRect measures and paintHeader draws, so the pill fits its
// caption.
QString todayCaption()
{
    return QStringLiteral("Today");
}

} // namespace

// An invalid selected date is kept as it is, with no day highlighted, and the calendar then opens
// on the current month of the system clock, since no other clock can be set yet.
ElegantCalendarWidget::ElegantCalendarWidget(QDateTime selectedDate, QWidget *parent)
    : QWidget(parent)
    , m_selected(std::move(selectedDate))
{
    setObjectName(QStringLiteral("elegantCalendar"));
    // Without tracking, Qt sends move events only while a button is held, and hover feedback would
    // not appear.
    setMouseTracking(true);
    // Focus by click or Tab is what lets keyPressEvent receive the arrows.
    setFocusPolicy(Qt::StrongFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const QDate day = m_selected.date().isValid() ? m_selected.date() : QDate::currentDate();
    m_currentMonth = QDate(day.year(), day.month(), 1);
    m_yearPageStart = CalendarGrid::yearPageStart(m_currentMonth.year());
}

// Emits neither signal, so an owner can call it from its own dateSelected handler without a loop.
// An invalid date removes the highlight but leaves the displayed month alone. The comparison
// includes the time of day, and an equal value returns early even if the user has paged to another
// month.
void ElegantCalendarWidget::setSelectedDate(const QDateTime &date)
{
    if (date == m_selected)
        return;
    m_selected = date;
    if (date.date().isValid())
        showMonth(QDate(date.date().year(), date.date().month(), 1), false);
    update();
}

void ElegantCalendarWidget::setEvents(QList<TrackedEvent> events)
{
    m_events = std::move(events);
    rebuildIndex();
    update();
}

// Only repaints: a selection that falls outside the new range stays selected, and the displayed
// month does not move.
void ElegantCalendarWidget::setRange(std::optional<QDate> firstDate, std::optional<QDate> lastDate)
{
    m_range = { firstDate, lastDate };
    update();
}

void ElegantCalendarWidget::setClock(std::function<QDateTime()> now)
{
    m_now = std::move(now);
    update();
}

// An empty clock function falls back to the system clock.
QDateTime ElegantCalendarWidget::now() const
{
    return m_now ? m_now() : QDateTime::currentDateTime();
}

QString ElegantCalendarWidget::headerPrimary() const
{
    return CalendarGrid::headerPrimary(m_view, m_currentMonth, m_yearPageStart);
}

QString ElegantCalendarWidget::headerSecondary() const
{
    return CalendarGrid::headerSecondary(m_view, m_currentMonth);
}

// Days outside the indexed months give an empty list, even when m_events holds events for them.
QList<TrackedEvent> ElegantCalendarWidget::eventsOn(QDate day) const
{
    return m_index.value(CalendarGrid::dayKey(day));
}

void ElegantCalendarWidget::rebuildIndex()
{
    m_index = CalendarGrid::eventsIndex(m_currentMonth, m_events);
}

// The common path for a change of month. It does not touch m_view or m_selected, and with report
// false it stays silent, for callers that emit nothing or emit in an order of their own.
void ElegantCalendarWidget::showMonth(QDate firstOfMonth, bool report)
{
    // Compared before m_currentMonth is overwritten. A month with six week rows is taller than one
    // with five, so the layout must ask for the height again; between months with equal rows that
    // work is spared.
    const bool rowsChange
        = CalendarGrid::monthLayout(firstOfMonth).rows != CalendarGrid::monthLayout(m_currentMonth).rows;
    m_currentMonth = firstOfMonth;
    rebuildIndex();
    if (rowsChange)
        updateGeometry();
    update();
    if (report)
        emit monthChanged(m_currentMonth);
}

// The step follows the view: one month, one year, or a page of twelve years. Paging years moves
// only m_yearPageStart, so the displayed month stays and monthChanged is not emitted. The range is
// not consulted here; it limits cells, not paging.
void ElegantCalendarWidget::previous()
{
    switch (m_view) {
    case CalendarView::Days:
        showMonth(m_currentMonth.addMonths(-1), true);
        break;
    case CalendarView::Months:
        showMonth(m_currentMonth.addYears(-1), true);
        break;
    case CalendarView::Years:
        m_yearPageStart -= 12;
        update();
        break;
    }
}

void ElegantCalendarWidget::next()
{
    switch (m_view) {
    case CalendarView::Days:
        showMonth(m_currentMonth.addMonths(1), true);
        break;
    case CalendarView::Months:
        showMonth(m_currentMonth.addYears(1), true);
        break;
    case CalendarView::Years:
        m_yearPageStart += 12;
        update();
        break;
    }
}

void ElegantCalendarWidget::cycleView()
{
    switch (m_view) {
    case CalendarView::Days:
        m_view = CalendarView::Months;
        break;
    case CalendarView::Months:
        m_view = CalendarView::Years;
        // The page may have been moved on an earlier visit, so it is set again from the displayed
        // year.
        m_yearPageStart = CalendarGrid::yearPageStart(m_currentMonth.year());
        break;
    case CalendarView::Years:
        m_view = CalendarView::Days;
        break;
    }
    // The day grid and the pick grids differ in height.
    updateGeometry();
    update();
}

void ElegantCalendarWidget::goToToday()
{
    // Today ignores the range: the caller validates what comes back.
    const QDateTime current = now();
    const bool viewChanged = m_view != CalendarView::Days;
    m_view = CalendarView::Days;
    // Keeps the time of day, unlike tapDay and moveSelection, which select the start of the day.
    m_selected = current;
    // Silent, because monthChanged is emitted below, after dateSelected and even if the month is
    // the same as before.
    showMonth(QDate(current.date().year(), current.date().month(), 1), false);
    if (viewChanged)
        updateGeometry();
    emit dateSelected(current);
    emit monthChanged(m_currentMonth);
}

// The day counts within the displayed month. A number the month lacks, such as 31 in April, gives
// an invalid date and is ignored, as is a day out of range.
void ElegantCalendarWidget::tapDay(int day)
{
    const QDate date(m_currentMonth.year(), m_currentMonth.month(), day);
    if (!date.isValid() || m_range.dayOutOfRange(date))
        return;
    m_selected = date.startOfDay();
    update();
    emit dateSelected(m_selected);
}

// Drills down one level: a year leads to the month grid, a month to the day grid. The selected day
// stays as it was, so dateSelected is not emitted.
void ElegantCalendarWidget::tapPick(int index)
{
    if (index < 0 || index >= 12 || isPickCellDisabled(index))
        return;
    if (m_view == CalendarView::Months) {
        m_view = CalendarView::Days;
        // Needed besides showMonth, which asks for a new height only when the number of week rows
        // changes, not when the view does.
        updateGeometry();
        showMonth(QDate(m_currentMonth.year(), index + 1, 1), true);
    } else if (m_view == CalendarView::Years) {
        // The owner hears of it once a month is picked.
        m_view = CalendarView::Months;
        // The month number is carried over to the new year. Both pick grids have the same height,
        // so no geometry update follows.
        m_currentMonth = QDate(m_yearPageStart + index, m_currentMonth.month(), 1);
        rebuildIndex();
        update();
    }
}

// Cells count from 0 and months from 1, hence the added one. In the day view there are no pick
// cells, so the answer is true and tapPick does nothing.
bool ElegantCalendarWidget::isPickCellDisabled(int index) const
{
    if (m_view == CalendarView::Months)
        return m_range.monthOutOfRange(m_currentMonth.year(), index + 1);
    if (m_view == CalendarView::Years)
        return m_range.yearOutOfRange(m_yearPageStart + index);
    return true;
}

// Steps from the selected day even if another month is on display, and from the first of the
// displayed month if nothing valid is selected. A step that would land out of range is dropped
// whole, not clamped to the nearest allowed day. When the month changes, monthChanged goes out
// before dateSelected.
void ElegantCalendarWidget::moveSelection(int days)
{
    const QDate from = m_selected.date().isValid() ? m_selected.date() : m_currentMonth;
    const QDate to = from.addDays(days);
    if (!to.isValid() || m_range.dayOutOfRange(to))
        return;
    m_selected = to.startOfDay();
    const QDate month(to.year(), to.month(), 1);
    if (month != m_currentMonth)
        showMonth(month, true);
    update();
    emit dateSelected(m_selected);
}

// --- geometry ---

QRectF ElegantCalendarWidget::boxRect() const
{
    return QRectF(kOuterMargin, 0, std::max<qreal>(0, width() - 2 * kOuterMargin), height());
}

qreal ElegantCalendarWidget::headerHeight() const
{
    return 2 * kHeaderPadding + kTitleBlock;
}

// Takes the width as an argument because heightForWidth asks about widths the widget does not have
// yet. The cell formulas must match those in dayRect and pickRect, or the grid would overflow the
// box or leave a gap below. Example for 348 px and five rows: the box is 316, a cell (316 - 16 -
// 12) / 7 = 41.14 wide and 29.39 tall, and the body 48.8 + 16 + 146.94 + 8 = 219.74.
qreal ElegantCalendarWidget::bodyHeight(qreal width) const
{
    const qreal box = std::max<qreal>(0, width - 2 * kOuterMargin);
    if (m_view == CalendarView::Days) {
        const qreal cell = std::max<qreal>(0, (box - 2 * kDayPadding - 6 * kDayGap) / 7);
        const int rows = CalendarGrid::monthLayout(m_currentMonth).rows;
        return kWeekdayRow + 2 * kDayPadding + rows * cell / kDayRatio + std::max(0, rows - 1) * kDayGap;
    }
    const qreal cell = std::max<qreal>(0, (box - 2 * kPickPadding - 3 * kPickGap) / 4);
    return 2 * kPickPadding + 3 * cell / kPickRatio + 2 * kPickGap;
}

int ElegantCalendarWidget::heightForWidth(int width) const
{
    // Rounded up so that the last row is not cut: 94.8 + 219.74 = 314.54 becomes 315.
    return int(std::ceil(headerHeight() + bodyHeight(width)));
}

QSize ElegantCalendarWidget::sizeHint() const
{
    return { 348, heightForWidth(348) };
}

QSize ElegantCalendarWidget::minimumSizeHint() const
{
    return { 280, heightForWidth(280) };
}

QRectF ElegantCalendarWidget::previousRect() const
{
    const QRectF box = boxRect();
    return QRectF(box.left() + kHeaderPadding, (headerHeight() - kArrowSize) / 2, kArrowSize, kArrowSize);
}

QRectF ElegantCalendarWidget::nextRect() const
{
    const QRectF box = boxRect();
    return QRectF(box.right() - kHeaderPadding - kArrowSize, (headerHeight() - kArrowSize) / 2, kArrowSize, kArrowSize);
}

// Sized by its caption plus 16 px on either side, and placed from the next arrow leftwards. The
// font must be the one paintHeader uses for the caption.
QRectF ElegantCalendarWidget::todayRect() const
{
    const qreal w = 32 + QFontMetricsF(styleFont(12, 600, 0.6)).horizontalAdvance(todayCaption());
    const QRectF next = nextRect();
    return QRectF(next.left() - kHeaderGap - w, (headerHeight() - kTodayHeight) / 2, w, kTodayHeight);
}

// Takes what is left between the previous arrow and Today; on a narrow widget the width stops at 0
// and the title can no longer be hit.
QRectF ElegantCalendarWidget::titleRect() const
{
    const qreal left = previousRect().right() + kHeaderGap;
    const qreal right = todayRect().left();
    return QRectF(left, kHeaderPadding, std::max<qreal>(0, right - left), kTitleBlock);
}

// The area of the cells alone, without padding and, in the day view, below the weekday row.
QRectF ElegantCalendarWidget::gridRect(qreal width) const
{
    const qreal box = std::max<qreal>(0, width - 2 * kOuterMargin);
    const qreal top = headerHeight() + (m_view == CalendarView::Days ? kWeekdayRow : 0);
    const qreal padding = m_view == CalendarView::Days ? kDayPadding : kPickPadding;
    return QRectF(kOuterMargin + padding, top + padding, std::max<qreal>(0, box - 2 * padding),
        bodyHeight(width) - (top - headerHeight()) - 2 * padding);
}

// An empty rect stands for a day that is not on display, and no position lies inside it. Otherwise
// the leading blanks shift the day into its cell: with 3 blanks, day 15 is cell 3 + 15 - 1 = 17,
// so row 2 and column 3, both counted from 0.
QRectF ElegantCalendarWidget::dayRect(int day) const
{
    const CalendarGrid::MonthLayout layout = CalendarGrid::monthLayout(m_currentMonth);
    if (m_view != CalendarView::Days || day < 1 || day > layout.days)
        return {};
    const QRectF grid = gridRect(width());
    const qreal w = (grid.width() - 6 * kDayGap) / 7;
    const qreal h = w / kDayRatio;
    const int cell = layout.blanks + day - 1;
    const int row = cell / 7;
    const int column = cell % 7;
    return QRectF(grid.left() + column * (w + kDayGap), grid.top() + row * (h + kDayGap), w, h);
}

// Four columns by three rows: index 6 lies in row 1, column 2.
QRectF ElegantCalendarWidget::pickRect(int index) const
{
    if (m_view == CalendarView::Days || index < 0 || index >= 12)
        return {};
    const QRectF grid = gridRect(width());
    const qreal w = (grid.width() - 3 * kPickGap) / 4;
    const qreal h = w / kPickRatio;
    const int row = index / 4;
    const int column = index % 4;
    return QRectF(grid.left() + column * (w + kPickGap), grid.top() + row * (h + kPickGap), w, h);
}

// Gaps between cells and the blank cells before the first day give Hit::None. Days out of range
// and disabled picks are still reported; tapDay, tapPick and the cursor choice sort them out.
ElegantCalendarWidget::Target ElegantCalendarWidget::targetAt(QPointF pos) const
{
    if (previousRect().contains(pos))
        return { Hit::Previous };
    if (nextRect().contains(pos))
        return { Hit::Next };
    if (todayRect().contains(pos))
        return { Hit::Today };
    if (titleRect().contains(pos))
        return { Hit::Title };
    if (m_view == CalendarView::Days) {
        const int days = CalendarGrid::monthLayout(m_currentMonth).days;
        for (int d = 1; d <= days; ++d)
            if (dayRect(d).contains(pos))
                return { Hit::Day, d };
        return {};
    }
    for (int i = 0; i < 12; ++i)
        if (pickRect(i).contains(pos))
            return { Hit::Pick, i };
    return {};
}

void ElegantCalendarWidget::activate(Target target)
{
    switch (target.hit) {
    case Hit::Previous:
        previous();
        break;
    case Hit::Next:
        next();
        break;
    case Hit::Title:
        cycleView();
        break;
    case Hit::Today:
        goToToday();
        break;
    case Hit::Day:
        tapDay(target.index);
        break;
    case Hit::Pick:
        tapPick(target.index);
        break;
    case Hit::None:
        break;
    }
}

// --- input ---

void ElegantCalendarWidget::mouseMoveEvent(QMouseEvent *event)
{
    const Target target = targetAt(event->position());
    // The comparison includes the index, so moving from one day to the next counts as a change,
    // while movement inside one cell costs no repaint.
    if (target == m_hovered)
        return;
    m_hovered = target;
    bool inert = target.hit == Hit::None;
    // A cell that would ignore a click keeps the plain arrow cursor.
    if (target.hit == Hit::Day)
        inert = m_range.dayOutOfRange(QDate(m_currentMonth.year(), m_currentMonth.month(), target.index));
    if (target.hit == Hit::Pick)
        inert = isPickCellDisabled(target.index);
    setCursor(inert ? Qt::ArrowCursor : Qt::PointingHandCursor);
    update();
}

void ElegantCalendarWidget::leaveEvent(QEvent *)
{
    m_hovered = {};
    update();
}

void ElegantCalendarWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = targetAt(event->position());
    update();
}

void ElegantCalendarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // Copied and cleared before anything runs, because activate may change the view and emit
    // signals to the owner.
    const Target pressed = m_pressed;
    m_pressed = {};
    update();
    // Press and release must meet the same target, so dragging off a control before letting go
    // cancels the click.
    if (pressed.hit != Hit::None && targetAt(event->position()) == pressed)
        activate(pressed);
}

void ElegantCalendarWidget::keyPressEvent(QKeyEvent *event)
{
    // Arrows move the selected day; Enter is left to the owner (the date
    // picker takes it as Done).
    const bool days = m_view == CalendarView::Days;
    switch (event->key()) {
    case Qt::Key_Left:
        if (days)
            moveSelection(-1);
        break;
    case Qt::Key_Right:
        if (days)
            moveSelection(1);
        break;
    case Qt::Key_Up:
        if (days)
            moveSelection(-7);
        break;
    case Qt::Key_Down:
        if (days)
            moveSelection(7);
        break;
    case Qt::Key_PageUp:
        previous();
        break;
    case Qt::Key_PageDown:
        next();
        break;
    case Qt::Key_Home:
        goToToday();
        break;
    default:
        // Returns before the accept below, which leaves keys such as Enter to the parent widgets.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void ElegantCalendarWidget::changeEvent(QEvent *event)
{
    // Colours are read from AppTheme during painting and not stored, so a repaint is enough to
    // follow a theme switch.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

// --- painting ---

void ElegantCalendarWidget::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    // Half of the 0.5 px pen, so the outline falls within the widget and is not clipped at the
    // edges.
    const QRectF box = boxRect().adjusted(0.25, 0.25, -0.25, -0.25);
    p.setPen(QPen(AppTheme::bdrLight(), 0.5));
    p.setBrush(AppTheme::bgCard());
    p.drawRoundedRect(box, 8, 8);
    paintHeader(p);
    if (m_view == CalendarView::Days)
        paintDays(p);
    else
        paintPicks(p);
}

void ElegantCalendarWidget::paintHeader(QPainter &p) const
{
    const QRectF box = boxRect().adjusted(0.25, 0.25, -0.25, 0);
    QPainterPath header;
    const QRectF area(box.left(), box.top(), box.width(), headerHeight());
    // Rounded at the top only.
    header.addRoundedRect(area, 8, 8);
    QPainterPath lower;
    // Uniting the rounded rect with a plain rect over its lower half squares off the bottom
    // corners, where the header meets the body.
    lower.addRect(QRectF(area.left(), area.center().y(), area.width(), area.height() / 2));
    p.setPen(Qt::NoPen);
    p.setBrush(AppTheme::bgSecondary());
    p.drawPath(header.united(lower));

    const auto arrow = [&](const QRectF &r, char32_t glyph, Hit hit) {
        paintOutlinedRoundedRect(p, r, AppTheme::bg(), AppTheme::bdrLight(), 8);
        // The stronger press tint also needs the hover, so it disappears when the pointer is
        // dragged off and returns when it comes back.
        if (m_hovered.hit == hit) {
            paintFilledRoundedRect(p, r, AppTheme::subtleOverlay(m_pressed.hit == hit ? 0.1 : 0.05), 8);
        }
        Icon::paintGlyph(p, glyph, AppTheme::txtPrimary(), r, 18);
    };
    arrow(previousRect(), kPreviousGlyph, Hit::Previous);
    arrow(nextRect(), kNextGlyph, Hit::Next);

    const QRectF title = titleRect();
    if (m_hovered.hit == Hit::Title) {
        paintFilledRoundedRect(p, title, AppTheme::subtleOverlay(m_pressed.hit == Hit::Title ? 0.1 : 0.05), 4);
    }
    const QRectF text = title.adjusted(4, 4, -4, -4);
    p.setFont(styleFont(20, 600, 0.15));
    p.setPen(AppTheme::txtPrimary());
    const QFontMetricsF primary(p.font());
    p.drawText(QRectF(text.left(), text.top(), text.width(), 28), Qt::AlignLeft | Qt::AlignVCenter,
        primary.elidedText(headerPrimary(), Qt::ElideRight, text.width()));
    p.setFont(TextStyle { 16, 400, 0.2, 1.55, {} }.font());
    p.setPen(AppTheme::txtSecondary());
    // The offset 30 is the 28 px primary line plus the gap of 2, and 24.8 is 16 × 1.55; these must
    // agree with kTitleBlock.
    p.drawText(
        QRectF(text.left(), text.top() + 30, text.width(), 24.8), Qt::AlignLeft | Qt::AlignVCenter, headerSecondary());

    const QRectF today = todayRect();
    paintOutlinedRoundedRect(p, today, AppTheme::bg(), AppTheme::bdrLight(), 16);
    if (m_hovered.hit == Hit::Today) {
        paintFilledRoundedRect(p, today, AppTheme::subtleOverlay(m_pressed.hit == Hit::Today ? 0.1 : 0.05), 16);
    }
    p.setFont(styleFont(12, 600, 0.6));
    p.setPen(AppTheme::txtPrimary());
    p.drawText(today, Qt::AlignCenter, todayCaption());
}

void ElegantCalendarWidget::paintDays(QPainter &p) const
{
    const QRectF box = boxRect();
    const qreal rowTop = headerHeight() + 8;
    const qreal column = (box.width() - 32) / 7;
    p.setFont(styleFont(12, 600, 0.6));
    p.setPen(AppTheme::txtSecondary());
    for (int i = 0; i < 7; ++i)
        p.drawText(QRectF(box.left() + 16 + i * column, rowTop + 8, column, 12 * 1.4), Qt::AlignCenter,
            QString::fromLatin1(kWeekdays.at(std::size_t(i))));

    const CalendarGrid::MonthLayout layout = CalendarGrid::monthLayout(m_currentMonth);
    // Read once per paint, so all cells are compared with the same day.
    const QDate today = now().date();
    const QFont number = TextStyle { 14, 500, 0.2, 1.55, {} }.font();
    const QFont bold = TextStyle { 14, 700, 0.2, 1.55, {} }.font();
    const QFont more = styleFont(8, 600, 0);
    for (int d = 1; d <= layout.days; ++d) {
        const QDate date(m_currentMonth.year(), m_currentMonth.month(), d);
        const QRectF r = dayRect(d).adjusted(0.25, 0.25, -0.25, -0.25);
        const bool selected = m_selected.date() == date;
        // Selection wins over today: when both fall on one day, only the gradient is drawn.
        const bool isToday = !selected && date == today;
        const bool outOfRange = m_range.dayOutOfRange(date);
        QColor numberColor = AppTheme::txtPrimary();
        if (selected) {
            QLinearGradient gradient(r.topLeft(), r.bottomRight());
            gradient.setColorAt(0, kIndigo);
            gradient.setColorAt(1, kViolet);
            p.setBrush(gradient);
            p.setPen(QPen(AppTheme::bdrLight(), 0.5));
            numberColor = Qt::white;
        } else if (isToday) {
            p.setBrush(AppTheme::bgSecondary());
            p.setPen(QPen(AppTheme::bdrLight(), 1));
            numberColor = kViolet;
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppTheme::bdrLight(), 0.5));
        }
        // Comes after the styles above so that it overrides their number colour; a selected day
        // out of range keeps its gradient but has a faded number.
        if (outOfRange)
            numberColor = AppTheme::withOpacity(AppTheme::txtSecondary(), 0.25);
        p.drawRoundedRect(r, 6, 6);
        if (!selected && !outOfRange && m_hovered == Target { Hit::Day, d }) {
            paintFilledRoundedRect(p, r, AppTheme::subtleOverlay(0.05), 6);
        }

        const QList<TrackedEvent> events = eventsOn(date);
        const qreal lineHeight = 14 * 1.55;
        // The number is centred alone, or together with a gap of 2 and dots of 4. With events the
        // block grows from 21.7 to 27.7, which lifts the number by 3 px.
        const qreal block = lineHeight + (events.isEmpty() ? 0 : 2 + 4);
        const qreal top = r.center().y() - block / 2;
        p.setFont(selected || isToday ? bold : number);
        p.setPen(numberColor);
        p.drawText(QRectF(r.left(), top, r.width(), lineHeight), Qt::AlignCenter, QString::number(d));
        if (events.isEmpty())
            continue;
        const int dots = std::min<int>(kMaxDots, int(events.size()));
        // Five events give three dots and "+2"; three events give three dots and no text.
        const QString extra
            = events.size() > kMaxDots ? QStringLiteral("+%1").arg(events.size() - kMaxDots) : QString();
        const qreal extraWidth = extra.isEmpty() ? 0 : QFontMetricsF(more).horizontalAdvance(extra);
        // Each dot takes a slot of 6 px, 4 for the dot and 1 on either side. Three dots without
        // text start 9 px left of the centre, and the width of the extra text is counted in so
        // that the whole line stays centred.
        qreal x = r.center().x() - (dots * 6 + extraWidth) / 2;
        const qreal y = top + lineHeight + 2;
        p.setPen(Qt::NoPen);
        for (int i = 0; i < dots; ++i) {
            p.setBrush(QColor::fromRgba(EventTypeUtils::getCalendarIndicatorColor(events.at(i).type)));
            p.drawEllipse(QRectF(x + 1, y, 4, 4));
            x += 6;
        }
        if (!extra.isEmpty()) {
            p.setFont(more);
            p.setPen(selected ? QColor(Qt::white) : AppTheme::txtSecondary());
            // Twelve px tall from y - 4, so its middle at y + 2 is the middle of the dots.
            p.drawText(QRectF(x, y - 4, extraWidth + 2, 12), Qt::AlignLeft | Qt::AlignVCenter, extra);
        }
    }
}

void ElegantCalendarWidget::paintPicks(QPainter &p) const
{
    const QFont normal = styleFont(14, 500, 0.2);
    const QFont strong = styleFont(14, 600, 0.2);
    for (int i = 0; i < 12; ++i) {
        const QRectF r = pickRect(i).adjusted(0.25, 0.25, -0.25, -0.25);
        const bool months = m_view == CalendarView::Months;
        // Marks the month or year on display, which after paging may not be that of the selected
        // day.
        const bool selected = months ? m_currentMonth.month() == i + 1 : m_currentMonth.year() == m_yearPageStart + i;
        const bool disabled = isPickCellDisabled(i);
        if (selected) {
            p.setBrush(AppTheme::withOpacity(kOrange, 0.15));
            p.setPen(QPen(kOrange, 1));
        } else {
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.25), 0.5));
        }
        p.drawRoundedRect(r, 6, 6);
        // Filled before the caption is drawn, since the fill would otherwise cover it.
        if (!disabled && !selected && m_hovered == Target { Hit::Pick, i }) {
            paintFilledRoundedRect(p, r, AppTheme::bgSecondary(), 6);
        }
        QColor color = selected ? kOrange : AppTheme::txtPrimary();
        // Overrides the orange too, so a displayed month out of range keeps its orange frame with
        // a faded caption.
        if (disabled)
            color = AppTheme::withOpacity(AppTheme::txtPrimary(), 0.25);
        p.setFont(selected ? strong : normal);
        p.setPen(color);
        p.drawText(
            r, Qt::AlignCenter, months ? CalendarGrid::shortMonthName(i + 1) : QString::number(m_yearPageStart + i));
    }
}
