#pragma once

#include "theme/ui/popup_placement.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class PopupLayer;
class QKeyEvent;

template<typename T> struct ElegantPopupItem
{
    T value;
    QString label;
    std::optional<char32_t> icon;
    // Drawn instead of the glyph when set (a file under assets/icons).
    std::optional<QString> svgAsset;
    bool enabled = true;
    bool destructive = false;
    bool selected = false;
};

// One row as the menu draws it; `group` is the index of the first row with
// an equal value, so rows of the same value toggle together.
struct ElegantPopupRow
{
    QString label;
    char32_t icon = 0;
    QString svgAsset;
    bool enabled = true;
    bool destructive = false;
    bool selected = false;
    int group = 0;
};

struct ElegantPopupOptions
{
    PopupAlign align = PopupAlign::start;
    // Single-select only: close after a pick.
    bool dismissOnSelect = true;
    // Shown above the rows; the menu takes ownership.
    QWidget *header = nullptr;
    int menuWidth = 240;
    // Rows toggle their check marks and the menu stays open.
    bool multiSelect = false;
};

// What showElegantPopup answers with at once. Copies share one state, so a
// toggle button can keep one and ask whether its menu is still open.
class ElegantPopupHandle
{
public:
    // Already dismissed: nothing was shown.
    ElegantPopupHandle();
    explicit ElegantPopupHandle(PopupLayer *layer);

    bool isDismissed() const { return m_state->dismissed; }
    // Removes the menu the first time; later calls do nothing.
    void dismiss();
    PopupLayer *layer() const;

private:
    struct State
    {
        bool dismissed = false;
        QPointer<PopupLayer> layer;
    };
    std::shared_ptr<State> m_state;
};

// The menu box: header, divider, rows. It reports the index of the row
// tapped; what a tap means (toggle, close) is decided here, what it does is
// the caller's.
class ElegantPopupMenu : public QWidget
{
    Q_OBJECT
public:
    ElegantPopupMenu(QList<ElegantPopupRow> rows, const ElegantPopupOptions &options, QWidget *parent = nullptr);

    // What placement reads before the menu is laid out: rows at 48 px plus
    // 16 of padding; the header is not counted.
    static qreal estimatedHeight(int rowCount);

    int rowCount() const { return int(m_rows.size()); }
    QString rowLabel(int index) const { return m_rows.value(index).label; }
    // The row's icon-font glyph (0: none).
    char32_t rowIcon(int index) const { return m_rows.value(index).icon; }
    bool isRowEnabled(int index) const { return m_rows.value(index).enabled; }
    // Where row i lies, in the menu's coordinates.
    QRect rowRect(int index) const;
    int hoveredRow() const { return m_hovered; }
    bool isRowSelected(int index) const;
    // The box without the room left for its shadow.
    QRect boxRect() const;
    // Where the box's top-left corner sits inside the widget.
    QPoint boxOffset() const;
    // 0 → 1 over the entry; tests and screenshots see the end state.
    void setEntryProgress(qreal progress);
    // The most the box may take; past it the rows scroll with the wheel, so
    // a long list never runs out of reach below the window.
    void setMaxBoxHeight(int height);
    // Where the visible rows lie, in the menu's coordinates.
    QRect rowsViewport() const;

    // Up and Down move the highlight over the enabled rows (the first press
    // lands on the first or last one), Enter or Return taps the highlighted
    // row. True when the key was used.
    bool handleKey(QKeyEvent *event);

    QSize sizeHint() const override;

signals:
    void rowTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int rowAt(QPoint pos) const;
    void tap(int index);
    int rowsTop() const;
    int naturalBoxHeight() const;
    int overflow() const;
    void setHovered(int index);

    QList<ElegantPopupRow> m_rows;
    ElegantPopupOptions m_options;
    QSet<int> m_selectedGroups;
    int m_hovered = -1;
    int m_pressed = -1;
    qreal m_entry = 1;
    int m_maxBoxHeight = std::numeric_limits<int>::max();
    int m_scroll = 0;
};

