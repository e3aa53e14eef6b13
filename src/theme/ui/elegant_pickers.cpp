/*
 * Shows modal pickers for a list row, a day or a time and hands the choice back through a
 * coroutine. Each picker function builds a card, puts a body in it, opens it in a modal overlay
 * and waits; the body closes the overlay with a value, which the function converts, and anything
 * else becomes nullopt. The card paints the frame and title and sizes its body by hand, since its
 * own size includes room for the shadow. The date and time bodies share their buttons and their
 * handling of Enter, while the list handles mouse and keys itself.
 */
#include "theme/ui/elegant_pickers.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/button.h"
#include "theme/ui/elegant_calendar_widget.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeEdit>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kEdgeMargin = 24;
constexpr int kRadius = 12;
// 12 + a line of 14 × 1.4 + 12.
constexpr int kHeaderHeight = 44;
constexpr int kDividerHeight = 1;
constexpr int kListMinWidth = 320;
constexpr int kListMaxWidth = 420;
constexpr int kListMaxHeight = 480;
constexpr int kDateMaxWidth = 380;
constexpr int kTimeMaxWidth = 320;
constexpr int kListPadding = 4;
constexpr int kRowGap = 2;
// 8 + a line of 14 × 1.4 + 8.
constexpr int kRowHeight = 36;
constexpr int kRowPadding = 12;
constexpr int kCheckPx = 16;
constexpr char32_t kCheckGlyph = 0xE07C;
const QColor kCheckGreen = QColor::fromRgba(0xFF0F7B0F);
const QColor kOrange = QColor::fromRgba(0xFFD97548);
// Black at 35 %.
const QColor kBarrier = QColor(0, 0, 0, 89);

QColor hairlineColor()
{
    return AppTheme::withOpacity(AppTheme::bdrNeutral(), 0.10);
}

BoxDecoration cardDecoration()
{
    // The same shadow as in PickerCard::shadowMargins. The two must stay in step, or the margins
    // around the box no longer match the shadow painted there.
    return AppTheme::cleanCardDecorationThemed({ .borderRadius = kRadius, .shadow = AppTheme::shadowThemedMd() });
}

QFont rowFont()
{
    return TextStyle { 14, 600, 0, 1.4, {} }.font();
}

// The second hairline of the date picker, above its buttons.
class Hairline : public QWidget
{
public:
    explicit Hairline(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(kDividerHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Half a pixel of colour at the top of a 1 px high widget, matching the line under the
        // card's title.
        p.fillRect(QRectF(0, 0, width(), 0.5), hairlineColor());
    }
};

ModalOptions pickerOptions(int boxWidth, const QMargins &shadow)
{
    ModalOptions options;
    options.barrierColor = kBarrier;
    options.edgeMargin = kEdgeMargin;
    // The card widget is wider than its visible box by the shadow on both sides. With 10 px of
    // shadow left and right, a 420 px box needs a maximum of 440.
    options.maxWidth = boxWidth + shadow.left() + shadow.right();
    return options;
}

TextActionButton *pickerButton(
    const QString &text, std::function<QColor()> color, std::function<void()> onPressed, QWidget *parent)
{
    auto *button = new TextActionButton(text, std::move(onPressed), parent);
    button->setFontPx(14, 600);
    button->setTextStyleColor(std::move(color));
    return button;
}

// The help line some pickers show above their control.
QLayout *helpLine(const QString &text, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setObjectName(QStringLiteral("pickerHelp"));
    label->setStyle(TextStyle { 13, 400, 0.1, 1.45, {} });
    label->setColorFunction([] { return AppTheme::txtSecondary(); });
    // The row has no parent yet; the column that receives it through addLayout takes it over.
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 0, 16, 8);
    row->addWidget(label);
    return row;
}

// Hours and minutes as the locale writes them, without the seconds a
// short format may carry.
QString minuteFormat()
{
    // A locale format of HH:mm:ss gives HH:mm, and any format with an AM/PM marker gives h:mm AP,
    // so five past three in the afternoon shows as 15:05 or 3:05 PM.
    const QString format = QLocale().timeFormat(QLocale::ShortFormat);
    if (format.contains(QLatin1String("AP"), Qt::CaseInsensitive))
        return QStringLiteral("h:mm AP");
    return QStringLiteral("HH:mm");
}

