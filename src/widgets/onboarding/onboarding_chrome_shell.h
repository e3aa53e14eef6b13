#pragma once

#include <QGradientStops>
#include <QPointer>
#include <QWidget>
#include <functional>

class DebugConsoleMount;
class PageTopBar;
class QVBoxLayout;
class ThemeControl;

struct OnboardingChromeParams
{
    // The page content: the height left under the bar and the strips.
    QWidget *child = nullptr;
    // The setup progress header, directly under the bar.
    QWidget *progressStrip = nullptr;
    // What the assistant is learning from the connected sources: in the
    // column on narrow windows, floating bottom-left on wide ones.
    QWidget *ingestionStrip = nullptr;
    bool showBack = false;
    // Default: pop when possible, else "/dashboard".
    std::function<void()> onBack;
    // Puts the onboarding options first among the bar's actions.
    bool showSkip = false;
    // What the theme action cycles; by default the window's own.
    ThemeControl *theme = nullptr;
};

// The full-window frame of every onboarding page: a soft accent wash over
// the page background, a title-less bar with the onboarding options, theme,
// console and contact actions, the optional strips, the page, and the debug
// console over it all.
class OnboardingChromeShell : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kFloatInset = 16;

    explicit OnboardingChromeShell(OnboardingChromeParams params, QWidget *parent = nullptr);

    // The wash from the top down, per theme.
    static QGradientStops washStops(bool dark);

    PageTopBar *topBar() const { return m_bar; }
    QWidget *child() const { return m_child; }
    QWidget *ingestionStrip() const { return m_ingestion; }
    // True while the ingestion strip floats over the content (wide window).
    bool ingestionFloats() const { return m_floating; }
    DebugConsoleMount *consoleMount() const { return m_console; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    // Moves the same strip between the column and its floating place, so
    // whatever it shows survives a resize.
    void placeIngestionStrip();

    PageTopBar *m_bar = nullptr;
    QVBoxLayout *m_column = nullptr;
    QPointer<QWidget> m_child;
    QPointer<QWidget> m_ingestion;
    DebugConsoleMount *m_console = nullptr;
    bool m_floating = false;
};
