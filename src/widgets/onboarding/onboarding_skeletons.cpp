/*
 * Builds the shimmer placeholders that stand in for onboarding content, using small factory
 * functions that return widgets for a caller's layout to take over. OnboardingSkeleton stacks a
 * title, the progress part and one step card inside its own scroll area, while
 * OnboardingStepListSkeleton repeats a shorter card row and leaves scrolling to its surroundings.
 * Both draw their cards with SkeletonCard and their icon rows with iconWithLines().
 * startPlaceholderPulse() stands apart from these and serves widgets that paint their placeholder
 * themselves.
 */
#include "widgets/onboarding/onboarding_skeletons.h"

#include "theme/app_theme.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/shimmer_loader.h"
#include "theme/ui/skeletons.h"
#include "theme/ui/smooth_painter.h"

#include <QBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVariantAnimation>
#include <algorithm>

namespace {

// The block has no parent yet, so the caller must put it in a layout, which gives it one.
ShimmerLoader *block(std::optional<qreal> width, qreal height, qreal radius = 6)
{
    return new ShimmerLoader(width, height, radius, ShimmerShape::Rectangle);
}

// A card drawn with the clean card decoration behind its children.
class SkeletonCard : public QWidget
{
public:
    explicit SkeletonCard(QWidget *parent = nullptr)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter p(this);
        // The decoration is asked for on every paint, so a changed theme shows at the next
        // repaint.
        BoxPainter::paint(p, QRectF(rect()), AppTheme::cleanCardDecorationThemed());
    }
};

// An icon square beside a title and a subtitle line.
QWidget *iconWithLines(qreal icon, qreal titleHeight, QWidget *trailing = nullptr)
{
    auto [row, layout] = kit::rowBox(QString(), { 0, 0, 0, 0 }, 12);
    layout->addWidget(block(icon, icon, 8), 0, Qt::AlignTop);
    auto *lines = new SkeletonColumn(
        { { SkeletonBar::Width::WindowShare, 0.3, titleHeight, 8 }, { SkeletonBar::Width::WindowShare, 0.2, 12, 0 } });
    // The lines take the spare width, which keeps a trailing widget at the end of the row.
    layout->addWidget(lines, 1, Qt::AlignVCenter);
    if (trailing)
        layout->addWidget(trailing, 0, Qt::AlignVCenter);
    return row;
}

QWidget *progressSkeleton()
{
    auto [box, column] = kit::columnBox(QStringLiteral("onboardingSkeletonProgress"), { 0, 0, 0, 0 }, 10);

    auto *labelRow = new QHBoxLayout;
    labelRow->setContentsMargins(0, 0, 0, 0);
    labelRow->addWidget(block(120, 14, 4));
    labelRow->addStretch(1);
    labelRow->addWidget(block(48, 14, 4));
    column->addLayout(labelRow);
    column->addWidget(block(ShimmerLoader::fill, 6, 3));

    auto [chips, chipRow] = kit::rowBox(QStringLiteral("onboardingSkeletonChips"), { 0, 0, 0, 0 }, 8);
    for (int i = 0; i < OnboardingSkeleton::kChipCount; ++i) {
        // Widths run 80, 100, 120, 80, 100: with four gaps of 8 the chips need 512 px, and a
        // narrower viewport scrolls.
        ShimmerLoader *chip = block(OnboardingSkeleton::chipWidth(i), 30, 15);
        chip->setObjectName(QStringLiteral("onboardingSkeletonChip"));
        chipRow->addWidget(chip);
    }
    chipRow->addStretch(1);
    auto *chipScroll = new QScrollArea;
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Scrolls sideways on a narrow window, without a bar under a placeholder.
    chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setWidget(chips);
    chipScroll->setFixedHeight(34);
    chipScroll->viewport()->setAutoFillBackground(false);
    // setWidget() switches on background filling for the widget it takes, so this has to come
    // after it.
    chips->setAutoFillBackground(false);
    column->addWidget(chipScroll);
    return box;
}

QWidget *stepCardSkeleton()
{
    auto *card = new SkeletonCard;
    card->setObjectName(QStringLiteral("onboardingSkeletonStepCard"));
    auto *column = kit::columnLayout(card, { 20, 20, 20, 20 }, 14);
    column->addWidget(iconWithLines(44, 18));
    column->addWidget(new SkeletonColumn(
        { { SkeletonBar::Width::Column, 0, 14, 8 }, { SkeletonBar::Width::WindowShare, 0.7, 14, 0 } }));
    column->addWidget(block(96, 12, 4));
    column->addWidget(block(ShimmerLoader::fill, 120, 10));
    column->addWidget(block(160, 44, 22), 0, Qt::AlignLeft);
    return card;
}

} // namespace

// The easing bends the whole 2 s loop, not each half: after 500 ms the eased progress is about
// 0.15 and the value about 0.42, where a linear run would give 0.5. Start and end values are
// equal, so the endless loop has no jump. The widget owns the animation, so callers must not
// delete the widget and then use the returned pointer.
QVariantAnimation *startPlaceholderPulse(QWidget *widget)
{
    auto *pulse = new QVariantAnimation(widget);
    pulse->setStartValue(0.3);
    pulse->setKeyValueAt(0.5, 0.7);
    pulse->setEndValue(0.3);
    pulse->setDuration(2000);
    pulse->setEasingCurve(QEasingCurve::InOutSine);
    pulse->setLoopCount(-1);
    QObject::connect(pulse, &QVariantAnimation::valueChanged, widget, qOverload<>(&QWidget::update));
    pulse->start();
    return pulse;
}

OnboardingSkeleton::OnboardingSkeleton(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("onboardingSkeleton"));
    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });

    auto *content = new QWidget;
    content->setAutoFillBackground(false);
    auto *column = kit::columnLayout(content, { 24, 24, 24, 24 }, 12);
    column->addWidget(new SkeletonColumn(
        { { SkeletonBar::Width::WindowShare, 0.45, 28, 10 }, { SkeletonBar::Width::WindowShare, 0.3, 16, 0 } }));
    column->addSpacing(12);
    column->addWidget(progressSkeleton());
    column->addSpacing(12);
    column->addWidget(stepCardSkeleton());
    // Takes the height left over, so the blocks stay together at the top of a tall window.
    column->addStretch(1);

    m_scroll = kit::plainScrollArea(this);
    m_scroll->setWidget(content);
    outer->addWidget(m_scroll);
}

// A negative count is treated as zero: -2 gives no rows, and count() then returns 0.
OnboardingStepListSkeleton::OnboardingStepListSkeleton(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(std::max(count, 0))
{
    setObjectName(QStringLiteral("onboardingStepListSkeleton"));
    // A fixed vertical policy holds the widget at the height of its size hint, so an enclosing
    // layout can't stretch the rows apart.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto *column = kit::columnLayout(this, { 0, 0, 0, 0 }, 10);
    for (int i = 0; i < m_count; ++i) {
        auto *card = new SkeletonCard;
        card->setObjectName(QStringLiteral("onboardingStepListSkeletonRow"));
        auto *row = kit::columnLayout(card, { 16, 14, 16, 14 });
        row->addWidget(iconWithLines(40, 16, block(24, 24, 6)));
        column->addWidget(card);
    }
}
