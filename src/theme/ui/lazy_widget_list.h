#pragma once

#include <QAbstractScrollArea>
#include <QMargins>
#include <functional>
#include <vector>

// A vertical list of widget rows that builds only the rows in view (plus a
// margin), guesses the height of rows it has not built, and measures each
// built row by its height for the row width. When a row above the view
// changes height the scroll position moves with it, so what the user reads
// stays put. Rows that leave the built range are deleted.
class LazyWidgetList : public QAbstractScrollArea
{
    Q_OBJECT
public:
    using Builder = std::function<QWidget *(QWidget *parent, int index)>;

    explicit LazyWidgetList(QWidget *parent = nullptr);

    void setBuilder(Builder builder);
    // Replaces every row: none is kept, the list starts from the top.
    void reset(int count);
    // Adds rows at the end without touching the built ones.
    void append(int count);
    // Grows or shrinks the list at its end (a trailing loading row).
    void setCount(int count);
    // Builds one row again (its content changed).
    void rebuild(int index);
    int count() const { return int(m_rows.size()); }

    void setPadding(const QMargins &padding);
    QMargins padding() const { return m_padding; }
    // The rows' width for a viewport width (a centred column); absent means
    // the viewport's width less the padding.
    void setColumnWidth(std::function<int(int viewportWidth)> columnWidth);
    // What an unbuilt row is thought to measure.
    void setEstimatedRowHeight(int height);
    // Rows built beyond each edge of the view, in pixels.
    void setOverscan(int pixels);

    // The built row, or nullptr when it is not in the built range.
    QWidget *rowWidget(int index) const;
    int builtCount() const;
    // The row's top in content coordinates (measured or estimated above it).
    int rowTop(int index) const;
    int contentHeight() const;
    int rowWidth() const;
    void scrollToRow(int index);

signals:
    // The scroll position moved (value and the largest value then).
    void scrolled(int value, int maximum);
    // A wheel or drag asked to scroll a list that cannot: it fits its view.
    void scrollAttempted();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Row
    {
        QWidget *widget = nullptr;
        int height = 0;
        bool measured = false;
    };

    void layoutRows();
    void updateScrollRange();
    int measure(QWidget *widget, int width) const;
    int firstRowAt(int y) const;
    void recomputeTops(int from);
    void releaseRow(int index);

    Builder m_builder;
    std::vector<Row> m_rows;
    // m_tops[i] is the content y of row i; one extra entry holds the end.
    std::vector<int> m_tops;
    QMargins m_padding;
    std::function<int(int)> m_columnWidth;
    int m_estimate = 56;
    int m_overscan = 400;
    // The range of rows built at the last layout.
    int m_builtFirst = -1;
    int m_builtLast = -1;
    bool m_laying = false;
    QPoint m_dragStart;
};
