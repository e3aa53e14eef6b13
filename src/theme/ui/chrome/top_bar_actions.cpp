/*
 * Implements four icon buttons for top bars: theme, console, contact and onboarding options. The
 * theme and console buttons only ask a shared object to change; its change signal then runs
 * sync(), which redraws the button from the new state. The contact button runs a callback or
 * navigates. The onboarding button opens a menu whose result goes to choose(), which either goes
 * home at once or first awaits the completer, with m_busy holding off a second run until the first
 * has failed.
 */
#include "theme/ui/chrome/top_bar_actions.h"

#include "repositories/onboarding_repository.h"
#include "services/navigator.h"
#include "services/onboarding/onboarding_http.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "theme/ui/elegant_popup_menu.h"
#include "utils/app_route_context.h"
#include "utils/context_utils.h"
#include "utils/detached_task.h"
#include "utils/role_based_navigation.h"
#include "view_models/team_context_view_model.h"

namespace {
// Glyphs of the onboarding options menu and its button.
constexpr char16_t kOptionsGlyph = 0xE0B6;
constexpr char32_t kSkipGlyph = 0xE160;
constexpr char32_t kDontShowGlyph = 0xE0BB;
constexpr char32_t kFinishedGlyph = 0xE07C;

const QString kSkipNow = QStringLiteral("skip_now");
const QString kDontShow = QStringLiteral("dont_show");
const QString kFinished = QStringLiteral("finished");

} // namespace

ThemeToggleAction::ThemeToggleAction(ThemeControl *theme, QWidget *parent)
    : ChromeIconButton(parent)
    , m_theme(theme)
{
    setObjectName(QStringLiteral("themeToggleAction"));
    setIconSize(18);
    connect(this, &ChromeIconButton::clicked, this, [this] {
        // The control is not owned and may be gone by the time of the click, which then does
        // nothing.
        if (m_theme)
            m_theme->cycle();
    });
    // Without a control there is no signal to follow, and the button keeps the look that the
    // sync() below gives it.
    if (theme)
        connect(theme, &ThemeControl::modeChanged, this, &ThemeToggleAction::sync);
    sync();
}

void ThemeToggleAction::sync()
{
    // A control that is null or already destroyed reads as System, so the button still has a glyph
    // and a tooltip.
    const ThemeControl::Mode mode = m_theme ? m_theme->mode() : ThemeControl::Mode::System;
    setGlyph(ThemeControl::glyph(mode));
    setToolTip(ThemeControl::label(mode));
}

TerminalToggleAction::TerminalToggleAction(QWidget *parent)
    : ChromeIconButton(parent)
{
    setObjectName(QStringLiteral("terminalToggleAction"));
    setSvg(QStringLiteral("assets/icons/terminal.svg"));
    setIconSize(18);
    setActiveColor(ShellLook::secondaryPurple());
    connect(this, &ChromeIconButton::clicked, this, [] { ShellChromeState::instance().toggleConsole(); });
    // The click handler does not touch the button's look. It follows this signal, so a console
    // opened or closed from elsewhere is shown correctly too.
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleVisibleChanged, this, &TerminalToggleAction::sync);
    sync();
}

void TerminalToggleAction::sync()
{
    const bool open = ShellChromeState::instance().consoleVisible();
    setActive(open);
    setToolTip(open ? QStringLiteral("Hide console") : QStringLiteral("Show console"));
}

HelpTopBarAction::HelpTopBarAction(std::function<void()> onPressed, QWidget *parent)
    : ChromeIconButton(parent)
    , m_onPressed(std::move(onPressed))
{
    setObjectName(QStringLiteral("helpContactAction"));
    setGlyph(ShellLook::Glyph::ContactUs);
    setIconSize(22);
    setToolTip(QStringLiteral("Contact us"));
    connect(this, &ChromeIconButton::clicked, this, &HelpTopBarAction::activate);
}

QString HelpTopBarAction::contactLocation(bool signedIn)
{
    return signedIn ? QStringLiteral("/settings/contact") : QStringLiteral("/contact");
}

void HelpTopBarAction::activate()
{
    // A callback replaces the navigation entirely; the sign-in check is not even asked.
    if (m_onPressed) {
        m_onPressed();
        return;
    }
    // Asked on each click, so signing in or out after construction changes the target. With no
    // check set the result is false and the location is "/contact".
    const bool signedIn = m_signedIn && m_signedIn();
    if (Navigator *navigator = Navigator::current())
        navigator->push(contactLocation(signedIn));
}

