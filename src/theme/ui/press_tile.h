#pragma once

#include <QWidget>
#include <functional>

// A painted tile that runs its action on a left click released inside it,
// or on Return, Enter or Space while it has the focus. Without an action it
// takes no focus and passes the mouse on. It repaints while pressed and, for
// a tile that sets Qt::WA_Hover, as the pointer comes and goes, so its
// paintEvent can draw the pressed and hovered looks from isPressed().
class PressTile : public QWidget
{
    Q_OBJECT
public:
    explicit PressTile(std::function<void()> onTap, QWidget *parent = nullptr);

    bool isTappable() const { return bool(m_onTap); }
    bool isPressed() const { return m_pressed; }

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    void tap();

    std::function<void()> m_onTap;
    bool m_pressed = false;
};
