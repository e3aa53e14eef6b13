/*
 * Stacks the bar, the optional strips and the page in one column over a painted background, with
 * the debug console as an overlay. The ingestion strip is the moving part: placeIngestionStrip()
 * runs after construction, on resizes and, while the strip floats, on layout requests, and shifts
 * it between the column and a floating spot. m_floating records where it is now and must match its
 * real place in the layout.
 */
#include "widgets/onboarding/onboarding_chrome_shell.h"

#include "theme/app_theme.h"
#include "theme/responsive_utils.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/chrome/top_bar_actions.h"
#include "theme/ui/laid_box.h"
#include "widgets/debug_console.h" // debug_console_mount.h needs the full type
#include "widgets/debug_console_mount.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

OnboardingChromeShell::OnboardingChromeShell(OnboardingChromeParams params, QWidget *parent)
    : QWidget(parent)
    , m_child(params.child)
    , m_ingestion(params.ingestionStrip)
{
    setObjectName(QStringLiteral("onboardingChromeShell"));
    m_column = kit::columnLayout(this, { 0, 0, 0, 0 }, 0);

    m_bar = new PageTopBar(this);
    m_bar->setTitle(std::nullopt);
    m_bar->setShowBack(params.showBack);
    m_bar->setFallbackRoute(QStringLiteral("/dashboard"));
    if (params.onBack)
        m_bar->setOnBack(std::move(params.onBack));
    QList<QWidget *> actions;
    if (params.showSkip)
        actions << new OnboardingSkipAction;
    actions << new ThemeToggleAction(params.theme ? params.theme : ThemeControl::installed())
            << new TerminalToggleAction << new HelpTopBarAction;
    m_bar->setActions(actions);
    m_column->addWidget(m_bar);

    if (params.progressStrip)
        m_column->addWidget(params.progressStrip);
    if (m_ingestion)
        m_column->addWidget(m_ingestion);
    if (m_child)
        m_column->addWidget(m_child, 1);
    else
        m_column->addStretch(1);

    // Drawn last, over everything, so the bar's console toggle works here too.
    m_console = new DebugConsoleMount(this);
    // The strip was added to the column and m_floating starts false, so this first call can move
    // it out if the window is already wide.
    placeIngestionStrip();
}

QGradientStops OnboardingChromeShell::washStops(bool dark)
{
    const QColor accent = QColor::fromRgba(AppTheme::accentRgb);
    // The accent tint fades to nothing at 55% of the height, and from there a black tint grows
    // towards the bottom.
    return {
        { 0.0, AppTheme::withOpacity(accent, dark ? 0.05 : 0.03) },
        { 0.55, QColor(0, 0, 0, 0) },
        { 1.0, AppTheme::withOpacity(Qt::black, dark ? 0.1 : 0.02) },
    };
}

void OnboardingChromeShell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::bg());
    QLinearGradient wash(0, 0, 0, height());
    wash.setStops(washStops(AppTheme::isDark()));
    p.fillRect(rect(), wash);
}

void OnboardingChromeShell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeIngestionStrip();
}

bool OnboardingChromeShell::event(QEvent *event)
{
    // A floating strip follows its own size changes.
    if (event->type() == QEvent::LayoutRequest && m_floating)
        placeIngestionStrip();
    return QWidget::event(event);
}

void OnboardingChromeShell::placeIngestionStrip()
{
    if (!m_ingestion)
        return;
    const bool floating = ResponsiveUtils::isExpanded(this);
    // The layout is touched only when the mode changes; plain resizes just update the geometry
    // below.
    if (floating != m_floating) {
        m_floating = floating;
        if (floating) {
            m_column->removeWidget(m_ingestion);
        } else {
            // Back between the strips above and the page.
            const int childAt = m_child ? m_column->indexOf(m_child) : -1;
            // Without a page the column's last item is the stretch, so count() - 1 puts the strip
            // before it: with just a bar and a stretch, at index 1.
            const int at = childAt >= 0 ? childAt : m_column->count() - 1;
            m_column->insertWidget(at, m_ingestion);
        }
        m_ingestion->show();
    }
    if (m_floating) {
        const QSize hint = m_ingestion->sizeHint();
        // Keeps the inset on both sides: in an 800 px window the strip gets at most 768 px.
        const int width = std::min(hint.width(), std::max(0, this->width() - 2 * kFloatInset));
        m_ingestion->setGeometry(kFloatInset, height() - kFloatInset - hint.height(), width, hint.height());
        // The order matters: the strip rises above the page, then the console above the strip.
        m_ingestion->raise();
        if (m_console)
            m_console->raise();
    }
}