// The hairline and the button row under a picker's control: an optional
// leading button, then Cancel and Done, named after the picker.
void addPickerButtons(
    QWidget *body, QVBoxLayout *column, QWidget *leading, const QString &name, std::function<void()> done)
{
    column->addSpacing(12);
    column->addWidget(new Hairline(body));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(0);
    // The stretch after the optional leading button keeps that button at the left and pushes
    // Cancel and Done to the right, with or without it.
    if (leading)
        row->addWidget(leading);
    row->addStretch(1);
    // Cancel closes without a value, which the picker functions turn into nullopt. Only the done
    // callback is expected to supply one.
    auto *cancel = pickerButton(
        QStringLiteral("Cancel"), [] { return AppTheme::txtSecondary(); }, [body] { closeModal(body); }, body);
    cancel->setObjectName(name + QStringLiteral("Cancel"));
    row->addWidget(cancel);
    row->addSpacing(4);
    auto *doneButton = pickerButton(
        QStringLiteral("Done"), [] { return kOrange; }, std::move(done), body);
    doneButton->setObjectName(name + QStringLiteral("Done"));
    row->addWidget(doneButton);
    column->addLayout(row);
}

// What the date and time pickers' bodies share: a column with an optional
// help line, Cancel and Done under the control, and Enter anywhere but on
// a button as Done.
class PickerBody : public QWidget
{
public:
    PickerBody(const QString &name, const std::optional<QString> &help, QWidget *parent)
        : QWidget(parent)
        , m_column(new QVBoxLayout(this))
    {
        setObjectName(name);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_column->setContentsMargins(0, 12, 0, 0);
        // No spacing of its own: subclasses append their control and then the buttons, and the
        // distances come from explicit spacings and margins.
        m_column->setSpacing(0);
        if (help)
            m_column->addLayout(helpLine(*help, this));
    }

    // Called by both Done and Enter, so the two close the picker with the same value.
    virtual void finish() = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        // Qt passes a key on to the parent when the focused child leaves it unaccepted, so Enter
        // arrives here from the control as well. A child that accepts Enter keeps it.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            event->accept();
            finish();
            return;
        }
        QWidget::keyPressEvent(event);
    }

    QVBoxLayout *m_column;
};

// The date picker's body: the calendar, then the buttons.
class DatePickerBody : public PickerBody
{
public:
    DatePickerBody(QDateTime initial, ElegantDatePickerOptions options, QWidget *parent)
        : PickerBody(QStringLiteral("datePickerBody"), options.helpText, parent)
        , m_selected(std::move(initial))
    {
        m_calendar = new ElegantCalendarWidget(m_selected, this);
        m_calendar->setRange(options.firstDate, options.lastDate);
        // A click only records the day and marks it in the calendar. The picker stays open until
        // Done or Enter, and Cancel drops the choice.
        QObject::connect(m_calendar, &ElegantCalendarWidget::dateSelected, this, [this](const QDateTime &date) {
            m_selected = date;
            m_calendar->setSelectedDate(date);
        });
        m_column->addWidget(m_calendar);
        TextActionButton *clear = nullptr;
        // Without an onClear callback there is no clear button, and addPickerButtons gets null for
        // it.
        if (options.onClear) {
            clear = pickerButton(
                QStringLiteral("Clear due date"), [] { return AppTheme::txtSecondary(); },
                [this, onClear = std::move(options.onClear)] {
                    // The callback may destroy the picker, so the body is checked before it is
                    // used again. Clearing closes without a value: the awaiting caller gets
                    // nullopt, just as for Cancel, and learns of the clearing through the callback
                    // alone.
                    QPointer<DatePickerBody> alive(this);
                    onClear();
                    if (alive)
                        closeModal(this);
                },
                this);
            clear->setObjectName(QStringLiteral("datePickerClear"));
        }
        addPickerButtons(this, m_column, clear, QStringLiteral("datePicker"), [this] { finish(); });
    }

    // Done without a click returns the day passed in, with its time dropped: an initial value of
    // 14:30 comes back as the start of that same day.
    void finish() override
    {
        // The day alone, at its local start (QDate knows DST gaps).
        closeModal(this, QVariant::fromValue(m_selected.date().startOfDay()));
    }

private:
    QDateTime m_selected;
    ElegantCalendarWidget *m_calendar;
};

