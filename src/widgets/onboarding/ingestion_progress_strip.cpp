#include "widgets/onboarding/ingestion_progress_strip.h"

#include "theme/app_theme.h"
#include "theme/icon.h"
#include "theme/responsive_utils.h"
#include "theme/ui/chrome/shell_look.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/smooth_painter.h"
#include "theme/ui/tinted_svg.h"
#include "utils/detached_task.h"
#include "utils/kit_timer.h"

#include <QEvent>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVariantAnimation>
#include <algorithm>

namespace {

constexpr char16_t kGlobeGlyph = 0xE0E8;
constexpr int kDockRow = 30;
constexpr int kCardRow = 46;
constexpr int kHeading = 28;
constexpr int kPad = 12;
constexpr int kCloseSize = 18;
// The card sits in the page column, which has no margins of its own.
constexpr int kCardInset = 16;

bool isDone(const IngestionConnectorStatus &status)
{
    return status.state == QLatin1String("done");
}

} // namespace

IngestionProgressStrip::IngestionProgressStrip(OnboardingWalkerApi api, QWidget *parent)
    : QWidget(parent)
    , m_api(std::move(api))
{
    setObjectName(QStringLiteral("ingestionProgressStrip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_shimmerAnimation = KitMotion::loopingClock(this, 0.0, 1.0, kShimmerMs, [this](qreal shimmer) {
        m_shimmer = shimmer;
        update();
    });
    m_fadeAnimation = new QVariantAnimation(this);
    m_fadeAnimation->setStartValue(1.0);
    m_fadeAnimation->setEndValue(0.0);
    m_fadeAnimation->setEasingCurve(KitMotion::easeOut());
    connect(m_fadeAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toReal();
        update();
    });
    connect(m_fadeAnimation, &QVariantAnimation::finished, this, [this] { finishFade(); });
    hide();
    detachTask(poll(), this, "reading the ingestion status");
}

IngestionProgressStrip::~IngestionProgressStrip() = default;

bool IngestionProgressStrip::isSettled() const
{
    return !m_connectors.isEmpty()
        && std::none_of(m_connectors.cbegin(), m_connectors.cend(),
            [](const IngestionConnectorStatus &status) { return status.isActive(); });
}

bool IngestionProgressStrip::shimmerRunning() const
{
    return m_shimmerAnimation->state() == QAbstractAnimation::Running;
}

bool IngestionProgressStrip::showsDock() const
{
    return ResponsiveUtils::isWindowExpanded(this);
}

bool IngestionProgressStrip::hasContent() const
{
    return !m_connectors.isEmpty() && !m_dismissed && !m_faded;
}

QString IngestionProgressStrip::rowText(const IngestionConnectorStatus &status)
{
    return status.label.isEmpty() ? status.connector : status.label;
}

QCoro::Task<void> IngestionProgressStrip::poll()
{
    const QPointer<IngestionProgressStrip> self(this);
    const OnboardingWalkerApi api = m_api;
    QList<IngestionConnectorStatus> answer = co_await api.getIngestionStatus();
    if (!self)
        co_return;
    m_connectors = std::move(answer);
    setVisible(hasContent());
    updateGeometry();
    update();
    syncShimmer();
    if (isSettled() && !m_settleRecorded) {
        m_settleRecorded = true;
        m_lingerTimer = KitTimer::create();
        // Timers are released on a later turn, never inside their own callback.
        m_lingerTimer->start(kLinger, [this] {
            QMetaObject::invokeMethod(
                this, [this] { startFade(); }, Qt::QueuedConnection);
        });
    }
    if (!isSettled() && !m_connectors.isEmpty()) {
        // A new timer replaces the pending one, so at most one is waiting.
        m_pollTimer = KitTimer::create();
        m_pollTimer->start(kPollInterval, [this] {
            QMetaObject::invokeMethod(
                this, [this] { detachTask(poll(), this, "reading the ingestion status"); }, Qt::QueuedConnection);
        });
    } else {
        m_pollTimer.reset();
    }
}

void IngestionProgressStrip::syncShimmer()
{
    const bool active = std::any_of(m_connectors.cbegin(), m_connectors.cend(),
        [](const IngestionConnectorStatus &status) { return status.isActive(); });
    if (showsDock() && active && hasContent()) {
        if (!shimmerRunning())
            m_shimmerAnimation->start();
    } else if (shimmerRunning()) {
        m_shimmerAnimation->stop();
        m_shimmer = 0;
    }
}

void IngestionProgressStrip::startFade()
{
    m_lingerTimer.reset();
    const int duration = KitMotion::duration(kFadeMs);
    if (duration == 0) {
        finishFade();
        return;
    }
    m_fadeAnimation->setDuration(duration);
    m_fadeAnimation->start();
}

void IngestionProgressStrip::finishFade()
{
    m_opacity = 0;
    m_faded = true;
    m_shimmerAnimation->stop();
    hide();
    updateGeometry();
}

int IngestionProgressStrip::rowHeight() const
{
    return showsDock() ? kDockRow : kCardRow;
}

QSize IngestionProgressStrip::sizeHint() const
{
    if (!hasContent())
        return { 0, 0 };
    const int rows = static_cast<int>(m_connectors.size());
    if (showsDock()) {
        const int close = isSettled() ? kCloseSize + 4 : 0;
        return { kDockMaxWidth, kPad * 2 + rows * kDockRow + close };
    }
    return { 320 + 2 * kCardInset, kHeading + kPad + rows * kCardRow + 2 * 4 };
}

QRect IngestionProgressStrip::closeRect() const
{
    if (!hasContent() || !showsDock() || !isSettled())
        return {};
    const int width = std::min(this->width(), kDockMaxWidth);
    return { width - kPad - kCloseSize, height() - kPad - kCloseSize + 4, kCloseSize, kCloseSize };
}

