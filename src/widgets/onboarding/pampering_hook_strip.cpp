/*
 * Picks the findings worth showing, stacks them as pills in one column and fades that column in.
 * setHooks drives the whole path: filterAndCap chooses the hooks, rebuild swaps the pill widgets
 * to match m_shown, and playEntrance runs at most once, guarded by m_entered. The constructor goes
 * through the same path, so m_column has to exist before it calls setHooks.
 */
#include "widgets/onboarding/pampering_hook_strip.h"

#include "theme/app_theme.h"
#include "theme/ui/elegant_label.h"
#include "theme/ui/filled_box.h"
#include "theme/ui/kit_motion.h"
#include "theme/ui/laid_box.h"
#include "theme/ui/smooth_painter.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

PamperingHookPill::PamperingHookPill(const PamperingHook &hook, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pamperingHookPill"));
    auto *column = kit::columnLayout(this, { 14, 10, 14, 10 }, 2);
    auto *text = new ElegantLabel(hook.text);
    text->setObjectName(QStringLiteral("pamperingHookText"));
    text->setStyle(AppTheme::textStyle(TextRole::BodyMedium));
    text->setColorFunction([] { return AppTheme::txtPrimary(); });
    column->addWidget(text);
    // A source of blanks alone counts as none, which leaves m_sourceLine empty.
    if (!hook.source.trimmed().isEmpty()) {
        m_sourceLine = QStringLiteral("via ") + hook.source;
        auto *source = new ElegantLabel(m_sourceLine);
        source->setObjectName(QStringLiteral("pamperingHookSource"));
        source->setStyle(AppTheme::textStyle(TextRole::LabelSmall));
        source->setColorFunction([] { return AppTheme::txtTertiary(); });
        column->addWidget(source);
    }
}

void PamperingHookPill::paintEvent(QPaintEvent *)
{
    SmoothPainter p(this);
    const QColor accent = AppTheme::accent();
    paintOutlinedRoundedRect(p, QRectF(rect()), AppTheme::withOpacity(accent, AppTheme::isDark() ? 0.12 : 0.07),
        AppTheme::withOpacity(accent, AppTheme::isDark() ? 0.35 : 0.25), 14);
}

PamperingHookStrip::PamperingHookStrip(QList<PamperingHook> hooks, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pamperingHookStrip"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    m_column = kit::columnLayout(this, { 0, 0, 0, 0 }, 8);
    setHooks(std::move(hooks));
}

// Order is kept and nothing is sorted by confidence. Confidences 0.5, 0.9, 0.6, 0.7, 0.95 give
// 0.9, 0.6, 0.7: the loop stops at the third match and never reaches 0.95.
QList<PamperingHook> PamperingHookStrip::filterAndCap(const QList<PamperingHook> &hooks)
{
    QList<PamperingHook> kept;
    for (const PamperingHook &hook : hooks) {
        if (hook.confidence >= kMinConfidence) {
            kept.append(hook);
            if (kept.size() == kMaxShown)
                break;
        }
    }
    return kept;
}

void PamperingHookStrip::setHooks(QList<PamperingHook> hooks)
{
    m_shown = filterAndCap(hooks);
    rebuild();
    if (!m_shown.isEmpty() && !m_entered)
        playEntrance();
    updateGeometry();
}

QList<PamperingHookPill *> PamperingHookStrip::pills() const
{
    return findChildren<PamperingHookPill *>(QString(), Qt::FindDirectChildrenOnly);
}

void PamperingHookStrip::rebuild()
{
    for (PamperingHookPill *pill : pills()) {
        m_column->removeWidget(pill);
        // deleteLater frees the pill only once control is back in the event loop, so it is hidden
        // now or it would linger on screen outside the layout.
        pill->hide();
        pill->deleteLater();
    }
    for (const PamperingHook &hook : std::as_const(m_shown))
        m_column->addWidget(new PamperingHookPill(hook, this));
    setVisible(!m_shown.isEmpty());
}

void PamperingHookStrip::playEntrance()
{
    m_entered = true;
    m_opacity = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_opacity);
    const int ms = KitMotion::duration(kEntranceMs);
    // At a height of 200 the top margin runs from 14 pixels at t = 0 through 7 at t = 0.5 to 0 at
    // the end.
    const auto apply = [this](qreal t) {
        m_entrance = t;
        m_opacity->setOpacity(t);
        // Slides up from 7 % of its own height.
        m_column->setContentsMargins(0, int((1.0 - t) * 0.07 * height()), 0, 0);
    };
    // With no duration the strip jumps to its final state. Removing the effect also deletes it, so
    // the pointer is cleared with it.
    if (ms <= 0) {
        apply(1.0);
        setGraphicsEffect(nullptr);
        m_opacity = nullptr;
        return;
    }
    // The starting state is set before the animation runs, so the pills don't flash at full
    // opacity first.
    apply(0.0);
    m_animation = new QVariantAnimation(this);
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    m_animation->setDuration(ms);
    m_animation->setEasingCurve(KitMotion::easeOut());
    connect(
        m_animation, &QVariantAnimation::valueChanged, this, [apply](const QVariant &value) { apply(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this, apply] {
        // This must come before the effect is removed, because apply writes through m_opacity.
        apply(1.0);
        // The effect renders offscreen; once the entrance is over it only costs.
        setGraphicsEffect(nullptr);
        m_opacity = nullptr;
    });
    m_animation->start(QAbstractAnimation::DeleteWhenStopped);
}

QSize PamperingHookStrip::sizeHint() const
{
    return m_shown.isEmpty() ? QSize(0, 0) : QWidget::sizeHint();
}

QSize PamperingHookStrip::minimumSizeHint() const
{
    return m_shown.isEmpty() ? QSize(0, 0) : QWidget::minimumSizeHint();
}
