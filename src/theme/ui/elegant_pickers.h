#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

class QPainter;

class ElegantCalendarWidget;
class QScrollArea;

template<typename T> struct ElegantPickerItem
{
    T value;
    QString label;
};

// What the list picker answers when an option was chosen: the record tells
// a dismissal (no record) from an option whose value is itself empty.
template<typename T> struct PickerChoice
{
    T value;
};

// The card both pickers share: radius 12, the medium themed shadow, a
// header with the title, a hairline, then the body.
class PickerCard : public QWidget
{
    Q_OBJECT
public:
    explicit PickerCard(QString title, QWidget *parent = nullptr);

    // The body's height at a box width comes from its height-for-width
    // unless a function is given (a scroll area has none of its own).
    void setBody(QWidget *body, std::function<int(int)> height = {});
    QWidget *body() const { return m_body; }
    // The box never grows past this; the body gives up the difference.
    void setMaxBoxHeight(int height);
    QString title() const { return m_title; }
    // Room kept around the box for the shadow.
    QMargins shadowMargins() const;
    QRectF boxRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int bodyHeight(int boxWidth) const;

    QString m_title;
    QWidget *m_body = nullptr;
    std::function<int(int)> m_bodyHeight;
    int m_maxBoxHeight = QWIDGETSIZE_MAX;
};

// The options of the list picker, painted as rows; a tap (or Enter) on a row
// other than the selected one closes the picker with that row's index.
class PickerList : public QWidget
{
    Q_OBJECT
public:
    PickerList(QStringList labels, QList<bool> selected, QWidget *parent = nullptr);

    // Paints a row's content in place of its label and check; the hover
    // ground stays the list's own.
    using RowPainter = std::function<void(QPainter &painter, const QRect &row, int index)>;
    void setRowPainter(RowPainter painter);
    // What a chosen row closes the picker with: its index unless set.
    void setAnswer(std::function<QVariant(int index)> answer);
    // Other rows in place of these (a searched list); none hovered or current.
    void setRows(QStringList labels, QList<bool> selected);

    int rowCount() const { return int(m_labels.size()); }
    QString label(int index) const { return m_labels.value(index); }
    QRect rowRect(int index) const;
    bool isSelected(int index) const { return m_selected.value(index); }
    int hoveredRow() const { return m_hovered; }
    // The row the arrow keys have reached, -1 before the first key.
    int currentRow() const { return m_current; }
    QSize sizeHint() const override;
    // As tall as its rows, so the scroll area scrolls instead of squeezing.
    QSize minimumSizeHint() const override { return { 0, sizeHint().height() }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    int rowAt(QPoint pos) const;
    void choose(int index);
    void moveCurrent(int step);

    QStringList m_labels;
    QList<bool> m_selected;
    RowPainter m_rowPainter;
    std::function<QVariant(int)> m_answer;
    int m_hovered = -1;
    int m_current = -1;
};

// Opens the list picker: a row per label, the rows marked selected show the
// check and ignore taps. Answers the chosen index, nothing when dismissed.
QCoro::Task<std::optional<int>> showElegantPickerRows(
    QWidget *context, QString title, QStringList labels, QList<bool> selected);

template<typename T>
QCoro::Task<std::optional<PickerChoice<T>>> showElegantPicker(
    QWidget *context, QString title, QList<ElegantPickerItem<T>> items, std::optional<T> selected)
{
    QStringList labels;
    QList<bool> marks;
    for (const ElegantPickerItem<T> &item : items) {
        labels.append(item.label);
        // Every option equal to the current value is marked.
        marks.append(selected.has_value() && item.value == *selected);
    }
    const std::optional<int> index = co_await showElegantPickerRows(context, std::move(title), labels, marks);
    if (!index || *index < 0 || *index >= items.size())
        co_return std::nullopt;
    co_return PickerChoice<T> { items.at(*index).value };
}

// The due-date picker: the month calendar with Done, Cancel and, when
// onClear is given, "Clear due date" (which runs it and answers nothing).
// Done answers the selected day at its local start: a day whose midnight
// is skipped by a DST change starts at the first valid time.
QCoro::Task<std::optional<QDateTime>> showElegantDatePicker(QWidget *context, QDateTime initialDate,
    std::optional<QDate> firstDate, std::optional<QDate> lastDate, std::function<void()> onClear = {});

struct ElegantDatePickerOptions
{
    QString title = QStringLiteral("Pick a due date");
    // A line under the title saying what the date is for.
    std::optional<QString> helpText;
    std::optional<QDate> firstDate;
    std::optional<QDate> lastDate;
    std::function<void()> onClear;
};
// The same picker under a title of the caller's.
QCoro::Task<std::optional<QDateTime>> showElegantDatePicker(
    QWidget *context, QDateTime initialDate, ElegantDatePickerOptions options);

struct ElegantTimePickerOptions
{
    QString title = QStringLiteral("Pick a time");
    std::optional<QString> helpText;
};
// A time of day, to the minute, in the locale's short form: Done (or
// Enter) answers it, Cancel, Escape and a click outside answer nothing.
QCoro::Task<std::optional<QTime>> showElegantTimePicker(
    QWidget *context, QTime initialTime, ElegantTimePickerOptions options = {});
