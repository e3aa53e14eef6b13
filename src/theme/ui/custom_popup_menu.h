#pragma once

#include <QColor>
#include <QCoroTask>
#include <QList>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <optional>

template<typename T> struct CustomPopupItem
{
    T value;
    QString label;
    std::optional<char32_t> icon;
    QColor iconColor;
    QColor textColor;
};

struct CustomPopupRow
{
    QString label;
    char32_t icon = 0;
    QColor iconColor;
    QColor textColor;
};

// The rows of the menu; a tap closes the modal it sits in with the row index.
class CustomPopupPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CustomPopupPanel(QList<CustomPopupRow> rows, QWidget *parent = nullptr);

    QRect rowRect(int index) const;
    int hoveredRow() const { return m_hovered; }
    // 0 → 1 over the entry; with animations off it is 1 at once.
    qreal entryProgress() const { return m_entry; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int rowAt(QPoint pos) const;

    QList<CustomPopupRow> m_rows;
    int m_hovered = -1;
    qreal m_entry = 1;
    bool m_entered = false;
};

// A small menu at a pointer position (a row's context menu). It opens as a
// modal with a clear barrier that leaves the modal presence alone, and
// answers with the chosen row, or nothing for a tap outside or Escape.
class CustomPopupMenu
{
public:
    // What placement reads before the panel is laid out: 180 wide, 40 per
    // row plus 12.
    static QSize estimatedSize(int rowCount);

    static QCoro::Task<std::optional<int>> showRows(QWidget *context, QList<CustomPopupRow> rows, QPoint globalPos);

    template<typename T>
    static QCoro::Task<std::optional<T>> show(QWidget *context, QList<CustomPopupItem<T>> items, QPoint globalPos)
    {
        QList<CustomPopupRow> rows;
        for (const CustomPopupItem<T> &item : items)
            rows.append({ item.label, item.icon.value_or(0), item.iconColor, item.textColor });
        const std::optional<int> index = co_await showRows(context, std::move(rows), globalPos);
        if (!index || *index < 0 || *index >= items.size())
            co_return std::nullopt;
        co_return items.at(*index).value;
    }
};
