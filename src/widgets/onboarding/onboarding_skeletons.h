#pragma once

#include <QWidget>

class QScrollArea;
class QVariantAnimation;
class ShimmerLoader;

// The placeholder of a whole onboarding page while it opens or loads: a
// title, the progress header with its chips, and one step card, all of
// shimmer blocks. It scrolls by itself, so a short window still shows it.
// The gentle pulse of a hand-painted placeholder: a value between 0.3 and
// 0.7 and back every 2 s, for as long as `widget` lives, which it repaints
// on every step. The widget paints with the animation's current value.
QVariantAnimation *startPlaceholderPulse(QWidget *widget);

class OnboardingSkeleton : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kChipCount = 5;

    explicit OnboardingSkeleton(QWidget *parent = nullptr);

    // The width of progress chip i: 80, 100, 120, then round again.
    static int chipWidth(int index) { return 80 + 20 * (index % 3); }

    QScrollArea *scrollArea() const { return m_scroll; }

private:
    QScrollArea *m_scroll = nullptr;
};

// The placeholder of a list of steps: `count` card rows. It does not scroll
// and is as tall as its rows, so it sits inside the page's own scrolling.
class OnboardingStepListSkeleton : public QWidget
{
    Q_OBJECT
public:
    explicit OnboardingStepListSkeleton(int count, QWidget *parent = nullptr);

    int count() const { return m_count; }

private:
    int m_count = 0;
};
