#pragma once

#include "theme/ui/chrome/chrome_icon_button.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class ThemeControl;
class TeamContextViewModel;

// The small buttons that full-window pages (onboarding, sign-in) put in their
// top bars. Each is a self-contained widget that the bar takes over.

// Cycles the remembered theme mode: system → light → dark → system.
class ThemeToggleAction : public ChromeIconButton
{
    Q_OBJECT

public:
    explicit ThemeToggleAction(ThemeControl *theme, QWidget *parent = nullptr);

private:
    void sync();
    QPointer<ThemeControl> m_theme;
};

// Opens and closes the debug console; tinted while the console is open.
class TerminalToggleAction : public ChromeIconButton
{
    Q_OBJECT

public:
    explicit TerminalToggleAction(QWidget *parent = nullptr);

private:
    void sync();
};

// "Contact us": runs `onPressed` when given; otherwise pushes the public
// contact page, or the settings one while somebody is signed in.
class HelpTopBarAction : public ChromeIconButton
{
    Q_OBJECT

public:
    using SignedInCheck = std::function<bool()>;

    explicit HelpTopBarAction(std::function<void()> onPressed = {}, QWidget *parent = nullptr);
    // Where the sign-in state is read from; without one nobody is signed in.
    void setSignedInCheck(SignedInCheck check) { m_signedIn = std::move(check); }

    static QString contactLocation(bool signedIn);

private:
    void activate();
    std::function<void()> m_onPressed;
    SignedInCheck m_signedIn;
};

// The onboarding options menu: leave for now (nothing sent), or mark the
// onboarding done on the server ("Don't show again", "I finished this
// already") and go home. Disabled while that call runs.
class OnboardingSkipAction : public ChromeIconButton
{
    Q_OBJECT

public:
    // Marks the onboarding complete for a reason; throws on failure.
    using Completer = std::function<QCoro::Task<void>(QString reason)>;

    // Uses its own onboarding repository.
    explicit OnboardingSkipAction(QWidget *parent = nullptr);
    explicit OnboardingSkipAction(Completer completer, QWidget *parent = nullptr);

    // The team context home is worked out with; the application's by default.
    void setTeamContext(TeamContextViewModel *teamContext);
    bool isBusy() const { return m_busy; }

    // The menu's values, in menu order.
    static QStringList menuValues();
    // Runs the menu choice `value` as a tap on that item would.
    void choose(const QString &value);

signals:
    // A choice has finished (left, or failed and re-enabled).
    void settled();

private:
    void openMenu();
    void skipForNow();
    QCoro::Task<void> completeAndLeave(QString reason);
    void goHome();

    Completer m_completer;
    QPointer<TeamContextViewModel> m_teamContext;
    bool m_busy = false;
};
