#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QHash>
#include <QObject>
#include <QString>

class QVariantAnimation;
class QWidget;

// Implicit animations for views the walk's pages rebuild on every change:
// each key remembers the value it shows and eases to a new target, so the
// widget built next picks the motion up where the one it replaced left it.
// A key's first target is shown at once; a new target met midway starts from
// the value shown. The page owns the tweens, so they end when it goes.
// Durations pass through KitMotion: with motion off every target shows at once.
class KeyedTweens : public QObject
{
    Q_OBJECT

public:
    explicit KeyedTweens(QObject *parent = nullptr);
    ~KeyedTweens() override;

    // The value shown for `key` now, after aiming it at `target`.
    qreal track(const QString &key, qreal target, int durationMs, const QEasingCurve &curve = QEasingCurve::InOutQuad);
    // The value shown, or `fallback` for a key never tracked.
    qreal value(const QString &key, qreal fallback = 0) const;
    // Drops every key that starts with `prefix`: its next target shows at once.
    void forget(const QString &prefix);
    // Repaints `widget` on every step of the key's tween while the widget lives.
    void repaintOnStep(const QString &key, QWidget *widget);
    // Re-lays `widget` out (and repaints it) on every step, for tweens of a size.
    void relayoutOnStep(const QString &key, QWidget *widget);
    bool isRunning(const QString &key) const;
    // The key's tween while it runs, so a test can drive its clock.
    QVariantAnimation *animation(const QString &key) const;

    static QColor blend(const QColor &from, const QColor &to, qreal t);

signals:
    void stepped(const QString &key, qreal value);

private:
    struct Entry
    {
        qreal value = 0;
        qreal target = 0;
        QVariantAnimation *animation = nullptr;
    };
    QHash<QString, Entry> m_entries;
};
