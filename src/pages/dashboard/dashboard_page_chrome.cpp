/*
 * Draws the dashboard's refresh button and builds its glyph buttons and the widget trees for the
 * compiling, error and empty states. In the refresh button, setRefreshing starts or stops a
 * looping animation, the animation writes m_angle and asks for a repaint, and paintEvent turns the
 * arrow by that angle. Zoom reaches the painting the same way, through m_zoom. The three state
 * views share one skeleton, centredColumn, which hands back the view together with the inner
 * layout that the caller fills.
 */
#include "pages/dashboard/dashboard_page_chrome.h"

#include "pages/dashboard/dashboard_view_parts.h"
#include "theme/app_theme.h"
#include "theme/ui/button.h"
#include "theme/ui/themed_color.h"
#include "theme/zoom_scope.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

// The animation is a child of the button, so it is destroyed with it. Both callbacks only store a
// number and call update(); the drawing itself stays in paintEvent.
DashboardRefreshButton::DashboardRefreshButton(QWidget *parent)
    : QToolButton(parent)
    , m_spin(new QVariantAnimation(this))
{
    setAutoRaise(true);
    Theme::followZoom(this, [this](qreal zoom) {
        m_zoom = zoom;
        setFixedSize(dashparts::scaled(34, zoom), dashparts::scaled(34, zoom));
        update();
    });
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Refresh dashboard"));
    setAccessibleName(QStringLiteral("Refresh dashboard"));
    m_spin->setDuration(900);
    // 0 and 360 degrees look the same, so the jump back at the end of a 900 ms turn is invisible.
    // The loop count of -1 keeps it turning until stop() is called.
    m_spin->setStartValue(0.0);
    m_spin->setEndValue(360.0);
    m_spin->setLoopCount(-1);
    connect(m_spin, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toDouble();
        update();
    });
}

// Repeating a call with the same value is harmless, because the animation is touched only when its
// state differs from the wanted one.
void DashboardRefreshButton::setRefreshing(bool refreshing)
{
    setEnabled(!refreshing);
    setToolTip(refreshing ? QStringLiteral("Refreshing\u2026") : QStringLiteral("Refresh dashboard"));
    if (refreshing && m_spin->state() != QAbstractAnimation::Running) {
        m_spin->start();
    } else if (!refreshing && m_spin->state() == QAbstractAnimation::Running) {
        m_spin->stop();
        // Stopping leaves the last animated value in m_angle, say 217, so the arrow would rest
        // tilted without this reset and repaint.
        m_angle = 0;
        update();
    }
}

bool DashboardRefreshButton::isSpinning() const
{
    return m_spin->state() == QAbstractAnimation::Running;
}

// Paints the whole face without calling QToolButton::paintEvent, so a text or icon set on this
// button would not appear.
void DashboardRefreshButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled button gets no hover fill, and below its arrow fades to 0.6 opacity, so it looks
    // inactive while refreshing.
    if (underMouse() && isEnabled())
        painter.fillRect(rect(), AppTheme::subtleOverlay(0.06));
    // With the origin at the centre, the arrow turns in place, and the shapes below can use fixed
    // unzoomed coordinates. The scale also widens the 1.8 pen.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(m_zoom, m_zoom);
    painter.rotate(m_angle);
    QPen pen(AppTheme::withOpacity(AppTheme::txtSecondary(), isEnabled() ? 1.0 : 0.6), 1.8);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF ring(-7, -7, 14, 14);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. This
    // arc starts at 40 degrees and spans 290, leaving a 70 degree gap for the arrow head.
    painter.drawArc(ring, 40 * 16, 290 * 16);
    // The arrow head at the arc's open end.
    QPainterPath head;
    head.moveTo(5.5, -7.5);
    head.lineTo(6.2, -3.2);
    head.lineTo(1.9, -3.6);
    painter.drawPath(head);
    // The focus ring is given in widget coordinates, so the centring, zoom and rotation must be
    // undone first; otherwise it would turn with the arrow.
    painter.resetTransform();
    // Tool buttons take the focus from Tab only, so a ring never follows a click.
    if (hasFocus())
        paintKitFocusRing(painter, QRectF(rect()), 6);
}

namespace {

// The top bar's glyph button: its style sheet draws the face, the ring shows
// where Tab put the focus.
class DashboardIconButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    // The base class paints first so that the ring lies on top of the styled face.
    void paintEvent(QPaintEvent *event) override
    {
        QToolButton::paintEvent(event);
        if (hasFocus()) {
            QPainter painter(this);
            paintKitFocusRing(painter, QRectF(rect()), 6);
        }
    }
};

} // namespace

