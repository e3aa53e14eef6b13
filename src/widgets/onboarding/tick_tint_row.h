#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class KeyedTweens;
class QMouseEvent;
class QPaintEvent;

// A row with a tick, and a tap anywhere on it toggles it: a light accent
// tint while it is ticked, and on a striped row a faint overlay while it is
// not. Ticking repaints it in place; the tint eases over `tintMs` on the
// page's tween of `key`, which a row rebuilt with the same key picks up.
class TickTintRow : public QWidget
{
public:
    TickTintRow(KeyedTweens *tweens, QString key, int tintMs, std::function<void()> onToggle);

    // An inactive row (a step already locked in) ignores taps.
    void setLook(bool selected, bool active, bool striped);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<void()> m_onToggle;
    KeyedTweens *m_tweens;
    QString m_key;
    int m_tintMs;
    bool m_selected = true;
    bool m_active = true;
    bool m_striped = false;
};
