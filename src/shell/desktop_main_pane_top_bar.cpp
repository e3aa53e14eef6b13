/*
 * Builds the bar above the main pane from the current page's chrome, the team pill and the shell's
 * own buttons. Changes in the page chrome, the middle column, the team context or the document
 * panel all go through scheduleRebuild(), which folds a burst of them into one rebuildNow() on a
 * later turn of the event loop. That rebuild creates the action buttons afresh from the state of
 * the moment, so a button's glyph and tooltip are set once and replaced, not updated. The pill
 * outlives rebuilds and is only refreshed.
 */
#include "shell/desktop_main_pane_top_bar.h"

#include "config/routing/location.h"
#include "models/help_content.h"
#include "services/auth/auth_service.h"
#include "services/documents/artifact_panel_controller.h"
#include "services/navigator.h"
#include "shell/shell_top_bar_mounted.h"
#include "shell/team_pill.h"
#include "shell/team_switcher_popup.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/page_chrome.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/shell_look.h"
#include "view_models/team_context_view_model.h"

#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

DesktopMainPaneTopBar::DesktopMainPaneTopBar(const AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_auth(auth)
{
    setObjectName(QStringLiteral("mainPaneTopBar"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new PageTopBar(this);
    m_bar->setFallbackRoute(QStringLiteral("/dashboard"));
    layout->addWidget(m_bar);
    // Help opens on the topic of the page the user is on.
    m_helpTopic = [](const QString &path) -> std::optional<QString> {
        const std::optional<HelpTopic> topic = routeToHelpTopic(path);
        return topic ? std::optional<QString>(help_topic::toWire(*topic)) : std::nullopt;
    };
    // Comes before the first rebuild so that the pill is already in place to be refreshed.
    setTeamContext(TeamContextViewModel::installed());
    connect(&PageChromeRegistry::instance(), &PageChromeRegistry::currentChanged, this,
        &DesktopMainPaneTopBar::scheduleRebuild);
    connect(&ShellChromeState::instance(), &ShellChromeState::middleColumnCollapsedChanged, this,
        &DesktopMainPaneTopBar::scheduleRebuild);
    rebuildNow();
    // Raised once control is back in the event loop, not during construction. With this as the
    // context, a bar destroyed earlier cancels the call, so a late true cannot follow the
    // destructor's false.
    QTimer::singleShot(0, this, [] { ShellTopBarMounted::instance().setValue(true); });
}

DesktopMainPaneTopBar::~DesktopMainPaneTopBar()
{
    ShellTopBarMounted::instance().setValue(false);
}

QString DesktopMainPaneTopBar::helpLocationFor(const std::optional<QString> &topic)
{
    // The topic is appended as it stands, so it must already be fit for a query: "intro" gives
    // "/profile/help?topic=intro", and no topic gives the bare help page.
    return topic ? QStringLiteral("/profile/help?topic=") + *topic : QStringLiteral("/profile/help");
}

void DesktopMainPaneTopBar::setTeamContext(TeamContextViewModel *teamContext)
{
    TeamPill::Options options;
    options.compact = false;
    options.hoverable = true;
    // The popup gets the memberships the pill holds at the tap, not those from when the pill was
    // made.
    options.onTap = [teamContext](TeamPill *pill) { showTeamSwitcherPopup(pill, pill->memberships(), teamContext); };
    m_teamPill = new TeamPill(teamContext, std::move(options));
    const AuthService *auth = &m_auth;
    // Asks the auth service on each call instead of keeping a copy, so a changed session shows at
    // the next refresh; without a session there is no list.
    m_teamPill->setMembershipSource([auth] {
        const std::optional<SessionContext> &session = auth->sessionContext();
        return session ? session->teamMemberships : std::nullopt;
    });
    // The bar owns its centre and drops the previous one.
    m_bar->setCenter(m_teamPill);
    // A unique connection, because setting the same context twice would otherwise connect its
    // signal twice.
    if (teamContext)
        connect(teamContext, &TeamContextViewModel::changed, this, &DesktopMainPaneTopBar::scheduleRebuild,
            Qt::UniqueConnection);
}

void DesktopMainPaneTopBar::setArtifactPanel(ArtifactPanelController *panel)
{
    // Drops the old panel's signals first; otherwise it would go on triggering rebuilds, and
    // setting the same panel again would connect it twice.
    if (m_artifactPanel)
        disconnect(m_artifactPanel, nullptr, this, nullptr);
    m_artifactPanel = panel;
    if (panel)
        connect(panel, &ArtifactPanelController::changed, this, &DesktopMainPaneTopBar::scheduleRebuild);
    scheduleRebuild();
}

void DesktopMainPaneTopBar::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the rebuild, so a change that arrives while it runs queues another one
        // instead of being lost.
        m_rebuildQueued = false;
        rebuildNow();
    });
}

