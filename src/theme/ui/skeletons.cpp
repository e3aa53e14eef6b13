/*
 * Composes loading placeholders from shimmer blocks, and loading rings from a turning arc over a
 * faint track. Each card describes its text as a list of bars and hands it to a SkeletonColumn,
 * which makes one block per bar and positions them whenever it is resized. A card's layout margins
 * are its outer margin plus 16 px of padding, while painting removes the outer margin alone, so
 * the card's surface surrounds the content. The shimmer blocks run their own animation.
 */
#include "theme/ui/skeletons.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kIndigo = 0xFF3D4A94;

// A card painted with the clean card decoration, inside its outer margin.
void paintCard(QWidget *widget, const QMargins &margin)
{
    SmoothPainter p(widget);
    BoxPainter::paint(
        p, QRectF(widget->rect()).marginsRemoved(margin.toMarginsF()), AppTheme::cleanCardDecorationThemed());
}

// Each margin serves both the layout and paintCard(); using different values in the two would
// shift the content against the card.
const QMargins kListItemMargin(16, 8, 16, 8);
const QMargins kTrackerMargin(16, 6, 16, 6);

} // namespace

// --- column ---

SkeletonColumn::SkeletonColumn(QList<SkeletonBar> bars, QWidget *parent)
    : QWidget(parent)
    , m_bars(std::move(bars))
{
    setObjectName(QStringLiteral("skeletonColumn"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Blocks are appended in bar order: place() pairs the two lists by index. They are given the
    // fill width because place() decides their real one.
    for (const SkeletonBar &bar : m_bars)
        m_blocks.append(
            new ShimmerLoader(ShimmerLoader::fill, bar.height, 4, ShimmerShape::Rectangle, std::nullopt, this));
}

int SkeletonColumn::barWidth(int index, int columnWidth) const
{
    const SkeletonBar &bar = m_bars.at(index);
    qreal wanted = columnWidth;
    if (bar.width == SkeletonBar::Width::Fixed)
        wanted = bar.value;
    else if (bar.width == SkeletonBar::Width::WindowShare)
        wanted = bar.value * ResponsiveUtils::mediaWidth(this);
    // A share of 0.6 in a 1000 px window wants 600 px, but a 400 px column limits it to 400.
    // Treating a negative column width as 0 keeps the upper bound from falling below the lower
    // one, which std::clamp requires.
    return std::clamp(int(std::round(wanted)), 0, std::max(columnWidth, 0));
}

QSize SkeletonColumn::sizeHint() const
{
    qreal height = 0;
    for (const SkeletonBar &bar : m_bars)
        height += bar.height + bar.bottomMargin;
    // The height counts the last bar's bottom margin too. The 200 is only a preferred width, as
    // the minimum is 0.
    return { 200, int(std::ceil(height)) };
}

QSize SkeletonColumn::minimumSizeHint() const
{
    return { 0, sizeHint().height() };
}

void SkeletonColumn::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void SkeletonColumn::place()
{
    qreal y = 0;
    // No layout manages the blocks. y stays fractional and is rounded for each bar, so rounding
    // errors do not add up down the column.
    for (int i = 0; i < m_bars.size(); ++i) {
        const SkeletonBar &bar = m_bars.at(i);
        m_blocks.at(i)->setGeometry(0, int(std::round(y)), barWidth(i, width()), int(std::ceil(bar.height)));
        y += bar.height + bar.bottomMargin;
    }
}

// --- list item ---

ShimmerListItem::ShimmerListItem(int lineCount, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("shimmerListItem"));
    // With two lines the bars take 60 %, 70 % and 40 % of the window's width, and the column is 20
    // + 8 + 14 + 6 + 14 = 62 px high. A count of 0 or less leaves the title bar alone, with its 8
    // px margin.
    QList<SkeletonBar> bars { { SkeletonBar::Width::WindowShare, 0.6, 20, 8 } };
    for (int i = 0; i < lineCount; ++i) {
        const bool last = i == lineCount - 1;
        bars.append({ SkeletonBar::Width::WindowShare, last ? 0.4 : 0.7, 14, last ? 0 : 6 });
    }
    // The sums are 32 px at the sides and 24 px at top and bottom.
    auto *row = kit::rowLayout(this, kListItemMargin + QMargins(16, 16, 16, 16), 12);
    row->addWidget(new ShimmerLoader(48, 48, 0, ShimmerShape::Circle, std::nullopt, this), 0, Qt::AlignTop);
    m_column = new SkeletonColumn(bars, this);
    // The stretch gives the column all the width the circle leaves.
    row->addWidget(m_column, 1, Qt::AlignTop);
}

void ShimmerListItem::paintEvent(QPaintEvent *)
{
    paintCard(this, kListItemMargin);
}

// --- document card ---

DocumentCardSkeleton::DocumentCardSkeleton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("documentCardSkeleton"));
    auto *column = kit::columnLayout(this, kListItemMargin + QMargins(16, 16, 16, 16), 12);
    // Bars of the Column kind ignore their value, here 0. The column's height is 16 + 10 + 12 + 6
    // + 12 = 56 px.
    m_column = new SkeletonColumn({ { SkeletonBar::Width::Column, 0, 16, 10 }, { SkeletonBar::Width::Column, 0, 12, 6 },
                                      { SkeletonBar::Width::WindowShare, 0.7, 12, 0 } },
        this);
    column->addWidget(m_column);
    auto *footer = new QHBoxLayout;
    footer->setSpacing(8);
    // A radius of 9 is half the height, which makes the chip's ends fully round.
    m_chip = new ShimmerLoader(64, 18, 9, ShimmerShape::Rectangle, std::nullopt, this);
    m_date = new ShimmerLoader(56, 12, 4, ShimmerShape::Rectangle, std::nullopt, this);
    footer->addWidget(m_chip, 0, Qt::AlignVCenter);
    // The stretch pushes the chip to the left edge and the date to the right.
    footer->addStretch(1);
    footer->addWidget(m_date, 0, Qt::AlignVCenter);
    column->addLayout(footer);
}