void IngestionProgressStrip::paintRow(
    QPainter &painter, const QRect &rect, const IngestionConnectorStatus &status, bool dock) const
{
    const int iconSize = dock ? 16 : 20;
    const QRect iconRect(rect.left(), rect.center().y() - iconSize / 2, iconSize, iconSize);
    if (const std::optional<QString> asset = AppTheme::providerIconAsset(status.connector)) {
        const QImage icon
            = tintedSvg(*asset, QSizeF(iconSize, iconSize), ShellLook::txtSecondary(), devicePixelRatioF());
        if (!icon.isNull())
            painter.drawImage(iconRect, icon);
    } else {
        Icon::paintGlyph(painter, kGlobeGlyph, ShellLook::txtSecondary(), iconRect, iconSize);
    }
    const int markSize = dock ? 14 : 18;
    const QRect markRect(rect.right() - markSize, rect.center().y() - markSize / 2, markSize, markSize);
    const QColor accent = AppTheme::accent();
    if (status.isActive()) {
        QPen pen(accent, 2);
        pen.setCapStyle(Qt::RoundCap);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        const int start = static_cast<int>(m_shimmer * 360.0 * 16.0);
        painter.drawArc(markRect.adjusted(2, 2, -2, -2), -start, 270 * 16);
    } else if (isDone(status)) {
        Icon::paintGlyph(painter, ShellLook::Glyph::Check, accent, markRect, markSize);
    }
    QColor text = ShellLook::txtTertiary();
    if (status.isActive())
        text = ShellLook::txtPrimary();
    else if (isDone(status) && !dock)
        text = ShellLook::txtSecondary();
    painter.setPen(text);
    painter.setFont(ShellLook::textFont(dock ? 12 : 14, status.isActive() ? QFont::Medium : QFont::Normal));
    const QRect textRect(iconRect.right() + 10, rect.top(), markRect.left() - iconRect.right() - 18, rect.height());
    const QString shown = painter.fontMetrics().elidedText(rowText(status), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

void IngestionProgressStrip::paintEvent(QPaintEvent *)
{
    if (!hasContent())
        return;
    SmoothPainter painter(this);
    painter.setOpacity(m_opacity);
    const bool dock = showsDock();
    const bool settled = isSettled();
    if (dock) {
        const QRectF box(0.5, 0.5, std::min(width(), kDockMaxWidth) - 1.0, height() - 1.0);
        const QPainterPath path = roundedRectPath(box, 12);
        painter.fillPath(path, ShellLook::bgCard());
        if (!settled && shimmerRunning()) {
            QLinearGradient band(box.topLeft(), box.topRight());
            QColor bright = ShellLook::txtPrimary();
            bright.setAlphaF(0.06);
            QColor clear = bright;
            clear.setAlphaF(0);
            band.setColorAt(std::clamp(m_shimmer - 0.3, 0.0, 1.0), clear);
            band.setColorAt(std::clamp(m_shimmer, 0.0, 1.0), bright);
            band.setColorAt(std::clamp(m_shimmer + 0.3, 0.0, 1.0), clear);
            painter.fillPath(path, band);
        }
        QColor border = ShellLook::txtPrimary();
        border.setAlphaF(0.08);
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
        for (int i = 0; i < m_connectors.size(); ++i) {
            const QRect row(kPad, kPad + i * kDockRow, static_cast<int>(box.width()) - 2 * kPad, kDockRow);
            paintRow(painter, row, m_connectors.at(i), true);
        }
        if (settled) {
            Icon::paintGlyph(painter, ShellLook::Glyph::Close, ShellLook::txtTertiary(), closeRect(), 14);
        }
        return;
    }
    painter.setPen(ShellLook::txtSecondary());
    painter.setFont(ShellLook::textFont(13, QFont::DemiBold));
    const int left = kCardInset;
    const int right = width() - kCardInset;
    painter.drawText(QRect(left + 2, 0, right - left - 4, kHeading), Qt::AlignVCenter | Qt::AlignLeft,
        QStringLiteral("What I am learning"));
    const QRectF card(left + 0.5, kHeading + 0.5, right - left - 1.0, height() - kHeading - 1.0);
    const QPainterPath path = roundedRectPath(card, 14);
    painter.fillPath(path, ShellLook::bgCard());
    QColor line = ShellLook::txtPrimary();
    line.setAlphaF(0.08);
    painter.setPen(QPen(line, 1));
    painter.drawPath(path);
    for (int i = 0; i < m_connectors.size(); ++i) {
        const int top = kHeading + 4 + i * kCardRow;
        if (i > 0) {
            painter.setPen(QPen(line, 1));
            painter.drawLine(QPointF(left + kPad + 30, top + 0.5), QPointF(right - kPad, top + 0.5));
        }
        paintRow(
            painter, QRect(left + kPad + 4, top, right - left - 2 * kPad - 8, kCardRow), m_connectors.at(i), false);
    }
}

void IngestionProgressStrip::mousePressEvent(QMouseEvent *event)
{
    if (closeRect().adjusted(-6, -6, 6, 6).contains(event->position().toPoint())) {
        // Closed by hand: gone at once, without the fade.
        m_dismissed = true;
        m_lingerTimer.reset();
        m_shimmerAnimation->stop();
        hide();
        updateGeometry();
        return;
    }
    QWidget::mousePressEvent(event);
}

void IngestionProgressStrip::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    syncShimmer();
}

void IngestionProgressStrip::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ApplicationPaletteChange)
        update();
    QWidget::changeEvent(event);
}
