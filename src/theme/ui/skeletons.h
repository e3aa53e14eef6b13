#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class ShimmerLoader;

// One bar of a placeholder column: its width is a share of the window's,
// a fixed width, or the column's own; never wider than the column.
struct SkeletonBar
{
    enum class Width { Column, Fixed, WindowShare };
    Width width = Width::Column;
    qreal value = 0;
    qreal height = 14;
    int bottomMargin = 0;
};

// A column of shimmer bars laid out by their rules whenever the column or
// the window changes width.
class SkeletonColumn : public QWidget
{
    Q_OBJECT
public:
    explicit SkeletonColumn(QList<SkeletonBar> bars, QWidget *parent = nullptr);

    QList<ShimmerLoader *> bars() const { return m_blocks; }
    // The width bar i takes in a column this wide.
    int barWidth(int index, int columnWidth) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();

    QList<SkeletonBar> m_bars;
    QList<ShimmerLoader *> m_blocks;
};

// A placeholder document card: a title bar and two text bars, the second
// 70 % of the window's width, over a footer with a short chip bar on the
// left and a date bar on the right.
class DocumentCardSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit DocumentCardSkeleton(QWidget *parent = nullptr);

    SkeletonColumn *column() const { return m_column; }
    ShimmerLoader *chipBar() const { return m_chip; }
    ShimmerLoader *dateBar() const { return m_date; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SkeletonColumn *m_column;
    ShimmerLoader *m_chip;
    ShimmerLoader *m_date;
};

// A placeholder list row: a 48 px circle beside a title bar and n lines.
class ShimmerListItem : public QWidget
{
    Q_OBJECT
public:
    explicit ShimmerListItem(int lineCount = 2, QWidget *parent = nullptr);

    SkeletonColumn *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SkeletonColumn *m_column;
};

// The placeholder of a tracked source: a 40 px circle and four bars.
class TrackerItemSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit TrackerItemSkeleton(QWidget *parent = nullptr);

    SkeletonColumn *column() const { return m_column; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SkeletonColumn *m_column;
};

// The small endless ring of a list waiting for its next page.
class LoadingIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit LoadingIndicator(QWidget *parent = nullptr);
    // The ring in a colour of the page's own.
    explicit LoadingIndicator(const QColor &color, QWidget *parent = nullptr);

    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
};

// The loading row at a list's end: the ring with 16 px around it, centred.
class PaginationLoadingIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit PaginationLoadingIndicator(QWidget *parent = nullptr);
};
