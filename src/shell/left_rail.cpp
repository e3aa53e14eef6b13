/*
 * Draws the strip at the left edge of the shell and connects its icons and controls to navigation,
 * console, theme and scope. A pressed mode icon asks the current Navigator for its route, and the
 * rail then emits modeChosen; the selection itself moves only when setCurrentPath brings a path
 * back. State flows in through syncConsole, syncTheme and syncScope, which read their source anew
 * each time instead of trusting a signal's payload. The first two also run on palette changes,
 * because they set colours taken from the theme.
 */
#include "shell/left_rail.h"

#include "config/brand_config.h"
#include "config/env_config.h"
#include "services/navigator.h"
#include "shell/user_avatar_slot.h"
#include "state/shell_chrome_state.h"
#include "theme/ui/chrome/chrome_icon_button.h"
#include "theme/ui/chrome/right_tooltip.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/chrome/theme_control.h"
#include "view_models/scope_context_view_model.h"
#include "widgets/update/update_pill.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

RailIcon::RailIcon(ShellMode mode, QWidget *parent)
    : HoverTracked(parent)
    , m_mode(mode)
{
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    // Reached with Tab like the chrome buttons below them; a click leaves the
    // focus where the user typed.
    setFocusPolicy(Qt::TabFocus);
    // The name carries the enum's number, so reordering ShellMode renames the icons for whoever
    // looks them up by name.
    setObjectName(QStringLiteral("railIcon_%1").arg(static_cast<int>(mode)));
    m_tooltip = new RightTooltip(this, shellModeLabel(mode));
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (Navigator *navigator = Navigator::current())
            navigator->go(shellModeRoute(m_mode));
    });
}

void RailIcon::setSelected(bool selected)
{
    // setCurrentPath calls this on every icon for each location, so unchanged icons skip the
    // repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

void RailIcon::setLabel(const QString &label)
{
    m_tooltip->setText(label);
}

QString RailIcon::label() const
{
    return m_tooltip->text();
}

QColor RailIcon::iconColor() const
{
    // The Dashboard icon keeps the primary colour when selected; only the fill behind it shows the
    // selection.
    if (m_selected && m_mode != ShellMode::Dashboard)
        return ShellLook::accent();
    return ShellLook::txtPrimary();
}

QColor RailIcon::backgroundColor() const
{
    // Selection is tested before hover, so a selected icon does not change its fill under the
    // pointer.
    if (m_selected)
        return ShellLook::withOpacity(ShellLook::accent(), 0.14);
    if (isHovered())
        return ShellLook::bgCard();
    return {};
}

void RailIcon::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (const QColor fill = backgroundColor(); fill.isValid()) {
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, fill);
    }
    // The drawing offset centres the icon in the 32-pixel box: (32 - 28) / 2 = 2 for Dashboard and
    // (32 - 20) / 2 = 6 for the others. The pixmap is asked for at the device's pixel ratio, while
    // size and offset stay in logical pixels.
    const int size = m_mode == ShellMode::Dashboard ? 28 : 20;
    const QPixmap icon = ShellLook::svgIcon(shellModeIconAsset(m_mode), size, iconColor(), devicePixelRatioF());
    painter.drawPixmap((width() - size) / 2, (height() - size) / 2, icon);
    paintChromeFocusRing(painter, *this);
}

void RailIcon::keyPressEvent(QKeyEvent *event)
{
    // Keys that are not taken here, such as Space, go on to the button's own handling.
    if (clickOnEnter(*this, event))
        return;
    QAbstractButton::keyPressEvent(event);
}

namespace {
// The environment's name on a rounded accent fill. QLabel supplies the size from text, font and
// margins; the painting is replaced entirely, so the label's own drawing never runs.
class EnvBadge : public QLabel
{
public:
    explicit EnvBadge(QWidget *parent)
        : QLabel(EnvConfig::environmentName(), parent)
    {
        setObjectName(QStringLiteral("envBadge"));
        // Keeps the label from reading the name as rich text.
        setTextFormat(Qt::PlainText);
        setAlignment(Qt::AlignCenter);
        setFont(ShellLook::textFont(10, QFont::Bold, 0.8));
        setContentsMargins(6, 3, 6, 3);
        new RightTooltip(this, EnvConfig::environmentName() + QStringLiteral(" build"));
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 6, 6);
        painter.fillPath(path, ShellLook::withOpacity(ShellLook::accent(), 0.9));
        painter.setPen(Qt::white);
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignCenter, text());
        Q_UNUSED(event);
    }
};

