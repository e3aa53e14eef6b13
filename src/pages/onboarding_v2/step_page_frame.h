#pragma once

#include <QString>
#include <functional>
#include <memory>

class OnboardingChromeShell;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QVBoxLayout;
class QWidget;

// The frame the confirm-list steps and the small entry pages share: the
// onboarding chrome with its options menu, an optional progress strip, and
// a scrolling column centred at a page's width. The page refills the column
// on every change of its view.
namespace stepframe {

struct Frame
{
    OnboardingChromeShell *shell = nullptr;
    OnboardingProgressStrip *progress = nullptr;
    QVBoxLayout *column = nullptr;
};

struct Options
{
    // Set for a progress strip; it reads the walker state itself until the
    // page hands it the progress it holds.
    std::shared_ptr<OnboardingWalkerApi> progressApi;
    int maxWidth = 1008;
    bool showBack = false;
    std::function<void()> onBack;
    // Centres the column vertically when it is shorter than the window.
    bool centreVertically = false;
};

// Builds the frame into `page`, filling it.
Frame build(QWidget *page, Options options);

// Empties the column; the page adds only widgets and spacing to it.
void clear(QVBoxLayout *column);

} // namespace stepframe
