/*
 * Builds the page shown for a location that could not be opened: a top bar, a centred block with
 * icon, heading and the location, and a button home. The bar's back action and the button both end
 * in goHome(), which asks the stored callable for a destination and hands it to the current
 * Navigator. Colours and fonts are set apart from the structure, in restyle(), which runs once at
 * the end of construction and again on palette changes. The background is read from the theme at
 * each paint.
 */
#include "pages/fallback/not_found_page.h"

#include "services/navigator.h"
#include "theme/ui/chrome/page_top_bar.h"
#include "theme/ui/chrome/shell_look.h"

#include <QEvent>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// Both arguments are moved into members, so the body has to read m_location; the location
// parameter has been moved from by then.
NotFoundPage::NotFoundPage(QString location, std::function<QString()> homeLocation, QWidget *parent)
    : QWidget(parent)
    , m_location(std::move(location))
    , m_homeLocation(std::move(homeLocation))
{
    setObjectName(QStringLiteral("notFoundPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_bar = new PageTopBar(this);
    m_bar->setTitle(QStringLiteral("Page not found"));
    m_bar->setShowBack(true);
    // Back does not step through any history here: it takes the same way out as the button.
    m_bar->setOnBack([this] { goHome(); });
    // goHome() does not read this route. Its own fallback is /login.
    m_bar->setFallbackRoute(QStringLiteral("/dashboard"));
    layout->addWidget(m_bar);

    auto *body = new QVBoxLayout;
    body->setAlignment(Qt::AlignCenter);
    body->setSpacing(12);
    m_icon = new QLabel(QString(QChar(ShellLook::Glyph::NotFound)), this);
    m_icon->setAlignment(Qt::AlignCenter);
    m_heading = new QLabel(QStringLiteral("We couldn't find that page"), this);
    m_heading->setObjectName(QStringLiteral("notFoundHeading"));
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setTextFormat(Qt::PlainText);
    // The location can come from a link or a notification: never rendered.
    m_locationLabel = new QLabel(m_location, this);
    m_locationLabel->setObjectName(QStringLiteral("notFoundLocation"));
    m_locationLabel->setTextFormat(Qt::PlainText);
    m_locationLabel->setAlignment(Qt::AlignCenter);
    m_locationLabel->setWordWrap(true);
    // Lets the user select the location with the mouse, for instance to copy it.
    m_locationLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_home = new QPushButton(QStringLiteral("Go home"), this);
    m_home->setObjectName(QStringLiteral("goHomeButton"));
    m_home->setCursor(Qt::PointingHandCursor);
    m_home->setFixedHeight(44);
    m_home->setMinimumWidth(160);
    connect(m_home, &QPushButton::clicked, this, &NotFoundPage::goHome);

    body->addWidget(m_icon);
    body->addSpacing(4);
    body->addWidget(m_heading);
    body->addWidget(m_locationLabel);
    body->addSpacing(12);
    // Without the alignment the button would stretch to the width of the column.
    body->addWidget(m_home, 0, Qt::AlignHCenter);
    // Equal stretches above and below keep the block vertically centred in the space under the
    // bar.
    layout->addStretch(1);
    layout->addLayout(body);
    layout->addStretch(1);
    // Has to come last: restyle() dereferences the icon, heading, location and button without null
    // checks.
    restyle();
}

// Asks for the home location at the click, so the answer fits the state at that moment.
// "/dashboard" is passed on as it is; an empty answer, or no callable at all, becomes "/login".
// Without a current Navigator nothing happens.
void NotFoundPage::goHome()
{
    const QString home = m_homeLocation ? m_homeLocation() : QString();
    if (Navigator *navigator = Navigator::current())
        navigator->go(home.isEmpty() ? QStringLiteral("/login") : home);
}

// Reads the theme anew on each call. Palettes are set on the child labels and not on the page, so
// this does not send the page another PaletteChange and cannot loop through changeEvent().
void NotFoundPage::restyle()
{
    m_icon->setFont(ShellLook::iconFont(64));
    QPalette iconPalette = m_icon->palette();
    iconPalette.setColor(QPalette::WindowText, ShellLook::withOpacity(ShellLook::txtSecondary(), 0.5));
    m_icon->setPalette(iconPalette);

    m_heading->setFont(ShellLook::textFont(22, QFont::DemiBold));
    QPalette headingPalette = m_heading->palette();
    headingPalette.setColor(QPalette::WindowText, ShellLook::txtPrimary());
    m_heading->setPalette(headingPalette);

    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(13);
    m_locationLabel->setFont(mono);
    QPalette locationPalette = m_locationLabel->palette();
    locationPalette.setColor(QPalette::WindowText, ShellLook::txtTertiary());
    m_locationLabel->setPalette(locationPalette);

    m_home->setFont(ShellLook::textFont(14, QFont::DemiBold));
    // The colours are baked into the string, so a theme change needs a new one. The selector
    // depends on the object name given in the constructor.
    m_home->setStyleSheet(QStringLiteral("QPushButton#goHomeButton { background: %1; color: #F5F8FA; border: none;"
                                         " border-radius: 8px; padding: 0 28px; }"
                                         "QPushButton#goHomeButton:hover { background: %2; }")
                              .arg(ShellLook::primary().name(), ShellLook::primary().lighter(115).name()));
    // The background has no stored colour; a repaint makes paintEvent() fetch the new one.
    update();
}

void NotFoundPage::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), ShellLook::bg());
}

void NotFoundPage::changeEvent(QEvent *event)
{
    // The theme's own palette change comes after the re-polish, which gives
    // the labels back the colours they had: restyled on it, they keep the
    // new theme's.
    if (event->type() == QEvent::ApplicationPaletteChange || event->type() == QEvent::PaletteChange)
        restyle();
    QWidget::changeEvent(event);
}
