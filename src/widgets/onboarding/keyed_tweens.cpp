/*
 * Eases numbers kept per string key in one hash, m_entries, and announces each new value through
 * the stepped signal. track() aims a key and creates its animation on first need; the animation's
 * callback writes the current value into the hash and emits, and widgets hooked up by
 * repaintOnStep() or relayoutOnStep() pick their key out of that shared signal. Since the value
 * lives here and not in a widget, a widget built later can read where the motion stands.
 */
#include "widgets/onboarding/keyed_tweens.h"

#include "theme/ui/kit_motion.h"

#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

KeyedTweens::KeyedTweens(QObject *parent)
    : QObject(parent)
{ }

// The animations are children: stopping them first keeps their last step
// from reaching widgets that are being torn down with the page.
KeyedTweens::~KeyedTweens()
{
    for (Entry &entry : m_entries) {
        if (entry.animation) {
            entry.animation->disconnect(this);
            entry.animation->stop();
        }
    }
}

qreal KeyedTweens::track(const QString &key, qreal target, int durationMs, const QEasingCurve &curve)
{
    auto it = m_entries.find(key);
    if (it == m_entries.end()) {
        m_entries.insert(key, Entry { target, target, nullptr });
        return target;
    }
    // qFuzzyCompare is relative and cannot match against 0, so both sides are shifted by 1.
    // Returning here lets a running tween go on undisturbed when a rebuild repeats the same
    // target.
    if (qFuzzyCompare(1 + it->target, 1 + target))
        return it->value;
    it->target = target;
    const int ms = KitMotion::duration(durationMs);
    if (ms <= 0) {
        if (it->animation)
            it->animation->stop();
        it->value = target;
        emit stepped(key, target);
        return target;
    }
    if (!it->animation) {
        auto *animation = new QVariantAnimation(this);
        connect(animation, &QVariantAnimation::valueChanged, this, [this, key](const QVariant &value) {
            // Looked up by key on each step, because a QHash may move its entries when another key
            // is inserted.
            const auto entry = m_entries.find(key);
            if (entry == m_entries.end())
                return;
            entry->value = value.toReal();
            emit stepped(key, entry->value);
        });
        it->animation = animation;
    }
    QVariantAnimation *animation = it->animation;
    animation->stop();
    animation->setStartValue(it->value);
    animation->setEndValue(target);
    animation->setDuration(ms);
    animation->setEasingCurve(curve);
    animation->start();
    // Read afresh: start() can already run the callback, and a slot on stepped may change the hash
    // and invalidate `it`.
    return m_entries.value(key).value;
}

qreal KeyedTweens::value(const QString &key, qreal fallback) const
{
    const auto it = m_entries.constFind(key);
    return it == m_entries.constEnd() ? fallback : it->value;
}

void KeyedTweens::forget(const QString &prefix)
{
    for (auto it = m_entries.begin(); it != m_entries.end();) {
        if (!it.key().startsWith(prefix)) {
            ++it;
            continue;
        }
        if (it->animation) {
            it->animation->disconnect(this);
            it->animation->stop();
            it->animation->deleteLater();
        }
        it = m_entries.erase(it);
    }
}

void KeyedTweens::repaintOnStep(const QString &key, QWidget *widget)
{
    // The widget is the connection's context, so Qt drops the connection with it and the captured
    // pointer is not used afterwards.
    connect(this, &KeyedTweens::stepped, widget, [key, widget](const QString &stepKey, qreal) {
        if (stepKey == key)
            widget->update();
    });
}

void KeyedTweens::relayoutOnStep(const QString &key, QWidget *widget)
{
    connect(this, &KeyedTweens::stepped, widget, [key, widget](const QString &stepKey, qreal) {
        if (stepKey != key)
            return;
        widget->updateGeometry();
        widget->update();
    });
}

bool KeyedTweens::isRunning(const QString &key) const
{
    const QVariantAnimation *animation = this->animation(key);
    return animation != nullptr;
}

QVariantAnimation *KeyedTweens::animation(const QString &key) const
{
    const auto it = m_entries.constFind(key);
    if (it == m_entries.constEnd() || !it->animation || it->animation->state() != QAbstractAnimation::Running)
        return nullptr;
    return it->animation;
}

// Blended with premultiplied channels, so a fade from transparent does not
// pass through a darker shade.
QColor KeyedTweens::blend(const QColor &from, const QColor &to, qreal t)
{
    if (t <= 0)
        return from;
    if (t >= 1)
        return to;
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const qreal alpha = a.alphaF() + (b.alphaF() - a.alphaF()) * t;
    // Leaves before the division by alpha below.
    if (alpha <= 0)
        return QColor(0, 0, 0, 0);
    const auto channel = [&](qreal ca, qreal cb) {
        // From transparent black to opaque red at t = 0.5, alpha is 0.5 and premultiplied red is
        // 0.5, so dividing gives 1.0: full red at half opacity.
        const qreal premultiplied = ca * a.alphaF() + (cb * b.alphaF() - ca * a.alphaF()) * t;
        return float(std::clamp(premultiplied / alpha, 0.0, 1.0));
    };
    return QColor::fromRgbF(
        channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()), channel(a.blueF(), b.blueF()), float(alpha));
}