void DocumentCardSkeleton::paintEvent(QPaintEvent *)
{
    paintCard(this, kListItemMargin);
}

// --- tracker item ---

TrackerItemSkeleton::TrackerItemSkeleton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("trackerItemSkeleton"));
    auto *row = kit::rowLayout(this, kTrackerMargin + QMargins(16, 16, 16, 16), 16);
    row->addWidget(new ShimmerLoader(40, 40, 0, ShimmerShape::Circle, std::nullopt, this), 0, Qt::AlignTop);
    // The 120 px bar shrinks if the column is narrower. The heights and margins add up to 76 px.
    m_column = new SkeletonColumn(
        { { SkeletonBar::Width::Column, 0, 16, 8 }, { SkeletonBar::Width::Fixed, 120, 14, 8 },
            { SkeletonBar::Width::Column, 0, 12, 6 }, { SkeletonBar::Width::WindowShare, 0.6, 12, 0 } },
        this);
    row->addWidget(m_column, 1, Qt::AlignTop);
}

void TrackerItemSkeleton::paintEvent(QPaintEvent *)
{
    paintCard(this, kTrackerMargin);
}

// --- loading indicators ---

LoadingIndicator::LoadingIndicator(QWidget *parent)
    : LoadingIndicator(QColor::fromRgba(kIndigo), parent)
{ }

LoadingIndicator::LoadingIndicator(const QColor &color, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("loadingIndicator"));
    // The size must be fixed before rect() is read for the ring, which no layout places.
    setFixedSize(32, 32);
    auto *ring = new CircularLoader(this, 32, 3, color);
    ring->setGeometry(rect());
}

void LoadingIndicator::paintEvent(QPaintEvent *)
{
    // The track under the turning arc.
    SmoothPainter p(this);
    QColor track = QColor::fromRgba(0xFFE0E0E0);
    // Replaces the colour's full alpha, leaving a track of 10 % opacity.
    track.setAlphaF(0.1);
    p.setPen(QPen(track, 3));
    p.setBrush(Qt::NoBrush);
    // A 3 px pen is centred on its path, so an inset of 1.5 px keeps the stroke's outer edge
    // inside the widget.
    p.drawEllipse(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5));
}

PaginationLoadingIndicator::PaginationLoadingIndicator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("paginationLoadingIndicator"));
    auto *layout = kit::rowLayout(this, { 16, 16, 16, 16 });
    // The 32 px ring and the margins make the row 64 px high.
    layout->addWidget(new LoadingIndicator(this), 0, Qt::AlignHCenter);
}