namespace dashchrome {

// The tooltip doubles as the accessible name, since the glyph alone gives a screen reader nothing
// useful to say.
QToolButton *iconButton(const QString &glyph, const QString &tooltip, QWidget *parent)
{
    auto *button = new DashboardIconButton(parent);
    button->setText(glyph);
    button->setToolTip(tooltip);
    button->setAccessibleName(tooltip);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    Theme::followZoom(button, [button](qreal zoom) {
        button->setFixedSize(dashparts::scaled(34, zoom), dashparts::scaled(34, zoom));
        // The colours are read inside the lambda, so each evaluation uses the theme of that
        // moment, while the zoom is captured by value from the enclosing callback.
        kit::followThemeStyleSheet(button, [zoom] {
            return QStringLiteral("QToolButton { color: %1; font-size: %3px; border: none; border-radius: 6px; }"
                                  "QToolButton:hover { background: %2; }")
                .arg(dashparts::rgba(AppTheme::txtSecondary()), dashparts::rgba(AppTheme::subtleOverlay(0.06)))
                .arg(dashparts::scaled(18, zoom));
        });
    });
    return button;
}

namespace {

// Builds a view whose content sits a little above the middle: the stretches share the free height
// 1 to 2, so 300 spare pixels become 100 above and 200 below. The inner layout belongs to the
// outer one once added, so callers fill it but must not delete it.
QWidget *centredColumn(QWidget *parent, QVBoxLayout **inner)
{
    auto *view = new QWidget(parent);
    auto *outer = new QVBoxLayout(view);
    outer->addStretch(1);
    *inner = new QVBoxLayout;
    (*inner)->setSpacing(8);
    (*inner)->setAlignment(Qt::AlignHCenter);
    outer->addLayout(*inner);
    outer->addStretch(2);
    return view;
}

QLabel *centredText(const QString &text, int px, int weight, const QColor &color, QWidget *parent)
{
    QLabel *label = dashparts::textLabel(text, px, weight, color, parent);
    label->setAlignment(Qt::AlignHCenter);
    // The cap keeps long messages from stretching across a wide page.
    label->setMaximumWidth(460);
    return label;
}

} // namespace

QWidget *compilingView(QWidget *parent)
{
    QVBoxLayout *inner = nullptr;
    QWidget *view = centredColumn(parent, &inner);
    view->setObjectName(QStringLiteral("dashboardCompiling"));
    auto *spinner = new QProgressBar(view);
    // An equal minimum and maximum of 0 puts QProgressBar into its busy mode, which shows movement
    // without a percentage.
    spinner->setRange(0, 0);
    spinner->setTextVisible(false);
    spinner->setFixedSize(120, 3);
    inner->addWidget(spinner, 0, Qt::AlignHCenter);
    inner->addSpacing(8);
    inner->addWidget(
        centredText(QStringLiteral("Compiling insights"), 16, 600, AppTheme::txtPrimary(), view), 0, Qt::AlignHCenter);
    inner->addWidget(
        centredText(QStringLiteral("Reading your streams, drafting your day"), 14, 400, AppTheme::txtSecondary(), view),
        0, Qt::AlignHCenter);
    return view;
}

QWidget *errorView(const QString &message, QWidget *parent)
{
    QVBoxLayout *inner = nullptr;
    QWidget *view = centredColumn(parent, &inner);
    view->setObjectName(QStringLiteral("dashboardError"));
    inner->addWidget(
        centredText(QStringLiteral("\u26A0"), 40, 400, AppTheme::withOpacity(AppTheme::txtSecondary(), 0.5), view), 0,
        Qt::AlignHCenter);
    // The message is shown as passed, under its own object name, so this label can be found
    // separately from the warning glyph.
    QLabel *text = centredText(message, 15, 400, AppTheme::txtSecondary(), view);
    text->setObjectName(QStringLiteral("dashboardErrorText"));
    inner->addWidget(text, 0, Qt::AlignHCenter);
    return view;
}

QWidget *emptyView(QWidget *parent)
{
    QVBoxLayout *inner = nullptr;
    QWidget *view = centredColumn(parent, &inner);
    view->setObjectName(QStringLiteral("dashboardEmpty"));
    const QColor green = QColor::fromRgba(0xFF0F7B0F);
    QLabel *badge = centredText(QStringLiteral("\u2713"), 24, 600, green, view);
    // The fixed size replaces the width cap set by centredText. The 28 px radius below is half of
    // 56, which makes the badge a circle; change the two together.
    badge->setFixedSize(56, 56);
    badge->setAlignment(Qt::AlignCenter);
    badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 28px;")
                             .arg(dashparts::rgba(green), dashparts::rgba(AppTheme::withOpacity(green, 0.08))));
    inner->addWidget(badge, 0, Qt::AlignHCenter);
    inner->addSpacing(6);
    inner->addWidget(
        centredText(QStringLiteral("Quiet for now"), 16, 600, AppTheme::txtPrimary(), view), 0, Qt::AlignHCenter);
    inner->addWidget(centredText(QStringLiteral("I'll surface things here as I learn what to track. Tell me what's on "
                                                "your plate to get started."),
                         14, 400, AppTheme::txtSecondary(), view),
        0, Qt::AlignHCenter);
    return view;
}

} // namespace dashchrome
