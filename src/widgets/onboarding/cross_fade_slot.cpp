#include "widgets/onboarding/cross_fade_slot.h"

#include "theme/ui/kit_motion.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {
// The new content eases out into place, the old one eases in on its way out.
const QEasingCurve kSlotIncoming(QEasingCurve::OutCubic);
const QEasingCurve kSlotOutgoing(QEasingCurve::InCubic);
} // namespace

CrossFadeSlot::CrossFadeSlot(Motion motion, QWidget *parent)
    : ContentHost(parent)
    , m_motion(motion)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &value) { setProgress(value.toReal()); });
    connect(m_animation, &QVariantAnimation::finished, this, [this] { finishSwitch(); });
}

CrossFadeSlot::~CrossFadeSlot()
{
    m_animation->disconnect(this);
    m_animation->stop();
}

void CrossFadeSlot::setContent(const QString &key, QWidget *content)
{
    switchTo(key, [content] { return content; });
}

void CrossFadeSlot::switchTo(const QString &key, const std::function<QWidget *()> &build)
{
    const bool sameKey = m_keyed && key == m_key;
    const int ms = KitMotion::duration(m_motion.durationMs);
    const bool animate = !sameKey && m_keyed && ms > 0 && isVisible();
    QWidget *old = this->content();
    if (animate) {
        // What is on screen now leaves as a picture: the content at its
        // place, or, midway through a switch, the new content as drawn.
        m_outgoingHeight = old ? old->height() : 0;
        m_outgoing = old && old->isVisible() && !old->size().isEmpty() ? old->grab() : QPixmap();
    }
    QWidget *content = build();
    if (old && old != content) {
        old->hide();
        old->deleteLater();
    }
    m_key = key;
    m_keyed = true;
    hold(content);
    if (content)
        content->show();
    if (animate) {
        m_animation->stop();
        m_animation->setDuration(ms);
        setProgress(0);
        m_animation->start();
    } else if (isSwitching()) {
        // A rebuild of the incoming content carries on with the switch.
        setProgress(m_progress);
    } else {
        finishSwitch();
    }
    updateGeometry();
    place();
}

bool CrossFadeSlot::isSwitching() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

QVariantAnimation *CrossFadeSlot::animation() const
{
    return isSwitching() ? m_animation : nullptr;
}

int CrossFadeSlot::slideOffset() const
{
    if (!content() || m_progress >= 1 || m_motion.slideShare <= 0)
        return 0;
    const qreal remaining = 1 - kSlotIncoming.valueForProgress(m_progress);
    return int(std::lround(m_motion.slideShare * contentHeight(width()) * remaining));
}

int CrossFadeSlot::heightForWidth(int width) const
{
    const int current = contentHeight(width);
    if (!isSwitching())
        return current;
    // The old picture and the arriving content share the slot until the
    // switch ends, so nothing below jumps twice.
    return std::max(m_outgoingHeight, current + slideOffset());
}

void CrossFadeSlot::paintEvent(QPaintEvent *)
{
    if (!isSwitching() || m_outgoing.isNull())
        return;
    QPainter painter(this);
    painter.setOpacity(1 - kSlotOutgoing.valueForProgress(m_progress));
    painter.drawPixmap(0, 0, m_outgoing);
}

void CrossFadeSlot::setProgress(qreal progress)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    if (content()) {
        if (!m_fade || content()->graphicsEffect() != m_fade) {
            m_fade = new QGraphicsOpacityEffect(content());
            content()->setGraphicsEffect(m_fade);
        }
        m_fade->setOpacity(kSlotIncoming.valueForProgress(m_progress));
    }
    updateGeometry();
    place();
    update();
}

void CrossFadeSlot::finishSwitch()
{
    m_progress = 1;
    m_outgoing = QPixmap();
    m_outgoingHeight = 0;
    // The settled content draws without an effect, exactly as built.
    if (content() && m_fade && content()->graphicsEffect() == m_fade)
        content()->setGraphicsEffect(nullptr);
    m_fade = nullptr;
    updateGeometry();
    place();
    update();
}