// Opens the menu under (or above) the anchor. Each tapped row's index goes
// to onSelected. An anchor that is hidden or has no size shows nothing and
// answers with an already dismissed handle. The menu closes when the anchor
// is hidden or destroyed, so leaving the page closes it too.
ElegantPopupHandle showElegantPopupRows(QWidget *anchor, QList<ElegantPopupRow> rows,
    std::function<void(int index)> onSelected, ElegantPopupOptions options = {});

// The same menu with its corner at a pointer position (a context menu);
// it closes when the context is hidden or destroyed.
ElegantPopupHandle showElegantPopupRowsAt(QWidget *context, QPoint globalPos, QList<ElegantPopupRow> rows,
    std::function<void(int index)> onSelected, ElegantPopupOptions options = {});

// A single pick to await: the tapped row's index, or nothing when the menu
// closed without one (a press outside, Escape, the anchor hidden or gone).
// The menu opens in the popup layer; nothing waits in a nested loop.
QCoro::Task<std::optional<int>> chooseElegantPopupRows(
    QWidget *anchor, QList<ElegantPopupRow> rows, ElegantPopupOptions options = {});
QCoro::Task<std::optional<int>> chooseElegantPopupRowsAt(
    QWidget *context, QPoint globalPos, QList<ElegantPopupRow> rows, ElegantPopupOptions options = {});

namespace detail {
template<typename T> QList<ElegantPopupRow> popupRows(const QList<ElegantPopupItem<T>> &items, QList<T> *values)
{
    QList<ElegantPopupRow> rows;
    for (const ElegantPopupItem<T> &item : items) {
        int group = int(values->size());
        for (int j = 0; j < values->size(); ++j) {
            if (values->at(j) == item.value) {
                group = j;
                break;
            }
        }
        values->append(item.value);
        rows.append({ item.label, item.icon.value_or(0), item.svgAsset.value_or(QString()), item.enabled,
            item.destructive, item.selected, group });
    }
    return rows;
}

template<typename T> QCoro::Task<std::optional<T>> pickedValue(QCoro::Task<std::optional<int>> pick, QList<T> values)
{
    const std::optional<int> index = co_await std::move(pick);
    if (!index || *index < 0 || *index >= values.size())
        co_return std::nullopt;
    co_return values.at(*index);
}
} // namespace detail

template<typename T>
QCoro::Task<std::optional<T>> chooseElegantPopup(
    QWidget *anchor, const QList<ElegantPopupItem<T>> &items, ElegantPopupOptions options = {})
{
    QList<T> values;
    QList<ElegantPopupRow> rows = detail::popupRows(items, &values);
    return detail::pickedValue(chooseElegantPopupRows(anchor, std::move(rows), options), std::move(values));
}

template<typename T>
QCoro::Task<std::optional<T>> chooseElegantPopupAt(
    QWidget *context, QPoint globalPos, const QList<ElegantPopupItem<T>> &items, ElegantPopupOptions options = {})
{
    QList<T> values;
    QList<ElegantPopupRow> rows = detail::popupRows(items, &values);
    return detail::pickedValue(
        chooseElegantPopupRowsAt(context, globalPos, std::move(rows), options), std::move(values));
}

template<typename T>
ElegantPopupHandle showElegantPopup(QWidget *anchor, const QList<ElegantPopupItem<T>> &items,
    std::function<void(const T &)> onSelected, ElegantPopupOptions options = {})
{
    auto values = std::make_shared<QList<T>>();
    QList<ElegantPopupRow> rows = detail::popupRows(items, values.get());
    return showElegantPopupRows(
        anchor, std::move(rows),
        [values, onSelected = std::move(onSelected)](int index) {
            if (onSelected)
                onSelected(values->at(index));
        },
        options);
}