void DesktopMainPaneTopBar::rebuildNow()
{
    const PageChrome &chrome = PageChromeRegistry::instance().current();
    Navigator *navigator = Navigator::current();
    const bool canPop = navigator && navigator->canPop();
    // The page's explicit choice wins, even a false one. When it is unset, either a route to pop
    // or a back handler is enough: with nothing to pop but onBack set, the button shows.
    const bool showBack = chrome.showBack.value_or(canPop || static_cast<bool>(chrome.onBack));

    // The memberships as the held session lists them now.
    if (m_teamPill)
        m_teamPill->refresh();
    m_bar->setTitle(chrome.title);
    m_bar->setShowBack(showBack);
    m_bar->setOnBack(chrome.onBack);

    QList<QWidget *> actions;
    for (QAction *action : chrome.actions) {
        if (!action)
            continue;
        auto *button = new QToolButton;
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        // An action without an icon falls back to its text, which would otherwise leave an empty
        // button.
        button->setToolButtonStyle(action->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        button->setIconSize(QSize(18, 18));
        button->setFont(ShellLook::textFont(13, QFont::Medium));
        // A hidden action hides its button, as in Qt's own bars.
        if (!action->isVisible())
            button->hide();
        // The button is the connection's context, so the link ends with the button when a later
        // rebuild replaces it while the action lives on.
        connect(
            action, &QAction::visibleChanged, button, [button, action] { button->setVisible(action->isVisible()); });
        actions.append(button);
    }
    // A page can hide both toggles this way, but the help button is added regardless.
    if (!chrome.hideShellToggles) {
        auto *toggle = new ChromeIconButton;
        toggle->setObjectName(QStringLiteral("middleColumnToggle"));
        const bool collapsed = ShellChromeState::instance().middleColumnCollapsed();
        toggle->setGlyph(collapsed ? ShellLook::Glyph::PanelLeftOpen : ShellLook::Glyph::PanelLeftClose);
        toggle->setToolTip(
            collapsed ? QStringLiteral("Show conversation list") : QStringLiteral("Hide conversation list"));
        connect(toggle, &ChromeIconButton::clicked, toggle, [] { ShellChromeState::instance().toggleMiddleColumn(); });
        actions.append(toggle);
        // Depends on a document being open, not on the panel being visible, so a hidden panel can
        // still be brought back from here.
        if (m_artifactPanel && m_artifactPanel->openDocument()) {
            auto *panelToggle = new ChromeIconButton;
            panelToggle->setObjectName(QStringLiteral("documentPanelToggle"));
            const bool shown = m_artifactPanel->isVisible();
            panelToggle->setGlyph(shown ? ShellLook::Glyph::PanelRightClose : ShellLook::Glyph::PanelRightOpen);
            panelToggle->setToolTip(
                shown ? QStringLiteral("Hide document panel") : QStringLiteral("Show document panel"));
            // A guarded copy for the click handler: it turns null if the controller is deleted
            // while this button still exists.
            QPointer<ArtifactPanelController> panel = m_artifactPanel;
            connect(panelToggle, &ChromeIconButton::clicked, panelToggle, [panel] {
                if (panel)
                    panel->toggleVisibility();
            });
            actions.append(panelToggle);
        }
    }
    auto *help = new ChromeIconButton;
    help->setObjectName(QStringLiteral("helpAction"));
    help->setSvg(QStringLiteral("assets/icons/help.svg"));
    help->setToolTip(QStringLiteral("Help"));
    connect(help, &ChromeIconButton::clicked, this, [this] {
        Navigator *nav = Navigator::current();
        if (!nav)
            return;
        // The location is read at the click, so the topic fits the page open then, even if no
        // rebuild has happened since the navigation.
        const QString path = Location::parse(nav->currentLocation()).path;
        nav->go(helpLocationFor(m_helpTopic ? m_helpTopic(path) : std::nullopt));
    });
    actions.append(help);

    // The same widgets the bar receives, kept in display order for actionWidgets(): page actions,
    // then the toggles, then help.
    m_actions = actions;
    m_bar->setActions(actions);
}
