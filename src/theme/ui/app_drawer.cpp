/*
 * Builds the side drawer from a stack of painted rows in a scroll area and turns taps on them into
 * navigation, browser links or a sign-out. The constructor first fills in the service callbacks
 * left empty, then build() fills the list, calling homeRoute and canAccess on the way; refresh()
 * empties and refills the same list. Page and link taps emit closeRequested first and leave the
 * hiding to whoever listens. Page changes wait for a process-wide delay, while a logout runs as a
 * coroutine that may outlive the drawer, so it checks a QPointer before touching it again.
 */
#include "theme/ui/app_drawer.h"

#include "config/brand_config.h"
#include "config/public_website.h"
#include "services/navigator.h"
#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/ui/box_painter.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/elegant_dialogs.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/plain_scroll_area.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/toast.h"
#include "utils/app_route_context.h"
#include "utils/detached_task.h"
#include "utils/process_wide.h"
#include "utils/role_based_navigation.h"

#include <QDebug>
#include <QDesktopServices>
#include <QEnterEvent>
#include <QEvent>
#include <QFile>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSvgRenderer>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Shared by every drawer in the process. The callback registered below puts it back to 200 ms, so
// a value set through setNavigateDelayForTesting lasts until that reset runs.
std::chrono::milliseconds g_navigateDelay { 200 };
const ProcessWide::Registrar kNavigateDelayReset(
    "AppDrawer.navigateDelay", [] { g_navigateDelay = std::chrono::milliseconds(200); });

// The edition's logo, painted with the brand gradient.
class DrawerHeader : public QWidget
{
public:
    explicit DrawerHeader(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("drawerHeader"));
        setFixedHeight(AppDrawer::kHeaderHeight);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        painter.fillRect(rect(), AppTheme::bgCard());
        // Light theme only: the last 6 pixels darken from clear to a faint black, so the header
        // seems to stand above the list.
        if (!AppTheme::isDark()) {
            QLinearGradient shade(0, height() - 6, 0, height());
            shade.setColorAt(0, QColor(0, 0, 0, 0));
            shade.setColorAt(1, QColor(0, 0, 0, 18));
            painter.fillRect(QRect(0, height() - 6, width(), 6), shade);
        }
        QFile file(ShellLook::assetFile(BrandConfig::asset(QStringLiteral("tlogo.svg"))));
        // Without the logo file the header is still a plain card-coloured strip, as the background
        // is already painted.
        if (!file.open(QIODevice::ReadOnly))
            return;
        QSvgRenderer renderer(file.readAll());
        // An SVG that is broken or states no size gives an empty default size; the 180 by 48
        // fallback keeps the division below from dividing by zero.
        const QSizeF natural = renderer.defaultSize().isEmpty() ? QSizeF(180, 48) : QSizeF(renderer.defaultSize());
        // The logo is 180 wide with its height in proportion. With the fallback size in a header
        // 304 by 140 it is 48 high and starts at x 62, y 46.
        const qreal w = 180;
        const qreal h = w * natural.height() / natural.width();
        const QRectF target((width() - w) / 2, (height() - h) / 2, w, h);
        const qreal dpr = devicePixelRatioF();
        // The image is sized in device pixels, so the logo stays sharp on scaled screens: 180 by
        // 48 at a ratio of 2 becomes 360 by 96.
        QImage image((target.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter logo(&image);
            renderer.render(&logo, QRectF(QPointF(0, 0), QSizeF(image.size())));
            // SourceIn keeps the alpha of what is already drawn and replaces its colour, so the
            // gradient shows only inside the logo's shapes. This needs the transparent fill above;
            // on an opaque image the whole rectangle would be coloured.
            logo.setCompositionMode(QPainter::CompositionMode_SourceIn);
            QLinearGradient gradient(0, 0, image.width(), image.height());
            gradient.setColorAt(0, AppTheme::primary());
            gradient.setColorAt(1, AppTheme::secondary());
            logo.fillRect(image.rect(), gradient);
        }
        // Set after the drawing is done, because a painter on an image with a ratio works in
        // logical units and the code above counts in pixels.
        image.setDevicePixelRatio(dpr);
        painter.drawImage(target.topLeft(), image);
    }
};