// A small flag with a tooltip, both chosen once from the brand at construction. One brand gets the
// Indian flag and every other value the American one.
class BrandFlag : public QWidget
{
public:
    explicit BrandFlag(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("brandFlag"));
        setFixedSize(32, 32);
        const bool india = BrandConfig::brand() == QLatin1String("velmorin");
        m_asset = india ? QStringLiteral("assets/icons/flag-india.svg") : QStringLiteral("assets/icons/flag-usa.svg");
        m_tip = new RightTooltip(this,
            india ? QStringLiteral("Designed and Built in India") : QStringLiteral("Designed and Built in the USA"));
    }
    QString asset() const { return m_asset; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // 8 + 16 + 8 = 32, so the icon is centred in the fixed box.
        painter.drawPixmap(8, 8, ShellLook::svgIcon(m_asset, 16, QColor(), devicePixelRatioF()));
    }

private:
    QString m_asset;
    RightTooltip *m_tip = nullptr;
};
} // namespace

LeftRail::LeftRail(ThemeControl *theme, AuthService &auth, QWidget *parent)
    : QWidget(parent)
    , m_themeControl(theme)
{
    setObjectName(QStringLiteral("leftRail"));
    setFixedWidth(kWidth);
    auto *layout = new QVBoxLayout(this);
    // The right margin of 1 keeps the controls off the border line drawn in paintEvent.
    layout->setContentsMargins(0, 12, 1, 12);
    layout->setSpacing(12);
    for (ShellMode mode : allShellModes()) {
        auto *icon = new RailIcon(mode, this);
        // The icon connected its own navigation in its constructor, and Qt calls slots in the
        // order they were connected, so this signal follows the navigation. It is emitted even
        // when there is no current Navigator.
        connect(icon, &QAbstractButton::clicked, this, [this, mode] { emit modeChosen(mode); });
        m_icons.append(icon);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
        if (mode == ShellMode::Scope)
            icon->hide();
    }
    // Takes up the spare height and so pushes everything added after it to the foot.
    layout->addStretch(1);

    m_console = new ChromeIconButton(this);
    m_console->setObjectName(QStringLiteral("railConsoleToggle"));
    m_console->setSvg(QStringLiteral("assets/icons/terminal.svg"));
    m_console->setIconSize(16);
    m_console->setActiveColor(ShellLook::secondaryPurple());
    // Starts empty; syncConsole at the end of the constructor fills it in, as syncTheme does for
    // the theme button's tooltip.
    m_consoleTip = new RightTooltip(m_console, QString());
    connect(m_console, &ChromeIconButton::clicked, this, [] { ShellChromeState::instance().toggleConsole(); });
    connect(&ShellChromeState::instance(), &ShellChromeState::consoleVisibleChanged, this, &LeftRail::syncConsole);
    layout->addWidget(m_console, 0, Qt::AlignHCenter);

    m_theme = new ChromeIconButton(this);
    m_theme->setObjectName(QStringLiteral("railThemeToggle"));
    m_theme->setIconSize(16);
    m_themeTip = new RightTooltip(m_theme, QString());
    connect(m_theme, &ChromeIconButton::clicked, this, [this] {
        if (m_themeControl)
            m_themeControl->cycle();
    });
    // Without a theme control the button still shows, with the System glyph, and a click does
    // nothing.
    if (theme)
        connect(theme, &ThemeControl::modeChanged, this, &LeftRail::syncTheme);
    layout->addWidget(m_theme, 0, Qt::AlignHCenter);

    // Takes no room until an update is known.
    m_updatePill = new UpdatePill(nullptr, this);
    layout->addWidget(m_updatePill, 0, Qt::AlignHCenter);

    // In production the badge is not built, so envBadge() returns null there.
    if (!EnvConfig::isProduction()) {
        m_envBadge = new EnvBadge(this);
        layout->addWidget(m_envBadge, 0, Qt::AlignHCenter);
    }
    m_flag = new BrandFlag(this);
    layout->addWidget(m_flag, 0, Qt::AlignHCenter);
    m_avatar = new UserAvatarSlot(auth, this);
    layout->addWidget(m_avatar, 0, Qt::AlignHCenter);
    // Both need their button and tooltip to exist, so they come after the building.
    syncConsole();
    syncTheme();
}