// The time picker's body: hours and minutes in the locale's short form;
// Up and Down step the section under the caret.
class TimePickerBody : public PickerBody
{
public:
    // An invalid initial time starts the edit at 9:00.
    TimePickerBody(QTime initial, const std::optional<QString> &help, QWidget *parent)
        : PickerBody(QStringLiteral("timePickerBody"), help, parent)
        , m_edit(new QTimeEdit(initial.isValid() ? initial : QTime(9, 0), this))
    {
        m_edit->setObjectName(QStringLiteral("timePickerEdit"));
        m_edit->setDisplayFormat(minuteFormat());
        m_edit->setFont(TextStyle { 22, 500, 0.2, 1.3, {} }.font());
        m_edit->setAlignment(Qt::AlignCenter);
        m_edit->setMinimumHeight(48);
        m_edit->setKeyboardTracking(true);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(16, 4, 16, 0);
        row->addWidget(m_edit);
        m_column->addLayout(row);
        addPickerButtons(this, m_column, nullptr, QStringLiteral("timePicker"), [this] { finish(); });
        // Focus given to the body lands in the time edit, so typing and the arrow keys work at
        // once.
        setFocusProxy(m_edit);
    }

    QTimeEdit *edit() const { return m_edit; }

    void finish() override
    {
        // The initial time may carry seconds that the format does not show. Building a new time
        // drops them: 14:05:30 is returned as 14:05:00.
        const QTime time = m_edit->time();
        closeModal(this, QVariant::fromValue(QTime(time.hour(), time.minute())));
    }

private:
    QTimeEdit *m_edit;
};

} // namespace

// --- PickerCard ---