// One row of the drawer: icon, label, optional trailing glyph.
class DrawerRow : public QWidget
{
public:
    // An SVG path takes precedence over the glyph, and a glyph of 0 with no path leaves the icon
    // space empty. A given colour replaces the theme's for both icon and label.
    DrawerRow(QString label, QString svg, char16_t glyph, std::optional<QColor> color, bool external,
        std::function<void()> onTap, QWidget *parent)
        : QWidget(parent)
        , m_label(std::move(label))
        , m_svg(std::move(svg))
        , m_glyph(glyph)
        , m_color(color)
        , m_external(external)
        , m_onTap(std::move(onTap))
    {
        setFixedHeight(48);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(m_label);
        // The label is part of the object name, so changing a label also changes the name by which
        // the row can be found.
        setObjectName(QStringLiteral("drawerRow_") + m_label);
    }
    QString label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        SmoothPainter painter(this);
        if (m_hovered) {
            painter.fillPath(roundedRectPath(QRectF(rect()).adjusted(8, 2, -8, -2), 8), AppTheme::subtleOverlay(0.06));
        }
        QColor iconColor = m_color.value_or(AppTheme::withOpacity(AppTheme::txtSecondary(), 0.8));
        const QRect icon(24, (height() - 22) / 2, 22, 22);
        if (!m_svg.isEmpty()) {
            painter.drawPixmap(icon.topLeft(), ShellLook::svgIcon(m_svg, 22, iconColor, devicePixelRatioF()));
        } else if (m_glyph) {
            Icon::paintGlyph(painter, m_glyph, iconColor, icon, 20);
        }
        painter.setFont(ShellLook::textFont(15, QFont::Medium));
        painter.setPen(m_color.value_or(AppTheme::txtPrimary()));
        // An external row gives up 28 more pixels for the trailing glyph. In a row 304 wide the
        // text starts at 63 and is 217 wide, or 189 with the glyph; a longer label is elided.
        const int right = m_external ? width() - 52 : width() - 24;
        const QRect text(icon.right() + 18, 0, right - icon.right() - 18, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
            painter.fontMetrics().elidedText(m_label, Qt::ElideRight, text.width()));
        if (m_external) {
            Icon::paintGlyph(painter, ShellLook::Glyph::ExternalLink, AppTheme::txtTertiary(),
                QRect(width() - 48, 0, 24, height()), 16);
        }
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A tap counts on release and only inside the row, so dragging off before letting go
        // cancels it.
        if (m_onTap && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onTap();
    }
    void enterEvent(QEnterEvent *) override
    {
        m_hovered = true;
        update();
    }
    void leaveEvent(QEvent *) override
    {
        m_hovered = false;
        update();
    }

private:
    QString m_label;
    QString m_svg;
    char16_t m_glyph;
    std::optional<QColor> m_color;
    bool m_external;
    std::function<void()> m_onTap;
    bool m_hovered = false;
};

// A one-pixel line with 16 pixels of space above and below, which makes up the fixed height of 33.
class Divider : public QWidget
{
public:
    explicit Divider(QWidget *parent)
        : QWidget(parent)
    {
        setFixedHeight(33);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(20, 16, width() - 40, 1), AppTheme::dividerClr());
    }
};

QWidget *sectionLabel(const QString &text, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = kit::rowLayout(box, { 24, 12, 24, 6 });
    // The colour goes in as a function, not a value, so it can be asked for again after a theme
    // change.
    auto *label = new ElegantLabel(
        text, AppTheme::textStyle(TextRole::LabelSmall).withSize(11).withWeight(600),
        [] { return AppTheme::txtTertiary(); }, box);
    row->addWidget(label);
    return box;
}
} // namespace

// With no services given, links, access and home use the defaults set below, while Logout ends in
// its failure message.
AppDrawer::AppDrawer(QWidget *parent)
    : AppDrawer(Services {}, parent)
{ }

