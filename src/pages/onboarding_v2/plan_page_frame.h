#pragma once

#include "theme/app_theme.h"

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

class ElegantLabel;
class OnboardingChromeShell;
class QVBoxLayout;
class QWidget;
class ShimmerLoader;

// The frame the brand kit and plan-review pages share: the onboarding
// chrome with the self-reading progress strip, and under it a scrolling
// column, centred and at most 1008 px wide, that the page refills on every
// state change.
struct PlanPageFrame
{
    static constexpr int kMaxWidth = 1008;

    OnboardingChromeShell *shell = nullptr;
    QVBoxLayout *column = nullptr;
};

struct PlanPageFrameParams
{
    bool showBack = false;
    std::function<void()> onBack;
    bool showSkip = false;
};

// Lays the frame into `page` (which gets a zero-margin layout of its own).
PlanPageFrame buildPlanPageFrame(QWidget *page, PlanPageFrameParams params);

// Deletes everything in the column, so the next state draws from scratch.
void clearPlanColumn(QVBoxLayout *column);

// The pieces the three pages draw alike.
namespace planpage {
inline constexpr QRgb kSuccessGreen = 0xFF2D8B3D;
inline constexpr QRgb kTroubleAccent = 0xFFD97548;
inline constexpr char32_t kConfirmGlyph = 0xE07C;
// How long a done page shows before the walk goes on.
inline constexpr std::chrono::milliseconds kLeaveDelay { 600 };

// Plain text in a theme style, its colour read on every paint.
ElegantLabel *text(const QString &value, TextRole role, std::function<QColor()> color, int weight = 0);
// One placeholder bar.
ShimmerLoader *bar(std::optional<qreal> width, qreal height);
// The child at the right end of a row.
QWidget *rightAligned(QWidget *child);
} // namespace planpage
