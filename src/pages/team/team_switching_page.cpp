/*
 * Shows the progress of a team switch and, if it fails, an error with two ways out. The work
 * itself is done by a TeamSwitchRun that the page creates as its child; the page listens to its
 * state signal and picks one of two stacked views from the run's error. Retrying goes back to the
 * same run, while staying leaves for the home route of the team that is current at that moment.
 * The views are built before the run starts, because a state change writes to them directly.
 */
#include "pages/team/team_switching_page.h"

#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/circular_loader.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/modal_host.h"
#include "theme/ui/team_cards.h"
#include "utils/role_based_navigation.h"
#include "utils/team_switch.h"
#include "view_models/dashboard_config_view_model.h"
#include "view_models/team_context_view_model.h"

#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr char32_t kOfflineGlyph = 0xE1AF;

ElegantLabel *centred(const QString &text, TextRole role, QWidget *parent)
{
    auto *label = new ElegantLabel(text, parent);
    label->setStyle(AppTheme::textStyle(role));
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    return label;
}
} // namespace

TeamSwitchingPage::TeamSwitchingPage(ModalHost &modals, QString target, std::optional<SessionTeamMembership> team,
    TeamContextViewModel *teamContext, DashboardConfigViewModel *dashboardConfig, QWidget *parent)
    : QWidget(parent)
    , m_modals(modals)
    , m_target(std::move(target))
    , m_teamContext(teamContext)
{
    setObjectName(QStringLiteral("teamSwitchingPage"));
    m_stack = new QStackedLayout(this);

    m_loaderView = new QWidget(this);
    auto *loaderLayout = new QVBoxLayout(m_loaderView);
    loaderLayout->addStretch(1);
    auto *loader = new CircularLoader(m_loaderView, 32, 2.5, AppTheme::primary());
    loaderLayout->addWidget(loader, 0, Qt::AlignHCenter);
    loaderLayout->addSpacing(16);
    // Reads m_target, as the parameter was moved from in the initialiser list. A target of "North"
    // gives "Switching to North...".
    m_loaderLabel = centred(
        QStringLiteral("Switching to ") + m_target + QStringLiteral("..."), TextRole::BodyMedium, m_loaderView);
    m_loaderLabel->setObjectName(QStringLiteral("switchingLabel"));
    m_loaderLabel->setColorFunction([] { return AppTheme::txtSecondary(); });
    loaderLayout->addWidget(m_loaderLabel);
    loaderLayout->addStretch(1);
    m_stack->addWidget(m_loaderView);

    m_errorView = new QWidget(this);
    auto *errorLayout = new QVBoxLayout(m_errorView);
    errorLayout->setContentsMargins(32, 0, 32, 0);
    errorLayout->addStretch(1);
    errorLayout->addWidget(new GlyphView(kOfflineGlyph, 40, AppTheme::error(), m_errorView), 0, Qt::AlignHCenter);
    errorLayout->addSpacing(16);
    // Empty until sync() copies in the message of a failed run.
    m_errorLabel = centred(QString(), TextRole::BodyLarge, m_errorView);
    m_errorLabel->setObjectName(QStringLiteral("switchingError"));
    m_errorLabel->setColorFunction([] { return AppTheme::txtPrimary(); });
    m_errorLabel->setMaximumWidth(420);
    errorLayout->addWidget(m_errorLabel, 0, Qt::AlignHCenter);
    errorLayout->addSpacing(20);
    auto *retry = new PrimaryButton(
        QStringLiteral("Try again"),
        [this] {
            // The button is made before the run, so m_run is read at the click and not captured.
            if (m_run)
                m_run->retry();
        },
        m_errorView);
    retry->setObjectName(QStringLiteral("switchingRetry"));
    errorLayout->addWidget(retry, 0, Qt::AlignHCenter);
    errorLayout->addSpacing(8);
    // The team of the moment the page opened, which a failure puts back.
    const std::optional<SessionTeamMembership> opening
        = m_teamContext ? m_teamContext->currentTeam() : std::optional<SessionTeamMembership>();
    // The wording is fixed here and does not follow later team changes. A current team led by
    // "Asha" gives "Stay on Asha"; no current team, or no view model, gives the account wording.
    m_stay = new TextActionButton(
        opening ? QStringLiteral("Stay on ") + opening->leaderName : QStringLiteral("Stay on your account"),
        [this] { stay(); }, m_errorView);
    m_stay->setObjectName(QStringLiteral("switchingStay"));
    errorLayout->addWidget(m_stay, 0, Qt::AlignHCenter);
    errorLayout->addStretch(1);
    m_stack->addWidget(m_errorView);

    RouteContext context;
    context.teamContext = m_teamContext;
    context.windowWidth = windowWidth();
    // Captures a guarded pointer instead of this, so the question can still be answered after the
    // page is destroyed.
    context.isMounted = [alive = QPointer<TeamSwitchingPage>(this)] { return !alive.isNull(); };
    m_run = new TeamSwitchRun(m_teamContext, std::move(team), context, this);
    // The previous team's dashboard layout goes once the caches are empty.
    m_run->setDashboardConfigReset([config = QPointer<DashboardConfigViewModel>(dashboardConfig)] {
        // The configuration is not owned by the page and may be gone by the time the run asks for
        // the reset.
        if (config)
            config->reset();
    });
    // Connected before start(), so that a state change signalled during that call is not missed.
    // The sync() after it sets the view even when no signal came.
    connect(m_run, &TeamSwitchRun::stateChanged, this, &TeamSwitchingPage::sync);
    m_run->start();
    sync();
}

TeamSwitchingPage::~TeamSwitchingPage() = default;

QString TeamSwitchingPage::loaderText() const
{
    return m_loaderLabel->text();
}

QString TeamSwitchingPage::errorText() const
{
    return m_errorLabel->text();
}

bool TeamSwitchingPage::showsError() const
{
    return m_stack->currentWidget() == m_errorView;
}

// Needs the run and both views. Just the error counts: a run that is going on or has succeeded
// shows the loader, and a retry that clears the error brings it back. The old message stays in its
// label meanwhile, so use showsError(), not errorText(), to tell whether there is a failure.
void TeamSwitchingPage::sync()
{
    if (m_run->error()) {
        m_errorLabel->setText(*m_run->error());
        m_stack->setCurrentWidget(m_errorView);
    } else {
        m_stack->setCurrentWidget(m_loaderView);
    }
}

// Changes no team itself. The width is read anew, so a window resized since the page opened gets
// the home that fits it now.
void TeamSwitchingPage::stay()
{
    RouteContext context;
    context.teamContext = m_teamContext;
    context.windowWidth = windowWidth();
    if (Navigator *navigator = Navigator::current())
        navigator->go(RoleBasedNavigation::getHomeRouteSync(context));
}

int TeamSwitchingPage::windowWidth() const
{
    // The page is built before the router places it: read the main window.
    if (QWidget *main = m_modals.window())
        return main->width();
    // A page without a parent is its own window, so this fallback may give the page's own width.
    return window() ? window()->width() : 0;
}

void TeamSwitchingPage::paintEvent(QPaintEvent *)
{
    // Reads the colour at each paint, so a repaint after a theme change picks up the new
    // background.
    QPainter(this).fillRect(rect(), AppTheme::bg());
}