void LeftRail::syncConsole()
{
    const bool visible = ShellChromeState::instance().consoleVisible();
    m_console->setActive(visible);
    // Set again on each call, because the colour belongs to the theme in force and changeEvent
    // relies on this to replace it.
    m_console->setIconColor(ShellLook::txtPrimary());
    m_consoleTip->setText(visible ? QStringLiteral("Hide console") : QStringLiteral("Show console"));
}

void LeftRail::syncTheme()
{
    const ThemeControl::Mode mode = m_themeControl ? m_themeControl->mode() : ThemeControl::Mode::System;
    m_theme->setGlyph(ThemeControl::glyph(mode));
    m_theme->setIconColor(ShellLook::txtPrimary());
    m_themeTip->setText(ThemeControl::label(mode));
}

void LeftRail::setCurrentPath(const QString &path)
{
    m_path = path;
    const std::optional<ShellMode> mode = modeForPath(path);
    // A path without a mode deselects all the icons.
    for (RailIcon *icon : m_icons)
        icon->setSelected(mode && icon->mode() == *mode);
}

void LeftRail::setScopeContext(ScopeContextViewModel *scope)
{
    if (m_scope == scope)
        return;
    // Cuts every connection from the old context to the rail, so its later changes no longer
    // overwrite the new one's subjects.
    if (m_scope)
        disconnect(m_scope, nullptr, this, nullptr);
    m_scope = scope;
    if (scope)
        connect(scope, &ScopeContextViewModel::changed, this, &LeftRail::syncScope);
    // The signal reports only later changes, so the present list is read at once.
    syncScope();
}

void LeftRail::syncScope()
{
    if (!m_scope) {
        setScopeSubjects(0, std::nullopt);
        return;
    }
    const std::optional<Subject> current = m_scope->currentSubject();
    // Three available subjects with "Harbour" current show the icon labelled "Harbour". With none
    // current the icon still shows, under its general label.
    setScopeSubjects(
        int(m_scope->available().size()), current ? std::optional<QString>(current->name) : std::optional<QString>());
}

void LeftRail::setScopeSubjects(int count, std::optional<QString> currentSubjectName)
{
    // Used without a null check: allShellModes() must go on listing Scope, or this call has no
    // icon to work on.
    RailIcon *scope = iconFor(ShellMode::Scope);
    scope->setVisible(count > 0);
    scope->setLabel(currentSubjectName.value_or(QStringLiteral("What you run")));
}

QList<RailIcon *> LeftRail::visibleModeIcons() const
{
    QList<RailIcon *> shown;
    // isHidden asks about the icon's own flag. isVisible would be false for every icon while the
    // rail itself is not on screen.
    for (RailIcon *icon : m_icons)
        if (!icon->isHidden())
            shown.append(icon);
    return shown;
}

RailIcon *LeftRail::iconFor(ShellMode mode) const
{
    for (RailIcon *icon : m_icons)
        if (icon->mode() == mode)
            return icon;
    // Reached when no icon was built for the mode, so callers must be ready for null.
    return nullptr;
}

void LeftRail::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), ShellLook::sidebarBackground());
    // The border is the last pixel column, x = 71 at the fixed width of 72, drawn over the
    // background.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), ShellLook::sidebarBorderColor());
}

void LeftRail::changeEvent(QEvent *event)
{
    // A new theme reaches the rail's own widgets as a palette change: the
    // application's change alone left the console toggle in the last
    // theme's colour.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange) {
        syncConsole();
        syncTheme();
        update();
    }
    QWidget::changeEvent(event);
}
