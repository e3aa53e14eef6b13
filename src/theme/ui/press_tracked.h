#pragma once

#include <QMouseEvent>

// A widget (or button) that looks pressed while the left button is held on
// it and acts when that press is let go inside it; a press dragged out and
// let go does nothing. Its paint reads isPressed(). For widgets whose press
// is only this: one that also tracks moves or long presses keeps its own
// handlers.
template<typename Base> class PressTracked : public Base
{
public:
    using Base::Base;

protected:
    // For the widget's own paint.
    bool isPressed() const { return m_pressed; }
    // A left press let go inside the widget.
    virtual void pressReleased() = 0;

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() != Qt::LeftButton)
            return;
        m_pressed = true;
        this->update();
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        const bool hit = m_pressed && this->rect().contains(event->position().toPoint());
        m_pressed = false;
        this->update();
        if (hit)
            pressReleased();
    }

private:
    bool m_pressed = false;
};
