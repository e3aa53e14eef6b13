#pragma once

#include "state/shell_mode.h"
#include "theme/ui/hover_tracked.h"

#include <QAbstractButton>
#include <QPointer>
#include <QWidget>
#include <optional>

class AuthService;
class ChromeIconButton;
class QVBoxLayout;
class RightTooltip;
class ScopeContextViewModel;
class ThemeControl;
class UserAvatarSlot;
class UpdatePill;

// One mode icon of the rail: tinted SVG in a 32 × 32 box, accent fill when
// selected, card fill while hovered.
class RailIcon : public HoverTracked<QAbstractButton>
{
    Q_OBJECT

public:
    RailIcon(ShellMode mode, QWidget *parent = nullptr);

    ShellMode mode() const { return m_mode; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setLabel(const QString &label);
    QString label() const;
    QColor iconColor() const;
    QColor backgroundColor() const; // invalid when none
    RightTooltip *tooltip() const { return m_tooltip; }

    QSize sizeHint() const override { return { 32, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    ShellMode m_mode;
    bool m_selected = false;
    RightTooltip *m_tooltip = nullptr;
};

// The 72-pixel strip left of the working area: the mode icons above, the
// chrome controls (console, theme, environment, brand flag) at its foot.
class LeftRail : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kWidth = 72;

    LeftRail(ThemeControl *theme, AuthService &auth, QWidget *parent = nullptr);

    void setCurrentPath(const QString &path);
    // The holder of the subjects the user runs: the rail follows its list
    // and current subject; none shows no scope icon.
    void setScopeContext(ScopeContextViewModel *scope);
    // The scope icon shows only once the user runs at least one subject.
    void setScopeSubjects(int count, std::optional<QString> currentSubjectName);

    QList<RailIcon *> visibleModeIcons() const;
    RailIcon *iconFor(ShellMode mode) const;
    ChromeIconButton *consoleToggle() const { return m_console; }
    ChromeIconButton *themeToggle() const { return m_theme; }
    QWidget *envBadge() const { return m_envBadge; }
    QWidget *brandFlag() const { return m_flag; }
    UserAvatarSlot *avatarSlot() const { return m_avatar; }
    UpdatePill *updatePill() const { return m_updatePill; }

Q_SIGNALS:
    // A mode icon was pressed (click, Enter or Space), after its navigation.
    void modeChosen(ShellMode mode);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void syncConsole();
    void syncTheme();
    void syncScope();

    QPointer<ThemeControl> m_themeControl;
    QPointer<ScopeContextViewModel> m_scope;
    QList<RailIcon *> m_icons;
    ChromeIconButton *m_console = nullptr;
    RightTooltip *m_consoleTip = nullptr;
    ChromeIconButton *m_theme = nullptr;
    RightTooltip *m_themeTip = nullptr;
    UpdatePill *m_updatePill = nullptr;
    QWidget *m_envBadge = nullptr;
    QWidget *m_flag = nullptr;
    UserAvatarSlot *m_avatar = nullptr;
    QString m_path;
};