OnboardingSkipAction::OnboardingSkipAction(QWidget *parent)
    : OnboardingSkipAction(
        [](QString reason) -> QCoro::Task<void> {
            // The repository lives in the coroutine's frame, so it outlasts the wait for its own
            // call. The returned status is dropped: only an exception counts as failure for
            // completeAndLeave().
            OnboardingRepository repository;
            const OnboardingStatus status = co_await repository.completeOnboarding(std::move(reason));
            Q_UNUSED(status);
        },
        parent)
{ }

OnboardingSkipAction::OnboardingSkipAction(Completer completer, QWidget *parent)
    : ChromeIconButton(parent)
    , m_completer(std::move(completer))
{
    setObjectName(QStringLiteral("onboardingSkipAction"));
    setGlyph(kOptionsGlyph);
    setIconSize(18);
    setToolTip(QStringLiteral("Onboarding options"));
    connect(this, &ChromeIconButton::clicked, this, &OnboardingSkipAction::openMenu);
}

void OnboardingSkipAction::setTeamContext(TeamContextViewModel *teamContext)
{
    m_teamContext = teamContext;
}

QStringList OnboardingSkipAction::menuValues()
{
    return { kSkipNow, kDontShow, kFinished };
}

void OnboardingSkipAction::openMenu()
{
    const QList<ElegantPopupItem<QString>> items {
        { .value = kSkipNow, .label = QStringLiteral("Skip for now"), .icon = kSkipGlyph },
        { .value = kDontShow, .label = QStringLiteral("Don't show again"), .icon = kDontShowGlyph },
        { .value = kFinished, .label = QStringLiteral("I finished this already"), .icon = kFinishedGlyph },
    };
    showElegantPopup<QString>(
        this, items, [this](const QString &value) { choose(value); }, { .align = PopupAlign::end, .menuWidth = 240 });
}

void OnboardingSkipAction::choose(const QString &value)
{
    // During a demonstration run every option only ends the run: finishing
    // the onboarding would be recorded on the real account.
    if (OnboardingClientOverride::isSet()) {
        skipForNow();
        return;
    }
    // A value that matches none of the three is ignored, and settled() is not emitted for it.
    if (value == kSkipNow)
        skipForNow();
    else if (value == kDontShow)
        detachTask(completeAndLeave(QStringLiteral("user_skipped")), this, "finishing the onboarding");
    else if (value == kFinished)
        detachTask(completeAndLeave(QStringLiteral("user_already_done")), this, "finishing the onboarding");
}

void OnboardingSkipAction::goHome()
{
    // Ends a demonstration run on the way out; this comes before the home route is worked out and
    // opened.
    if (OnboardingClientOverride::isSet())
        OnboardingClientOverride::clear();
    // The whole window's width goes into the route context, because home depends on the breakpoint
    // and the button itself is only icon-sized.
    RouteContext context = AppRouteContext::make(this, window() ? window()->width() : width());
    // If no team context was set, or it has been destroyed since, the context keeps what make()
    // put there.
    if (m_teamContext)
        context.teamContext = m_teamContext.data();
    ContextUtils::safeNavigate(this, RoleBasedNavigation::homeForBreakpoint(context));
}

void OnboardingSkipAction::skipForNow()
{
    goHome();
    emit settled();
}

QCoro::Task<void> OnboardingSkipAction::completeAndLeave(QString reason)
{
    // choose() is public and can be called while the button is disabled, so the flag is needed as
    // well. A call turned away here emits no settled().
    if (m_busy || !m_completer)
        co_return;
    m_busy = true;
    setEnabled(false);
    // The widget can be destroyed while the completer is awaited. After that point no member may
    // be touched until `self` has been checked.
    const QPointer<OnboardingSkipAction> self(this);
    bool failed = false;
    try {
        co_await m_completer(std::move(reason));
    } catch (...) {
        // Only a local is written here, since the widget may already be gone; the visible reaction
        // waits for the check below.
        failed = true;
    }
    if (!self)
        co_return;
    if (failed) {
        // Only a failure clears the flag, so that the user can try again. After success isBusy()
        // stays true, even once settled() has been emitted.
        m_busy = false;
        setEnabled(true);
        ContextUtils::safeShowSnackBar(self.data(), QStringLiteral("Could not update onboarding. Please try again."));
    } else {
        // The page is replaced by home; the button stays disabled until then.
        goHome();
    }
    emit settled();
}
