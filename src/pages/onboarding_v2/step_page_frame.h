#pragma once

#include <QMargins>
#include <QString>
#include <functional>
#include <memory>

class OnboardingChromeShell;
class OnboardingProgressStrip;
class OnboardingWalkerApi;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class QWidget;

// The frame of the walk's step pages (the confirm-list and account steps and
// the small entry pages): the onboarding chrome with its options menu, an
// optional progress strip, and a scrolling column centred at a page's width.
// A page either refills the column on every change of its view (`clear`) or
// swaps one body widget in it (`setBody`).
namespace stepframe {

struct Frame
{
    OnboardingChromeShell *shell = nullptr;
    OnboardingProgressStrip *progress = nullptr;
    QVBoxLayout *column = nullptr;
    QScrollArea *scroll = nullptr;
    // Set with a placeholder: holds it in front of the scrolling column.
    QStackedLayout *stack = nullptr;
};

struct Options
{
    // Set for a progress strip, which reads the walker state through it
    // until the page hands it the progress it holds; none, no strip.
    std::shared_ptr<OnboardingWalkerApi> progressApi;
    int maxWidth = 1008;
    bool showBack = false;
    std::function<void()> onBack;
    bool showSkip = true;
    // Centres the column vertically when it is shorter than the window.
    bool centreVertically = false;
    // Around the column inside the scrolling view.
    QMargins margins { 24, 24, 24, 32 };
    int spacing = 12;
    // Stands in front of the column, from the start, while the page loads
    // (a skeleton of the page); see showPlaceholder.
    QWidget *placeholder = nullptr;
};

// Builds the frame into `page`, filling it.
Frame build(QWidget *page, Options options);

// The confirm-list steps' frame: the default options with a progress strip
// that reads the walk through `api` until the page hands it the progress.
std::unique_ptr<Frame> withProgress(QWidget *page, std::shared_ptr<OnboardingWalkerApi> api);

// Empties the column; the page adds only widgets and spacing to it.
void clear(QVBoxLayout *column);

// Shows the placeholder or the column (a frame built with a placeholder).
void showPlaceholder(const Frame &frame, bool shown);

// Replaces `current` (the body in the column, or null) with `body`, keeping
// the scroll position, since a body is often rebuilt while the user is
// scrolled to one of its rows. The old body stays in the page until it is
// deleted later, hidden and with every object name cleared, so nothing
// finds its rows; returns `body`.
QWidget *setBody(const Frame &frame, QWidget *current, QWidget *body);

// A step's failed first read, centred: the heading, the error (three lines
// at the most) and Retry. `stretchBelow` keeps the three at the top of a
// taller view.
QWidget *loadErrorView(const QString &objectName, const QString &heading, const QString &error,
    std::function<void()> onRetry, bool stretchBelow);

} // namespace stepframe