AppDrawer::AppDrawer(Services services, QWidget *parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setObjectName(QStringLiteral("appDrawer"));
    // The default callbacks hold this guarded pointer, not a bare one, so a copy of them that
    // outlives the drawer sees null and works with a width of 0.
    const QPointer<AppDrawer> self(this);
    if (!m_services.openUrl)
        m_services.openUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    if (!m_services.canAccess)
        m_services.canAccess = [self](const QString &route) {
            const int width = self && self->window() ? self->window()->width() : 0;
            return RoleBasedNavigation::canAccessRoute(AppRouteContext::make(self.data(), width), route);
        };
    if (!m_services.homeRoute)
        m_services.homeRoute = [self] {
            const int width = self && self->window() ? self->window()->width() : 0;
            return RoleBasedNavigation::getHomeRouteSync(AppRouteContext::make(self.data(), width));
        };

    auto *outer = kit::columnLayout(this, { 0, 0, 0, 0 });
    QScrollArea *scroll = kit::plainScrollArea(this);
    outer->addWidget(scroll);
    // Created without a parent because setWidget() hands it to the scroll area, which then owns
    // it.
    m_content = new QWidget;
    m_content->setAutoFillBackground(false);
    m_list = kit::columnLayout(m_content, { 0, 0, 0, 0 }, 0);
    scroll->setWidget(m_content);
    // Must come last: build() calls homeRoute and canAccess, which are empty until the defaults
    // are set, and fills m_list.
    build();
}

// Home, Updates and Profile are listed for everyone; the gated pages between them keep their
// order. If canAccess accepts only /goals, the result is Home, Updates, Goals, Profile.
QList<AppDrawer::Tile> AppDrawer::navigationTiles() const
{
    QList<Tile> tiles;
    tiles.append({ QStringLiteral("Home"), QStringLiteral("home"), m_services.homeRoute() });
    tiles.append({ QStringLiteral("Updates"), QStringLiteral("updates"), QStringLiteral("/updates") });
    const Tile gated[] = {
        { QStringLiteral("Office"), QStringLiteral("office"), QStringLiteral("/office") },
        { QStringLiteral("Goals"), QStringLiteral("target"), QStringLiteral("/goals") },
        { QStringLiteral("Content"), QStringLiteral("conversation"), QStringLiteral("/content") },
    };
    for (const Tile &tile : gated)
        if (m_services.canAccess(tile.route))
            tiles.append(tile);
    tiles.append({ QStringLiteral("Profile"), QStringLiteral("profile"), QStringLiteral("/profile") });
    return tiles;
}

void AppDrawer::refresh()
{
    build();
}

