#pragma once

#include <QMargins>
#include <QString>
#include <functional>
#include <optional>

class OnboardingChromeShell;
class PageFrame;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class QWidget;

// The frame of every onboarding page: the one page frame, with the
// onboarding chrome (the wash, its own bar with the onboarding options, the
// progress and ingestion strips) in place of the app's scaffold, around a
// column centred at most `maxWidth` wide that the page fills itself.
namespace onboardingframe {

struct Options
{
    // The setup progress header under the bar, and what the assistant is
    // learning from the connected sources.
    QWidget *progressStrip = nullptr;
    QWidget *ingestionStrip = nullptr;
    bool showBack = false;
    std::function<void()> onBack;
    bool showSkip = true;
    std::optional<double> maxWidth = 1008;
    QMargins margins { 24, 24, 24, 32 };
    bool scrollable = true;
    // The column takes the height of the window, or sits at the top (or in
    // the middle) at its own height.
    bool fillHeight = true;
    bool centreVertically = false;
    // The column's spacing; the style's when unset.
    std::optional<int> spacing;
    // Stands in front of the scrolled column from the start (a skeleton of
    // the page) until the page shows the column.
    QWidget *placeholder = nullptr;
    // Names tests and the pages' own code find the pieces by.
    QString columnName;
    QString scrollName;
};

struct Frame
{
    PageFrame *frame = nullptr;
    OnboardingChromeShell *shell = nullptr;
    QScrollArea *scroll = nullptr;
    QWidget *columnHost = nullptr;
    QVBoxLayout *column = nullptr;
    // Set with a placeholder: index 0 the placeholder, 1 the column.
    QStackedLayout *stack = nullptr;
};

// Lays the frame into `page`, which gets a zero-margin layout of its own.
Frame build(QWidget *page, Options options);

} // namespace onboardingframe