PickerCard::PickerCard(QString title, QWidget *parent)
    : QWidget(parent)
    , m_title(std::move(title))
{
    setObjectName(QStringLiteral("pickerCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The card places its body without a layout, so this policy flag is what tells the parent to
    // ask heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QMargins PickerCard::shadowMargins() const
{
    // Computed anew on each call, so sizes and painting follow the current theme's shadow.
    return BoxPainter::shadowMargins(AppTheme::shadowThemedMd());
}

QRectF PickerCard::boxRect() const
{
    return QRectF(rect().marginsRemoved(shadowMargins()));
}

// The body must not be null and becomes a child of the card. The optional function gives its
// natural height for a box width and takes precedence over the body's own hints.
void PickerCard::setBody(QWidget *body, std::function<int(int)> height)
{
    m_body = body;
    m_bodyHeight = std::move(height);
    body->setParent(this);
    body->installEventFilter(this);
    updateGeometry();
}

bool PickerCard::eventFilter(QObject *watched, QEvent *event)
{
    // The body is placed by hand, so its new height (another month's rows)
    // reaches the overlay from here.
    if (watched == m_body && event->type() == QEvent::LayoutRequest) {
        if (ModalOverlay *overlay = ModalOverlay::of(this))
            overlay->relayout();
    }
    // The event is only observed; the body still receives it and updates its own layout.
    return QWidget::eventFilter(watched, event);
}

// The limit covers the whole visible box, header and divider included, but not the shadow. A limit
// of 480 leaves at most 435 for the body (480 - 44 - 1).
void PickerCard::setMaxBoxHeight(int height)
{
    m_maxBoxHeight = height;
    updateGeometry();
}

int PickerCard::bodyHeight(int boxWidth) const
{
    if (!m_body)
        return 0;
    int natural = 0;
    // The height function comes first, then height-for-width, then the plain size hint. The result
    // is kept between zero and the space under the header; the inner max keeps the upper bound
    // from falling below zero, which std::clamp requires.
    if (m_bodyHeight)
        natural = m_bodyHeight(boxWidth);
    else if (m_body->hasHeightForWidth())
        natural = m_body->heightForWidth(boxWidth);
    else
        natural = m_body->sizeHint().height();
    return std::clamp(natural, 0, std::max(0, m_maxBoxHeight - kHeaderHeight - kDividerHeight));
}

int PickerCard::heightForWidth(int width) const
{
    const QMargins shadow = shadowMargins();
    // The incoming width includes the shadow, while the body is measured at the box width alone.
    // The shadow's top and bottom are added back to the result.
    const int box = std::max(0, width - shadow.left() - shadow.right());
    return shadow.top() + kHeaderHeight + kDividerHeight + bodyHeight(box) + shadow.bottom();
}

QSize PickerCard::sizeHint() const
{
    const QMargins shadow = shadowMargins();
    const int w = kListMinWidth + shadow.left() + shadow.right();
    return { w, heightForWidth(w) };
}

void PickerCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (!m_body)
        return;
    const QRect box = rect().marginsRemoved(shadowMargins());
    const int top = box.top() + kHeaderHeight + kDividerHeight;
    // QRect::bottom() is the last pixel inside, hence the + 1: a box from 0 with height 300 has
    // bottom 299 and gives the body 255 below the 45 px of header and divider. The body gets the
    // room there is, even when it would like more.
    m_body->setGeometry(box.left(), top, box.width(), std::max(0, box.bottom() + 1 - top));
}

void PickerCard::changeEvent(QEvent *event)
{
    // The colours are read while painting, so a repaint is enough to follow a palette change.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

void PickerCard::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QRectF box = boxRect();
    BoxPainter::paint(p, box, cardDecoration());
    p.setFont(TextStyle { 14, 600, 0.2, 1.4, {} }.font());
    p.setPen(AppTheme::txtPrimary());
    // 16 px in from the sides and 12 from the top and bottom of the 44 px header, which leaves a
    // 20 px line for the title.
    const QRectF title(box.left() + 16, box.top() + 12, box.width() - 32, kHeaderHeight - 24);
    p.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(m_title, Qt::ElideRight, int(title.width())));
    p.fillRect(QRectF(box.left(), box.top() + kHeaderHeight, box.width(), 0.5), hairlineColor());
}

// --- PickerList ---

PickerList::PickerList(QStringList labels, QList<bool> selected, QWidget *parent)
    : QWidget(parent)
    , m_labels(std::move(labels))
    , m_selected(std::move(selected))
{
    setObjectName(QStringLiteral("pickerList"));
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    // One flag per label, so isSelected can be asked for any row. Missing flags become false and
    // surplus ones are dropped: five labels with two flags get three more false ones.
    m_selected.resize(m_labels.size());
}

// The painter replaces the label and the check mark of a row. The highlight is still drawn beneath
// it, and row height and hit testing stay the same.
void PickerList::setRowPainter(RowPainter painter)
{
    m_rowPainter = std::move(painter);
    update();
}

void PickerList::setAnswer(std::function<QVariant(int index)> answer)
{
    m_answer = std::move(answer);
}

void PickerList::setRows(QStringList labels, QList<bool> selected)
{
    m_labels = std::move(labels);
    m_selected = std::move(selected);
    m_selected.resize(m_labels.size());
    // Both are indices into the old rows and would point at the wrong row, or past the end, after
    // the change.
    m_hovered = -1;
    m_current = -1;
    updateGeometry();
    update();
}

QSize PickerList::sizeHint() const
{
    const int n = rowCount();
    // Gaps go between rows only: three rows need 8 + 108 + 4 = 120, and an empty list is just its
    // padding of 8.
    return { kListMinWidth, 2 * kListPadding + n * kRowHeight + std::max(0, n - 1) * kRowGap };
}

QRect PickerList::rowRect(int index) const
{
    // Rows repeat every 38 px, so row 2 starts at 4 + 2 × 38 = 80. rowAt does the reverse sum and
    // has to change with it.
    return QRect(kListPadding, kListPadding + index * (kRowHeight + kRowGap), width() - 2 * kListPadding, kRowHeight);
}

int PickerList::rowAt(QPoint pos) const
{
    if (pos.x() < kListPadding || pos.x() >= width() - kListPadding)
        return -1;
    const int y = pos.y() - kListPadding;
    if (y < 0)
        return -1;
    const int index = y / (kRowHeight + kRowGap);
    // The remainder tells a row from the gap under it: with y at 37 the index is 0, but 37 is past
    // the 36 px row, so the result is -1. The last 2 px of each step therefore belong to no row.
    if (index >= rowCount() || y - index * (kRowHeight + kRowGap) >= kRowHeight)
        return -1;
    return index;
}

void PickerList::choose(int index)
{
    // The current option stays where it is: choosing it again changes nothing.
    if (index < 0 || index >= rowCount() || isSelected(index))
        return;
    // Without an answer function the value is the row's index, which is what showElegantPickerRows
    // converts back.
    closeModal(this, m_answer ? m_answer(index) : QVariant(index));
}

void PickerList::moveCurrent(int step)
{
    if (rowCount() == 0)
        return;
    int row = m_current;
    // With no current row, Down starts just before the first and Up just after the last, so one
    // step lands on the first or last row. Steps past either end stop there and do not wrap.
    if (row < 0)
        row = step > 0 ? -1 : rowCount();
    row = std::clamp(row + step, 0, rowCount() - 1);
    m_current = row;
    // Keep the row in view inside the picker's scroll area.
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<QScrollArea *>(w)) {
            // The margin of one row height around the row's centre brings the whole row into view
            // and part of its neighbours. Only the nearest scroll area is moved.
            area->ensureVisible(rowRect(row).center().x(), rowRect(row).center().y(), 0, kRowHeight);
            break;
        }
    }
    update();
}