void AppDrawer::build()
{
    // takeAt() hands over the layout item but not its widget, so both must be freed. Spacers have
    // no widget. Widgets go through deleteLater() because one of them may still be handling an
    // event.
    while (QLayoutItem *item = m_list->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    m_list->addWidget(new DrawerHeader(m_content));
    m_list->addSpacing(8);
    m_list->addWidget(sectionLabel(QStringLiteral("NAVIGATION"), m_content));
    for (const Tile &tile : navigationTiles()) {
        const QString route = tile.route;
        // The tap captures its own copy of the route, since the tile belongs to a temporary list
        // that is gone after the loop.
        m_list->addWidget(new DrawerRow(
            tile.label, QStringLiteral("assets/icons/") + tile.icon + QStringLiteral(".svg"), 0, std::nullopt, false,
            [this, route] { tapTile(route); }, m_content));
    }
    m_list->addWidget(new Divider(m_content));
    m_list->addWidget(sectionLabel(QStringLiteral("SUPPORT"), m_content));
    m_list->addWidget(new DrawerRow(
        QStringLiteral("Contact us"), QStringLiteral("assets/icons/help.svg"), 0, std::nullopt, false,
        [this] { tapTile(QStringLiteral("/settings/contact")); }, m_content));
    m_list->addWidget(new Divider(m_content));
    m_list->addWidget(sectionLabel(QStringLiteral("LEGAL & INFO"), m_content));
    const struct
    {
        const char *label;
        char16_t glyph;
        const char *path;
    } links[] = {
        { "Privacy Policy", ShellLook::Glyph::Privacy, "/privacy" },
        { "Terms of Use", ShellLook::Glyph::Terms, "/terms" },
        { "About", ShellLook::Glyph::About, "/about" },
    };
    for (const auto &link : links) {
        const QString path = QString::fromLatin1(link.path);
        // These rows pass an empty SVG path, so the glyph is drawn, and are marked external for
        // the trailing link glyph.
        m_list->addWidget(new DrawerRow(
            QString::fromLatin1(link.label), QString(), link.glyph, std::nullopt, true,
            [this, path] { tapExternal(path); }, m_content));
    }
    m_list->addWidget(new Divider(m_content));
    // The error colour is read here and stored in the row, so after a theme change it stays as it
    // was until the next refresh().
    m_list->addWidget(new DrawerRow(
        QStringLiteral("Logout"), QString(), ShellLook::Glyph::Logout, AppTheme::error(), false,
        [this] { detachTask(logout(), this, "signing out"); }, m_content));
    m_list->addSpacing(96);
    // Takes up spare height, so the rows stay together at the top when the drawer is taller than
    // the list.
    m_list->addStretch(1);
}

std::chrono::milliseconds AppDrawer::navigateDelay()
{
    return g_navigateDelay;
}

void AppDrawer::setNavigateDelayForTesting(std::chrono::milliseconds delay)
{
    g_navigateDelay = delay;
}

QUrl AppDrawer::websiteUrl(const QString &path)
{
    return PublicWebsite::page(path);
}

void AppDrawer::tapTile(const QString &route)
{
    emit closeRequested();
    // The drawer slides away before the page changes; a caller gone by then
    // navigates nowhere.
    QTimer::singleShot(g_navigateDelay, this, [route] {
        // Looked up when the timer fires, not at the tap; if there is no current navigator by
        // then, nothing happens.
        if (Navigator *navigator = Navigator::current())
            navigator->go(route);
    });
}

void AppDrawer::tapExternal(const QString &path)
{
    emit closeRequested();
    // A listener to closeRequested or the opener itself may destroy the drawer, so the messages
    // below are shown only if it still exists.
    const QPointer<AppDrawer> self(this);
    try {
        const QUrl url = websiteUrl(path);
        // The scheme is checked as well because a bare path such as "/privacy" is a valid QUrl. A
        // URL that fails either test never reaches openUrl and counts as not opened.
        const bool opened = url.isValid() && !url.scheme().isEmpty() && m_services.openUrl(url);
        if (!opened && self)
            showError(self, QStringLiteral("Could not open link"));
    } catch (const std::exception &error) {
        qDebug().noquote() << QStringLiteral("Error launching URL: ") + QString::fromUtf8(error.what());
        if (self)
            showError(self, QStringLiteral("Could not open link"));
    }
}

// Does not emit closeRequested, so after a failed sign-out the drawer is still where it was.
// Listeners get logoutFinished with the outcome, unless the drawer was destroyed during the wait.
QCoro::Task<void> AppDrawer::logout()
{
    const QPointer<AppDrawer> self(this);
    auto spinner = std::make_shared<ElegantLoadingController>(window(), QString(), false);
    detail::openLoading(*spinner);
    bool failed = false;
    const QString reason = QStringLiteral("user_manual_drawer");
    try {
        // Calling an empty signOut throws std::bad_function_call, which lands in the catch below
        // like any failure of the sign-out itself.
        co_await m_services.signOut(reason);
        qDebug().noquote() << "Sign out completed, navigating to login.";
    } catch (...) {
        failed = true;
    }
    // The spinner cannot be dismissed by the user, so it never outlives the call.
    spinner->dismiss();
    spinner->dispose();
    // Checked after the spinner is closed, so that it goes away even when the drawer did not
    // survive the wait. From here on the members may be used again.
    if (!self)
        co_return;
    if (failed) {
        showError(self, QStringLiteral("Logout failed"), QStringLiteral("Please try again."));
        emit logoutFinished(false);
        co_return;
    }
    // Going to the login page waits for the next turn of the event loop, so logoutFinished(true)
    // reaches its listeners before the page changes.
    QTimer::singleShot(0, this, [] {
        if (Navigator *navigator = Navigator::current())
            navigator->go(QStringLiteral("/login"));
    });
    emit logoutFinished(true);
}

void AppDrawer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::bg());
    // The border is the rightmost pixel column, drawn over the background, so it must come second.
    painter.fillRect(QRect(width() - 1, 0, 1, height()), AppTheme::sidebarBorderColor());
}

void AppDrawer::changeEvent(QEvent *event)
{
    // The background and border colours are read while painting, so a repaint is enough to take on
    // the new theme.
    if (event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}