void PickerList::mouseMoveEvent(QMouseEvent *event)
{
    int row = rowAt(event->position().toPoint());
    // A selected row counts as no row: it gets no highlight and no hand cursor, in line with
    // choose, which ignores it.
    if (row >= 0 && isSelected(row))
        row = -1;
    if (row == m_hovered)
        return;
    m_hovered = row;
    setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    update();
}

void PickerList::leaveEvent(QEvent *)
{
    m_hovered = -1;
    update();
}

void PickerList::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    event->accept();
    // A release in a gap or outside the rows gives -1, which choose ignores.
    choose(rowAt(event->position().toPoint()));
}

void PickerList::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Down:
        moveCurrent(1);
        break;
    case Qt::Key_Up:
        moveCurrent(-1);
        break;
    case Qt::Key_Home:
        // A step of the full row count reaches the end from anywhere. With five rows, Home from
        // row 3 gives -2, clamped to 0; with no current row it starts from 5 and also lands on 0.
        moveCurrent(-rowCount());
        break;
    case Qt::Key_End:
        moveCurrent(rowCount());
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // May still be -1 when no arrow key was used, in which case choose does nothing. Moving
        // over a selected row is allowed, but choosing it is not.
        choose(m_current);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // Reached by handled keys only; the default case returns early so that other keys can go on to
    // the parent widgets.
    event->accept();
}

void PickerList::paintEvent(QPaintEvent *event)
{
    SmoothPainter p(this);
    p.setFont(rowFont());
    const QFontMetricsF metrics(p.font());
    for (int i = 0; i < rowCount(); ++i) {
        const QRect r = rowRect(i);
        if (!r.intersects(event->rect()))
            continue;
        // The keyboard row is highlighted only while the list has focus; the hovered row does not
        // depend on it.
        if (i == m_hovered || (i == m_current && hasFocus())) {
            paintFilledRoundedRect(p, QRectF(r), AppTheme::bgSecondary(), 6);
        }
        if (m_rowPainter) {
            // Saved and restored so that a custom painter's pen, font or clip does not carry over
            // to the next row.
            p.save();
            m_rowPainter(p, r, i);
            p.restore();
            continue;
        }
        // In a list 320 wide a row spans 4 to 316, so the content ends at 304. A check mark takes
        // 288 to 304 and moves the text's end to 280, leaving 264 px for the label from 16 on.
        qreal right = r.right() + 1 - kRowPadding;
        if (isSelected(i)) {
            Icon::paintGlyph(p, kCheckGlyph, kCheckGreen,
                QRectF(right - kCheckPx, r.center().y() - kCheckPx / 2.0 + 0.5, kCheckPx, kCheckPx), kCheckPx);
            right -= kCheckPx + 8;
        }
        const QRectF text(
            r.left() + kRowPadding, r.top(), std::max<qreal>(0, right - r.left() - kRowPadding), r.height());
        p.setPen(AppTheme::txtPrimary());
        p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
            metrics.elidedText(m_labels.at(i), Qt::ElideRight, text.width()));
    }
}

// --- the pickers ---

QCoro::Task<std::optional<int>> showElegantPickerRows(
    QWidget *context, QString title, QStringList labels, QList<bool> selected)
{
    auto *card = new PickerCard(std::move(title));
    card->setObjectName(QStringLiteral("listPickerCard"));
    QScrollArea *area = kit::plainScrollArea(nullptr, QStringLiteral("pickerScroll"));
    // The rows take the focus (and the arrow keys), not their frame.
    area->setFocusPolicy(Qt::NoFocus);
    auto *list = new PickerList(std::move(labels), std::move(selected));
    list->setAutoFillBackground(false);
    area->setWidget(list);
    QPointer<PickerList> rows(list);
    // The scroll area's own hint does not follow the rows, so the card asks the list each time it
    // is measured. The guarded pointer gives 0 once the list is gone.
    card->setBody(area, [rows](int) { return rows ? rows->sizeHint().height() : 0; });
    // Eleven rows need 424 px and fit the 435 left under the header; twelve need 462, so from
    // there on the list scrolls.
    card->setMaxBoxHeight(kListMaxHeight);
    // At most 420 wide: 320 at least in any window of 368 or more; below
    // that the 24 px from the window's edges win.
    QPointer<ModalOverlay> overlay
        = ModalHost::of(context).open(context, card, pickerOptions(kListMaxWidth, card->shadowMargins()));
    if (!overlay)
        co_return std::nullopt;
    // The coroutine waits here until the overlay closes. A close without a value, or with one that
    // is not convertible to an int, counts as no choice.
    const std::optional<QVariant> result = co_await ModalHost::result(overlay);
    if (!result || !result->canConvert<int>())
        co_return std::nullopt;
    co_return result->toInt();
}

// A shorthand that packs its arguments into the options and passes on the other overload's task;
// title and help text keep their defaults.
QCoro::Task<std::optional<QDateTime>> showElegantDatePicker(QWidget *context, QDateTime initialDate,
    std::optional<QDate> firstDate, std::optional<QDate> lastDate, std::function<void()> onClear)
{
    return showElegantDatePicker(context, std::move(initialDate),
        ElegantDatePickerOptions { .firstDate = firstDate, .lastDate = lastDate, .onClear = std::move(onClear) });
}

QCoro::Task<std::optional<QDateTime>> showElegantDatePicker(
    QWidget *context, QDateTime initialDate, ElegantDatePickerOptions options)
{
    // The title is read here, before the options are moved into the body below.
    auto *card = new PickerCard(options.title);
    card->setObjectName(QStringLiteral("datePickerCard"));
    // No height function is given, so the card asks the body itself and the calendar's height can
    // vary with the month.
    card->setBody(new DatePickerBody(std::move(initialDate), std::move(options), card));
    QPointer<ModalOverlay> overlay
        = ModalHost::of(context).open(context, card, pickerOptions(kDateMaxWidth, card->shadowMargins()));
    if (!overlay)
        co_return std::nullopt;
    const std::optional<QVariant> result = co_await ModalHost::result(overlay);
    if (!result || !result->canConvert<QDateTime>())
        co_return std::nullopt;
    co_return result->toDateTime();
}

QCoro::Task<std::optional<QTime>> showElegantTimePicker(
    QWidget *context, QTime initialTime, ElegantTimePickerOptions options)
{
    auto *card = new PickerCard(options.title);
    card->setObjectName(QStringLiteral("timePickerCard"));
    auto *body = new TimePickerBody(initialTime, options.helpText, card);
    card->setBody(body);
    QPointer<ModalOverlay> overlay
        = ModalHost::of(context).open(context, card, pickerOptions(kTimeMaxWidth, card->shadowMargins()));
    if (!overlay)
        co_return std::nullopt;
    // Done after opening, once the card is in the overlay, so that the time can be typed straight
    // away.
    body->edit()->setFocus(Qt::OtherFocusReason);
    const std::optional<QVariant> result = co_await ModalHost::result(overlay);
    // Tests for the exact type, since canConvert would also accept a string or a QDateTime as a
    // time.
    if (!result || result->typeId() != QMetaType::QTime)
        co_return std::nullopt;
    co_return result->toTime();
}
